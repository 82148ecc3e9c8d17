// Start-up to the first frame: the browser's program start (as main.cpp does it) against a Qt
// hello-world main window (the floor). Each start is a fresh process of this program; the
// time runs from the start of the process to its line "image" written once the window's first
// paint is done.
// Run: QT_QPA_PLATFORM=offscreen build/bin/bench_demarrage [repetitions]
#include "fenetreprincipale.h"
#include "mesure.h"
#include "testmain.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>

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
                    std::fputs("image\n", stdout);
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

// Milliseconds from the start of a new process in `mode` to its first frame, or -1.
double demarrage(const QString& mode) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(QCoreApplication::applicationFilePath(), {mode});
    while (p.waitForReadyRead(30000))
        if (p.readAllStandardOutput().contains("image"))
            break;
    const double ms = double(t.nsecsElapsed()) / 1e6;
    p.waitForFinished(30000);
    return p.exitCode() == 0 ? ms : -1;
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
    std::vector<double> a, b;
    demarrage(QStringLiteral("--projet")); // the first start warms the disk cache for both
    demarrage(QStringLiteral("--plancher"));
    for (int i = 0; i < fois; ++i) {
        a.push_back(demarrage(QStringLiteral("--projet")));
        b.push_back(demarrage(QStringLiteral("--plancher")));
    }
    mesure::affiche("Démarrage jusqu'à la première image", mesure::mediane(a), mesure::mediane(b));
    return 0;
}
