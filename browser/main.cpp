// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/fenetreprincipale.h"
#include "platform/activation.h"
#include "traduction.h"

#include <QApplication>

#include <cstdio>

namespace {

// Only a command line of exactly "--help", "-h" or "--version" asks for the usage or the
// version: anything else is a link.
bool demandeInformation(const QStringList& arguments) {
    return arguments.size() == 1 && (arguments.front() == QLatin1String("--help") ||
                                     arguments.front() == QLatin1String("-h") ||
                                     arguments.front() == QLatin1String("--version"));
}

// What such a command line prints, in the interface's language.
QString information(const QStringList& arguments) {
    if (arguments.front() == QLatin1String("--version"))
        return QStringLiteral("lumenar-ascii (Lumenar ASCII) " LUMENAR_VERSION "\n");
    return QCoreApplication::translate(
        "LigneDeCommande",
        "Usage : lumenar-ascii [LIEN]\n"
        "Navigateur d'une galerie en ligne de dessins ASCII.\n"
        "\n"
        "  LIEN        un lien zaq:, par exemple zaq://Animaux/Chats/1, ouvert une fois\n"
        "              connecté ; si le navigateur tourne déjà, c'est lui qui l'ouvre\n"
        "  -h, --help  affiche cette aide et s'arrête\n"
        "  --version   affiche la version et s'arrête\n"
        "\n"
        "LUMENAR_SERVEUR=HÔTE[:PORT] : serveur de la galerie (défaut : 127.0.0.1:8642).\n"
        "La langue suit celle du système (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).\n");
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // Answered without a window system, in the interface's language.
    if (demandeInformation(arguments)) {
        QCoreApplication app(argc, argv);
        traduction::installeLangue(app);
        std::fputs(information(arguments).toLocal8Bit().constData(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    // Before the window system's connection takes the startup id out of the environment.
    activation::retiensJeton();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumenar ASCII"));
    QApplication::setOrganizationName(QStringLiteral("ZaqStudio"));
    traduction::installeLangue(app);

    // The command line is one link; the desktop may split it at spaces.
    arguments = QApplication::arguments();
    arguments.removeFirst();

    FenetrePrincipale fenetre;
    if (!fenetre.demarre(arguments.join(QLatin1Char(' '))))
        return 0;
    fenetre.showMaximized();
    return QApplication::exec();
}
