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
    // the network thread; off when the database is across the network.
    Aiguillage(Service& service, bool brevesSurFilReseau);

    bool estBreve(std::string_view methode, std::string_view cible) const override;
    // The protocol's commands, then "page" and "sante".
    std::vector<std::string_view> commandes() const override;
    ReponseHttp reponse(const Demande& d) override;

private:
    ReponseHttp sante();
    // Every request but the galleries' own ("/zaq/galeries/"), whatever its method: the web
    // pages for GET and HEAD, a 404 otherwise.
    ReponseHttp autreChemin(const Demande& d);

    Service& service_;
    const bool brevesSurFilReseau_;
};

} // namespace galeries
