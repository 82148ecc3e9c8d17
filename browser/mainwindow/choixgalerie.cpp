// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/choixgalerie.h"

#include "gallery/serveur.h"
#include "platform/boites.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Asks for a gallery address and closes as accepted only once that address has been tried
// successfully. The constructor fills the field with the current address and connects OK to
// verifie() instead of accept(). verifie() passes the trimmed text to serveur::essaieGalerie(),
// where an empty answer means success. Any other answer is shown in the error label and the dialog
// stays open for another try.
ChoixGalerie::ChoixGalerie(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Galerie"));
    setObjectName(QStringLiteral("choixGalerie"));
    auto* etiquette = new QLabel(tr("Adresse du serveur :"), this);
    champAdresse_ = new QLineEdit(serveur::adresseGalerie(), this);
    champAdresse_->setObjectName(QStringLiteral("champAdresseGalerie"));
    champAdresse_->setAccessibleName(etiquette->text());
    champAdresse_->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    etiquette->setBuddy(champAdresse_);
    // What the server or the network said: shown as it came, never as markup.
    etiquetteErreur_ = new QLabel(this);
    etiquetteErreur_->setObjectName(QStringLiteral("erreurGalerie"));
    etiquetteErreur_->setTextFormat(Qt::PlainText);
    etiquetteErreur_->setWordWrap(true);
    etiquetteErreur_->hide();
    auto* boutons = new QDialogButtonBox(this);
    boutonOk_ = boutons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    boutonOk_->setObjectName(QStringLiteral("boutonOk"));
    boutonOk_->setDefault(true);
    boutonAnnuler_ = boutons->addButton(tr("Annuler"), QDialogButtonBox::RejectRole);
    boutonAnnuler_->setObjectName(QStringLiteral("boutonAnnuler"));
    connect(boutons, &QDialogButtonBox::accepted, this, &ChoixGalerie::verifie);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* champs = new QFormLayout;
    champs->addRow(etiquette, champAdresse_);
    auto* disposition = new QVBoxLayout(this);
    disposition->addLayout(champs);
    disposition->addWidget(etiquetteErreur_);
    disposition->addWidget(boutons);
}

void ChoixGalerie::verifie() {
    try {
        const QString adresse = champAdresse_->text().trimmed();
        // OK stays disabled during the attempt, so that the button cannot start a second one.
        boutonOk_->setEnabled(false);
        const QString raison = serveur::essaieGalerie(adresse);
        boutonOk_->setEnabled(true);
        if (!raison.isEmpty()) {
            // Replaces the reason left by an earlier attempt; the label, hidden at first, stays
            // visible from then on.
            etiquetteErreur_->setText(
                QCoreApplication::translate("serveur", "Erreur : %1").arg(raison));
            etiquetteErreur_->show();
            champAdresse_->setFocus();
            return;
        }
        // Chosen before accept(), so the new address is already set when the dialog closes; an
        // Erreur thrown here leaves it open.
        serveur::choisitGalerie(adresse);
        accept();
    } catch (const Erreur& e) {
        // An exception may have skipped the line that enables OK again; without this the user
        // could only cancel.
        boutonOk_->setEnabled(true);
        boites::erreur(this, e);
    }
}
