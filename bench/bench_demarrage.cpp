// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up to the first frame: the browser's program start (as main.cpp does it) against a Qt
// hello-world main window (the floor). Each start is a fresh process of this program; the
// time runs from the start of the process to its line "image" written once the window's first
// paint is done. The processor time the start used (user and system, as the process counts
// it) is shown too: it moves less with the load of the machine. The browser leaves a little
// of its start for just after that frame: its line "pret" says when that is done too (the
// floor is ready at its first frame).
// Run: QT_QPA_PLATFORM=offscreen build/bin/bench_demarrage [repetitions]
#include "mainwindow/fenetreprincipale.h"
#include "mesure.h"
#include "testmain.h"
#include "traduction.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// One line: what happened and the processor time used so far.
void ecritLigne(const char* quoi) {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    const double ms = (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 +
                      (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
    std::printf("%s %.3f\n", quoi, ms);
    std::fflush(stdout);
}

// Says "image" after the window's first paint; leaves then, or once the browser says its start
// is over ("pret").
class PremiereImage : public QObject {
public:
    explicit PremiereImage(QWidget* fenetre, FenetrePrincipale* navigateur = nullptr)
        : fenetre_(fenetre), attendPret_(navigateur != nullptr) {
        qApp->installEventFilter(this);
        if (navigateur)
            connect(navigateur, &FenetrePrincipale::demarrageAcheve, this, [this] {
                pret_ = true;
                termineSiFini();
            });
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!vue_ && o == fenetre_ && e->type() == QEvent::Paint) {
            vue_ = true;
            // Queued: once the frame is painted.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    ecritLigne("image");
                    peinte_ = true;
                    termineSiFini();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    void termineSiFini() {
        if (!peinte_ || (attendPret_ && !pret_))
            return;
        if (attendPret_)
            ecritLigne("pret");
        _exit(0);
    }

    QWidget* fenetre_;
    bool attendPret_;
    bool vue_ = false;
    bool peinte_ = false;
    bool pret_ = false;
};

int projet(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumenar ASCII"));
    QApplication::setOrganizationName(QStringLiteral("ZaqStudio"));
    traduction::installeQtFrancais(app);
    FenetrePrincipale fenetre;
    if (!fenetre.demarre(QString()))
        return 1;
    PremiereImage image(&fenetre, &fenetre);
    fenetre.showMaximized();
    return QApplication::exec();
}

int plancher(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow fenetre;
    fenetre.setWindowTitle(QStringLiteral("Bonjour"));
    fenetre.menuBar()->addMenu(QStringLiteral("&Fichier"));
    fenetre.setCentralWidget(new QLabel(QStringLiteral("Bonjour le monde")));
    fenetre.statusBar()->showMessage(QStringLiteral("Prêt"));
    PremiereImage image(&fenetre);
    fenetre.showMaximized();
    return QApplication::exec();
}

struct Moment {
    double ms = -1;         // from the start of the process
    double processeur = -1; // the processor time it used until then
};
struct Demarrage {
    Moment image; // the first frame
    Moment pret;  // the start's work all done
};

Demarrage demarrage(const QString& mode, bool attendPret) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(QCoreApplication::applicationFilePath(), {mode});
    QByteArray sortie;
    std::vector<Moment> moments;
    const size_t attendus = attendPret ? 2 : 1;
    while (moments.size() < attendus && p.waitForReadyRead(30000)) {
        const double ms = double(t.nsecsElapsed()) / 1e6;
        sortie += p.readAllStandardOutput();
        for (qsizetype fin; moments.size() < attendus && (fin = sortie.indexOf('\n')) >= 0;) {
            const QByteArray ligne = sortie.left(fin);
            sortie.remove(0, fin + 1);
            const QByteArray attendue = moments.empty() ? "image " : "pret ";
            if (!ligne.startsWith(attendue))
                return {};
            moments.push_back({ms, ligne.mid(attendue.size()).toDouble()});
        }
    }
    p.waitForFinished(30000);
    if (moments.size() < attendus || p.exitCode() != 0)
        return {};
    return {moments.front(), moments.back()};
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], "--projet") == 0)
        return projet(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--plancher") == 0)
        return plancher(argc, argv);
    lumenar::test::prepareEnvironnement(); // inherited by the starts: private settings
    QCoreApplication app(argc, argv);
    const int fois = mesure::repetitions(argc, argv, 15);
    std::vector<double> a, b, pa, pb, ra, rpa;
    // The first start warms the disk cache for both.
    demarrage(QStringLiteral("--projet"), true);
    demarrage(QStringLiteral("--plancher"), false);
    for (int i = 0; i < fois; ++i) {
        const Demarrage x = demarrage(QStringLiteral("--projet"), true);
        const Demarrage y = demarrage(QStringLiteral("--plancher"), false);
        a.push_back(x.image.ms);
        b.push_back(y.image.ms);
        pa.push_back(x.image.processeur);
        pb.push_back(y.image.processeur);
        ra.push_back(x.pret.ms);
        rpa.push_back(x.pret.processeur);
    }
    mesure::affiche("Démarrage jusqu'à la première image", mesure::mediane(a), mesure::mediane(b));
    mesure::affiche("    temps processeur jusque-là", mesure::mediane(pa), mesure::mediane(pb));
    mesure::affiche("Démarrage jusqu'à prêt, suite de l'image faite", mesure::mediane(ra),
                    mesure::mediane(b));
    mesure::affiche("    temps processeur jusque-là", mesure::mediane(rpa), mesure::mediane(pb));
    return 0;
}
