// SPDX-License-Identifier: GPL-3.0-or-later
#include "demarrage.h"
#include "outils.h"
#include "traduction.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // Answered without a window system, in the interface's language.
    if (const auto demande = demarrage::demandeInformation(arguments)) {
        QCoreApplication app(argc, argv);
        traduction::installeLangue(app);
        std::fputs(demarrage::information(*demande).toLocal8Bit().constData(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // Checked before any window system is touched: nothing there, nothing at all happens.
    // Anything else that is not a job gets the error box (demarre).
    const QString chemin = demarrage::extraitChemin(arguments);
    if (!demarrage::cheminVisible(chemin))
        return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kopi"));
    QApplication::setWindowIcon(kopi::iconeProgramme());
    traduction::installeLangue(app);
    if (!demarrage::demarre(chemin))
        return 0;
    return app.exec();
}
