// SPDX-License-Identifier: GPL-3.0-or-later
// Inline markup of the server's free texts (statistics page, comments): <g>, <i> and <s>
// pairs turned into bold, italic and underline.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class QTextEdit;

namespace balises {

enum FormatBalise : std::uint8_t {
    kGras = 1,
    kItalique = 2,
    kSouligne = 4,
};

// A run of the final text with the same formatting (a combination of FormatBalise bits).
struct PlageFormat {
    int debut = 0;
    int longueur = 0;
    std::uint8_t format = 0;
};

struct TexteFormate {
    QString texte;
    std::vector<PlageFormat> plages; // in text order, never empty-length, never format 0
};

// The text without its tags and the runs to format, as the three passes (g, i, s) would
// leave the box. Each turn of a pass takes the first opening tag of its letter (either case)
// while a lower-case one remains, then the first closing tag from the start of the text.
// A closing tag found before the opening one is left in the text and that turn formats
// nothing. Linear in the text's length, plus a logarithm per tag.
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
