// Start-up to the first frame: the browser's program start (as main.cpp does it) against a Qt
// hello-world main window (the floor). Each start is a fresh process of this program; the
// time runs from the start of the process to its line "image" written once the window's first
// paint is done. The processor time the start used (user and system, as the process counts
// it) is shown too: it moves less with the load of the machine.
// Run: QT_QPA_PLATFORM=offscreen build/bin/bench_demarrage [repetitions]
#include "fenetreprincipale.h"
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

// Says "image" after the window's first paint, then leaves at once.
class PremiereImage : public QObject {
public:
    explicit PremiereImage(QWidget* fenetre) : fenetre_(fenetre) { qApp->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!vue_ && o == fenetre_ && e->type() == QEvent::Paint) {
            vue_ = true;
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    rusage r{};
                    getrusage(RUSAGE_SELF, &r);
                    const double ms = (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 +
                                      (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
                    std::printf("image %.3f\n", ms);
                    std::fflush(stdout);
                    _exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* fenetre_;
    bool vue_ = false;
};

int projet(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumenar ASCII"));
    QApplication::setOrganizationName(QStringLiteral("ZaqStudio"));
    traduction::installeQtFrancais(app);
    FenetrePrincipale fenetre;
    fenetre.sansConfirmation = true;
    if (!fenetre.demarre(QString()))
        return 1;
    PremiereImage image(&fenetre);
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

struct Demarrage {
    double ms = -1;         // from the start of the process to its first frame
    double processeur = -1; // the processor time it used until then
};

Demarrage demarrage(const QString& mode) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(QCoreApplication::applicationFilePath(), {mode});
    QByteArray sortie;
    while (!sortie.contains('\n') && p.waitForReadyRead(30000))
        sortie += p.readAllStandardOutput();
    Demarrage d;
    d.ms = double(t.nsecsElapsed()) / 1e6;
    p.waitForFinished(30000);
    if (!sortie.startsWith("image ") || p.exitCode() != 0)
        return {};
    d.processeur = sortie.mid(6).trimmed().toDouble();
    return d;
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
    std::vector<double> a, b, pa, pb;
    demarrage(QStringLiteral("--projet")); // the first start warms the disk cache for both
    demarrage(QStringLiteral("--plancher"));
    for (int i = 0; i < fois; ++i) {
        const Demarrage x = demarrage(QStringLiteral("--projet"));
        const Demarrage y = demarrage(QStringLiteral("--plancher"));
        a.push_back(x.ms);
        b.push_back(y.ms);
        pa.push_back(x.processeur);
        pb.push_back(y.processeur);
    }
    mesure::affiche("Démarrage jusqu'à la première image", mesure::mediane(a), mesure::mediane(b));
    mesure::affiche("    temps processeur jusque-là", mesure::mediane(pa), mesure::mediane(pb));
    return 0;
}
