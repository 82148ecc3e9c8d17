// SPDX-License-Identifier: GPL-3.0-or-later
// The inline markup of the gallery's free texts (statistics, comments): <g>, <i> and <s>
// pairs, in either case, make bold, italic and underline. One grammar for the browser, which
// formats its boxes with it, and the server, whose web pages show the same texts in HTML.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace balisage {

enum Format : std::uint8_t {
    kGras = 1,
    kItalique = 2,
    kSouligne = 4,
};

// A run of the final text with the same formatting (a combination of Format bits).
struct Plage {
    int debut = 0;
    int longueur = 0;
    std::uint8_t format = 0;
};

// What the markup leaves of a text: the characters kept, as ranges of the original, and the
// runs to format, in positions of the text without its tags.
struct Balisage {
    std::vector<std::pair<int, int>> gardes; // [debut, fin) of the original, in order
    int taille = 0;                          // of the text without its tags
    std::vector<Plage> plages;               // in text order, never empty, never format 0

    // The text without its tags, in the caller's string type.
    template <class Texte, class Car> Texte texte(std::basic_string_view<Car> original) const {
        Texte t;
        t.reserve(taille);
        for (const auto& [de, a] : gardes)
            t.append(original.data() + de, a - de);
        return t;
    }
};

// The three passes (g, i, s) over the text: each turn of a pass takes the first opening tag of
// its letter (either case) while a lower-case one remains, then the first closing tag from the
// start of the text. A closing tag found before the opening one is left in the text and that
// turn formats nothing; an opening tag with no closing one formats to the end. Linear in the
// text's length, plus a logarithm per tag. UTF-16 (the browser's) or bytes whose ASCII is
// ASCII (UTF-8, Windows-1252: the server's): the tags are ASCII.
Balisage calcule(std::u16string_view texte);
Balisage calcule(std::string_view texte);

} // namespace balisage
