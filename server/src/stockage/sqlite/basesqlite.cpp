// SPDX-License-Identifier: GPL-3.0-or-later
#include "stockage/sqlite/basesqlite.h"

#include "cp1252.h"
#include "galerie/catalogue.h"
#include "journal/journal.h"
#include "stockage/votesanciens.h"
#include "visiteur/visiteur.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <numeric>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace galeries {

namespace fs = std::filesystem;

namespace {
// A vote is one per visitor (visiteurDe()) and drawing; `rang` keeps apart the votes an
// older base held of one visitor (votesanciens.h). A comment's identifier is never given
// again, even that of the last one removed: a moderator's list stays true.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS votes(
    fichier TEXT NOT NULL,
    visiteur TEXT NOT NULL,
    rang INTEGER NOT NULL DEFAULT 0,
    adresse TEXT NOT NULL,
    note INTEGER NOT NULL CHECK (note BETWEEN 1 AND 5),
    quand INTEGER NOT NULL,
    PRIMARY KEY (fichier, visiteur, rang)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS commentaires(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    fichier TEXT NOT NULL,
    nom TEXT NOT NULL,
    message TEXT NOT NULL,
    adresse TEXT NOT NULL,
    quand INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS commentaires_par_fichier ON commentaires(fichier, id);
CREATE TABLE IF NOT EXISTS sante(cle INTEGER PRIMARY KEY, quand INTEGER NOT NULL);
)";
// In user_version. 0: a base of before, one vote per address, comments' identifiers reused.
constexpr int kVersionSchema = 1;

// From 0 to 1: both tables made anew in the new form, every row copied.
constexpr const char* kVotesNeufs = R"(
CREATE TABLE votes_neufs(
    fichier TEXT NOT NULL,
    visiteur TEXT NOT NULL,
    rang INTEGER NOT NULL DEFAULT 0,
    adresse TEXT NOT NULL,
    note INTEGER NOT NULL CHECK (note BETWEEN 1 AND 5),
    quand INTEGER NOT NULL,
    PRIMARY KEY (fichier, visiteur, rang)) WITHOUT ROWID;
)";
constexpr const char* kVotesRemplaces = R"(
DROP TABLE votes;
ALTER TABLE votes_neufs RENAME TO votes;
CREATE TABLE commentaires_neufs(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    fichier TEXT NOT NULL,
    nom TEXT NOT NULL,
    message TEXT NOT NULL,
    adresse TEXT NOT NULL,
    quand INTEGER NOT NULL);
INSERT INTO commentaires_neufs(id, fichier, nom, message, adresse, quand)
    SELECT id, fichier, nom, message, adresse, quand FROM commentaires ORDER BY id;
DROP TABLE commentaires;
ALTER TABLE commentaires_neufs RENAME TO commentaires;
)";

// The index file. "version" names the way it is built: another one means rebuild.
// Prefix indexes of 3 to 5 characters: a search word is a prefix from 3 on, and without them
// FTS5 merges the lists of every word it begins ("cha": hundreds) twice a search, once to
// count, once to rank. The same matches, the same ranks; the file about 13 % larger.
constexpr const char* kSchemaIndex = R"(
CREATE TABLE etat(cle TEXT PRIMARY KEY, valeur TEXT NOT NULL) WITHOUT ROWID;
CREATE VIRTUAL TABLE recherche USING fts5(
    chemin UNINDEXED, genre UNINDEXED, nom, texte,
    tokenize = 'unicode61 remove_diacritics 2', prefix = '3 4 5');
)";
constexpr const char* kVersionIndex = "4";
constexpr std::size_t kLignesParTranche = 250000;

// Matches ranked per search, in gallery order (names first), and the CPU time a search
// may take: a word found in every drawing costs no more than a rare one.
constexpr std::int64_t kMaxCandidats = 5000;
constexpr std::chrono::microseconds kBudgetRecherche{300000};

struct Descripteur {
    explicit Descripteur(int f) : fd(f) {}
    ~Descripteur() {
        if (fd >= 0)
            ::close(fd);
    }
    Descripteur(const Descripteur&) = delete;
    Descripteur& operator=(const Descripteur&) = delete;
    int fd;
};

Commentaire litCommentaire(sqlite::Curseur& c) {
    return Commentaire{c.texte(0), c.texte(1), c.texte(2), c.entier(3)};
}

CommentaireStocke litCommentaireStocke(sqlite::Curseur& c) {
    return CommentaireStocke{c.entier(0), c.texte(1), c.texte(2),
                             c.texte(3),  c.texte(4), c.entier(5)};
}

// A drawing's path in the index: the search line names it as the tree does (007), so both
// open the same place.
std::string cheminDessin(const SousCategorie& sc, const Dessin& d) {
    return sc.id + "/" + nomDessin(d.numero) + ".txt";
}

// Brings the base to the schema of this server, all at once or not at all; servers
// started together wait for the first one's write lock and then find it done.
void metsAJour(sqlite::Connexion& c) {
    sqlite::Transaction t(c);
    std::int64_t version = 0;
    {
        auto q = c.prepare("PRAGMA user_version");
        if (q.ligne())
            version = q.entier(0);
    }
    if (version > kVersionSchema)
        throw std::runtime_error("la base est au schéma " + std::to_string(version) +
                                 ", plus récent que ce serveur (" + std::to_string(kVersionSchema) +
                                 ")");
    bool ancienne = false;
    {
        auto q = c.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'votes'");
        ancienne = q.ligne();
    }
    if (ancienne && version < 1) {
        c.executeSql(kVotesNeufs);
        std::vector<VoteAncien> votes;
        std::vector<std::pair<std::int64_t, std::int64_t>> notes; // note, quand
        {
            auto q = c.prepare("SELECT fichier, adresse, note, quand FROM votes"
                               " ORDER BY quand, adresse, fichier");
            while (q.ligne()) {
                votes.push_back(VoteAncien{q.texte(0), q.texte(1)});
                notes.emplace_back(q.entier(2), q.entier(3));
            }
        }
        const auto visiteurs = visiteursDesVotes(votes);
        for (std::size_t i = 0; i < votes.size(); ++i) {
            auto q =
                c.prepare("INSERT INTO votes_neufs(fichier, visiteur, rang, adresse, note, quand)"
                          " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
            q.lie(1, votes[i].fichier)
                .lie(2, visiteurs[i].visiteur)
                .lie(3, std::int64_t{visiteurs[i].rang})
                .lie(4, votes[i].adresse)
                .lie(5, notes[i].first)
                .lie(6, notes[i].second);
            q.execute();
        }
        c.executeSql(kVotesRemplaces);
    }
    c.executeSql(kSchema);
    const std::string neuve = "PRAGMA user_version = " + std::to_string(kVersionSchema);
    c.executeSql(neuve.c_str());
    t.valide();
}

constexpr std::chrono::milliseconds kAttenteEcrivain{10000};
constexpr std::chrono::milliseconds kAttenteSonde{1000};
} // namespace

namespace {
std::atomic<std::uint64_t> basesOuvertes{0};
} // namespace

BaseSqlite::BaseSqlite(const std::string& chemin, std::size_t connexions, Usage usage)
    : chemin_(chemin), cheminIndex_(chemin + "-recherche"), reserve_(connexions),
      numero_(++basesOuvertes) {
    if (connexions == 0)
        connexions = 1;
    // What a first start makes, and must not leave behind when it cannot make the base.
    std::vector<std::string> nouveaux;
    for (const char* suffixe : {"", "-wal", "-shm", "-journal"}) {
        std::error_code ec;
        if (!fs::exists(chemin + suffixe, ec) && !ec)
            nouveaux.push_back(chemin + suffixe);
    }
    const bool premiere = nouveaux.size() == 4;
    std::vector<Lien> liens;
    if (usage == Usage::Moderation) {
        // A mistyped name must not become an empty base; the index and what a rebuild
        // leaves belong to the server.
        std::error_code ec;
        if (!fs::is_regular_file(chemin, ec))
            throw std::runtime_error("base introuvable : " + chemin);
        liens = ouvre(chemin, sqlite::Acces::Ecriture, connexions);
        lectureSeule_ = liens.front().connexion->lectureSeule();
        attachees_.assign(connexions, 0);
        for (auto& l : liens)
            reserve_.ajoute(std::move(l));
        return;
    }
    try {
        liens = ouvre(chemin, sqlite::Acces::Ecriture, connexions);
        lectureSeule_ = liens.front().connexion->lectureSeule();
    } catch (const sqlite::Erreur& e) {
        // A folder that does not exist is a mistake in the setting, not a full disk.
        std::error_code ec;
        const fs::path dossier = fs::path(chemin).parent_path();
        if (!e.refusDuDisque() ||
            (premiere && !fs::is_directory(dossier.empty() ? fs::path(".") : dossier, ec)))
            throw;
        liens.clear();
        if (premiere) {
            // No base yet and none can be made (full disk, read-only folder): an empty one in
            // memory is served read-only, and no empty file is left to be taken for a base.
            for (const auto& f : nouveaux)
                fs::remove(f, ec);
            liens = ouvreVide(connexions);
        } else {
            // WAL needs its -shm file even to read, and a full disk or a read-only folder
            // cannot hold one: read the file as it stands, without locks.
            liens = ouvre(sqlite::uri(chemin, "immutable=1"), sqlite::Acces::Lecture, connexions);
        }
        lectureSeule_ = true;
    }
    attachees_.assign(connexions, 0);
    for (auto& l : liens)
        reserve_.ajoute(std::move(l));
    // What a rebuild cut short left behind.
    std::error_code ec;
    fs::remove(cheminIndex_ + "-neuf", ec);
    // An update of the index cut short left its journal, which connections reading the index
    // cannot play back: it is, here.
    if (!lectureSeule_ && fs::exists(cheminIndex_ + "-journal", ec) &&
        fs::exists(cheminIndex_, ec)) {
        try {
            sqlite::Connexion c(cheminIndex_);
            c.executeSql("SELECT count(*) FROM etat");
        } catch (const sqlite::Erreur& e) {
            journal("Base : journal de l'index non rejoué (" + std::string(e.what()) + ")");
        }
    }
}

std::vector<BaseSqlite::Lien> BaseSqlite::ouvre(const std::string& chemin, sqlite::Acces acces,
                                                std::size_t connexions) {
    std::vector<Lien> liens;
    for (std::size_t i = 0; i < connexions; ++i) {
        auto c = std::make_unique<sqlite::Connexion>(chemin, acces);
        if (acces == sqlite::Acces::Ecriture) {
            if (i == 0) {
                c->executeSql("PRAGMA journal_mode=WAL");
                // A file the system lets us read only is served as it stands.
                if (!c->lectureSeule())
                    metsAJour(*c);
                // Older bases held the search index; it lives in its own file now.
                // Left where it is should it not go: the base serves without it.
                try {
                    c->executeSql("DROP TABLE IF EXISTS recherche");
                } catch (const sqlite::Erreur& e) {
                    journal("Base : ancienne table de recherche non supprimée (" +
                            std::string(e.what()) + ")");
                }
            }
            // A vote or comment acknowledged with "OK" must survive a power cut.
            c->executeSql("PRAGMA synchronous=FULL");
        } else if (i == 0) {
            c->executeSql("SELECT count(*) FROM votes");
        }
        liens.push_back(Lien{std::move(c), 0, false, i});
    }
    return liens;
}

std::vector<BaseSqlite::Lien> BaseSqlite::ouvreVide(std::size_t connexions) {
    std::vector<Lien> liens;
    for (std::size_t i = 0; i < connexions; ++i) {
        auto c = std::make_unique<sqlite::Connexion>(":memory:");
        c->executeSql(kSchema);
        // Every write fails, as on a base opened to read.
        c->executeSql("PRAGMA query_only = ON");
        liens.push_back(Lien{std::move(c), 0, false, i});
    }
    return liens;
}

void BaseSqlite::detache(Lien& l) {
    l.connexion->executeSql("DETACH DATABASE idx");
    l.index = false;
    if (l.classement) {
        l.classement->tailles.reset();
        l.classement->mots.reset();
    }
    l.memoire.reset();
    std::lock_guard verrou(verrouAttachees_);
    attachees_[l.numero] = 0;
}

bool BaseSqlite::attacheIndex(Lien& l) {
    const std::uint64_t g = generation_.load();
    if (l.generation == g)
        return l.index;
    if (l.index)
        detache(l);
    l.generation = g;
    try {
        // Written in place by metsAJourIndex(): read under SQLite's locks.
        auto q = l.connexion->prepare("ATTACH DATABASE ?1 AS idx");
        q.lie(1, sqlite::uri(cheminIndex_, "mode=ro"));
        q.execute();
    } catch (const sqlite::Erreur&) {
        return false; // no index yet: nothing to search
    }
    bool bonneVersion = false;
    std::string empreinteIndex;
    try {
        auto v = l.connexion->prepare("SELECT cle, valeur FROM idx.etat");
        while (v.ligne()) {
            const std::string cle = v.texte(0);
            if (cle == "version")
                bonneVersion = v.texte(1) == kVersionIndex;
            else if (cle == "empreinte")
                empreinteIndex = v.texte(1);
        }
    } catch (const sqlite::Erreur&) {
        // Not an index of ours: rebuilt at the next scan.
    }
    l.index = true;
    if (bonneVersion) {
        // Read through the system's page cache, shared by every connection, rather than
        // copied into each one's own: the file is shrunk only once no connection has it
        // attached.
        l.connexion->executeSql("PRAGMA idx.mmap_size = 1073741824");
        if (!l.classement)
            l.classement = &sqlite::ajoutePertinence(*l.connexion);
        l.memoire = memoire(l, empreinteIndex);
        l.classement->tailles = l.memoire ? l.memoire->tailles : nullptr;
        l.classement->mots = l.memoire ? l.memoire->mots : nullptr;
        std::lock_guard verrou(verrouAttachees_);
        attachees_[l.numero] = g;
    } else {
        detache(l);
    }
    return l.index;
}

std::shared_ptr<const BaseSqlite::MemoireIndex> BaseSqlite::memoire(Lien& l,
                                                                    const std::string& empreinte) {
    if (empreinte.empty())
        return nullptr; // no key to share it by: everything is read from the index
    std::lock_guard verrou(verrouMemoire_);
    // That of indexes no connection reads any more goes.
    std::erase_if(memoires_, [](const auto& m) { return m.second.use_count() == 1; });
    auto& m = memoires_[empreinte];
    if (m)
        return m;
    try {
        auto nouvelle = std::make_shared<MemoireIndex>();
        nouvelle->tailles = sqlite::TaillesLignes::lis(
            *l.connexion, "SELECT id, sz FROM idx.recherche_docsize", kPasLignes);
        // Counted over the whole index, a fraction of a second once. Without them, bm25's
        // passes count.
        try {
            l.connexion->executeSql("CREATE VIRTUAL TABLE IF NOT EXISTS temp.vocabulaire"
                                    " USING fts5vocab(idx, recherche, row)");
            nouvelle->mots =
                sqlite::ComptesMots::lis(*l.connexion, "SELECT term, doc FROM temp.vocabulaire");
            l.connexion->executeSql("DROP TABLE temp.vocabulaire");
        } catch (const sqlite::Erreur& e) {
            journal("Base : mots de l'index non comptés (" + std::string(e.what()) + ")");
        }
        auto q = l.connexion->prepare("SELECT id, c0, c1 FROM idx.recherche_content");
        while (q.ligne()) {
            const std::int64_t id = q.entier(0), genre = q.entier(2);
            const std::string_view chemin = q.octets(1);
            // Never so with an index of ours; such a row is read from the index when shown.
            if (id <= 0 || id % kPasLignes != 0 || id / kPasLignes > (std::int64_t{1} << 26) ||
                genre < 0 || genre > 2 || nouvelle->chemins.size() + chemin.size() > UINT32_MAX)
                continue;
            const auto r = MemoireIndex::place(id);
            if (r >= nouvelle->genres.size()) {
                nouvelle->genres.resize(r + 1, -1);
                nouvelle->debuts.resize(r + 1, 0);
                nouvelle->fins.resize(r + 1, 0);
            }
            nouvelle->genres[r] = static_cast<std::int8_t>(genre);
            nouvelle->debuts[r] = static_cast<std::uint32_t>(nouvelle->chemins.size());
            nouvelle->chemins += chemin;
            nouvelle->fins[r] = static_cast<std::uint32_t>(nouvelle->chemins.size());
        }
        nouvelle->chemins.shrink_to_fit();
        m = std::move(nouvelle);
    } catch (const sqlite::Erreur& e) {
        // Searches still answer the same, reading each row from the index.
        journal("Base : index non gardé en mémoire (" + std::string(e.what()) + ")");
        memoires_.erase(empreinte);
        return nullptr;
    }
    return m;
}

BaseSqlite::~BaseSqlite() {
    veilleur_.arrete();
}

void BaseSqlite::ecouteEcritures(QuandEcrit quandEcrit, QuandEntendu entendu) {
    veilleur_.arrete();
    const bool ecouter = static_cast<bool>(quandEcrit);
    Stockage::ecouteEcritures(std::move(quandEcrit), std::move(entendu));
    // A base read as it stands (full disk, read-only folder) changes under no one.
    if (!ecouter || lectureSeule_)
        return;
    veilleur_.lance("veille-base", [this] { surveille(); });
}

void BaseSqlite::aEcrit(const std::string& fichier) {
    ecritures_.fetch_add(1);
    signaleEcriture(fichier);
}

void BaseSqlite::ecritureFaite(const std::string& fichier) {
    aEcrit(fichier);
}

BaseSqlite::Lecteur& BaseSqlite::lecteur() {
    // The last one this thread used, found without a lock.
    thread_local std::uint64_t base = 0;
    thread_local Lecteur* dernier = nullptr;
    if (base == numero_)
        return *dernier;
    std::lock_guard v(verrouLecteurs_);
    // A thread's own (or that of a thread gone whose identifier it got): the server's threads
    // live as long as it does.
    auto& place = lecteurs_[std::this_thread::get_id()];
    if (!place) {
        auto l = std::make_unique<Lecteur>();
        l->connexion = std::make_unique<sqlite::Connexion>(chemin_, sqlite::Acces::Ecriture);
        place = std::move(l);
    }
    base = numero_;
    dernier = place.get();
    return *dernier;
}

template <class Lecture> auto BaseSqlite::litCourt(Lecture&& lecture) {
    if (!lecteursPermis_.load(std::memory_order_acquire)) {
        auto b = reserve_.emprunte();
        return lecture(*b->connexion);
    }
    Lecteur& l = lecteur();
    std::lock_guard v(l.verrou);
    // Read before the transaction's first read: a write counted by then is in its snapshot.
    const std::uint64_t ecritures = ecritures_.load();
    try {
        if (l.ouverte && l.vue != ecritures) {
            l.ouverte = false;
            l.connexion->prepare("COMMIT").execute();
        }
        if (!l.ouverte) {
            l.connexion->prepare("BEGIN").execute();
            l.ouverte = true;
            l.vue = ecritures;
        }
        return lecture(*l.connexion);
    } catch (...) {
        // Begun anew at the next read, whatever went wrong.
        if (l.ouverte || !l.connexion->autocommit()) {
            l.ouverte = false;
            try {
                l.connexion->executeSql("ROLLBACK");
            } catch (const std::exception&) {
            }
        }
        throw;
    }
}

void BaseSqlite::fermeLecteursDepasses() {
    const std::uint64_t ecritures = ecritures_.load();
    std::lock_guard v(verrouLecteurs_);
    for (auto& [fil, l] : lecteurs_) {
        std::unique_lock u(l->verrou, std::try_to_lock);
        if (!u || !l->ouverte || l->vue == ecritures)
            continue;
        l->ouverte = false;
        try {
            l->connexion->prepare("COMMIT").execute();
        } catch (const std::exception& e) {
            journal("Base : lecture non terminée (" + std::string(e.what()) + ")");
        }
    }
}

void BaseSqlite::surveille() {
    bool vue = false; // `version` holds the last one read
    std::int64_t version = 0;
    std::unique_ptr<sqlite::Connexion> c;
    while (!veilleur_.arretDemande()) {
        try {
            if (!c)
                c = std::make_unique<sqlite::Connexion>(chemin_, sqlite::Acces::Ecriture);
            // Moves with every commit of another connection, this process's own included:
            // those were forgotten precisely already, forgetting all once more is only slower.
            auto q = c->prepare("PRAGMA data_version");
            const std::int64_t lue = q.ligne() ? q.entier(0) : 0;
            if (vue && lue != version)
                aEcrit({});
            version = lue;
            vue = true;
            lecteursPermis_.store(true, std::memory_order_release);
        } catch (const std::exception& e) {
            if (vue)
                journal("Base : relecture de data_version impossible (" + std::string(e.what()) +
                        ")");
            c.reset();
            vue = false;
            // Others' writes not heard: every read in a transaction of its own.
            lecteursPermis_.store(false, std::memory_order_release);
            aEcrit({});
        }
        fermeLecteursDepasses();
        veilleur_.attend(std::chrono::milliseconds(250));
    }
    lecteursPermis_.store(false, std::memory_order_release);
    ecritures_.fetch_add(1);
    fermeLecteursDepasses();
}

NoteDessin BaseSqlite::note(const std::string& fichier) {
    auto b = reserve_.emprunte();
    auto q = b->connexion->prepare(
        "SELECT count(*), coalesce(sum(note), 0) FROM votes WHERE fichier = ?1");
    q.lie(1, fichier);
    NoteDessin n{fichier, 0, 0};
    if (q.ligne()) {
        n.votes = q.entier(0);
        n.somme = q.entier(1);
    }
    return n;
}

// One statement, one read transaction: half the locking of two reads.
std::pair<NoteDessin, std::int64_t> BaseSqlite::noteEtCommentaires(const std::string& fichier) {
    return litCourt([&](sqlite::Connexion& c) {
        auto q = c.prepare("SELECT count(*), coalesce(sum(note), 0),"
                           " (SELECT count(*) FROM commentaires WHERE fichier = ?1)"
                           " FROM votes WHERE fichier = ?1");
        q.lie(1, fichier);
        std::pair<NoteDessin, std::int64_t> r{NoteDessin{fichier, 0, 0}, 0};
        if (q.ligne()) {
            r.first.votes = q.entier(0);
            r.first.somme = q.entier(1);
            r.second = q.entier(2);
        }
        return r;
    });
}

std::int64_t BaseSqlite::nbCommentaires(const std::string& fichier) {
    auto b = reserve_.emprunte();
    auto q = b->connexion->prepare("SELECT count(*) FROM commentaires WHERE fichier = ?1");
    q.lie(1, fichier);
    return q.ligne() ? q.entier(0) : 0;
}

bool BaseSqlite::vote(const std::string& fichier, const std::string& adresse, int note,
                      std::int64_t quand) {
    auto b = reserve_.emprunte();
    auto q = b->connexion->prepare(
        "INSERT INTO votes(fichier, visiteur, rang, adresse, note, quand)"
        " VALUES (?1, ?2, 0, ?3, ?4, ?5) ON CONFLICT (fichier, visiteur, rang) DO NOTHING");
    q.lie(1, fichier)
        .lie(2, visiteurDe(adresse))
        .lie(3, adresse)
        .lie(4, std::int64_t{note})
        .lie(5, quand);
    q.execute();
    if (b->connexion->changements() != 1)
        return false;
    aEcrit(fichier);
    return true;
}

void BaseSqlite::commente(const Commentaire& c, const std::string& adresse) {
    auto b = reserve_.emprunte();
    auto q = b->connexion->prepare("INSERT INTO commentaires(fichier, nom, message, adresse, quand)"
                                   " VALUES (?1, ?2, ?3, ?4, ?5)");
    q.lie(1, c.fichier).lie(2, c.nom).lie(3, c.message).lie(4, adresse).lie(5, c.quand);
    q.execute();
    aEcrit(c.fichier);
}

// One statement, so one read: the page shows a rating and comments of the same moment. One
// row holds the rating, the others the comments.
FicheDessin BaseSqlite::fiche(const std::string& fichier) {
    return litCourt([&](sqlite::Connexion& c) { return fiche(c, fichier); });
}

FicheDessin BaseSqlite::fiche(sqlite::Connexion& c, const std::string& fichier) {
    // No ORDER BY on the whole: it sorted every page's rows in a temporary tree, a third of
    // the read. The comments come in the index's order (fichier, id), checked below.
    auto q = c.prepare(
        "SELECT 0, count(*), coalesce(sum(note), 0), '', '', 0 FROM votes WHERE fichier = ?1"
        " UNION ALL SELECT 1, id, 0, nom, message, quand FROM commentaires WHERE fichier = ?1");
    q.lie(1, fichier);
    FicheDessin f{NoteDessin{fichier, 0, 0}, {}};
    std::vector<std::int64_t> ids;
    // Most drawings have a few comments: room for them from the start.
    f.commentaires.reserve(8);
    ids.reserve(8);
    while (q.ligne()) {
        if (q.entier(0) == 0) {
            f.note.votes = q.entier(1);
            f.note.somme = q.entier(2);
        } else {
            ids.push_back(q.entier(1));
            f.commentaires.push_back(Commentaire{fichier, q.texte(3), q.texte(4), q.entier(5)});
        }
    }
    if (!std::is_sorted(ids.begin(), ids.end())) {
        std::vector<std::size_t> ordre(ids.size());
        std::iota(ordre.begin(), ordre.end(), std::size_t{0});
        std::sort(ordre.begin(), ordre.end(),
                  [&](std::size_t a, std::size_t c) { return ids[a] < ids[c]; });
        std::vector<Commentaire> tries;
        tries.reserve(ordre.size());
        for (std::size_t k : ordre)
            tries.push_back(std::move(f.commentaires[k]));
        f.commentaires = std::move(tries);
    }
    return f;
}

std::vector<Commentaire> BaseSqlite::commentaires(const std::string& fichier) {
    auto b = reserve_.emprunte();
    auto q = b->connexion->prepare("SELECT fichier, nom, message, quand FROM commentaires"
                                   " WHERE fichier = ?1 ORDER BY id");
    q.lie(1, fichier);
    std::vector<Commentaire> liste;
    while (q.ligne())
        liste.push_back(litCommentaire(q));
    return liste;
}

std::int64_t BaseSqlite::totalVotes() {
    auto b = reserve_.emprunte();
    auto q = b->connexion->prepare("SELECT count(*) FROM votes");
    return q.ligne() ? q.entier(0) : 0;
}

std::int64_t BaseSqlite::totalCommentaires() {
    auto b = reserve_.emprunte();
    auto q = b->connexion->prepare("SELECT count(*) FROM commentaires");
    return q.ligne() ? q.entier(0) : 0;
}

std::vector<NoteDessin> BaseSqlite::mieuxNotes(int limite) {
    auto b = reserve_.emprunte();
    auto q = b->connexion->prepare("SELECT fichier, count(*) AS n, sum(note) AS s FROM votes"
                                   " GROUP BY fichier ORDER BY (s * 1.0 / n) DESC, n DESC, fichier"
                                   " LIMIT ?1");
    q.lie(1, std::int64_t{limite});
    std::vector<NoteDessin> liste;
    while (q.ligne())
        liste.push_back(NoteDessin{q.texte(0), q.entier(1), q.entier(2)});
    return liste;
}

std::vector<NoteDessin> BaseSqlite::plusCommentes(int limite) {
    auto b = reserve_.emprunte();
    auto q = b->connexion->prepare("SELECT fichier, count(*) AS n FROM commentaires"
                                   " GROUP BY fichier ORDER BY n DESC, fichier LIMIT ?1");
    q.lie(1, std::int64_t{limite});
    std::vector<NoteDessin> liste;
    while (q.ligne())
        liste.push_back(NoteDessin{q.texte(0), 0, q.entier(1)});
    return liste;
}

std::vector<Commentaire> BaseSqlite::derniersCommentaires(int limite) {
    auto b = reserve_.emprunte();
    auto q = b->connexion->prepare("SELECT fichier, nom, message, quand FROM commentaires"
                                   " ORDER BY id DESC LIMIT ?1");
    q.lie(1, std::int64_t{limite});
    std::vector<Commentaire> liste;
    while (q.ligne())
        liste.push_back(litCommentaire(q));
    return liste;
}

std::vector<CommentaireStocke> BaseSqlite::commentairesStockes(const std::string& fichier,
                                                               const std::string& adresse) {
    auto b = reserve_.emprunte();
    auto q = b->connexion->prepare("SELECT id, fichier, adresse, nom, message, quand"
                                   " FROM commentaires"
                                   " WHERE (?1 = '' OR fichier = ?1) AND (?2 = '' OR adresse = ?2)"
                                   " ORDER BY id");
    q.lie(1, fichier).lie(2, adresse);
    std::vector<CommentaireStocke> liste;
    while (q.ligne())
        liste.push_back(litCommentaireStocke(q));
    return liste;
}

std::vector<CommentaireStocke>
BaseSqlite::supprimeCommentaires(const std::vector<std::int64_t>& ids) {
    auto b = reserve_.emprunte();
    std::vector<CommentaireStocke> supprimes;
    sqlite::Transaction t(*b->connexion);
    for (const std::int64_t id : ids) {
        auto q = b->connexion->prepare("DELETE FROM commentaires WHERE id = ?1"
                                       " RETURNING id, fichier, adresse, nom, message, quand");
        q.lie(1, id);
        while (q.ligne())
            supprimes.push_back(litCommentaireStocke(q));
    }
    t.valide();
    return supprimes;
}

std::vector<VoteStocke> BaseSqlite::votesStockes(const std::string& fichier) {
    auto b = reserve_.emprunte();
    auto q =
        b->connexion->prepare("SELECT fichier, visiteur, rang, adresse, note, quand FROM votes"
                              " WHERE ?1 = '' OR fichier = ?1 ORDER BY quand, fichier, adresse");
    q.lie(1, fichier);
    std::vector<VoteStocke> liste;
    while (q.ligne())
        liste.push_back(
            {q.texte(0), q.texte(1), q.entier(2), q.texte(3), q.entier(4), q.entier(5)});
    return liste;
}

std::vector<std::string> BaseSqlite::supprimeVotes(const std::vector<VoteStocke>& votes) {
    auto b = reserve_.emprunte();
    std::vector<std::string> dessins;
    sqlite::Transaction t(*b->connexion);
    for (const auto& v : votes) {
        auto q = b->connexion->prepare("DELETE FROM votes WHERE fichier = ?1 AND visiteur = ?2"
                                       " AND rang = ?3 RETURNING fichier");
        q.lie(1, v.fichier).lie(2, v.visiteur).lie(3, v.rang);
        while (q.ligne())
            dessins.push_back(q.texte(0));
    }
    t.valide();
    return dessins;
}

void BaseSqlite::sonde() {
    auto b = reserve_.emprunte();
    sqlite::Connexion& c = *b->connexion;
    {
        auto q = c.prepare("SELECT count(*) FROM (SELECT 1 FROM votes LIMIT 1)");
        q.ligne();
    }
    if (lectureSeule_)
        return;
    // A writer holding the base for long makes the server unable to keep votes: that is
    // the answer, given without waiting as long as a vote would.
    struct Attente {
        sqlite::Connexion& c;
        ~Attente() { c.attendEcrivain(kAttenteEcrivain); }
    } retablit{c};
    c.attendEcrivain(kAttenteSonde);
    auto q = c.prepare("INSERT INTO sante(cle, quand) VALUES (1, ?1)"
                       " ON CONFLICT (cle) DO UPDATE SET quand = excluded.quand");
    q.lie(1, static_cast<std::int64_t>(std::time(nullptr)));
    q.execute();
}

void BaseSqlite::indexe(const Catalogue& catalogue) {
    const std::string neuf = cheminIndex_ + "-neuf";
    int ancien = -1; // the file in place, held so that it is freed here
    std::error_code ec;
    fs::remove(neuf, ec);
    try {
        {
            sqlite::Connexion c(neuf);
            // A file of its own, put in place only once whole: no journal, and one sync at
            // the end. Its pages are sent to the disk a slice at a time meanwhile, without
            // waiting: a sync with all of them still to write would hold up the sync of
            // every vote made at that moment.
            c.executeSql("PRAGMA journal_mode=OFF");
            c.executeSql("PRAGMA synchronous=OFF");
            c.executeSql(kSchemaIndex);
            // FTS5 writes what it holds as a new segment at each commit and whenever its buffer
            // is full, then merges those segments: few and large, the build merges less (at a
            // million drawings, 6.1 s with slices of 2,000 rows and its 1 MiB buffer, 3.9 s
            // so). The memory is given back once built.
            c.executeSql("PRAGMA cache_size=-262144");
            c.executeSql("INSERT INTO recherche(recherche, rank) VALUES('hashsize', 134217728)");
            Descripteur ecrit(::open(neuf.c_str(), O_RDONLY | O_CLOEXEC));
            auto t = std::make_unique<sqlite::Transaction>(c);
            std::size_t lignes = 0;
            auto ajoute = [&](const std::string& chemin, int genre, const std::string& nom,
                              const std::string& texte) {
                auto q = c.prepare("INSERT INTO recherche(rowid, chemin, genre, nom, texte)"
                                   " VALUES (?1, ?2, ?3, ?4, ?5)");
                q.lie(1, static_cast<std::int64_t>(lignes + 1) * kPasLignes)
                    .lie(2, chemin)
                    .lie(3, std::int64_t{genre})
                    .lie(4, nom)
                    .lie(5, texte);
                q.execute();
                if (++lignes % kLignesParTranche == 0) {
                    t->valide();
                    if (ecrit.fd >= 0)
                        ::sync_file_range(ecrit.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
                    t = std::make_unique<sqlite::Transaction>(c);
                }
            };
            // Names first: the ranking's candidates come in this order.
            for (const auto& cat : catalogue.categories) {
                ajoute(cat.nom, 0, cat.nom, {});
                for (const auto& sc : cat.sous)
                    ajoute(sc.id, 1, sc.nom, {});
            }
            for (const auto& cat : catalogue.categories)
                for (const auto& sc : cat.sous)
                    for (const auto& d : sc.dessins)
                        ajoute(cheminDessin(sc, d), 2, std::to_string(d.numero),
                               cp1252::versUtf8(d.texte));
            t->valide();
            // The last transaction, synced: the file is whole on disk before it is renamed.
            c.executeSql("PRAGMA synchronous=FULL");
            t = std::make_unique<sqlite::Transaction>(c);
            for (const auto& [cle, valeur] :
                 {std::pair<std::string, std::string>{"version", kVersionIndex},
                  {"empreinte", empreinte(catalogue)}})
                c.prepare("INSERT INTO etat(cle, valeur) VALUES (?1, ?2)")
                    .lie(1, cle)
                    .lie(2, valeur)
                    .execute();
            t->valide();
        }
        ancien = ::open(cheminIndex_.c_str(), O_RDONLY | O_CLOEXEC);
        fs::rename(neuf, cheminIndex_);
    } catch (...) {
        if (ancien >= 0)
            ::close(ancien);
        fs::remove(neuf, ec);
        throw;
    }
    const std::uint64_t g = ++generation_;
    // The new index's row sizes are read now rather than by the first search on it.
    {
        auto b = reserve_.emprunte();
        try {
            attacheIndex(*b);
        } catch (const sqlite::Erreur& e) {
            journal("Base : nouvel index non ouvert (" + std::string(e.what()) + ")");
        }
    }
    if (ancien >= 0)
        libere(ancien, quitteAncienIndex(g));
}

namespace {

// One row of a gallery's index, as indexe() writes it; a drawing's path and name are made
// only for the rows written.
struct LigneGalerie {
    const SousCategorie* sc = nullptr; // null for a name
    const Dessin* dessin = nullptr;
    std::string_view cheminNom, nomNom; // a name's
    int genre = 0;
    std::string chemin() const {
        return dessin ? cheminDessin(*sc, *dessin) : std::string(cheminNom);
    }
    std::string nom() const {
        return dessin ? std::to_string(dessin->numero) : std::string(nomNom);
    }
    std::string texte() const { return dessin ? cp1252::versUtf8(dessin->texte) : std::string(); }
};

// The rows of the index of `c`, in the index's order: names first, then drawings.
std::vector<LigneGalerie> lignesDe(const Catalogue& c) {
    std::vector<LigneGalerie> lignes;
    lignes.reserve(c.nbDessins() + c.nbSousCategories() + c.categories.size());
    for (const auto& cat : c.categories) {
        lignes.push_back({nullptr, nullptr, cat.nom, cat.nom, 0});
        for (const auto& sc : cat.sous)
            lignes.push_back({nullptr, nullptr, sc.id, sc.nom, 1});
    }
    for (const auto& cat : c.categories)
        for (const auto& sc : cat.sous)
            for (const auto& d : sc.dessins)
                lignes.push_back({&sc, &d, {}, {}, 2});
    return lignes;
}

// For each row of `apres`, its place among those of `avant` when it is there (-1 when it
// came), in increasing order; nothing when rows kept changed their order.
std::optional<std::vector<std::int64_t>> correspondances(const std::vector<LigneGalerie>& avant,
                                                         const std::vector<LigneGalerie>& apres) {
    // Names by path; drawings by their sub-category, then by number, both in order.
    std::map<std::string_view, std::size_t> noms, debuts;
    for (std::size_t i = 0; i < avant.size(); ++i) {
        if (!avant[i].dessin)
            noms.emplace(avant[i].cheminNom, i);
        else if (i == 0 || avant[i - 1].sc != avant[i].sc)
            debuts.emplace(avant[i].sc->id, i);
    }
    std::vector<std::int64_t> places(apres.size(), -1);
    std::int64_t derniere = -1;
    for (std::size_t j = 0; j < apres.size();) {
        const LigneGalerie& l = apres[j];
        if (!l.dessin) {
            if (const auto it = noms.find(l.cheminNom); it != noms.end())
                places[j] = static_cast<std::int64_t>(it->second);
            ++j;
        } else {
            // The sub-category's drawings, both sorted by number.
            const SousCategorie* sc = l.sc;
            std::size_t fin = j;
            while (fin < apres.size() && apres[fin].sc == sc)
                ++fin;
            if (const auto it = debuts.find(sc->id); it != debuts.end()) {
                std::size_t i = it->second;
                const SousCategorie* ancienne = avant[i].sc;
                for (; j < fin; ++j) {
                    while (i < avant.size() && avant[i].sc == ancienne &&
                           avant[i].dessin->numero < apres[j].dessin->numero)
                        ++i;
                    if (i < avant.size() && avant[i].sc == ancienne &&
                        avant[i].dessin->numero == apres[j].dessin->numero)
                        places[j] = static_cast<std::int64_t>(i);
                }
            }
            j = fin;
        }
    }
    for (const std::int64_t p : places)
        if (p >= 0) {
            if (p <= derniere)
                return std::nullopt;
            derniere = p;
        }
    return places;
}

} // namespace

std::optional<std::size_t> BaseSqlite::metsAJourIndex(const Catalogue& avant,
                                                      const Catalogue& apres,
                                                      const std::string& empreinteApres) {
    if (lectureSeule_)
        return std::nullopt;
    std::lock_guard ecriture(verrouEcritureIndex_);
    auto b = reserve_.emprunte();
    if (!attacheIndex(*b) || !b->memoire || !b->memoire->tailles || !b->memoire->mots)
        return std::nullopt;
    const auto anciennes = lignesDe(avant);
    const auto nouvelles = lignesDe(apres);
    // The rows' rowids, in order: the order of the gallery before.
    std::vector<std::int64_t> ids;
    ids.reserve(anciennes.size());
    {
        auto q = b->connexion->prepare("SELECT id FROM idx.recherche_docsize ORDER BY id");
        while (q.ligne())
            ids.push_back(q.entier(0));
    }
    if (ids.size() != anciennes.size() || ids.empty())
        return std::nullopt;
    const auto places = correspondances(anciennes, nouvelles);
    if (!places)
        return std::nullopt;

    // A row that came takes a rowid between those of its neighbours that stay, spread
    // evenly when several came together; past the last, the step of a new index.
    std::vector<std::int64_t> rowids(nouvelles.size(), 0);
    std::vector<bool> gardee(anciennes.size(), false);
    std::size_t changements = 0;
    for (std::size_t j = 0; j < nouvelles.size();) {
        if ((*places)[j] >= 0) {
            rowids[j] = ids[static_cast<std::size_t>((*places)[j])];
            gardee[static_cast<std::size_t>((*places)[j])] = true;
            ++j;
            continue;
        }
        std::size_t fin = j;
        while (fin < nouvelles.size() && (*places)[fin] < 0)
            ++fin;
        const std::int64_t n = static_cast<std::int64_t>(fin - j);
        const std::int64_t avantGroupe = j == 0 ? 0 : rowids[j - 1];
        if (fin < nouvelles.size()) {
            const std::int64_t apresGroupe = ids[static_cast<std::size_t>((*places)[fin])];
            if (apresGroupe - avantGroupe <= n)
                return std::nullopt; // no room left between them: a new index
            for (std::int64_t k = 0; k < n; ++k)
                rowids[j + static_cast<std::size_t>(k)] =
                    avantGroupe + (apresGroupe - avantGroupe) * (k + 1) / (n + 1);
        } else {
            for (std::int64_t k = 0; k < n; ++k)
                rowids[j + static_cast<std::size_t>(k)] = avantGroupe + (k + 1) * kPasLignes;
        }
        changements += static_cast<std::size_t>(n);
        j = fin;
    }
    for (const bool g : gardee)
        changements += !g;
    std::vector<std::size_t> changees; // kept rows whose text changed
    for (std::size_t j = 0; j < nouvelles.size(); ++j) {
        if ((*places)[j] < 0 || !nouvelles[j].dessin)
            continue;
        // A drawing of a block both galleries share is the same one.
        const Dessin* ancien = anciennes[static_cast<std::size_t>((*places)[j])].dessin;
        if (nouvelles[j].dessin != ancien && nouvelles[j].dessin->texte != ancien->texte)
            changees.push_back(j);
    }
    changements += changees.size();
    if (changements == 0)
        return 0;
    // Past this, building it anew costs less than rewriting so many rows.
    if (changements > std::max<std::size_t>(anciennes.size() / 4, 10000))
        return std::nullopt;

    // How the row count of each word moves: down for every row that goes (or changes, as it
    // was), up for every row that comes (or changes, as it is). Counted here: asking FTS5
    // walks each word's whole list, which for a common word is every drawing.
    std::map<std::string, std::int64_t> ecarts;
    const auto motsDeLigne = [&](const LigneGalerie& l, std::int64_t sens) {
        for (auto& m : sqlite::motsDe(*b->connexion, l.nom() + "\n" + l.texte()))
            ecarts[std::move(m)] += sens;
    };
    std::vector<std::int64_t> oubliees, relues;
    {
        sqlite::Connexion w(cheminIndex_);
        sqlite::Transaction t(w);
        for (std::size_t i = 0; i < anciennes.size(); ++i)
            if (!gardee[i]) {
                w.prepare("DELETE FROM recherche WHERE rowid = ?1").lie(1, ids[i]).execute();
                oubliees.push_back(ids[i]);
                motsDeLigne(anciennes[i], -1);
            }
        for (const std::size_t j : changees) {
            const auto& ancienne = anciennes[static_cast<std::size_t>((*places)[j])];
            w.prepare("UPDATE recherche SET texte = ?1 WHERE rowid = ?2")
                .lie(1, nouvelles[j].texte())
                .lie(2, rowids[j])
                .execute();
            relues.push_back(rowids[j]);
            motsDeLigne(ancienne, -1);
            motsDeLigne(nouvelles[j], +1);
        }
        for (std::size_t j = 0; j < nouvelles.size(); ++j)
            if ((*places)[j] < 0) {
                const auto& l = nouvelles[j];
                w.prepare("INSERT INTO recherche(rowid, chemin, genre, nom, texte)"
                          " VALUES (?1, ?2, ?3, ?4, ?5)")
                    .lie(1, rowids[j])
                    .lie(2, l.chemin())
                    .lie(3, std::int64_t{l.genre})
                    .lie(4, l.nom())
                    .lie(5, l.texte())
                    .execute();
                relues.push_back(rowids[j]);
                motsDeLigne(l, +1);
            }
        w.prepare("UPDATE etat SET valeur = ?1 WHERE cle = 'empreinte'")
            .lie(1, empreinteApres)
            .execute();
        t.valide();
    }

    // What searches keep of the index, changed the same way rather than read again.
    const auto ancienne = b->memoire;
    auto memoire = std::make_shared<MemoireIndex>(*ancienne);
    for (const std::int64_t rowid : oubliees)
        if (rowid % kPasLignes == 0 && MemoireIndex::place(rowid) < memoire->genres.size())
            memoire->genres[MemoireIndex::place(rowid)] = -1;
    for (const std::int64_t rowid : relues)
        if (rowid % kPasLignes == 0 && MemoireIndex::place(rowid) < memoire->genres.size() &&
            std::find(oubliees.begin(), oubliees.end(), rowid) != oubliees.end())
            memoire->genres[MemoireIndex::place(rowid)] = -1;
    try {
        memoire->tailles = sqlite::TaillesLignes::modifie(
            *ancienne->tailles, *b->connexion, "SELECT sz FROM idx.recherche_docsize WHERE id = ?1",
            oubliees, relues);
        memoire->mots = sqlite::ComptesMots::decale(ancienne->mots, ecarts);
    } catch (const sqlite::Erreur& e) {
        journal("Base : index changé relu en entier (" + std::string(e.what()) + ")");
        memoire.reset();
    }
    // Held here until `b` has it: memoire() lets go of those no one holds.
    std::shared_ptr<const MemoireIndex> tenue;
    if (memoire && memoire->tailles) {
        std::lock_guard verrou(verrouMemoire_);
        tenue = memoire;
        memoires_[empreinteApres] = tenue;
    }
    // Every connection takes the new one at its next request.
    ++generation_;
    try {
        attacheIndex(*b);
    } catch (const sqlite::Erreur& e) {
        journal("Base : index changé non ouvert (" + std::string(e.what()) + ")");
    }
    return changements;
}

bool BaseSqlite::quitteAncienIndex(std::uint64_t generation) {
    // A search still running on the old file finishes there; its connection lets go as
    // it comes back. Requests are short, so this ends soon.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const auto ancienne = [generation](std::uint64_t g) { return g != 0 && g != generation; };
    const auto aQuitter = [&](const Lien& x) { return x.index && ancienne(x.generation); };
    for (;;) {
        if (auto lien = reserve_.retire(aQuitter)) {
            detache(*lien);
            reserve_.rend(std::move(*lien));
            continue;
        }
        bool personne = false;
        const bool fini = reserve_.attends(limite, [&](const std::vector<Lien>& libres) {
            std::lock_guard verrou(verrouAttachees_);
            personne = std::none_of(attachees_.begin(), attachees_.end(), ancienne);
            return personne || std::any_of(libres.begin(), libres.end(), aQuitter);
        });
        if (!fini)
            return false;
        if (personne)
            return true;
    }
}

void BaseSqlite::libere(int fichier, bool personne) {
    // Freeing a large file in one go is a long journal transaction of the file system,
    // and every vote's sync would wait for it: shrink it a slice at a time, once no
    // connection reads it (else the last one to close it frees it).
    struct stat etat {};
    if (personne && ::fstat(fichier, &etat) == 0) {
        constexpr off_t kTranche = 4 << 20;
        for (off_t taille = etat.st_size; taille > 0;) {
            taille = taille > kTranche ? taille - kTranche : 0;
            if (::ftruncate(fichier, taille) != 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ::close(fichier);
}

std::string BaseSqlite::empreinteIndex() {
    auto b = reserve_.emprunte();
    if (!attacheIndex(*b))
        return {};
    auto q = b->connexion->prepare("SELECT valeur FROM idx.etat WHERE cle = 'empreinte'");
    return q.ligne() ? q.texte(0) : std::string();
}

std::vector<Resultat> BaseSqlite::cherche(const std::string& expression, int limite) {
    auto b = reserve_.emprunte();
    if (!attacheIndex(*b))
        return {};
    struct Candidat {
        std::int64_t id;
        double rang;
        int genre;
        std::uint32_t ordre; // place among the matches: equal ranks keep the gallery's order
    };
    std::vector<Candidat> candidats;
    const MemoireIndex* memoire = b->memoire.get();
    sqlite::SourceTailles& classement = *b->classement;
    // Whatever happens, the next statement of this connection runs without bound and ranks
    // as bm25.
    struct Borne {
        sqlite::Connexion& c;
        sqlite::SourceTailles& classement;
        ~Borne() {
            c.borneCpu({});
            classement.idfDifferee = false;
            classement.expression = {};
        }
    } borne{*b->connexion, classement};
    b->connexion->borneCpu(kBudgetRecherche);
    classement.expression = expression;
    classement.idfDifferee = true;
    classement.fenetre = kMaxCandidats;
    classement.sansIdf = false;
    bool coupee = false;
    try {
        // The matches and their rank alone: a match's path is read only for those shown.
        auto q = b->connexion->prepare("SELECT rowid, pertinence(recherche) FROM idx.recherche"
                                       " WHERE recherche MATCH ?1 LIMIT ?2");
        q.lie(1, expression).lie(2, kMaxCandidats);
        while (q.ligne())
            candidats.push_back(
                Candidat{q.entier(0), q.reel(1), -1, static_cast<std::uint32_t>(candidats.size())});
    } catch (const sqlite::Erreur& e) {
        // Out of time: what was found so far is ranked all the same.
        if (!e.interrompue())
            throw;
        coupee = true;
    }
    if (classement.sansIdf) {
        // One phrase: the rows holding it are the matches, counted here rather than by bm25 in
        // a pass of its own, unless the window was full. A search cut short ranks by what it
        // found.
        const std::int64_t trouvees = classement.trouvees >= 0
                                          ? classement.trouvees
                                          : static_cast<std::int64_t>(candidats.size());
        const double idf = sqlite::idfPhrase(classement.lignesTable, trouvees);
        for (auto& c : candidats)
            c.rang = sqlite::rangAvecIdf(c.rang, idf);
    }
    b->connexion->borneCpu({});
    if (coupee)
        noteCoupure();
    const auto lis = [&](std::int64_t id, std::string* chemin) {
        if (memoire && memoire->connue(id)) {
            const auto r = MemoireIndex::place(id);
            if (chemin)
                chemin->assign(memoire->chemins, memoire->debuts[r],
                               memoire->fins[r] - memoire->debuts[r]);
            return static_cast<int>(memoire->genres[r]);
        }
        auto q = b->connexion->prepare("SELECT c0, c1 FROM idx.recherche_content WHERE id = ?1");
        q.lie(1, id);
        if (!q.ligne())
            return 2;
        if (chemin)
            *chemin = q.texte(0);
        return static_cast<int>(q.entier(1));
    };
    // The index holds the names first, then the drawings: past the first drawing found, every
    // match is a drawing.
    bool dessins = false;
    for (auto& c : candidats) {
        c.genre = dessins ? 2 : lis(c.id, nullptr);
        dessins = c.genre == 2;
    }
    // Names first, then by rank, equal ones in the index's order: the first `limite` of a
    // stable sort, without sorting the others.
    const auto avant = [](const Candidat& a, const Candidat& c) {
        if (a.genre != c.genre)
            return a.genre < c.genre;
        if (a.rang != c.rang)
            return a.rang < c.rang;
        return a.ordre < c.ordre;
    };
    const std::size_t montres = std::min(candidats.size(), static_cast<std::size_t>(limite));
    const auto fin = candidats.begin() + static_cast<std::ptrdiff_t>(montres);
    if (fin != candidats.end())
        std::nth_element(candidats.begin(), fin, candidats.end(), avant);
    std::sort(candidats.begin(), fin, avant);
    std::vector<Resultat> liste(montres);
    for (std::size_t i = 0; i < montres; ++i)
        liste[i].genre = lis(candidats[i].id, &liste[i].chemin);
    return liste;
}

} // namespace galeries
