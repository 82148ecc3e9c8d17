// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts (standard buttons, file and print dialogs) in French, like the rest of the
// interface, whatever the system's language.
#pragma once

class QCoreApplication;

namespace traduction {

// Installs qtbase_fr from Qt's translations folder (Debian: qt6-translations-l10n); false
// when it is not there, and Qt's texts stay in English.
bool installeQtFrancais(QCoreApplication& application);

} // namespace traduction
