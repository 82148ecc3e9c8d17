// SPDX-License-Identifier: GPL-3.0-or-later
// Time and memory of kopi on a large job: from start-up (the job file read, decoded and
// deleted) to the first preview painted, then each "+" and "-" until the sheet has been
// repainted, then the peak resident memory of the process.
//   bench_kopi_zoom [octets [longueur de ligne [pas de zoom [police]]]]
// e.g. 31457280 10485760 gives three lines of 10 MB; 1048576 100 a 1 MB drawing. The font
// is the job header's, "Lucida Console" (the browser's) unless given.
#include "demarrage.h"
#include "fenetreapercu.h"
#include "feuilleapercu.h"
#include "mesure.h"
#include "outils.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double cpuSecondes() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Writes a drawing of `octets` bytes in lines of `longueur` characters, CR LF between them,
// a piece at a time: the bench's own memory stays out of the figures.
bool ecritTravail(const QString& chemin, qint64 octets, qint64 longueur, const QByteArray& police) {
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    static const char motif[] = " /\\_/\\ ( o.o ) > ^ < |_|-=#@*+.:~";
    QByteArray morceau("[" + police + ":8]");
    qint64 colonne = 0;
    for (qint64 i = 0; i < octets; ++i) {
        if (colonne == longueur) {
            morceau.append("\r\n");
            colonne = 0;
        }
        morceau.append(motif[(i * 7 + i / 13) % qint64(sizeof motif - 1)]);
        ++colonne;
        if (morceau.size() >= (1 << 20)) {
            if (f.write(morceau) < 0)
                return false;
            morceau.clear();
        }
    }
    return f.write(morceau) >= 0;
}

// Counts the paintings of the sheet: a step counts only if the sheet was really painted.
class Peintures : public QObject {
public:
    int nombre = 0;

protected:
    bool eventFilter(QObject* objet, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++nombre;
        return QObject::eventFilter(objet, e);
    }
};

// Clicks the button and waits until the sheet is painted again; milliseconds.
double pas(QPushButton* bouton, FenetreApercu* f) {
    QWidget* papier = f->findChild<FeuilleApercu*>(QStringLiteral("page"))
                          ->findChild<Papier*>(QStringLiteral("papier"));
    QElapsedTimer chrono;
    chrono.start();
    bouton->click();
    papier->repaint();
    return double(chrono.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    QApplication app(argc, argv);
    const qint64 octets = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1 << 20;
    const qint64 longueur = argc > 2 ? QByteArray(argv[2]).toLongLong() : 100;
    const int nombrePas = argc > 3 ? QByteArray(argv[3]).toInt() : 5;
    const QByteArray police = argc > 4 ? QByteArray(argv[4]) : QByteArray("Lucida Console");
    FenetreApercu::definitImprimantes([] { return QStringList{QStringLiteral("Banc")}; });

    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("banc.kopi"));
    if (!ecritTravail(chemin, octets, longueur, police))
        return 1;
    const long avant = mesure::champStatut("VmRSS:");
    const double cpu0 = cpuSecondes();
    QElapsedTimer chrono;
    chrono.start();
    if (!demarrage::demarre(chemin))
        return 1;
    FenetreApercu* f = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<FenetreApercu*>(w))
            f = m;
    if (!f)
        return 1;
    Peintures peintures;
    f->findChild<FeuilleApercu*>(QStringLiteral("page"))
        ->findChild<Papier*>(QStringLiteral("papier"))
        ->installEventFilter(&peintures);
    while (!f->windowHandle() || !f->windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    f->findChild<FeuilleApercu*>(QStringLiteral("page"))
        ->findChild<Papier*>(QStringLiteral("papier"))
        ->repaint();
    const double premier = double(chrono.nsecsElapsed()) / 1e6;
    QApplication::processEvents();
    const int peinturesAvant = peintures.nombre;

    std::vector<double> plus, moins;
    for (int i = 0; i < nombrePas; ++i)
        plus.push_back(pas(f->findChild<QPushButton*>(QStringLiteral("boutonZoomAvant")), f));
    for (int i = 0; i < nombrePas; ++i)
        moins.push_back(pas(f->findChild<QPushButton*>(QStringLiteral("boutonZoomArriere")), f));
    const double cpu = cpuSecondes() - cpu0;
    if (peinturesAvant == 0 || peintures.nombre - peinturesAvant < 2 * nombrePas) {
        std::fprintf(stderr, "the sheet was not painted at every step\n");
        return 1;
    }
    std::printf(
        "%lld octets en lignes de %lld : premier aperçu %.0f ms ; \"+\" médiane %.1f ms "
        "(max %.1f) ; \"-\" médiane %.1f ms (max %.1f) ; CPU %.2f s ; mémoire %ld Mo avant, "
        "pic %ld Mo, à la fin %ld Mo (zoom %s) ; police %s\n",
        static_cast<long long>(octets), static_cast<long long>(longueur), premier,
        mesure::mediane(plus), *std::max_element(plus.begin(), plus.end()), mesure::mediane(moins),
        *std::max_element(moins.begin(), moins.end()), cpu, avant / 1024,
        mesure::champStatut("VmHWM:") / 1024, mesure::champStatut("VmRSS:") / 1024,
        qPrintable(f->findChild<QLabel*>(QStringLiteral("etiquetteZoom"))->text()),
        qPrintable(QFontInfo(kopi::policeFixe(QString::fromLocal8Bit(police), 8)).family()));
    return 0;
}
