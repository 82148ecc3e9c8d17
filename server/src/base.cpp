/*
 * Keeps votes, comments and a full-text index in SQLite, and works out the counts, rankings and
 * searches drawn from them. Each call after construction borrows a connection through emprunte(),
 * waiting when none is idle, runs its SQL, copies the rows into plain values and gives the
 * connection back as it returns. The list of idle connections is the state the threads share,
 * guarded by `verrou_`. The constructor creates the tables on the first connection before opening
 * the next, and cherche() finds only what the last indexe() put in.
 */
#include "base.h"

#include "catalogue.h"
#include "cp1252.h"

namespace galeries {

// One borrowed connection, handed back by the destructor, so a method that throws returns it too.
// Declare it before the statements made from it: they are then destroyed first, and none is still
// open when another thread takes the connection.
class Base::Bail {
public:
    Bail(Base& b, std::unique_ptr<sqlite::Connexion> c) : base_(b), c_(std::move(c)) {}
    ~Bail() { base_.rend(std::move(c_)); }
    Bail(const Bail&) = delete;
    Bail& operator=(const Bail&) = delete;
    sqlite::Connexion* operator->() { return c_.get(); }
    sqlite::Connexion& operator*() { return *c_; }

private:
    Base& base_;
    std::unique_ptr<sqlite::Connexion> c_;
};

namespace {
// The primary key of `votes` holds one vote per address and drawing, which vote() counts on. In
// `recherche` only `nom` and `texte` can match; `chemin` and `genre` are carried along for the
// result. Accents are ignored: "ete" finds "été".
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS votes(
    fichier TEXT NOT NULL,
    adresse TEXT NOT NULL,
    note INTEGER NOT NULL CHECK (note BETWEEN 1 AND 5),
    quand INTEGER NOT NULL,
    PRIMARY KEY (fichier, adresse)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS commentaires(
    id INTEGER PRIMARY KEY,
    fichier TEXT NOT NULL,
    nom TEXT NOT NULL,
    message TEXT NOT NULL,
    adresse TEXT NOT NULL,
    quand INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS commentaires_par_fichier ON commentaires(fichier, id);
CREATE VIRTUAL TABLE IF NOT EXISTS recherche USING fts5(
    chemin UNINDEXED, genre UNINDEXED, nom, texte,
    tokenize = 'unicode61 remove_diacritics 2');
)";

// Columns are read by position: a SELECT passed here must list fichier, nom, message, quand in
// that order.
Commentaire litCommentaire(sqlite::Curseur& c) {
    return Commentaire{c.texte(0), c.texte(1), c.texte(2), c.entier(3)};
}
} // namespace

Base::Base(const std::string& chemin, std::size_t connexions) {
    // With an empty pool emprunte() would wait for ever.
    if (connexions == 0)
        connexions = 1;
    for (std::size_t i = 0; i < connexions; ++i) {
        auto c = std::make_unique<sqlite::Connexion>(chemin);
        if (i == 0) {
            // WAL mode is recorded in the database file, so setting it once is enough;
            // `synchronous` below belongs to the connection and is set on each.
            c->executeSql("PRAGMA journal_mode=WAL");
            c->executeSql(kSchema);
        }
        // A vote or comment acknowledged with "OK" must survive a power cut.
        c->executeSql("PRAGMA synchronous=FULL");
        connexions_.push_back(std::move(c));
    }
}

Base::Bail Base::emprunte() {
    std::unique_lock l(verrou_);
    libre_.wait(l, [this] { return !connexions_.empty(); });
    auto c = std::move(connexions_.back());
    connexions_.pop_back();
    // Bail can be neither copied nor moved: it is built straight into the caller's variable, so
    // the connection is handed back once.
    return Bail(*this, std::move(c));
}

void Base::rend(std::unique_ptr<sqlite::Connexion> c) {
    {
        std::lock_guard l(verrou_);
        connexions_.push_back(std::move(c));
    }
    libre_.notify_one();
}

NoteDessin Base::note(const std::string& fichier) {
    auto b = emprunte();
    // sum() over no rows is NULL, hence coalesce: an unrated drawing gives 0 and 0.
    auto q = b->prepare("SELECT count(*), coalesce(sum(note), 0) FROM votes WHERE fichier = ?1");
    q.lie(1, fichier);
    NoteDessin n{fichier, 0, 0};
    if (q.ligne()) {
        n.votes = q.entier(0);
        n.somme = q.entier(1);
    }
    return n;
}

std::int64_t Base::nbCommentaires(const std::string& fichier) {
    auto b = emprunte();
    auto q = b->prepare("SELECT count(*) FROM commentaires WHERE fichier = ?1");
    q.lie(1, fichier);
    return q.ligne() ? q.entier(0) : 0;
}

bool Base::vote(const std::string& fichier, const std::string& adresse, int note,
                std::int64_t quand) {
    auto b = emprunte();
    // A second vote from the same address inserts nothing and the first note stays; the change
    // count is then 0 and the result false. A note outside 1 to 5 runs into the table's CHECK,
    // which this clause does not absorb.
    auto q = b->prepare("INSERT INTO votes(fichier, adresse, note, quand) VALUES (?1, ?2, ?3, ?4)"
                        " ON CONFLICT (fichier, adresse) DO NOTHING");
    q.lie(1, fichier).lie(2, adresse).lie(3, std::int64_t{note}).lie(4, quand);
    q.execute();
    return b->changements() == 1;
}

void Base::commente(const Commentaire& c, const std::string& adresse) {
    auto b = emprunte();
    auto q = b->prepare("INSERT INTO commentaires(fichier, nom, message, adresse, quand)"
                        " VALUES (?1, ?2, ?3, ?4, ?5)");
    q.lie(1, c.fichier).lie(2, c.nom).lie(3, c.message).lie(4, adresse).lie(5, c.quand);
    q.execute();
}

std::vector<Commentaire> Base::commentaires(const std::string& fichier) {
    auto b = emprunte();
    auto q = b->prepare("SELECT fichier, nom, message, quand FROM commentaires"
                        " WHERE fichier = ?1 ORDER BY id");
    q.lie(1, fichier);
    std::vector<Commentaire> liste;
    while (q.ligne())
        liste.push_back(litCommentaire(q));
    return liste;
}

std::int64_t Base::totalVotes() {
    auto b = emprunte();
    auto q = b->prepare("SELECT count(*) FROM votes");
    return q.ligne() ? q.entier(0) : 0;
}

std::int64_t Base::totalCommentaires() {
    auto b = emprunte();
    auto q = b->prepare("SELECT count(*) FROM commentaires");
    return q.ligne() ? q.entier(0) : 0;
}

std::vector<NoteDessin> Base::mieuxNotes(int limite) {
    auto b = emprunte();
    // The 1.0 forces a real division: 9 over 2 votes is 4.5 and goes before 4 over 1, where whole
    // numbers would make both 4. Drawings without a vote have no row here.
    auto q = b->prepare("SELECT fichier, count(*) AS n, sum(note) AS s FROM votes"
                        " GROUP BY fichier ORDER BY (s * 1.0 / n) DESC, n DESC, fichier"
                        " LIMIT ?1");
    q.lie(1, std::int64_t{limite});
    std::vector<NoteDessin> liste;
    while (q.ligne())
        liste.push_back(NoteDessin{q.texte(0), q.entier(1), q.entier(2)});
    return liste;
}

std::vector<NoteDessin> Base::plusCommentes(int limite) {
    auto b = emprunte();
    auto q = b->prepare("SELECT fichier, count(*) AS n FROM commentaires"
                        " GROUP BY fichier ORDER BY n DESC, fichier LIMIT ?1");
    q.lie(1, std::int64_t{limite});
    std::vector<NoteDessin> liste;
    while (q.ligne())
        liste.push_back(NoteDessin{q.texte(0), 0, q.entier(1)});
    return liste;
}

std::vector<Commentaire> Base::derniersCommentaires(int limite) {
    auto b = emprunte();
    auto q = b->prepare("SELECT fichier, nom, message, quand FROM commentaires"
                        " ORDER BY id DESC LIMIT ?1");
    q.lie(1, std::int64_t{limite});
    std::vector<Commentaire> liste;
    while (q.ligne())
        liste.push_back(litCommentaire(q));
    return liste;
}

void Base::indexe(const Catalogue& catalogue) {
    auto b = emprunte();
    sqlite::Transaction t(*b);
    b->prepare("DELETE FROM recherche").execute();
    // `genre` is 0 for a category, 1 for a sub-category, 2 for a drawing, the order cherche()
    // sorts by. A drawing's text is held in Windows-1252 and goes in as UTF-8.
    auto ajoute = [&](const std::string& chemin, int genre, const std::string& nom,
                      const std::string& texte) {
        auto q = b->prepare("INSERT INTO recherche(chemin, genre, nom, texte)"
                            " VALUES (?1, ?2, ?3, ?4)");
        q.lie(1, chemin).lie(2, std::int64_t{genre}).lie(3, nom).lie(4, texte);
        q.execute();
    };
    for (const auto& c : catalogue.categories) {
        ajoute(c.nom, 0, c.nom, {});
        for (const auto& sc : c.sous) {
            ajoute(sc.id, 1, sc.nom, {});
            for (const auto& d : sc.dessins)
                // The search line names the drawing as the tree does (007), so both open the same
                // place.
                ajoute(sc.id + "/" + nomDessin(d.numero) + ".txt", 2, std::to_string(d.numero),
                       cp1252::versUtf8(d.texte));
        }
    }
    t.valide();
}

std::vector<Resultat> Base::cherche(const std::string& expression, int limite) {
    auto b = emprunte();
    // `rank` is lower for a better match, so the best come first within each genre. The limit cuts
    // after the sort: many matching categories can leave no room for drawings.
    auto q = b->prepare("SELECT chemin, genre FROM recherche WHERE recherche MATCH ?1"
                        " ORDER BY genre, rank LIMIT ?2");
    q.lie(1, expression).lie(2, std::int64_t{limite});
    std::vector<Resultat> liste;
    while (q.ligne())
        liste.push_back(Resultat{q.texte(0), static_cast<int>(q.entier(1))});
    return liste;
}

} // namespace galeries
