// SPDX-License-Identifier: GPL-3.0-or-later
// Which room answers a request: the galleries' own address goes to the protocol, every other
// address to the web pages. The one Traitant main() hands the HTTP layer.
#pragma once

#include "cache/cachereponses.h"
#include "http/traitant.h"
#include "protocole/service.h"
#include "visiteur/debit.h"
#include "web/pagesweb.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include <string_view>
#include <vector>

namespace galeries {

class Service;

inline constexpr std::string_view kCheminGaleries = "/zaq/galeries/";
// For load balancers: 200 while the storage answers, 503 otherwise. Not a page of the gallery.
inline constexpr std::string_view kCheminSante = "/sante";

class Aiguillage : public Traitant {
public:
    // `brevesSurFilReseau`: the commands answered from memory or one indexed read, and a
    // drawing's page, run on the network thread (while the storage says such a read answers
    // at once). The answers that read the gallery are tagged (ETag) and kept in the
    // service's answer cache, sent again from there on the network thread. `journalComplet`:
    // the log shows each target whole, what visitors typed included (to debug).
    Aiguillage(Service& service, bool brevesSurFilReseau, bool journalComplet);
    ~Aiguillage() override;

    // Each visitor (visiteurDe()) gets `parSeconde` web pages a second, ten seconds' worth
    // at once; past it, 429 with Retry-After. Neither the protocol, the constant pages nor
    // robots.txt count. 0: no limit (as until called).
    void limiteLesPages(int parSeconde);

    bool estBreve(std::string_view methode, std::string_view cible) const override;
    // The searches, of the protocol and of the pages.
    bool estCouteuse(std::string_view methode, std::string_view cible) const override;
    // The protocol's commands, then "page" and "sante".
    std::vector<std::string_view> commandes() const override;
    ReponseHttp reponse(const Demande& d) override;
    std::optional<ReponseHttp> reponseImmediate(const Demande& d) override;
    // "aff=dessin" and a drawing's page while the storage reads without blocking (the
    // service's dessinSansAttendre, the storage's ficheSansAttendre), tagged and kept as
    // reponse() does.
    bool repondSansAttendre(const Demande& d, boost::asio::io_context& boucle,
                            SuiteHttp suite) override;
    // For /robots.txt and the sitemaps: the site's public origin as origineConfiguree()
    // gives it (empty: the one each request names, from its Host or a trusted proxy's
    // X-Forwarded-Host), and the addresses of one sitemap file. Before the first request.
    void reglePlan(std::string origine, std::size_t adressesParFichier);

    // The answer cache's hits, misses and memory.
    void ajouteMetriques(std::string& texte) const override;
    // Unless `journalComplet`, the values visitors type (names, e-mail addresses, comments,
    // searched words: every parameter but those naming the command, the place or the client)
    // are left out, each shown "…".
    void ajouteCiblePourJournal(std::string& ligne, std::string_view cible) const override;

private:
    ReponseHttp sante();
    // Every request but the galleries' own ("/zaq/galeries/"): the web pages, a 404 below the
    // galleries' path.
    // `portee` and `fichier`: what the page was made from, for the cache.
    ReponseHttp autreChemin(const Demande& d, Portee& portee, std::string& fichier);
    bool pageSansAttendre(const Demande& d, boost::asio::io_context& boucle, SuiteHttp suite);
    // A page as sent; `portee` and `fichier` taken from it. `selonLangue`: its language is
    // the visitor's Accept-Language's choice (it says it varies with it).
    static ReponseHttp dePage(PageWeb page, bool selonLangue, Portee& portee, std::string& fichier);
    // The protocol's answer as sent; `portee` and `fichier` taken from it.
    static ReponseHttp duProtocole(Reponse r, Portee& portee, std::string& fichier);
    // A read's answer tagged, and kept under `cle` unless a write went by since `generation`.
    ReponseHttp etiquetteEtGarde(ReponseHttp h, bool lecture, const std::string& cle,
                                 std::uint64_t generation, Portee portee,
                                 const std::string& fichier);

    // 429 when the visitor asked for pages too fast, nothing otherwise.
    std::optional<ReponseHttp> ralentit(const Demande& d);
    // With `gzip` (the request takes it), a compressible page's answer compressed, kept beside
    // `h` (kept under `cle`) under a key of its own. Anything else unchanged.
    ReponseHttp compressee(ReponseHttp h, bool gzip, const std::string& cle,
                           std::uint64_t generation, Portee portee, const std::string& fichier);
    std::string origine(const Demande& d) const;

    Service& service_;
    const bool brevesSurFilReseau_, journalComplet_;
    std::string origine_;
    std::size_t adressesParPlan_ = kAdressesParPlanMax;
    std::unique_ptr<DebitParVisiteur> debit_;
    std::atomic<std::uint64_t> pagesRalenties_{0};
};

} // namespace galeries
