// SPDX-License-Identifier: GPL-3.0-or-later
// The protocol's commands, from the query read once to the answer bytes: the table of
// commands and their handlers. No network here: the router (aiguillage) hands over the query
// and the client's address and sends back the answer.
#pragma once

#include "cache/cachereponses.h"
#include "galerie/catalogue.h"
#include "protocole/commandes.h"
#include "protocole/limiteur.h"
#include "protocole/requete.h"
#include "stockage/stockage.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace galeries {

// What the answer does not tell the visitor but the log and the counters do.
enum class Incident {
    Aucun,
    ErreurStockage,  // the storage could not answer
    LimiteParMinute, // a comment past its address's limit per minute
    LimiteParJour,   // the same, per day
};

struct Reponse {
    int statut = 200;
    std::string corps; // Windows-1252, LF line ends
    Incident incident = Incident::Aucun;
    // What the answer was made from, for the answer cache; `fichier` the drawing's.
    Portee portee = Portee::Aucune;
    std::string fichier{};
    // The command answered, for the counters; none when the query named no known one.
    const Commande* commande = nullptr;
    // The entity tag of `corps` when the service has it already; empty: to be made.
    std::string etiquette{};
};

// What a command's handler is given.
struct Appel {
    const Requete& requete; // valid, its "aff" the handler's command
    const Catalogue& cat;
    const std::string& adresse; // empty: the visitor is not known
    std::int64_t quand;         // seconds since 1970
};

// The log's words for an incident ("" for none).
std::string_view texteIncident(Incident i);

class Service {
public:
    // `octetsCache`: the bound of the answer cache (0: answers are not kept).
    Service(Stockage& base, Catalogue catalogue, LimitesCommentaires limites = {},
            std::size_t octetsCache = kOctetsCacheParDefaut);
    ~Service();
    static constexpr std::size_t kOctetsCacheParDefaut = 64u << 20;

    // The table of commands, in the order the counters list them.
    static std::span<const Commande> commandes();
    // The row of the one "aff" of a query that reads; none for a query that does not (a
    // repeated parameter, a broken escape…), names no command or an unknown one: those are
    // answered 400.
    static const Commande* commandeDe(const Requete& q);
    // Its place in commandes(); commandes().size() for none.
    static std::size_t indice(const Commande* c);
    // True for the parameters some command's log shows (Commande::montres), "aff" and
    // kParametresSansEffet.
    static bool parametreMontre(std::string_view nom);

    // `quand`: seconds since 1970, the time stamp of a vote or comment. `adresse` empty: the
    // visitor is not known (a proxy named no address), and votes and comments are refused.
    Reponse traite(const Requete& q, const std::string& adresse, std::int64_t quand);

    // "aff=dessin" of a known drawing answered without blocking the calling thread, whose
    // event loop is `boucle`, where the storage can read so: `suite` gets the answer later on
    // that loop, or nothing when it is to be made by traite() after all. False, `suite` never
    // called, for any other request, or when the storage cannot now. `q` is read before the
    // return only.
    using SuiteReponse = std::function<void(std::optional<Reponse>)>;
    bool dessinSansAttendre(const Requete& q, boost::asio::io_context& boucle, SuiteReponse suite);

    // Puts a freshly read gallery in place; requests already running finish on the old one.
    // The search index is rebuilt only when the gallery changed; when it cannot be (full
    // disk, read-only base) the gallery is served all the same, searched through the index
    // it had. Returns what became of the index, as a line for the log.
    std::string remplace(Catalogue catalogue);
    std::shared_ptr<const Catalogue> catalogue() const;
    // The lines for the log once the server listens: the base and the index at start.
    const std::vector<std::string>& etatAuDemarrage() const { return etatAuDemarrage_; }
    Stockage& stockage() const { return base_; }
    // Kept answers of the pages and the protocol, forgotten by writes and rescans; its
    // counters are the cache's hits and misses.
    CacheReponses& cache() { return cache_; }

    // True when the storage answers a read, and a write unless it is read-only. Asked at
    // most once a second: callers in between get the last verdict, those arriving while it
    // is asked wait for it.
    bool enBonneSante(std::chrono::steady_clock::time_point maintenant);

private:
    // The handlers, one a command, named after it.
    Reponse commandeCat(const Appel& a);
    Reponse commandeAffCat(const Appel& a);
    Reponse commandeDessin(const Appel& a);
    Reponse commandeComm(const Appel& a);
    Reponse commandeCpt(const Appel& a);
    Reponse commandeRech(const Appel& a);
    Reponse commandeVote(const Appel& a);
    Reponse commandePcomm(const Appel& a);
    Reponse statistiques(const Catalogue& cat);
    // The tag of aff=cat's answer `corps` made from `cat`: its bytes are the catalogue's
    // alone, hashed once for each.
    std::string etiquetteCategories(const Catalogue& cat, std::string_view corps);

    static const Commande kCommandes[];

    Stockage& base_;
    CacheReponses cache_;
    mutable std::mutex verrou_;
    std::shared_ptr<const Catalogue> catalogue_;
    std::string empreinteCatalogue_; // empreinte() of catalogue_
    std::vector<std::string> etatAuDemarrage_;
    LimiteurCommentaires limiteur_;
    std::mutex verrouEtiquette_;
    std::weak_ptr<const Catalogue> catalogueEtiquete_;
    std::string etiquetteCategories_;
    std::mutex verrouSante_;
    std::chrono::steady_clock::time_point santeVerifiee_{};
    bool sante_ = false;
};

} // namespace galeries
