// SPDX-License-Identifier: GPL-3.0-or-later
// The per-user settings store: string values by section and key, application "ZaqStudio".
#pragma once

#include <QString>

namespace reglages {

// Reads a value; another process may have written it, so the store is reloaded first.
QString lit(const QString& section, const QString& cle, const QString& defaut = {});
void ecrit(const QString& section, const QString& cle, const QString& valeur);
// The file behind the store, for watching changes made by another process.
QString cheminFichier();

} // namespace reglages
