// SPDX-License-Identifier: GPL-3.0-or-later
#include "serveurreel.h"

#include "testmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>

// Runs the galeries-serveur program as a child process on a gallery in a temporary folder, and
// offers raw-socket helpers to query a server and take its answer apart. A test writes drawings,
// calls demarre, then uses hote(), whose port is known only once the server has announced it on
// its error output. The folder outlives arrete, so a second demarre finds the same gallery and
// database, but usually on another port.
ServeurReel::ServeurReel() {
    QDir(dossier_.path()).mkpath(QStringLiteral("galerie"));
}

ServeurReel::~ServeurReel() {
    // Ends the process while the folder it works in still exists; the members are destroyed after
    // this body.
    arrete();
}

void ServeurReel::ajouteDessin(const QString& categorie, const QString& sousCategorie, int n,
                               const QString& texte) {
    const QString dossier =
        dossier_.filePath(QStringLiteral("galerie/%1/%2").arg(categorie, sousCategorie));
    QDir().mkpath(dossier);
    QFile f(dossier + QStringLiteral("/%1.txt").arg(n));
    if (f.open(QIODevice::WriteOnly))
        f.write(texte.toUtf8());
}

ReponseHttp getHttp(quint16 port, const QByteArray& cible, const QString& source, int delaiMs,
                    const QByteArray& entetes) {
    QTcpSocket s;
    if (source != QLatin1String("127.0.0.1"))
        s.bind(QHostAddress(source), 0);
    s.connectToHost(QHostAddress::LocalHost, port);
    if (!s.waitForConnected(5000))
        return {};
    s.write("GET " + cible + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + entetes +
            "\r\n");
    QByteArray brut;
    // The delay bounds each wait and not the whole exchange, so a slow but steady answer is read
    // to its end.
    while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(delaiMs))
        brut += s.readAll();
    // Bytes that came in together with the close are still buffered when the loop stops on the
    // changed state.
    brut += s.readAll();
    return decoupeHttp(brut);
}

QByteArray champHttp(const ReponseHttp& r, const QByteArray& nom) {
    const QList<QByteArray> lignes = r.entetes.split('\n');
    for (qsizetype i = 1; i < lignes.size(); ++i) {
        const QByteArray ligne = lignes[i].trimmed();
        const qsizetype deuxPoints = ligne.indexOf(':');
        if (deuxPoints > 0 && ligne.left(deuxPoints).trimmed().toLower() == nom.toLower())
            return ligne.mid(deuxPoints + 1).trimmed();
    }
    return {};
}

ReponseHttp decoupeHttp(const QByteArray& brut) {
    ReponseHttp r;
    const qsizetype fin = brut.indexOf("\r\n\r\n");
    if (fin < 0)
        return r;
    r.entetes = brut.left(fin);
    // The body is what follows the blank line, as is: it is not checked against Content-Length,
    // and a chunked one is not decoded.
    r.corps = brut.mid(fin + 4);
    const QList<QByteArray> ligne = r.entetes.left(r.entetes.indexOf("\r\n")).split(' ');
    if (ligne.size() >= 2)
        r.statut = ligne[1].toInt();
    return r;
}

quint16 lanceGaleriesServeur(QProcess& processus, const QStringList& arguments, QString* erreur,
                             QByteArray* suite, int delaiMs) {
    demarreGaleriesServeur(processus, arguments);
    return attendsEcoute(processus, erreur, suite, delaiMs);
}

void demarreGaleriesServeur(QProcess& processus, const QStringList& arguments) {
    processus.start(lumenar::test::dossierBinaires() + QStringLiteral("/galeries-serveur"),
                    arguments +
                        QStringList{QStringLiteral("--ecoute"), QStringLiteral("127.0.0.1:0")});
}

quint16 attendsEcoute(QProcess& processus, QString* erreur, QByteArray* suite, int delaiMs) {
    if (!processus.waitForStarted()) {
        *erreur = processus.errorString();
        return 0;
    }
    const QByteArray marque = QStringLiteral("Écoute sur 127.0.0.1:").toUtf8();
    QByteArray sortie;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < delaiMs && processus.state() == QProcess::Running) {
        // Short waits, so that the time limit and the end of the process are noticed within about
        // 100 ms.
        processus.waitForReadyRead(100);
        sortie += processus.readAllStandardError();
        const qsizetype fin = sortie.indexOf('\n');
        if (fin < 0)
            continue;
        if (!sortie.startsWith(marque))
            break; // the listening line must come first
        const quint16 port = sortie.mid(marque.size(), fin - marque.size()).trimmed().toUShort();
        if (port == 0)
            break;
        // These bytes have already been taken out of the process's buffer; a caller that passes no
        // `suite` loses them.
        if (suite)
            *suite = sortie.mid(fin + 1);
        return port;
    }
    *erreur = QString::fromUtf8(sortie);
    // The process may still be running here; stopping it is left to the caller.
    return 0;
}

bool ServeurReel::demarre() {
    processus_ = std::make_unique<QProcess>();
    port_ = lanceGaleriesServeur(
        *processus_,
        {QStringLiteral("--galerie"), dossier_.filePath(QStringLiteral("galerie")),
         QStringLiteral("--base"), dossier_.filePath(QStringLiteral("base.sqlite"))},
        &erreur);
    return port_ != 0;
}

void ServeurReel::arrete() {
    if (!processus_)
        return;
    processus_->terminate();
    // Leaves the server up to ten seconds to close down by itself before it is killed.
    if (!processus_->waitForFinished(10000))
        processus_->kill();
    processus_.reset();
}
