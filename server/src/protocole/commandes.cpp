// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocole/commandes.h"

#include "cible/decodage.h"

namespace galeries {

// Scans the query as sent, without decoding it, counting the "aff=" pieces so that a repeated one
// gives Inconnue instead of the last one winning, then looks its exact value up in kNomsCommandes.
Commande commandeDeRequete(std::string_view requete) {
    std::string_view aff;
    int vus = 0;
    pourChaqueMorceau(requete, [&](std::string_view morceau) {
        if (morceau.starts_with("aff=")) {
            aff = morceau.substr(4);
            ++vus;
        }
        return true;
    });
    if (vus != 1)
        return Commande::Inconnue;
    // The index is cast straight to the enum, so kNomsCommandes must keep the order of Commande:
    // index 2, "dessin", gives Commande::Dessin.
    for (std::size_t i = 0; i < static_cast<std::size_t>(Commande::Inconnue); ++i)
        if (aff == kNomsCommandes[i])
            return static_cast<Commande>(i);
    return Commande::Inconnue;
}

} // namespace galeries
