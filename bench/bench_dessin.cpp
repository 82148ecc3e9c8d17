// SPDX-License-Identifier: GPL-3.0-or-later
// A large drawing opened in the real main window through a stub gallery server.
//  - a 2 MB drawing of short lines, against setPlainText of the same text in a bare QTextEdit
//    with the same font, both shown (the floor);
//  - one-line drawings of 2, 10 and 50 MB, each in a fresh process served by another one:
//    the time, the peak resident memory added by the opening, and the longest stretch without
//    the event loop running (nothing repaints meanwhile).
// Run: QT_QPA_PLATFORM=offscreen build/bin/bench_dessin [repetitions]
#include "banc.h"
#include "mesure.h"
#include "serveurbouchon.h"
#include "testmain.h"

#include <QMdiSubWindow>
#include <QProcess>
#include <QTextEdit>
#include <QTimer>

namespace {

QString dessinEnLignes(qsizetype octets) {
    const QString ligne = QStringLiteral(
        "  /\\_/\\    ( o.o )   > ^ <   |\\_/|  ASCII ASCII ASCII ASCII ASCII ASCII\n");
    QString t;
    t.reserve(octets + ligne.size());
    while (t.size() < octets)
        t += ligne;
    return t;
}

void ferme(FenetrePrincipale& f) {
    controle<QMdiArea>(&f, "zoneMdi")->closeAllSubWindows();
    QCoreApplication::processEvents();
}

void montre(QAbstractScrollArea* t) {
    QCoreApplication::processEvents();
    t->viewport()->repaint();
}

FenetreDessin* dessinOuvert(FenetrePrincipale& f) {
    const auto fenetres = controle<QMdiArea>(&f, "zoneMdi")->subWindowList(QMdiArea::CreationOrder);
    return fenetres.isEmpty() ? nullptr : qobject_cast<FenetreDessin*>(fenetres.last()->widget());
}

QByteArray reponse(const QString& dessin) {
    return "4|10|3|[F]" + dessin.toLatin1();
}

// A stub server of its own for the one-line drawing of `mo` MB: its port on the first line.
int sertUneLigne(int mo) {
    ServeurBouchon serveur;
    serveur.definitReponse(QStringLiteral("aff=dessin"),
                           reponse(dessinUneLigne(qsizetype(mo) << 20)));
    std::printf("%d\n", int(serveur.port()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// In a process of its own: opens a one-line drawing of `mo` MB from a server in another one
// and prints "<ms> <peak kB added> <longest pause ms>".
int mesureUneLigne(int mo) {
    QProcess serveur;
    serveur.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    serveur.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--serveur"), QString::number(mo)});
    if (!serveur.waitForReadyRead(60000))
        return 1;
    const QByteArray port = serveur.readLine().trimmed();
    Banc b;
    qputenv("LUMENAR_SERVEUR", "127.0.0.1:" + port);
    QCoreApplication::processEvents();

    // The event loop's longest silence: a 5 ms timer notes the gaps between its turns.
    QElapsedTimer horloge;
    double pause = 0;
    qint64 dernier = 0;
    QTimer battement;
    battement.setInterval(5);
    QObject::connect(&battement, &QTimer::timeout, [&] {
        const qint64 t = horloge.nsecsElapsed();
        pause = std::max(pause, double(t - dernier) / 1e6);
        dernier = t;
    });

    const long avant = mesure::champStatut("VmRSS:");
    mesure::remetPicAZero();
    horloge.start();
    battement.start();
    const double ms = mesure::duree([&] {
        ouvreDessin(b.f(), QStringLiteral("C/S"), QStringLiteral("001"));
        if (FenetreDessin* d = dessinOuvert(b.f()))
            montre(boiteDessin(d));
    });
    pause = std::max(pause, double(horloge.nsecsElapsed() - dernier) / 1e6);
    const long pic = mesure::champStatut("VmHWM:");
    const FenetreDessin* d = dessinOuvert(b.f());
    if (!d || d->texte().size() < (qsizetype(mo) << 20)) {
        std::fprintf(stderr, "le dessin n'a pas été affiché en entier\n");
        return 1;
    }
    std::printf("%.1f %ld %.1f\n", ms, pic - avant, pause);
    serveur.kill();
    serveur.waitForFinished();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    lumenar::test::prepareEnvironnement();
    QApplication app(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "--une-ligne") == 0)
        return mesureUneLigne(atoi(argv[2]));
    if (argc > 2 && qstrcmp(argv[1], "--serveur") == 0)
        return sertUneLigne(atoi(argv[2]));
    const int fois = mesure::repetitions(argc, argv, 7);

    const QString texte = dessinEnLignes(2 << 20);
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=dessin"), reponse(texte));
    FenetrePrincipale& f = b.f();

    QTextEdit nue;
    nue.setAcceptRichText(false);
    nue.setLineWrapMode(QTextEdit::NoWrap);
    nue.resize(640, 480);
    nue.show();
    // The same face as the drawing box, taken from a real drawing window.
    ouvreDessin(f, QStringLiteral("C/S"), QStringLiteral("001"));
    nue.setFont(controle<QTextEdit>(dessinOuvert(f), "zoneDessin")->font());
    ferme(f);

    mesure::affiche("Dessin de 2 Mo ouvert (requête comprise)",
                    mesure::compare(
                        fois,
                        [&] {
                            ouvreDessin(f, QStringLiteral("C/S"), QStringLiteral("001"));
                            montre(boiteDessin(dessinOuvert(f)));
                        },
                        [&] {
                            nue.setPlainText(texte);
                            montre(&nue);
                        },
                        [&] { ferme(f); }, [&] { nue.clear(); }));

    std::printf("Dessins d'une seule ligne, chacun dans un processus neuf :\n");
    std::printf("%8s %12s %18s %10s %22s\n", "taille", "temps (ms)", "pic ajouté (Mo)", "/ taille",
                "plus longue pause (ms)");
    for (const int mo : {2, 10, 50}) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--une-ligne"), QString::number(mo)});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            std::printf("%6d Mo : échec\n", mo);
            continue;
        }
        const QList<QByteArray> v = p.readAllStandardOutput().trimmed().split(' ');
        const double ms = v.value(0).toDouble(), pauseMs = v.value(2).toDouble();
        const double picMo = v.value(1).toDouble() / 1024;
        std::printf("%6d Mo %12.0f %18.0f %10.1f %22.0f\n", mo, ms, picMo, picMo / mo, pauseMs);
        std::fflush(stdout);
    }
    return 0;
}
