// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/fenetreprincipale.h"
#include "platform/activation.h"
#include "traduction.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Before the window system's connection takes the startup id out of the environment.
    activation::retiensJeton();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumenar ASCII"));
    QApplication::setOrganizationName(QStringLiteral("ZaqStudio"));
    traduction::installeLangue(app);

    // The command line is one link; the desktop may split it at spaces.
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();

    FenetrePrincipale fenetre;
    if (!fenetre.demarre(arguments.join(QLatin1Char(' '))))
        return 0;
    fenetre.showMaximized();
    return QApplication::exec();
}
