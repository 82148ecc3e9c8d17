// SPDX-License-Identifier: GPL-3.0-or-later
// One request through the browser's transport (a GET on the kept connection, the answer
// written to the short-lived .dl file, read back, removed and decoded) against the same work
// done on a bare POSIX socket kept open: the same GET, the answer read by its length, written
// to a file, read back, the file removed, the text decoded. Same galeries-serveur, same run,
// turn about.
// Run: QT_QPA_PLATFORM=offscreen build/bin/bench_transport [requests per block] [blocks] [side]
// where side, for profiling one of them alone, is "navigateur" or "socket".
#include "gallery/fichiers.h"
#include "mesure.h"
#include "serveurreel.h"
#include "testmain.h"
#include "texte.h"
#include "transport/telechargement.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The floor: one socket kept open, plain system calls, nothing the work does not need.
class SocketNue {
public:
    ~SocketNue() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool ouvre(quint16 port) {
        port_ = port;
        return connecte();
    }

    // The body of one answer sent with its length, written to `chemin`, read back, removed.
    // The server ends a connection after so many requests, saying so in its last answer.
    QString lit(const QByteArray& cible, const QByteArray& hote, const char* chemin) {
        if (fd_ < 0 && !connecte())
            return {};
        const QString t = echange(cible, hote, chemin);
        if (ferme_) {
            ::close(fd_);
            fd_ = -1;
        }
        return t;
    }

private:
    bool connecte() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int un = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &un, sizeof un);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port_);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }

    QString echange(const QByteArray& cible, const QByteArray& hote, const char* chemin) {
        const QByteArray requete =
            "GET " + cible + " HTTP/1.1\r\nHost: " + hote + "\r\nConnection: keep-alive\r\n\r\n";
        if (::send(fd_, requete.constData(), size_t(requete.size()), 0) != requete.size())
            return {};
        tampon_.clear();
        ferme_ = true;
        qsizetype finEntete = -1, longueur = -1;
        char morceau[65536];
        for (;;) {
            if (finEntete < 0) {
                finEntete = tampon_.indexOf("\r\n\r\n");
                if (finEntete >= 0) {
                    const qsizetype l = tampon_.indexOf("Content-Length: ");
                    if (l < 0 || l > finEntete)
                        return {};
                    longueur = tampon_.mid(l + 16, tampon_.indexOf('\r', l) - l - 16).toLongLong();
                    const qsizetype c = tampon_.indexOf("\r\nConnection: close\r\n");
                    ferme_ = c >= 0 && c < finEntete;
                    finEntete += 4;
                }
            }
            if (finEntete >= 0 && tampon_.size() >= finEntete + longueur)
                break;
            const ssize_t n = ::recv(fd_, morceau, sizeof morceau, 0);
            if (n <= 0)
                return {};
            tampon_.append(morceau, n);
        }
        const int f = ::open(chemin, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (f < 0 || ::write(f, tampon_.constData() + finEntete, size_t(longueur)) != longueur)
            return {};
        ::close(f);
        const int g = ::open(chemin, O_RDONLY);
        QByteArray octets(longueur, Qt::Uninitialized);
        if (g < 0 || ::read(g, octets.data(), size_t(longueur)) != longueur)
            return {};
        ::close(g);
        ::unlink(chemin);
        return texte::depuisAnsi(octets);
    }

    int fd_ = -1;
    quint16 port_ = 0;
    bool ferme_ = false;
    QByteArray tampon_;
};

} // namespace

int main(int argc, char** argv) {
    lumenar::test::prepareEnvironnement();
    QApplication app(argc, argv);
    // Short blocks in turn, many of them: the machine's load moves less within a pair.
    const int requetes = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    const int repetitions = argc > 2 ? std::max(1, atoi(argv[2])) : 41;
    const QByteArray cote = argc > 3 ? QByteArray(argv[3]) : QByteArray();
    const bool navigateur = cote != "socket", socket = cote != "navigateur";

    QTemporaryDir dossier;
    fichiers::initialiseDossiers(dossier.path());
    ServeurReel serveur;
    QString dessin;
    for (int i = 0; i < 40; ++i)
        dessin += QStringLiteral("  /\\_/\\   ( o.o )   > ^ <   chat n°%1\n").arg(i);
    serveur.ajouteDessin(QStringLiteral("Animaux"), QStringLiteral("Chats"), 1, dessin);
    if (!serveur.demarre()) {
        std::fprintf(stderr, "galeries-serveur : %s\n", qPrintable(serveur.erreur));
        return 1;
    }
    const QByteArray cible = "/zaq/galeries/?aff=dessin&filename=Animaux/Chats/1.txt";
    const QString url = QStringLiteral("http://") + serveur.hote() + QString::fromLatin1(cible);
    Telechargeur telechargeur;
    const QString fichierNavigateur = QDir(dossier.path()).filePath(QStringLiteral("0.dl"));
    const QString attendu = telechargeur.litUrl(url, fichierNavigateur);
    SocketNue nue;
    const QByteArray fichierNu =
        QDir(dossier.path()).filePath(QStringLiteral("nu.dl")).toLocal8Bit();
    if (attendu.isEmpty() ||
        !nue.ouvre(quint16(serveur.hote().section(QLatin1Char(':'), 1).toUInt())) ||
        nue.lit(cible, serveur.hote().toLatin1(), fichierNu.constData()) != attendu) {
        std::fprintf(stderr, "pas la même réponse de %s\n", qPrintable(url));
        return 1;
    }

    const QByteArray hote = serveur.hote().toLatin1();
    std::vector<double> nous, plancher;
    for (int r = 0; r < repetitions; ++r) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; navigateur && i < requetes; ++i)
            if (telechargeur.litUrl(url, fichierNavigateur).size() != attendu.size()) {
                std::fprintf(stderr, "le navigateur n'a pas eu la réponse\n");
                return 1;
            }
        nous.push_back(double(t.nsecsElapsed()) / 1e3 / requetes);

        t.restart();
        for (int i = 0; socket && i < requetes; ++i)
            if (nue.lit(cible, hote, fichierNu.constData()).size() != attendu.size()) {
                std::fprintf(stderr, "la socket nue n'a pas eu la réponse\n");
                return 1;
            }
        plancher.push_back(double(t.nsecsElapsed()) / 1e3 / requetes);
    }
    std::printf("Une requête (aff=dessin, %lld octets, blocs de %d en alternance, médiane de %d)\n",
                qlonglong(attendu.size()), requetes, repetitions);
    mesure::affiche("  navigateur (litUrl) / socket nue gardée ouverte", mesure::mediane(nous),
                    mesure::mediane(plancher), "µs");
    return 0;
}
