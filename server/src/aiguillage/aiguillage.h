// Which room answers a request: the galleries' own address goes to the protocol, every other
// address to the web pages. The one Traitant main() hands the HTTP layer.
#pragma once

#include "http/traitant.h"

#include <string_view>
#include <vector>

namespace galeries {

class Service;

inline constexpr std::string_view kCheminGaleries = "/zaq/galeries/";
// For load balancers: 200 while the storage answers, 503 otherwise. Not a page of the gallery.
inline constexpr std::string_view kCheminSante = "/sante";

class Aiguillage : public Traitant {
public:
    // `brevesSurFilReseau`: the commands answered from memory or a few local reads run on
    // the network thread; off when the database is across the network. `journalComplet`:
    // the log shows each target whole, what visitors typed included (to debug).
    Aiguillage(Service& service, bool brevesSurFilReseau, bool journalComplet);

    bool estBreve(std::string_view methode, std::string_view cible) const override;
    // The searches, of the protocol and of the pages.
    bool estCouteuse(std::string_view methode, std::string_view cible) const override;
    // The protocol's commands, then "page" and "sante".
    std::vector<std::string_view> commandes() const override;
    ReponseHttp reponse(const Demande& d) override;
    // Unless `journalComplet`, the values visitors type (names, e-mail addresses, comments,
    // searched words: every parameter but those naming the command, the place or the client)
    // are left out, each shown "…".
    void ajouteCiblePourJournal(std::string& ligne, std::string_view cible) const override;

private:
    ReponseHttp sante();
    // Every request but the galleries' own ("/zaq/galeries/"): the web pages, a 404 below the
    // galleries' path.
    ReponseHttp autreChemin(const Demande& d);

    Service& service_;
    const bool brevesSurFilReseau_, journalComplet_;
};

} // namespace galeries
