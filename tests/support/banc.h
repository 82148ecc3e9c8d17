// A browser under test: a private program folder, a stub gallery server behind "Serveur",
// the box answerer, the started programs recorded, and the real main window.
#pragma once

#include "mdiform1.h"
#include "repondeur.h"
#include "serveurbouchon.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

struct ProgrammeDemarre {
    QString programme;
    QStringList arguments;
};

class Banc {
public:
    // Loads the main window with `ligneCommande`, shows and activates it.
    explicit Banc(const QString& ligneCommande = {}, bool montrer = true);
    ~Banc();

    // Removes a settings section, so a test starts from the defaults.
    static void effaceReglages(const QString& section);

    QString dossier() const { return m_dossier.path() + QLatin1Char('/'); }
    // A file of the program folder, read back as Windows-1252 text.
    QString lireFichier(const QString& nom) const;
    QByteArray lireOctets(const QString& nom) const;

    MDIForm1& f() { return *fenetre; }

    QTemporaryDir m_dossier;
    ServeurBouchon serveur;
    Repondeur repondeur;
    QList<ProgrammeDemarre> demarres;
    bool demarrageReussi = true; // what the recorded starts report
    std::unique_ptr<MDIForm1> fenetre;
    bool chargee = false; // Form_Load's answer
};
