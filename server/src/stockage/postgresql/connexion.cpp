// SPDX-License-Identifier: GPL-3.0-or-later
#include "stockage/postgresql/connexion.h"

#include <poll.h>

#include <algorithm>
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

Connexion::Connexion(Connexion&& autre) noexcept
    : c(std::exchange(autre.c, nullptr)), parPooler_(autre.parPooler_),
      preparees_(std::move(autre.preparees_)) {}

Connexion& Connexion::operator=(Connexion&& autre) noexcept {
    if (this != &autre) {
        if (c)
            PQfinish(c);
        c = std::exchange(autre.c, nullptr);
        parPooler_ = autre.parPooler_;
        preparees_ = std::move(autre.preparees_);
    }
    return *this;
}

Connexion::~Connexion() {
    if (c)
        PQfinish(c);
}

void Connexion::ferme() {
    if (c)
        PQfinish(c);
    c = nullptr;
    preparees_.clear();
}

namespace {
bool reussi(const PGresult* r) {
    const auto statut = PQresultStatus(r);
    return statut == PGRES_COMMAND_OK || statut == PGRES_TUPLES_OK;
}

// Ours first, so that the URI may set any of them otherwise; the encoding last. No
// "options": pgbouncer refuses the connection for it.
const char* const kCles[] = {"connect_timeout", "application_name", "keepalives", "keepalives_idle",
                             "dbname",          "client_encoding",  nullptr};
std::array<const char*, 7> valeurs(const std::string& uri, const std::string& attente) {
    return {attente.c_str(), "galeries-serveur", "1", "30", uri.c_str(), "UTF8", nullptr};
}
std::string secondes(std::chrono::seconds attente) {
    // libpq takes 1 as 2.
    return std::to_string(std::max<long long>(2, attente.count()));
}
} // namespace

PGconn* commenceConnexion(const std::string& uri, std::chrono::seconds attente) {
    const std::string s = secondes(attente);
    const auto v = valeurs(uri, s);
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

void Connexion::ouvre(const std::string& uri, std::chrono::seconds attente) {
    ferme();
    const std::string s = secondes(attente);
    const auto v = valeurs(uri, s);
    c = PQconnectdbParams(kCles, v.data(), 1);
    if (!c)
        throw std::runtime_error("PostgreSQL : mémoire insuffisante");
    if (PQstatus(c) != CONNECTION_OK) {
        const auto e = erreur("connexion impossible", c);
        ferme();
        throw e;
    }
    verifieConnexion(c);
    // The first answer: a pooler in session mode gives this client one of its connections to
    // the database only now, and makes it wait while none is free.
    if (!PQsendQuery(c, "SELECT pg_backend_pid()"))
        throw erreur("connexion impossible", c);
    const auto limite = Horloge::now() + attente;
    Lignes r(resultat(limite), &PQclear);
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
        const auto e = erreur("connexion impossible", c);
        ferme();
        throw e;
    }
    parPooler_ = entier(r.get(), 0, 0) != PQbackendPID(c);
    while (PGresult* reste = resultat(limite))
        PQclear(reste);
    // Straight to the database, the session keeps them; through a pooler each transaction
    // carries them.
    if (!parPooler_)
        executeSql("SET synchronous_commit = on; SET statement_timeout = 30000");
}

bool Connexion::perdu() {
    if (!c || PQstatus(c) != CONNECTION_OK)
        return true;
    // Nothing is due on an idle connection: whatever came is the database closing it.
    if (PQtransactionStatus(c) == PQTRANS_IDLE) {
        pollfd p{PQsocket(c), POLLIN, 0};
        if (p.fd < 0)
            return true;
        // What it sent, then the end of the stream.
        for (int i = 0; i < 4 && ::poll(&p, 1, 0) > 0; ++i)
            if (!PQconsumeInput(c))
                return true;
    }
    return PQstatus(c) != CONNECTION_OK;
}

void Connexion::termine(Horloge::time_point limite) {
    bool echec = false;
    std::string message;
    while (PGresult* r = resultat(limite)) {
        if (!echec && !reussi(r)) {
            echec = true;
            message = PQresultErrorMessage(r);
        }
        PQclear(r);
    }
    if (!echec && PQstatus(c) == CONNECTION_OK)
        return;
    if (message.empty() && c)
        message = PQerrorMessage(c);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    throw std::runtime_error("PostgreSQL : requête refusée" +
                             (message.empty() ? "" : " : " + message));
}

PGresult* Connexion::resultat(Horloge::time_point limite) {
    for (;;) {
        const int reste = PQflush(c);
        if (reste < 0)
            return PQgetResult(c);
        if (reste == 0 && !PQisBusy(c))
            return PQgetResult(c);
        const auto maintenant = Horloge::now();
        if (maintenant >= limite) {
            ferme();
            throw AttenteDepassee("PostgreSQL : pas de réponse de la base à temps");
        }
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(limite - maintenant).count();
        pollfd p{PQsocket(c), static_cast<short>(POLLIN | (reste > 0 ? POLLOUT : 0)), 0};
        if (p.fd < 0)
            return PQgetResult(c);
        const int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(ms, 1000)));
        if (n > 0 && (p.revents & (POLLIN | POLLERR | POLLHUP)) && !PQconsumeInput(c))
            return PQgetResult(c);
    }
}

namespace {
[[noreturn]] void echoue(const PGresult* r, const char* quoi, PGconn* c) {
    const char* etat = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    if (etat && std::string_view(etat) == "57014") // query_canceled: its time-out
        throw Interrompue(erreur("requête interrompue", c).what());
    if (r && PQresultErrorMessage(r)[0] != '\0') {
        std::string message = PQresultErrorMessage(r);
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
        throw std::runtime_error("PostgreSQL : " + std::string(quoi) + " : " + message);
    }
    throw erreur(quoi, c);
}

} // namespace

Lignes Connexion::execute(const char* sql, const std::vector<std::string>& valeurs) {
    if (!c)
        throw std::runtime_error("PostgreSQL : connexion perdue");
    std::vector<const char*> pointeurs;
    pointeurs.reserve(valeurs.size());
    for (const auto& v : valeurs)
        pointeurs.push_back(v.c_str());
    const int n = static_cast<int>(valeurs.size());
    const auto limite = Horloge::now() + delai_;
    // Unnamed statements: a pooler in transaction mode may give each transaction another of
    // its connections, which would not know a statement prepared on the one before.
    const bool avecReglages = parPooler_ && PQtransactionStatus(c) == PQTRANS_IDLE;
    if (!avecReglages) {
        bool envoyee = false;
        if (parPooler_) {
            envoyee = PQsendQueryParams(c, sql, n, nullptr, pointeurs.data(), nullptr, nullptr, 0);
        } else {
            auto p = preparees_.find(sql);
            if (p == preparees_.end()) {
                const std::string nom = "galeries_" + std::to_string(preparees_.size());
                if (!PQsendPrepare(c, nom.c_str(), sql, n, nullptr))
                    throw erreur("préparation refusée", c);
                // Preparing reads the tables too, and may wait as long for them.
                Lignes r(resultat(limite), &PQclear);
                termine(limite);
                if (!r || !reussi(r.get()))
                    echoue(r.get(), "préparation refusée", c);
                p = preparees_.emplace(sql, nom).first;
            }
            envoyee =
                PQsendQueryPrepared(c, p->second.c_str(), n, pointeurs.data(), nullptr, nullptr, 0);
        }
        if (!envoyee)
            throw erreur("requête refusée", c);
        // Its rows come before its commit: only the end of the answer says it was made.
        Lignes res(resultat(limite), &PQclear);
        while (PGresult* reste = resultat(limite)) {
            if (res && reussi(res.get()) && !reussi(reste))
                res.reset(reste);
            else
                PQclear(reste);
        }
        if (!res || !reussi(res.get()))
            echoue(res.get(), "requête refusée", c);
        if (PQstatus(c) != CONNECTION_OK)
            throw erreur("requête refusée", c);
        return res;
    }
    // The settings and the statement in one implicit transaction, one round trip.
    if (!PQenterPipelineMode(c))
        throw erreur("requête refusée", c);
    if (!PQsendQueryParams(c, kReglages, 0, nullptr, nullptr, nullptr, nullptr, 0) ||
        !PQsendQueryParams(c, sql, n, nullptr, pointeurs.data(), nullptr, nullptr, 0) ||
        !PQpipelineSync(c)) {
        const auto e = erreur("requête refusée", c);
        ferme();
        throw e;
    }
    // Each statement's result and the end of it, then the synchronisation.
    auto suivant = [&] {
        Lignes r(resultat(limite), &PQclear);
        if (r)
            // A failure after the rows (the commit's) is the one that counts.
            while (PGresult* reste = resultat(limite)) {
                if (reussi(r.get()) && !reussi(reste))
                    r.reset(reste);
                else
                    PQclear(reste);
            }
        return r;
    };
    Lignes reglages = suivant();
    Lignes res = suivant();
    Lignes synchro(resultat(limite), &PQclear);
    if (PQresultStatus(synchro.get()) != PGRES_PIPELINE_SYNC || !PQexitPipelineMode(c)) {
        const auto e = erreur("requête refusée", c);
        ferme();
        throw e;
    }
    if (!reglages || !reussi(reglages.get()))
        echoue(reglages.get(), "réglages refusés", c);
    if (!res || !reussi(res.get()))
        echoue(res.get(), "requête refusée", c);
    return res;
}

void Connexion::executeSql(const char* sql) {
    if (!c)
        throw std::runtime_error("PostgreSQL : connexion perdue");
    if (!PQsendQuery(c, sql))
        throw erreur("requête refusée", c);
    // A query of several statements: each has its result; the first failure is the one.
    termine(Horloge::now() + delai_);
}

Transaction::Transaction(Connexion& c) : c_(c) {
    c_.executeSql(kDebutTransaction);
}

Transaction::~Transaction() {
    if (!finie_ && c_.c) {
        try {
            c_.executeSql("ROLLBACK");
        } catch (const std::exception&) {
        }
    }
}

void Transaction::valide() {
    finie_ = true;
    if (!c_.c)
        throw std::runtime_error("PostgreSQL : validation refusée : connexion perdue");
    if (!PQsendQuery(c_.c, "COMMIT"))
        throw erreur("validation refusée", c_.c);
    const auto limite = Horloge::now() + c_.delaiCourant();
    Lignes r(c_.resultat(limite), &PQclear);
    // A COMMIT of a failed transaction answers "ROLLBACK": only a plain success counts.
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK ||
        std::string_view(PQcmdStatus(r.get())) != "COMMIT")
        throw erreur("validation refusée", c_.c);
    c_.termine(limite);
}

} // namespace postgresql
