// SPDX-License-Identifier: GPL-3.0-or-later
// Where the server keeps votes, comments and its search index, whatever keeps them: an
// SQLite file for a single server or a PostgreSQL database shared by several (sqlite/ and
// postgresql/, opened by fabrique.h). Both give the same answers; every method may be
// called from many threads at once and throws std::exception when the storage cannot answer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace boost::asio {
class io_context;
}

namespace galeries {

class Catalogue;

struct Commentaire {
    std::string fichier, nom, message;
    std::int64_t quand = 0; // seconds since 1970
};

enum class Usage {
    Serveur,    // an SQLite file is created when missing
    Moderation, // the base must exist; nothing the server keeps beside it is touched
};

// A comment as its moderator sees it: its row in the storage.
struct CommentaireStocke {
    std::int64_t id = 0;
    std::string fichier, adresse, nom, message;
    std::int64_t quand = 0; // seconds since 1970
};

// A vote as its moderator sees it: its row, keyed by drawing, visitor and rank.
struct VoteStocke {
    std::string fichier, visiteur;
    std::int64_t rang = 0;
    std::string adresse;
    std::int64_t note = 0;
    std::int64_t quand = 0; // seconds since 1970
};

struct NoteDessin {
    std::string fichier;
    std::int64_t votes = 0, somme = 0;
};

// What a drawing's page shows of the storage.
struct FicheDessin {
    NoteDessin note;
    std::vector<Commentaire> commentaires;
};

struct Resultat {
    std::string chemin;
    int genre = 0; // 0 category, 1 sub-category, 2 drawing
};

class Stockage {
public:
    virtual ~Stockage() = default;

    virtual NoteDessin note(const std::string& fichier) = 0;
    virtual std::int64_t nbCommentaires(const std::string& fichier) = 0;
    // Both at once, for the header of a drawing: one read where the storage can.
    virtual std::pair<NoteDessin, std::int64_t> noteEtCommentaires(const std::string& fichier) {
        return {note(fichier), nbCommentaires(fichier)};
    }
    // The rating and the comments of a drawing, for its page: one read where the storage can.
    virtual FicheDessin fiche(const std::string& fichier) {
        return {note(fichier), commentaires(fichier)};
    }
    // False when this address's visitor (visiteurDe(): an IPv6 address's /64) has already
    // rated this drawing.
    virtual bool vote(const std::string& fichier, const std::string& adresse, int note,
                      std::int64_t quand) = 0;
    virtual void commente(const Commentaire& c, const std::string& adresse) = 0;
    virtual std::vector<Commentaire> commentaires(const std::string& fichier) = 0;

    virtual std::int64_t totalVotes() = 0;
    virtual std::int64_t totalCommentaires() = 0;
    // Best average first (more votes first among equals), at most `limite` drawings.
    virtual std::vector<NoteDessin> mieuxNotes(int limite) = 0;
    // Most comments first; `somme` holds the number of comments.
    virtual std::vector<NoteDessin> plusCommentes(int limite) = 0;
    virtual std::vector<Commentaire> derniersCommentaires(int limite) = 0;

    // noteEtCommentaires() without blocking the calling thread, whose event loop is `boucle`:
    // `suite` is called later on that loop with them, or with nothing when they could not be
    // read that way after all (the caller then reads them as usual). False, `suite` never
    // called, where the storage cannot read so (now).
    using SuiteNote = std::function<void(std::optional<std::pair<NoteDessin, std::int64_t>>)>;
    virtual bool noteEtCommentairesSansAttendre(boost::asio::io_context&, const std::string&,
                                                SuiteNote) {
        return false;
    }

    // fiche() so, the same way.
    using SuiteFiche = std::function<void(std::optional<FicheDessin>)>;
    virtual bool ficheSansAttendre(boost::asio::io_context&, const std::string&, SuiteFiche) {
        return false;
    }

    // False where those two never read so: they answer false whatever they are given, and
    // their callers need not look for what to give them.
    virtual bool litSurLaBoucle() const { return false; }

    // The reads noteEtCommentairesSansAttendre() and ficheSansAttendre() answered, and those it
    // left to be read as usual.
    struct CompteursLectures {
        std::uint64_t sansAttente = 0, renvoyees = 0;
    };
    virtual CompteursLectures compteursLectures() const { return {}; }
    // Requests that failed for having waited too long for a connection to the database.
    virtual std::uint64_t attentesDepassees() const { return 0; }

    // Votes and comments cannot be kept: the base could only be opened to read.
    virtual bool enLectureSeule() const { return false; }
    // True while a short read (one drawing's rating and comments) answers at once, so that a
    // network thread may make it itself rather than hand it to the pool and back.
    virtual bool litSansAttendre() const { return true; }

    // Replaces the search index with the gallery's names and drawing texts; searches
    // running meanwhile see the old index whole.
    virtual void indexe(const Catalogue& catalogue) = 0;
    // Changes the index of the gallery `avant` into that of `apres` (whose empreinte() is
    // given) where only what changed is written, and answers how many rows changed; nothing
    // where the storage cannot (the caller then calls indexe()). Searches afterwards answer
    // as after indexe(apres).
    virtual std::optional<std::size_t> metsAJourIndex(const Catalogue& /*avant*/,
                                                      const Catalogue& /*apres*/,
                                                      const std::string& /*empreinteApres*/) {
        return std::nullopt;
    }
    // The gallery whose index indexe() or metsAJourIndex() just made, as it is kept in
    // service: a storage that must build that index again some day may make it from there.
    virtual void enService(std::shared_ptr<const Catalogue> /*catalogue*/) {}
    // empreinte() of the gallery the index was built from; empty when unknown. A storage that
    // keeps an index per gallery content itself answers empty: indexe() finds or builds it.
    virtual std::string empreinteIndex() { return {}; }
    // `expression` is a query built by expressionRecherche().
    virtual std::vector<Resultat> cherche(const std::string& expression, int limite) = 0;

    // Moderation, from the command line while servers use the same storage. Every comment,
    // oldest first; `fichier` and `adresse`, when not empty, narrow the list.
    virtual std::vector<CommentaireStocke> commentairesStockes(const std::string& fichier,
                                                               const std::string& adresse) = 0;
    // Removes the comments with these identifiers, all in one transaction, and returns those
    // removed (an unknown identifier is not among them), so that whatever keeps answers
    // about their drawings knows which to forget.
    virtual std::vector<CommentaireStocke>
    supprimeCommentaires(const std::vector<std::int64_t>& ids) = 0;
    // Every vote, oldest first; `fichier`, when not empty, narrows the list.
    virtual std::vector<VoteStocke> votesStockes(const std::string& fichier) = 0;
    // Removes these votes (found by drawing, visitor and rank), all in one transaction; the
    // drawing of each one removed.
    virtual std::vector<std::string> supprimeVotes(const std::vector<VoteStocke>& votes) = 0;

    // A read, and a write unless read-only, each bounded to a couple of seconds; throws
    // when the storage does not answer.
    virtual void sonde() = 0;

    // Told of the votes and comments of a drawing changed, once committed: by this server's
    // writes, and on a database several servers share by the others' too. `fichier` empty:
    // any drawing may have changed. `entendu(false)`: the others' writes are not heard of for
    // now (what was kept from before may be stale), `entendu(true)` again once they are.
    // Set once, before the storage serves.
    using QuandEcrit = std::function<void(const std::string& fichier)>;
    using QuandEntendu = std::function<void(bool)>;
    virtual void ecouteEcritures(QuandEcrit quandEcrit, QuandEntendu entendu) {
        quandEcrit_ = std::move(quandEcrit);
        entendu_ = std::move(entendu);
    }
    // To be called by whatever changes votes or comments (a write of the storage's own, a
    // moderation deleting some) once the change is committed; on a shared database the
    // other servers are told too.
    virtual void ecritureFaite(const std::string& fichier) { signaleEcriture(fichier); }

    // Whether a search this thread made since effaceCoupure() was cut at its time bound: its
    // answer holds what was found by then, and is not to be kept.
    static bool rechercheCoupee() { return coupee(); }
    static void effaceCoupure() { coupee() = false; }

protected:
    static void noteCoupure() { coupee() = true; }
    // Only this process is told.
    void signaleEcriture(const std::string& fichier) const {
        if (quandEcrit_)
            quandEcrit_(fichier);
    }
    void signaleEntendu(bool oui) const {
        if (entendu_)
            entendu_(oui);
    }

private:
    static bool& coupee() {
        thread_local bool c = false;
        return c;
    }
    QuandEcrit quandEcrit_;
    QuandEntendu entendu_;
};

} // namespace galeries
