// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of a job: opens the print window on it.
#pragma once

#include "fenetreapercu.h"

#include <QPointer>
#include <QString>

class LanceurApercu {
public:
    // Opens the print window with the job at 40 % in portrait, and returns once it shows.
    void ouvre(const QString& texte, const QString& police, float taille);

    // The window opened, or null when it could not open (no printer) or was closed since.
    FenetreApercu* fenetre() const { return fenetre_; }

private:
    QPointer<FenetreApercu> fenetre_;
};
