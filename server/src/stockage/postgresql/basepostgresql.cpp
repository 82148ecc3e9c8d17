// SPDX-License-Identifier: GPL-3.0-or-later
#include "stockage/postgresql/basepostgresql.h"

#include "cp1252.h"
#include "galerie/catalogue.h"
#include "stockage/postgresql/connexion.h"
#include "stockage/postgresql/lecturesenvol.h"
#include "stockage/votesanciens.h"
#include "visiteur/visiteur.h"

#include <boost/asio/post.hpp>

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace galeries {

namespace {

using postgresql::ajouteElement;
using postgresql::entier;
using postgresql::erreur;
using postgresql::fermeTableau;
using postgresql::Lignes;
using postgresql::texte;
using postgresql::toutes;
using postgresql::Transaction;

// Every statement that carries a value.
enum Requete {
    kNote,
    kNoteEtCommentaires,
    kFiche,
    kSignale,
    kNbCommentaires,
    kVote,
    kCommente,
    kCommentaires,
    kTotalVotes,
    kTotalCommentaires,
    kMieuxNotes,
    kPlusCommentes,
    kDerniersCommentaires,
    kVerrouIndex,
    kIndexConnu,
    kMarqueIndex,
    kDeclareIndex,
    kAjouteLignes,
    kOublieIndex,
    kOublieAlias,
    kLecteur,
    kQuitteLecteur,
    kAutresLecteurs,
    kOublieLecteurs,
    kOrdres,
    kSupprimeLignes,
    kIndexDevientAlias,
    kAdopteIndex,
    kCherche,
    kCommentairesStockes,
    kSupprimeCommentaires,
    kSupprimeVotes,
    kVotesStockes,
    kNbRequetes
};

// What the search sees of a text: accents off, then ASCII punctuation as blanks, so the
// parser cuts words where the SQLite index does (it would keep "a/b" or "x.y" whole).
#define MOTS(x)                                                                                    \
    "translate(unaccent(" x "), E'!\"#$%&\\'()*+,-./:;<=>?@[\\\\]^_`{|}~', repeat(' ', 32))"

constexpr std::array<const char*, kNbRequetes> kSql = {
    "SELECT count(*), coalesce(sum(note), 0) FROM votes WHERE fichier = $1",
    "SELECT count(*), coalesce(sum(note), 0),"
    " (SELECT count(*) FROM commentaires WHERE fichier = $1) FROM votes WHERE fichier = $1",
    // The rating first, then the comments in their order.
    "SELECT 0, count(*), coalesce(sum(note), 0), '', '', 0::bigint FROM votes WHERE fichier = $1"
    " UNION ALL SELECT 1, id, 0, nom, message, quand FROM commentaires WHERE fichier = $1"
    " ORDER BY 1, 2",
    // Heard at once by the servers that listen, and soon by those that read the journal.
    "WITH j AS (INSERT INTO galeries_journal(fichier) VALUES ($1))"
    " SELECT pg_notify('galeries_ecritures', $1)",
    "SELECT count(*) FROM commentaires WHERE fichier = $1",
    // The other servers hear of a vote or comment once it is committed, with it.
    "WITH v AS (INSERT INTO votes(fichier, visiteur, rang, adresse, note, quand)"
    " VALUES ($1, $2, 0, $3, $4, $5) ON CONFLICT (fichier, visiteur, rang) DO NOTHING"
    " RETURNING fichier)"
    " SELECT pg_notify('galeries_ecritures', fichier) FROM v",
    "WITH c AS (INSERT INTO commentaires(fichier, nom, message, adresse, quand)"
    " VALUES ($1, $2, $3, $4, $5) RETURNING fichier)"
    " SELECT pg_notify('galeries_ecritures', fichier) FROM c",
    "SELECT fichier, nom, message, quand FROM commentaires WHERE fichier = $1 ORDER BY id",
    "SELECT count(*) FROM votes",
    "SELECT count(*) FROM commentaires",
    // Ordered as the SQLite file orders them: floating-point average, bytes of the name.
    "SELECT fichier, count(*) AS n, sum(note) AS s FROM votes GROUP BY fichier"
    " ORDER BY sum(note)::float8 / count(*) DESC, n DESC, fichier COLLATE \"C\" LIMIT $1",
    "SELECT fichier, count(*) AS n FROM commentaires GROUP BY fichier"
    " ORDER BY n DESC, fichier COLLATE \"C\" LIMIT $1",
    "SELECT fichier, nom, message, quand FROM commentaires ORDER BY id DESC LIMIT $1",
    "SELECT pg_advisory_xact_lock(hashtextextended($1, 0))",
    "SELECT numero FROM index_recherche WHERE empreinte = $1 AND exact",
    "UPDATE index_recherche SET utilise = now() WHERE empreinte = $1",
    "INSERT INTO index_recherche(empreinte, numero)"
    " VALUES ($1, nextval('index_recherche_numeros')) RETURNING numero",
    "INSERT INTO recherche(numero, ordre, chemin, genre, nom, texte, document)"
    " SELECT $1::bigint, o, c, g, to_tsvector('simple', " MOTS(
        "n") "),"
             " to_tsvector('simple', " MOTS(
                 "t") "),"
                      " to_tsvector('simple', " MOTS("n") ") || to_tsvector('simple', " MOTS(
                          "t") ")"
                               " FROM unnest($2::bigint[], $3::text[], $4::integer[], $5::text[], "
                               "$6::text[])"
                               " AS l(o, c, g, n, t)",
    // Indexes no server has used for a day: their galleries are gone.
    "DELETE FROM index_recherche WHERE empreinte <> $1 AND utilise < now() - interval '1 day'",
    // A fingerprint whose rows were changed into another's (see kIndexDevientAlias).
    "DELETE FROM index_recherche WHERE empreinte = $1 AND NOT exact",
    // Which servers search which index: one used by another is never changed in place.
    "INSERT INTO index_lecteurs(empreinte, serveur) VALUES ($1, $2)"
    " ON CONFLICT (empreinte, serveur) DO UPDATE SET vu = now()",
    "DELETE FROM index_lecteurs WHERE serveur = $2 AND empreinte <> $1",
    "SELECT 1 FROM index_lecteurs WHERE empreinte = $1 AND serveur <> $2"
    " AND vu > now() - interval '1 day' LIMIT 1",
    "DELETE FROM index_lecteurs WHERE vu < now() - interval '1 day'",
    // One value rather than a row each: a million rows are that many values for libpq to hold.
    "SELECT count(*), coalesce(string_agg(ordre::text, ',' ORDER BY ordre), '')"
    " FROM recherche WHERE numero = $1",
    "DELETE FROM recherche WHERE numero = $1 AND ordre = ANY($2::bigint[])",
    // The rows changed in place are another gallery's: the fingerprint of before still
    // names them (a server that searched them goes on until its rescan), but no server takes
    // them for that gallery's index any more.
    "UPDATE index_recherche SET exact = false, utilise = now() WHERE empreinte = $1",
    "INSERT INTO index_recherche(empreinte, numero) VALUES ($1, $2)",
    // Each word a phrase, whose last token is a prefix when the word is led by "*"; all
    // words needed, each in one column; a word without any token is left out, and no word
    // at all finds nothing.
    "WITH phrases AS ("
    "  SELECT CASE WHEN left(m, 1) = '*' THEN (q::text || ':*')::tsquery ELSE q END AS q"
    "  FROM ("
    "    SELECT m, phraseto_tsquery('simple', " MOTS(
        "substr(m, 2)") ") AS q"
                        "    FROM unnest(string_to_array($2, E'\\n')) AS m) AS mots"
                        "  WHERE numnode(q) > 0),"
                        " tout AS (SELECT string_agg('(' || q::text || ')', ' & ')::tsquery AS q "
                        "FROM phrases)"
                        " SELECT r.chemin, r.genre FROM recherche r, tout"
                        " WHERE r.numero = (SELECT numero FROM index_recherche WHERE empreinte = "
                        "$1)"
                        "  AND r.document @@ tout.q"
                        "  AND NOT EXISTS (SELECT 1 FROM phrases p WHERE NOT (r.nom @@ p.q OR "
                        "r.texte @@ p.q))"
                        " ORDER BY r.genre, ts_rank(r.document, tout.q) DESC, r.ordre LIMIT $3",
    "SELECT id, fichier, adresse, nom, message, quand FROM commentaires"
    " WHERE ($1 = '' OR fichier = $1) AND ($2 = '' OR adresse = $2) ORDER BY id",
    "DELETE FROM commentaires WHERE id = ANY($1::bigint[])"
    " RETURNING id, fichier, adresse, nom, message, quand",
    "DELETE FROM votes USING unnest($1::text[], $2::text[], $3::integer[]) AS v(fichier, visiteur,"
    " rang) WHERE votes.fichier = v.fichier AND votes.visiteur = v.visiteur AND votes.rang = v.rang"
    " RETURNING votes.fichier",
    "SELECT fichier, visiteur, rang, adresse, note, quand FROM votes"
    " WHERE $1 = '' OR fichier = $1 ORDER BY quand, fichier, adresse",
};
#undef MOTS

// Each version brings the schema from the one before; applied in order, in the
// transaction that holds the schema lock. `sql` first, then `etape` when there is one,
// then `fin`.
struct Migration {
    const char* sql;
    void (*etape)(PGconn*) = nullptr;
    const char* fin = nullptr;
};

// The votes of before, one per address: each is given its visitor and rank (votesanciens.h).
void visiteursDesVotesAnciens(PGconn* c) {
    Lignes r(PQexec(c, "SELECT fichier, adresse FROM votes ORDER BY quand, adresse, fichier"),
             &PQclear);
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
        throw erreur("lecture des votes impossible", c);
    const auto votes = toutes(r, [](const PGresult* l, int i) {
        return VoteAncien{texte(l, i, 0), texte(l, i, 1)};
    });
    const auto visiteurs = visiteursDesVotes(votes);
    // A few thousand rows a statement, so that no value grows without bound.
    constexpr std::size_t kParEnvoi = 5000;
    for (std::size_t debut = 0; debut < votes.size(); debut += kParEnvoi) {
        std::string fichiers, adresses, noms, rangs;
        for (std::size_t i = debut; i < std::min(votes.size(), debut + kParEnvoi); ++i) {
            ajouteElement(fichiers, votes[i].fichier);
            ajouteElement(adresses, votes[i].adresse);
            ajouteElement(noms, visiteurs[i].visiteur);
            ajouteElement(rangs, std::to_string(visiteurs[i].rang));
        }
        const std::array<std::string, 4> valeurs = {
            fermeTableau(std::move(fichiers)), fermeTableau(std::move(adresses)),
            fermeTableau(std::move(noms)), fermeTableau(std::move(rangs))};
        const std::array<const char*, 4> pointeurs = {valeurs[0].c_str(), valeurs[1].c_str(),
                                                      valeurs[2].c_str(), valeurs[3].c_str()};
        Lignes u(PQexecParams(c,
                              "UPDATE votes SET visiteur = v.visiteur, rang = v.rang"
                              " FROM unnest($1::text[], $2::text[], $3::text[], $4::integer[])"
                              " AS v(fichier, adresse, visiteur, rang)"
                              " WHERE votes.fichier = v.fichier AND votes.adresse = v.adresse",
                              4, nullptr, pointeurs.data(), nullptr, nullptr, 0),
                 &PQclear);
        if (PQresultStatus(u.get()) != PGRES_COMMAND_OK)
            throw erreur("migration des votes impossible", c);
    }
}

constexpr std::array<Migration, 4> kMigrations = {
    Migration{R"(
CREATE EXTENSION IF NOT EXISTS unaccent;
CREATE TABLE votes(
    fichier text NOT NULL,
    adresse text NOT NULL,
    note integer NOT NULL CHECK (note BETWEEN 1 AND 5),
    quand bigint NOT NULL,
    PRIMARY KEY (fichier, adresse));
CREATE TABLE commentaires(
    id bigserial PRIMARY KEY,
    fichier text NOT NULL,
    nom text NOT NULL CHECK (char_length(nom) BETWEEN 1 AND 64),
    message text NOT NULL CHECK (char_length(message) BETWEEN 1 AND 255),
    adresse text NOT NULL,
    quand bigint NOT NULL);
CREATE INDEX commentaires_par_fichier ON commentaires(fichier, id);
CREATE TABLE index_recherche(
    empreinte text PRIMARY KEY,
    utilise timestamptz NOT NULL DEFAULT now());
CREATE TABLE recherche(
    empreinte text NOT NULL REFERENCES index_recherche ON DELETE CASCADE,
    ordre integer NOT NULL,
    chemin text NOT NULL,
    genre integer NOT NULL,
    nom tsvector NOT NULL,
    texte tsvector NOT NULL,
    document tsvector NOT NULL,
    PRIMARY KEY (empreinte, ordre));
CREATE INDEX recherche_document ON recherche USING gin (document);
)"},
    // One vote per visitor (visiteurDe()) and drawing. The comments' sequence never gives an
    // identifier twice; one left behind the rows (rows copied in with their identifiers) is
    // brought past them, so that it never fails on one either.
    Migration{R"(
ALTER TABLE votes ADD COLUMN visiteur text, ADD COLUMN rang integer NOT NULL DEFAULT 0;
SELECT setval(pg_get_serial_sequence('commentaires', 'id'), t.m)
    FROM (SELECT max(id) AS m FROM commentaires) AS t
    WHERE t.m IS NOT NULL AND t.m > coalesce(
        pg_sequence_last_value(pg_get_serial_sequence('commentaires', 'id')::regclass), 0);
)",
              &visiteursDesVotesAnciens, R"(
ALTER TABLE votes ALTER COLUMN visiteur SET NOT NULL, DROP CONSTRAINT votes_pkey,
    ADD PRIMARY KEY (fichier, visiteur, rang);
)"},
    // Every change of votes and comments, whoever makes it, by the transaction that made
    // it: a server whose connections go through a pooler cannot LISTEN, and reads this.
    Migration{R"(
CREATE TABLE galeries_journal(
    tx xid8 NOT NULL DEFAULT pg_current_xact_id(),
    fichier text NOT NULL,
    quand timestamptz NOT NULL DEFAULT now());
CREATE INDEX galeries_journal_tx ON galeries_journal(tx);
CREATE FUNCTION galeries_journalise() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP <> 'DELETE' THEN
        INSERT INTO galeries_journal(fichier) VALUES (NEW.fichier);
    END IF;
    IF TG_OP = 'DELETE' OR (TG_OP = 'UPDATE' AND OLD.fichier IS DISTINCT FROM NEW.fichier) THEN
        INSERT INTO galeries_journal(fichier) VALUES (OLD.fichier);
    END IF;
    RETURN NULL;
END $$;
CREATE TRIGGER votes_journal AFTER INSERT OR UPDATE OR DELETE ON votes
    FOR EACH ROW EXECUTE FUNCTION galeries_journalise();
CREATE TRIGGER commentaires_journal AFTER INSERT OR UPDATE OR DELETE ON commentaires
    FOR EACH ROW EXECUTE FUNCTION galeries_journalise();
)"},
    // An index's rows under a number of their own, which the fingerprint of the gallery names:
    // a change of the gallery changes a few rows and gives the number its new fingerprint,
    // rather than writing every row again. Its rows go with the last fingerprint naming it.
    // Rows are ordered with room between them for rows put in later.
    Migration{R"(
DROP TABLE recherche;
DROP TABLE index_recherche;
CREATE SEQUENCE index_recherche_numeros;
CREATE TABLE index_recherche(
    empreinte text PRIMARY KEY,
    numero bigint NOT NULL,
    exact boolean NOT NULL DEFAULT true,
    utilise timestamptz NOT NULL DEFAULT now());
CREATE INDEX index_recherche_numero ON index_recherche(numero);
CREATE TABLE recherche(
    numero bigint NOT NULL,
    ordre bigint NOT NULL,
    chemin text NOT NULL,
    genre integer NOT NULL,
    nom tsvector NOT NULL,
    texte tsvector NOT NULL,
    document tsvector NOT NULL,
    PRIMARY KEY (numero, ordre));
CREATE INDEX recherche_document ON recherche USING gin (document);
CREATE TABLE index_lecteurs(
    empreinte text NOT NULL,
    serveur text NOT NULL,
    vu timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (empreinte, serveur));
CREATE FUNCTION galeries_oublie_lignes() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM recherche WHERE numero = OLD.numero
        AND NOT EXISTS (SELECT 1 FROM index_recherche WHERE numero = OLD.numero);
    RETURN NULL;
END $$;
CREATE TRIGGER index_recherche_oublie AFTER DELETE ON index_recherche
    FOR EACH ROW EXECUTE FUNCTION galeries_oublie_lignes();
)"},
};

// The journal since the oldest transaction that was still running at the last reading
// (any later commit has a greater identifier), and the oldest one running now.
constexpr const char* kReleveJournal =
    "SELECT s.x::text, j.fichier FROM (SELECT pg_snapshot_xmin(pg_current_snapshot()) AS x) s"
    " LEFT JOIN LATERAL (SELECT DISTINCT fichier FROM galeries_journal WHERE tx >= $1::xid8) j"
    " ON true";
constexpr const char* kDebutJournal = "SELECT pg_snapshot_xmin(pg_current_snapshot())::text";
// What no server can still need: each reads it several times a second.
constexpr const char* kNettoieJournal =
    "DELETE FROM galeries_journal WHERE quand < now() - interval '1 minute'";

// Rows sent per statement while an index is built.
constexpr std::size_t kLignesParEnvoi = 200;
// The time a search may take, as on the SQLite file; past it, it has found nothing.
constexpr const char* kDelaiRecherche = "SET LOCAL statement_timeout = 300";

Commentaire litCommentaire(const PGresult* r, int i) {
    return Commentaire{texte(r, i, 0), texte(r, i, 1), texte(r, i, 2), entier(r, i, 3)};
}

CommentaireStocke litCommentaireStocke(const PGresult* r, int i) {
    return CommentaireStocke{entier(r, i, 0), texte(r, i, 1), texte(r, i, 2),
                             texte(r, i, 3),  texte(r, i, 4), entier(r, i, 5)};
}

// The words of an expression made by expressionRecherche(): "mot"* "m""ot"* …
// The words of an FTS5 expression from expressionRecherche(), each led by "*" when it is
// matched as a prefix ("mot"*) and by "=" when whole ("mot").
std::vector<std::string> motsDeLExpression(std::string_view expression) {
    std::vector<std::string> mots;
    std::size_t i = 0;
    while (i < expression.size()) {
        if (expression[i] != '"') {
            ++i;
            continue;
        }
        std::string mot = "=";
        for (++i; i < expression.size(); ++i) {
            if (expression[i] == '"') {
                if (i + 1 < expression.size() && expression[i + 1] == '"') {
                    mot += '"';
                    ++i;
                    continue;
                }
                ++i;
                break;
            }
            mot += expression[i];
        }
        if (i < expression.size() && expression[i] == '*')
            mot[0] = '*';
        mots.push_back(std::move(mot));
    }
    return mots;
}

// The index's fingerprint: the gallery's, and the way its rows are made.
std::string empreinteIndexDe(const std::string& empreinteGalerie) {
    return empreinteGalerie + "-2";
}

// The index's rows of a gallery, in their order.
std::vector<BasePostgresql::LigneIndex> lignesIndex(const Catalogue& catalogue) {
    std::vector<BasePostgresql::LigneIndex> lignes;
    lignes.reserve(catalogue.nbDessins() + catalogue.nbSousCategories() +
                   catalogue.categories.size());
    for (const auto& c : catalogue.categories) {
        lignes.push_back({c.nom, 0, c.nom, {}});
        for (const auto& sc : c.sous) {
            lignes.push_back({sc.id, 1, sc.nom, {}});
            for (const auto& d : sc.dessins)
                // Named as the tree names it (007), so both open the same place.
                lignes.push_back({sc.id + "/" + nomDessin(d.numero) + ".txt", 2,
                                  std::to_string(d.numero), cp1252::versUtf8(d.texte)});
        }
    }
    return lignes;
}

// One row of a gallery's index, its texts made only for the rows written.
struct LigneGalerie {
    const SousCategorie* sc = nullptr; // the drawing's, or the sub-category's own row
    const Dessin* dessin = nullptr;
    const Categorie* categorie = nullptr; // for a category's row
    BasePostgresql::LigneIndex ligne() const {
        if (dessin)
            return {sc->id + "/" + nomDessin(dessin->numero) + ".txt", 2,
                    std::to_string(dessin->numero), cp1252::versUtf8(dessin->texte)};
        if (sc)
            return {sc->id, 1, sc->nom, {}};
        return {categorie->nom, 0, categorie->nom, {}};
    }
};

std::vector<LigneGalerie> lignesDe(const Catalogue& c) {
    std::vector<LigneGalerie> lignes;
    lignes.reserve(c.nbDessins() + c.nbSousCategories() + c.categories.size());
    for (const auto& cat : c.categories) {
        lignes.push_back({nullptr, nullptr, &cat});
        for (const auto& sc : cat.sous) {
            lignes.push_back({&sc, nullptr, nullptr});
            for (const auto& d : sc.dessins)
                lignes.push_back({&sc, &d, nullptr});
        }
    }
    return lignes;
}

// A server's name among those sharing the database, for as long as it runs.
std::string nomDeServeur() {
    std::random_device alea;
    char hex[33];
    std::snprintf(hex, sizeof hex, "%08x%08x%08x%08x", alea(), alea(), alea(), alea());
    return hex;
}

} // namespace

// A connection that knows the storage's statements by their number.
struct BasePostgresql::Lien : postgresql::Connexion {
    postgresql::Lignes execute(Requete r, const std::vector<std::string>& valeurs) {
        return Connexion::execute(kSql[r], valeurs);
    }
};

namespace {
std::uint64_t prochainNumero() {
    static std::atomic<std::uint64_t> dernier{0};
    return ++dernier;
}
} // namespace

BasePostgresql::BasePostgresql(const std::string& uri, std::size_t connexions,
                               std::chrono::seconds attente, std::chrono::seconds signalIndex)
    : uri_(uri), attente_(attente), signalIndex_(signalIndex), numero_(prochainNumero()),
      serveur_(nomDeServeur()), reserve_(connexions, &BasePostgresql::remetEnEtat) {
    auto b = emprunte();
    parPooler_ = b->parPooler();
    migre(*b);
}

BasePostgresql::~BasePostgresql() {
    veilleur_.arrete();
    // The indexes it searched are free to be changed in place by the others.
    try {
        auto b = emprunte();
        b->execute(kQuitteLecteur, {"", serveur_});
    } catch (const std::exception&) {
    }
}

void BasePostgresql::ecouteEcritures(QuandEcrit quandEcrit, QuandEntendu entendu) {
    veilleur_.arrete();
    const bool ecouter = static_cast<bool>(quandEcrit);
    Stockage::ecouteEcritures(std::move(quandEcrit), std::move(entendu));
    if (!ecouter)
        return;
    signaleEntendu(false);
    veilleur_.lance("ecoute-base", [this] { ecoute(); });
}

void BasePostgresql::ecoute() {
    using Horloge = std::chrono::steady_clock;
    const auto attend = [this](std::chrono::milliseconds duree) { veilleur_.attend(duree); };
    while (!veilleur_.arretDemande()) {
        postgresql::Connexion c;
        // Through a pooler a LISTEN would stay on whichever of its connections took it, and
        // the notifications go to that connection's next clients: the journal is read instead.
        bool journal = false;
        std::string depuis;
        try {
            c.ouvre(uri_, attente_);
            journal = c.parPooler();
            if (journal)
                depuis = texte(c.execute(kDebutJournal, {}).get(), 0, 0);
            else
                c.executeSql("LISTEN galeries_ecritures");
        } catch (const std::exception&) {
            attend(std::chrono::milliseconds(500));
            continue;
        }
        const auto battement = journal ? kReleveJournalToutes : std::chrono::milliseconds(1000);
        // From here on every commit is heard: what was kept before may be stale, and is
        // forgotten.
        signaleEntendu(true);
        entendue_ = true;
        bool enAttente = false; // a beat sent, its answer not read yet
        auto dernierSigne = Horloge::now(), dernierEnvoi = Horloge::now();
        auto dernierNettoyage = Horloge::now() - std::chrono::minutes(1);
        bool releve = false; // the beat sent reads the journal
        bool perdu = false;
        while (!veilleur_.arretDemande() && !perdu) {
            const auto maintenant = Horloge::now();
            if (!enAttente && maintenant - dernierEnvoi >= battement) {
                // Once a minute the beat cleans the journal instead.
                bool envoye = false;
                releve = false;
                if (maintenant - dernierNettoyage >= std::chrono::minutes(1)) {
                    dernierNettoyage = maintenant;
                    envoye = PQsendQuery(c.c, kNettoieJournal);
                } else if (journal) {
                    const char* valeur = depuis.c_str();
                    envoye = PQsendQueryParams(c.c, kReleveJournal, 1, nullptr, &valeur, nullptr,
                                               nullptr, 0);
                    releve = true;
                } else {
                    envoye = PQsendQuery(c.c, "SELECT 1");
                }
                if (!envoye) {
                    perdu = true;
                    break;
                }
                enAttente = true;
                dernierEnvoi = maintenant;
            }
            if (maintenant - dernierSigne > kSilenceMax) {
                perdu = true;
                break;
            }
            pollfd p{PQsocket(c.c), POLLIN, 0};
            if (p.fd < 0 || ::poll(&p, 1, journal ? 20 : 100) < 0) {
                perdu = p.fd < 0;
                continue;
            }
            if (!(p.revents & (POLLIN | POLLERR | POLLHUP)))
                continue;
            if (!PQconsumeInput(c.c)) {
                perdu = true;
                break;
            }
            dernierSigne = Horloge::now();
            while (enAttente && !PQisBusy(c.c)) {
                PGresult* r = PQgetResult(c.c);
                if (!r) {
                    enAttente = false;
                    break;
                }
                const auto statut = PQresultStatus(r);
                if (statut != PGRES_TUPLES_OK && statut != PGRES_COMMAND_OK)
                    perdu = true;
                else if (releve && statut == PGRES_TUPLES_OK && PQntuples(r) > 0) {
                    for (int i = 0; i < PQntuples(r); ++i)
                        if (!PQgetisnull(r, i, 1))
                            signaleEcriture(texte(r, i, 1));
                    depuis = texte(r, 0, 0);
                }
                PQclear(r);
            }
            while (PGnotify* n = PQnotifies(c.c)) {
                const std::string fichier = n->extra ? n->extra : "";
                PQfreemem(n);
                signaleEcriture(fichier);
            }
            if (PQstatus(c.c) != CONNECTION_OK)
                perdu = true;
        }
        entendue_ = false;
        signaleEntendu(false);
        if (perdu)
            attend(std::chrono::milliseconds(200));
    }
}

void BasePostgresql::ecritureFaite(const std::string& fichier) {
    {
        auto b = emprunte();
        b->execute(kSignale, {fichier});
    }
    signaleEcriture(fichier);
}

Reserve<BasePostgresql::Lien>::Bail BasePostgresql::emprunte() {
    auto b = reserve_.emprunte(attente_);
    if (!b) {
        noteAttenteDepassee();
        throw postgresql::AttenteDepassee("PostgreSQL : aucune connexion libre après " +
                                          std::to_string(attente_.count()) + " s");
    }
    // One that is not open is opened only when none open is idle: through a pooler in session
    // mode, the idle ones hold the pooler's connections, which a new one would wait for.
    if (!(*b)->c || PQstatus((*b)->c) != CONNECTION_OK) {
        if (auto ouverte = reserve_.retire(
                [](const Lien& l) { return l.c && PQstatus(l.c) == CONNECTION_OK; })) {
            std::swap(**b, *ouverte);
            reserve_.rend(std::move(*ouverte));
        }
    }
    // A connection the database dropped (restart, network), even while it was idle here, or
    // not opened yet, is opened here, before anything is sent on it; one that cannot be goes
    // back all the same.
    if ((*b)->perdu()) {
        try {
            (*b)->ouvre(uri_, attente_);
        } catch (const postgresql::AttenteDepassee&) {
            noteAttenteDepassee();
            throw postgresql::AttenteDepassee("PostgreSQL : aucune connexion donnée par la base "
                                              "ou son pooler après " +
                                              std::to_string(attente_.count()) + " s");
        }
    }
    return std::move(*b);
}

void BasePostgresql::noteAttenteDepassee() {
    attentesDepassees_.fetch_add(1, std::memory_order_relaxed);
    derniereAttenteDepassee_.store(std::chrono::steady_clock::now().time_since_epoch().count(),
                                   std::memory_order_relaxed);
}

void BasePostgresql::remetEnEtat(Lien& l) {
    l.delai(postgresql::kDelaiRequete);
    // One left inside a transaction (its end failed) is not handed to anyone else.
    if (l.c &&
        (PQtransactionStatus(l.c) != PQTRANS_IDLE || PQpipelineStatus(l.c) != PQ_PIPELINE_OFF)) {
        PQfinish(l.c);
        l.c = nullptr;
    }
}

void BasePostgresql::lit(const std::function<void(Lien&)>& lecture) {
    for (int essai = 0;; ++essai) {
        auto b = emprunte();
        try {
            lecture(*b);
            return;
        } catch (const postgresql::AttenteDepassee&) {
            // Waited long enough already.
            throw;
        } catch (const std::exception&) {
            if (essai > 0 || !b->perdu())
                throw;
        }
    }
}

void BasePostgresql::migre(Lien& l) {
    Transaction t(l);
    // Servers started together: one migrates, the others wait and then find it done.
    l.executeSql("SELECT pg_advisory_xact_lock(7451937166252860001)");
    l.executeSql("CREATE TABLE IF NOT EXISTS galeries_schema(version integer NOT NULL)");
    const Lignes r = l.Connexion::execute("SELECT max(version) FROM galeries_schema", {});
    const int version = PQgetisnull(r.get(), 0, 0) ? 0 : std::stoi(PQgetvalue(r.get(), 0, 0));
    if (version > static_cast<int>(kMigrations.size()))
        throw std::runtime_error("PostgreSQL : la base est au schéma " + std::to_string(version) +
                                 ", plus récent que ce serveur (" +
                                 std::to_string(kMigrations.size()) + ")");
    for (std::size_t v = version; v < kMigrations.size(); ++v) {
        l.executeSql(kMigrations[v].sql);
        if (kMigrations[v].etape)
            kMigrations[v].etape(l.c);
        if (kMigrations[v].fin)
            l.executeSql(kMigrations[v].fin);
    }
    if (version < static_cast<int>(kMigrations.size())) {
        l.executeSql("DELETE FROM galeries_schema");
        const std::string insere =
            "INSERT INTO galeries_schema VALUES (" + std::to_string(kMigrations.size()) + ")";
        l.executeSql(insere.c_str());
    }
    t.valide();
}

NoteDessin BasePostgresql::note(const std::string& fichier) {
    NoteDessin n{fichier, 0, 0};
    lit([&](Lien& l) {
        const auto r = l.execute(kNote, {fichier});
        n.votes = entier(r.get(), 0, 0);
        n.somme = entier(r.get(), 0, 1);
    });
    return n;
}

std::int64_t BasePostgresql::nbCommentaires(const std::string& fichier) {
    std::int64_t n = 0;
    lit([&](Lien& l) { n = entier(l.execute(kNbCommentaires, {fichier}).get(), 0, 0); });
    return n;
}

bool BasePostgresql::vote(const std::string& fichier, const std::string& adresse, int note,
                          std::int64_t quand) {
    auto b = emprunte();
    // One statement, committed when it returns; the key keeps one vote per visitor even
    // when two servers take the same visitor's votes at once.
    const auto r = b->execute(kVote, {fichier, visiteurDe(adresse), adresse, std::to_string(note),
                                      std::to_string(quand)});
    if (PQntuples(r.get()) != 1)
        return false;
    // This server's next request shows it, before the notification comes back.
    signaleEcriture(fichier);
    return true;
}

void BasePostgresql::commente(const Commentaire& c, const std::string& adresse) {
    {
        auto b = emprunte();
        b->execute(kCommente, {c.fichier, c.nom, c.message, adresse, std::to_string(c.quand)});
    }
    signaleEcriture(c.fichier);
}

namespace {
constexpr const char* kNoteEtCommentairesEnVol = "galeries_note_commentaires";
constexpr const char* kFicheEnVol = "galeries_fiche";

// The same reads for the drawings of an array, each row led by its drawing's place in it.
constexpr const char* kNoteEtCommentairesLot =
    "SELECT d.n, v.n, v.s, (SELECT count(*) FROM commentaires WHERE fichier = d.f)"
    " FROM unnest($1::text[]) WITH ORDINALITY AS d(f, n),"
    " LATERAL (SELECT count(*) AS n, coalesce(sum(note), 0) AS s FROM votes WHERE fichier = d.f) v"
    " ORDER BY 1";
constexpr const char* kFicheLot =
    "SELECT d.n, 0, v.n, v.s, '', '', 0::bigint FROM unnest($1::text[]) WITH ORDINALITY AS d(f, n),"
    " LATERAL (SELECT count(*) AS n, coalesce(sum(note), 0) AS s FROM votes WHERE fichier = d.f) v"
    " UNION ALL SELECT d.n, 1, c.id, 0, c.nom, c.message, c.quand"
    " FROM unnest($1::text[]) WITH ORDINALITY AS d(f, n) JOIN commentaires c ON c.fichier = d.f"
    " ORDER BY 1, 2, 3";

using postgresql::Tranche;

Tranche entiere(const PGresult* r) {
    return {r, 0, PQntuples(r), 0};
}

std::pair<NoteDessin, std::int64_t> noteEtCommentairesDe(const Tranche& t,
                                                         const std::string& fichier) {
    const int i = t.premiere, c = t.colonne;
    return {NoteDessin{fichier, entier(t.resultat, i, c), entier(t.resultat, i, c + 1)},
            entier(t.resultat, i, c + 2)};
}

// kFiche's rows: the rating first (kind 0), then the comments.
FicheDessin ficheDe(const Tranche& t, const std::string& fichier) {
    FicheDessin f{NoteDessin{fichier, 0, 0}, {}};
    const PGresult* r = t.resultat;
    const int c = t.colonne;
    for (int i = t.premiere; i < t.fin; ++i) {
        if (entier(r, i, c) == 0) {
            f.note.votes = entier(r, i, c + 1);
            f.note.somme = entier(r, i, c + 2);
        } else {
            f.commentaires.push_back(
                Commentaire{fichier, texte(r, i, c + 3), texte(r, i, c + 4), entier(r, i, c + 5)});
        }
    }
    return f;
}

// The loop's connection is made once per storage with the statements it is first given:
// every read sent on it is one of this list.
const std::vector<postgresql::RequeteNommee>& requetesEnVol() {
    static const std::vector<postgresql::RequeteNommee> requetes = {
        {kNoteEtCommentairesEnVol, kSql[kNoteEtCommentaires], 1, kNoteEtCommentairesLot},
        {kFicheEnVol, kSql[kFiche], 1, kFicheLot}};
    return requetes;
}

// Sends `nom` on `boucle`'s connection; `fin` gets its rows, or null to be read through
// the pool.
void envoieEnVol(boost::asio::io_context& boucle, std::uint64_t stockage, const std::string& uri,
                 bool parPooler, std::chrono::seconds attente, const char* nom,
                 const std::string& fichier, postgresql::LecturesEnVol::Fin fin) {
    auto& lectures = boost::asio::use_service<postgresql::LecturesParBoucle>(
                         static_cast<boost::asio::execution_context&>(boucle))
                         .pour(stockage, uri, requetesEnVol(), parPooler, attente);
    if (!lectures.envoie(nom, {fichier}, std::move(fin)))
        // The loop's connection is not ready (being opened, or again) or has too many reads
        // waiting: to the pool meanwhile, so that this thread never waits for a connection.
        boost::asio::post(boucle, [fin = std::move(fin)] { fin(nullptr); });
}
} // namespace

bool BasePostgresql::noteEtCommentairesSansAttendre(boost::asio::io_context& boucle,
                                                    const std::string& fichier, SuiteNote suite) {
    if (!litSansAttendre())
        return false;
    envoieEnVol(boucle, numero_, uri_, parPooler_, attente_, kNoteEtCommentairesEnVol, fichier,
                [this, fichier, suite = std::move(suite)](const Tranche* t) {
                    if (t && t->lignes() == 1 && t->colonnes() == 3) {
                        lecturesSansAttente_.fetch_add(1, std::memory_order_relaxed);
                        suite(noteEtCommentairesDe(*t, fichier));
                    } else {
                        lecturesRenvoyees_.fetch_add(1, std::memory_order_relaxed);
                        suite(std::nullopt);
                    }
                });
    return true;
}

bool BasePostgresql::ficheSansAttendre(boost::asio::io_context& boucle, const std::string& fichier,
                                       SuiteFiche suite) {
    if (!litSansAttendre())
        return false;
    envoieEnVol(boucle, numero_, uri_, parPooler_, attente_, kFicheEnVol, fichier,
                [this, fichier, suite = std::move(suite)](const Tranche* t) {
                    // Always the rating's row first.
                    if (t && t->colonnes() == 6 && t->lignes() >= 1 &&
                        entier(t->resultat, t->premiere, t->colonne) == 0) {
                        lecturesSansAttente_.fetch_add(1, std::memory_order_relaxed);
                        suite(ficheDe(*t, fichier));
                    } else {
                        lecturesRenvoyees_.fetch_add(1, std::memory_order_relaxed);
                        suite(std::nullopt);
                    }
                });
    return true;
}

// One statement, one round trip, for the header of a drawing.
std::pair<NoteDessin, std::int64_t> BasePostgresql::noteEtCommentaires(const std::string& fichier) {
    std::pair<NoteDessin, std::int64_t> n{NoteDessin{fichier, 0, 0}, 0};
    lit([&](Lien& l) {
        n = noteEtCommentairesDe(entiere(l.execute(kNoteEtCommentaires, {fichier}).get()), fichier);
    });
    return n;
}

FicheDessin BasePostgresql::fiche(const std::string& fichier) {
    FicheDessin f;
    lit([&](Lien& l) { f = ficheDe(entiere(l.execute(kFiche, {fichier}).get()), fichier); });
    return f;
}

std::vector<Commentaire> BasePostgresql::commentaires(const std::string& fichier) {
    std::vector<Commentaire> liste;
    lit([&](Lien& l) { liste = toutes(l.execute(kCommentaires, {fichier}), litCommentaire); });
    return liste;
}

std::int64_t BasePostgresql::totalVotes() {
    std::int64_t n = 0;
    lit([&](Lien& l) { n = entier(l.execute(kTotalVotes, {}).get(), 0, 0); });
    return n;
}

std::int64_t BasePostgresql::totalCommentaires() {
    std::int64_t n = 0;
    lit([&](Lien& l) { n = entier(l.execute(kTotalCommentaires, {}).get(), 0, 0); });
    return n;
}

std::vector<NoteDessin> BasePostgresql::mieuxNotes(int limite) {
    std::vector<NoteDessin> liste;
    lit([&](Lien& l) {
        liste =
            toutes(l.execute(kMieuxNotes, {std::to_string(limite)}), [](const PGresult* r, int i) {
                return NoteDessin{texte(r, i, 0), entier(r, i, 1), entier(r, i, 2)};
            });
    });
    return liste;
}

std::vector<NoteDessin> BasePostgresql::plusCommentes(int limite) {
    std::vector<NoteDessin> liste;
    lit([&](Lien& l) {
        liste = toutes(l.execute(kPlusCommentes, {std::to_string(limite)}),
                       [](const PGresult* r, int i) {
                           return NoteDessin{texte(r, i, 0), 0, entier(r, i, 1)};
                       });
    });
    return liste;
}

std::vector<Commentaire> BasePostgresql::derniersCommentaires(int limite) {
    std::vector<Commentaire> liste;
    lit([&](Lien& l) {
        liste = toutes(l.execute(kDerniersCommentaires, {std::to_string(limite)}), litCommentaire);
    });
    return liste;
}

void BasePostgresql::indexe(const Catalogue& catalogue) {
    auto lignes = std::make_shared<std::vector<LigneIndex>>(lignesIndex(catalogue));
    const std::string galerie = galeries::empreinte(catalogue);
    const std::string empreinte = empreinteIndexDe(galerie);
    construitIndex(empreinte, *lignes);
    std::lock_guard v(verrouIndex_);
    empreinte_ = empreinte;
    empreinteGalerie_ = galerie;
    lignes_ = std::move(lignes);
    catalogue_.reset();
    signale_ = std::chrono::steady_clock::now();
}

std::string BasePostgresql::empreinteIndex() {
    std::lock_guard v(verrouIndex_);
    return empreinteGalerie_;
}

void BasePostgresql::enService(std::shared_ptr<const Catalogue> catalogue) {
    std::lock_guard v(verrouIndex_);
    if (catalogue && empreinteIndexDe(galeries::empreinte(*catalogue)) == empreinte_) {
        // The gallery itself is kept already: its rows are made from it should they be needed.
        catalogue_ = std::move(catalogue);
        lignes_.reset();
    }
}

void BasePostgresql::construitIndex(const std::string& empreinte,
                                    const std::vector<LigneIndex>& lignes) {
    auto b = emprunte();
    // Another server building the same large index may hold its lock for long.
    b->delai(std::chrono::hours(1));
    {
        // Only this fingerprint's rows are written: searches of other galleries, votes and
        // comments go on meanwhile; a server building the same index waits, then finds it.
        Transaction t(*b);
        // A large gallery may take longer than a request is allowed to.
        b->executeSql("SET LOCAL statement_timeout = 0");
        b->execute(kVerrouIndex, {"galeries index " + empreinte});
        if (PQntuples(b->execute(kIndexConnu, {empreinte}).get()) > 0) {
            b->execute(kMarqueIndex, {empreinte});
        } else {
            b->execute(kOublieAlias, {empreinte});
            const std::string numero = texte(b->execute(kDeclareIndex, {empreinte}).get(), 0, 0);
            for (std::size_t debut = 0; debut < lignes.size(); debut += kLignesParEnvoi) {
                std::string ordres, chemins, genres, noms, textes;
                for (std::size_t i = debut; i < lignes.size() && i < debut + kLignesParEnvoi; ++i) {
                    ajouteElement(ordres,
                                  std::to_string(static_cast<std::int64_t>(i + 1) * kPasOrdres));
                    ajouteElement(chemins, lignes[i].chemin);
                    ajouteElement(genres, std::to_string(lignes[i].genre));
                    ajouteElement(noms, lignes[i].nom);
                    ajouteElement(textes, lignes[i].texte);
                }
                b->execute(kAjouteLignes,
                           {numero, fermeTableau(std::move(ordres)),
                            fermeTableau(std::move(chemins)), fermeTableau(std::move(genres)),
                            fermeTableau(std::move(noms)), fermeTableau(std::move(textes))});
            }
        }
        b->execute(kLecteur, {empreinte, serveur_});
        b->execute(kQuitteLecteur, {empreinte, serveur_});
        t.valide();
    }
    b->delai(postgresql::kDelaiRequete);
    // Apart, so that the index just built does not wait on another server's cleaning.
    b->execute(kOublieIndex, {empreinte});
    b->execute(kOublieLecteurs, {});
}

std::optional<std::size_t> BasePostgresql::metsAJourIndex(const Catalogue& avant,
                                                          const Catalogue& apres,
                                                          const std::string& empreinteApres) {
    const std::string ancienne = empreinteIndexDe(galeries::empreinte(avant));
    const std::string nouvelle = empreinteIndexDe(empreinteApres);
    {
        std::lock_guard v(verrouIndex_);
        if (ancienne != empreinte_)
            return std::nullopt;
    }
    const auto anciennes = lignesDe(avant);
    const auto nouvelles = lignesDe(apres);
    // Each row of `apres` found among those of `avant`: names by path, drawings by number in
    // their sub-category; kept rows stay in the order they had.
    std::unordered_map<std::string_view, std::size_t> noms, debuts;
    for (std::size_t i = 0; i < anciennes.size(); ++i) {
        const auto& l = anciennes[i];
        if (!l.sc)
            noms.emplace(l.categorie->nom, i);
        else if (!l.dessin)
            noms.emplace(l.sc->id, i);
        if (l.sc && !l.dessin)
            debuts.emplace(l.sc->id, i + 1);
    }
    std::vector<std::int64_t> places(nouvelles.size(), -1);
    for (std::size_t j = 0; j < nouvelles.size();) {
        const auto& l = nouvelles[j];
        if (!l.sc || !l.dessin) {
            const auto it =
                noms.find(l.sc ? std::string_view(l.sc->id) : std::string_view(l.categorie->nom));
            // A category and a sub-category may share a path ("a" and "a/b" never do).
            if (it != noms.end() && !anciennes[it->second].sc == !l.sc)
                places[j] = static_cast<std::int64_t>(it->second);
            ++j;
            continue;
        }
        const SousCategorie* sc = l.sc;
        std::size_t fin = j;
        while (fin < nouvelles.size() && nouvelles[fin].dessin && nouvelles[fin].sc == sc)
            ++fin;
        if (const auto it = debuts.find(sc->id); it != debuts.end()) {
            std::size_t i = it->second;
            const SousCategorie* ancienne = i < anciennes.size() ? anciennes[i].sc : nullptr;
            for (; j < fin; ++j) {
                while (i < anciennes.size() && anciennes[i].dessin && anciennes[i].sc == ancienne &&
                       anciennes[i].dessin->numero < nouvelles[j].dessin->numero)
                    ++i;
                if (i < anciennes.size() && anciennes[i].dessin && anciennes[i].sc == ancienne &&
                    anciennes[i].dessin->numero == nouvelles[j].dessin->numero)
                    places[j] = static_cast<std::int64_t>(i);
            }
        }
        j = fin;
    }
    std::int64_t derniere = -1;
    for (const std::int64_t p : places)
        if (p >= 0) {
            if (p <= derniere)
                return std::nullopt; // rows kept changed their order: a new index
            derniere = p;
        }
    std::vector<bool> gardee(anciennes.size(), false);
    std::size_t changements = 0;
    std::vector<std::size_t> ecrites; // rows of `apres` to write: new ones, changed ones
    for (std::size_t j = 0; j < nouvelles.size(); ++j) {
        if (places[j] < 0) {
            ecrites.push_back(j);
            continue;
        }
        gardee[static_cast<std::size_t>(places[j])] = true;
        const Dessin* ancien = anciennes[static_cast<std::size_t>(places[j])].dessin;
        const Dessin* nouveau = nouvelles[j].dessin;
        if (nouveau && nouveau != ancien && nouveau->texte != ancien->texte)
            ecrites.push_back(j);
    }
    changements = ecrites.size();
    for (const bool g : gardee)
        changements += !g;
    if (changements > std::max<std::size_t>(anciennes.size() / 4, 10000))
        return std::nullopt; // building it anew costs less

    auto b = emprunte();
    // Declared before the transaction, so that it ends (rolled back when left early) first.
    struct Delai {
        Lien& l;
        ~Delai() { l.delai(postgresql::kDelaiRequete); }
    } retablit{*b};
    b->delai(std::chrono::hours(1));
    Transaction t(*b);
    b->executeSql("SET LOCAL statement_timeout = 0");
    // Both fingerprints' locks, in one order whoever takes them.
    for (const auto& e : std::set<std::string>{ancienne, nouvelle})
        b->execute(kVerrouIndex, {"galeries index " + e});
    if (PQntuples(b->execute(kIndexConnu, {nouvelle}).get()) > 0) {
        // Another server of the same gallery made it already.
        b->execute(kMarqueIndex, {nouvelle});
    } else {
        const auto numero = b->execute(kIndexConnu, {ancienne});
        if (PQntuples(numero.get()) == 0 ||
            PQntuples(b->execute(kAutresLecteurs, {ancienne, serveur_}).get()) > 0)
            return std::nullopt; // not there, or others search it: they keep theirs
        const std::string n = texte(numero.get(), 0, 0);
        std::vector<std::int64_t> ordres;
        ordres.reserve(anciennes.size());
        {
            const auto r = b->execute(kOrdres, {n});
            if (static_cast<std::size_t>(entier(r.get(), 0, 0)) != anciennes.size())
                return std::nullopt;
            const char* p = PQgetvalue(r.get(), 0, 1);
            while (*p) {
                char* fin = nullptr;
                ordres.push_back(std::strtoll(p, &fin, 10));
                if (fin == p || (*fin != ',' && *fin != '\0'))
                    return std::nullopt;
                p = *fin == ',' ? fin + 1 : fin;
            }
        }
        if (ordres.size() != anciennes.size())
            return std::nullopt;
        // A new row between the neighbours that stay, several spread evenly; past the last,
        // the step of a new index.
        std::vector<std::int64_t> nouveauxOrdres(nouvelles.size(), 0);
        for (std::size_t j = 0; j < nouvelles.size();) {
            if (places[j] >= 0) {
                nouveauxOrdres[j] = ordres[static_cast<std::size_t>(places[j])];
                ++j;
                continue;
            }
            std::size_t fin = j;
            while (fin < nouvelles.size() && places[fin] < 0)
                ++fin;
            const auto k = static_cast<std::int64_t>(fin - j);
            const std::int64_t avantGroupe = j == 0 ? 0 : nouveauxOrdres[j - 1];
            if (fin < nouvelles.size()) {
                const std::int64_t apresGroupe = ordres[static_cast<std::size_t>(places[fin])];
                if (apresGroupe - avantGroupe <= k)
                    return std::nullopt; // no room left between them
                for (std::int64_t x = 0; x < k; ++x)
                    nouveauxOrdres[j + static_cast<std::size_t>(x)] =
                        avantGroupe + (apresGroupe - avantGroupe) * (x + 1) / (k + 1);
            } else {
                for (std::int64_t x = 0; x < k; ++x)
                    nouveauxOrdres[j + static_cast<std::size_t>(x)] =
                        avantGroupe + (x + 1) * kPasOrdres;
            }
            j = fin;
        }
        std::string parties;
        for (std::size_t i = 0; i < anciennes.size(); ++i)
            if (!gardee[i])
                ajouteElement(parties, std::to_string(ordres[i]));
        for (const std::size_t j : ecrites)
            if (places[j] >= 0)
                ajouteElement(parties, std::to_string(nouveauxOrdres[j]));
        b->execute(kSupprimeLignes, {n, fermeTableau(std::move(parties))});
        for (std::size_t debut = 0; debut < ecrites.size(); debut += kLignesParEnvoi) {
            std::string o, chemins, genres, nomsLignes, textes;
            for (std::size_t i = debut; i < ecrites.size() && i < debut + kLignesParEnvoi; ++i) {
                const LigneIndex l = nouvelles[ecrites[i]].ligne();
                ajouteElement(o, std::to_string(nouveauxOrdres[ecrites[i]]));
                ajouteElement(chemins, l.chemin);
                ajouteElement(genres, std::to_string(l.genre));
                ajouteElement(nomsLignes, l.nom);
                ajouteElement(textes, l.texte);
            }
            b->execute(kAjouteLignes,
                       {n, fermeTableau(std::move(o)), fermeTableau(std::move(chemins)),
                        fermeTableau(std::move(genres)), fermeTableau(std::move(nomsLignes)),
                        fermeTableau(std::move(textes))});
        }
        b->execute(kIndexDevientAlias, {ancienne});
        b->execute(kOublieAlias, {nouvelle});
        b->execute(kAdopteIndex, {nouvelle, n});
    }
    b->execute(kLecteur, {nouvelle, serveur_});
    b->execute(kQuitteLecteur, {nouvelle, serveur_});
    t.valide();
    std::lock_guard v(verrouIndex_);
    empreinte_ = nouvelle;
    empreinteGalerie_ = empreinteApres;
    // The rows to build it again from come with enService(): no copy of every row here.
    lignes_.reset();
    catalogue_.reset();
    signale_ = std::chrono::steady_clock::now();
    return changements;
}

std::vector<Resultat> BasePostgresql::cherche(const std::string& expression, int limite) {
    std::string empreinte;
    std::shared_ptr<const std::vector<LigneIndex>> aReconstruire;
    std::shared_ptr<const Catalogue> catalogue;
    bool signaler = false;
    {
        std::lock_guard v(verrouIndex_);
        empreinte = empreinte_;
        if (std::chrono::steady_clock::now() - signale_ >= signalIndex_) {
            signale_ = std::chrono::steady_clock::now();
            aReconstruire = lignes_;
            catalogue = catalogue_;
            signaler = true;
        }
    }
    if (signaler) {
        bool connu = false;
        lit([&](Lien& l) {
            connu =
                std::string_view(PQcmdTuples(l.execute(kMarqueIndex, {empreinte}).get())) == "1";
            if (connu)
                l.execute(kLecteur, {empreinte, serveur_});
        });
        if (!connu && catalogue)
            construitIndex(empreinte, lignesIndex(*catalogue));
        else if (!connu && aReconstruire)
            construitIndex(empreinte, *aReconstruire);
    }
    std::string mots;
    for (const auto& m : motsDeLExpression(expression)) {
        if (!mots.empty())
            mots += '\n';
        mots += m;
    }
    std::vector<Resultat> liste;
    try {
        lit([&](Lien& l) {
            Transaction t(l);
            l.executeSql(kDelaiRecherche);
            liste = toutes(l.execute(kCherche, {empreinte, mots, std::to_string(limite)}),
                           [](const PGresult* r, int i) {
                               return Resultat{texte(r, i, 0), static_cast<int>(entier(r, i, 1))};
                           });
            t.valide();
        });
    } catch (const postgresql::Interrompue&) {
        noteCoupure();
        return {};
    }
    return liste;
}

std::vector<CommentaireStocke> BasePostgresql::commentairesStockes(const std::string& fichier,
                                                                   const std::string& adresse) {
    std::vector<CommentaireStocke> liste;
    lit([&](Lien& l) {
        liste = toutes(l.execute(kCommentairesStockes, {fichier, adresse}), litCommentaireStocke);
    });
    return liste;
}

std::vector<CommentaireStocke>
BasePostgresql::supprimeCommentaires(const std::vector<std::int64_t>& ids) {
    std::string tableau;
    for (const std::int64_t id : ids)
        ajouteElement(tableau, std::to_string(id));
    auto b = emprunte();
    // One statement: all of them or none.
    auto liste = toutes(b->execute(kSupprimeCommentaires, {fermeTableau(std::move(tableau))}),
                        litCommentaireStocke);
    std::sort(liste.begin(), liste.end(),
              [](const CommentaireStocke& a, const CommentaireStocke& b) { return a.id < b.id; });
    return liste;
}

std::vector<VoteStocke> BasePostgresql::votesStockes(const std::string& fichier) {
    std::vector<VoteStocke> liste;
    lit([&](Lien& l) {
        liste = toutes(l.execute(kVotesStockes, {fichier}), [](const PGresult* r, int i) {
            return VoteStocke{texte(r, i, 0), texte(r, i, 1),  entier(r, i, 2),
                              texte(r, i, 3), entier(r, i, 4), entier(r, i, 5)};
        });
    });
    return liste;
}

std::vector<std::string> BasePostgresql::supprimeVotes(const std::vector<VoteStocke>& votes) {
    std::string fichiers, visiteurs, rangs;
    for (const auto& v : votes) {
        ajouteElement(fichiers, v.fichier);
        ajouteElement(visiteurs, v.visiteur);
        ajouteElement(rangs, std::to_string(v.rang));
    }
    auto b = emprunte();
    // One statement: all of them or none.
    return toutes(b->execute(kSupprimeVotes,
                             {fermeTableau(std::move(fichiers)), fermeTableau(std::move(visiteurs)),
                              fermeTableau(std::move(rangs))}),
                  [](const PGresult* r, int i) { return texte(r, i, 0); });
}

void BasePostgresql::sonde() {
    // Requests refused for want of a connection a moment ago: this one may have found one,
    // the others do not.
    const auto depassee = std::chrono::steady_clock::duration(
        derniereAttenteDepassee_.load(std::memory_order_relaxed));
    if (depassee.count() != 0 && std::chrono::steady_clock::now().time_since_epoch() - depassee <
                                     attente_ + std::chrono::seconds(2))
        throw postgresql::AttenteDepassee(
            "PostgreSQL : des requêtes attendent une connexion plus de " +
            std::to_string(attente_.count()) + " s");
    lit([](Lien& l) {
        Transaction t(l);
        l.executeSql("SET LOCAL statement_timeout = 2000");
        l.executeSql("SELECT 1 FROM votes LIMIT 1");
        l.executeSql("SELECT txid_current()");
        t.valide();
    });
}

} // namespace galeries
