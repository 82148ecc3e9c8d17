// The server's database: votes and comments (kept), and the search index (rebuilt from
// the gallery at every scan). Safe to use from many threads: each call borrows one of a
// pool of connections; SQLite in WAL mode orders the writers.
#pragma once

#include "sqlite.h"
#include "stockage.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace galeries {

class Base : public Stockage {
public:
    Base(const std::string& chemin, std::size_t connexions);

    NoteDessin note(const std::string& fichier) override;
    std::int64_t nbCommentaires(const std::string& fichier) override;
    // False when this address has already rated this drawing.
    bool vote(const std::string& fichier, const std::string& adresse, int note,
              std::int64_t quand) override;
    void commente(const Commentaire& c, const std::string& adresse) override;
    std::vector<Commentaire> commentaires(const std::string& fichier) override;

    std::int64_t totalVotes() override;
    std::int64_t totalCommentaires() override;
    // Best average first (more votes first among equals), at most `limite` drawings.
    std::vector<NoteDessin> mieuxNotes(int limite) override;
    // Most comments first; `somme` holds the number of comments.
    std::vector<NoteDessin> plusCommentes(int limite) override;
    std::vector<Commentaire> derniersCommentaires(int limite) override;

    // Replaces the search index with the gallery's names and drawing texts, in one
    // transaction: searches running meanwhile see the old index whole.
    void indexe(const Catalogue& catalogue) override;
    // `expression` is an FTS5 query built by expressionRecherche().
    std::vector<Resultat> cherche(const std::string& expression, int limite) override;

private:
    class Bail;
    Bail emprunte();
    void rend(std::unique_ptr<sqlite::Connexion> c);

    std::mutex verrou_;
    std::condition_variable libre_;
    std::vector<std::unique_ptr<sqlite::Connexion>> connexions_;
};

} // namespace galeries
