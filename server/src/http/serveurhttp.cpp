// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/serveurhttp.h"

#include "cp1252.h"
#include "http/connexion.h"
#include "http/datehttp.h"
#include "http/mandataire.h"
#include "journal/journal.h"
#include "systeme/nomfil.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>

#include <algorithm>
#include <latch>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace galeries {

namespace {
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

// Accepts connections on one listening socket and spreads them over several network threads, each
// with its own io_context and list of connections. The constructor binds the port; tourne() sets
// up the shared state, starts the loops and blocks until they have ended; arrete() raises a flag
// and posts the closing work to each loop. Connection objects are created, checked and closed on
// their own thread, hence the posts instead of direct calls. This period sets how often each
// thread checks its connections and, while stopping, whether it can end.
constexpr auto kRonde = std::chrono::milliseconds(250);

// Names each thread of a pool: one task per thread, each held until all have started, so
// that no thread takes two.
void nommeReserve(asio::thread_pool& reserve, int taille, const std::string& nom) {
    // Same floor of one thread as in the constructor: with more tasks than threads, the latch
    // would never open.
    const int n = std::max(1, taille);
    // Shared: a thread may still be leaving arrive_and_wait() once the caller goes on.
    const auto partis = std::make_shared<std::latch>(n);
    for (int i = 0; i < n; ++i)
        asio::post(reserve, [partis, fil = nom + "-" + std::to_string(i)] {
            nommeFil(fil);
            partis->arrive_and_wait();
        });
    partis->wait();
}
} // namespace

class ServeurHttp::Impl {
public:
    explicit Impl(const ReglagesHttp& r)
        : partage_{r,
                   CompteursParAdresse(r.maxParClient, r.maxConnexions),
                   asio::thread_pool(static_cast<std::size_t>(std::max(1, r.filsTravail))),
                   asio::thread_pool(static_cast<std::size_t>(std::max(1, r.filsCouteuses))),
                   nullptr,
                   {}},
          fils_(static_cast<std::size_t>(std::max(1, r.filsReseau))),
          accepteur_(fils_[0].contexte) {
        // With the default settings this gives "Keep-Alive: timeout=5, max=1000".
        partage_.keepAlive = "Keep-Alive: timeout=" + std::to_string(r.delaiInactif.count()) +
                             ", max=" + std::to_string(r.maxRequetesParConnexion) + "\r\n";
        error_code ec;
        // A literal address is used as it stands; anything else is taken for a name and resolved,
        // which may give several points to try.
        const auto adresse = asio::ip::make_address(r.hote, ec);
        std::vector<tcp::endpoint> points;
        if (!ec) {
            points.emplace_back(adresse, static_cast<unsigned short>(r.port));
        } else {
            asio::io_context resolution;
            tcp::resolver resolveur(resolution);
            // A failed resolution gives an empty range and leaves its cause in `ec`, so the loop
            // further down has nothing to try and that cause reaches the message.
            for (const auto& e : resolveur.resolve(r.hote, std::to_string(r.port), ec))
                points.push_back(e.endpoint());
        }
        // The operator is told why: a busy port, a refused low port and an unknown name
        // call for different fixes.
        error_code raison = ec;
        for (const auto& point : points) {
            accepteur_.open(point.protocol(), ec);
            if (ec) {
                raison = ec;
                continue;
            }
            // Lets a restarted server bind while old connections on the port are still in
            // TIME_WAIT. An error here is overwritten by bind(), whose result decides.
            accepteur_.set_option(tcp::acceptor::reuse_address(true), ec);
            accepteur_.bind(point, ec);
            if (!ec)
                accepteur_.listen(asio::socket_base::max_listen_connections, ec);
            if (!ec)
                break;
            raison = ec;
            error_code ignore;
            // A point that opened but could not bind or listen must be closed: the next open()
            // would fail on an open acceptor, and the is_open() test below would take it for a
            // success.
            accepteur_.close(ignore);
        }
        if (!accepteur_.is_open()) {
            std::string message =
                "impossible d'écouter sur " + r.hote + ":" + std::to_string(r.port);
            if (raison)
                message += " : " + raison.message();
            throw std::runtime_error(message);
        }
        // Read back from the socket, because with port 0 the system chooses the number.
        port_ = accepteur_.local_endpoint().port();
    }

    int port() const { return port_; }

    void tourne(Traitant& traitant) {
        partage_.traitant = &traitant;
        auto commandes = traitant.commandes();
        // Each added label's number is the size of the list just before it is pushed: with 10
        // commands, "metriques" is 10 and "illisible" 11, and Metriques puts "autre" at 12.
        partage_.commandeMetriques = commandes.size();
        commandes.push_back("metriques");
        partage_.commandeIllisible = commandes.size();
        commandes.push_back("illisible");
        partage_.metriques = std::make_unique<Metriques>(std::move(commandes));
        // Only queues the first accept. Its handler needs the metrics set above, and cannot run
        // before the first network thread does.
        accepte();
        nommeReserve(partage_.travail, partage_.reglages.filsTravail, "travail");
        nommeReserve(partage_.couteuses, partage_.reglages.filsCouteuses, "recherche");
        std::vector<std::thread> fils;
        for (auto& f : fils_) {
            lanceRonde(f);
            fils.emplace_back([&f, n = fils.size()] {
                nommeFil("reseau-" + std::to_string(n));
                // Keeps run() from returning for want of work, so that the loop ends through the
                // stop() in finitSiPossible().
                auto garde = asio::make_work_guard(f.contexte);
                f.contexte.run();
            });
        }
        for (auto& t : fils)
            t.join();
        // The pools are joined after the network threads, and join() waits for the tasks already
        // posted, so none of them still uses `traitant` once this returns.
        partage_.travail.join();
        partage_.couteuses.join();
    }

    void arrete() {
        {
            std::lock_guard l(verrouArret_);
            // A second call changes nothing, so it cannot push the deadline back.
            if (partage_.arret)
                return;
            // Set under the same lock as the flag: a thread that sees the flag and then takes the
            // lock reads this deadline, not the initial max().
            echeanceArret_ = std::chrono::steady_clock::now() + partage_.reglages.delaiArret;
            partage_.arret = true;
        }
        for (auto& f : fils_)
            asio::post(f.contexte, [&f, this] {
                // The acceptor runs on the first thread's context, so it is closed from there; a
                // pending accept then ends with operation_aborted.
                if (&f == &fils_[0]) {
                    error_code ec;
                    accepteur_.close(ec);
                }
                // Goes over a copy, so that a connection leaving the list during the call does not
                // upset the iteration.
                for (ConnexionHttp* c : std::vector<ConnexionHttp*>(f.connexions))
                    c->termineSaRequete();
                // Lets a thread without connections end now rather than at its next round.
                finitSiPossible(f, std::chrono::steady_clock::now());
            });
    }

private:
    void accepte() {
        // Round robin: with four threads, accepts go to 0, 1, 2, 3, then 0 again.
        FilReseau& cible = fils_[suivant_++ % fils_.size()];
        accepteur_.async_accept(
            cible.contexte, [this, &cible](const error_code& ec, SocketHttp socket) {
                // An accept may have succeeded just before the acceptor was closed; is_open()
                // catches that case, and the new socket is closed as it goes out of scope.
                if (ec == asio::error::operation_aborted || !accepteur_.is_open())
                    return;
                if (ec) {
                    // Out of file descriptors (or alike): wait a little rather than spin.
                    attente_.expires_after(std::chrono::milliseconds(100));
                    attente_.async_wait([this](const error_code& e) {
                        if (!e)
                            accepte();
                    });
                    return;
                }
                accueille(std::move(socket), cible);
                // Started again only from the handler or the timer above, so one accept at most is
                // pending.
                accepte();
            });
    }

    void accueille(SocketHttp socket, FilReseau& fil) {
        error_code ec;
        const auto distant = socket.remote_endpoint(ec);
        // The peer has already gone. Leaving before prend() means that no count has been taken for
        // it.
        if (ec)
            return;
        std::string adresse = adresseNormalisee(distant.address());
        const auto& m = partage_.reglages.mandataires;
        const bool mandataire = std::find(m.begin(), m.end(), adresse) != m.end();
        // A listed proxy is exempt from the per-address limit but can still be refused for the
        // total.
        if (const RefusConnexion refus = partage_.compteurs.prend(adresse, !mandataire);
            refus != RefusConnexion::Aucun) {
            partage_.metriques->refus(refus == RefusConnexion::TropDepuisLAdresse
                                          ? MotifRefus::MaxParClient
                                          : MotifRefus::MaxConnexions);
            refuseConnexion(socket, adresse, refus);
            return;
        }
        // Nothing here holds the shared_ptr after demarre() returns, so from then on the
        // connection has to keep itself alive.
        asio::post(fil.contexte, [s = std::move(socket), a = std::move(adresse), mandataire, &fil,
                                  this]() mutable {
            std::make_shared<ConnexionHttp>(std::move(s), std::move(a), mandataire, fil, partage_)
                ->demarre();
        });
    }

    // Every connection turned away at once goes through here, with its cause.
    static void refuseConnexion(SocketHttp& socket, const std::string& adresse,
                                RefusConnexion refus) {
        struct Refus {
            std::string corps, reponse, note;
        };
        // The fields after Date, the one that changes.
        static const auto prepare = [](const char* corps, const char* note) {
            Refus r{cp1252::depuisUtf8(corps), {}, note};
            // The length is that of the converted text, the bytes really sent: "é" takes two bytes
            // in UTF-8 but one in cp1252.
            r.reponse = "Connection: close\r\nCache-Control: no-store\r\nContent-Length: " +
                        std::to_string(r.corps.size()) +
                        "\r\nContent-Type: " + std::string(kTypeTexte) + "\r\n\r\n" + r.corps;
            return r;
        };
        // Built at the first refusal and then reused, so that turning clients away in numbers
        // stays cheap.
        static const Refus parAdresse =
            prepare("Trop de connexions depuis votre adresse, réessayez plus tard.\n",
                    " (trop de connexions)");
        static const Refus auTotal =
            prepare("Le serveur a trop de connexions ouvertes, réessayez plus tard.\n",
                    " (trop de connexions au total)");
        const Refus& r = refus == RefusConnexion::TropAuTotal ? auTotal : parAdresse;
        std::string reponse = "HTTP/1.1 503 Service Unavailable\r\n";
        reponse += ligneDate();
        reponse += r.reponse;
        error_code ec;
        // This runs on the thread that accepts, so a peer that does not read must not block it.
        // Errors are ignored: the socket is closed in any case.
        socket.non_blocking(true, ec);
        socket.send(asio::buffer(reponse), 0, ec);
        socket.shutdown(tcp::socket::shutdown_both, ec);
        socket.close(ec);
        journal(std::string(horodatage()) + " " + adresse + " 503 " +
                std::to_string(r.corps.size()) + r.note);
    }

    void lanceRonde(FilReseau& f) {
        // The timer fires once and is armed again after the checks, so rounds never overlap on a
        // thread.
        f.ronde.expires_after(kRonde);
        f.ronde.async_wait([this, &f](const error_code& ec) {
            if (ec)
                return;
            const auto maintenant = std::chrono::steady_clock::now();
            for (ConnexionHttp* c : std::vector<ConnexionHttp*>(f.connexions))
                c->verifie(maintenant);
            if (!finitSiPossible(f, maintenant))
                lanceRonde(f);
        });
    }

    // While stopping: a thread whose connections are all gone ends; past the delay, what
    // is left is closed. True when the thread's loop is stopped.
    bool finitSiPossible(FilReseau& f, std::chrono::steady_clock::time_point maintenant) {
        if (!partage_.arret)
            return false;
        std::chrono::steady_clock::time_point echeance;
        {
            std::lock_guard l(verrouArret_);
            echeance = echeanceArret_;
        }
        if (maintenant >= echeance && !f.connexions.empty()) {
            // Counted before the closing loop, so that the log tells how many were cut off while
            // still owed an answer.
            const auto sansReponse =
                std::count_if(f.connexions.begin(), f.connexions.end(),
                              [](const ConnexionHttp* c) { return !c->repondue(); });
            if (sansReponse > 0)
                journal(std::string(horodatage()) + " Arrêt : " + std::to_string(sansReponse) +
                        " connexions fermées sans attendre leur réponse");
            for (ConnexionHttp* c : std::vector<ConnexionHttp*>(f.connexions))
                c->ferme();
        }
        // With time left and connections open, a later round tries again. Otherwise the list was
        // empty or its connections were closed just above, and the loop can stop.
        if (!f.connexions.empty() && maintenant < echeance)
            return false;
        f.contexte.stop();
        return true;
    }

    PartageHttp partage_;
    std::mutex verrouArret_;
    std::chrono::steady_clock::time_point echeanceArret_ =
        std::chrono::steady_clock::time_point::max();
    // Must stay declared before the acceptor and the timer, which are built on fils_[0]'s context
    // and destroyed before it. Handlers keep references to the elements, so the vector must not be
    // resized.
    std::vector<FilReseau> fils_;
    tcp::acceptor accepteur_;
    asio::steady_timer attente_{fils_[0].contexte};
    std::size_t suivant_ = 0;
    int port_ = 0;
};

ServeurHttp::ServeurHttp(const ReglagesHttp& reglages) : impl_(std::make_unique<Impl>(reglages)) {}
// Defined here because unique_ptr needs the complete Impl to destroy it.
ServeurHttp::~ServeurHttp() = default;
int ServeurHttp::port() const {
    return impl_->port();
}
void ServeurHttp::tourne(Traitant& traitant) {
    impl_->tourne(traitant);
}
void ServeurHttp::arrete() {
    impl_->arrete();
}

} // namespace galeries
