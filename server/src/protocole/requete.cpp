// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocole/requete.h"

#include "cp1252.h"

#include <algorithm>
#include <numeric>

namespace galeries {

// Cuts the query at each "&", then each piece at its "=", and keeps every name and value as an
// offset and a length, either in the query itself or in decodes_, where decoded text is gathered.
// vue() turns such a place into a view only when asked, because decodes_ may move in memory while
// it grows during the reading. Once all is read, premierDouble() looks for a repeated name and the
// constructor cuts the list there.
std::string_view Requete::vue(Texte t) const {
    return (t.decode ? std::string_view(decodes_) : brute_).substr(t.debut, t.longueur);
}

std::optional<std::string_view> Requete::cherche(std::string_view nom) const {
    // Names are unique once the constructor is done, so the first match is the only one. "a="
    // gives an empty view, an absent name gives nothing.
    for (const Parametre& p : parametres_)
        if (vue(p.nom) == nom)
            return vue(p.valeur);
    return std::nullopt;
}

std::pair<std::string_view, std::string_view> Requete::parametre(std::size_t i) const {
    return {vue(parametres_[i].nom), vue(parametres_[i].valeur)};
}

bool Requete::litTexte(std::string_view brut, std::size_t debut, Texte& t) {
    // Plain ASCII without escapes is its own UTF-8: no copy.
    if (std::all_of(brut.begin(), brut.end(),
                    [](char c) { return c != '%' && static_cast<unsigned char>(c) < 0x80; })) {
        t = {static_cast<std::uint32_t>(debut), static_cast<std::uint32_t>(brut.size()), false};
        return true;
    }
    const auto octets = decodeOctets(brut);
    if (!octets)
        return false;
    const std::string utf8 = cp1252::versUtf8(*octets);
    // The start is the size before the append below, so the order matters. The length is counted
    // in UTF-8: "%E9" becomes "é", 2 bytes.
    t = {static_cast<std::uint32_t>(decodes_.size()), static_cast<std::uint32_t>(utf8.size()),
         true};
    decodes_ += utf8;
    return true;
}

bool Requete::lit(std::string_view morceau, std::size_t debut) {
    // Only the first "=" separates: "a=b=c" is the name "a" with the value "b=c".
    const std::size_t egal = morceau.find('=');
    if (egal == std::string_view::npos) {
        erreur_ = "paramètre sans valeur";
        return false;
    }
    Parametre p;
    if (!litTexte(morceau.substr(0, egal), debut, p.nom) ||
        !litTexte(morceau.substr(egal + 1), debut + egal + 1, p.valeur)) {
        erreur_ = "codage %XX incorrect";
        return false;
    }
    if (p.nom.longueur == 0) {
        erreur_ = "paramètre sans nom";
        return false;
    }
    parametres_.push_back(p);
    return true;
}

std::size_t Requete::premierDouble() const {
    const std::size_t n = parametres_.size();
    // Up to 16 names, at most 120 comparisons and no allocation; `i` goes upwards, so the first
    // hit is the earliest repeat.
    if (n <= 16) {
        for (std::size_t i = 1; i < n; ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (vue(parametres_[i].nom) == vue(parametres_[j].nom))
                    return i;
        return n;
    }
    // Many parameters (anyone may send thousands): sorted by name, then by place, each run
    // of one name gives its second place; the first of those is the answer.
    std::vector<std::size_t> ordre(n);
    std::iota(ordre.begin(), ordre.end(), std::size_t{0});
    std::sort(ordre.begin(), ordre.end(), [this](std::size_t a, std::size_t b) {
        const auto na = vue(parametres_[a].nom), nb = vue(parametres_[b].nom);
        return na != nb ? na < nb : a < b;
    });
    std::size_t premier = n;
    // For the names a, b, a, b the sorted places are 0, 2, 1, 3: the runs give 2 and 3, and the
    // smaller, 2, is returned.
    for (std::size_t k = 1; k < n; ++k)
        if (vue(parametres_[ordre[k]].nom) == vue(parametres_[ordre[k - 1]].nom) &&
            (k < 2 || vue(parametres_[ordre[k - 1]].nom) != vue(parametres_[ordre[k - 2]].nom)))
            premier = std::min(premier, ordre[k]);
    return premier;
}

Requete::Requete(std::string_view brute) : brute_(brute) {
    const auto n = static_cast<std::size_t>(std::count(brute.begin(), brute.end(), '&')) + 1;
    morceaux_.reserve(n);
    parametres_.reserve(n);
    bool lisible = true;
    pourChaqueMorceau(brute, [&](std::string_view morceau) {
        const std::size_t debut = static_cast<std::size_t>(morceau.data() - brute.data());
        morceaux_.push_back(morceau);
        // After a piece that does not read, the later ones are still recorded in morceaux_ but no
        // longer decoded. Empty pieces, as in "a=1&&b=2", are no error.
        if (lisible && !morceau.empty())
            lisible = lit(morceau, debut);
        return true;
    });
    // A name seen twice before the first piece that does not read is the error to tell.
    if (const std::size_t d = premierDouble(); d < parametres_.size()) {
        // Replaces any message left by lit(): "a=1&a=2&x" reports the double and keeps only the
        // first "a". The name is copied before resize() drops its entry.
        erreur_ = "paramètre en double : " + std::string(vue(parametres_[d].nom));
        parametres_.resize(d);
    }
}

} // namespace galeries
