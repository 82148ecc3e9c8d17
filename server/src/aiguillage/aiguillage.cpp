#include "aiguillage/aiguillage.h"

#include "cp1252.h"
#include "protocole/commandes.h"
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

namespace {
constexpr std::size_t kCommandePage = static_cast<std::size_t>(Commande::Nombre);
constexpr std::size_t kCommandeSante = kCommandePage + 1;
} // namespace

std::vector<std::string_view> Aiguillage::commandes() const {
    std::vector<std::string_view> noms(kNomsCommandes.begin(), kNomsCommandes.end());
    noms.push_back("page");
    noms.push_back("sante");
    return noms;
}

ReponseHttp Aiguillage::reponse(const Demande& d) {
    const bool lecture = d.methode == "GET" || d.methode == "HEAD";
    if (lecture && d.chemin == kCheminSante)
        return sante();
    if (d.chemin != kCheminGaleries || !lecture)
        return autreChemin(d);
    const auto quand = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    Reponse r = service_.traite(d.requete, d.adresse, quand);
    ReponseHttp h{r.statut, std::move(r.corps)};
    h.commande = static_cast<std::size_t>(commandeDeRequete(d.requete));
    h.motif = texteIncident(r.incident);
    h.signalement = r.incident == Incident::Aucun            ? Signalement::Aucun
                    : r.incident == Incident::ErreurStockage ? Signalement::ErreurStockage
                                                             : Signalement::Abus;
    return h;
}

// Asked every second or so by each load balancer: the storage is asked once a second at
// most, whatever the number asking.
ReponseHttp Aiguillage::sante() {
    static const std::string enPanne = cp1252::depuisUtf8("La base ne répond pas.\n");
    const bool bien = service_.enBonneSante(std::chrono::steady_clock::now());
    ReponseHttp r{bien ? 200 : 503, bien ? "OK\n" : enPanne, kTypeTexte,
                  "Cache-Control: no-store\r\n"};
    r.commande = kCommandeSante;
    return r;
}

ReponseHttp Aiguillage::autreChemin(const Demande& d) {
    if ((d.methode != "GET" && d.methode != "HEAD") || d.chemin.starts_with(kCheminGaleries))
        return {404, "Introuvable.\n"};
    static constexpr std::string_view kTypes[] = {"text/html; charset=utf-8",
                                                  "text/css; charset=utf-8"};
    PageWeb page = pageWeb(*service_.catalogue(), service_.stockage(), d.cible);
    ReponseHttp r{page.statut, std::move(page.corps)};
    r.commande = kCommandePage;
    if (page.baseEnPanne) {
        r.signalement = Signalement::ErreurStockage;
        r.motif = texteIncident(Incident::ErreurStockage);
    }
    for (std::string_view type : kTypes)
        if (page.type == type)
            r.type = type;
    for (const auto& [nom, valeur] : page.entetes)
        r.entetes += nom + ": " + valeur + "\r\n";
    return r;
}

} // namespace galeries
