/*
 * Carries out the entries of the Actions menu on the drawing: copying its text or a link to it,
 * saving, printing, and opening it in another program. Command1_Click shows the menu and passes
 * the chosen index to executeAction, which takes the text from texte() or the link from
 * lienDessin() and lienHtml(). Actions that need a file go through SauveDessinTemp, while printing
 * writes a job file of its own and starts a separate program on it. Errors are thrown as Erreur
 * and end in a message box.
 */
#include "accesgaleries.h"
#include "boites.h"
#include "demarreur.h"
#include "formgal.h"
#include "globaux.h"
#include "mdiform1.h"
#include "reglages.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>

#include <cerrno>

namespace {
const QString kGeneral = QStringLiteral("General");

Erreur appelIncorrect() {
    return {5, QStringLiteral("Argument ou appel de procédure incorrect.")};
}

// The anchor must stay one anchor whatever the names hold.
QString entites(QString s) {
    // The ampersand must go first: done last, it would turn the "&lt;" made from "<" into
    // "&amp;lt;".
    s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    s.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    s.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    s.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return s;
}

void versPressePapiers(const QString& texte) {
    QClipboard* pp = QGuiApplication::clipboard();
    if (!pp)
        throw Erreur{521, QStringLiteral("Impossible d'ouvrir le Presse-papiers.")};
    pp->clear();
    pp->setText(texte);
}
} // namespace

QString FormGal::lienDessin() const {
    if (sFileName.size() < 4)
        throw appelIncorrect();
    return QStringLiteral("zaq://") + sFileName.left(sFileName.size() - 4);
}

// The name is what follows the last ">" of Tag, less the spaces around it: "Animaux > Chat" gives
// "Chat". A Tag without ">" is used whole. Throws as lienDessin does for a short file name.
QString FormGal::lienHtml() const {
    const qsizetype chevron = Tag.lastIndexOf(QLatin1Char('>'));
    QString nom = chevron >= 0 ? Tag.mid(chevron + 1) : Tag;
    while (nom.startsWith(QLatin1Char(' ')))
        nom.remove(0, 1);
    while (nom.endsWith(QLatin1Char(' ')))
        nom.chop(1);
    return QStringLiteral("<a href=\"") + entites(lienDessin()) + QStringLiteral("\">") +
           entites(nom) + QStringLiteral("</a>");
}

void FormGal::Command1_Click() {
    MDIForm1* m = fenetrePrincipale();
    if (!m)
        return;
    // The index lives in the main window and keeps its last value, so it is reset before the menu
    // opens; a menu closed without a choice then leaves -1, for which executeAction does nothing.
    m->lMenuActionIndex = -1;
    // Action 5 starts the program named by the "Chemin" and "NomEXE" settings, so its entry is
    // greyed while "Chemin" is empty.
    m->action_mnu[5]->setEnabled(!reglages::lire(kGeneral, QStringLiteral("Chemin")).isEmpty());
    m->gal_action->exec(Command1->mapToGlobal(QPoint(0, Command1->height())));
    executeAction(m->lMenuActionIndex);
}

void FormGal::executeAction(long index) {
    try {
        switch (index) {
        case 0:
            versPressePapiers(texte());
            break;
        case 1:
        case 2: {
            const QString t = index == 1 ? lienDessin() : lienHtml();
            versPressePapiers(t);
            boites::message(this, QMessageBox::Information, boites::titreApplication(),
                            QStringLiteral("Copié. (") + t + QLatin1Char(')'));
            break;
        }
        case 3:
            Enregistrer();
            break;
        case 4:
            ImprimeASCII2(texte());
            break;
        case 5: {
            // The two settings are joined as they stand, so "Chemin" has to end with its own
            // separator.
            const QString programme = reglages::lire(kGeneral, QStringLiteral("Chemin")) +
                                      reglages::lire(kGeneral, QStringLiteral("NomEXE"));
            const QString chemin = SauveDessinTemp(QString());
            demarreur::demarrer(programme, {chemin});
            break;
        }
        case 6:
            Notepad(SauveDessinTemp(QString()));
            break;
        default:
            break;
        }
    } catch (const Erreur& e) {
        boites::erreur(this, e);
    }
}

void FormGal::Enregistrer() {
    try {
        QFileDialog d(this, QStringLiteral("Fichier texte destination..."));
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setFileMode(QFileDialog::AnyFile);
        d.setNameFilter(QStringLiteral("Fichier TXT (*.txt)"));
        d.setOption(QFileDialog::HideNameFilterDetails);
        d.setOption(QFileDialog::DontUseNativeDialog);
        // Cancelling the dialog, or accepting it with no file, writes nothing and shows no
        // message.
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
            return;
        const QString nom = d.selectedFiles().first();
        if (!nom.isEmpty())
            SauveDessinTemp(nom);
    } catch (const Erreur& e) {
        boites::message(this, QMessageBox::Critical,
                        QStringLiteral("Erreur n°") + QString::number(e.numero),
                        QStringLiteral("Erreur : ") + e.description);
    }
}

// An empty sChemin means the shared working file "Dessin ASCII.txt", replaced at each call, so two
// windows use the same one. Returns the path written, or an empty string after a failure that has
// already been shown to the user.
QString FormGal::SauveDessinTemp(const QString& sChemin) {
    const QString cible =
        sChemin.isEmpty() ? sCheminFichiers + QStringLiteral("Dessin ASCII.txt") : sChemin;
    try {
        fichiers::remplace(cible, texte() + QStringLiteral("\r\n"));
    } catch (const Erreur& e) {
        boites::erreur(this, e);
        return {};
    }
    return cible;
}

// The job file holds a "[Lucida Console:8]" line prefix, directly followed by the text, in the
// ANSI encoding; the program "kopi" receives its path as sole argument.
void FormGal::ImprimeASCII2(const QString& sTxt) {
    QString chemin;
    try {
        // Two prints in the same second keep both jobs: the first free name is taken.
        const QString base =
            sCheminFichiers + QString::number(AccesGaleries::secondesDepuisMinuit());
        QFile job;
        for (int n = 1;; ++n) {
            chemin = base + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) +
                     QStringLiteral(".kopi");
            job.setFileName(chemin);
            // Cleared so that the code passed to erreurFichier comes from this attempt and not
            // from an earlier call.
            errno = 0;
            // NewOnly makes the test for a free name and the creation one step, so another process
            // cannot slip in between and have its job overwritten.
            if (job.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                break;
            // A file that exists means the name is taken: at 12:34:56 the tries are 45296.kopi,
            // 45296-2.kopi, 45296-3.kopi. A failure without such a file, a missing folder for
            // instance, would recur under each name and is thrown at once; the n limit ends the
            // search in a crowded folder.
            if (!job.exists() || n > 1000)
                throw fichiers::erreurFichier(job, errno);
        }
        const QByteArray octets =
            texte::versAnsi(QStringLiteral("[Lucida Console:8]") + sTxt + QStringLiteral("\r\n"));
        errno = 0;
        // QFile buffers what it is given, so a full disk may show up at flush() and not at
        // write().
        if (job.write(octets) != octets.size() || !job.flush())
            throw fichiers::erreurFichier(job, errno);
        // Closed before the start, so the other program finds a complete file that is no longer
        // held open here.
        job.close();
        demarreur::demarrer(sCheminProgramme + QStringLiteral("kopi"), {chemin});
    } catch (const Erreur& e) {
        boites::message(this, QMessageBox::Warning,
                        QStringLiteral("Erreur n°") + QString::number(e.numero),
                        QStringLiteral("Impossible de lancer l'impression !"));
    }
}

void FormGal::Notepad(const QString& sChemin) {
    try {
        demarreur::editeurTexte(sChemin);
    } catch (const Erreur& e) {
        boites::erreur(this, e);
    }
}
