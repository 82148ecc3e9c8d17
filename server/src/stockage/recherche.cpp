#include "stockage/recherche.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace galeries {

namespace {
bool lettreOuChiffre(unsigned char u) {
    return u >= 0x80 || (u >= '0' && u <= '9') || ((u | 0x20) >= 'a' && (u | 0x20) <= 'z');
}

// Characters of the last run of letters and digits: the part a prefix search would widen.
std::size_t longueurDernierMot(std::string_view mot) {
    std::size_t fin = mot.size();
    while (fin > 0 && !lettreOuChiffre(static_cast<unsigned char>(mot[fin - 1])))
        --fin;
    std::size_t n = 0;
    for (std::size_t i = fin; i > 0 && lettreOuChiffre(static_cast<unsigned char>(mot[i - 1])); --i)
        if ((static_cast<unsigned char>(mot[i - 1]) & 0xC0) != 0x80)
            ++n;
    return n;
}
} // namespace

std::string expressionRecherche(std::string_view texte) {
    std::string expression;
    std::vector<std::string> vus;
    std::size_t i = 0;
    while (i < texte.size() && vus.size() < kMaxMotsRecherche) {
        while (i < texte.size() && static_cast<unsigned char>(texte[i]) <= ' ')
            ++i;
        const std::size_t debut = i;
        while (i < texte.size() && static_cast<unsigned char>(texte[i]) > ' ')
            ++i;
        const std::string_view mot = texte.substr(debut, i - debut);
        if (std::none_of(mot.begin(), mot.end(),
                         [](char c) { return lettreOuChiffre(static_cast<unsigned char>(c)); }))
            continue;
        // The same word twice finds nothing more and costs twice.
        std::string cle(mot);
        for (char& c : cle)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (std::find(vus.begin(), vus.end(), cle) != vus.end())
            continue;
        vus.push_back(std::move(cle));
        if (!expression.empty())
            expression += ' ';
        expression += '"';
        for (char c : mot) {
            if (c == '"')
                expression += '"';
            expression += c;
        }
        expression += '"';
        if (longueurDernierMot(mot) >= kLongueurMinPrefixe)
            expression += '*';
    }
    return expression;
}

} // namespace galeries
