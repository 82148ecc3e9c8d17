// SPDX-License-Identifier: GPL-3.0-or-later
// A protocol request's query string read once, into the value every stage reads: its pieces
// as sent (the answer cache's key and the log), its parameters decoded (the command and its
// handler). No network here.
#pragma once

#include "cible/decodage.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace galeries {

class Requete {
public:
    // "aff=dessin&filename=a%2Fb%2F7.txt&tm=…": names and values are decoded, the values
    // turned from Windows-1252 into UTF-8. A repeated parameter, a name without "=" or a
    // broken escape leave a French explanation in erreur(), the parameters after it unread.
    // `brute` must outlive the value: the pieces are views into it.
    explicit Requete(std::string_view brute);

    // The "&"-separated pieces as sent, in order, empty ones included.
    const std::vector<std::string_view>& morceaux() const { return morceaux_; }
    bool valide() const { return erreur_.empty(); }
    const std::string& erreur() const { return erreur_; }
    // name -> value, UTF-8; those read before an error only.
    const std::map<std::string, std::string, std::less<>>& valeurs() const { return valeurs_; }
    const std::string* cherche(std::string_view nom) const;

private:
    std::vector<std::string_view> morceaux_;
    std::map<std::string, std::string, std::less<>> valeurs_;
    std::string erreur_;
};

} // namespace galeries
