// SPDX-License-Identifier: GPL-3.0-or-later
// Starting outside programs: always an argument list, never a shell, never waited for.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace demarreur {

// Starts `programme` with `arguments`; throws Erreur when it cannot be started.
void demarre(const QString& programme, const QStringList& arguments);

// Opens a text file in the user's text editor: the setting Lumenar/"BlocNotes" when set,
// else the desktop's handler (xdg-open).
void ouvreDansEditeur(const QString& chemin);

// Tests record the started programs instead of starting them; the hook returns whether the
// start "succeeded".
using Enregistreur = std::function<bool(const QString&, const QStringList&)>;
void remplace(Enregistreur e);

} // namespace demarreur
