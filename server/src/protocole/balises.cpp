// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocole/balises.h"

#include <cctype>

namespace galeries {

namespace {
bool lettreDeBalise(char c) {
    const int l = std::tolower(static_cast<unsigned char>(c));
    return l == 'g' || l == 'i' || l == 's';
}

bool commenceBalise(std::string_view t, std::size_t i) {
    std::size_t j = i + 1;
    if (j < t.size() && t[j] == '/')
        ++j;
    return j + 1 < t.size() && lettreDeBalise(t[j]) && t[j + 1] == '>';
}
} // namespace

std::string neutraliseBalises(std::string_view texte) {
    std::string sortie;
    sortie.reserve(texte.size());
    for (std::size_t i = 0; i < texte.size(); ++i) {
        if (texte[i] == '<' && commenceBalise(texte, i))
            sortie += "\u2039";
        else
            sortie += texte[i];
    }
    return sortie;
}

} // namespace galeries
