// SPDX-License-Identifier: GPL-3.0-or-later
// One client connection: reads its requests one after the other, hands each to the Traitant
// (on this thread for the brief ones, on the worker pool for the others) and writes the
// answers back in order. Touched only from its network thread.
#pragma once

#include "http/analyseur.h"
#include "http/compteurs.h"
#include "http/metriques.h"
#include "http/reglages.h"
#include "http/traitant.h"

// Boost 1.74's Asio uses std::exchange without including <utility> in C++20 mode.
#include <utility>

#include <boost/asio/basic_stream_socket.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace galeries {

class ConnexionHttp;

// Bound to its own thread's loop: no type-erased executor on every operation.
using SocketHttp =
    boost::asio::basic_stream_socket<boost::asio::ip::tcp, boost::asio::io_context::executor_type>;

// What one read of a network thread takes at most: the header block's limit and more.
inline constexpr std::size_t kTamponFil = 64 * 1024;

// One network thread: its event loop and the connections it serves. The connections of a
// thread are only ever touched from it. Its connections read into its one buffer, and keep
// only what a read left (a request begun, or pipelined ones waiting), so that an idle
// connection holds no buffer.
struct FilReseau {
    std::vector<ConnexionHttp*> connexions;
    boost::asio::io_context contexte{1};
    boost::asio::steady_timer ronde{contexte};
    std::vector<char> tampon = std::vector<char>(kTamponFil);
};

// What every connection of the server shares.
struct PartageHttp {
    ReglagesHttp reglages;
    CompteursParAdresse compteurs;
    boost::asio::thread_pool travail;
    // The costly requests wait for one another there, never the others for them.
    boost::asio::thread_pool couteuses;
    Traitant* traitant = nullptr;
    std::string keepAlive; // "Keep-Alive: timeout=5, max=1000\r\n"
    // Made with the Traitant's names, before the first connection; then the numbers of the
    // two counted here: /metriques itself and the requests that cannot be read.
    std::unique_ptr<Metriques> metriques{};
    std::size_t commandeMetriques = 0, commandeIllisible = 0;
    // Set by arrete(): each connection ends after the request it is on.
    std::atomic<bool> arret{false};
};

// Answered by the HTTP layer itself, to loopback and the addresses of
// ReglagesHttp::metriquesPour only.
inline constexpr std::string_view kCheminMetriques = "/metriques";
inline constexpr std::string_view kTypeMetriques = "text/plain; version=0.0.4; charset=utf-8";

// What a connection holds only while it has a request on hand: the request as read, until
// its answer is logged.
struct EchangeHttp {
    std::string methode, cible, transmis, siAucun, siCorrespond, visiteur;
    ChampsPages champs;
    std::optional<AnalyseurHttp> analyseur;
};

class ConnexionHttp : public std::enable_shared_from_this<ConnexionHttp> {
public:
    using Horloge = std::chrono::steady_clock;

    ConnexionHttp(SocketHttp socket, std::string adresse, bool mandataire, FilReseau& fil,
                  PartageHttp& partage);
    ~ConnexionHttp();

    void demarre();
    // Called by the thread's round: a connection past its time is closed.
    void verifie(Horloge::time_point maintenant);
    // The server stops: an idle connection ends now, any other once its request is
    // answered.
    void termineSaRequete();
    // Its last answer is out: only the client's closing is awaited.
    bool repondue() const { return adieu_; }
    void ferme();

private:
    using error_code = boost::system::error_code;
    static constexpr Horloge::time_point kJamais = Horloge::time_point::max();

    void lit();
    void attend();
    void recoit(const char* octets, std::size_t n);
    // The bytes being read: the thread's buffer while a read is taken in place, else the
    // connection's own.
    const char* donnees() const { return enPlace_ ? enPlace_ : entree_.data(); }
    void allege();
    void avance();
    void suite();
    // Answers written and not yet taken by the client, and those still to write.
    std::size_t enAttente() const { return sortie_.size() + envoi_.size() + octetsMorceaux_; }
    bool aEcrire() const { return !sortie_.empty() || !morceaux_.empty(); }
    // A request is partly read.
    bool entamee() const {
        return echange_ && echange_->analyseur && echange_->analyseur->got_some();
    }
    void repondAvantLeCorps();
    void lance();
    void confie();
    bool sansAttendre();
    ReponseHttp reponse();
    ReponseHttp transmet();
    ReponseHttp metriques() const;
    std::optional<ReponseHttp> immediate();
    // Path (percent-decoded) and query of the target; false when it cannot be read.
    bool decoupe(std::string& chemin, std::string_view& requete, std::string_view& cible) const;
    void termine(ReponseHttp r);
    void refuse(int statut);
    void ajoute(ReponseHttp&& r, bool entetesSeuls);
    void ecrit();
    void ecrit(const error_code& ec);
    void ditAdieu();
    // The server is done with it: its address may open another one at once.
    void rendSaPlace();

    SocketHttp socket_;
    const std::string adresse_;
    const bool mandataire_; // a trusted proxy: X-Forwarded-For names each request's visitor
    FilReseau& fil_;
    PartageHttp& partage_;

    std::vector<char> entree_; // what the reads left, from debut_ to fin_
    const char* enPlace_ = nullptr;
    std::size_t debut_ = 0, fin_ = 0;
    std::unique_ptr<EchangeHttp> echange_;
    std::string sortie_, envoi_;
    // Large bodies, each a text of its own between the bytes before and after it: what is to
    // write is morceaux_ then sortie_; what is being written envoi_, or envois_ with them.
    std::vector<std::string> morceaux_, envois_;
    std::size_t octetsMorceaux_ = 0; // in morceaux_ and envois_

    Horloge::time_point echeance_ = kJamais, debutRequete_{}, debutEcriture_{}, debutTraitement_{};
    int requetes_ = 0;
    bool lecture_ = false, ecriture_ = false, occupe_ = false;
    bool dansLecture_ = false, relire_ = false; // lit() is on the stack; it is to read again
    bool attendEntetes_ = false;                // the deadline is the one for receiving a request
    bool garde_ = true, http10_ = false, fermeApres_ = false, adieu_ = false, ferme_ = false;
    bool placeRendue_ = false;
};

} // namespace galeries
