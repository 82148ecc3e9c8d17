// SPDX-License-Identifier: GPL-3.0-or-later
// The history and favourites lists of the log pane, each with its caption and its "OK": the
// drawings opened this session, and those the user kept, saved in favoris.ini. Choosing an
// entry asks the frame to open that drawing.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

class HistoriqueFavoris : public QWidget {
    Q_OBJECT
public:
    // `connectee` tells whether a Connexion was made: only then does a choice open a drawing.
    // The widget sits at `gauche` twips from the pane's left.
    HistoriqueFavoris(std::function<bool()> connectee, double gauche, QWidget* panneau);

    // Puts a drawing's display path at the top of the history.
    void ajouteHistorique(const QString& chemin);
    // Puts it at the top of the favourites and saves them.
    void ajouteFavori(const QString& chemin);
    void chargeFavoris();
    void sauveFavoris();
    // Runs a change of the lists made by the program, not the user: the selections made
    // meanwhile open nothing.
    void remplitListes(const std::function<void()>& remplissage);
    bool listesEnRemplissage() const { return remplissageListes_; }

signals:
    void dessinDemande(const QString& rubrique, const QString& dessin);

private:
    // Opens the drawing chosen in that list, unless the lists are being filled.
    void ouvreSelection(const QComboBox& choix);
    // Places a control in twips from the pane's left, as if it were the pane's own.
    void place(QWidget* w, double gauche, double haut, double largeur, double hauteur);

    std::function<bool()> connectee_;
    double gauche_;
    // Controls, each named by its member's name ("historique", "boutonFavoris").
    QLabel* etiquetteHistorique;
    QLabel* etiquetteFavoris;
    QComboBox* historique;
    QPushButton* boutonHistorique;
    QComboBox* favoris;
    QPushButton* boutonFavoris;
    bool remplissageListes_ = false; // the lists are being filled: a selection opens nothing
};
