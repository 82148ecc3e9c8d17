// SPDX-License-Identifier: GPL-3.0-or-later
#include "banc.h"

#include "gallery/fichiers.h"
#include "gallery/serveur.h"
#include "platform/demarreur.h"
#include "traduction.h"
#include "transport/telechargement.h"

#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

// Sets up a real main window whose server address, program starts and data folder all belong to
// the test, and takes it down again. The constructor sets the environment and replaces the starter
// before it creates the window, and the destructor closes the window before it clears the starter.
// The file readers look in the temporary folder the window was started with.
Banc::Banc(const QString& ligneCommande, bool montrer) {
    // As main() does before the window: Qt's own texts in French.
    static const bool francais = traduction::installeQtFrancais(*QCoreApplication::instance());
    Q_UNUSED(francais);
    qputenv("LUMENAR_SERVEUR", serveur.hote().toLatin1());
    // The function holds `this`, so it must not outlive the Banc. It reads demarrageReussi at each
    // start, so a test can change the answer midway.
    demarreur::remplace([this](const QString& p, const QStringList& a) {
        demarres.append({p, a});
        return demarrageReussi;
    });
    // The shipped data files, as they stand beside the program.
    const QDir bin(lumenar::test::dossierBinaires());
    for (const QString& nom : bin.entryList({QStringLiteral("doigt*.gif")}, QDir::Files))
        QFile::copy(bin.filePath(nom), dossierTemporaire.filePath(nom));
    fenetre = std::make_unique<FenetrePrincipale>();
    chargee = fenetre->demarre(ligneCommande, dossierTemporaire.path());
    if (chargee && montrer) {
        fenetre->show();
        fenetre->initialisePanneaux();
    }
}

Banc::~Banc() {
    if (fenetre) {
        fenetre->fermeSansConfirmation();
        fenetre.reset();
    }
    demarreur::remplace({});
    serveur::definitNomClient({});
}

QByteArray Banc::litOctets(const QString& nom) const {
    QFile f(dossier() + nom);
    // A file that cannot be opened reads the same as an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString Banc::litFichier(const QString& nom) const {
    return texte::depuisAnsi(litOctets(nom));
}

void Banc::effaceReglages(const QString& section) {
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ZaqStudio"),
                QStringLiteral("ZaqStudio"));
    s.remove(section);
    s.sync();
}

QString dessinUneLigne(qsizetype caracteres) {
    const QString motif = QStringLiteral("/\\_/\\ ( o.o ) > ^ < ");
    QString t;
    t.reserve(caracteres + motif.size());
    // Whole motifs of 20 characters are added, then the excess is cut: for 30, two make 40,
    // truncated to 30.
    while (t.size() < caracteres)
        t += motif;
    t.truncate(caracteres);
    return t;
}
