// SPDX-License-Identifier: GPL-3.0-or-later
// The print job the browser hands to kopi: one file, "<name>.kopi", Windows-1252, holding
// "[" font ":" size "]" then the drawing and a CR LF. Written by the browser, read (and
// deleted) by kopi: both go through here.
#pragma once

#include <QByteArray>
#include <QString>

namespace travail {

// The extension of the job files: the only files kopi reads, then deletes.
inline constexpr char kExtensionTravail[] = ".kopi";

// The job as the print window receives it.
struct TravailImpression {
    QString police;
    float taille = 8.0f;
    QString texte;
};

// The job file's bytes for `texte` in `police` at `taille` (as written: "8").
QByteArray ecritTravail(const QString& police, const QString& taille, const QString& texte);

// The number a size text stands for: commas read as points, the leading number, in
// single precision ("8,5" gives 8.5, "1,000.5" gives 1).
float litTaille(const QString& texte);

// Font, size and body of a job text; without a "[font:size]" header opening it, the whole
// text in "Courier New" at 8 points.
TravailImpression decoupeTravail(QString texte);

} // namespace travail
