/*
 * Runs the comments panel: opening it, loading the drawing's comments, posting a new one and
 * capping its length. Label5_Click shows or hides the panel and, when it is open, calls MAJComms
 * to fetch the text by sFileName. Command6_Click checks and flattens the input, sends it, then
 * calls MAJComms again so the new comment appears. Both requests go through
 * AccesGaleries::Requete, with the values encoded first.
 */
#include "formgal.h"

#include "accesgaleries.h"
#include "balises.h"
#include "boites.h"
#include "mdiform1.h"
#include "plateforme.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {
constexpr int kLongueurCommentaire = 255;

} // namespace

void FormGal::limiteCommentaire() {
    // A plain-text box has no length limit of its own: whatever an edit adds past the limit
    // (typing, pasting, dropping) is cut back at once, from the end of what was added.
    connect(Text3->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int ajoutes) {
                QTextDocument* doc = Text3->document();
                // characterCount() includes the paragraph mark that ends each document, hence the
                // - 1.
                const int exces = doc->characterCount() - 1 - kLongueurCommentaire;
                if (exces <= 0 || ajoutes <= 0)
                    return;
                // Pasting 10 characters at position 100 into a text of 250 gives an excess of 5
                // and an end at 110, so 105 to 110 are removed and the older text stays whole. The
                // end is held to the text's length because Qt may count the final paragraph mark
                // among the added characters.
                const int finAjout = qMin(position + ajoutes, doc->characterCount() - 1);
                const int coupe = qMin(exces, finAjout);
                QTextCursor c(doc);
                c.setPosition(finAjout - coupe);
                c.setPosition(finAjout, QTextCursor::KeepAnchor);
                // The removal fires contentsChange again; that nested call finds no excess left
                // and returns, so it does not loop.
                c.removeSelectedText();
            });
}

void FormGal::Label5_Click() {
    // Toggles the panel. This must precede Form_Resize, which reads the hidden state to choose the
    // layout.
    Frame1->setVisible(Frame1->isHidden());
    Form_Resize();
    plateforme::laisserEvenements();
    // Tested again after the events have run, since a second click handled there may have closed
    // the panel; loading is then skipped.
    if (!Frame1->isHidden())
        MAJComms();
}

void FormGal::MAJComms() {
    try {
        Comments->clear();
        Comments->setPlainText(QStringLiteral("Chargement..."));
        journal(QStringLiteral("Chargement des commentaires pour '") + sFileName +
                QStringLiteral("'..."));
        plateforme::laisserEvenements();
        const QString reponse = AccesGaleries::Requete(QStringLiteral("aff=comm&filename=") +
                                                       AccesGaleries::EncodeValeur(sFileName));
        journal(QStringLiteral("Terminé."));
        Comments->setPlainText(reponse);
        // setPlainText replaces the whole content, so the formatting has to come after it.
        Divers::FormateBalises(Comments);
        // Putting the cursor at the end scrolls the view to the last lines of the answer.
        QTextCursor fin(Comments->document());
        fin.movePosition(QTextCursor::End);
        Comments->setTextCursor(fin);
    } catch (const Erreur& e) {
        boites::erreur(this, e);
    }
}

void FormGal::Command6_Click() {
    try {
        const QString nom = Text2->text();
        QString commentaire = Text3->toPlainText();
        // Blanks alone count as empty, but the trimmed copies serve this test only: the name and
        // the comment go out with their outer spaces.
        if (commentaire.trimmed().isEmpty() || nom.trimmed().isEmpty()) {
            boites::message(this, QMessageBox::Critical, QStringLiteral("Erreur"),
                            QStringLiteral("Tous les champs sont obligatoires !"));
            return;
        }
        // The comment goes out as one line; "#" would cut the server's record.
        const QString avant = commentaire;
        // The pair is replaced before its single characters, so one CR LF leaves one space and not
        // two.
        commentaire.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        commentaire.replace(QLatin1Char('\n'), QLatin1Char(' '));
        commentaire.replace(QLatin1Char('\r'), QLatin1Char(' '));
        commentaire.replace(QLatin1Char('#'), QLatin1Char(' '));
        // The box shows what is really sent. It is rewritten only after a change, because
        // setPlainText resets the cursor and the undo history. No replacement lengthens the text,
        // so the 255 limit still holds.
        if (commentaire != avant)
            Text3->setPlainText(commentaire);
        journal(QStringLiteral("Envoi d'un commentaire pour '") + sFileName +
                QStringLiteral("'..."));
        plateforme::laisserEvenements();
        const QString reponse = AccesGaleries::Requete(
            QStringLiteral("aff=pcomm&filename=") + AccesGaleries::EncodeValeur(sFileName) +
            QStringLiteral("&nom=") + AccesGaleries::EncodeValeur(nom) + QStringLiteral("&mess=") +
            AccesGaleries::EncodeValeur(commentaire));
        journal(QStringLiteral("Terminé."));
        if (reponse.toLower().contains(QLatin1String("ok"))) {
            boites::message(this, QMessageBox::Information, QStringLiteral("Commentaire"),
                            QStringLiteral("Commentaire ajouté"));
            MAJComms();
            // The text is cleared on success alone; after a refusal or an error it stays in the
            // box to be sent again. The name is kept in both cases.
            Text3->clear();
            Text3->setFocus();
        } else {
            boites::message(this, QMessageBox::Critical, QStringLiteral("Evaluation"),
                            QStringLiteral("Erreur : ") + reponse);
        }
    } catch (const Erreur& e) {
        boites::erreur(this, e);
    }
}
