// The server's database: votes and comments (kept), and the search index (rebuilt from
// the gallery at every scan). Safe to use from many threads: each call borrows one of a
// pool of connections; SQLite in WAL mode orders the writers.
#pragma once

#include "sqlite.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace galeries {

class Catalogue;

struct Commentaire {
    std::string fichier, nom, message;
    std::int64_t quand = 0; // seconds since 1970
};

struct NoteDessin {
    std::string fichier;
    std::int64_t votes = 0, somme = 0;
};

struct Resultat {
    std::string chemin;
    int genre = 0; // 0 category, 1 sub-category, 2 drawing
};

class Base {
public:
    Base(const std::string& chemin, std::size_t connexions);

    NoteDessin note(const std::string& fichier);
    std::int64_t nbCommentaires(const std::string& fichier);
    // False when this address has already rated this drawing.
    bool vote(const std::string& fichier, const std::string& adresse, int note, std::int64_t quand);
    void commente(const Commentaire& c, const std::string& adresse);
    std::vector<Commentaire> commentaires(const std::string& fichier);

    std::int64_t totalVotes();
    std::int64_t totalCommentaires();
    // Best average first (more votes first among equals), at most `limite` drawings.
    std::vector<NoteDessin> mieuxNotes(int limite);
    // Most comments first; `somme` holds the number of comments.
    std::vector<NoteDessin> plusCommentes(int limite);
    std::vector<Commentaire> derniersCommentaires(int limite);

    // Replaces the search index with the gallery's names and drawing texts, in one
    // transaction: searches running meanwhile see the old index whole.
    void indexe(const Catalogue& catalogue);
    // `expression` is an FTS5 query built by expressionRecherche().
    std::vector<Resultat> cherche(const std::string& expression, int limite);

private:
    class Bail;
    Bail emprunte();
    void rend(std::unique_ptr<sqlite::Connexion> c);

    std::mutex verrou_;
    std::condition_variable libre_;
    std::vector<std::unique_ptr<sqlite::Connexion>> connexions_;
};

} // namespace galeries
