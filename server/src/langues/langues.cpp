// SPDX-License-Identifier: GPL-3.0-or-later
#include "langues/langues.h"

#include <cstdlib>

namespace galeries::langues {

namespace {

// Picks the language for an answer or for the help out of an Accept-Language header, environment
// variables or a bare code, and fills the numbered places of a text. Both choosers cut their input
// into elements, reduce each to its language part with langueDe() and look it up through
// langueDuCode(), which compares with table::kCodes whatever the ASCII case. What matches nothing
// ends as kFrancais, so a caller gets a usable Langue from any input. No state is kept between
// calls.
char bas(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool egauxSansCasse(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (bas(a[i]) != bas(b[i]))
            return false;
    return true;
}

std::string_view sansEspaces(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t'))
        v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t'))
        v.remove_suffix(1);
    return v;
}

// "0.8", "1", "0.125", "1.000" as thousandths; -1 when it is no q-value.
int milliemes(std::string_view v) {
    if (v.empty() || (v[0] != '0' && v[0] != '1'))
        return -1;
    // The leading digit counts in thousandths, so "1" is 1000 and "0" is 0, with integers
    // throughout and no rounding.
    int n = (v[0] - '0') * 1000;
    if (v.size() == 1)
        return n;
    if (v[1] != '.' || v.size() > 5)
        return -1;
    // "0.85" gives 0 + 8 * 100 + 5 * 10 = 850. The limit of five characters above leaves three
    // decimals at most, so the scale is still 1 at the last one.
    int echelle = 100;
    for (std::size_t i = 2; i < v.size(); ++i, echelle /= 10) {
        if (v[i] < '0' || v[i] > '9')
            return -1;
        n += (v[i] - '0') * echelle;
    }
    // After a leading 1 the decimals can only be zeros: "1.001" adds up to 1001 and is refused.
    return n <= 1000 ? n : -1;
}

// The language of a locale or language tag: what comes before "-", "_", "." or "@".
std::string_view langueDe(std::string_view nom) {
    // "pt_BR.UTF-8" gives "pt". Without a separator the search returns npos and substr() keeps the
    // whole name.
    return nom.substr(0, nom.find_first_of("-_.@"));
}

} // namespace

Langue langueDuCode(std::string_view code, bool* trouvee) {
    for (std::size_t k = 0; k < table::kLangues; ++k)
        if (egauxSansCasse(code, table::kCodes[k])) {
            if (trouvee)
                *trouvee = true;
            return Langue(k);
        }
    // French is also the answer for an unknown code: this flag is what tells "fr" from no match.
    if (trouvee)
        *trouvee = false;
    return kFrancais;
}

Langue langueAcceptee(std::string_view champ) {
    // Each of our languages' q-value and the place of the range that gave it.
    std::array<int, table::kLangues> q{};
    std::array<std::size_t, table::kLangues> place{};
    // -1 means not named, as distinct from 0, which is an explicit refusal: "*" may fill the first
    // but not the second.
    q.fill(-1);
    int qEtoile = -1;
    std::size_t placeEtoile = 0;
    std::size_t rang = 0;
    while (!champ.empty()) {
        const std::size_t virgule = champ.find(',');
        std::string_view element = champ.substr(0, virgule);
        // The last element needs its own case: npos + 1 wraps round to 0, and the same text would
        // be read again without end.
        champ = virgule == std::string_view::npos ? std::string_view() : champ.substr(virgule + 1);
        const std::size_t pointVirgule = element.find(';');
        const std::string_view plage = sansEspaces(element.substr(0, pointVirgule));
        int valeur = 1000;
        if (pointVirgule != std::string_view::npos) {
            std::string_view parametres = element.substr(pointVirgule + 1);
            // Once there are parameters, the range counts only if a q-value is read among them:
            // "en;q=abc" stays at -1 and is skipped below.
            valeur = -1;
            for (;;) {
                const std::size_t fin = parametres.find(';');
                const std::string_view p = sansEspaces(parametres.substr(0, fin));
                if (p.size() >= 2 && bas(p[0]) == 'q' && p[1] == '=')
                    valeur = milliemes(sansEspaces(p.substr(2)));
                if (fin == std::string_view::npos)
                    break;
                parametres.remove_prefix(fin + 1);
            }
        }
        if (plage.empty() || valeur < 0)
            continue;
        ++rang;
        if (plage == "*") {
            if (valeur > qEtoile) {
                qEtoile = valeur;
                placeEtoile = rang;
            }
            continue;
        }
        bool nous = false;
        const Langue l = langueDuCode(langueDe(plage), &nous);
        // Of several ranges of one language ("en-GB;q=0.9, en;q=0.3"), the most wanted.
        if (nous && valeur > q[l.indice()]) {
            q[l.indice()] = valeur;
            place[l.indice()] = rang;
        }
    }
    // "*" stands for those of ours it did not name.
    for (std::size_t k = 0; k < table::kLangues; ++k)
        if (q[k] < 0 && qEtoile >= 0) {
            // With "fr;q=0, *;q=0.5", French keeps its 0 and the others get 500, all with the
            // place of the "*".
            q[k] = qEtoile;
            place[k] = placeEtoile;
        }
    std::size_t choisie = 0;
    // For equal q-values the range named first wins, and at equal places too, the lowest index,
    // since the comparisons are strict.
    for (std::size_t k = 1; k < table::kLangues; ++k)
        if (q[k] > q[choisie] || (q[k] == q[choisie] && q[k] > 0 && place[k] < place[choisie]))
            choisie = k;
    return q[choisie] > 0 ? Langue(choisie) : kFrancais;
}

Langue langueDuSysteme(const char* language, const char* lcAll, const char* lcMessages,
                       const char* lang) {
    const auto vide = [](const char* v) { return !v || !*v; };
    std::string_view liste;
    // A variable set to an empty text counts as unset and lets the next one decide.
    if (!vide(language))
        liste = language;
    else if (!vide(lcAll))
        liste = lcAll;
    else if (!vide(lcMessages))
        liste = lcMessages;
    else if (!vide(lang))
        liste = lang;
    // LANGUAGE is a list ("de:en"): its first language that is ours.
    while (!liste.empty()) {
        const std::size_t deuxPoints = liste.find(':');
        const std::string_view nom = langueDe(liste.substr(0, deuxPoints));
        liste = deuxPoints == std::string_view::npos ? std::string_view()
                                                     : liste.substr(deuxPoints + 1);
        // "C" or "POSIX" ends the search even when other languages follow; "C.UTF-8" arrives here
        // already cut to "C".
        if (egauxSansCasse(nom, "c") || egauxSansCasse(nom, "posix"))
            return kFrancais;
        bool nous = false;
        const Langue l = langueDuCode(nom, &nous);
        if (nous)
            return l;
    }
    return kFrancais;
}

Langue langueDuSysteme() {
    return langueDuSysteme(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                           std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

void ajouteFormate(std::string& s, std::string_view motif,
                   std::initializer_list<std::string_view> arguments) {
    std::size_t debut = 0;
    for (std::size_t i = motif.find('%'); i != std::string_view::npos; i = motif.find('%', i + 1)) {
        if (i + 1 >= motif.size() || motif[i + 1] < '1' || motif[i + 1] > '9')
            continue;
        const auto n = static_cast<std::size_t>(motif[i + 1] - '1');
        if (n >= arguments.size())
            continue;
        // With "%1 sur %2" and {"3", "10"}, this adds "" then " sur ", each followed by its
        // argument. A "%3" would have no argument here and stays in the text as it is.
        s.append(motif.substr(debut, i - debut));
        s.append(arguments.begin()[n]);
        debut = i + 2;
        ++i;
    }
    // The text after the last replacement, or the whole of it when nothing was replaced.
    s.append(motif.substr(debut));
}

std::string formate(std::string_view motif, std::initializer_list<std::string_view> arguments) {
    std::string s;
    ajouteFormate(s, motif, arguments);
    return s;
}

} // namespace galeries::langues
