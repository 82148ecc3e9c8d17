#include "aiguillage/aiguillage.h"

#include "cible/decodage.h"
#include "journal/journal.h"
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

ReponseHttp Aiguillage::reponse(const Demande& d) {
    if (d.chemin != kCheminGaleries)
        return autreChemin(d);
    const auto quand = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    Reponse r = service_.traite(d.requete, d.adresse, quand);
    return {r.statut, std::move(r.corps)};
}

ReponseHttp Aiguillage::autreChemin(const Demande& d) {
    if (d.chemin.starts_with(kCheminGaleries))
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
