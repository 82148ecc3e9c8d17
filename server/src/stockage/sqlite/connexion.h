// SPDX-License-Identifier: GPL-3.0-or-later
// Thin RAII layer over the SQLite C API: connections, cached prepared statements,
// transactions. Values only ever reach SQL through bound parameters.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace sqlite {

class Erreur : public std::runtime_error {
public:
    Erreur(int code, const std::string& message) : std::runtime_error(message), code(code) {}
    // The statement was stopped by the bound of Connexion::borneCpu().
    bool interrompue() const;
    // The file system said no: full, read-only, not allowed, not openable, failing.
    bool refusDuDisque() const;
    int code;
};

class Connexion;

// One use of a cached prepared statement; resets it when it goes, so no read transaction
// stays open behind a forgotten statement.
class Curseur {
public:
    Curseur(sqlite3_stmt* stmt, Connexion& c) : stmt_(stmt), connexion_(&c) {}
    Curseur(Curseur&& autre) noexcept : stmt_(autre.stmt_), connexion_(autre.connexion_) {
        autre.stmt_ = nullptr;
    }
    Curseur(const Curseur&) = delete;
    Curseur& operator=(const Curseur&) = delete;
    Curseur& operator=(Curseur&&) = delete;
    ~Curseur();

    Curseur& lie(int indice, std::string_view texte);
    Curseur& lie(int indice, std::int64_t nombre);
    // True while there is a row to read.
    bool ligne();
    // Runs a statement that returns no row.
    void execute();
    std::int64_t entier(int colonne) const;
    double reel(int colonne) const;
    std::string texte(int colonne) const;
    // A blob's bytes, valid until the next step or the end of the use.
    std::string_view octets(int colonne) const;

private:
    sqlite3_stmt* stmt_;
    Connexion* connexion_;
};

enum class Acces {
    Ecriture, // read-write, created when missing
    Lecture,  // read-only; `chemin` may be a "file:" URI (immutable=1…)
};

class Connexion {
public:
    explicit Connexion(const std::string& chemin, Acces acces = Acces::Ecriture);
    ~Connexion();
    Connexion(const Connexion&) = delete;
    Connexion& operator=(const Connexion&) = delete;

    // Runs fixed SQL of our own (schema, pragmas, BEGIN/COMMIT); never outside text.
    void executeSql(const char* sql);
    Curseur prepare(const char* sql);
    int changements() const;
    // False inside a transaction begun by BEGIN.
    bool autocommit() const;
    // True when writes are refused: opened read-only, or a file the system will not let us
    // write.
    bool lectureSeule() const;
    // Stops any statement of this connection once this thread has spent `budget` of CPU
    // time from now (Erreur::interrompue()); zero lifts the bound.
    void borneCpu(std::chrono::microseconds budget);
    // How long a statement waits for another connection's write lock before failing.
    void attendEcrivain(std::chrono::milliseconds delai);
    [[noreturn]] void echoue(int code) const;
    // For the few calls this layer does not wrap (FTS5's extension API).
    sqlite3* poignee() const { return db_; }

private:
    static int depasse(void* connexion);

    sqlite3* db_ = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> cache_;
    std::chrono::nanoseconds echeance_{0}; // thread CPU time at which statements stop
};

// `chemin` as a "file:" URI with the given query ("immutable=1"), for Acces::Lecture.
std::string uri(const std::string& chemin, const char* requete);

// Sets SQLite up for a server's many threads; once, before any connection opens.
void prepareLeServeur();

// BEGIN IMMEDIATE … COMMIT, rolled back when left without valide().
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

} // namespace sqlite
