// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/fenetredessin.h"

#include "gallery/fichiers.h"
#include "gallery/serveur.h"
#include "platform/boites.h"
#include "platform/hote.h"
#include "platform/plateforme.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

namespace {
// Shows a drawing's rating as a picture and sends the user's own rating to the server. The two
// paths are separate: a vote that is accepted sets the window's dejaVote flag but does not redraw
// the picture. Both methods catch Erreur themselves and report it in a box, so their callers see
// no failure.
const QString kEvaluation = QStringLiteral("Evaluation");

} // namespace

void FenetreDessin::afficheNote(long note) {
    try {
        const QString n = QString::number(note);
        // The number picks the file: 3 reads doigt3.gif and gives the tooltip "Note : 3/5". There
        // is no range check, so a value without a picture ends in the missing-file error below.
        const QString chemin =
            cheminDonnees() + QStringLiteral("doigt") + n + QStringLiteral(".gif");
        QImageReader lecteur(chemin);
        const QImage image = lecteur.read();
        // A null image means either no file or one that cannot be decoded; the existence test
        // tells them apart, so the reader's own message is kept for the second case.
        if (image.isNull()) {
            if (!QFileInfo::exists(chemin))
                throw erreurs::fichier(chemin, QStringLiteral("fichier introuvable"),
                                       erreurs::kFichierIntrouvable);
            throw erreurs::fichier(chemin, lecteur.errorString());
        }
        const QPixmap pixmap = QPixmap::fromImage(image);
        imageNote->setPixmap(pixmap);
        imageNote->resize(pixmap.size());
        imageNote->setToolTip(QStringLiteral("Note : ") + n + QStringLiteral("/5"));
        // What a screen reader says of the picture.
        imageNote->setAccessibleName(QStringLiteral("Note : ") + n + QStringLiteral(" sur 5"));
    } catch (const Erreur& e) {
        boites::erreur(this, e);
    }
}

void FenetreDessin::vote(int indice) {
    if (indice < 0 || indice > 4)
        return;
    try {
        if (dejaVote) {
            boites::message(this, QMessageBox::Warning, kEvaluation,
                            QStringLiteral("Vous avez déjà voté pour ce dessin !"));
            return;
        }
        // Indices 0 to 4 stand for ratings 1 to 5, so index 2 sends 3.
        const int n = indice + 1;
        journalise(QStringLiteral("Envoi de la note '") + QString::number(n) +
                   QStringLiteral("' pour '") + nomFichier + QStringLiteral("'..."));
        plateforme::traiteEvenements();
        const serveur::Accord accord = serveur::vote(nomFichier, n);
        journalise(QStringLiteral("Terminé."));
        if (accord.accepte) {
            // Set before the box, so nothing that runs while it shows can vote again.
            dejaVote = true;
            boites::message(this, QMessageBox::Information, kEvaluation,
                            QStringLiteral("Merci d'avoir voté pour ce dessin !"));
        } else {
            // A refusal, like an exception, leaves dejaVote false, so the user can vote again.
            boites::message(this, QMessageBox::Critical, kEvaluation,
                            QStringLiteral("Erreur lors du vote : ") + accord.reponse);
        }
    } catch (const Erreur& e) {
        boites::erreur(this, e);
    }
}
