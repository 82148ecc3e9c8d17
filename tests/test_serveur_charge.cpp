// SPDX-License-Identifier: GPL-3.0-or-later
// The real galeries-serveur under hostile load, over plain sockets: clients that send their
// headers a byte a second, idle kept-alive connections by the hundred, pipelined requests,
// too many connections from one address, and drawings swapped for links during rescans.
#include "testmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The answers in `recu` without their Date line, each checked to come right after the status
// line of every answer but "100 Continue": what is left is the same from one second to the
// next. Left as it came when one is missing or malformed, so that the comparison shows it.
QByteArray sansDates(const QByteArray& recu) {
    static const QRegularExpression date(
        QStringLiteral("(HTTP/1\\.1 [0-9]{3} [^\r]*\r\n)Date: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), "
                       "\\d\\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d{4} "
                       "\\d\\d:\\d\\d:\\d\\d GMT\r\n"));
    QString texte = QString::fromLatin1(recu);
    const qsizetype reponses = texte.count(QStringLiteral("HTTP/1.1 ")) -
                               texte.count(QStringLiteral("HTTP/1.1 100 Continue\r\n"));
    qsizetype datees = 0;
    for (auto it = date.globalMatch(texte); it.hasNext(); it.next())
        ++datees;
    if (datees != reponses)
        return recu;
    return texte.replace(date, QStringLiteral("\\1")).toLatin1();
}

using Horloge = std::chrono::steady_clock;

double secondesDepuis(Horloge::time_point t) {
    return std::chrono::duration<double>(Horloge::now() - t).count();
}

void ecrit(const QString& chemin, const QByteArray& contenu) {
    QDir().mkpath(QFileInfo(chemin).path());
    QFile f(chemin);
    if (f.open(QIODevice::WriteOnly))
        f.write(contenu);
}

QByteArray demande(const QByteArray& query, bool ferme = false) {
    return "GET /zaq/galeries/?" + query + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
           (ferme ? "Connection: close\r\n" : "") + "\r\n";
}

// A TCP connection from `source` (a loopback address) to the server; -1 on failure.
int connecte(const char* source, quint16 port, bool bloquant) {
    const int fd =
        ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (bloquant ? 0 : SOCK_NONBLOCK), 0);
    if (fd < 0)
        return -1;
    const int un = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &un, sizeof un);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &a.sin_addr);
    sockaddr_in s{};
    s.sin_family = AF_INET;
    s.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &s.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        (::connect(fd, reinterpret_cast<sockaddr*>(&s), sizeof s) != 0 && errno != EINPROGRESS)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool envoie(int fd, const QByteArray& octets) {
    qsizetype fait = 0;
    while (fait < octets.size()) {
        const ssize_t n = ::send(fd, octets.constData() + fait, octets.size() - fait, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        fait += n;
    }
    return true;
}

struct Reponse {
    int statut = 0;
    QByteArray entetes, corps;
};

// Cuts the complete answers off the front of `tampon`.
QList<Reponse> decoupe(QByteArray& tampon) {
    QList<Reponse> liste;
    for (;;) {
        const qsizetype fin = tampon.indexOf("\r\n\r\n");
        if (fin < 0)
            return liste;
        Reponse r;
        r.entetes = tampon.left(fin);
        const qsizetype champ = r.entetes.indexOf("Content-Length: ");
        const qsizetype longueur =
            champ < 0 ? 0
                      : r.entetes.mid(champ + 16, r.entetes.indexOf('\r', champ) - champ - 16)
                            .toLongLong();
        if (tampon.size() < fin + 4 + longueur)
            return liste;
        r.corps = tampon.mid(fin + 4, longueur);
        r.statut = r.entetes.mid(9, 3).toInt();
        tampon.remove(0, fin + 4 + longueur);
        liste.append(r);
    }
}

// Reads until `attendues` answers are complete, the server closes, or `delaiMs` pass.
QList<Reponse> litReponses(int fd, int attendues, int delaiMs, bool* fermee = nullptr) {
    QList<Reponse> liste;
    QByteArray tampon;
    const auto debut = Horloge::now();
    if (fermee)
        *fermee = false;
    while (liste.size() < attendues && secondesDepuis(debut) * 1000 < delaiMs) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        char morceau[65536];
        const ssize_t n = ::recv(fd, morceau, sizeof morceau, 0);
        if (n <= 0) {
            if (fermee)
                *fermee = true;
            break;
        }
        tampon.append(morceau, n);
        liste += decoupe(tampon);
    }
    return liste;
}

// True when the server has closed the connection within `delaiMs`.
bool fermeeSous(int fd, int delaiMs) {
    bool fermee = false;
    litReponses(fd, 1000, delaiMs, &fermee);
    return fermee;
}

// True when a request from `source` is answered within about `delaiMs`, asked again while the
// server may not have seen a connection's close yet.
bool serviSous(const char* source, quint16 port, int delaiMs) {
    QElapsedTimer t;
    t.start();
    for (;;) {
        const int fd = connecte(source, port, true);
        const bool servi = fd >= 0 && envoie(fd, demande("aff=cpt", true)) &&
                           litReponses(fd, 1, 2000).value(0).statut == 200;
        ::close(fd);
        if (servi)
            return true;
        if (t.elapsed() >= delaiMs)
            return false;
        QThread::msleep(100);
    }
}

void augmenteLimiteFichiers() {
    rlimit l{};
    if (::getrlimit(RLIMIT_NOFILE, &l) == 0 && l.rlim_cur < l.rlim_max) {
        l.rlim_cur = l.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &l);
    }
}

// Resident memory of a process, in kB, from /proc.
qint64 memoireResidente(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& ligne : f.readAll().split('\n'))
        if (ligne.startsWith("VmRSS:"))
            return ligne.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// One end of a TCP connection as /proc/net/tcp writes it ("0100007F:1F90").
QByteArray extremite(const sockaddr_in& a) {
    char texte[16];
    std::snprintf(texte, sizeof texte, "%08X:%04X", unsigned(a.sin_addr.s_addr),
                  unsigned(ntohs(a.sin_port)));
    return texte;
}

struct Files {
    qint64 envoi = 0;     // written by the program, not yet taken by the other end
    qint64 reception = 0; // arrived, not yet read by the program
};

// The system's queues of every IPv4 TCP socket, by "local remote".
QHash<QByteArray, Files> filesTcp() {
    QHash<QByteArray, Files> files;
    QFile f(QStringLiteral("/proc/net/tcp"));
    if (!f.open(QIODevice::ReadOnly))
        return files;
    for (const QByteArray& ligne : f.readAll().split('\n')) {
        const QList<QByteArray> champs = ligne.simplified().split(' ');
        if (champs.size() < 5 || !champs[4].contains(':'))
            continue;
        const QList<QByteArray> q = champs[4].split(':');
        files.insert(champs[1] + ' ' + champs[2],
                     {q[0].toLongLong(nullptr, 16), q[1].toLongLong(nullptr, 16)});
    }
    return files;
}

} // namespace

class TestServeurCharge : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void clientsLentsEtInactifs();
    void octetPourOctet_data();
    void octetPourOctet();
    void pipeline_data();
    void pipeline();
    void pipelinePlusLongQuUneLecture();
    void grandsCorpsEnFile();
    void repriseApresInactivite_data();
    void repriseApresInactivite();
    void requetesParConnexion();
    void attenteDeContinuation_data();
    void attenteDeContinuation();
    void journalSansSaisies_data();
    void journalSansSaisies();
    void plafondParAdresse();
    void reconnexionAuPlafond_data();
    void reconnexionAuPlafond();
    void plafondTotal();
    void sortieBornee();
    void visiteurNommeParLeMandataire();
    void adressesIPv4SurIPv6();
    void lecturesPendantEcrituresBloquees();
    void lienEchangeSousRelecture();

private:
    bool demarre(const QStringList& options = {});
    void arrete();

    std::unique_ptr<QTemporaryDir> dossier_;
    std::unique_ptr<QProcess> serveur_;
    quint16 port_ = 0;
};

void TestServeurCharge::initTestCase() {
    // A thousand client sockets in this process, as many in the server's.
    augmenteLimiteFichiers();
    rlimit l{};
    ::getrlimit(RLIMIT_NOFILE, &l);
    if (l.rlim_cur < 2200)
        QSKIP("the file descriptor limit is below 2200");
}

void TestServeurCharge::init() {
    dossier_ = std::make_unique<QTemporaryDir>();
    const QString g = dossier_->filePath("galerie");
    ecrit(g + "/Animaux/Chats/1.txt", " /\\_/\\\n( o.o )\n");
    ecrit(g + "/Animaux/Chats/2.txt", "chat noir\n");
    ecrit(g + "/Animaux/Chiens/3.txt", "chien\n");
}

void TestServeurCharge::cleanup() {
    arrete();
    dossier_.reset();
}

// The server's log goes to a file: nobody has to read it for the server to go on.
bool TestServeurCharge::demarre(const QStringList& options) {
    serveur_ = std::make_unique<QProcess>();
    const QString journal = dossier_->filePath("serveur.log");
    serveur_->setStandardErrorFile(journal);
    serveur_->start(lumenar::test::dossierBinaires() + "/galeries-serveur",
                    QStringList{"--galerie", dossier_->filePath("galerie"), "--base",
                                dossier_->filePath("base.sqlite"), "--ecoute", "127.0.0.1:0"} +
                        options);
    if (!serveur_->waitForStarted())
        return false;
    // "Écoute sur 127.0.0.1:PORT", or another address when the options name one.
    const QByteArray marque = QStringLiteral("Écoute sur ").toUtf8();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000 && serveur_->state() == QProcess::Running) {
        QFile f(journal);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray ligne = f.readLine();
            if (ligne.endsWith('\n')) {
                if (!ligne.startsWith(marque))
                    return false;
                port_ = ligne.mid(ligne.lastIndexOf(':') + 1).trimmed().toUShort();
                return port_ != 0;
            }
        }
        QThread::msleep(20);
    }
    return false;
}

void TestServeurCharge::arrete() {
    if (!serveur_)
        return;
    serveur_->terminate();
    QVERIFY(serveur_->waitForFinished(10000));
    QCOMPARE(serveur_->exitCode(), 0);
    serveur_.reset();
}

// 500 connections sending their headers a byte a second and 500 idle kept-alive connections,
// each opened again as soon as the server closes it, for 20 s; meanwhile an ordinary
// visitor's requests are all answered without waiting for an attacker to be let go. The slow
// ones are closed at their 10 s delay, the idle ones at their 5 s one. Nothing here is timed
// against the machine's speed: what is checked is what happened while the visitor waited,
// and which delay closed a connection.
void TestServeurCharge::clientsLentsEtInactifs() {
    QVERIFY(demarre());
    constexpr int kLents = 500, kInactifs = 500, kParAdresse = 25;
    constexpr double kDuree = 20;
    struct Assaillant {
        int fd = -1;
        bool lent = false;
        QByteArray source;
        Horloge::time_point ouverture, repondu, dernierOctet;
        int envoyes = 0;
        int ouvertures = 0;
        bool aReponse = false;
    };
    const QByteArray enteteSansFin =
        "GET /zaq/galeries/?aff=cpt HTTP/1.1\r\nX-Lent: " + QByteArray(200, 'a');
    std::vector<Assaillant> assaillants(kLents + kInactifs);
    for (int i = 0; i < kLents + kInactifs; ++i) {
        assaillants[i].lent = i < kLents;
        // Several loopback addresses keep every one under the per-address cap.
        assaillants[i].source = "127.0.2." + QByteArray::number(1 + i / kParAdresse);
    }
    std::atomic<bool> fini{false};
    // Connections the server closed so far.
    std::atomic<int> fermetures{0};
    std::vector<double> viesLentes, viesInactives;
    int echecsConnexion = 0, reponsesInactives = 0;
    const auto debut = Horloge::now();

    std::thread assaut([&] {
        auto ouvre = [&](Assaillant& a) {
            a.fd = connecte(a.source.constData(), port_, false);
            if (a.fd < 0)
                ++echecsConnexion;
            a.ouverture = a.dernierOctet = Horloge::now();
            a.envoyes = 0;
            ++a.ouvertures;
            a.aReponse = false;
        };
        for (auto& a : assaillants)
            ouvre(a);
        std::vector<pollfd> attente;
        while (secondesDepuis(debut) < kDuree) {
            const auto maintenant = Horloge::now();
            for (auto& a : assaillants) {
                if (a.fd < 0)
                    continue;
                if (a.lent && a.envoyes < enteteSansFin.size() &&
                    (a.envoyes == 0 || maintenant - a.dernierOctet >= std::chrono::seconds(1))) {
                    if (::send(a.fd, enteteSansFin.constData() + a.envoyes, 1, MSG_NOSIGNAL) == 1) {
                        ++a.envoyes;
                        a.dernierOctet = maintenant;
                    }
                } else if (!a.lent && a.envoyes == 0) {
                    const QByteArray d = demande("aff=cpt");
                    if (::send(a.fd, d.constData(), d.size(), MSG_NOSIGNAL) == d.size())
                        a.envoyes = 1;
                }
            }
            attente.clear();
            for (auto& a : assaillants)
                if (a.fd >= 0)
                    attente.push_back({a.fd, POLLIN, 0});
            ::poll(attente.data(), attente.size(), 100);
            std::size_t j = 0;
            for (auto& a : assaillants) {
                if (a.fd < 0)
                    continue;
                const pollfd& p = attente[j++];
                if (!(p.revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char tampon[4096];
                const ssize_t n = ::recv(a.fd, tampon, sizeof tampon, 0);
                if (n > 0) {
                    if (!a.lent && !a.aReponse &&
                        QByteArray(tampon, n).contains("\r\n\r\n1\n2\n3\n")) {
                        a.aReponse = true;
                        a.repondu = Horloge::now();
                        ++reponsesInactives;
                    }
                    continue;
                }
                if (n < 0 && errno == EAGAIN)
                    continue;
                // Closed by the server: how long it lived, then the attacker comes back.
                // The lives of the first round: an attacker back at once may find the
                // server still counting, against its address's cap, the ones it let go.
                if (a.lent && a.ouvertures == 1)
                    viesLentes.push_back(secondesDepuis(a.ouverture));
                else if (a.aReponse)
                    viesInactives.push_back(secondesDepuis(a.repondu));
                ++fermetures;
                ::close(a.fd);
                ouvre(a);
            }
        }
        for (auto& a : assaillants)
            if (a.fd >= 0)
                ::close(a.fd);
        fini = true;
    });

    // The ordinary visitor: a new connection every 50 ms, and one kept alive.
    QThread::msleep(500); // the attackers are all in place
    std::vector<double> attentes;
    // The visitor's requests during which the server let go of an attacker: a server whose
    // workers were all held by the attackers would answer only then.
    int apresUneFermeture = 0;
    int mauvaises = 0;
    int garde = connecte("127.0.0.1", port_, true);
    QVERIFY(garde >= 0);
    for (int i = 0; !fini && secondesDepuis(debut) < kDuree - 0.5 && i < 2000; ++i) {
        const bool parGarde = i % 2 == 1;
        const int fd = parGarde ? garde : connecte("127.0.0.1", port_, true);
        const auto t = Horloge::now();
        const int fermeesAvant = fermetures;
        const bool envoye =
            fd >= 0 && envoie(fd, demande("aff=dessin&filename=Animaux/Chats/1.txt", !parGarde));
        const QList<Reponse> r = envoye ? litReponses(fd, 1, 20000) : QList<Reponse>();
        attentes.push_back(secondesDepuis(t) * 1000);
        if (fermetures != fermeesAvant)
            ++apresUneFermeture;
        if (r.size() != 1 || r[0].corps != "0|0|0|[F] /\\_/\\\n( o.o )\n")
            ++mauvaises;
        if (!parGarde && fd >= 0)
            ::close(fd);
        // A kept-alive connection ends after a number of requests, as the server says.
        if (parGarde && (r.isEmpty() || r[0].entetes.contains("Connection: close"))) {
            ::close(garde);
            garde = connecte("127.0.0.1", port_, true);
        }
        // The kept-alive one goes idle 50 ms at most: well under the server's 5 s.
        QThread::msleep(50);
    }
    ::close(garde);
    assaut.join();

    QCOMPARE(mauvaises, 0);
    QVERIFY2(attentes.size() >= 100, QByteArray::number(attentes.size()).constData());
    const double pire = *std::max_element(attentes.begin(), attentes.end());
    qInfo("%zu answers to the visitor, the slowest in %.1f ms, %d while an attacker was let go",
          attentes.size(), pire, apresUneFermeture);
    // The attackers are let go in waves at their delays; a visitor's request falls in one
    // now and then, not every time.
    QVERIFY2(apresUneFermeture * 2 < int(attentes.size()),
             qPrintable(QStringLiteral("%1 of %2 answers came as an attacker was let go")
                            .arg(apresUneFermeture)
                            .arg(attentes.size())));
    QCOMPARE(echecsConnexion, 0);
    // Every slow connection of the first round was closed, by its 10 s delay (not before it,
    // nor by the idle one's 5 s).
    QVERIFY2(viesLentes.size() >= kLents, QByteArray::number(viesLentes.size()).constData());
    for (double v : viesLentes)
        QVERIFY2(v > 9.5, qPrintable(QStringLiteral("slow one closed after %1 s").arg(v)));
    // The idle ones were all answered, then closed by their 5 s delay: before the 10 s of the
    // headers' delay could have.
    QVERIFY2(reponsesInactives >= kInactifs, QByteArray::number(reponsesInactives).constData());
    QVERIFY2(viesInactives.size() >= kInactifs,
             QByteArray::number(viesInactives.size()).constData());
    for (double v : viesInactives)
        QVERIFY2(v > 4.5 && v < 9.5,
                 qPrintable(QStringLiteral("idle one closed after %1 s").arg(v)));
}

void TestServeurCharge::octetPourOctet_data() {
    QTest::addColumn<QByteArray>("envoi");
    QTest::addColumn<QByteArray>("attendu");
    const QByteArray type = "Content-Type: text/plain; charset=windows-1252\r\n";
    const QByteArray refus = "Requ\xeate refus\xe9"
                             "e.\n";
    // The browser's answers that read the gallery carry the tag of their bytes (the same on
    // every server) and ask every cache to check it before use.
    const QByteArray etiquette = "ETag: \"4b0368a6fff27279\"\r\nCache-Control: no-cache\r\n";
    auto ferme = [&](const QByteArray& statut, const QByteArray& corps, bool avecCorps = true,
                     const QByteArray& entetes = {}) {
        // What says nothing of caches is kept by none.
        const QByteArray garde =
            entetes.contains("Cache-Control:") ? QByteArray() : "Cache-Control: no-store\r\n";
        return "HTTP/1.1 " + statut +
               "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(corps.size()) +
               "\r\n" + type + entetes + garde + "\r\n" + (avecCorps ? corps : QByteArray());
    };
    // The client's HTTP stack offers compression: the answer stays plain.
    QTest::newRow("compression offerte")
        << QByteArray("GET /zaq/galeries/?aff=cpt HTTP/1.1\r\nHost: x\r\nAccept-Encoding: gzip, "
                      "deflate, br\r\nConnection: close\r\n\r\n")
        << ferme("200 OK", "1\n2\n3\n", true, etiquette);
    QTest::newRow("gardée ouverte")
        << QByteArray("GET /zaq/galeries/?aff=cpt HTTP/1.1\r\nHost: x\r\n\r\n")
        << "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n" + type + etiquette +
               "Keep-Alive: timeout=5, max=1000\r\n\r\n1\n2\n3\n";
    QTest::newRow("HEAD") << QByteArray("HEAD /zaq/galeries/?aff=cpt HTTP/1.1\r\nHost: x\r\n"
                                        "Connection: close\r\n\r\n")
                          << ferme("200 OK", "1\n2\n3\n", false, etiquette);
    // The client has these bytes already: no body, no length of one.
    QTest::newRow("étiquette connue")
        << QByteArray("GET /zaq/galeries/?aff=cpt&tm=3 HTTP/1.1\r\nHost: x\r\nIf-None-Match: "
                      "\"x\", \"4b0368a6fff27279\"\r\nConnection: close\r\n\r\n")
        << "HTTP/1.1 304 Not Modified\r\nConnection: close\r\n" + etiquette + "\r\n";
    QTest::newRow("étiquette ancienne")
        << QByteArray("GET /zaq/galeries/?aff=cpt HTTP/1.1\r\nHost: x\r\nIf-None-Match: "
                      "\"4b0368a6fff27278\"\r\nConnection: close\r\n\r\n")
        << ferme("200 OK", "1\n2\n3\n", true, etiquette);
    // Other paths are the web pages; this one is below the protocol's and is none.
    QTest::newRow("autre chemin") << QByteArray("GET /zaq/galeries/ailleurs?aff=cpt HTTP/1.1\r\n"
                                                "Host: x\r\nConnection: close\r\n\r\n")
                                  << ferme("404 Not Found", "Introuvable.\n");
    QTest::newRow("requête invalide")
        << QByteArray("GET /zaq/galeries/?tm=1 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
        << ferme("400 Bad Request", "Requ\xeate invalide : param\xe8tre \xab aff \xbb manquant.\n");
    // What a client speaking to a proxy sends: the scheme and host are left aside.
    QTest::newRow("forme absolue")
        << QByteArray("GET http://127.0.0.1:8642/zaq/galeries/?aff=cpt HTTP/1.1\r\n"
                      "Host: 127.0.0.1:8642\r\nConnection: close\r\n\r\n")
        << ferme("200 OK", "1\n2\n3\n", true, etiquette);
    QTest::newRow("forme absolue, majuscules")
        << QByteArray("GET HTTP://Galerie.Example/zaq/galeries/?aff=aff_cat&cat=Animaux/Chiens "
                      "HTTP/1.1\r\nHost: Galerie.Example\r\nConnection: close\r\n\r\n")
        << ferme("200 OK", "3.txt\n", true,
                 "ETag: \"c11f3828e4f80379\"\r\nCache-Control: no-cache\r\n");
    QTest::newRow("forme absolue, autre chemin")
        << QByteArray("GET http://x/zaq/galeries/ailleurs?aff=cpt HTTP/1.1\r\nHost: x\r\n"
                      "Connection: close\r\n\r\n")
        << ferme("404 Not Found", "Introuvable.\n");
    // HTTP/1.1 needs exactly one Host; HTTP/1.0 may go without.
    QTest::newRow("sans Host")
        << QByteArray("GET /zaq/galeries/?aff=cpt HTTP/1.1\r\nConnection: close\r\n\r\n")
        << ferme("400 Bad Request", refus);
    QTest::newRow("deux Host") << QByteArray("GET /zaq/galeries/?aff=cpt HTTP/1.1\r\nHost: x\r\n"
                                             "Host: y\r\nConnection: close\r\n\r\n")
                               << ferme("400 Bad Request", refus);
    QTest::newRow("deux Host en HTTP/1.0")
        << QByteArray("GET /zaq/galeries/?aff=cpt HTTP/1.0\r\nHost: x\r\nHost: y\r\n\r\n")
        << ferme("400 Bad Request", refus);
    QTest::newRow("Host illisible")
        << QByteArray("GET /zaq/galeries/?aff=cpt HTTP/1.1\r\nHost: x/y@z\r\n"
                      "Connection: close\r\n\r\n")
        << ferme("400 Bad Request", refus);
    QTest::newRow("Host vide")
        << QByteArray("GET /zaq/galeries/?aff=cpt HTTP/1.1\r\nHost:\r\nConnection: close\r\n\r\n")
        << ferme("200 OK", "1\n2\n3\n", true, etiquette);
    QTest::newRow("HTTP/1.0 sans Host") << QByteArray("GET /zaq/galeries/?aff=cpt HTTP/1.0\r\n\r\n")
                                        << ferme("200 OK", "1\n2\n3\n", true, etiquette);
    // Any method but GET and HEAD, on any path: 405, and which ones are allowed.
    const QByteArray nonAutorisee = "M\xe9thode non autoris\xe9"
                                    "e.\n";
    const auto refusMethode = [&](bool garde) {
        return "HTTP/1.1 405 Method Not Allowed\r\n" +
               QByteArray(garde ? "" : "Connection: close\r\n") +
               "Content-Length: " + QByteArray::number(nonAutorisee.size()) + "\r\n" + type +
               "Allow: GET, HEAD\r\nCache-Control: no-store\r\n" +
               QByteArray(garde ? "Keep-Alive: timeout=5, max=1000\r\n" : "") + "\r\n" +
               nonAutorisee;
    };
    QTest::newRow("POST") << QByteArray("POST /zaq/galeries/?aff=cpt HTTP/1.1\r\nHost: x\r\n"
                                        "Content-Length: 4\r\nConnection: close\r\n\r\nabcd")
                          << refusMethode(false);
    QTest::newRow("POST gardée ouverte")
        << QByteArray("POST /recherche HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nq=a")
        << refusMethode(true);
    QTest::newRow("OPTIONS *") << QByteArray(
                                      "OPTIONS * HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
                               << refusMethode(false);
    QTest::newRow("PUT sur une page")
        << QByteArray("PUT /style.css HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n"
                      "Connection: close\r\n\r\n")
        << refusMethode(false);
    QTest::newRow("DELETE") << QByteArray("DELETE /zaq/galeries/?aff=vote HTTP/1.1\r\nHost: x\r\n"
                                          "Connection: close\r\n\r\n")
                            << refusMethode(false);
    // A body whose end cannot be known: refused and the connection closed, so what follows
    // is never run as a request of its own.
    const QByteArray suivante = "GET /zaq/galeries/?aff=cat HTTP/1.1\r\nHost: x\r\n\r\n";
    for (const char* codage : {"identity", "gzip", "xchunked", "chunked, identity",
                               "chunked\r\nTransfer-Encoding: gzip"})
        QTest::newRow(qPrintable(QStringLiteral("Transfer-Encoding: %1")
                                     .arg(QString::fromLatin1(codage).replace("\r\n", " | "))))
            << "GET /zaq/galeries/?aff=cpt HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: " +
                   QByteArray(codage) + "\r\n\r\n" + suivante
            << ferme("400 Bad Request", refus);
    QTest::newRow("Transfer-Encoding: chunked")
        << "GET /zaq/galeries/?aff=cpt HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
           "Connection: close\r\n\r\n3\r\nabc\r\n0\r\n\r\n" +
               suivante
        << ferme("200 OK", "1\n2\n3\n", true, etiquette);
    QTest::newRow("illisible") << QByteArray("BONJOUR\r\n\r\n") << ferme("400 Bad Request", refus);
    QTest::newRow("méthode inconnue") << QByteArray("FAIS /zaq/galeries/?aff=cpt HTTP/1.1\r\n\r\n")
                                      << ferme("400 Bad Request", refus);
    QTest::newRow("cible trop longue")
        << "GET /zaq/galeries/?aff=rech&req=" + QByteArray(20000, 'a') + " HTTP/1.1\r\n\r\n"
        << ferme("414 URI Too Long", refus);
    QTest::newRow("champ trop long")
        << "GET /zaq/galeries/?aff=cpt HTTP/1.1\r\nHost: x\r\nX-A: " + QByteArray(20000, 'b') +
               "\r\n\r\n"
        << ferme("400 Bad Request", refus);
    // The request line and its fields together, read in as many pieces as they come: 16 KiB.
    const auto entetesDe = [](int taille, int champs) {
        QByteArray r = "GET /zaq/galeries/?aff=cpt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n";
        for (int i = 0; i < champs; ++i)
            r += "X-" + QByteArray::number(i) + ": v\r\n";
        r.insert(r.size() - 2, QByteArray(std::max(0, taille - int(r.size()) - 2), 'v'));
        return r + "\r\n";
    };
    QTest::newRow("en-têtes de 16 Kio")
        << entetesDe(16384, 1000) << ferme("200 OK", "1\n2\n3\n", true, etiquette);
    QTest::newRow("en-têtes de 16 Kio et un octet")
        << entetesDe(16385, 1000) << ferme("400 Bad Request", refus);
    QTest::newRow("en-têtes de 20 917 octets en 1 900 champs")
        << entetesDe(20917, 1900) << ferme("400 Bad Request", refus);
    QTest::newRow("en-têtes de 31 917 octets")
        << entetesDe(31917, 2000) << ferme("400 Bad Request", refus);
    QTest::newRow("corps trop grand")
        << QByteArray("POST /zaq/galeries/?aff=cpt HTTP/1.1\r\nHost: x\r\n"
                      "Content-Length: 100000\r\n\r\n") +
               QByteArray(100000, 'x')
        << ferme("413 Payload Too Large", refus);
}

// Whole answers, headers included, as the browser has always received them. After an answer
// that closes the connection nothing more comes.
void TestServeurCharge::octetPourOctet() {
    QFETCH(QByteArray, envoi);
    QFETCH(QByteArray, attendu);
    QVERIFY(demarre());
    const int fd = connecte("127.0.0.1", port_, true);
    QVERIFY(fd >= 0);
    QVERIFY(envoie(fd, envoi));
    QByteArray recu;
    const bool jusquALaFin = attendu.contains("\r\nConnection: close\r\n");
    // Each answer says when it was made, right after its status line: "Date: " and the 29
    // characters of the date.
    constexpr qsizetype kLigneDate = 37;
    const auto debut = Horloge::now();
    while ((jusquALaFin || recu.size() < attendu.size() + kLigneDate) &&
           secondesDepuis(debut) < 5) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        char tampon[4096];
        const ssize_t n = ::recv(fd, tampon, sizeof tampon, 0);
        if (n <= 0)
            break;
        recu.append(tampon, n);
    }
    ::close(fd);
    QCOMPARE(sansDates(recu), attendu);
}

void TestServeurCharge::pipeline_data() {
    QTest::addColumn<QList<QByteArray>>("requetes");
    QTest::addColumn<QList<QByteArray>>("corps");
    const QByteArray chat = "0|0|0|[F] /\\_/\\\n( o.o )\n";
    const QByteArray cat = "_Animaux\n |_Chats:Animaux/Chats\n |_Chiens:Animaux/Chiens\n";
    QTest::newRow("mémoire") << QList<QByteArray>{"aff=cpt", "aff=cat",
                                                  "aff=aff_cat&cat=Animaux/Chats"}
                             << QList<QByteArray>{"1\n2\n3\n", cat, "1.txt\n2.txt\n"};
    // Searches and comments go to the worker pool: their answers still come in order.
    QTest::newRow("pool au milieu")
        << QList<QByteArray>{"aff=dessin&filename=Animaux/Chats/1.txt", "aff=rech&req=noir",
                             "aff=cpt"}
        << QList<QByteArray>{chat, "Animaux/Chats/002.txt,2\n", "1\n2\n3\n"};
    QTest::newRow("pool partout")
        << QList<QByteArray>{"aff=comm&filename=Animaux/Chats/1.txt", "aff=rech&req=chien",
                             "aff=vote&note=4&filename=Animaux/Chats/1.txt"}
        << QList<QByteArray>{"Aucun commentaire pour ce dessin. Soyez le premier !\n",
                             "Animaux/Chiens,1\nAnimaux/Chiens/003.txt,2\n", "OK\n"};
    QTest::newRow("erreur au milieu")
        << QList<QByteArray>{"aff=cpt", "aff=inconnue", "aff=cpt"}
        << QList<QByteArray>{"1\n2\n3\n", "Requ\xeate invalide : commande inconnue.\n",
                             "1\n2\n3\n"};
}

// Three requests in one write: three answers, in order, and the connection stays usable.
void TestServeurCharge::pipeline() {
    QFETCH(QList<QByteArray>, requetes);
    QFETCH(QList<QByteArray>, corps);
    QVERIFY(demarre());
    const int fd = connecte("127.0.0.1", port_, true);
    QVERIFY(fd >= 0);
    QByteArray ensemble;
    for (const auto& q : requetes)
        ensemble += demande(q);
    QVERIFY(envoie(fd, ensemble));
    const QList<Reponse> r = litReponses(fd, 3, 5000);
    QCOMPARE(r.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(r[i].corps, corps[i]);
        QVERIFY(r[i].entetes.contains("Content-Type: text/plain; charset=windows-1252"));
        QVERIFY(!r[i].entetes.contains("Content-Encoding"));
    }
    // The last one asks to close: answered, then closed.
    QVERIFY(envoie(fd, demande("aff=cpt", true)));
    bool fermee = false;
    const QList<Reponse> fin = litReponses(fd, 2, 5000, &fermee);
    QCOMPARE(fin.size(), 1);
    QCOMPARE(fin[0].corps, QByteArray("1\n2\n3\n"));
    QVERIFY(fin[0].entetes.contains("Connection: close"));
    QVERIFY(fermee);
    ::close(fd);
}

// Thousands of requests in one go on a few connections, more than one read takes: each
// answered whole, in order, while the client sends the rest.
void TestServeurCharge::pipelinePlusLongQuUneLecture() {
    QVERIFY(demarre({"--requetes-par-connexion", "10000"}));
    constexpr int kConnexions = 4, kRequetes = 3000;
    const QList<QByteArray> requetes{"aff=cpt", "aff=cat", "aff=aff_cat&cat=Animaux/Chats"};
    const QList<QByteArray> corps{"1\n2\n3\n",
                                  "_Animaux\n |_Chats:Animaux/Chats\n |_Chiens:Animaux/Chiens\n",
                                  "1.txt\n2.txt\n"};
    QByteArray lot;
    for (int i = 0; i < kRequetes; ++i)
        lot += demande(requetes[i % 3]);
    QVERIFY(lot.size() > 2 * 64 * 1024);
    struct Client {
        int fd = -1;
        qsizetype envoyes = 0;
        QByteArray recu;
        QList<Reponse> reponses;
    };
    std::vector<Client> clients(kConnexions);
    for (auto& c : clients) {
        c.fd = connecte("127.0.0.1", port_, false);
        QVERIFY(c.fd >= 0);
    }
    const auto debut = Horloge::now();
    const auto tousRecus = [&] {
        return std::all_of(clients.begin(), clients.end(),
                           [](const Client& c) { return c.reponses.size() >= kRequetes; });
    };
    while (!tousRecus() && secondesDepuis(debut) < 60) {
        std::vector<pollfd> attente;
        for (auto& c : clients)
            attente.push_back({c.fd, short(POLLIN | (c.envoyes < lot.size() ? POLLOUT : 0)), 0});
        ::poll(attente.data(), attente.size(), 100);
        for (std::size_t i = 0; i < clients.size(); ++i) {
            Client& c = clients[i];
            if ((attente[i].revents & POLLOUT) && c.envoyes < lot.size()) {
                const ssize_t n =
                    ::send(c.fd, lot.constData() + c.envoyes, lot.size() - c.envoyes, MSG_NOSIGNAL);
                if (n > 0)
                    c.envoyes += n;
            }
            if (attente[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                char morceau[65536];
                const ssize_t n = ::recv(c.fd, morceau, sizeof morceau, 0);
                if (n > 0) {
                    c.recu.append(morceau, n);
                    c.reponses += decoupe(c.recu);
                }
            }
        }
    }
    for (auto& c : clients) {
        ::close(c.fd);
        QCOMPARE(c.reponses.size(), kRequetes);
        for (int i = 0; i < kRequetes; ++i) {
            QCOMPARE(c.reponses[i].statut, 200);
            QCOMPARE(c.reponses[i].corps, corps[i % 3]);
        }
        QVERIFY(c.recu.isEmpty());
    }
}

// A list the drawings added by repriseApresInactivite leave alone.
constexpr char kChats[] = "aff=aff_cat&cat=Animaux/Chats";

// Large answers and small ones pipelined, twice over on one connection: each comes whole,
// with its length, in order.
void TestServeurCharge::grandsCorpsEnFile() {
    QByteArray grand;
    for (int i = 0; grand.size() < 40000; ++i)
        grand += "ligne " + QByteArray::number(i) + " " + QByteArray(50, 'o') + "\n";
    ecrit(dossier_->filePath("galerie/Animaux/Chats/4.txt"), grand);
    QVERIFY(demarre());
    const QByteArray dessin = "aff=dessin&filename=Animaux/Chats/4.txt";
    const QList<QByteArray> requetes{dessin, "aff=aff_cat&cat=Animaux/Chats", dessin, dessin,
                                     "aff=cpt"};
    const QList<QByteArray> corps{"0|0|0|[F]" + grand, "1.txt\n2.txt\n4.txt\n", "0|0|0|[F]" + grand,
                                  "0|0|0|[F]" + grand, "1\n2\n4\n"};
    const int fd = connecte("127.0.0.1", port_, true);
    QVERIFY(fd >= 0);
    for (int tour = 0; tour < 2; ++tour) {
        QByteArray lot;
        for (const QByteArray& q : requetes)
            lot += demande(q);
        QVERIFY(envoie(fd, lot));
        const QList<Reponse> r = litReponses(fd, int(requetes.size()), 10000);
        QCOMPARE(r.size(), requetes.size());
        for (int i = 0; i < r.size(); ++i) {
            QCOMPARE(r[i].statut, 200);
            QCOMPARE(r[i].corps, corps[i]);
            QVERIFY(r[i].entetes.contains(
                "\r\nContent-Length: " + QByteArray::number(corps[i].size()) + "\r\n"));
        }
    }
    ::close(fd);
}

void TestServeurCharge::repriseApresInactivite_data() {
    // Pieces sent one after the other with a pause between them, "%1" the connection's
    // drawing; the answers' statuses and bodies.
    QTest::addColumn<QList<QByteArray>>("morceaux");
    QTest::addColumn<QList<int>>("statuts");
    QTest::addColumn<QList<QByteArray>>("corps");
    const QByteArray dessin = "aff=dessin&filename=Divers/Lot/%1.txt";
    const QByteArray requete = demande(dessin);
    const QByteArray corps = "0|0|0|[F]dessin %1\n";
    QTest::newRow("d'un bloc") << QList<QByteArray>{requete} << QList<int>{200}
                               << QList<QByteArray>{corps};
    QTest::newRow("coupée dans la ligne") << QList<QByteArray>{requete.left(20), requete.mid(20)}
                                          << QList<int>{200} << QList<QByteArray>{corps};
    QTest::newRow("un octet, puis le reste")
        << QList<QByteArray>{requete.left(1), requete.mid(1, 40), requete.mid(41)}
        << QList<int>{200} << QList<QByteArray>{corps};
    QTest::newRow("deux, puis le début d'une troisième")
        << QList<QByteArray>{demande(kChats) + requete + requete.left(30), requete.mid(30)}
        << QList<int>{200, 200, 200} << QList<QByteArray>{"1.txt\n2.txt\n", corps, corps};
    // A search goes to the pool: the bytes after it wait there meanwhile.
    QTest::newRow("au pool, puis une coupée")
        << QList<QByteArray>{demande("aff=rech&req=noir") + requete.left(50), requete.mid(50)}
        << QList<int>{200, 200} << QList<QByteArray>{"Animaux/Chats/002.txt,2\n", corps};
    const QByteArray avecCorps = "GET /zaq/galeries/?" + dessin +
                                 " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 10\r\n\r\nabcd";
    QTest::newRow("corps coupé, puis une autre")
        << QList<QByteArray>{avecCorps, "efghij" + demande(kChats)} << QList<int>{200, 200}
        << QList<QByteArray>{corps, "1.txt\n2.txt\n"};
    // The limit on the header block holds over the pieces.
    const auto entetes = [&](int taille) {
        QByteArray r = "GET /zaq/galeries/?" + dessin + " HTTP/1.1\r\nHost: x\r\n";
        for (int i = 0; i < 1000; ++i)
            r += "X-" + QByteArray::number(i) + ": v\r\n";
        r.insert(r.size() - 2, QByteArray(std::max(0, taille - int(r.size()) - 2), 'v'));
        return r + "\r\n";
    };
    const auto enTrois = [](const QByteArray& r) {
        return QList<QByteArray>{r.left(5000), r.mid(5000, 6000), r.mid(11000)};
    };
    QTest::newRow("en-têtes de 16 Kio en trois morceaux")
        << enTrois(entetes(16384)) << QList<int>{200} << QList<QByteArray>{corps};
    QTest::newRow("en-têtes de 16 Kio et un octet en trois morceaux")
        << enTrois(entetes(16385)) << QList<int>{400}
        << QList<QByteArray>{"Requ\xeate refus\xe9"
                             "e.\n"};
}

// Connections answered once, left idle a while, then sent their next requests in pieces,
// interleaved with those of the others on the same threads: each gets its own answers, and
// stays usable after them (closed after a refusal).
void TestServeurCharge::repriseApresInactivite() {
    QFETCH(QList<QByteArray>, morceaux);
    QFETCH(QList<int>, statuts);
    QFETCH(QList<QByteArray>, corps);
    constexpr int kConnexions = 40, kPremier = 10;
    for (int i = kPremier; i < kPremier + kConnexions; ++i)
        ecrit(dossier_->filePath("galerie/Divers/Lot/%1.txt").arg(i),
              "dessin " + QByteArray::number(i) + "\n");
    QVERIFY(demarre({"--max-par-client", "100"}));
    const auto pour = [](QByteArray texte, int i) {
        return texte.replace("%1", QByteArray::number(i));
    };
    std::vector<int> fds;
    for (int i = 0; i < kConnexions; ++i) {
        const int fd = connecte("127.0.0.1", port_, true);
        QVERIFY(fd >= 0);
        fds.push_back(fd);
        QVERIFY(envoie(fd, demande(kChats)));
        const QList<Reponse> r = litReponses(fd, 1, 5000);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].corps, QByteArray("1.txt\n2.txt\n"));
    }
    // Longer than the server's rounds: every connection is waiting with nothing kept.
    QThread::msleep(600);
    for (const QByteArray& m : morceaux) {
        for (int i = 0; i < kConnexions; ++i)
            QVERIFY(envoie(fds[i], pour(m, kPremier + i)));
        QThread::msleep(300);
    }
    for (int i = 0; i < kConnexions; ++i) {
        bool fermee = false;
        const QList<Reponse> r = litReponses(fds[i], int(statuts.size()), 5000, &fermee);
        QCOMPARE(r.size(), statuts.size());
        for (int k = 0; k < r.size(); ++k) {
            QCOMPARE(r[k].statut, statuts[k]);
            QCOMPARE(r[k].corps, pour(corps[k], kPremier + i));
        }
        if (statuts.last() >= 400) {
            QVERIFY(fermee || fermeeSous(fds[i], 5000));
        } else {
            QVERIFY(envoie(fds[i], demande(kChats)));
            const QList<Reponse> encore = litReponses(fds[i], 1, 5000);
            QCOMPARE(encore.size(), 1);
            QCOMPARE(encore[0].corps, QByteArray("1.txt\n2.txt\n"));
        }
        ::close(fds[i]);
    }
}

// Past its last request a connection is closed, whatever the client pipelined after it; the
// limit is announced with the ones before.
void TestServeurCharge::requetesParConnexion() {
    QVERIFY(demarre({"--requetes-par-connexion", "3"}));
    const int fd = connecte("127.0.0.1", port_, true);
    QVERIFY(fd >= 0);
    QVERIFY(envoie(fd, demande("aff=cpt") + demande("aff=cpt") + demande("aff=cpt") +
                           demande("aff=cat")));
    bool fermee = false;
    const QList<Reponse> r = litReponses(fd, 4, 5000, &fermee);
    ::close(fd);
    QCOMPARE(r.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(r[i].corps, QByteArray("1\n2\n3\n"));
    QVERIFY(r[0].entetes.contains("Keep-Alive: timeout=5, max=3"));
    QVERIFY(r[1].entetes.contains("Keep-Alive: timeout=5, max=3"));
    QVERIFY(r[2].entetes.contains("Connection: close"));
    QVERIFY(!r[2].entetes.contains("Keep-Alive"));
    QVERIFY(fermee);
}

void TestServeurCharge::attenteDeContinuation_data() {
    QTest::addColumn<QByteArray>("entetes");
    QTest::addColumn<QByteArray>("premier"); // what comes before the body is sent
    QTest::addColumn<QByteArray>("corps");   // sent once `premier` is in; none: the end
    QTest::addColumn<QByteArray>("final");
    const QByteArray type = "Content-Type: text/plain; charset=windows-1252\r\n";
    const QByteArray continuer = "HTTP/1.1 100 Continue\r\n\r\n";
    const QByteArray etiquette = "ETag: \"4b0368a6fff27279\"\r\nCache-Control: no-cache\r\n";
    QTest::newRow("GET avec corps")
        << QByteArray("GET /zaq/galeries/?aff=cpt HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
                      "Content-Length: 5\r\nConnection: close\r\n\r\n")
        << continuer << QByteArray("corps")
        << "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 6\r\n" + type + etiquette +
               "\r\n1\n2\n3\n";
    QTest::newRow("majuscules, corps en morceaux")
        << QByteArray("GET /zaq/galeries/?aff=cpt HTTP/1.1\r\nHost: x\r\nExpect: 100-Continue\r\n"
                      "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n")
        << continuer << QByteArray("2\r\nab\r\n0\r\n\r\n")
        << "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 6\r\n" + type + etiquette +
               "\r\n1\n2\n3\n";
    // The method decides: the final answer at once, the body never asked for.
    const QByteArray nonAutorisee = "M\xe9thode non autoris\xe9"
                                    "e.\n";
    QTest::newRow("POST")
        << QByteArray(
               "POST /zaq/galeries/?aff=pcomm HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
               "Content-Length: 5000\r\n\r\n")
        << "HTTP/1.1 405 Method Not Allowed\r\nConnection: close\r\nContent-Length: " +
               QByteArray::number(nonAutorisee.size()) + "\r\n" + type +
               "Allow: GET, HEAD\r\nCache-Control: no-store\r\n\r\n" + nonAutorisee
        << QByteArray() << QByteArray();
    const QByteArray refus = "Requ\xeate refus\xe9"
                             "e.\n";
    QTest::newRow("corps trop grand")
        << QByteArray("GET /zaq/galeries/?aff=cpt HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
                      "Content-Length: 100000\r\n\r\n")
        << "HTTP/1.1 413 Payload Too Large\r\nConnection: close\r\nContent-Length: " +
               QByteArray::number(refus.size()) + "\r\n" + type +
               "Cache-Control: no-store\r\n\r\n" + refus
        << QByteArray() << QByteArray();
}

// A client that asks before sending its body is told to go on (or given the final answer)
// at once, well before the server's time limit.
void TestServeurCharge::attenteDeContinuation() {
    QFETCH(QByteArray, entetes);
    QFETCH(QByteArray, premier);
    QFETCH(QByteArray, corps);
    QFETCH(QByteArray, final);
    // A server waiting for the body would wait an hour: what comes within the reads' 60 s
    // came at once, however slow the machine.
    QVERIFY(demarre({"--delai-entetes", "3600"}));
    const int fd = connecte("127.0.0.1", port_, true);
    QVERIFY(fd >= 0);
    QVERIFY(envoie(fd, entetes));
    bool ferme = false;
    const auto lit = [fd, &ferme](qsizetype voulu, bool jusquALaFin) {
        QByteArray recu;
        ferme = false;
        const auto debut = Horloge::now();
        while ((jusquALaFin || recu.size() < voulu) && secondesDepuis(debut) < 60) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            char tampon[4096];
            const ssize_t n = ::recv(fd, tampon, sizeof tampon, 0);
            if (n <= 0) {
                ferme = true;
                break;
            }
            recu.append(tampon, n);
        }
        return recu;
    };
    QCOMPARE(sansDates(lit(premier.size(), corps.isEmpty())), premier);
    // The final answer without a body asked for: the connection closed, not held for it.
    if (corps.isEmpty())
        QVERIFY2(ferme, "the server waited for the body");
    if (!corps.isEmpty()) {
        QVERIFY(envoie(fd, corps));
        QCOMPARE(sansDates(lit(final.size(), true)), final);
    }
    ::close(fd);
}

void TestServeurCharge::journalSansSaisies_data() {
    QTest::addColumn<bool>("complet");
    QTest::newRow("ordinaire") << false;
    QTest::newRow("--journal-complet") << true;
}

// What visitors typed (names, comments, searched words) stays out of the log; the command,
// the drawing and the address stay in. A setting puts the whole request back, to debug.
void TestServeurCharge::journalSansSaisies() {
    QFETCH(bool, complet);
    QVERIFY(demarre(complet ? QStringList{"--journal-complet"} : QStringList{}));
    const QList<QByteArray> cibles = {
        "/zaq/galeries/?aff=pcomm&filename=Animaux/Chats/1.txt&nom=ZoeDupont%40exemple.fr"
        "&mess=MonSecretBienGarde&tm=12",
        "/zaq/galeries/?aff=rech&req=MotCherche",
        "/zaq/galeries/?aff=vote&note=4&filename=Animaux/Chats/2.txt",
        "/recherche?q=MotDuFormulaire",
        "/zaq/galeries/?nom=Anonyme&aff=pcomm",
    };
    for (const QByteArray& cible : cibles) {
        const int fd = connecte("127.0.0.1", port_, true);
        QVERIFY(fd >= 0);
        QVERIFY(envoie(fd, "GET " + cible + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
        QCOMPARE(litReponses(fd, 1, 5000).size(), 1);
        ::close(fd);
    }
    const auto journal = [this] {
        QFile f(dossier_->filePath("serveur.log"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The log is written a few milliseconds later: the last request's line closes it.
    QTRY_VERIFY(journal().contains("&aff=pcomm\n"));
    const QByteArray j = journal();
    const QByteArray masque = "\xe2\x80\xa6"; // what stands for a value left out
    const QList<QByteArray> attendues =
        complet ? cibles
                : QList<QByteArray>{
                      "/zaq/galeries/?aff=pcomm&filename=Animaux/Chats/1.txt&nom=" + masque +
                          "&mess=" + masque + "&tm=12",
                      "/zaq/galeries/?aff=rech&req=" + masque,
                      "/zaq/galeries/?aff=vote&note=4&filename=Animaux/Chats/2.txt",
                      "/recherche?q=" + masque,
                      "/zaq/galeries/?nom=" + masque + "&aff=pcomm",
                  };
    for (const QByteArray& cible : attendues)
        QVERIFY2(j.contains(" 127.0.0.1 ") && j.contains(" " + cible + "\n"), j.constData());
    for (const char* secret : {"ZoeDupont", "MonSecretBienGarde", "MotCherche", "MotDuFormulaire"})
        QCOMPARE(j.contains(secret), complet);
}

// No more than --max-par-client connections from one address; others are not concerned,
// and a closed connection frees its place.
void TestServeurCharge::plafondParAdresse() {
    QVERIFY(demarre({"--max-par-client", "4"}));
    std::vector<int> ouvertes;
    for (int i = 0; i < 4; ++i) {
        const int fd = connecte("127.0.3.1", port_, true);
        QVERIFY(fd >= 0);
        ouvertes.push_back(fd);
    }
    // All four are served (keep-alive: they stay open).
    for (int fd : ouvertes) {
        QVERIFY(envoie(fd, demande("aff=cpt")));
        QCOMPARE(litReponses(fd, 1, 5000).value(0).corps, QByteArray("1\n2\n3\n"));
    }
    const int cinquieme = connecte("127.0.3.1", port_, true);
    QVERIFY(cinquieme >= 0);
    bool fermee = false;
    const QList<Reponse> refus = litReponses(cinquieme, 1, 5000, &fermee);
    QCOMPARE(refus.size(), 1);
    QCOMPARE(refus[0].statut, 503);
    QVERIFY(fermeeSous(cinquieme, 5000) || fermee);
    ::close(cinquieme);
    // Another address is served.
    const int autre = connecte("127.0.3.2", port_, true);
    QVERIFY(envoie(autre, demande("aff=cpt", true)));
    QCOMPARE(litReponses(autre, 1, 5000).value(0).corps, QByteArray("1\n2\n3\n"));
    ::close(autre);
    // One of the four leaves: its place is taken again (the server may take a moment to see
    // the close).
    ::close(ouvertes.back());
    ouvertes.pop_back();
    QVERIFY(serviSous("127.0.3.1", port_, 5000));
    for (int fd : ouvertes)
        ::close(fd);
}

void TestServeurCharge::reconnexionAuPlafond_data() {
    QTest::addColumn<bool>("demandeFermeture"); // the client asks to close, else the limit does
    QTest::addColumn<bool>("attendFermeture");  // it comes again once closed, else once answered
    QTest::newRow("dernière requête, dès la réponse") << false << false;
    QTest::newRow("dernière requête, dès la fermeture") << false << true;
    QTest::newRow("Connection: close, dès la réponse") << true << false;
    QTest::newRow("Connection: close, dès la fermeture") << true << true;
}

// A connection the server ends stops counting against its address before its last answer
// goes: the client that comes again at once (the previous one not even closed on its side)
// is never turned away.
void TestServeurCharge::reconnexionAuPlafond() {
    QFETCH(bool, demandeFermeture);
    QFETCH(bool, attendFermeture);
    QVERIFY(demarre({"--requetes-par-connexion", "1", "--max-par-client", "1"}));
    int precedente = -1;
    for (int i = 0; i < 40; ++i) {
        const int fd = connecte("127.0.3.5", port_, true);
        QVERIFY(fd >= 0);
        QVERIFY(envoie(fd, demande("aff=cpt", demandeFermeture)));
        const Reponse r = litReponses(fd, 1, 5000).value(0);
        if (precedente >= 0)
            ::close(precedente);
        precedente = fd;
        QVERIFY2(r.statut == 200, qPrintable(QStringLiteral("connexion %1 : %2 %3")
                                                 .arg(i)
                                                 .arg(r.statut)
                                                 .arg(QString::fromLatin1(r.corps))));
        QVERIFY(r.entetes.contains("Connection: close"));
        if (attendFermeture) {
            QVERIFY(fermeeSous(fd, 5000));
            ::close(fd);
            precedente = -1;
        }
    }
    if (precedente >= 0)
        ::close(precedente);
}

// No more than --max-connexions connections open at once, whatever their addresses; a
// closed one frees its place.
void TestServeurCharge::plafondTotal() {
    QVERIFY(demarre({"--max-connexions", "4"}));
    std::vector<int> ouvertes;
    for (int i = 0; i < 4; ++i) {
        const int fd =
            connecte(QByteArray("127.0.3." + QByteArray::number(i + 1)).constData(), port_, true);
        QVERIFY(fd >= 0);
        ouvertes.push_back(fd);
        QVERIFY(envoie(fd, demande("aff=cpt")));
        QCOMPARE(litReponses(fd, 1, 5000).value(0).corps, QByteArray("1\n2\n3\n"));
    }
    const int cinquieme = connecte("127.0.3.9", port_, true);
    QVERIFY(cinquieme >= 0);
    bool fermee = false;
    const QList<Reponse> refus = litReponses(cinquieme, 1, 5000, &fermee);
    QCOMPARE(refus.size(), 1);
    QCOMPARE(refus[0].statut, 503);
    QVERIFY(refus[0].entetes.contains("Connection: close"));
    QVERIFY(fermeeSous(cinquieme, 5000) || fermee);
    ::close(cinquieme);
    ::close(ouvertes.back());
    ouvertes.pop_back();
    QVERIFY(serviSous("127.0.3.9", port_, 5000));
    for (int fd : ouvertes)
        ::close(fd);
}

// Clients that send many pipelined requests for a large drawing and never read: the server
// stops reading a connection's requests while about 64 KiB of its answers wait unsent, so of
// the answers it logged for each, all but that much are in the system's socket queues; once
// one of them reads, every answer comes, whole and in order.
void TestServeurCharge::sortieBornee() {
    QByteArray grand;
    for (int i = 0; grand.size() < 60000; ++i)
        grand += "ligne " + QByteArray::number(i) + " " + QByteArray(60, 'o') + "\n";
    ecrit(dossier_->filePath("galerie/Animaux/Chats/4.txt"), grand);
    QVERIFY(demarre());
    constexpr int kClients = 100, kRequetes = 100;
    const QByteArray cible = "aff=dessin&filename=Animaux/Chats/4.txt";
    QByteArray lot;
    for (int i = 0; i < kRequetes; ++i)
        lot += demande(cible);
    // One answer as the pipelined ones get it, kept alive: its length on the wire.
    qint64 longueur = 0;
    {
        const int fd = connecte("127.0.0.1", port_, true);
        QVERIFY(envoie(fd, demande(cible)));
        const QList<Reponse> r = litReponses(fd, 1, 5000);
        QCOMPARE(r.size(), 1);
        longueur = r[0].entetes.size() + 4 + r[0].corps.size();
        ::close(fd);
    }
    const qint64 avant = memoireResidente(serveur_->processId());
    QVERIFY(avant > 0);
    // One address a client, so that the log tells their answers apart.
    const auto adresse = [](int client) { return "127.0.7." + QByteArray::number(1 + client); };
    std::vector<int> clients;
    for (int i = 0; i < kClients; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        QVERIFY(fd >= 0);
        // A small receive window: what waits is on the server's side, not in this process.
        const int petit = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &petit, sizeof petit);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        ::inet_pton(AF_INET, adresse(i).constData(), &a.sin_addr);
        sockaddr_in s{};
        s.sin_family = AF_INET;
        s.sin_port = htons(port_);
        ::inet_pton(AF_INET, "127.0.0.1", &s.sin_addr);
        QVERIFY(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0);
        QVERIFY(::connect(fd, reinterpret_cast<sockaddr*>(&s), sizeof s) == 0 ||
                errno == EINPROGRESS);
        clients.push_back(fd);
    }
    const auto envoieCeQuiPasse = [&](std::vector<qsizetype>& envoyes) {
        for (int i = 0; i < kClients; ++i)
            if (envoyes[i] < lot.size()) {
                const ssize_t n = ::send(clients[i], lot.constData() + envoyes[i],
                                         lot.size() - envoyes[i], MSG_NOSIGNAL);
                if (n > 0)
                    envoyes[i] += n;
            }
    };
    // The answers the server has logged for each client.
    const QByteArray finLigne = " " + QByteArray("/zaq/galeries/?") + cible;
    const auto servies = [&] {
        QFile f(dossier_->filePath("serveur.log"));
        std::vector<int> n(kClients, 0);
        if (!f.open(QIODevice::ReadOnly))
            return n;
        for (const QByteArray& ligne : f.readAll().split('\n')) {
            // "date time address status size target"
            const QList<QByteArray> champs = ligne.split(' ');
            if (champs.size() < 6 || !ligne.endsWith(finLigne) || champs[3] != "200")
                continue;
            for (int i = 0; i < kClients; ++i)
                if (champs[2] == adresse(i))
                    ++n[i];
        }
        return n;
    };
    const auto tousServis = [](const std::vector<int>& n) {
        return std::all_of(n.begin(), n.end(), [](int k) { return k > 0; });
    };
    // Each sends what it can of its requests (the server stops reading them), then waits;
    // until every one has had answers, and a while after, for the server to go as far as
    // it would.
    std::vector<qsizetype> envoyes(kClients, 0);
    const auto debut = Horloge::now();
    auto tousDepuis = Horloge::time_point::max();
    while (secondesDepuis(debut) < 30) {
        envoieCeQuiPasse(envoyes);
        if (tousDepuis == Horloge::time_point::max() && tousServis(servies()))
            tousDepuis = Horloge::now();
        if (tousDepuis != Horloge::time_point::max() && secondesDepuis(tousDepuis) > 2)
            break;
        QThread::msleep(20);
    }
    // A request of another client closes the log: the lines before its own are all written.
    {
        const int fd = connecte("127.0.0.1", port_, true);
        QVERIFY(envoie(fd, demande("aff=cpt", true)));
        QCOMPARE(litReponses(fd, 1, 5000).size(), 1);
        ::close(fd);
    }
    const auto journal = [this] {
        QFile f(dossier_->filePath("serveur.log"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QTRY_VERIFY_WITH_TIMEOUT(journal().contains(" /zaq/galeries/?aff=cpt\n"), 10000);
    const std::vector<int> parClient = servies();
    // What the server answered and the system did not take, the client's receive queue and
    // the server's send queue, is still in the server: less than its 64 KiB and the answer
    // that went past them. Without the bound it held a megabyte or more for each.
    const QHash<QByteArray, Files> files = filesTcp();
    sockaddr_in serveur{};
    serveur.sin_family = AF_INET;
    serveur.sin_port = htons(port_);
    ::inet_pton(AF_INET, "127.0.0.1", &serveur.sin_addr);
    qint64 plusGardes = 0;
    int moinsServies = kRequetes, plusServies = 0;
    for (int i = 0; i < kClients; ++i) {
        sockaddr_in client{};
        socklen_t taille = sizeof client;
        QVERIFY(::getsockname(clients[i], reinterpret_cast<sockaddr*>(&client), &taille) == 0);
        const QByteArray cote = extremite(client) + ' ' + extremite(serveur);
        const QByteArray enFace = extremite(serveur) + ' ' + extremite(client);
        QVERIFY2(files.contains(cote) && files.contains(enFace), cote.constData());
        const qint64 prisParLeSysteme = files[cote].reception + files[enFace].envoi;
        const qint64 gardes = parClient[i] * longueur - prisParLeSysteme;
        QVERIFY2(parClient[i] > 0, qPrintable(QStringLiteral("client %1 got no answer").arg(i)));
        QVERIFY2(gardes >= 0, qPrintable(QStringLiteral("client %1: %2 answers, %3 bytes queued")
                                             .arg(i)
                                             .arg(parClient[i])
                                             .arg(prisParLeSysteme)));
        QVERIFY2(gardes < 64 * 1024 + longueur,
                 qPrintable(QStringLiteral("client %1: %2 answers, %3 bytes held by the server")
                                .arg(i)
                                .arg(parClient[i])
                                .arg(gardes)));
        plusGardes = std::max(plusGardes, gardes);
        moinsServies = std::min(moinsServies, parClient[i]);
        plusServies = std::max(plusServies, parClient[i]);
    }
    const qint64 apres = memoireResidente(serveur_->processId());
    qInfo("clients not reading: %d to %d of their %d requests answered, at most %lld bytes of "
          "them held by the server; its memory %lld -> %lld kB for %d clients",
          moinsServies, plusServies, kRequetes, plusGardes, avant, apres, kClients);

    // One of them reads at last: all its answers come, in order.
    const int lecteur = clients.front();
    QList<Reponse> recues;
    QByteArray tampon;
    const auto lecture = Horloge::now();
    while (recues.size() < kRequetes && secondesDepuis(lecture) < 20) {
        if (envoyes[0] < lot.size()) {
            const ssize_t n = ::send(lecteur, lot.constData() + envoyes[0], lot.size() - envoyes[0],
                                     MSG_NOSIGNAL);
            if (n > 0)
                envoyes[0] += n;
        }
        pollfd p{lecteur, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        char morceau[65536];
        const ssize_t n = ::recv(lecteur, morceau, sizeof morceau, 0);
        if (n <= 0)
            break;
        tampon.append(morceau, n);
        recues += decoupe(tampon);
    }
    QCOMPARE(recues.size(), kRequetes);
    for (const Reponse& r : recues)
        QCOMPARE(r.corps, "0|0|0|[F]" + grand);
    for (int fd : clients)
        ::close(fd);
}

// Votes stuck behind a write lock held by someone else, more of them than there are worker
// threads: reads are still answered at once, and the votes go through once the lock is gone.
// Behind nginx every request comes from nginx's address: the trusted proxy's X-Forwarded-For
// names the voter (its last address, an IPv4 address written as IPv6 being the same one), an
// untrusted peer's is ignored, and the proxy is not held to the per-address cap. A forwarded
// name that is no address is nobody's: its vote or comment is refused, not put on the proxy.
void TestServeurCharge::visiteurNommeParLeMandataire() {
    QVERIFY(demarre({"--mandataire", "127.0.0.1", "--max-par-client", "2"}));
    const auto envoi = [this](const char* source, const QByteArray& transmis,
                              const QByteArray& query) {
        const int fd = connecte(source, port_, true);
        if (fd < 0)
            return QByteArray("pas de connexion");
        const QByteArray q =
            "GET /zaq/galeries/?" + query + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" +
            (transmis.isNull() ? QByteArray() : "X-Forwarded-For: " + transmis + "\r\n") + "\r\n";
        QByteArray corps = "pas de réponse";
        if (envoie(fd, q))
            if (const QList<Reponse> r = litReponses(fd, 1, 5000); r.size() == 1)
                corps = r[0].corps;
        ::close(fd);
        return corps;
    };
    const auto vote = [&](const char* source, const QByteArray& transmis) {
        return envoi(source, transmis, "aff=vote&note=4&filename=Animaux/Chats/1.txt");
    };
    const QByteArray dejaVote =
        "Vous avez d\xe9j\xe0 vot\xe9 pour ce dessin.\n"
        "Motif : Un vote de votre adresse compte d\xe9j\xe0 pour ce dessin.\n";
    const QByteArray indisponible = "Le serveur n'a pas pu enregistrer votre demande, r\xe9"
                                    "essayez plus tard.\n"
                                    "Motif : Adresse du visiteur inconnue.\n";
    // Through the proxy: one vote per visitor, whatever the proxy's own address.
    QCOMPARE(vote("127.0.0.1", "203.0.113.9, 10.0.0.5"), QByteArray("OK\n"));
    QCOMPARE(vote("127.0.0.1", "10.0.0.5"), dejaVote);
    QCOMPARE(vote("127.0.0.1", "10.0.0.6"), QByteArray("OK\n"));
    QCOMPARE(vote("127.0.0.1", "  2001:db8::7 "), QByteArray("OK\n"));
    QCOMPARE(vote("127.0.0.1", "2001:DB8:0::7"), dejaVote);
    QCOMPARE(vote("127.0.0.1", "::ffff:10.0.0.6"), dejaVote);
    QCOMPARE(vote("127.0.0.1", "::FFFF:10.0.0.5"), dejaVote);
    QCOMPARE(vote("127.0.0.1", "::ffff:10.0.0.7"), QByteArray("OK\n"));
    QCOMPARE(vote("127.0.0.1", "10.0.0.7"), dejaVote);
    // A name that is no address: refused, and the proxy has not voted.
    for (const QByteArray& illisible : QList<QByteArray>{
             QByteArray("inconnu"), QByteArray("10.0.0.300"), QByteArray("10.0.0.8, inconnu"),
             QByteArray(""), QByteArray("unknown")}) {
        QCOMPARE(vote("127.0.0.1", illisible), indisponible);
        QCOMPARE(envoi("127.0.0.1", illisible,
                       "aff=pcomm&filename=Animaux/Chats/1.txt&nom=Anonyme&mess=Coucou"),
                 indisponible);
    }
    QCOMPARE(envoi("127.0.0.1", {}, "aff=comm&filename=Animaux/Chats/1.txt"),
             QByteArray("Aucun commentaire pour ce dessin. Soyez le premier !\n"));
    QCOMPARE(envoi("127.0.0.1", "10.0.0.6", "aff=dessin&filename=Animaux/Chats/1.txt"),
             QByteArray("4|4|0|[F] /\\_/\\\n( o.o )\n"));
    // The proxy's own request, without the field: the proxy is the visitor.
    QCOMPARE(vote("127.0.0.1", {}), QByteArray("OK\n"));
    QCOMPARE(vote("127.0.0.1", {}), dejaVote);
    // Anyone else cannot choose who votes.
    QCOMPARE(vote("127.0.0.2", "10.0.0.8"), QByteArray("OK\n"));
    QCOMPARE(vote("127.0.0.2", "10.0.0.9"), dejaVote);
    QCOMPARE(vote("127.0.0.2", "inconnu"), dejaVote);

    // The proxy keeps more connections open than one visitor may.
    std::vector<int> ouvertes;
    for (int i = 0; i < 6; ++i)
        ouvertes.push_back(connecte("127.0.0.1", port_, true));
    for (int fd : ouvertes) {
        QVERIFY(fd >= 0);
        QVERIFY(envoie(fd, demande("aff=cpt")));
        const QList<Reponse> r = litReponses(fd, 1, 5000);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].statut, 200);
    }
    for (int fd : ouvertes)
        ::close(fd);
    // The log names the visitor (written a few milliseconds later).
    const auto journal = [this] {
        QFile f(dossier_->filePath("serveur.log"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QTRY_VERIFY(journal().contains(" 10.0.0.6 200 "));
}

// Listening on IPv6 ("[::]"), the server sees IPv4 peers as "::ffff:a.b.c.d": they are known
// by their IPv4 address all the same, the proxy among them, and so logged.
void TestServeurCharge::adressesIPv4SurIPv6() {
    {
        const int essai = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_addr = in6addr_any;
        const bool ipv6 =
            essai >= 0 && ::bind(essai, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(essai);
        if (!ipv6)
            QSKIP("no IPv6 here");
    }
    QVERIFY(demarre({"--ecoute", "[::]:0", "--mandataire", "127.0.0.1"}));
    const auto vote = [this](const char* source, const QByteArray& transmis) {
        const int fd = connecte(source, port_, true);
        if (fd < 0)
            return QByteArray("pas de connexion");
        QByteArray corps = "pas de réponse";
        if (envoie(
                fd,
                "GET /zaq/galeries/?aff=vote&note=2&filename=Animaux/Chats/2.txt HTTP/1.1\r\n"
                "Host: x\r\nConnection: close\r\n" +
                    (transmis.isEmpty() ? QByteArray() : "X-Forwarded-For: " + transmis + "\r\n") +
                    "\r\n"))
            if (const QList<Reponse> r = litReponses(fd, 1, 5000); r.size() == 1)
                corps = r[0].corps;
        ::close(fd);
        return corps;
    };
    const QByteArray dejaVote =
        "Vous avez d\xe9j\xe0 vot\xe9 pour ce dessin.\n"
        "Motif : Un vote de votre adresse compte d\xe9j\xe0 pour ce dessin.\n";
    // The proxy is recognised: it names two visitors.
    QCOMPARE(vote("127.0.0.1", "10.0.0.9"), QByteArray("OK\n"));
    QCOMPARE(vote("127.0.0.1", "10.0.0.10"), QByteArray("OK\n"));
    QCOMPARE(vote("127.0.0.1", "10.0.0.10"), dejaVote);
    // A visitor of its own, who is then named by the proxy: one vote.
    QCOMPARE(vote("127.0.0.7", "10.0.0.11"), QByteArray("OK\n"));
    QCOMPARE(vote("127.0.0.1", "127.0.0.7"), dejaVote);
    const auto journal = [this] {
        QFile f(dossier_->filePath("serveur.log"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QTRY_VERIFY(journal().contains(" 127.0.0.7 200 "));
    QVERIFY(journal().contains(" 10.0.0.9 200 "));
    QVERIFY(!journal().contains("::ffff:"));
}

void TestServeurCharge::lecturesPendantEcrituresBloquees() {
    QVERIFY(demarre({"--fils", "2"}));
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(dossier_->filePath("base.sqlite")).constData(), &db),
             SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    constexpr int kVotes = 6;
    std::vector<int> votes;
    for (int i = 0; i < kVotes; ++i) {
        const int fd =
            connecte(QByteArray("127.0.4." + QByteArray::number(i + 1)).constData(), port_, true);
        QVERIFY(fd >= 0);
        QVERIFY(envoie(fd, demande("aff=vote&note=5&filename=Animaux/Chats/2.txt", true)));
        votes.push_back(fd);
    }
    QThread::msleep(300); // the votes are waiting for the lock
    for (int i = 0; i < 20; ++i) {
        const int fd = connecte("127.0.0.1", port_, true);
        QVERIFY(envoie(
            fd, demande(i % 2 ? "aff=cat" : "aff=dessin&filename=Animaux/Chats/1.txt", true)));
        const QList<Reponse> r = litReponses(fd, 1, 20000);
        ::close(fd);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].statut, 200);
    }
    // The reads went past the votes: every vote is still waiting for the lock the test holds,
    // unanswered (a vote gives up only after 10 s of it).
    for (int fd : votes) {
        pollfd p{fd, POLLIN, 0};
        QCOMPARE(::poll(&p, 1, 0), 0);
    }
    QCOMPARE(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    for (int fd : votes) {
        QCOMPARE(litReponses(fd, 1, 15000).value(0).corps, QByteArray("OK\n"));
        ::close(fd);
    }
}

// A drawing keeps being swapped for a link to a file outside the gallery, and its folder for
// a link to an outside folder, while rescans follow one another: the outside text is never
// served.
void TestServeurCharge::lienEchangeSousRelecture() {
    const QByteArray kCanari = "CANARI-HORS-GALERIE";
    const QString dehors = dossier_->filePath("dehors");
    ecrit(dehors + "/canari.txt", kCanari + "\n");
    ecrit(dehors + "/Chats/1.txt", kCanari + " (dossier)\n");
    QVERIFY(demarre());
    const QByteArray dessin = QFile::encodeName(dossier_->filePath("galerie/Animaux/Chats/1.txt"));
    const QByteArray dossierChats = QFile::encodeName(dossier_->filePath("galerie/Animaux/Chats"));
    const QByteArray lienFichier =
        QFile::encodeName(dossier_->filePath("galerie/Animaux/Chats/.l"));
    const QByteArray copie = QFile::encodeName(dossier_->filePath("galerie/Animaux/Chats/.c"));
    const QByteArray lienDossier = QFile::encodeName(dossier_->filePath("galerie/Animaux/Liens"));
    QVERIFY(::symlink(QFile::encodeName(dehors + "/Chats").constData(), lienDossier.constData()) ==
            0);
    constexpr double kDuree = 10;
    std::atomic<bool> fini{false};
    std::atomic<int> echanges{0}, relectures{0};
    const auto debut = Horloge::now();
    std::thread echangeur([&] {
        const QByteArray vrai = " /\\_/\\\n( o.o )\n";
        while (!fini) {
            ::unlink(lienFichier.constData());
            ::symlink(QFile::encodeName(dehors + "/canari.txt").constData(),
                      lienFichier.constData());
            ::rename(lienFichier.constData(), dessin.constData());
            const int fd = ::open(copie.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                [[maybe_unused]] const auto n = ::write(fd, vrai.constData(), vrai.size());
                ::close(fd);
            }
            ::rename(copie.constData(), dessin.constData());
            // The folder and the link to the outside folder trade places, and back.
            ::renameat2(AT_FDCWD, dossierChats.constData(), AT_FDCWD, lienDossier.constData(),
                        RENAME_EXCHANGE);
            ::renameat2(AT_FDCWD, dossierChats.constData(), AT_FDCWD, lienDossier.constData(),
                        RENAME_EXCHANGE);
            ++echanges;
        }
    });
    std::thread relecteur([&] {
        while (!fini) {
            ::kill(pid_t(serveur_->processId()), SIGHUP);
            ++relectures;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    int reponses = 0, fuites = 0, erreurs = 0;
    int fd = connecte("127.0.0.1", port_, true);
    while (secondesDepuis(debut) < kDuree && reponses < 200000) {
        if (fd < 0 || !envoie(fd, demande("aff=dessin&filename=Animaux/Chats/1.txt"))) {
            ::close(fd);
            fd = connecte("127.0.0.1", port_, true);
            continue;
        }
        bool fermee = false;
        const QList<Reponse> r = litReponses(fd, 1, 5000, &fermee);
        if (r.size() != 1) {
            ++erreurs;
            ::close(fd);
            fd = connecte("127.0.0.1", port_, true);
            continue;
        }
        ++reponses;
        if (r[0].corps.contains("CANARI"))
            ++fuites;
        if (fermee || r[0].entetes.contains("Connection: close")) {
            ::close(fd);
            fd = connecte("127.0.0.1", port_, true);
        }
    }
    ::close(fd);
    fini = true;
    echangeur.join();
    relecteur.join();
    qInfo("%d answers, %d swaps, %d rescans asked", reponses, echanges.load(), relectures.load());
    QCOMPARE(fuites, 0);
    QVERIFY(reponses >= 1000);
    QVERIFY(echanges >= 1000);
    QVERIFY(relectures >= 500);
    QVERIFY2(erreurs < reponses / 100, QByteArray::number(erreurs).constData());
}

LUMENAR_TEST_MAIN(TestServeurCharge)
#include "test_serveur_charge.moc"
