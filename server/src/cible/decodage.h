// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces of a request target every layer reads the same way: percent-decoding of bytes
// and the split of a query at its "&". No network here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace galeries {

// %XX (either case of hex digits) becomes its byte; every other character stands for
// itself, "+" included (the client encodes a plus sign as %2B). A "%" not followed by two
// hex digits makes the value unreadable: nullopt.
std::optional<std::string> decodeOctets(std::string_view valeur);

// A target in absolute form ("http://hote:port/chemin?requete", as a client speaking to a
// proxy sends) as its path and query; any other as it is.
std::string formeOrigine(std::string_view cible);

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

} // namespace galeries
