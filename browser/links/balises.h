// SPDX-License-Identifier: GPL-3.0-or-later
// Inline markup of the server's free texts (statistics page, comments): <g>, <i> and <s>
// pairs turned into bold, italic and underline.
#pragma once

#include "balisage.h"

#include <QString>

#include <cstdint>
#include <vector>

class QTextEdit;

namespace balises {

// The grammar is common/balisage.h's; these are its names here.
using FormatBalise = balisage::Format;
using balisage::kGras;
using balisage::kItalique;
using balisage::kSouligne;
using PlageFormat = balisage::Plage;

struct TexteFormate {
    QString texte;
    std::vector<PlageFormat> plages; // in text order, never empty-length, never format 0
};

// The text without its tags and the runs to format (balisage::calcule()), as the three
// passes (g, i, s) would leave the box.
TexteFormate calcule(const QString& texte);

// Puts `texte` in the box without its tags, the passages formatted and every other character
// in the plain format, whatever the caret's format was; one edit, the text set once. The
// caret ends at the start with nothing selected. In a box the user can type in, the formats
// are the characters' own and follow the edits. In a read-only box they are drawn by the
// blocks' layouts over plain characters: QTextCursor::charFormat() and a copied selection
// see the plain format, and they would not follow an edit (the box must stay read-only); the
// accessibility layer reports them (accessibilite::suitLesFormatsDesBlocs).
void affiche(QTextEdit* boite, const QString& texte);

// The same for the text the box holds already.
void formate(QTextEdit* boite);

} // namespace balises
