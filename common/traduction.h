// SPDX-License-Identifier: GPL-3.0-or-later
// The interface's language: the system's, as Qt reads it (LANGUAGE, LC_ALL, LC_MESSAGES, LANG),
// when a translation exists; French, the language the texts are written in, otherwise.
#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace traduction {

// The language to show for these preferences (QLocale::uiLanguages()'s order): the first one
// that is French or has a translation among `disponibles`; French for "C", "POSIX" and when
// none has one. Codes are ISO 639 ("fr", "en").
QString choisitLangue(const QStringList& preferences, const QStringList& disponibles);

// The languages our translations exist for, French included.
QStringList languesDisponibles();

// Installs, for the system's language, our translation and Qt's own (standard buttons, file and
// print dialogs, from Debian's qt6-translations-l10n); returns the language chosen.
QString installeLangue(QCoreApplication& application);

// Installs our translation of `langue` and Qt's own; for "fr", the source language, Qt's
// only. False when `langue` has no translation of ours (nothing is installed then), or, for
// "fr", when Qt's French is not there.
bool installeTraduction(QCoreApplication& application, const QString& langue);

// Qt's own texts in French, whatever the system's language (the tests' and benches' setting).
bool installeQtFrancais(QCoreApplication& application);

} // namespace traduction
