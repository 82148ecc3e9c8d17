// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the print program: the job file named on the command line, read once and deleted.
#pragma once

#include "travail.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace demarrage {

using travail::kExtensionTravail;
// The largest job read: its text takes twice its size in memory, its preview about as much
// again; far above any drawing the browser receives.
inline constexpr qint64 kTailleMaxTravail = qint64(1) << 30;

// The job's format is the browser's too (common/travail.h).
using travail::decoupeTravail;
using travail::litTaille;
using travail::TravailImpression;

// What the command line asks when it is no job: its usage or the version.
enum class Information { Aide, Version };
// Only a command line of exactly "--help", "-h" or "--version" asks one; anything else is a
// path, as the browser gives it.
std::optional<Information> demandeInformation(const QStringList& arguments);
// The text printed for it, in the interface's language, ending with a line break.
QString information(Information demande);

// The job file's path from the words after the program's name: one path, spaces kept,
// surrounding blanks removed, then one pair of double quotes around the whole of it.
QString extraitChemin(const QStringList& arguments);

// True when something that is not hidden stands at that path, a file or a folder: with
// nothing there the program ends without a word.
bool cheminVisible(const QString& chemin);

// Throws Erreur unless the path names a job the browser could have written: a regular file
// ending in ".kopi", no larger than kTailleMaxTravail. Checked before anything is read.
void verifieTravail(const QString& chemin);

// Checks the job file (verifieTravail), reads it as Windows-1252 and deletes it before taking
// it apart. Throws Erreur when it is no job, or cannot be opened, read or deleted; then it
// is left as it was.
TravailImpression litEtSupprimeTravail(const QString& chemin);

// The start-up procedure, once the path is known to name a job: reads and deletes the
// job, then opens the print window. Reports its own failures in the error box.
// Returns true when the print window stays open.
bool demarre(const QString& chemin);

} // namespace demarrage
