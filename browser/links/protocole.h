// SPDX-License-Identifier: GPL-3.0-or-later
// Registration of the browser as the desktop's handler of zaq: links.
#pragma once

#include <QString>

namespace protocole {

// Writes the registration for the running executable at every start; silent on failure. The
// desktop entry is left to a package's when one is installed. A program path that needs
// quoting is named through cheminLien(), pointed at it anew: the generic mode of xdg-open
// splits Exec at every blank, quoted or not.
void enregistre();
// The same for a given executable (an absolute path).
void enregistre(const QString& executable);

// --- the pieces, pure, for the tests

// One Exec= argument: double-quoted when it holds a reserved character, with '"', '`', '$' and
// '\' escaped inside the quotes and '%' doubled; then given the string escapes of a desktop
// entry value ('\' doubled, tab, CR and LF escaped).
QString argumentExec(const QString& argument);
// The whole desktop entry that starts `executable` with the link as its one argument.
QString entreeBureau(const QString& executable);
// `ancien` (a mimeapps.list, possibly empty) with this program as the default handler of
// zaq: links; every other line is kept as it was.
QString mimeappsAvecDefaut(const QString& ancien);

// "lumenar-ascii.desktop"
QString nomEntreeBureau();
// The symbolic link to the program, in the per-user data folder, that the desktop entry names
// when the program's own path needs quoting.
QString cheminLien();

} // namespace protocole
