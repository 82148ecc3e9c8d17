// SPDX-License-Identifier: GPL-3.0-or-later
#include "stockage/postgresql/lecturesenvol.h"

#include "journal/journal.h"
#include "stockage/postgresql/connexion.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <exception>
#include <utility>

namespace postgresql {

namespace {
// A lost connection is opened again at most this often, so that a database that refuses
// connections is not asked by every request.
constexpr auto kAvantReouverture = std::chrono::seconds(1);
// A statement's lot form is prepared under its name and this.
constexpr const char* kSuffixeLot = "_lot";

// Calls a continuation so that a std::exception it throws ends in the log: lit(), distribue() and
// perd() go on with the reads behind it instead of leaving them unanswered.
void appelle(const LecturesEnVol::Fin& fin, const Tranche* lignes) {
    try {
        fin(lignes);
    } catch (const std::exception& e) {
        galeries::journal("Lecture sans réponse (" + std::string(e.what()) + ")");
    }
}
} // namespace

// Opens nothing: the state stays Fermee until the first envoie(), which starts the opening and is
// itself refused.
LecturesEnVol::LecturesEnVol(boost::asio::io_context& boucle, std::string uri,
                             std::vector<RequeteNommee> requetes, bool parPooler,
                             std::chrono::seconds attente)
    : boucle_(boucle), uri_(std::move(uri)), requetes_(std::move(requetes)), parPooler_(parPooler),
      attente_(attente), socket_(boucle), minuteur_(boucle) {}

LecturesEnVol::~LecturesEnVol() {
    // With the loop: what still waits is dropped, never called.
    for (auto& e : enVol_)
        PQclear(e.lignes);
    enVol_.clear();
    // The descriptor belongs to libpq: it is released from the stream, without closing, before
    // PQfinish closes it, or it would be closed twice.
    if (socket_.is_open())
        socket_.release();
    if (c_)
        PQfinish(c_);
}

// A read with a lot form waits in lots_ for the end of the turn, any other is queued in libpq at
// once; either way synchronise() closes the round later. Opening runs through the loop, so a call
// that starts it still returns false.
bool LecturesEnVol::envoie(const char* nom, const std::vector<std::string>& valeurs, Fin&& fin) {
    if (etat_ == Etat::Fermee ||
        (etat_ == Etat::Perdue && std::chrono::steady_clock::now() - perdueA_ >= kAvantReouverture))
        ouvre();
    if (etat_ != Etat::Pret || lectures_ >= kMaxEnVol || (parPooler_ && synchrosEnVol_ > 0))
        return false;
    std::size_t indice = 0;
    while (indice < requetes_.size() && requetes_[indice].nom != nom)
        ++indice;
    if (indice == requetes_.size())
        return false;
    // Points into requetes_, which is const and so never reallocates; the same index serves for
    // lots_.
    const RequeteNommee* requete = &requetes_[indice];
    // The first of the round: the round is one transaction, which gets the settings first.
    if (!synchroPrevue_ && parPooler_) {
        if (!PQsendQueryParams(c_, kReglages, 0, nullptr, nullptr, nullptr, nullptr, 0)) {
            perd();
            return false;
        }
        enVol_.push_back({Genre::Reglages, {}});
    }
    // A statement with a lot form but called with several values, or none, goes alone.
    if (!requete->sqlLot.empty() && valeurs.size() == 1) {
        // Sent with the turn's others of the same statement, at its end.
        lots_.resize(requetes_.size());
        lots_[indice].valeurs.push_back(valeurs.front());
        lots_[indice].fins.push_back(std::move(fin));
    } else if (!envoieSeule(*requete, valeurs, std::move(fin))) {
        return false;
    }
    // Counted once the read is accepted, in a lot or sent, so a refused one takes no place among
    // the kMaxEnVol.
    ++lectures_;
    // The reads of this turn of the loop go with one synchronisation, sent once the turn's
    // other handlers have run.
    if (!synchroPrevue_) {
        synchroPrevue_ = true;
        // The generation is that of the connection the round was begun on: if it is lost before
        // this runs, perd() has already answered the reads, and a later connection's round must
        // not be closed by this handler.
        boost::asio::post(boucle_, [this, g = generation_] {
            if (g == generation_)
                synchronise();
        });
    }
    return true;
}

// Queues one read in libpq and its entry in enVol_. Answers come back in the order of sending, so
// the two must stay in step: one entry for each statement sent.
bool LecturesEnVol::envoieSeule(const RequeteNommee& requete,
                                const std::vector<std::string>& valeurs, Fin&& fin) {
    std::vector<const char*> pointeurs;
    pointeurs.reserve(valeurs.size());
    for (const auto& v : valeurs)
        pointeurs.push_back(v.c_str());
    const bool envoyee =
        parPooler_ ? PQsendQueryParams(c_, requete.sql.c_str(), requete.parametres, nullptr,
                                       pointeurs.data(), nullptr, nullptr, 0)
                   : PQsendQueryPrepared(c_, requete.nom.c_str(), static_cast<int>(valeurs.size()),
                                         pointeurs.data(), nullptr, nullptr, 0);
    // `fin` has not been moved yet: the caller still holds it and can read another way, while
    // perd() answers the reads already waiting.
    if (!envoyee) {
        perd();
        return false;
    }
    enVol_.push_back({Genre::Lecture, std::move(fin)});
    return true;
}

// Each statement's reads of the turn as one statement, their values as one array.
bool LecturesEnVol::envoieLots() {
    for (std::size_t i = 0; i < lots_.size(); ++i) {
        Lot& lot = lots_[i];
        if (lot.fins.empty())
            continue;
        // The values `a` and `b"c` give {"a","b\"c"}: quotes and backslashes are escaped, and the
        // quotes keep an empty value or the word NULL as plain text. The comma test holds for an
        // empty first value too, since its two quotes already make the text longer than 1.
        std::string tableau = "{";
        for (const auto& v : lot.valeurs) {
            if (tableau.size() > 1)
                tableau += ',';
            tableau += '"';
            for (char c : v) {
                if (c == '"' || c == '\\')
                    tableau += '\\';
                tableau += c;
            }
            tableau += '"';
        }
        tableau += '}';
        const char* valeur = tableau.c_str();
        const RequeteNommee& r = requetes_[i];
        const bool envoyee = parPooler_ ? PQsendQueryParams(c_, r.sqlLot.c_str(), 1, nullptr,
                                                            &valeur, nullptr, nullptr, 0)
                                        : PQsendQueryPrepared(c_, (r.nom + kSuffixeLot).c_str(), 1,
                                                              &valeur, nullptr, nullptr, 0);
        // The entry is made even when the sending failed: perd(), called by synchronise() on
        // false, then finds these continuations in enVol_, and those of the lots not reached in
        // lots_.
        EnVol e{Genre::Lot, {}};
        e.fins = std::move(lot.fins);
        lot.fins.clear();
        lot.valeurs.clear();
        enVol_.push_back(std::move(e));
        if (!envoyee)
            return false;
    }
    return true;
}

// Walks the rows once, relying on their order by place. For three reads and rows with places 1, 1,
// 3, the first gets rows [0, 2), the second the empty [2, 2), the third [2, 3). A read without
// rows thus gets an empty Tranche, not null, which means failure.
bool LecturesEnVol::distribue(std::vector<Fin>& fins, const PGresult* lignes) {
    const auto g = generation_;
    // Lowered before the continuations run, so that they can send new reads in the places freed.
    lectures_ -= std::min(lectures_, fins.size());
    const int n = lignes ? PQntuples(lignes) : 0;
    int i = 0;
    bool meme = true;
    for (std::size_t k = 0; k < fins.size(); ++k) {
        if (!lignes || !meme) {
            appelle(fins[k], nullptr);
            continue;
        }
        const int premiere = i;
        while (i < n && entier(lignes, i, 0) == static_cast<std::int64_t>(k + 1))
            ++i;
        const Tranche t{lignes, premiere, i, 1};
        appelle(fins[k], &t);
        // A continuation may lose the connection through envoie(); the reads after it then get
        // null.
        meme = g == generation_;
    }
    return meme;
}

// The new generation silences the handlers of the previous attempt. The timer is set before the
// first wait, so that an opening that never ends is bounded too.
void LecturesEnVol::ouvre() {
    ++generation_;
    c_ = commenceConnexion(uri_, attente_);
    if (!c_ || PQstatus(c_) == CONNECTION_BAD) {
        perd();
        return;
    }
    etat_ = Etat::Ouverture;
    surveille();
    // libpq asks that a connection just started be treated as if PQconnectPoll had answered
    // WRITING: wait for the socket to be writable before the first poll.
    suitOuverture(PGRES_POLLING_WRITING);
}

void LecturesEnVol::suitOuverture(PostgresPollingStatusType etape) {
    switch (etape) {
    case PGRES_POLLING_OK:
        prete();
        return;
    case PGRES_POLLING_READING:
    case PGRES_POLLING_WRITING:
        attends(etape == PGRES_POLLING_READING, [this] { suitOuverture(PQconnectPoll(c_)); });
        return;
    default:
        perd();
        return;
    }
}

void LecturesEnVol::prete() {
    try {
        verifieConnexion(c_);
    } catch (const std::exception&) {
        // The pool's connections say why in the log; this one only stays unused.
        perd();
        return;
    }
    // Without non-blocking mode a full socket would hold the loop's thread in the sending;
    // pipeline mode lets several statements leave before the first answer.
    if (PQsetnonblocking(c_, 1) != 0 || !PQenterPipelineMode(c_)) {
        perd();
        return;
    }
    // Straight to the database, the session keeps the settings and the statements, prepared
    // once.
    if (!parPooler_) {
        // A statement's plan made once: left to choose, the database plans a statement for
        // many drawings anew each time (its plan for an array's given length looks cheaper
        // than the one for any), most of what the statement costs it.
        if (!PQsendQueryParams(c_,
                               "SELECT set_config('statement_timeout', '30000', false),"
                               " CASE WHEN current_setting('server_version_num')::int >= 120000"
                               " THEN set_config('plan_cache_mode', 'force_generic_plan', false)"
                               " END",
                               0, nullptr, nullptr, nullptr, nullptr, 0)) {
            perd();
            return;
        }
        enVol_.push_back({Genre::Reglages, {}});
        for (const auto& r : requetes_) {
            if (!PQsendPrepare(c_, r.nom.c_str(), r.sql.c_str(), r.parametres, nullptr)) {
                perd();
                return;
            }
            enVol_.push_back({Genre::Reglages, {}});
            if (r.sqlLot.empty())
                continue;
            if (!PQsendPrepare(c_, (r.nom + kSuffixeLot).c_str(), r.sqlLot.c_str(), 1, nullptr)) {
                perd();
                return;
            }
            enVol_.push_back({Genre::Reglages, {}});
        }
    }
    // Set first, as synchronise() does nothing in another state. Straight to the database, reads
    // may follow the preparations without waiting for their answers; through a pooler, this first
    // empty round must be answered before envoie() accepts any.
    etat_ = Etat::Pret;
    synchronise();
}

// Waits once for the socket to be readable or writable, then runs `suite`, which must ask again if
// it needs more. The armed flags let callers avoid a second wait in the same direction.
void LecturesEnVol::attends(bool lecture, std::function<void()> suite) {
    const int d = PQsocket(c_);
    if (d < 0) {
        perd();
        return;
    }
    // The connection may change its socket while it opens (another address tried).
    if (d != descripteur_) {
        if (socket_.is_open())
            socket_.release();
        lectureArmee_ = ecritureArmee_ = false;
        boost::system::error_code ec;
        socket_.assign(d, ec);
        if (ec) {
            perd();
            return;
        }
        descripteur_ = d;
    }
    bool& armee = lecture ? lectureArmee_ : ecritureArmee_;
    armee = true;
    socket_.async_wait(lecture ? boost::asio::posix::descriptor_base::wait_read
                               : boost::asio::posix::descriptor_base::wait_write,
                       [this, &armee, g = generation_,
                        suite = std::move(suite)](const boost::system::error_code& ec) {
                           // An aborted wait leaves the flag alone: it was reset when the socket
                           // was released, and may since have been set for a newer wait.
                           if (g != generation_ || ec == boost::asio::error::operation_aborted)
                               return;
                           armee = false;
                           if (ec) {
                               perd();
                               return;
                           }
                           suite();
                       });
}

// Closes the round: the lots go first, then the synchronisation, which ends the implicit
// transaction of all that was sent since the last one. An error in one statement makes the
// database skip the rest up to that point.
void LecturesEnVol::synchronise() {
    synchroPrevue_ = false;
    if (etat_ != Etat::Pret)
        return;
    if (!envoieLots() || !PQpipelineSync(c_)) {
        perd();
        return;
    }
    enVol_.push_back({Genre::Synchro, {}});
    ++synchrosEnVol_;
    if (!surveillee_)
        surveille();
    vide();
    // vide() may have lost the connection, hence the second look at the state.
    if (etat_ == Etat::Pret && !lectureArmee_)
        attends(true, [this] { lit(); });
}

// What libpq could not send at once goes when the socket takes more.
void LecturesEnVol::vide() {
    const int reste = PQflush(c_);
    if (reste < 0)
        perd();
    else if (reste > 0 && !ecritureArmee_)
        attends(false, [this] {
            if (etat_ == Etat::Pret)
                vide();
        });
}

// Matches results to the front of enVol_. A statement gives its results and then a null that ends
// it; a synchronisation gives one result with no null after it, so its entry is removed at once.
void LecturesEnVol::lit() {
    if (etat_ != Etat::Pret)
        return;
    if (!PQconsumeInput(c_)) {
        perd();
        return;
    }
    const auto g = generation_;
    while (!enVol_.empty() && !PQisBusy(c_)) {
        PGresult* r = PQgetResult(c_);
        EnVol& e = enVol_.front();
        if (e.genre == Genre::Synchro) {
            if (!r)
                break;
            const bool synchro = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
            PQclear(r);
            // Anything else here means that enVol_ and the answers are out of step: rows could
            // reach the wrong read, so the connection is dropped.
            if (!synchro) {
                perd();
                return;
            }
            enVol_.pop_front();
            ++rondes_;
            --synchrosEnVol_;
            continue;
        }
        if (r) {
            const auto statut = PQresultStatus(r);
            if (!e.lignes && !e.echec &&
                (statut == PGRES_TUPLES_OK || statut == PGRES_COMMAND_OK)) {
                e.lignes = r;
            } else {
                // An error, or a statement skipped after another's error in the same
                // synchronisation (PGRES_PIPELINE_ABORTED).
                e.echec = true;
                PQclear(r);
            }
            continue;
        }
        // The end of this statement's results.
        EnVol fini = std::move(e);
        enVol_.pop_front();
        if (fini.genre == Genre::Reglages) {
            PQclear(fini.lignes);
            // A setting or preparation refused makes the connection unusable as a whole, whereas a
            // failed read gives null to its caller and keeps the connection.
            if (fini.echec) {
                perd();
                return;
            }
            continue;
        }
        if (fini.genre == Genre::Lot) {
            const bool meme = distribue(fini.fins, fini.echec ? nullptr : fini.lignes);
            PQclear(fini.lignes);
            // perd() has already freed and reset everything, so nothing more may be read from c_
            // here.
            if (!meme)
                return;
            continue;
        }
        if (lectures_ > 0)
            --lectures_;
        if (fini.echec || !fini.lignes) {
            appelle(fini.fin, nullptr);
        } else {
            const Tranche t{fini.lignes, 0, PQntuples(fini.lignes), 0};
            appelle(fini.fin, &t);
        }
        // Freed once the continuation returns: a Tranche and its rows are valid during the call
        // alone.
        PQclear(fini.lignes);
        // A continuation may send further reads; one that lost the connection ends the round.
        if (g != generation_)
            return;
    }
    if (PQstatus(c_) == CONNECTION_BAD) {
        perd();
        return;
    }
    if (!lectureArmee_)
        attends(true, [this] { lit(); });
}

// One timer serves all rounds, compared by the count answered since it was set. With a wait of 5
// s, set at 0: a round answered at 1 s and another sent at 2 s that hangs, the timer at 5 s sees
// progress and starts again, and the loss comes at 10 s. A hung round can thus wait nearly twice
// `attente_`.
void LecturesEnVol::surveille() {
    surveillee_ = true;
    minuteur_.expires_after(attente_);
    minuteur_.async_wait([this, g = generation_, r = rondes_](const boost::system::error_code& ec) {
        // Cancelled, or gone with the loop: nothing of this object is touched.
        if (ec)
            return;
        if (g != generation_)
            return;
        surveillee_ = false;
        if (etat_ == Etat::Ouverture || (!enVol_.empty() && rondes_ == r)) {
            galeries::journal("PostgreSQL : pas de réponse sur la connexion d'un fil réseau "
                              "après " +
                              std::to_string(attente_.count()) +
                              " s, ses lectures passent "
                              "par les autres connexions");
            perd();
            return;
        }
        if (!enVol_.empty())
            surveille();
    });
}

// Drops the connection and answers null to all the reads that waited. The state is reset in full
// before the first continuation runs, because one may call envoie() again: it finds Perdue, less
// than a second old, and is refused.
void LecturesEnVol::perd() {
    ++generation_;
    surveillee_ = false;
    minuteur_.cancel();
    if (socket_.is_open())
        socket_.release();
    descripteur_ = -1;
    lectureArmee_ = ecritureArmee_ = synchroPrevue_ = false;
    synchrosEnVol_ = 0;
    if (c_)
        PQfinish(c_);
    c_ = nullptr;
    etat_ = Etat::Perdue;
    perdueA_ = std::chrono::steady_clock::now();
    // The reads that waited are made another way.
    std::deque<EnVol> enCours;
    // Moved to locals so that the loops below do not walk containers a continuation could change.
    enCours.swap(enVol_);
    std::vector<Lot> lots;
    lots.swap(lots_);
    lectures_ = 0;
    for (auto& e : enCours) {
        PQclear(e.lignes);
        e.lignes = nullptr;
        if (e.genre == Genre::Lecture)
            appelle(e.fin, nullptr);
        for (const auto& f : e.fins)
            appelle(f, nullptr);
    }
    // The reads of lots not yet sent have no entry in enVol_ and are answered from here.
    for (const auto& lot : lots)
        for (const auto& f : lot.fins)
            appelle(f, nullptr);
}

// The other arguments count only when the connection object is made: later calls for the same
// `stockage` get the existing one, whatever they pass. The reference stays valid until liens_ is
// cleared, as the object is held by pointer.
LecturesEnVol& LecturesParBoucle::pour(std::uint64_t stockage, const std::string& uri,
                                       const std::vector<RequeteNommee>& requetes, bool parPooler,
                                       std::chrono::seconds attente) {
    auto& l = liens_[stockage];
    if (!l)
        l = std::make_unique<LecturesEnVol>(boucle_, uri, requetes, parPooler, attente);
    return *l;
}

} // namespace postgresql
