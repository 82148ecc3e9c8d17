// SPDX-License-Identifier: GPL-3.0-or-later
#include "stockage/recherche.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>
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

// How a character of a search counts in the terms the indexes cut it into.
enum class Genre {
    Lettre,     // part of a term (letters and digits)
    Separateur, // between terms in both indexes
    // A term or more of its own in one index and part of a term in the other (SQLite keeps
    // "½" in a word, PostgreSQL's unaccent makes it " 1/2"), or a character no drawing holds
    // (answers are Windows-1252): counted as two terms, never fewer than either index sees.
    Incertain,
};

Genre genre(char32_t c) {
    if (c < 0x80)
        return std::isalnum(static_cast<int>(c)) ? Genre::Lettre : Genre::Separateur;
    if ((c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7) || c == 0xAA || c == 0xB5 || c == 0xBA)
        return Genre::Lettre;
    // The letters Windows-1252 adds to Latin-1: Œ œ Š š Ÿ Ž ž ƒ.
    if (std::u32string_view(U"\u0152\u0153\u0160\u0161\u0178\u017D\u017E\u0192").find(c) !=
        std::u32string_view::npos)
        return Genre::Lettre;
    // Its punctuation and symbols: € ‚ „ … † ‡ ‰ ‹ ‘ ’ “ ” • – — ˜ ™ ›.
    if (std::u32string_view(U"\u20AC\u201A\u201E\u2026\u2020\u2021\u2030\u2039\u2018\u2019"
                            U"\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u203A")
            .find(c) != std::u32string_view::npos)
        return Genre::Separateur;
    // Latin-1's punctuation and symbols ("ª", "µ", "º" are letters, above), but "²", "³", "¹",
    // "¼", "½", "¾", "©" and "®": terms in one index and not in the other.
    if ((c >= 0xA0 && c <= 0xBF) || c == 0xD7 || c == 0xF7)
        return std::u32string_view(U"\u00B2\u00B3\u00B9\u00BC\u00BD\u00BE\u00A9\u00AE").find(c) !=
                       std::u32string_view::npos
                   ? Genre::Incertain
                   : Genre::Separateur;
    return Genre::Incertain;
}

// The next character of UTF-8 text at `i`, moving `i` past it; a byte that does not begin a
// character of its own counts as one no drawing holds.
char32_t caractereSuivant(std::string_view s, std::size_t& i) {
    const auto o = static_cast<unsigned char>(s[i++]);
    const int suite = o >= 0xF0 ? 3 : o >= 0xE0 ? 2 : o >= 0xC0 ? 1 : 0;
    if (o < 0x80 || (o & 0xC0) == 0x80 || i + suite > s.size())
        return o < 0x80 ? o : 0xFFFD;
    char32_t c = o & (0x3F >> suite);
    for (int k = 0; k < suite; ++k) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80)
            return 0xFFFD;
        c = (c << 6) | (b & 0x3F);
        ++i;
    }
    return c;
}

// `mot` and the terms it holds, or, when they are more than `restants`, its start up to its
// last term that fits.
std::pair<std::string_view, std::size_t> termesPermis(std::string_view mot, std::size_t restants) {
    std::size_t termes = 0, finDuDernier = 0;
    bool dansUnTerme = false;
    for (std::size_t i = 0; i < mot.size();) {
        const Genre g = genre(caractereSuivant(mot, i));
        const std::size_t ajout = g == Genre::Incertain ? 2 : g == Genre::Lettre && !dansUnTerme;
        if (termes + ajout > restants)
            return {mot.substr(0, finDuDernier), termes};
        termes += ajout;
        dansUnTerme = g == Genre::Lettre;
        if (g != Genre::Separateur)
            finDuDernier = i;
    }
    return {mot, termes};
}
} // namespace

std::string expressionRecherche(std::string_view texte) {
    std::string expression;
    std::vector<std::string> vus;
    std::size_t termes = 0, i = 0;
    while (i < texte.size() && vus.size() < kMaxMotsRecherche && termes < kMaxMotsRecherche) {
        while (i < texte.size() && static_cast<unsigned char>(texte[i]) <= ' ')
            ++i;
        const std::size_t debut = i;
        while (i < texte.size() && static_cast<unsigned char>(texte[i]) > ' ')
            ++i;
        // The cap counts terms as the indexes cut words ("o.o.o" is a phrase of three): a word
        // past it keeps its first terms.
        const auto [mot, sesTermes] =
            termesPermis(texte.substr(debut, i - debut), kMaxMotsRecherche - termes);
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
        termes += sesTermes;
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
