// SPDX-License-Identifier: GPL-3.0-or-later
// The formats a text box draws its characters with, read from its document: each character's
// own format, merged with the ranges its block's layout adds on top of it.
#pragma once

#include <QString>
#include <QTextCharFormat>

class QTextDocument;

namespace lumenar::test {

// 1 bold, 2 italic, 4 underline, added up.
int bitsDe(const QTextCharFormat& f);

// The format the character at `position` is drawn with.
QTextCharFormat formatAffiche(const QTextDocument* doc, int position);

// One digit (bitsDe) per character of each block, the blocks' digits joined by `entre`.
QString masqueAffiche(const QTextDocument* doc, QStringView entre);

} // namespace lumenar::test
