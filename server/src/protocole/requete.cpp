// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocole/requete.h"

#include "cp1252.h"

namespace galeries {

// Turns a raw query into a map of decoded parameters, stopping at the first fault with its reason
// in `erreur`; what was read before it stays in the map, so callers test valide() before using
// cherche(), whose pointer leads into that map or is null.
const std::string* Parametres::cherche(const std::string& nom) const {
    const auto it = valeurs.find(nom);
    return it == valeurs.end() ? nullptr : &it->second;
}

Parametres analyseRequete(std::string_view requete) {
    Parametres p;
    pourChaqueMorceau(requete, [&p](std::string_view morceau) {
        // Empty pieces, as in "a=1&&b=2", are passed over and are not faults.
        if (morceau.empty())
            return true;
        const std::size_t egal = morceau.find('=');
        if (egal == std::string_view::npos) {
            p.erreur = "paramètre sans valeur";
            return false;
        }
        // Split at the first "=" and before decoding, so a value may itself hold one: "a=b=c"
        // gives "b=c", and so does "a=b%3Dc".
        const auto nom = decodeOctets(morceau.substr(0, egal));
        const auto valeur = decodeOctets(morceau.substr(egal + 1));
        if (!nom || !valeur) {
            p.erreur = "codage %XX incorrect";
            return false;
        }
        if (nom->empty()) {
            p.erreur = "paramètre sans nom";
            return false;
        }
        const std::string nomUtf8 = cp1252::versUtf8(*nom);
        // Names are compared once decoded, so "a=1&%61=2" is a repeat. emplace leaves the first
        // value in place and reports the second.
        if (!p.valeurs.emplace(nomUtf8, cp1252::versUtf8(*valeur)).second) {
            p.erreur = "paramètre en double : " + nomUtf8;
            return false;
        }
        return true;
    });
    return p;
}

} // namespace galeries
