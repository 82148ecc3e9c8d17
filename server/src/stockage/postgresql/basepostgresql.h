// SPDX-License-Identifier: GPL-3.0-or-later
// Votes, comments and the search index in a PostgreSQL database that several servers share.
// Each call borrows one of a pool of connections (opened when first needed); a connection
// the database dropped is opened again on its next use, so the server comes back by
// itself once the database does. A write returns only once the database has committed it.
#pragma once

#include "stockage/reserve.h"
#include "stockage/stockage.h"
#include "systeme/veilleur.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace galeries {

class BasePostgresql : public Stockage {
public:
    // `uri`: a libpq connection URI, straight to the database or through a pooler such as
    // pgbouncer (session or transaction mode). Creates or updates the tables; throws when the
    // database cannot be reached or is not fit (std::runtime_error, French text).
    // `attente`: the longest a request waits for a connection (one of ours free, then one
    // opened and given by the database or its pooler); past it, it fails.
    // `signalIndex`: how often a search tells the other servers its index is still in use
    // (and builds it again if it was dropped meanwhile).
    BasePostgresql(const std::string& uri, std::size_t connexions,
                   std::chrono::seconds attente = kAttenteDefaut,
                   std::chrono::seconds signalIndex = std::chrono::minutes(10));
    static constexpr std::chrono::seconds kAttenteDefaut{5};
    ~BasePostgresql() override;

    NoteDessin note(const std::string& fichier) override;
    std::int64_t nbCommentaires(const std::string& fichier) override;
    bool vote(const std::string& fichier, const std::string& adresse, int note,
              std::int64_t quand) override;
    void commente(const Commentaire& c, const std::string& adresse) override;
    std::vector<Commentaire> commentaires(const std::string& fichier) override;

    std::int64_t totalVotes() override;
    std::int64_t totalCommentaires() override;
    std::vector<NoteDessin> mieuxNotes(int limite) override;
    std::vector<NoteDessin> plusCommentes(int limite) override;
    std::vector<Commentaire> derniersCommentaires(int limite) override;

    // Servers reading the same gallery share one index, known by a fingerprint of its
    // content: the first one builds it, the others find it ready. A server whose gallery
    // changed builds its own beside the others' and switches to it once it is committed.
    void indexe(const Catalogue& catalogue) override;
    // In place, where no other server searches the index of `avant` (else they would find
    // `apres` in it): the rows that came, went or changed, and the fingerprint moved.
    std::optional<std::size_t> metsAJourIndex(const Catalogue& avant, const Catalogue& apres,
                                              const std::string& empreinteApres) override;
    void enService(std::shared_ptr<const Catalogue> catalogue) override;
    // empreinte() of the gallery this server's index was last made or found for; empty before
    // the first indexe(). Another server may drop it meanwhile: a search then builds it again.
    std::string empreinteIndex() override;
    // Rows' order numbers of a new index go by this step, leaving room for rows put in later.
    static constexpr std::int64_t kPasOrdres = 1024;
    std::vector<Resultat> cherche(const std::string& expression, int limite) override;
    std::pair<NoteDessin, std::int64_t> noteEtCommentaires(const std::string& fichier) override;
    FicheDessin fiche(const std::string& fichier) override;
    // While the database is heard: sent on a connection of `boucle`'s own, several reads of
    // the loop in one round trip (pipeline mode); while that connection is not ready, or when
    // the read fails on it, answered with nothing (to be read through the pool).
    bool noteEtCommentairesSansAttendre(boost::asio::io_context& boucle, const std::string& fichier,
                                        SuiteNote suite) override;
    bool litSurLaBoucle() const override { return true; }
    bool ficheSansAttendre(boost::asio::io_context& boucle, const std::string& fichier,
                           SuiteFiche suite) override;
    CompteursLectures compteursLectures() const override {
        return {lecturesSansAttente_.load(std::memory_order_relaxed),
                lecturesRenvoyees_.load(std::memory_order_relaxed)};
    }

    // Every server's votes and comments are heard through the database (LISTEN): a thread
    // of its own keeps a connection that listens, and makes sure every second that the
    // database still answers on it. Through a pooler, which keeps no session, that thread
    // reads instead the journal of changes every kReleveJournalToutes. While the database
    // does not answer on it, the others' writes are not heard of: `entendu(false)` until it
    // does again.
    void ecouteEcritures(QuandEcrit quandEcrit, QuandEntendu entendu) override;
    // The other servers are told too (NOTIFY).
    void ecritureFaite(const std::string& fichier) override;
    // While the listening connection hears the database: a short read is one round trip
    // on a connection the pool has ready. Otherwise (the database away, or slow to answer)
    // reads go to the pool, and a network thread never waits for a reconnection.
    bool litSansAttendre() const override { return entendue_.load(std::memory_order_relaxed); }
    // Longest time without an answer on the listening connection before the others' writes
    // count as not heard.
    static constexpr std::chrono::milliseconds kSilenceMax{2000};
    static constexpr std::chrono::milliseconds kReleveJournalToutes{250};
    // Requests that waited for a connection past `attente`.
    std::uint64_t attentesDepassees() const override {
        return attentesDepassees_.load(std::memory_order_relaxed);
    }

    std::vector<CommentaireStocke> commentairesStockes(const std::string& fichier,
                                                       const std::string& adresse) override;
    std::vector<CommentaireStocke>
    supprimeCommentaires(const std::vector<std::int64_t>& ids) override;
    std::vector<VoteStocke> votesStockes(const std::string& fichier) override;
    std::vector<std::string> supprimeVotes(const std::vector<VoteStocke>& votes) override;
    // A read, and a transaction given an identifier (refused by a standby or a database
    // that cannot write), its commit flushed; two seconds at most. Fails too while requests
    // are refused for want of a connection.
    void sonde() override;

    struct LigneIndex {
        std::string chemin;
        int genre = 0;
        std::string nom, texte; // UTF-8
    };

private:
    struct Lien;
    Reserve<Lien>::Bail emprunte();
    void noteAttenteDepassee();
    static void remetEnEtat(Lien& l);
    // Runs a read; when the connection turns out to have been dropped, once more on a
    // fresh one (a write is never sent twice: it might have been committed).
    void lit(const std::function<void(Lien&)>& lecture);
    void migre(Lien& l);
    void construitIndex(const std::string& empreinte, const std::vector<LigneIndex>& lignes);

    const std::string uri_;
    const std::chrono::seconds attente_;
    const std::chrono::seconds signalIndex_;
    // Tells this storage's connections from another's on the same event loop.
    const std::uint64_t numero_;
    const std::string serveur_; // this server's name in index_lecteurs
    Reserve<Lien> reserve_;
    // Known from the first connection.
    bool parPooler_ = false;
    std::atomic<std::uint64_t> attentesDepassees_{0};
    // steady_clock ticks; 0: never.
    std::atomic<std::int64_t> derniereAttenteDepassee_{0};

    void ecoute();

    std::atomic<std::uint64_t> lecturesSansAttente_{0}, lecturesRenvoyees_{0};
    std::atomic<bool> entendue_{false};
    Veilleur veilleur_; // stopped first by the destructor, before what it reads goes

    std::mutex verrouIndex_;
    std::string empreinte_;
    std::string empreinteGalerie_; // empreinte_ without what the way of the rows adds
    // Kept to build the index again should it have been dropped as unused.
    std::shared_ptr<const std::vector<LigneIndex>> lignes_;
    std::shared_ptr<const Catalogue> catalogue_; // or the gallery they come from
    std::chrono::steady_clock::time_point signale_;
};

} // namespace galeries
