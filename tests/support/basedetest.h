// SPDX-License-Identifier: GPL-3.0-or-later
// A PostgreSQL database of its own for one test, made in the private cluster that
// scripts/postgresql.sh runs (its URI in LUMENAR_TEST_POSTGRESQL) and dropped afterwards.
#pragma once

#include <QString>

#include <cstdint>

struct pg_conn;

namespace lumenar::test {

// True when this run of the server's tests is meant for PostgreSQL
// (LUMENAR_TEST_STOCKAGE=postgresql).
bool surPostgresql();
// Why PostgreSQL tests cannot run here (no cluster given), or empty when they can.
QString postgresqlAbsent();
// Why a test cannot stop and start the cluster of scripts/postgresql.sh (no cluster, or the
// script or its folder not given), or empty when it can.
QString clusterPilotableAbsent();
// Runs scripts/postgresql.sh with one command (stop, start, pause…), the event loop going on
// meanwhile (a test's servers keep their logs read); its exit code, -1 when it did not end.
int piloteCluster(const QString& commande);

class BaseDeTest {
public:
    BaseDeTest() = default;
    ~BaseDeTest();
    BaseDeTest(const BaseDeTest&) = delete;
    BaseDeTest& operator=(const BaseDeTest&) = delete;

    // Makes an empty database; false with the reason in `erreur`.
    bool cree(QString* erreur);
    // Its connection URI, as galeries-serveur takes it.
    QString uri() const { return uri_; }
    // The first value of a query of the test's own (fixed SQL), or `erreur` set.
    QString valeur(const char* sql, QString* erreur) const;

private:
    QString nom_, uri_;
};

// A session of the test's own on a database, kept open between statements (a transaction
// holding a lock while the server works).
class SessionDeTest {
public:
    explicit SessionDeTest(const QString& uri);
    ~SessionDeTest();
    SessionDeTest(const SessionDeTest&) = delete;
    SessionDeTest& operator=(const SessionDeTest&) = delete;
    // Runs fixed SQL of the test's own; false with the reason in `erreur`.
    bool execute(const char* sql, QString* erreur);

private:
    pg_conn* c_ = nullptr;
};

} // namespace lumenar::test
