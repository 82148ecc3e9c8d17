// SPDX-License-Identifier: GPL-3.0-or-later
// A protocol request's query string read once, into the value every stage reads: its pieces
// as sent (the answer cache's key and the log), its parameters decoded (the command and its
// handler). No network here.
#pragma once

#include "cible/decodage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace galeries {

class Requete {
public:
    // "aff=dessin&filename=a%2Fb%2F7.txt&tm=…": names and values are decoded, the values
    // turned from Windows-1252 into UTF-8. A repeated parameter, a name without "=" or a
    // broken escape leave a French explanation in erreur(), the parameters from there on
    // unread. `brute` must outlive the value: the pieces are views into it. Read in one pass
    // with no copy of what needs no decoding: the network thread reads each request so.
    explicit Requete(std::string_view brute);

    // The "&"-separated pieces as sent, in order, empty ones included.
    const std::vector<std::string_view>& morceaux() const { return morceaux_; }
    bool valide() const { return erreur_.empty(); }
    const std::string& erreur() const { return erreur_; }
    // The value of the parameter `nom` (UTF-8), among those read.
    std::optional<std::string_view> cherche(std::string_view nom) const;
    // The parameters read, in order: name and value, UTF-8.
    std::size_t nombre() const { return parametres_.size(); }
    std::pair<std::string_view, std::string_view> parametre(std::size_t i) const;

private:
    // Where a decoded text lies: in the query as sent, or in decodes_.
    struct Texte {
        std::uint32_t debut = 0, longueur = 0;
        bool decode = false;
    };
    struct Parametre {
        Texte nom, valeur;
    };
    std::string_view vue(Texte t) const;
    // Reads `morceau`, at `debut` in the query; false with erreur_ set when it does not read.
    bool lit(std::string_view morceau, std::size_t debut);
    bool litTexte(std::string_view brut, std::size_t debut, Texte& t);
    // The first parameter named as one before it, parametres_.size() for none.
    std::size_t premierDouble() const;

    std::string_view brute_;
    std::vector<std::string_view> morceaux_;
    std::vector<Parametre> parametres_;
    std::string decodes_;
    std::string erreur_;
};

} // namespace galeries
