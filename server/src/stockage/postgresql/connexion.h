// SPDX-License-Identifier: GPL-3.0-or-later
// Thin RAII layer over libpq: a connection, transactions, the rows of an answer. Values only
// ever reach SQL as parameters of statements. Every wait for the database is bounded, and the
// server's settings travel with each transaction, so that a connection pooler between the
// server and the database (pgbouncer, in session or transaction mode) changes nothing.
#pragma once

#include <libpq-fe.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace postgresql {

using Lignes = std::unique_ptr<PGresult, decltype(&PQclear)>;
using Horloge = std::chrono::steady_clock;

// "PostgreSQL : <quoi> : <the connection's last message>".
std::runtime_error erreur(const std::string& quoi, PGconn* c);

// What a statement stopped by its time-out (statement_timeout) throws.
class Interrompue : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// What a wait for the database past its bound throws (no connection free, or none given by a
// pooler in front of the database, or no answer).
class AttenteDepassee : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
std::int64_t entier(const PGresult* r, int ligne, int colonne);
std::string texte(const PGresult* r, int ligne, int colonne);

// Every row of an answer, each made into a value by `ligne(r, i)`.
template <class Conversion> auto toutes(const Lignes& r, Conversion ligne) {
    std::vector<decltype(ligne(r.get(), 0))> liste;
    for (int i = 0; i < PQntuples(r.get()); ++i)
        liste.push_back(ligne(r.get(), i));
    return liste;
}

// An array value in PostgreSQL's text form: every element quoted, so any text is data.
void ajouteElement(std::string& tableau, std::string_view element);
std::string fermeTableau(std::string tableau);

// The server's own settings, for the transaction they are sent in: an acknowledged write is
// on disk whatever the database's default, and no statement runs for ever. A pooler keeps
// nothing of a session from one transaction to the next, and pgbouncer refuses them as
// connection options: they go with every transaction.
inline constexpr const char* kReglages = "SELECT set_config('synchronous_commit', 'on', true),"
                                         " set_config('statement_timeout', '30000', true)";
inline constexpr const char* kDebutTransaction =
    "BEGIN; SET LOCAL synchronous_commit = on; SET LOCAL statement_timeout = 30000";
// How long an answer may take (the statement's own time-out, and a little more) before the
// connection counts as lost.
inline constexpr std::chrono::seconds kDelaiRequete{35};

// A connection to `uri` started without waiting (PQconnectStartParams), with the settings
// every connection of the server has; the caller drives it with PQconnectPoll. Null when
// out of memory. `attente`: libpq's connect_timeout (2 s at least).
PGconn* commenceConnexion(const std::string& uri, std::chrono::seconds attente);
// Once open: the database's notices silenced, and its encoding checked (throws
// std::runtime_error, French text, when it is not UTF8).
void verifieConnexion(PGconn* c);

// One connection to the database, closed until ouvre().
class Connexion {
public:
    Connexion() = default;
    Connexion(Connexion&& autre) noexcept;
    Connexion& operator=(Connexion&& autre) noexcept;
    Connexion(const Connexion&) = delete;
    Connexion& operator=(const Connexion&) = delete;
    ~Connexion();

    // Opens `uri` (a libpq connection URI), or opens again one the database dropped, waiting
    // `attente` at most for the connection and its first answer (a pooler may hold a client
    // until one of its own connections is free). Throws std::runtime_error (French text) when
    // it cannot or the database is not coded in UTF8, AttenteDepassee past the wait.
    void ouvre(const std::string& uri, std::chrono::seconds attente);
    // Not open, or dropped by the database (restart, network), as far as is known without
    // asking it: what the database sent on an idle connection is read first, so that one it
    // closed while idle is known as lost before a statement is sent on it.
    bool perdu();
    // The longest wait for an answer from here on (kDelaiRequete unless told).
    void delai(std::chrono::seconds d) { delai_ = d; }
    std::chrono::seconds delaiCourant() const { return delai_; }
    // Whether a pooler stands between the server and the database (it hands out its own
    // process identifiers, not the database's); known once open.
    bool parPooler() const { return parPooler_; }

    // Runs the statement `sql` (a constant: known by its address) with its values (text
    // form). Straight to the database, prepared on the connection the first time; through a
    // pooler unnamed and, outside a transaction, in one of its own with the server's settings,
    // all in one round trip. The rows, or an exception
    // (Interrompue when the statement ran past its time, AttenteDepassee when no answer came,
    // the connection then closed).
    Lignes execute(const char* sql, const std::vector<std::string>& valeurs);
    // Fixed SQL of ours only (transactions, schema): never a value from outside.
    void executeSql(const char* sql);
    // The answer of a statement sent, waited for until `limite` (then AttenteDepassee, the
    // connection closed); null at the end of a statement's results.
    PGresult* resultat(Horloge::time_point limite);
    // Reads the rest of the answer up to its end; throws if it holds a failure or the
    // connection was lost before the end (a write's commit comes last).
    void termine(Horloge::time_point limite);

    PGconn* c = nullptr;

private:
    void ferme();
    bool parPooler_ = false;
    std::chrono::seconds delai_ = kDelaiRequete;
    std::unordered_map<const char*, std::string> preparees_;
};

// BEGIN (with the server's settings) … COMMIT; rolled back when left without valide().
class Transaction {
public:
    explicit Transaction(Connexion& c);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void valide();

private:
    Connexion& c_;
    bool finie_ = false;
};

} // namespace postgresql
