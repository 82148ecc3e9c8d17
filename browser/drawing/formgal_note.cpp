/*
 * Shows a drawing's rating as a picture and sends the user's own vote to the server. Note loads
 * the picture for a given value into NoteImg; Vote_Click answers the five radio buttons made in
 * the constructor. bDejaVote belongs to the window, so the limit of one accepted vote lasts as
 * long as this window does. A vote does not refresh the picture.
 */
#include "formgal.h"

#include "accesgaleries.h"
#include "boites.h"
#include "globaux.h"
#include "mdiform1.h"
#include "plateforme.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

namespace {
const QString kEvaluation = QStringLiteral("Evaluation");

} // namespace

// A value of 4 loads doigt4.gif from the data folder. The range is not checked here: a value
// without a picture ends in the file-not-found message, and NoteImg keeps what it showed.
void FormGal::Note(long lNote) {
    try {
        const QString n = QString::number(lNote);
        const QString chemin =
            fichiers::dossierDonnees() + QStringLiteral("doigt") + n + QStringLiteral(".gif");
        QImageReader lecteur(chemin);
        const QImage image = lecteur.read();
        // Both a missing and an unreadable file end up here, and the reader's own text is used
        // when the file does exist.
        if (image.isNull()) {
            if (!QFileInfo::exists(chemin))
                throw erreurs::fichier(chemin, QStringLiteral("fichier introuvable"),
                                       erreurs::kFichierIntrouvable);
            throw erreurs::fichier(chemin, lecteur.errorString());
        }
        const QPixmap pixmap = QPixmap::fromImage(image);
        NoteImg->setPixmap(pixmap);
        // The label is resized to the picture, replacing the size given in the constructor, so the
        // image is not cut off.
        NoteImg->resize(pixmap.size());
        NoteImg->setToolTip(QStringLiteral("Note : ") + n + QStringLiteral("/5"));
    } catch (const Erreur& e) {
        boites::erreur(this, e);
    }
}

// Index is the button's id in its group, 0 to 4; the note sent is one higher, so the last button
// sends note=5.
void FormGal::Vote_Click(int Index) {
    if (Index < 0 || Index > 4)
        return;
    try {
        if (bDejaVote) {
            boites::message(this, QMessageBox::Warning, kEvaluation,
                            QStringLiteral("Vous avez déjà voté pour ce dessin !"));
            return;
        }
        const QString n = QString::number(Index + 1);
        journal(QStringLiteral("Envoi de la note '") + n + QStringLiteral("' pour '") + sFileName +
                QStringLiteral("'..."));
        plateforme::laisserEvenements();
        const QString reponse = AccesGaleries::Requete(QStringLiteral("aff=vote&note=") + n +
                                                       QStringLiteral("&filename=") +
                                                       AccesGaleries::EncodeValeur(sFileName));
        journal(QStringLiteral("Terminé."));
        // "OK" and "ok" are both accepted, even inside a longer answer. Otherwise the server's
        // text is shown and bDejaVote stays false, which leaves the vote open.
        if (reponse.toLower().contains(QLatin1String("ok"))) {
            // Set before the box, so nothing that runs while it shows can vote again.
            bDejaVote = true;
            boites::message(this, QMessageBox::Information, kEvaluation,
                            QStringLiteral("Merci d'avoir voté pour ce dessin !"));
        } else {
            boites::message(this, QMessageBox::Critical, kEvaluation,
                            QStringLiteral("Erreur lors du vote : ") + reponse);
        }
    } catch (const Erreur& e) {
        boites::erreur(this, e);
    }
}
