// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocole/balises.h"

#include <cctype>

namespace galeries {

namespace {
bool lettreDeBalise(char c) {
    // The cast matters: std::tolower is undefined for a negative char, which UTF-8 bytes can be.
    const int l = std::tolower(static_cast<unsigned char>(c));
    return l == 'g' || l == 'i' || l == 's';
}

} // namespace

// The caller guarantees that t[i] is "<". "<g>" and "</S>" match; "<gi>" and a tag cut short by
// the end of the text do not.
bool estDebutDeBalise(std::string_view t, std::size_t i) {
    std::size_t j = i + 1;
    if (j < t.size() && t[j] == '/')
        ++j;
    return j + 1 < t.size() && lettreDeBalise(t[j]) && t[j + 1] == '>';
}

std::string neutraliseBalises(std::string_view texte) {
    std::string sortie;
    sortie.reserve(texte.size());
    ajouteNeutralise(sortie, texte);
    return sortie;
}

void ajouteNeutralise(std::string& sortie, std::string_view texte) {
    // The runs between two "<" are copied whole.
    std::size_t debut = 0;
    for (std::size_t i = texte.find('<'); i != std::string_view::npos; i = texte.find('<', i + 1)) {
        if (!estDebutDeBalise(texte, i))
            continue;
        // Only the "<" is replaced, so "a<g>b" becomes "a‹g>b" and no longer reads as a tag.
        sortie.append(texte.substr(debut, i - debut));
        sortie += "\u2039";
        debut = i + 1;
    }
    sortie.append(texte.substr(debut));
}

} // namespace galeries
