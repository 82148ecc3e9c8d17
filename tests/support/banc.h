// SPDX-License-Identifier: GPL-3.0-or-later
// A browser under test: a private program folder, a stub gallery server behind "Serveur",
// the box answerer, the started programs recorded, and the real main window.
#pragma once

#include "controles.h"
#include "mainwindow/explorateur.h"
#include "mainwindow/fenetreprincipale.h"
#include "mainwindow/historiquefavoris.h"
#include "mainwindow/modelearbre.h"
#include "repondeur.h"
#include "serveurbouchon.h"

#include <QAction>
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

    QString dossier() const { return dossierTemporaire.path() + QLatin1Char('/'); }
    // A file of the program folder, read back as Windows-1252 text.
    QString litFichier(const QString& nom) const;
    QByteArray litOctets(const QString& nom) const;

    FenetrePrincipale& f() { return *fenetre; }
    // A control, menu or action of the main window, by its objectName.
    template <typename T> T* controle(const QString& nom) const {
        return fenetre->findChild<T*>(nom);
    }
    QAction* action(const QString& nom) const { return controle<QAction>(nom); }

    QTemporaryDir dossierTemporaire;
    ServeurBouchon serveur;
    Repondeur repondeur;
    QList<ProgrammeDemarre> demarres;
    bool demarrageReussi = true; // what the recorded starts report
    std::unique_ptr<FenetrePrincipale> fenetre;
    bool chargee = false; // what demarre answered
};

// The explorer pane as the tests drive it: found by name, Connexion through its menu item, a
// node opened as a click on it opens it, the nodes by index (1 the first, in the order
// added) through the tree's model.
inline Explorateur& explorateur(FenetrePrincipale& f) {
    return *controle<Explorateur>(&f, "panneauExplorateur");
}
inline void connecte(FenetrePrincipale& f) {
    controle<QAction>(&f, "actionConnexion")->trigger();
}
inline bool connectee(FenetrePrincipale& f) {
    return explorateur(f).connectee();
}
inline long noeudDeReception(FenetrePrincipale& f) {
    return explorateur(f).noeudDeReception();
}
inline const ModeleArbre& modeleArbre(FenetrePrincipale& f) {
    return *qobject_cast<const ModeleArbre*>(controle<QTreeView>(&f, "arbre")->model());
}
inline long nombreNoeuds(FenetrePrincipale& f) {
    return modeleArbre(f).nombre();
}
inline QModelIndex noeud(FenetrePrincipale& f, long indice) {
    return modeleArbre(f).indexNoeud(indice);
}
inline long indiceNoeud(FenetrePrincipale& f, const QModelIndex& n) {
    return modeleArbre(f).indice(n);
}
inline void ouvreNoeud(FenetrePrincipale& f, const QModelIndex& n) {
    emit controle<QTreeView>(&f, "arbre")->clicked(n);
}

// What the windows and modules below ask of the frame, asked as they ask it; the drawing or
// statistics window opened, null when it closed meanwhile.
inline Hote& hote(FenetrePrincipale& f) {
    return f;
}
inline FenetreDessin* ouvreDessin(FenetrePrincipale& f, const QString& rubrique,
                                  const QString& dessin) {
    return qobject_cast<FenetreDessin*>(hote(f).ouvreDessin(rubrique, dessin));
}
inline FenetreStatistiques* ouvreStatistiques(FenetrePrincipale& f) {
    return qobject_cast<FenetreStatistiques*>(hote(f).ouvreStatistiques());
}
// The search box's text searched, as its "OK" does it.
inline void cherche(FenetrePrincipale& f) {
    controle<QPushButton>(&f, "boutonRecherche")->click();
}

// The history and favourites lists of the log pane.
inline HistoriqueFavoris& listes(FenetrePrincipale& f) {
    return *controle<HistoriqueFavoris>(&f, "historiqueFavoris");
}

// A one-line drawing of `caracteres` characters, a cat's face over and over.
QString dessinUneLigne(qsizetype caracteres);
