// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers of the print program: units, message boxes, fonts and its pictures.
#pragma once

#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include "texte.h"

class QWidget;

namespace kopi {

// Twips per centimetre (1 inch = 1440 twips = 2.54 cm).
inline constexpr double kTwipsParCm = 1440.0 / 2.54;
// Error numbers of our own, beside the shared ones.
inline constexpr long kMemoireInsuffisante = 7;
inline constexpr long kNomFichierIncorrect = 52;
inline constexpr long kValeurIncorrecte = 380;

int twipsVersPixels(double twips, int dpi);

// The job's font with the fixed-pitch hint, so that names missing on this system
// ("Lucida Console", "Courier New") still give a monospace font: drawings keep their columns.
QFont policeFixe(const QString& nom, double points);

// The face the windows' captions were laid out for: a narrow sans serif at 8.25 points
// (Liberation Sans has Arial's widths). A wider face runs the labels under their lists.
QFont policeFenetre(bool gras = false);

// The error box: stop icon, OK, the description as text, "Erreur n°" + number as title.
void afficheErreur(const Erreur& e, QWidget* parent = nullptr);
void avertit(const QString& titre, const QString& texte, QWidget* parent = nullptr);
void informe(const QString& titre, const QString& texte, QWidget* parent = nullptr);

// A failure of the system call on a file, from its errno.
Erreur erreurSysteme(const QString& chemin, int numeroSysteme);

// The program's pictures, drawn here rather than shipped as files.
QIcon iconeProgramme();    // a sheet bearing a large A
QPixmap imageApercu();     // a sheet under a magnifying glass
QPixmap imageImprimante(); // a printer

} // namespace kopi
