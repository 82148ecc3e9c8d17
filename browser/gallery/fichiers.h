// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's two folders, and the file operations its modules share.
#pragma once

#include "platform/erreurfichier.h"
#include "texte.h"

#include <QString>

// The folder of the browser's executable, with a trailing "/".
QString cheminProgramme();
// The folder of the shipped data files (the rating pictures), with a trailing "/": the program
// folder when they are beside the program, else ../share/lumenar-ascii/ of an installed one.
QString cheminDonnees();
// Where the browser writes its files (logs, favoris.ini, working files): the program folder
// when it is writable and not an installed one, else the per-user data folder. Always ends
// with "/".
QString cheminFichiers();

namespace fichiers {

// Sets the three folders from the executable's folder.
void initialiseDossiers(const QString& dossierProgramme);

// Appends one line (Windows-1252, CR LF); control characters, line breaks included, are
// written as spaces, so one call is one line. The file is created when missing, opened and
// closed again. Throws Erreur.
void ajouteLigne(const QString& chemin, const QString& ligne);

// Removes the transport's temporary "<seconds>.dl" files a browser stopped mid-transfer left
// in cheminFichiers(); no other file. Called at start-up, when no other instance runs.
void supprimeTelechargementsLaisses();

// Replaces the whole file with `texte` in Windows-1252, atomically: the old content stays
// whole until the new one is complete. Throws Erreur.
void remplace(const QString& chemin, const QString& texte);

} // namespace fichiers
