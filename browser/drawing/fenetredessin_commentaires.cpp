// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/fenetredessin.h"

#include "gallery/serveur.h"
#include "links/balises.h"
#include "platform/boites.h"
#include "platform/hote.h"
#include "platform/plateforme.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// Runs the comments panel of a drawing window: opening it loads the drawing's comments, and
// sending one posts it, then reloads the list through the same method. The length limit of the
// input box is a handler hooked to its document, so it holds only once limiteCommentaire has run.
// An Erreur thrown while loading or sending ends in an error box.
constexpr int kLongueurCommentaire = 255;

} // namespace

void FenetreDessin::limiteCommentaire() {
    // A plain-text box has no length limit of its own: whatever an edit adds past the limit
    // (typing, pasting, dropping) is cut back at once, from the end of what was added.
    connect(champCommentaire->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int ajoutes) {
                QTextDocument* doc = champCommentaire->document();
                // characterCount() includes the document's closing paragraph separator, hence the
                // -1. With 250 characters and 20 pasted at position 100, the excess is 15 and
                // characters 105 to 119 go, so the text that stood after the paste survives.
                const int exces = doc->characterCount() - 1 - kLongueurCommentaire;
                // A pure removal is left alone. The cut below fires this signal again and ends
                // here.
                if (exces <= 0 || ajoutes <= 0)
                    return;
                const int finAjout = qMin(position + ajoutes, doc->characterCount() - 1);
                const int coupe = qMin(exces, finAjout);
                QTextCursor c(doc);
                c.setPosition(finAjout - coupe);
                c.setPosition(finAjout, QTextCursor::KeepAnchor);
                c.removeSelectedText();
            });
}

void FenetreDessin::basculeCommentaires() {
    cadreCommentaires->setVisible(cadreCommentaires->isHidden());
    disposeControles();
    plateforme::traiteEvenements();
    // The state is read again because the events just handled may have toggled the panel; hiding
    // it makes no request.
    if (!cadreCommentaires->isHidden())
        actualiseCommentaires();
}

void FenetreDessin::actualiseCommentaires() {
    try {
        // Every text goes in through the markup: only tagged characters are ever formatted,
        // whatever the caret rested on.
        balises::affiche(zoneCommentaires, QStringLiteral("Chargement..."));
        journalise(QStringLiteral("Chargement des commentaires pour '") + nomFichier +
                   QStringLiteral("'..."));
        plateforme::traiteEvenements();
        const QString reponse = serveur::commentaires(nomFichier);
        journalise(QStringLiteral("Terminé."));
        balises::affiche(zoneCommentaires, reponse);
        QTextCursor fin(zoneCommentaires->document());
        fin.movePosition(QTextCursor::End);
        // The cursor is a separate copy, so the box's caret moves to the end only here.
        zoneCommentaires->setTextCursor(fin);
    } catch (const Erreur& e) {
        boites::erreur(this, e);
    }
}

void FenetreDessin::envoieCommentaire() {
    try {
        const QString nom = champNom->text();
        QString commentaire = champCommentaire->toPlainText();
        if (commentaire.trimmed().isEmpty() || nom.trimmed().isEmpty()) {
            boites::message(this, QMessageBox::Critical, QStringLiteral("Erreur"),
                            QStringLiteral("Tous les champs sont obligatoires !"));
            return;
        }
        // The comment goes out as one line; "#" would cut the server's record.
        const QString avant = commentaire;
        // The pair goes first so that a CR LF becomes one space, not two. No replacement lengthens
        // the text, so putting it back cannot pass the limit.
        commentaire.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        commentaire.replace(QLatin1Char('\n'), QLatin1Char(' '));
        commentaire.replace(QLatin1Char('\r'), QLatin1Char(' '));
        commentaire.replace(QLatin1Char('#'), QLatin1Char(' '));
        if (commentaire != avant)
            champCommentaire->setPlainText(commentaire);
        journalise(QStringLiteral("Envoi d'un commentaire pour '") + nomFichier +
                   QStringLiteral("'..."));
        plateforme::traiteEvenements();
        const serveur::Accord accord = serveur::publieCommentaire(nomFichier, nom, commentaire);
        journalise(QStringLiteral("Terminé."));
        if (accord.accepte) {
            boites::message(this, QMessageBox::Information, QStringLiteral("Commentaire"),
                            QStringLiteral("Commentaire ajouté"));
            // The reload catches its own Erreur, so the box is still cleared if it fails; a
            // refused comment stays there to be sent again.
            actualiseCommentaires();
            champCommentaire->clear();
            champCommentaire->setFocus();
        } else {
            boites::message(this, QMessageBox::Critical, QStringLiteral("Evaluation"),
                            QStringLiteral("Erreur : ") + accord.reponse);
        }
    } catch (const Erreur& e) {
        boites::erreur(this, e);
    }
}
