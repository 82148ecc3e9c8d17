// SPDX-License-Identifier: GPL-3.0-or-later
// The thin layer over Qt that every window of the browser uses: twips, fonts, event pumping.
#pragma once

#include <QFont>
#include <QString>

class QWidget;

namespace plateforme {

// Window geometry is given in twips (1/1440 inch).
int px(double twips);
double twips(int pixels);
// Places a widget, in twips relative to its parent.
void place(QWidget* w, double gauche, double haut, double largeur, double hauteur);

// Lets the events already queued run once: paints a log line or a loading text before a
// blocking request, and lets queued user actions run at that point.
void traiteEvenements();

// "Lucida Console" and "Courier New" must give a fixed-pitch face (ASCII art breaks
// otherwise); "MS Sans Serif" is the desktop's default sans font.
QFont police(const QString& nom, double points, bool gras = false);

// Widens every label, push button, option button and check box of `fenetre` whose caption
// needs more room than its place gives, in the font it is drawn with (a label grows in height
// too); lefts and tops stay.
void elargitAuxTextes(QWidget* fenetre);

} // namespace plateforme
