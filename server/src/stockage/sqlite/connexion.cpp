// SPDX-License-Identifier: GPL-3.0-or-later
#include "stockage/sqlite/connexion.h"

#include "journal/journal.h"
#include "systeme/insistance.h"

#include <sqlite3.h>

#include <ctime>

namespace sqlite {

namespace {
// SQLite's own locks, but a thread that finds one taken tries again a moment before it
// sleeps. In WAL mode every read takes and leaves the lock of the file's shared index, one for
// the whole process and held for a system call: under 15 network threads, sleeping on it cost
// a futex call every other uncached page.
sqlite3_mutex_methods sqliteParDefaut;
void entreSqlite(sqlite3_mutex* m) {
    galeries::prendsEnInsistant([m] { return sqliteParDefaut.xMutexTry(m) == SQLITE_OK; },
                                [m] { sqliteParDefaut.xMutexEnter(m); });
}
void essaieAvantDAttendre() {
    // SQLite gives its default locks once it has been started: started and stopped here,
    // before any connection, so that they can still be replaced.
    if (sqlite3_initialize() != SQLITE_OK || sqlite3_shutdown() != SQLITE_OK)
        return;
    if (sqlite3_config(SQLITE_CONFIG_GETMUTEX, &sqliteParDefaut) != SQLITE_OK ||
        !sqliteParDefaut.xMutexTry || !sqliteParDefaut.xMutexEnter)
        return;
    sqlite3_mutex_methods methodes = sqliteParDefaut;
    methodes.xMutexEnter = entreSqlite;
    sqlite3_config(SQLITE_CONFIG_MUTEX, &methodes);
}
} // namespace

void prepareLeServeur() {
    // Each database connection is lent to one thread at a time, and no one reads SQLite's
    // memory statistics: without these, every query takes locks shared by all threads.
    sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    essaieAvantDAttendre();
}

// Wraps SQLite's C calls in objects that own what they use and turn failures into Erreur. A
// Connexion opens the base and caches each statement it prepares; prepare() lends one as a
// Curseur, which is bound, stepped, read, then reset for the next use. The statement belongs to
// the connection, so a Curseur must go before its Connexion, and two live at once on the same SQL
// address would share one statement. Transaction brackets writes on such a connection.
Curseur::~Curseur() {
    if (stmt_) {
        sqlite3_reset(stmt_);
        // A reset keeps the bound values; without this, a parameter left unbound at the next use
        // would take the previous one.
        sqlite3_clear_bindings(stmt_);
    }
}

Curseur& Curseur::lie(int indice, std::string_view texte) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes now, so `texte` may die before the statement is
    // stepped.
    const int rc = sqlite3_bind_text64(stmt_, indice, texte.data(), texte.size(), SQLITE_TRANSIENT,
                                       SQLITE_UTF8);
    if (rc != SQLITE_OK)
        connexion_->echoue(rc);
    return *this;
}

Curseur& Curseur::lie(int indice, std::int64_t nombre) {
    const int rc = sqlite3_bind_int64(stmt_, indice, nombre);
    if (rc != SQLITE_OK)
        connexion_->echoue(rc);
    return *this;
}

bool Curseur::ligne() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    connexion_->echoue(rc);
}

void Curseur::execute() {
    while (ligne()) {
    }
}

std::int64_t Curseur::entier(int colonne) const {
    return sqlite3_column_int64(stmt_, colonne);
}

double Curseur::reel(int colonne) const {
    return sqlite3_column_double(stmt_, colonne);
}

std::string Curseur::texte(int colonne) const {
    // The text is asked for before its length: the call may convert the value to UTF-8, and the
    // length is that of the converted form. SQL NULL gives an empty string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, colonne));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, colonne)))
             : std::string();
}

std::string_view Curseur::octets(int colonne) const {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, colonne));
    return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, colonne)))
             : std::string_view();
}

bool Erreur::interrompue() const {
    return code == SQLITE_INTERRUPT;
}

bool Erreur::refusDuDisque() const {
    // Extended codes keep the primary one in their low byte: SQLITE_IOERR_WRITE, 778, is 0x30A,
    // and 0x0A is SQLITE_IOERR.
    switch (code & 0xFF) {
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        return true;
    default:
        return false;
    }
}

Connexion::Connexion(const std::string& chemin, Acces acces) {
    // URIs on: ATTACH takes one to open the search index immutable.
    const int mode =
        acces == Acces::Lecture ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(chemin.c_str(), &db_,
                                   mode | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle holding the message, copied before the close
        // frees it; the destructor does not run after a throwing constructor.
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw Erreur(rc, chemin + " : " + message);
    }
    sqlite3_extended_result_codes(db_, 1);
    attendEcrivain(std::chrono::milliseconds(10000));
}

Connexion::~Connexion() {
    // sqlite3_close() refuses while statements remain, so they are finalized first.
    for (auto& [sql, stmt] : cache_)
        sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

void Connexion::executeSql(const char* sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::string texte = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw Erreur(rc, texte);
    }
}

// Statements are cached by the address of their SQL text: they are all literals of ours.
Curseur Connexion::prepare(const char* sql) {
    auto& stmt = cache_[sql];
    if (!stmt) {
        const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            stmt = nullptr;
            // A failed preparation leaves no null entry in the cache; the next call prepares
            // again.
            cache_.erase(sql);
            echoue(rc);
        }
    }
    return Curseur(stmt, *this);
}

int Connexion::changements() const {
    return sqlite3_changes(db_);
}

bool Connexion::autocommit() const {
    return sqlite3_get_autocommit(db_) != 0;
}

bool Connexion::lectureSeule() const {
    return sqlite3_db_readonly(db_, "main") == 1;
}

namespace {
std::chrono::nanoseconds tempsCpuDuFil() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}
} // namespace

int Connexion::depasse(void* connexion) {
    // A non-zero answer makes SQLite stop with SQLITE_INTERRUPT. The clock is the calling
    // thread's, so statements must run on the thread that called borneCpu().
    return tempsCpuDuFil() >= static_cast<Connexion*>(connexion)->echeance_ ? 1 : 0;
}

void Connexion::attendEcrivain(std::chrono::milliseconds delai) {
    sqlite3_busy_timeout(db_, static_cast<int>(delai.count()));
}

void Connexion::borneCpu(std::chrono::microseconds budget) {
    if (budget.count() <= 0) {
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
        return;
    }
    // A fixed deadline for the statements that follow: with 5 ms already spent, a budget of 2000
    // µs ends at 7 ms.
    echeance_ = tempsCpuDuFil() + budget;
    // Checked every thousand virtual machine steps: a few microseconds of work.
    sqlite3_progress_handler(db_, 1000, &Connexion::depasse, this);
}

void Connexion::echoue(int code) const {
    throw Erreur(code, sqlite3_errmsg(db_));
}

std::string uri(const std::string& chemin, const char* requete) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // An absolute path gets an empty authority, so "//x" is never read as a host.
    std::string u = chemin.starts_with('/') ? "file://" : "file:";
    for (char o : chemin) {
        const auto c = static_cast<unsigned char>(o);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            u += o;
        } else {
            u += '%';
            u += kHex[c >> 4];
            u += kHex[c & 15];
        }
    }
    return u + "?" + requete;
}

Transaction::Transaction(Connexion& c) : c_(c) {
    c_.executeSql("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (!finie_) {
        // A destructor may not throw: the failure goes to the log, and the connection's next
        // BEGIN says it is still inside a transaction.
        try {
            c_.executeSql("ROLLBACK");
        } catch (const std::exception& e) {
            galeries::journal("Base : transaction non annulée (" + std::string(e.what()) + ")");
        }
    }
}

void Transaction::valide() {
    c_.executeSql("COMMIT");
    // Set only once COMMIT has succeeded, so a failed one is rolled back by the destructor.
    finie_ = true;
}

} // namespace sqlite
