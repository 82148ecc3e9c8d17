// SPDX-License-Identifier: GPL-3.0-or-later
#include "traduction.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace traduction {

// Loads Qt's French catalogue into a translator owned by the application, and installs it only
// once loaded; a failed load frees it at once and leaves the application untouched.
bool installeQtFrancais(QCoreApplication& application) {
    auto* t = new QTranslator(&application);
    if (!t->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    return QCoreApplication::installTranslator(t);
}

} // namespace traduction
