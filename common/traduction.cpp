// SPDX-License-Identifier: GPL-3.0-or-later
#include "traduction.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace traduction {

namespace {

const QString kSource = QStringLiteral("fr");

QString cheminTraduction(const QString& langue) {
    return QStringLiteral(":/traductions/lumenar_%1.qm").arg(langue);
}

bool installeQt(QCoreApplication& application, const QString& langue) {
    // The application owns the translator, which must outlive this call to go on serving texts;
    // one that fails to load is deleted at once.
    auto* t = new QTranslator(&application);
    if (!t->load(QStringLiteral("qtbase_") + langue,
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    return QCoreApplication::installTranslator(t);
}

} // namespace

QStringList languesDisponibles() {
    // French is listed without looking for a file, being the language of the sources.
    QStringList langues{kSource};
    const QStringList fichiers =
        QDir(QStringLiteral(":/traductions")).entryList({QStringLiteral("lumenar_*.qm")});
    // Cuts the 8 characters of "lumenar_" and the 3 of ".qm": "lumenar_en.qm" gives "en".
    for (const QString& f : fichiers)
        langues.append(f.mid(8, f.size() - 8 - 3));
    return langues;
}

QString choisitLangue(const QStringList& preferences, const QStringList& disponibles) {
    // The order of the preferences decides, not that of `disponibles`: "de-DE" then "en-US", with
    // only "fr" and "en" there, gives "en".
    for (const QString& preference : preferences) {
        // "en-US", "en_US", "en-Latn-US": the language is what comes before the first separator.
        const QString langue =
            preference.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        // Ends the search: the preferences after it are not looked at.
        if (langue == QLatin1String("c") || langue == QLatin1String("posix"))
            return kSource;
        if (disponibles.contains(langue))
            return langue;
    }
    return kSource;
}

bool installeTraduction(QCoreApplication& application, const QString& langue) {
    if (langue == kSource)
        return installeQt(application, kSource);
    auto* t = new QTranslator(&application);
    if (!t->load(cheminTraduction(langue)) || !QCoreApplication::installTranslator(t)) {
        delete t;
        return false;
    }
    // Its result is ignored: without Qt's file, our own texts are still translated.
    installeQt(application, langue);
    return true;
}

QString installeLangue(QCoreApplication& application) {
    const QString langue = choisitLangue(QLocale::system().uiLanguages(), languesDisponibles());
    // A translation that is listed but does not load falls back to French, and the language
    // returned is the one really shown.
    if (langue != kSource && installeTraduction(application, langue))
        return langue;
    installeTraduction(application, kSource);
    return kSource;
}

bool installeQtFrancais(QCoreApplication& application) {
    return installeQt(application, kSource);
}

} // namespace traduction
