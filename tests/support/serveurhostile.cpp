// SPDX-License-Identifier: GPL-3.0-or-later
#include "serveurhostile.h"

#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

namespace {
// `longueur` is announced as given, not measured, so Coupure can promise more than it sends and
// Enorme can announce a body not yet built. Each line in `autres` must bring its own CR LF, as the
// Location line of Redirection does.
QByteArray entete(int statut, const QByteArray& raison, qint64 longueur,
                  const QByteArray& autres = {}) {
    return "HTTP/1.1 " + QByteArray::number(statut) + ' ' + raison +
           "\r\nContent-Type: text/plain; charset=windows-1252\r\nContent-Length: " +
           QByteArray::number(longueur) + "\r\n" + autres + "Connection: close\r\n\r\n";
}

// What is still to write of an Enorme body on one connection.
constexpr const char* kReste = "reste";
// Both the backlog above which nothing more is queued and the size aimed at for a piece.
constexpr qint64 kMorceau = 256 * 1024;
} // namespace

ServeurHostile::ServeurHostile(QObject* parent) : QObject(parent) {
    serveur_.listen(QHostAddress::LocalHost, 0);
    // Sockets from nextPendingConnection are children of `serveur_`, which connexionsOuvertes
    // relies on to find them.
    connect(&serveur_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = serveur_.nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, this, [this, s] { sert(s); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

// `corps_` is shared by Statut, Corps, Goutte and Coupure, so the last setter called decides it,
// even for a Goutte answer already under way.
void ServeurHostile::definitStatut(int statut, const QByteArray& corps) {
    mode_ = Mode::Statut;
    statut_ = statut;
    corps_ = corps;
}

void ServeurHostile::definitCorps(const QByteArray& corps) {
    mode_ = Mode::Corps;
    corps_ = corps;
}

// `motif` must hold at least one byte: envoieSuite fills its piece by adding copies until the size
// is reached.
void ServeurHostile::definitEnorme(qint64 taille, const QByteArray& motif) {
    mode_ = Mode::Enorme;
    taille_ = taille;
    motif_ = motif;
}

void ServeurHostile::definitGoutte(const QByteArray& corps, int intervalle) {
    mode_ = Mode::Goutte;
    corps_ = corps;
    intervalle_ = intervalle;
}

// The client sees a cut body only if `tailleAnnoncee` is larger than the size of `debut`.
void ServeurHostile::definitCoupure(const QByteArray& debut, qint64 tailleAnnoncee) {
    mode_ = Mode::Coupure;
    corps_ = debut;
    annonce_ = tailleAnnoncee;
}

QString ServeurHostile::hote() const {
    return QStringLiteral("127.0.0.1:%1").arg(serveur_.serverPort());
}

// The search goes down through grandchildren, so the upstream socket of a relay counts as well:
// one tunnel open at both ends gives 2.
int ServeurHostile::connexionsOuvertes() const {
    int n = 0;
    for (const QTcpSocket* s : serveur_.findChildren<QTcpSocket*>())
        if (s->state() == QAbstractSocket::ConnectedState)
            ++n;
    return n;
}

void ServeurHostile::reinitialise(QTcpSocket* s) {
    // SO_LINGER of 0: closing sends a reset instead of an orderly end.
    const linger l{1, 0};
    ::setsockopt(int(s->socketDescriptor()), SOL_SOCKET, SO_LINGER, &l, sizeof l);
    // abort drops whatever Qt still has buffered, so the caller must push its bytes out first.
    s->abort();
}

void ServeurHostile::sert(QTcpSocket* s) {
    // Once served, what comes is left to the mode (a tunnel relays it).
    if (s->property("servi").toBool())
        return;
    // Decided before anything is read, since SOCKS messages have no blank line to wait for and
    // sertSocks does its own buffering.
    if (mode_ == Mode::Socks)
        return sertSocks(s);
    // A header block may come in several reads; the part received waits in a property of the
    // socket, so connections do not mix.
    QByteArray tampon = s->property("tampon").toByteArray() + s->readAll();
    const qsizetype fin = tampon.indexOf("\r\n\r\n");
    if (fin < 0) {
        s->setProperty("tampon", tampon);
        return;
    }
    s->setProperty("servi", true);
    const QByteArray ligne = tampon.left(tampon.indexOf("\r\n"));
    const QByteArray cible = ligne.split(' ').value(1);
    const qsizetype q = cible.indexOf('?');
    // "GET /?aff=cat HTTP/1.1" gives the target "/?aff=cat" and records "aff=cat". A target
    // without "?" records an empty text, so the list still grows by one per request.
    requetes_ << (q >= 0 ? QString::fromLatin1(cible.mid(q + 1)) : QString());

    switch (mode_) {
    case Mode::Silence:
        return;
    case Mode::Coupure:
        s->write(entete(200, "OK", annonce_) + corps_);
        s->flush();
        // Without this wait the abort in reinitialise could discard the header and the partial
        // body before they leave.
        s->waitForBytesWritten(1000);
        reinitialise(s);
        return;
    case Mode::Statut:
        s->write(entete(statut_, "Erreur", corps_.size()) + corps_);
        break;
    case Mode::Redirection:
        s->write(entete(302, "Found", 0, "Location: " + cible + "\r\n"));
        break;
    case Mode::Corps:
        s->write(entete(200, "OK", corps_.size()) + corps_);
        break;
    case Mode::Goutte: {
        s->write(entete(200, "OK", corps_.size()));
        auto* minuterie = new QTimer(s);
        // `n` lives in the lambda, one per connection. For "abc" every 1000 ms, "a" leaves after 1
        // s, "b" after 2 s and "c" after 3 s, when `n` is 3 and the connection closes. The timer
        // is a child of the socket and dies with it.
        connect(minuterie, &QTimer::timeout, s, [this, s, minuterie, n = qsizetype(0)]() mutable {
            s->write(corps_.mid(n++, 1));
            ++envoyes_;
            if (n >= corps_.size()) {
                minuterie->stop();
                s->disconnectFromHost();
            }
        });
        minuterie->start(intervalle_);
        return;
    }
    case Mode::EnteteSansFin:
        s->write("HTTP/1.1 200 OK\r\nX-Long: ");
        connect(s, &QTcpSocket::bytesWritten, this, [this, s] { envoieSansFin(s); });
        envoieSansFin(s);
        return;
    case Mode::Interims:
        connect(s, &QTcpSocket::bytesWritten, this, [this, s] { envoieSansFin(s); });
        // bytesWritten only follows a write, so this first call starts the chain.
        envoieSansFin(s);
        return;
    case Mode::Tunnel:
        relaie(s, "HTTP/1.1 200 Connection established\r\n\r\n", tampon.mid(fin + 4));
        return;
    case Mode::Socks:
        return;
    case Mode::Enorme:
        s->write(entete(200, "OK", taille_));
        // The count is kept on the socket, so each connection has its own remainder and a later
        // definitEnorme does not change it.
        s->setProperty(kReste, taille_);
        connect(s, &QTcpSocket::bytesWritten, this, [this, s] { envoieSuite(s); });
        envoieSuite(s);
        return;
    }
    // Reached by Statut, Redirection and Corps; disconnectFromHost still sends what is queued
    // before closing.
    s->disconnectFromHost();
}

void ServeurHostile::envoieSuite(QTcpSocket* s) {
    // Only a little at a time in the socket's buffer, so the test never holds the whole body.
    if (s->bytesToWrite() > kMorceau)
        return;
    qint64 reste = s->property(kReste).toLongLong();
    // bytesWritten goes on firing while the last piece drains, after the remainder has reached 0.
    if (reste <= 0)
        return;
    QByteArray morceau;
    morceau.reserve(kMorceau + motif_.size());
    // Whole copies of the motif, so the body is the motif repeated from end to end.
    do
        morceau += motif_;
    while (morceau.size() + motif_.size() <= kMorceau);
    // With a 3-byte motif a full piece is 87381 copies, 262143 bytes. A body of 300000 bytes is
    // then that piece and one of 37857, which starts at the beginning of a copy because the first
    // ended on a whole one.
    morceau.truncate(qMin<qint64>(reste, morceau.size()));
    s->write(morceau);
    // Counts bytes handed to the socket, over all connections, not bytes the client has read.
    envoyes_ += morceau.size();
    reste -= morceau.size();
    s->setProperty(kReste, reste);
    if (reste == 0)
        s->disconnectFromHost();
}

void ServeurHostile::envoieSansFin(QTcpSocket* s) {
    // The state test ends the chain once the client leaves.
    if (s->bytesToWrite() > kMorceau || s->state() != QAbstractSocket::ConnectedState)
        return;
    const QByteArray morceau = mode_ == Mode::Interims
                                   ? QByteArray("HTTP/1.1 102 Processing\r\n\r\n").repeated(1024)
                                   : QByteArray(kMorceau, 'a');
    s->write(morceau);
    envoyes_ += morceau.size();
}

void ServeurHostile::relaie(QTcpSocket* s, const QByteArray& reponse, const QByteArray& debut) {
    auto* amont = new QTcpSocket(s);
    // The success reply waits for the upstream connection, so the client does not start talking
    // into a tunnel that is not open yet.
    connect(amont, &QTcpSocket::connected, s, [s, amont, reponse, debut] {
        s->write(reponse);
        amont->write(debut);
    });
    connect(s, &QTcpSocket::readyRead, amont, [s, amont] { amont->write(s->readAll()); });
    connect(amont, &QTcpSocket::readyRead, s, [s, amont] { s->write(amont->readAll()); });
    // Either end closing closes the other, after its queued bytes are sent.
    connect(amont, &QTcpSocket::disconnected, s, [s] { s->disconnectFromHost(); });
    connect(s, &QTcpSocket::disconnected, amont, [amont] { amont->disconnectFromHost(); });
    amont->connectToHost(QHostAddress::LocalHost, portTunnel_);
}

void ServeurHostile::sertSocks(QTcpSocket* s) {
    QByteArray t = s->property("tampon").toByteArray() + s->readAll();
    // Unsigned, because a plain char may be negative from 0x80 up and would spoil the lengths and
    // the port.
    const auto octet = [&t](qsizetype i) { return quint8(t.at(i)); };
    if (!s->property("salue").toBool()) {
        // Version 5, the methods offered: "no login" taken.
        if (t.size() < 2 || t.size() < 2 + octet(1)) {
            s->setProperty("tampon", t);
            return;
        }
        // Only the greeting goes: 05 01 00 announces one method, so 3 bytes. A request that came
        // in the same read stays in `t`.
        t.remove(0, 2 + octet(1));
        s->setProperty("salue", true);
        // The explicit length keeps the zero byte, which would otherwise end the string.
        s->write(QByteArray("\x05\x00", 2));
    }
    // 5, CONNECT, 0, the address's kind, the address, the port.
    qsizetype longueur = -1;
    if (t.size() >= 5)
        longueur = octet(3) == 1 ? 4 : octet(3) == 4 ? 16 : octet(3) == 3 ? 1 + octet(4) : -1;
    // For the name "localhost", `longueur` is 10, its length byte included, so the request is
    // whole at 16 bytes. An unknown kind leaves -1 and the connection keeps waiting.
    if (longueur < 0 || t.size() < 4 + longueur + 2) {
        s->setProperty("tampon", t);
        return;
    }
    const QByteArray adresse = octet(3) == 3 ? t.mid(5, octet(4)) : t.mid(4, longueur).toHex();
    // High byte first: 0x01 0xBB is 1 * 256 + 187 = 443.
    const int port = octet(4 + longueur) * 256 + octet(5 + longueur);
    requetes_ << QStringLiteral("socks %1:%2").arg(QString::fromLatin1(adresse)).arg(port);
    s->setProperty("servi", true);
    relaie(s, QByteArray("\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10), t.mid(4 + longueur + 2));
}
