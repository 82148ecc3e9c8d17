#include "aiguillage/aiguillage.h"

#include "cible/decodage.h"
#include "cp1252.h"
#include "journal/journal.h"
#include "protocole/commandes.h"
#include "protocole/service.h"
#include "web/pagesweb.h"

#include <chrono>
#include <optional>
#include <utility>

namespace galeries {

namespace {
// The parameters of the protocol and of the pages whose values are no visitor's text.
bool valeurMontree(std::string_view nom) {
    for (std::string_view n :
         {"aff", "filename", "cat", "note", "complet", "tm", "protocole", "client", "page"})
        if (nom == n)
            return true;
    return false;
}

// The protocol's own address followed by a query: the query.
std::optional<std::string_view> requeteDuProtocole(std::string_view cible) {
    if (cible.size() > kCheminGaleries.size() && cible.starts_with(kCheminGaleries) &&
        cible[kCheminGaleries.size()] == '?')
        return cible.substr(kCheminGaleries.size() + 1);
    return std::nullopt;
}
} // namespace

Aiguillage::Aiguillage(Service& service, bool brevesSurFilReseau, bool journalComplet)
    : service_(service), brevesSurFilReseau_(brevesSurFilReseau), journalComplet_(journalComplet) {}

bool Aiguillage::estBreve(std::string_view methode, std::string_view cible) const {
    if (estPageConstante(cible) && (methode == "GET" || methode == "HEAD"))
        return true;
    const auto requete = requeteDuProtocole(cible);
    return brevesSurFilReseau_ && requete && methode == "GET" && Service::estBreve(*requete);
}

bool Aiguillage::estCouteuse(std::string_view, std::string_view cible) const {
    const auto requete = requeteDuProtocole(cible);
    return requete ? Service::estRecherche(*requete) : estPageRecherche(cible);
}

void Aiguillage::ajouteCiblePourJournal(std::string& ligne, std::string_view cible) const {
    const std::size_t point = cible.find('?');
    if (journalComplet_ || point == std::string_view::npos) {
        ajoutePourJournal(ligne, cible);
        return;
    }
    thread_local std::string sansSaisies;
    sansSaisies.assign(cible.substr(0, point + 1));
    bool premier = true;
    pourChaqueMorceau(cible.substr(point + 1), [&](std::string_view morceau) {
        if (!premier)
            sansSaisies += '&';
        premier = false;
        const std::size_t egal = morceau.find('=');
        if (egal == std::string_view::npos) {
            if (!morceau.empty())
                sansSaisies += kValeurOmise;
        } else if (valeurMontree(morceau.substr(0, egal)) || egal + 1 == morceau.size()) {
            sansSaisies += morceau;
        } else {
            sansSaisies += morceau.substr(0, egal + 1);
            sansSaisies += kValeurOmise;
        }
        return true;
    });
    ajoutePourJournal(ligne, sansSaisies);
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
    if (d.chemin == kCheminSante)
        return sante();
    if (d.chemin != kCheminGaleries)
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
    if (d.chemin.starts_with(kCheminGaleries))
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
