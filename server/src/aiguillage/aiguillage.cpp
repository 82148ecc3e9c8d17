#include "aiguillage/aiguillage.h"

#include "protocole/service.h"
#include "web/pagesweb.h"

#include <chrono>
#include <utility>

namespace galeries {

Aiguillage::Aiguillage(Service& service, bool brevesSurFilReseau)
    : service_(service), brevesSurFilReseau_(brevesSurFilReseau) {}

bool Aiguillage::estBreve(std::string_view methode, std::string_view cible) const {
    if (estPageConstante(cible) && (methode == "GET" || methode == "HEAD"))
        return true;
    return brevesSurFilReseau_ && cible.size() > kCheminGaleries.size() &&
           cible.starts_with(kCheminGaleries) && cible[kCheminGaleries.size()] == '?' &&
           methode == "GET" && Service::estBreve(cible.substr(kCheminGaleries.size() + 1));
}

ReponseHttp Aiguillage::reponse(const Demande& d) {
    if (d.chemin != kCheminGaleries || (d.methode != "GET" && d.methode != "HEAD"))
        return autreChemin(d);
    const auto quand = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    Reponse r = service_.traite(d.requete, d.adresse, quand);
    return {r.statut, std::move(r.corps)};
}

ReponseHttp Aiguillage::autreChemin(const Demande& d) {
    if ((d.methode != "GET" && d.methode != "HEAD") || d.chemin.starts_with(kCheminGaleries))
        return {404, "Introuvable.\n"};
    static constexpr std::string_view kTypes[] = {"text/html; charset=utf-8",
                                                  "text/css; charset=utf-8"};
    PageWeb page = pageWeb(*service_.catalogue(), service_.stockage(), d.cible);
    ReponseHttp r{page.statut, std::move(page.corps)};
    for (std::string_view type : kTypes)
        if (page.type == type)
            r.type = type;
    for (const auto& [nom, valeur] : page.entetes)
        r.entetes += nom + ": " + valeur + "\r\n";
    return r;
}

} // namespace galeries
