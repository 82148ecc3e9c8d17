// SPDX-License-Identifier: GPL-3.0-or-later
// The server's database: votes and comments (kept), and the search index (rebuilt from
// the gallery when it changed). Safe to use from many threads: each call borrows one of a
// pool of connections; SQLite in WAL mode orders the writers.
//
// The index lives in a file of its own beside the base (FICHIER-recherche), built aside
// and put in place by a rename, so a rebuild never holds the base's write lock. When the
// base cannot be opened for writing (full disk, read-only folder), it is read as it stands
// and every write fails; when there is none yet, an empty one is read, and no file is made.
#pragma once

#include "stockage/reserve.h"
#include "stockage/sqlite/classement.h"
#include "stockage/sqlite/connexion.h"
#include "stockage/stockage.h"
#include "systeme/veilleur.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace galeries {

class BaseSqlite : public Stockage {
public:
    BaseSqlite(const std::string& chemin, std::size_t connexions, Usage usage = Usage::Serveur);
    ~BaseSqlite() override;

    // Beside this process's own writes, those of another process on the same file (the
    // moderation commands) are heard: a thread of its own reads the file's data_version
    // four times a second and tells "any drawing may have changed" when it moved.
    void ecouteEcritures(QuandEcrit quandEcrit, QuandEntendu entendu) override;

    // Votes and comments cannot be kept: the base could only be opened to read.
    bool enLectureSeule() const override { return lectureSeule_; }

    // This process's own writes, counted (see lecteur()).
    void ecritureFaite(const std::string& fichier) override;

    NoteDessin note(const std::string& fichier) override;
    std::int64_t nbCommentaires(const std::string& fichier) override;
    std::pair<NoteDessin, std::int64_t> noteEtCommentaires(const std::string& fichier) override;
    // False when this address has already rated this drawing.
    bool vote(const std::string& fichier, const std::string& adresse, int note,
              std::int64_t quand) override;
    void commente(const Commentaire& c, const std::string& adresse) override;
    std::vector<Commentaire> commentaires(const std::string& fichier) override;
    FicheDessin fiche(const std::string& fichier) override;

    std::int64_t totalVotes() override;
    std::int64_t totalCommentaires() override;
    // Best average first (more votes first among equals), at most `limite` drawings.
    std::vector<NoteDessin> mieuxNotes(int limite) override;
    // Most comments first; `somme` holds the number of comments.
    std::vector<NoteDessin> plusCommentes(int limite) override;
    std::vector<Commentaire> derniersCommentaires(int limite) override;

    // Replaces the search index with the gallery's names and drawing texts, built aside:
    // searches running meanwhile see the old index whole, votes never wait for it. Throws
    // (and leaves the old index) when it cannot be written.
    void indexe(const Catalogue& catalogue) override;
    // empreinte() of the gallery the index was built from; empty without a usable index.
    std::string empreinteIndex() override;
    // `expression` is an FTS5 query built by expressionRecherche(). The ranking looks at a
    // bounded number of matches and stops at a bound of CPU time, so no search costs much.
    std::vector<Resultat> cherche(const std::string& expression, int limite) override;

    std::vector<CommentaireStocke> commentairesStockes(const std::string& fichier,
                                                       const std::string& adresse) override;
    std::vector<CommentaireStocke>
    supprimeCommentaires(const std::vector<std::int64_t>& ids) override;
    std::vector<VoteStocke> votesStockes(const std::string& fichier) override;
    std::vector<std::string> supprimeVotes(const std::vector<VoteStocke>& votes) override;
    // The write waits a second at most for another writer (the others wait ten).
    void sonde() override;

    // Changes the index of `avant` into that of `apres` in place, row by row: the rows of
    // drawings and names that came, went or changed. False, nothing changed, when the index
    // is not that of `avant`, or a row cannot be put in its place among the others (then
    // indexe()). Searches running meanwhile see the old index or the new one whole.
    std::optional<std::size_t> metsAJourIndex(const Catalogue& avant, const Catalogue& apres,
                                              const std::string& empreinteApres) override;

    // Rowids of a new index go by this step, in the gallery's order (names first): a row put
    // in later takes a rowid between its neighbours', so the order of the rows stays the
    // gallery's, the order matches come in and are ranked by.
    static constexpr std::int64_t kPasLignes = 1024;

private:
    // What a search reads of every row of one index, read once for all the connections: the
    // ranking's row sizes and word counts, and each row's path and kind for the lines shown.
    struct MemoireIndex {
        std::shared_ptr<const sqlite::TaillesLignes> tailles;
        std::shared_ptr<const sqlite::ComptesMots> mots;
        std::string chemins; // every row's path, one after the other
        // By rowid / kPasLignes, for the rowids that are its multiples (the others, rows put
        // in between since the index was built, are read from the index): a path's place in
        // `chemins`, and the row's kind, -1 for a row not read here.
        std::vector<std::uint32_t> debuts, fins;
        std::vector<std::int8_t> genres;
        static std::size_t place(std::int64_t rowid) {
            return static_cast<std::size_t>(rowid / kPasLignes);
        }
        bool connue(std::int64_t rowid) const {
            return rowid > 0 && rowid % kPasLignes == 0 && place(rowid) < genres.size() &&
                   genres[place(rowid)] >= 0;
        }
    };
    struct Lien {
        std::unique_ptr<sqlite::Connexion> connexion;
        std::uint64_t generation = 0; // of the index attached, or tried
        bool index = false;           // the index is attached as "idx"
        std::size_t numero = 0;       // place in attachees_
        // The ranking's sizes of the index attached; owned by the connection, made with the
        // first index attached.
        sqlite::SourceTailles* classement = nullptr;
        std::shared_ptr<const MemoireIndex> memoire = nullptr; // of the index attached
    };
    static std::vector<Lien> ouvre(const std::string& chemin, sqlite::Acces acces,
                                   std::size_t connexions);
    // Connections to empty bases of their own in memory, each read-only.
    static std::vector<Lien> ouvreVide(std::size_t connexions);
    // Attaches the latest index to this connection; false when there is none.
    bool attacheIndex(Lien& l);
    void detache(Lien& l);
    // What is kept of the index `l` has attached, read through it the first time.
    std::shared_ptr<const MemoireIndex> memoire(Lien& l, const std::string& empreinte);
    // Detaches the indexes older than `generation` from every connection, idle or back
    // from a request; false when some connection still held one after a while.
    bool quitteAncienIndex(std::uint64_t generation);
    // Closes the old index file, open as `fichier`; when `personne` reads it any more,
    // frees it first without a long file system transaction.
    void libere(int fichier, bool personne);

    void surveille();

    // The short reads of a drawing (its header, its page) on a connection of the calling
    // thread's own, whose read transaction stays open from one read to the next until a
    // write is counted: no lock of the file, no pool, per read. Counted are this process's
    // commits (before they are answered) and, through data_version, the others' (as the
    // answers kept are forgotten). Only while surveille() runs, which also ends the
    // transactions left open by a thread that stopped reading, so that none holds the WAL's
    // checkpoint back.
    struct Lecteur {
        std::mutex verrou; // its thread's, but for surveille() ending its transaction
        std::unique_ptr<sqlite::Connexion> connexion;
        bool ouverte = false;
        std::uint64_t vue = 0; // ecritures_ when the transaction began
    };
    Lecteur& lecteur();
    template <class Lecture> auto litCourt(Lecture&& lecture);
    void aEcrit(const std::string& fichier);
    void fermeLecteursDepasses();
    static FicheDessin fiche(sqlite::Connexion& c, const std::string& fichier);

    const std::string chemin_, cheminIndex_;
    Veilleur veilleur_; // stopped first by the destructor, before what it reads goes
    bool lectureSeule_ = false;
    std::atomic<std::uint64_t> generation_{1}; // bumped each time a new index is in place
    Reserve<Lien> reserve_;
    std::mutex verrouAttachees_;
    std::vector<std::uint64_t> attachees_; // generation attached by each connection, 0 none
    // By the empreinte of the index it comes from (the same gallery makes the same index),
    // kept while a connection has that index attached.
    std::mutex verrouMemoire_;
    std::mutex verrouEcritureIndex_; // one writer of the index at a time
    std::map<std::string, std::shared_ptr<const MemoireIndex>> memoires_;
    const std::uint64_t numero_; // of this storage among those of the process
    std::atomic<std::uint64_t> ecritures_{1};
    std::atomic<bool> lecteursPermis_{false};
    std::mutex verrouLecteurs_;
    std::map<std::thread::id, std::unique_ptr<Lecteur>> lecteurs_;
};

} // namespace galeries
