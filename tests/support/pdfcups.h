// SPDX-License-Identifier: GPL-3.0-or-later
// The CUPS queue "PDF" (cups-pdf) of the printing tests, and reading its PDFs back.
#pragma once

#include "exige.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pdfcups {

inline const QString kFile = QStringLiteral("PDF");

// Why printing cannot be tested here, or the empty text when the queue exists.
QString absence();
// Where cups-pdf writes this user's files.
QString dossier();
QStringList pdfs(const QString& dossier);
QByteArray execute(const QString& programme, const QStringList& arguments, bool* ok = nullptr);
// The lines that hold text, right blanks cut and the indent they share removed.
QStringList lignesAlignees(const QStringList& lignes);
// A PDF of `dossier` not in `avant` that reads back (pdftotext -layout, with the font's pitch
// in points so columns stay): its path and text. False while there is none yet.
bool nouveau(const QString& dossier, const QStringList& avant, double pas, QString* fichier,
             QByteArray* texte);

} // namespace pdfcups

// In CI the queue must exist: a missing one fails instead of skipping.
#define PDFCUPS_EXIGE_FILE() LUMENAR_EXIGE(pdfcups::absence())
