// SPDX-License-Identifier: GPL-3.0-or-later
#include "stockage/postgresql/connexion.h"

#include <array>
#include <utility>

namespace postgresql {

// Opens libpq connections with one common set of settings, runs statements on them and wraps
// transactions, turning each failure into an exception that carries the connection's last message.
// A blocking connection goes through ouvre() before execute(), which prepares a statement the
// first time its number is used and afterwards only sends values. The bits that remember what is
// prepared describe one database session, so they move with the connection and are cleared when it
// is opened again. commenceConnexion() and verifieConnexion() give a caller that drives the
// opening itself the same settings and checks.
std::runtime_error erreur(const std::string& quoi, PGconn* c) {
    std::string message = c ? PQerrorMessage(c) : "";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return std::runtime_error("PostgreSQL : " + quoi + (message.empty() ? "" : " : " + message));
}

// An SQL NULL reads as an empty string in libpq, on which std::stoll throws: the column must hold
// a number.
std::int64_t entier(const PGresult* r, int ligne, int colonne) {
    return std::stoll(PQgetvalue(r, ligne, colonne));
}

// Takes the length from libpq rather than looking for a terminator; NULL and an empty text both
// come out as "".
std::string texte(const PGresult* r, int ligne, int colonne) {
    return {PQgetvalue(r, ligne, colonne),
            static_cast<std::size_t>(PQgetlength(r, ligne, colonne))};
}

// An empty `tableau` means no element yet, so the first call also opens the brace. Adding a"b then
// c gives {"a\"b","c" and fermeTableau() appends the closing brace.
void ajouteElement(std::string& tableau, std::string_view element) {
    tableau += tableau.empty() ? "{\"" : ",\"";
    for (char c : element) {
        if (c == '"' || c == '\\')
            tableau += '\\';
        tableau += c;
    }
    tableau += '"';
}

std::string fermeTableau(std::string tableau) {
    return tableau.empty() ? "{}" : tableau + "}";
}

// The prepared bits go with the session they describe; the source is left closed, and its own bits
// are cleared by the next ouvre().
Connexion::Connexion(Connexion&& autre) noexcept
    : c(std::exchange(autre.c, nullptr)), preparees_(autre.preparees_) {}

Connexion& Connexion::operator=(Connexion&& autre) noexcept {
    if (this != &autre) {
        if (c)
            PQfinish(c);
        c = std::exchange(autre.c, nullptr);
        preparees_ = autre.preparees_;
    }
    return *this;
}

Connexion::~Connexion() {
    if (c)
        PQfinish(c);
}

namespace {
// Ours first, so that the URI may set any of them otherwise; the encoding last.
const char* const kCles[] = {"connect_timeout", "application_name", "options",         "keepalives",
                             "keepalives_idle", "dbname",           "client_encoding", nullptr};
// A write acknowledged to a visitor must be on disk, whatever the server's default.
std::array<const char*, 8> valeurs(const std::string& uri) {
    // Same order as kCles, entry for entry. The array keeps a pointer into `uri`, which must
    // outlive its use.
    return {"5",
            "galeries-serveur",
            "-c synchronous_commit=on -c statement_timeout=30000",
            "1",
            "30",
            uri.c_str(),
            "UTF8",
            nullptr};
}
} // namespace

PGconn* commenceConnexion(const std::string& uri) {
    const auto v = valeurs(uri);
    // The 1 lets libpq expand a URI given as dbname; without it the whole URI would be taken for a
    // database name.
    return PQconnectStartParams(kCles, v.data(), 1);
}

void verifieConnexion(PGconn* c) {
    // The database's notices ("already exists, skipping") are not the server's log.
    PQsetNoticeProcessor(
        c, [](void*, const char*) {}, nullptr);
    // Lengths of names and comments are counted in characters, as the service does.
    const char* codage = PQparameterStatus(c, "server_encoding");
    if (!codage || std::string_view(codage) != "UTF8")
        throw std::runtime_error("PostgreSQL : la base doit être codée en UTF8 (elle l'est en " +
                                 std::string(codage ? codage : "?") + ")");
}

void Connexion::ouvre(const std::string& uri) {
    // Prepared statements die with their session: a bit kept across PQreset would make execute()
    // call a statement the new session does not know.
    preparees_.reset();
    if (c) {
        PQreset(c);
    } else {
        const auto v = valeurs(uri);
        c = PQconnectdbParams(kCles, v.data(), 1);
    }
    if (!c)
        throw std::runtime_error("PostgreSQL : mémoire insuffisante");
    // A failed opening keeps `c`, so the next ouvre() goes through PQreset.
    if (PQstatus(c) != CONNECTION_OK)
        throw erreur("connexion impossible", c);
    verifieConnexion(c);
}

namespace {
[[noreturn]] void echoue(const PGresult* r, const char* quoi, PGconn* c) {
    const char* etat = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    if (etat && std::string_view(etat) == "57014") // query_canceled: its time-out
        throw Interrompue(erreur("requête interrompue", c).what());
    throw erreur(quoi, c);
}
} // namespace

Lignes Connexion::execute(std::size_t numero, const char* sql,
                          const std::vector<std::string>& valeurs) {
    const std::string nom = "galeries_" + std::to_string(numero);
    // Only the number is looked up, not the text: one number must stand for the same `sql`
    // throughout a connection. Number 3 is prepared as galeries_3.
    if (!preparees_[numero]) {
        Lignes p(PQprepare(c, nom.c_str(), sql, static_cast<int>(valeurs.size()), nullptr),
                 &PQclear);
        // Preparing reads the tables too, and may wait as long for them.
        if (PQresultStatus(p.get()) != PGRES_COMMAND_OK)
            echoue(p.get(), "préparation refusée", c);
        // Set only after success, so a refused preparation is tried again at the next call.
        preparees_[numero] = true;
    }
    std::vector<const char*> pointeurs;
    for (const auto& v : valeurs)
        pointeurs.push_back(v.c_str());
    Lignes res(PQexecPrepared(c, nom.c_str(), static_cast<int>(valeurs.size()), pointeurs.data(),
                              nullptr, nullptr, 0),
               &PQclear);
    const auto statut = PQresultStatus(res.get());
    if (statut != PGRES_COMMAND_OK && statut != PGRES_TUPLES_OK)
        echoue(res.get(), "requête refusée", c);
    return res;
}

void Connexion::executeSql(const char* sql) {
    Lignes res(PQexec(c, sql), &PQclear);
    const auto statut = PQresultStatus(res.get());
    if (statut != PGRES_COMMAND_OK && statut != PGRES_TUPLES_OK)
        throw erreur("requête refusée", c);
}

Transaction::Transaction(PGconn* c) : c_(c) {
    Lignes r(PQexec(c_, "BEGIN"), &PQclear);
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
        throw erreur("transaction refusée", c_);
}

Transaction::~Transaction() {
    if (!finie_)
        PQclear(PQexec(c_, "ROLLBACK"));
}

// Marked finished before the COMMIT is sent, so that the destructor sends no ROLLBACK after it,
// even when this throws.
void Transaction::valide() {
    finie_ = true;
    Lignes r(PQexec(c_, "COMMIT"), &PQclear);
    // A COMMIT of a failed transaction answers "ROLLBACK": only a plain success counts.
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK ||
        std::string_view(PQcmdStatus(r.get())) != "COMMIT")
        throw erreur("validation refusée", c_);
}

} // namespace postgresql
