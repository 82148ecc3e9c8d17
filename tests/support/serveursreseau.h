// SPDX-License-Identifier: GPL-3.0-or-later
// Servers on 127.0.0.1 for the transport's tests: one that sends the very bytes the test gives
// (and serves as an HTTP proxy, since it records the request line as it came), an https one
// with a certificate of its own that nobody trusts unless told, and a real nginx in front of
// another server.
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTemporaryDir>

#include <memory>

class QSslServer;

class ServeurBrut : public QObject {
    Q_OBJECT
public:
    explicit ServeurBrut(QObject* parent = nullptr);

    // The bytes sent for every request; the connection is closed after them when `fermer`.
    void definitReponse(const QByteArray& octets, bool fermer = false);
    quint16 port() const { return serveur_.serverPort(); }
    QString hote() const;
    // The request lines received ("GET http://hote/... HTTP/1.1" when used as a proxy).
    QList<QByteArray> lignesRequete() const { return lignes_; }

private:
    QTcpServer serveur_;
    QByteArray reponse_;
    bool fermer_ = false;
    QList<QByteArray> lignes_;
};

// A certificate for 127.0.0.1 and its key, made by openssl in a folder of the test's own.
struct CertificatDeTest {
    QSslCertificate certificat;
    QSslKey cle;
    QString erreur; // why none could be made
    static CertificatDeTest cree();
};

class ServeurTls : public QObject {
    Q_OBJECT
public:
    explicit ServeurTls(const CertificatDeTest& c, QObject* parent = nullptr);
    ~ServeurTls() override;

    void definitReponse(const QByteArray& octets) { reponse_ = octets; }
    quint16 port() const;
    QString hote() const;
    // The queries (after "?") of the requests received over TLS.
    QStringList requetes() const { return requetes_; }
    // Connections whose TLS handshake the client started.
    int poignees() const { return poignees_; }

private:
    std::unique_ptr<QSslServer> serveur_;
    QByteArray reponse_;
    QStringList requetes_;
    int poignees_ = 0;
};

// nginx on a free port in front of `amont` ("127.0.0.1:port"), with a configuration, logs and
// temporary folders of its own.
class Nginx {
public:
    ~Nginx();
    // False, with `erreur`, when nginx is missing or does not start. `http` and
    // `emplacement`: further directives of the http block and of the one location (relative
    // paths are in nginx's own folder).
    bool demarre(const QString& amont, const QByteArray& http = {},
                 const QByteArray& emplacement = {});
    QString hote() const;
    QString erreur;

private:
    QTemporaryDir dossier_;
    QProcess processus_;
    quint16 port_ = 0;
};
