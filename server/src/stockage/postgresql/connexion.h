// SPDX-License-Identifier: GPL-3.0-or-later
// Thin RAII layer over libpq: a connection with the statements prepared on it, transactions,
// the rows of an answer. Values only ever reach SQL as parameters of prepared statements.
#pragma once

#include <libpq-fe.h>

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace postgresql {

using Lignes = std::unique_ptr<PGresult, decltype(&PQclear)>;

// "PostgreSQL : <quoi> : <the connection's last message>".
std::runtime_error erreur(const std::string& quoi, PGconn* c);

// What a statement stopped by its time-out (statement_timeout) throws.
class Interrompue : public std::runtime_error {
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

// A connection to `uri` started without waiting (PQconnectStartParams), with the settings
// every connection of the server has; the caller drives it with PQconnectPoll. Null when
// out of memory.
PGconn* commenceConnexion(const std::string& uri);
// Once open: the database's notices silenced, and its encoding checked (throws
// std::runtime_error, French text, when it is not UTF8).
void verifieConnexion(PGconn* c);

// One connection to the database, closed until ouvre().
class Connexion {
public:
    static constexpr std::size_t kMaxPreparees = 32;

    Connexion() = default;
    Connexion(Connexion&& autre) noexcept;
    Connexion& operator=(Connexion&& autre) noexcept;
    Connexion(const Connexion&) = delete;
    Connexion& operator=(const Connexion&) = delete;
    ~Connexion();

    // Opens `uri` (a libpq connection URI), or opens again one the database dropped. Throws
    // std::runtime_error (French text) when it cannot or the database is not coded in UTF8.
    void ouvre(const std::string& uri);
    // Not open, or dropped by the database (restart, network).
    bool perdu() const { return !c || PQstatus(c) != CONNECTION_OK; }

    // Runs the statement `sql` with its values (text form), prepared on this connection the
    // first time under `numero` (below kMaxPreparees); the rows, or an exception (Interrompue
    // when the statement ran past its time).
    Lignes execute(std::size_t numero, const char* sql, const std::vector<std::string>& valeurs);
    // Fixed SQL of ours only (transactions, schema): never a value from outside.
    void executeSql(const char* sql);

    PGconn* c = nullptr;

private:
    std::bitset<kMaxPreparees> preparees_;
};

// BEGIN … COMMIT; rolled back when left without valide().
class Transaction {
public:
    explicit Transaction(PGconn* c);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void valide();

private:
    PGconn* c_;
    bool finie_ = false;
};

} // namespace postgresql
