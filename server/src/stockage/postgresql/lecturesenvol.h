// SPDX-License-Identifier: GPL-3.0-or-later
// Short reads sent from a network thread without blocking it: a connection of that thread's
// event loop alone, in pipeline mode, so that the thread keeps serving while the database
// reads, and the reads asked in one turn of the loop go out together and come back together.
#pragma once

#include <libpq-fe.h>

#include <boost/asio/execution_context.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace postgresql {

// The statements such a connection is asked for, by name: prepared once straight to the
// database, sent unnamed each time through a pooler (in transaction mode it may hand each
// round to another of its connections).
struct RequeteNommee {
    std::string nom, sql;
    int parametres = 0;
    // When not empty, the same read for many values at once (reads of one value only): its
    // $1 is their array (text[]), its first column the place of the value a row answers
    // (from 1), its rows in that order, the other columns those of `sql`. The reads of one
    // turn of the loop then go as one statement: the database starts one execution for them
    // all rather than one each.
    std::string sqlLot;
};

// The rows of one read: all those of its statement, or its share of a statement for many
// (sqlLot), whose columns then start at `colonne`.
struct Tranche {
    const PGresult* resultat;
    int premiere, fin; // rows [premiere, fin)
    int colonne = 0;
    int lignes() const { return fin - premiere; }
    int colonnes() const { return PQnfields(resultat) - colonne; }
};

// One connection of one event loop; touched only from that loop's thread.
class LecturesEnVol {
public:
    // Gets the rows of the statement, or null when it failed or the connection was lost: the
    // caller then reads another way.
    using Fin = std::function<void(const Tranche*)>;
    // Past this many reads waiting for their rows, envoie() refuses more.
    static constexpr std::size_t kMaxEnVol = 256;

    // `parPooler`: the server's settings go with each round (a pooler keeps no session).
    LecturesEnVol(boost::asio::io_context& boucle, std::string uri,
                  std::vector<RequeteNommee> requetes, bool parPooler,
                  std::chrono::seconds attente);
    ~LecturesEnVol();
    LecturesEnVol(const LecturesEnVol&) = delete;
    LecturesEnVol& operator=(const LecturesEnVol&) = delete;

    // Sends the statement `nom` with its values (text form); `fin` is called later on the
    // loop, never from here. False, `fin` left as it was, while the connection is not ready
    // (it is then being opened, or opened again a second after it was lost) or too many reads
    // wait already; through a pooler, also while a round sent waits for its answer (a pooler
    // in transaction mode may give the connection to another client at the end of a round,
    // with what was sent after it).
    bool envoie(const char* nom, const std::vector<std::string>& valeurs, Fin&& fin);

private:
    enum class Etat { Fermee, Ouverture, Pret, Perdue };
    enum class Genre { Reglages, Lecture, Lot, Synchro };
    struct EnVol {
        Genre genre;
        Fin fin;
        PGresult* lignes = nullptr;
        bool echec = false;
        std::vector<Fin> fins = {}; // a lot's, in the order of its values
    };
    // The reads of one statement with a lot form, waiting for the turn's end.
    struct Lot {
        std::vector<std::string> valeurs;
        std::vector<Fin> fins;
    };

    void ouvre();
    void suitOuverture(PostgresPollingStatusType etape);
    void prete();
    void attends(bool lecture, std::function<void()> suite);
    void synchronise();
    bool envoieSeule(const RequeteNommee& requete, const std::vector<std::string>& valeurs,
                     Fin&& fin);
    bool envoieLots();
    // Hands each read of a lot its rows (nothing when `lignes` is null), and says whether the
    // connection is still the one they came on.
    bool distribue(std::vector<Fin>& fins, const PGresult* lignes);
    void vide();
    void lit();
    void perd();
    // Past `attente` without the connection opened, or without a round answered while some
    // wait (a pooler with none of its connections free), it counts as lost: its reads go to
    // the pool.
    void surveille();

    boost::asio::io_context& boucle_;
    const std::string uri_;
    const std::vector<RequeteNommee> requetes_;
    const bool parPooler_;
    const std::chrono::seconds attente_;
    PGconn* c_ = nullptr;
    Etat etat_ = Etat::Fermee;
    boost::asio::posix::stream_descriptor socket_;
    int descripteur_ = -1;
    // Changes whenever the connection is dropped: a wait of an older one is ignored.
    std::uint64_t generation_ = 0;
    bool lectureArmee_ = false, ecritureArmee_ = false, synchroPrevue_ = false;
    boost::asio::steady_timer minuteur_;
    bool surveillee_ = false;
    std::uint64_t rondes_ = 0; // synchronisations answered
    int synchrosEnVol_ = 0;
    std::deque<EnVol> enVol_;
    std::vector<Lot> lots_;    // by statement, in the order of requetes_
    std::size_t lectures_ = 0; // reads waiting: in lots or sent
    std::chrono::steady_clock::time_point perdueA_{};
};

// The connections of one event loop, one per storage; gone with the loop, so that nothing
// waits on a loop that no longer exists.
class LecturesParBoucle : public boost::asio::execution_context::service {
public:
    static inline boost::asio::execution_context::id id;

    explicit LecturesParBoucle(boost::asio::execution_context& contexte)
        : service(contexte), boucle_(static_cast<boost::asio::io_context&>(contexte)) {}
    ~LecturesParBoucle() override { liens_.clear(); }

    // The one of storage `stockage` on this loop, made when first asked.
    LecturesEnVol& pour(std::uint64_t stockage, const std::string& uri,
                        const std::vector<RequeteNommee>& requetes, bool parPooler,
                        std::chrono::seconds attente);

private:
    void shutdown() override { liens_.clear(); }

    boost::asio::io_context& boucle_;
    std::map<std::uint64_t, std::unique_ptr<LecturesEnVol>> liens_;
};

} // namespace postgresql
