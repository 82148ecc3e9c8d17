// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocole/balises.h"

#include <cctype>

namespace galeries {

namespace {
// Rewrites visitors' text in single left-to-right passes: stretches that need no change are copied
// whole, and one character is put in place of a tag's "<" or an address's domain.
// neutraliseBalises() only sizes a string for ajouteNeutralise(), which asks estDebutDeBalise()
// about each "<" it finds.
bool lettreDeBalise(char c) {
    // Without the cast, a byte of an accented letter could reach tolower() as a negative value,
    // which is undefined.
    const int l = std::tolower(static_cast<unsigned char>(c));
    return l == 'g' || l == 'i' || l == 's';
}

} // namespace

bool estDebutDeBalise(std::string_view t, std::size_t i) {
    // For "</G>" at 0, j moves on to 2, where "G" and then ">" match; a text that stops at "<g"
    // fails the size test.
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

namespace {
bool estDansLocal(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'*+/=?^_`{|}~.-").find(static_cast<char>(c)) !=
               std::string_view::npos;
}
// Internationalised domains keep their UTF-8 bytes.
bool estDansDomaine(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c >= 0x80;
}
} // namespace

std::string masqueAdresses(std::string_view nom) {
    std::string sortie;
    sortie.reserve(nom.size());
    std::size_t copie = 0;
    for (std::size_t a = nom.find('@'); a != std::string_view::npos; a = nom.find('@', a + 1)) {
        std::size_t fin = a + 1;
        while (fin < nom.size() && estDansDomaine(static_cast<unsigned char>(nom[fin])))
            ++fin;
        // The full stop that ends a sentence is not the domain's.
        while (fin > a + 1 && (nom[fin - 1] == '.' || nom[fin - 1] == '-'))
            --fin;
        // Both sides are required, so "@zoe" and "zoe@ ici" stay as typed.
        const bool local = a > 0 && estDansLocal(static_cast<unsigned char>(nom[a - 1]));
        if (!local || fin == a + 1 || a < copie)
            continue;
        sortie.append(nom.substr(copie, a + 1 - copie));
        sortie += "\u2026";
        copie = fin;
        // The loop's own find() restarts at a + 1, that is at `fin`, the first byte not yet
        // copied.
        a = fin - 1;
    }
    sortie.append(nom.substr(copie));
    return sortie;
}

void ajouteNeutralise(std::string& sortie, std::string_view texte) {
    // The runs between two "<" are copied whole.
    std::size_t debut = 0;
    for (std::size_t i = texte.find('<'); i != std::string_view::npos; i = texte.find('<', i + 1)) {
        if (!estDebutDeBalise(texte, i))
            continue;
        sortie.append(texte.substr(debut, i - debut));
        sortie += "\u2039";
        debut = i + 1;
    }
    sortie.append(texte.substr(debut));
}

} // namespace galeries
