// SPDX-License-Identifier: GPL-3.0-or-later
// galeries-serveur's reading of a query string: percent-decoding and the split into
// parameters, as anyone on the network may send them.
#include "cp1252.h"
#include "protocole/requete.h"
#include "verifie.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const std::string_view requete(reinterpret_cast<const char*>(donnees), taille);
    const galeries::Requete p(requete);
    // The pieces as sent, every byte of the query in them but the separators.
    std::size_t longueurs = 0;
    for (std::string_view m : p.morceaux())
        longueurs += m.size();
    VERIFIE(longueurs + p.morceaux().size() == taille + 1);
    if (p.valide()) {
        for (std::size_t i = 0; i < p.nombre(); ++i) {
            const auto [nom, valeur] = p.parametre(i);
            VERIFIE(!nom.empty());
            // No name twice: each found as itself.
            VERIFIE(p.cherche(nom) == valeur);
            // Values come out as UTF-8 made from Windows-1252: always valid, always back.
            const std::string octets = cp1252::depuisUtf8(valeur);
            VERIFIE(cp1252::versUtf8(octets) == valeur);
        }
    } else {
        VERIFIE(p.nombre() <= taille);
    }
    if (const auto d = galeries::decodeOctets(requete)) {
        VERIFIE(d->size() <= taille);
        VERIFIE(requete.find('%') != std::string_view::npos || *d == requete);
    }
    return 0;
}
