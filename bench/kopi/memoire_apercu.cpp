// SPDX-License-Identifier: GPL-3.0-or-later
// Memory of the page preview at a given zoom: opens a job, zooms to the percentage given on
// the command line with the "+"/"-" buttons, paints after each step, then prints the peak and
// current resident memory of the process (kB). Run by memoire.sh at 40 % and 500 %.
#include "fenetreapercu.h"
#include "feuilleapercu.h"
#include "lanceurapercu.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTextStream>

#include <cmath>
#include <cstdio>

namespace {
long champ(const QByteArray& statut, const char* nom) {
    for (const QByteArray& l : statut.split('\n'))
        if (l.startsWith(nom))
            return l.mid(qstrlen(nom)).trimmed().split(' ').value(0).toLong();
    return -1;
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int cible = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 40;
    // Printers do not matter here; the preview needs one name to open.
    FenetreApercu::definitImprimantes([] { return QStringList{QStringLiteral("Banc")}; });

    QStringList lignes;
    for (int i = 0; i < 60; ++i)
        lignes.append(QStringLiteral("  /\\_/\\   ( o.o )   > ^ <   ligne %1").arg(i, 2));
    QString texte = lignes.join(QStringLiteral("\r\n"));
    QString police = QStringLiteral("Lucida Console");
    float taille = 8;
    LanceurApercu lanceur;
    lanceur.ouvre(texte, police, taille);
    FenetreApercu* f = lanceur.fenetre();
    if (!f)
        return 1;
    QApplication::processEvents();
    while (std::lround(f->zoom * 100) != cible) {
        QPushButton* b = f->zoom * 100 < cible
                             ? f->findChild<QPushButton*>(QStringLiteral("boutonZoomAvant"))
                             : f->findChild<QPushButton*>(QStringLiteral("boutonZoomArriere"));
        const double avant = f->zoom;
        b->click();
        QApplication::processEvents();
        if (f->zoom == avant)
            break; // the 15 % floor
    }
    auto* page = f->findChild<FeuilleApercu*>(QStringLiteral("page"));
    // Drag the sheet across the workspace so that every part of it gets painted.
    for (int i = 0; i < 20; ++i) {
        page->move(page->x() - page->width() / 20, page->y() - page->height() / 20);
        f->repaint();
        QApplication::processEvents();
    }
    QFile statut(QStringLiteral("/proc/self/status"));
    statut.open(QIODevice::ReadOnly);
    const QByteArray s = statut.readAll();
    std::printf("zoom %s  feuille %dx%d px  pic %ld kB  actuel %ld kB\n",
                qPrintable(f->findChild<QLabel*>(QStringLiteral("etiquetteZoom"))->text()),
                page->findChild<Papier*>(QStringLiteral("papier"))->width(),
                page->findChild<Papier*>(QStringLiteral("papier"))->height(), champ(s, "VmHWM:"),
                champ(s, "VmRSS:"));
    return 0;
}
