// Reading the query string of a request: percent-decoding of Windows-1252 bytes and the
// split into parameters. No network here.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace galeries {

// %XX (either case of hex digits) becomes its byte; every other character stands for
// itself, "+" included (the client encodes a plus sign as %2B). A "%" not followed by two
// hex digits makes the value unreadable: nullopt.
std::optional<std::string> decodeOctets(std::string_view valeur);

// Calls `f` with each "&"-separated piece of a query, in order, empty ones included, until
// `f` returns false.
template <class F> void pourChaqueMorceau(std::string_view requete, F f) {
    std::size_t debut = 0;
    while (debut <= requete.size()) {
        std::size_t fin = requete.find('&', debut);
        if (fin == std::string_view::npos)
            fin = requete.size();
        if (!f(requete.substr(debut, fin - debut)))
            return;
        debut = fin + 1;
    }
}

struct Parametres {
    std::map<std::string, std::string> valeurs; // name -> value, UTF-8
    std::string erreur;                         // empty when the query was read
    bool valide() const { return erreur.empty(); }
    const std::string* cherche(const std::string& nom) const;
};

// "aff=dessin&filename=a%2Fb%2F7.txt&tm=…": names and values are decoded, the values
// turned from Windows-1252 into UTF-8. A repeated parameter, a name without "=" or a
// broken escape leave a French explanation in `erreur`.
Parametres analyseRequete(std::string_view requete);

} // namespace galeries
