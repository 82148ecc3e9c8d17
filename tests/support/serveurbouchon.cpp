// SPDX-License-Identifier: GPL-3.0-or-later
#include "serveurbouchon.h"

#include <QTcpSocket>

// Plays a small HTTP server inside the test's own process: connections come in through the event
// loop, and sert gathers a request, records its query and answers from the table that
// definitReponse fills. The table is looked up when a request is complete, so an answer set later
// counts from the next request on. The connection is closed after its answer, and the socket
// deletes itself once disconnected.
ServeurBouchon::ServeurBouchon(QObject* parent) : QObject(parent) {
    serveur_.listen(QHostAddress::LocalHost, 0);
    connect(&serveur_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = serveur_.nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, this, [this, s] { sert(s); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

QString ServeurBouchon::hote() const {
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

void ServeurBouchon::definitReponse(const QString& debutRequete, const QByteArray& corps,
                                    int statut) {
    reponses_.insert(debutRequete, {corps, statut});
}

QStringList ServeurBouchon::requetesCommencantPar(const QString& debut) const {
    QStringList r;
    for (const QString& q : requetes_)
        if (q.startsWith(debut))
            r << q;
    return r;
}

void ServeurBouchon::sert(QTcpSocket* s) {
    // A request may come in pieces; the part read so far waits in a property of its own socket, so
    // connections do not mix.
    QByteArray tampon = s->property("tampon").toByteArray() + s->readAll();
    const int finEntetes = tampon.indexOf("\r\n\r\n");
    if (finEntetes < 0) {
        s->setProperty("tampon", tampon);
        return;
    }
    const QByteArray ligne = tampon.left(tampon.indexOf("\r\n"));
    const QList<QByteArray> champs = ligne.split(' ');
    QByteArray cible = champs.size() >= 2 ? champs.at(1) : QByteArray();
    const int q = cible.indexOf('?');
    const QString requete = q >= 0 ? QString::fromLatin1(cible.mid(q + 1)) : QString();
    requetes_ << requete;
    entetes_ = tampon.left(finEntetes).split('\n').mid(1);
    for (QByteArray& e : entetes_)
        e = e.trimmed();

    Reponse rep{QByteArrayLiteral("commande inconnue"), 404};
    int meilleure = -1;
    for (auto it = reponses_.cbegin(); it != reponses_.cend(); ++it) {
        // With the keys "aff=c" and "aff=cat", the query "aff=cat&n=2" matches both and the
        // 7-character key wins. An empty key matches with length 0, above -1, and so replaces the
        // 404.
        if (requete.startsWith(it.key()) && it.key().size() > meilleure) {
            meilleure = it.key().size();
            rep = it.value();
        }
    }
    QByteArray entete = "HTTP/1.1 " + QByteArray::number(rep.statut) +
                        (rep.statut == 200 ? " OK" : " Erreur") +
                        "\r\nContent-Type: text/plain; charset=windows-1252\r\nContent-Length: " +
                        QByteArray::number(rep.corps.size()) + "\r\nConnection: close\r\n\r\n";
    // The body in a write of its own: the socket keeps it shared, a large answer is not copied.
    s->write(entete);
    s->write(rep.corps);
    s->disconnectFromHost();
}
