// SPDX-License-Identifier: GPL-3.0-or-later
// How long a running browser takes to see a link handed over by a second start: another
// settings object writes "Ouvrir", as the second process does, and the time runs until the
// running window has taken it (the key emptied). Median and worst of the repetitions.
// Run: QT_QPA_PLATFORM=offscreen build/bin/bench_passage [repetitions]   (20)
#include "banc.h"
#include "platform/reglages.h"
#include "testmain.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    lumenar::test::prepareEnvironnement();
    QApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    Banc b;
    // Every link goes to the stub server, which answers nothing: an empty drawing window.
    std::vector<double> ms;
    for (int r = 0; r < repetitions; ++r) {
        QElapsedTimer attente;
        attente.start();
        while (controle<QTimer>(&b.f(), "minuterie")->isActive() && attente.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(300); // asleep for a while, as between two starts
        QElapsedTimer t;
        {
            QSettings autre(QSettings::NativeFormat, QSettings::UserScope,
                            QStringLiteral("ZaqStudio"), QStringLiteral("ZaqStudio"));
            autre.setValue(QStringLiteral("Lumenar/Ouvrir"), QStringLiteral("zaq://A/B/%1").arg(r));
            autre.sync();
            t.start();
        }
        while (!reglages::lit(QStringLiteral("Lumenar"), QStringLiteral("Ouvrir")).isEmpty() &&
               t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("Lien passé à l'instance en cours (%d fois) : médiane %.1f ms, pire %.1f ms\n",
                repetitions, ms[ms.size() / 2], ms.back());
    return 0;
}
