// SPDX-License-Identifier: GPL-3.0-or-later
#include "serveursreseau.h"

#include <QFile>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTest>

namespace {
// Reads requests on `s` and calls `repond` with each one's request line, once its header
// block is complete.
template <typename F> void lisRequetes(QTcpSocket* s, F repond) {
    // One read may hold several requests or part of one: the loop answers each complete block in
    // order and the rest waits in the socket's property. Only header blocks are cut out, so a
    // request body would be taken for the start of the next request.
    QObject::connect(s, &QTcpSocket::readyRead, s, [s, repond] {
        QByteArray tampon = s->property("tampon").toByteArray() + s->readAll();
        for (qsizetype fin; (fin = tampon.indexOf("\r\n\r\n")) >= 0;) {
            const QByteArray ligne = tampon.left(tampon.indexOf("\r\n"));
            tampon.remove(0, fin + 4);
            repond(ligne);
        }
        s->setProperty("tampon", tampon);
    });
    QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
}
} // namespace

ServeurBrut::ServeurBrut(QObject* parent) : QObject(parent) {
    serveur_.listen(QHostAddress::LocalHost, 0);
    connect(&serveur_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = serveur_.nextPendingConnection())
            lisRequetes(s, [this, s](const QByteArray& ligne) {
                lignes_ << ligne;
                // The bytes are those set when the request arrives, so a test can change the
                // answer between two requests on one connection.
                s->write(reponse_);
                if (fermer_)
                    s->disconnectFromHost();
            });
    });
}

// Nothing is added to `octets`: status line, headers and blank line must be in them. Without
// `fermer` the connection stays open, so the client needs a length in those bytes to know where
// the answer ends.
void ServeurBrut::definitReponse(const QByteArray& octets, bool fermer) {
    reponse_ = octets;
    fermer_ = fermer;
}

QString ServeurBrut::hote() const {
    return QStringLiteral("127.0.0.1:%1").arg(serveur_.serverPort());
}

CertificatDeTest CertificatDeTest::cree() {
    CertificatDeTest c;
    // Removed with its files on return, so both PEM files are read into memory before then.
    QTemporaryDir dossier;
    const QString cle = dossier.filePath(QStringLiteral("cle.pem"));
    const QString certificat = dossier.filePath(QStringLiteral("certificat.pem"));
    QProcess openssl;
    // "-nodes" leaves the key without a passphrase, so Qt can read it without asking for one. The
    // address is also put in subjectAltName, where clients look when they check a certificate
    // against an IP address.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), cle, QStringLiteral("-out"), certificat,
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // A missing openssl also ends here, as waitForFinished is false for a process that never
    // started; errorString then gives the reason, while a failed run explains itself on its error
    // output.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        c.erreur = QStringLiteral("openssl : ") + openssl.errorString() +
                   QString::fromLocal8Bit(openssl.readAllStandardError());
        return c;
    }
    QFile fc(certificat), fk(cle);
    if (!fc.open(QIODevice::ReadOnly) || !fk.open(QIODevice::ReadOnly)) {
        c.erreur = QStringLiteral("certificat illisible");
        return c;
    }
    c.certificat = QSslCertificate(fc.readAll(), QSsl::Pem);
    // The algorithm must be named to QSslKey and has to match the "ec" key requested above.
    c.cle = QSslKey(fk.readAll(), QSsl::Ec, QSsl::Pem);
    // The constructors do not report bad data; they give null objects, turned here into a text in
    // `erreur`.
    if (c.certificat.isNull() || c.cle.isNull())
        c.erreur = QStringLiteral("certificat ou clé non reconnus par Qt");
    return c;
}

ServeurTls::ServeurTls(const CertificatDeTest& c, QObject* parent)
    : QObject(parent), serveur_(std::make_unique<QSslServer>()) {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(c.certificat);
    config.setPrivateKey(c.cle);
    // No certificate is asked of the client; whether it accepts this server's is left to the
    // client.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    serveur_->setSslConfiguration(config);
    serveur_->listen(QHostAddress::LocalHost, 0);
    // Counted at the start of the handshake, so a client that then refuses the certificate raises
    // `poignees_` while `requetes_` stays empty.
    connect(serveur_.get(), &QSslServer::startedEncryptionHandshake, this, [this] { ++poignees_; });
    // QSslServer queues a connection only once its handshake has succeeded, so the sockets taken
    // here are already encrypted.
    connect(serveur_.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* s = serveur_->nextPendingConnection())
            lisRequetes(s, [this, s](const QByteArray& ligne) {
                const QByteArray cible = ligne.split(' ').value(1);
                const qsizetype q = cible.indexOf('?');
                requetes_ << (q >= 0 ? QString::fromLatin1(cible.mid(q + 1)) : QString());
                s->write(reponse_);
            });
    });
}

// Defined here, where QSslServer is a complete type; the header only declares it, which is not
// enough for unique_ptr to delete it.
ServeurTls::~ServeurTls() = default;

quint16 ServeurTls::port() const {
    return serveur_->serverPort();
}

QString ServeurTls::hote() const {
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

// A polite stop gets 5 s, then the process is killed. The last wait makes sure it has ended before
// the members, its folder among them, are destroyed.
Nginx::~Nginx() {
    if (processus_.state() != QProcess::NotRunning) {
        processus_.terminate();
        if (!processus_.waitForFinished(5000))
            processus_.kill();
        processus_.waitForFinished(5000);
    }
}

bool Nginx::demarre(const QString& amont, const QByteArray& http, const QByteArray& emplacement) {
    QString programme = QStandardPaths::findExecutable(QStringLiteral("nginx"));
    // /usr/sbin is often not in an ordinary user's PATH.
    if (programme.isEmpty())
        programme =
            QStandardPaths::findExecutable(QStringLiteral("nginx"), {QStringLiteral("/usr/sbin")});
    if (programme.isEmpty()) {
        erreur = QStringLiteral("nginx n'est pas installé");
        return false;
    }
    {
        // Port 0 makes the system pick a free port. The inner block closes this listener so that
        // nginx can bind the same number.
        QTcpServer libre;
        libre.listen(QHostAddress::LocalHost, 0);
        port_ = libre.serverPort();
    }
    const QString d = dossier_.path();
    // Without a daemon or a master process, nginx stays the very process QProcess started, so the
    // destructor's terminate reaches it.
    QByteArray config = "daemon off;\nmaster_process off;\nworker_processes 1;\n"
                        "pid " +
                        d.toUtf8() + "/nginx.pid;\nerror_log " + d.toUtf8() +
                        "/error.log;\nevents { worker_connections 64; }\nhttp {\n"
                        "  access_log off;\n";
    // Each temporary folder gets a path the current user can write to, in place of nginx's
    // built-in default.
    for (const char* t : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
        config += QByteArray("  ") + t + "_temp_path " + d.toUtf8() + '/' + t + ";\n";
    // `http` and `emplacement` are pasted as they are, so each directive in them must bring its
    // own semicolon.
    config += http;
    config += "  server {\n    listen 127.0.0.1:" + QByteArray::number(port_) +
              ";\n    location / { proxy_pass http://" + amont.toUtf8() + "; " + emplacement +
              " }\n  }\n}\n";
    QFile f(d + QStringLiteral("/nginx.conf"));
    if (!f.open(QIODevice::WriteOnly) || f.write(config) != config.size()) {
        erreur = QStringLiteral("configuration de nginx non écrite");
        return false;
    }
    // Writes out what QFile still buffers before nginx reads the file.
    f.close();
    processus_.setProcessChannelMode(QProcess::MergedChannels);
    // "-e" sets the error log before the configuration is read, so a mistake in that configuration
    // is logged there too.
    processus_.start(programme,
                     {QStringLiteral("-p"), d, QStringLiteral("-e"),
                      d + QStringLiteral("/error.log"), QStringLiteral("-c"), f.fileName()});
    if (!processus_.waitForStarted(5000)) {
        erreur = QStringLiteral("nginx : ") + processus_.errorString();
        return false;
    }
    // Ready once it accepts a connection.
    for (int i = 0; i < 100; ++i) {
        QTcpSocket essai;
        essai.connectToHost(QHostAddress::LocalHost, port_);
        if (essai.waitForConnected(100))
            return true;
        // An nginx that has exited, for instance over a bad directive, will not answer any more,
        // so the loop goes straight to the error report.
        if (processus_.state() == QProcess::NotRunning)
            break;
        // qWait runs the event loop, which lets QProcess notice that nginx has ended.
        QTest::qWait(50);
    }
    QFile journal(d + QStringLiteral("/error.log"));
    journal.open(QIODevice::ReadOnly);
    // Joins the process's output, both channels merged, with the log, since the reason may be in
    // either.
    erreur = QStringLiteral("nginx ne répond pas : ") +
             QString::fromLocal8Bit(processus_.readAll() + journal.readAll());
    return false;
}

// Meaningful only after demarre has chosen a port; before that the port is 0.
QString Nginx::hote() const {
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}
