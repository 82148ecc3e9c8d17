// SPDX-License-Identifier: GPL-3.0-or-later
#include "basedetest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QUrl>

#include <libpq-fe.h>

#include <atomic>
#include <memory>
#include <unistd.h>

namespace lumenar::test {

namespace {

// Gives a test its own database in a running PostgreSQL cluster, and the means to query it, hold a
// session on it or drive the cluster itself. The cluster's URI comes from the environment;
// creating and dropping go through it, while queries use a second URI derived from it for the new
// database. Apart from a kept session, each operation opens a connection and closes it on return,
// so nothing lingers between calls.
QString uriCluster() {
    return qEnvironmentVariable("LUMENAR_TEST_POSTGRESQL");
}

using Connexion = std::unique_ptr<PGconn, decltype(&PQfinish)>;

// libpq returns an object even when the connection fails, so callers must test PQstatus before
// trusting it.
Connexion connecte(const QString& uri) {
    Connexion c(PQconnectdb(uri.toUtf8().constData()), &PQfinish);
    // "does not exist, skipping" and the like are not the test's output.
    if (c)
        PQsetNoticeProcessor(
            c.get(), [](void*, const char*) {}, nullptr);
    return c;
}

// A null result counts as a fatal error for PQresultStatus, so it ends in the error branch too.
// `erreur` may be null when the caller ignores failures.
bool executeSql(PGconn* c, const QByteArray& sql, QString* erreur) {
    std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(c, sql.constData()), &PQclear);
    const auto statut = PQresultStatus(r.get());
    if (statut == PGRES_COMMAND_OK || statut == PGRES_TUPLES_OK)
        return true;
    if (erreur)
        *erreur = QString::fromUtf8(PQerrorMessage(c));
    return false;
}

// The cluster's URI with another database: the same parameters, percent-encoded.
QString uriAvecBase(const QString& uri, const QString& base) {
    char* message = nullptr;
    PQconninfoOption* options = PQconninfoParse(uri.toUtf8().constData(), &message);
    if (!options) {
        PQfreemem(message);
        return {};
    }
    QString resultat = QStringLiteral("postgresql:///") + base;
    QChar separateur = u'?';
    // The array ends at a null keyword. Encoding the values matters for a host that is a socket
    // folder: /tmp becomes host=%2Ftmp.
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        // Unset options are left out, and the old dbname too, since as a parameter it would
        // compete with the name in the path.
        if (!o->val || qstrcmp(o->keyword, "dbname") == 0)
            continue;
        resultat += separateur + QString::fromLatin1(o->keyword) + u'=' +
                    QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(o->val)));
        separateur = u'&';
    }
    PQconninfoFree(options);
    return resultat;
}

} // namespace

bool surPostgresql() {
    return qEnvironmentVariable("LUMENAR_TEST_STOCKAGE") == QLatin1String("postgresql");
}

QString postgresqlAbsent() {
    if (uriCluster().isEmpty())
        return QStringLiteral("LUMENAR_TEST_POSTGRESQL n'est pas défini : lancez un cluster avec "
                              "scripts/postgresql.sh start");
    Connexion c = connecte(uriCluster());
    if (PQstatus(c.get()) != CONNECTION_OK)
        return QStringLiteral("PostgreSQL injoignable : ") +
               QString::fromUtf8(PQerrorMessage(c.get()));
    return {};
}

QString clusterPilotableAbsent() {
    const QString absent = postgresqlAbsent();
    if (!absent.isEmpty())
        return absent;
    if (qEnvironmentVariable("LUMENAR_SCRIPT_POSTGRESQL").isEmpty() ||
        qEnvironmentVariable("LUMENAR_PG_DOSSIER").isEmpty())
        return QStringLiteral("LUMENAR_SCRIPT_POSTGRESQL et LUMENAR_PG_DOSSIER sont requis pour "
                              "arrêter et redémarrer PostgreSQL");
    return {};
}

int piloteCluster(const QString& commande) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(qEnvironmentVariable("LUMENAR_SCRIPT_POSTGRESQL"), {commande});
    QElapsedTimer t;
    t.start();
    // Events and the process get turns of about 10 ms, for two minutes at most.
    while (p.state() != QProcess::NotRunning && t.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        p.waitForFinished(10);
    }
    if (p.state() != QProcess::NotRunning)
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// DROP and CREATE go in separate calls because PostgreSQL refuses both inside a transaction block,
// and several statements in one PQexec run as a single transaction.
bool BaseDeTest::cree(QString* erreur) {
    static std::atomic<int> compteur{0};
    // The process number separates test programs running together, the counter the bases within
    // one: process 4242 names its second galeries_test_4242_2. As the name is set before
    // connecting, the destructor attempts the drop even after a failed creation.
    nom_ = QStringLiteral("galeries_test_%1_%2").arg(::getpid()).arg(++compteur);
    Connexion c = connecte(uriCluster());
    if (PQstatus(c.get()) != CONNECTION_OK) {
        *erreur = QString::fromUtf8(PQerrorMessage(c.get()));
        return false;
    }
    // The name is ours (digits and letters), never outside text.
    if (!executeSql(c.get(), "DROP DATABASE IF EXISTS " + nom_.toLatin1() + " WITH (FORCE)",
                    erreur) ||
        !executeSql(c.get(), "CREATE DATABASE " + nom_.toLatin1() + " ENCODING 'UTF8'", erreur))
        return false;
    uri_ = uriAvecBase(uriCluster(), nom_);
    if (uri_.isEmpty()) {
        *erreur = QStringLiteral("URI illisible : ") + uriCluster();
        return false;
    }
    return true;
}

BaseDeTest::~BaseDeTest() {
    if (nom_.isEmpty())
        return;
    // Connects through the cluster's URI, because PostgreSQL cannot drop the database a session is
    // using. FORCE ends sessions still open on it.
    Connexion c = connecte(uriCluster());
    if (PQstatus(c.get()) == CONNECTION_OK)
        executeSql(c.get(), "DROP DATABASE IF EXISTS " + nom_.toLatin1() + " WITH (FORCE)",
                   nullptr);
}

// Reads through a fresh connection, so it sees only what other sessions have committed. An SQL
// NULL comes back as an empty string.
QString BaseDeTest::valeur(const char* sql, QString* erreur) const {
    Connexion c = connecte(uri_);
    std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(c.get(), sql), &PQclear);
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) < 1) {
        *erreur = QString::fromUtf8(PQerrorMessage(c.get()));
        return {};
    }
    return QString::fromUtf8(PQgetvalue(r.get(), 0, 0));
}

// release() passes ownership to c_, which the destructor closes. A failed connection is reported
// only at the first execute().
SessionDeTest::SessionDeTest(const QString& uri) : c_(connecte(uri).release()) {}

SessionDeTest::~SessionDeTest() {
    if (c_)
        PQfinish(c_);
}

bool SessionDeTest::execute(const char* sql, QString* erreur) {
    if (!c_ || PQstatus(c_) != CONNECTION_OK) {
        *erreur = c_ ? QString::fromUtf8(PQerrorMessage(c_)) : QStringLiteral("pas de connexion");
        return false;
    }
    // Every call uses the same connection, so locks taken after a BEGIN last until a later COMMIT
    // or ROLLBACK, or until the session is destroyed.
    return executeSql(c_, sql, erreur);
}

} // namespace lumenar::test
