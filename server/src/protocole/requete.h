// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the query string of a protocol request: its Windows-1252 bytes split into
// parameters. No network here.
#pragma once

#include "cible/decodage.h"

#include <map>
#include <string>
#include <string_view>

namespace galeries {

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
