// SPDX-License-Identifier: GPL-3.0-or-later
// What passes between the HTTP layer and what answers: the connection reads a request into a
// Demande, hands it to the one Traitant it was given, and writes back the ReponseHttp.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace boost::asio {
class io_context;
}

namespace galeries {

// The fields a page's answer may depend on, as sent: X-Forwarded-Host and X-Forwarded-Proto
// only from a trusted proxy.
struct ChampsPages {
    std::string hote, hoteTransmis, protocoleTransmis, codagesAcceptes, languesAcceptees;
    void clear() {
        hote.clear();
        hoteTransmis.clear();
        protocoleTransmis.clear();
        codagesAcceptes.clear();
        languesAcceptees.clear();
    }
};

inline constexpr std::string_view kTypeTexte = "text/plain; charset=windows-1252";

// What an answer does not tell the client but the log and the counters do.
enum class Signalement {
    Aucun,
    ErreurStockage, // the storage could not answer
    Abus,           // turned down by a limit on abuse
};

struct Demande {
    std::string_view methode; // "GET", "HEAD", "POST"…
    std::string_view chemin;  // percent-decoded, without the query
    std::string_view requete; // as sent, after the "?"
    const std::string& adresse;
    std::string_view cible; // as sent: path and query, still percent-encoded
    // Host, Accept-Encoding, Accept-Language, and a trusted proxy's X-Forwarded-Host and
    // X-Forwarded-Proto; null: none known.
    const ChampsPages* champs = nullptr;
    // The If-Match fields, as one list; empty without any. An answer of 2xx whose tag it
    // does not name is sent as 412 by the HTTP layer, but a request that writes must not
    // be carried out at all then: the Traitant sees to it.
    std::string_view siCorrespond{};
};

struct ReponseHttp {
    int statut = 200;
    std::string corps;
    std::string_view type = kTypeTexte; // a constant: the text is not copied
    // Further header lines, each ending in CR LF. Without a Cache-Control among them the
    // answer goes out with "Cache-Control: no-store": kept by no front or browser.
    std::string entetes{};
    // For the counters: a place in Traitant::commandes(); any other value is "autre".
    std::size_t commande = static_cast<std::size_t>(-1);
    Signalement signalement = Signalement::Aucun;
    std::string_view motif{}; // a constant: why, for the request's log line
    // The entity tag, quotes included: sent as ETag, and a request that names it in
    // If-None-Match gets a 304 without the body. Empty: none.
    std::string etiquette{};
};

// 412: what If-Match names is not the target's present state (for `commande`).
inline ReponseHttp preconditionNonRemplie(std::size_t commande) {
    ReponseHttp r{412, "Pr\xE9"
                       "condition non remplie.\n"};
    r.commande = commande;
    return r;
}

// Called from the network threads and the worker threads at once.
class Traitant {
public:
    virtual ~Traitant() = default;
    // True for the requests answered from memory or with a few local reads, never waiting
    // for a writer: the network thread answers those itself. `cible` as sent.
    virtual bool estBreve(std::string_view methode, std::string_view cible) const = 0;
    // True for the requests that may be costly by nature (searches): they run on a pool of
    // their own, so that many of them at once hold up only one another.
    virtual bool estCouteuse(std::string_view methode, std::string_view cible) const = 0;
    // Appends `cible` (as sent) to a log line, as the log may show it.
    virtual void ajouteCiblePourJournal(std::string& ligne, std::string_view cible) const = 0;
    // The names requests are counted under (ReponseHttp::commande), fixed for its life.
    virtual std::vector<std::string_view> commandes() const = 0;
    // Throws std::exception when no answer can be made: the client gets a 503.
    virtual ReponseHttp reponse(const Demande& d) = 0;
    // Starts the answer without blocking this network thread, whose event loop is `boucle`,
    // when it can be: `suite` gets it later on that loop, or nothing when it is to be made by
    // reponse() after all. False, `suite` never called, when not started; an exception means
    // the same.
    using SuiteHttp = std::function<void(std::optional<ReponseHttp>)>;
    virtual bool repondSansAttendre(const Demande&, boost::asio::io_context&, SuiteHttp) {
        return false;
    }
    // Appends the answerer's own counters to /metriques, in the same text format.
    virtual void ajouteMetriques(std::string&) const {}
    // The answer when it is ready at once (kept in memory), asked on the network thread
    // before anything else; nothing otherwise. Never throws.
    virtual std::optional<ReponseHttp> reponseImmediate(const Demande&) { return std::nullopt; }
};

} // namespace galeries
