// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocole/requete.h"

#include "cp1252.h"

namespace galeries {

const std::string* Requete::cherche(std::string_view nom) const {
    const auto it = valeurs_.find(nom);
    return it == valeurs_.end() ? nullptr : &it->second;
}

Requete::Requete(std::string_view brute) {
    pourChaqueMorceau(brute, [this](std::string_view morceau) {
        morceaux_.push_back(morceau);
        if (morceau.empty() || !erreur_.empty())
            return true;
        const std::size_t egal = morceau.find('=');
        if (egal == std::string_view::npos) {
            erreur_ = "paramètre sans valeur";
            return true;
        }
        const auto nom = decodeOctets(morceau.substr(0, egal));
        const auto valeur = decodeOctets(morceau.substr(egal + 1));
        if (!nom || !valeur) {
            erreur_ = "codage %XX incorrect";
            return true;
        }
        if (nom->empty()) {
            erreur_ = "paramètre sans nom";
            return true;
        }
        std::string nomUtf8 = cp1252::versUtf8(*nom);
        if (valeurs_.contains(nomUtf8)) {
            erreur_ = "paramètre en double : " + nomUtf8;
            return true;
        }
        valeurs_.emplace(std::move(nomUtf8), cp1252::versUtf8(*valeur));
        return true;
    });
}

} // namespace galeries
