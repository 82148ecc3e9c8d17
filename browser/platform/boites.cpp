// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/boites.h"

#include <QApplication>
#include <QInputDialog>

namespace boites {

// Modal boxes built on the stack, each call blocking until the user answers. erreur() composes a
// title and goes through message(), which handles text format and cursor; saisie() runs its own
// dialog.
QString titreApplication() {
    return QStringLiteral("Lumenar ASCII");
}

QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icone, const QString& titre,
                                    const QString& texte, QMessageBox::StandardButtons boutons,
                                    QMessageBox::StandardButton defaut) {
    QMessageBox boite(icone, titre, texte, boutons, parent);
    boite.setTextFormat(Qt::PlainText);
    // With NoButton, Qt picks the default button itself.
    if (defaut != QMessageBox::NoButton)
        boite.setDefaultButton(defaut);
    // A box shown while a request waits must still take input.
    const bool curseur = QApplication::overrideCursor() != nullptr;
    // Override cursors form a stack: the arrow is pushed only over an existing one, and popped
    // after exec() so the waiting cursor returns.
    if (curseur)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const auto reponse = static_cast<QMessageBox::StandardButton>(boite.exec());
    if (curseur)
        QApplication::restoreOverrideCursor();
    return reponse;
}

void erreur(QWidget* parent, const Erreur& e, const QString& prefixe) {
    //: The error box's title, followed at once by the error's number.
    const QString titre = QCoreApplication::translate("boites", "Erreur n°");
    // The number follows the prefix directly, so a prefix brings its own trailing space: "Code "
    // and 70 give "Code 70".
    message(parent, QMessageBox::Critical,
            (prefixe.isEmpty() ? titre : prefixe) + QString::number(e.numero), e.description);
}

QString saisie(QWidget* parent, const QString& invite, const QString& titre,
               const QString& defaut) {
    QInputDialog d(parent);
    d.setInputMode(QInputDialog::TextInput);
    d.setLabelText(invite);
    d.setWindowTitle(titre);
    d.setTextValue(defaut);
    // An accepted empty field returns the same empty text, so callers cannot tell it from a
    // cancel.
    if (d.exec() != QDialog::Accepted)
        return {};
    return d.textValue();
}

} // namespace boites
