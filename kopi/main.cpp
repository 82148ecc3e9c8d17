// SPDX-License-Identifier: GPL-3.0-or-later
#include "demarrage.h"
#include "outils.h"
#include "traduction.h"

#include <QApplication>

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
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
