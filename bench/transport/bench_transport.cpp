// One request through the browser's transport (a GET written to the short-lived .dl file, read
// back and removed) against curl fetching the same URL from the same galeries-serveur into a
// file, in the same run. Both keep their connection open between requests.
// Run: QT_QPA_PLATFORM=offscreen build/bin/bench_transport [requests] [repetitions]
#include "gallery/fichiers.h"
#include "gallery/telechargement.h"
#include "mesure.h"
#include "serveurreel.h"
#include "testmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    lumenar::test::prepareEnvironnement();
    QApplication app(argc, argv);
    const int requetes = argc > 1 ? std::max(1, atoi(argv[1])) : 300;
    const int repetitions = argc > 2 ? std::max(1, atoi(argv[2])) : 7;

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
    const QString url = QStringLiteral("http://") + serveur.hote() +
                        QStringLiteral("/zaq/galeries/?aff=dessin&filename=Animaux/Chats/1.txt");
    if (telechargement::litUrl(url).isEmpty()) {
        std::fprintf(stderr, "pas de réponse de %s\n", qPrintable(url));
        return 1;
    }

    // curl's floor: one process for all the requests, one output file each.
    QFile config(dossier.filePath(QStringLiteral("curl.cfg")));
    if (!config.open(QIODevice::WriteOnly))
        return 1;
    for (int i = 0; i < requetes; ++i)
        config.write("url = \"" + url.toUtf8() + "\"\noutput = \"" +
                     dossier.filePath(QStringLiteral("c%1").arg(i)).toUtf8() + "\"\n");
    config.close();

    std::vector<double> nous, curl;
    for (int r = 0; r < repetitions; ++r) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < requetes; ++i)
            telechargement::litUrl(url);
        nous.push_back(t.nsecsElapsed() / 1e3 / requetes);

        t.restart();
        QProcess p;
        p.start(QStringLiteral("curl"),
                {QStringLiteral("-s"), QStringLiteral("-K"), config.fileName()});
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            std::fprintf(stderr, "curl a échoué (installé ?)\n");
            return 1;
        }
        curl.push_back(t.nsecsElapsed() / 1e3 / requetes);
    }
    const double a = mesure::mediane(nous), b = mesure::mediane(curl);
    std::printf("Une requête (aff=dessin, %d par mesure, médiane de %d)\n", requetes, repetitions);
    std::printf("  navigateur (telechargeFichier + lecture) : %8.1f µs\n", a);
    std::printf("  curl -s -o fichier                       : %8.1f µs\n", b);
    std::printf("  rapport                                  : %8.2f×\n", a / b);
    return 0;
}
