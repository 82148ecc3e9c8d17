// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/fenetredessin.h"
#include "gallery/fichiers.h"
#include "gallery/serveur.h"
#include "platform/boites.h"
#include "platform/demarreur.h"
#include "platform/hote.h"
#include "platform/reglages.h"
#include "travail.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QRegularExpression>

#include <cerrno>

namespace {
// The menu's enabling test and ouvreAvecZaq must both read Chemin under this same group; otherwise
// the item could be enabled for a path that is not the one launched.
const QString kGeneral = QStringLiteral("General");

Erreur appelIncorrect() {
    return {5, QStringLiteral("Argument ou appel de procédure incorrect.")};
}

// The anchor must stay one anchor whatever the names hold.
QString entites(QString s) {
    // The ampersand goes first: replaced after the others, it would turn the "&lt;" made from "<"
    // into "&amp;lt;".
    s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    s.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    s.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    s.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return s;
}

// "txt" for "Fichier TXT (*.txt)": the first pattern's extension; none for "*" or "*.*".
QString extensionDuFiltre(const QString& filtre) {
    // Star, dot, space, semicolon and parentheses end the captured extension, so "*.txt)" gives
    // "txt" and "*.tar.gz" gives only "tar". "*.*" has no match because a star cannot begin the
    // capture.
    static const QRegularExpression motif(QStringLiteral("\\*\\.([^\\s*?.;()]+)"));
    const QRegularExpressionMatch m = motif.match(filtre);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Throws when there is no clipboard, so callers run it inside their try block and report the error
// there.
void versPressePapiers(const QString& texte) {
    QClipboard* pp = QGuiApplication::clipboard();
    if (!pp)
        throw Erreur{521, QStringLiteral("Impossible d'ouvrir le Presse-papiers.")};
    pp->clear();
    pp->setText(texte);
}
} // namespace

QString FenetreDessin::lienDessin() const {
    if (nomFichier.size() < 4)
        throw appelIncorrect();
    return QStringLiteral("zaq://") + nomFichier.left(nomFichier.size() - 4);
}

// Can throw through lienDessin when the file name is too short; copieLienHtml catches it.
QString FenetreDessin::lienHtml() const {
    // Only what follows the last ">" is kept: "Animaux > Chats > 7" gives " 7", then "7" once the
    // spaces are stripped. A path without ">" is used whole.
    const qsizetype chevron = cheminAffiche.lastIndexOf(QLatin1Char('>'));
    QString nom = chevron >= 0 ? cheminAffiche.mid(chevron + 1) : cheminAffiche;
    while (nom.startsWith(QLatin1Char(' ')))
        nom.remove(0, 1);
    while (nom.endsWith(QLatin1Char(' ')))
        nom.chop(1);
    return QStringLiteral("<a href=\"") + entites(lienDessin()) + QStringLiteral("\">") +
           entites(nom) + QStringLiteral("</a>");
}

// Must run before afficheMenuActions, which uses the menu and its ZAQ action without testing them.
// The window owns the menu and the menu owns its actions, so nothing here is deleted by hand.
void FenetreDessin::construitMenuActions() {
    // Never in a menu bar: the popup under "Actions...".
    menuActions_ = new QMenu(QStringLiteral("gal_action"), this);
    menuActions_->setObjectName(QStringLiteral("menuActions"));
    // Each item goes through this helper so that its object name, its text and its slot are set
    // together. The slots take no argument; Qt drops the checked flag that triggered carries.
    const auto ajoute = [this](const QString& objet, const QString& texte,
                               void (FenetreDessin::*slot)()) {
        QAction* a = menuActions_->addAction(texte);
        a->setObjectName(objet);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    actionCopier_ =
        ajoute(QStringLiteral("actionCopier"), QStringLiteral("Copier..."), &FenetreDessin::copie);
    actionCopierLien_ = ajoute(QStringLiteral("actionCopierLien"),
                               QStringLiteral("Copier le lien..."), &FenetreDessin::copieLien);
    actionCopierLienHtml_ =
        ajoute(QStringLiteral("actionCopierLienHtml"), QStringLiteral("Copier le lien (HTML)..."),
               &FenetreDessin::copieLienHtml);
    actionEnregistrer_ = ajoute(QStringLiteral("actionEnregistrer"),
                                QStringLiteral("Enregistrer..."), &FenetreDessin::enregistre);
    actionImprimer_ = ajoute(QStringLiteral("actionImprimer"), QStringLiteral("Imprimer..."),
                             &FenetreDessin::imprimeDessin);
    actionOuvrirZaq_ = ajoute(QStringLiteral("actionOuvrirZaq"),
                              QStringLiteral("Ouvrir avec ZAQ..."), &FenetreDessin::ouvreAvecZaq);
    actionOuvrirBlocNotes_ =
        ajoute(QStringLiteral("actionOuvrirBlocNotes"),
               QStringLiteral("Ouvrir avec le bloc-notes..."), &FenetreDessin::ouvreAvecBlocNotes);
}

void FenetreDessin::afficheMenuActions() {
    // "Ouvrir avec ZAQ..." only once the editor has said where it lives.
    actionOuvrirZaq_->setEnabled(!reglages::lit(kGeneral, QStringLiteral("Chemin")).isEmpty());
    // The popup opens with its corner at the button's bottom left, in screen coordinates. exec
    // returns once the menu has closed.
    menuActions_->exec(boutonActions->mapToGlobal(QPoint(0, boutonActions->height())));
}

void FenetreDessin::copie() {
    try {
        // Programs here end their lines with LF; files and the wire keep CR LF.
        QString t = texte();
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        versPressePapiers(t);
    } catch (const Erreur& e) {
        boites::erreur(this, e);
    }
}

// The clipboard is filled first: if that throws, the message saying the link was copied never
// shows.
void FenetreDessin::copieEtAnnonce(const QString& lien) {
    versPressePapiers(lien);
    boites::message(this, QMessageBox::Information, boites::titreApplication(),
                    QStringLiteral("Copié. (") + lien + QLatin1Char(')'));
}

void FenetreDessin::copieLien() {
    try {
        copieEtAnnonce(lienDessin());
    } catch (const Erreur& e) {
        boites::erreur(this, e);
    }
}

void FenetreDessin::copieLienHtml() {
    try {
        copieEtAnnonce(lienHtml());
    } catch (const Erreur& e) {
        boites::erreur(this, e);
    }
}

// Passes the text with its CR LF line ends, unlike copie, which turns them into LF.
void FenetreDessin::imprimeDessin() {
    imprime(texte());
}

void FenetreDessin::ouvreAvecZaq() {
    try {
        // The two settings are joined as they stand, so Chemin has to end with its separator:
        // "/opt/zaq/" and "zaq" give "/opt/zaq/zaq".
        const QString programme = reglages::lit(kGeneral, QStringLiteral("Chemin")) +
                                  reglages::lit(kGeneral, QStringLiteral("NomEXE"));
        const QString chemin = sauveDessin(QString());
        demarreur::demarre(programme, {chemin});
    } catch (const Erreur& e) {
        boites::erreur(this, e);
    }
}

void FenetreDessin::ouvreAvecBlocNotes() {
    ouvreBlocNotes(sauveDessin(QString()));
}

void FenetreDessin::enregistre() {
    try {
        QFileDialog d(this, QStringLiteral("Fichier texte destination..."));
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setFileMode(QFileDialog::AnyFile);
        d.setNameFilter(QStringLiteral("Fichier TXT (*.txt)"));
        // As desktop programs do, a name typed without an extension takes the chosen
        // filter's (the dialog then asks about overwriting that name); a filter of all
        // files adds none.
        d.setDefaultSuffix(extensionDuFiltre(d.selectedNameFilter()));
        // Keeps the suffix in step when the user picks another filter; the call above covers only
        // the filter selected at the start.
        QObject::connect(&d, &QFileDialog::filterSelected, &d, [&d](const QString& filtre) {
            d.setDefaultSuffix(extensionDuFiltre(filtre));
        });
        d.setOption(QFileDialog::HideNameFilterDetails);
        d.setOption(QFileDialog::DontUseNativeDialog);
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
            return;
        const QString nom = d.selectedFiles().first();
        // An empty name must not reach sauveDessin, which would take it as a request for the
        // default "Dessin ASCII.txt".
        if (!nom.isEmpty())
            sauveDessin(nom);
    } catch (const Erreur& e) {
        boites::message(this, QMessageBox::Critical,
                        QStringLiteral("Erreur n°") + QString::number(e.numero),
                        QStringLiteral("Erreur : ") + e.description);
    }
}

// A failed write is reported here and comes back as an empty path, so callers get no exception for
// it. Each save to the default name replaces the one before.
QString FenetreDessin::sauveDessin(const QString& chemin) {
    const QString cible =
        chemin.isEmpty() ? cheminFichiers() + QStringLiteral("Dessin ASCII.txt") : chemin;
    try {
        // One more CR LF follows the text, so the file's last line is ended too.
        fichiers::remplace(cible, texte() + QStringLiteral("\r\n"));
    } catch (const Erreur& e) {
        boites::erreur(this, e);
        return {};
    }
    return cible;
}

void FenetreDessin::imprime(const QString& contenu) {
    QString chemin;
    try {
        // Two prints in the same second keep both jobs: the first free name is taken.
        const QString base = cheminFichiers() + QString::number(serveur::secondesDepuisMinuit());
        QFile job;
        // With 3600 seconds since midnight the names tried are "3600", "3600-2", "3600-3" and so
        // on, each followed by the job extension.
        for (int n = 1;; ++n) {
            chemin = base + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) +
                     QLatin1String(travail::kExtensionTravail);
            job.setFileName(chemin);
            // Cleared so that the error built below cannot carry a code left by an earlier call.
            errno = 0;
            // NewOnly makes creation fail if the file exists, so testing the name and taking it
            // are one step and no other job is overwritten.
            if (job.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                break;
            // Only a name already taken is worth another try. If the open failed and no such file
            // exists, the cause lies elsewhere, such as a missing folder, and would recur for
            // every name; the count bounds the loop.
            if (!job.exists() || n > 1000)
                throw fichiers::erreurFichier(job, errno);
        }
        // Lucida Console is a fixed-pitch font, which keeps the drawing's columns aligned on
        // paper.
        const QByteArray octets =
            travail::ecritTravail(QStringLiteral("Lucida Console"), QStringLiteral("8"), contenu);
        errno = 0;
        // The write may only fill QFile's buffer, so a full disk can first show at the flush; both
        // are tested.
        if (job.write(octets) != octets.size() || !job.flush())
            throw fichiers::erreurFichier(job, errno);
        // Closed before the preview starts, so that program finds the complete job.
        job.close();
        demarreur::demarre(cheminProgramme() + QStringLiteral("kopi"), {chemin});
    } catch (const Erreur& e) {
        // The box gives only the error's number; its description is replaced by a general sentence
        // about printing.
        boites::message(this, QMessageBox::Warning,
                        QStringLiteral("Erreur n°") + QString::number(e.numero),
                        QStringLiteral("Impossible de lancer l'impression !"));
    }
}

void FenetreDessin::ouvreBlocNotes(const QString& chemin) {
    try {
        demarreur::ouvreDansEditeur(chemin);
    } catch (const Erreur& e) {
        boites::erreur(this, e);
    }
}
