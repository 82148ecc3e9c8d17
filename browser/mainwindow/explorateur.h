// SPDX-License-Identifier: GPL-3.0-or-later
// The frame's explorer pane: "Connexion" and "Stats serveur", the search box, and the tree of
// the gallery's categories, sub-categories and drawings, each sub-category loaded when it is
// first opened. What it cannot do itself (open a drawing, the statistics or a search, show
// the gallery's figures) it asks of the frame through its signals.
#pragma once

#include <QList>
#include <QModelIndex>
#include <QString>
#include <QStringView>
#include <QWidget>

#include <functional>

class ModeleArbre;
class QLineEdit;
class QPushButton;
class QTreeView;

class Explorateur : public QWidget {
    Q_OBJECT
public:
    explicit Explorateur(QWidget* parent = nullptr);

    // Empties the tree, reads the categories again, then the gallery's figures.
    void connecte();
    // Whether a Connexion was made: searches, links and the lists open drawings only then.
    bool connectee() const { return connexionEtablie_; }
    // The node the entries being received go under: the last category of the list, or the
    // sub-category being loaded. It outlives a new Connexion; 0 before the first.
    long noeudDeReception() const { return noeudCourant_; }
    // The first category named so, selected and expanded.
    void ouvreCategorie(const QString& categorie);
    // The sub-category of that category, selected and opened.
    void ouvreSousCategorie(const QString& categorie, const QString& sousCategorie);

    // The search box's text.
    QString texteRecherche() const;
    void definitTexteRecherche(const QString& texte);

    // The tree fills the pane's height, less a margin; false until it was fitted to the
    // pane's last size.
    bool arbreAjuste() const;
    void ajusteArbre();

signals:
    void statistiquesDemandees();
    void rechercheDemandee();
    void dessinDemande(const QString& rubrique, const QString& dessin);
    // "n catégories et …" once the figures are read.
    void infosRecues(const QString& texte);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void recoitCategorie(QStringView nomAffiche, QStringView identifiant);
    void recoitDessin(QStringView nomAffiche);
    void ouvreNoeud(const QModelIndex& n);
    void afficheInfosGaleries();
    void deplieNoeuds();
    void donneFocusArbre();
    QModelIndex noeud(long indice) const;
    // The index when it names a node; else throws Erreur.
    long verifieNoeud(long indice) const;
    long ajouteNoeud(long parent, QStringView texte, QStringView etiquette, int image);
    void chargeEnLot(const std::function<void()>& chargement);

    // Controls, each named by its member's name ("arbre", "boutonConnexion").
    QPushButton* boutonConnexion;
    QPushButton* boutonStatistiques;
    QLineEdit* champRecherche;
    QPushButton* boutonRecherche;
    QTreeView* arbre = nullptr;

    ModeleArbre* modeleArbre_ = nullptr;
    QObject* vueArbre_ = nullptr;
    QList<long> aDeplier_;         // sub-categories to expand once their list is in
    bool doubleClicArbre_ = false; // from a double-click on the tree to the next press
    bool sourisArbre_ = false;     // the tree's last input came from the mouse
    long noeudCourant_ = 0;
    bool connexionEtablie_ = false;
};

// A tree node's tag: "GalZAQ", "BASE", a sub-category identifier or "DESSIN".
QString etiquetteNoeud(const QModelIndex& n);
