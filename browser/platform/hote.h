// SPDX-License-Identifier: GPL-3.0-or-later
// What the windows and modules below the frame window ask of it: the activity log, child
// windows, and the few commands a link or a drawing window hands up. The frame window
// registers itself when it is built; without one (a module used on its own) requests are
// dropped and boxes have no parent.
#pragma once

#include <QString>

class QWidget;

class Hote {
public:
    Hote(const Hote&) = delete;
    Hote& operator=(const Hote&) = delete;

    // The registered host, or null.
    static Hote* actif();

    // The window that parents the boxes opened on the host's behalf.
    virtual QWidget* fenetre() = 0;
    // One line in the activity log, the status bar and Navigation.log.
    virtual void journalise(const QString& message) = 0;
    // Adds a child window to the frame and shows it.
    virtual void ajouteEnfant(QWidget* enfant) = 0;

    // Puts a drawing's display path at the top of the favourites and saves them.
    virtual void ajouteFavori(const QString& chemin) = 0;

    // What a link body asks for.
    virtual QWidget* ouvreDessin(const QString& rubrique, const QString& dessin) = 0;
    virtual QWidget* ouvreStatistiques() = 0;
    virtual void cherche(const QString& texte) = 0;
    virtual void ouvreCategorie(const QString& categorie) = 0;
    virtual void ouvreSousCategorie(const QString& categorie, const QString& sousCategorie) = 0;

protected:
    Hote();
    virtual ~Hote();
};

// Through the registered host, when there is one; control characters other than line breaks
// are shown as spaces.
void journalise(const QString& message);
// The registered host's window, or null.
QWidget* fenetreHote();
