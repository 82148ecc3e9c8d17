// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the idle measure: a Qt main window shown, nothing else.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow fenetre;
    fenetre.resize(709, 535);
    fenetre.show();
    return app.exec();
}
