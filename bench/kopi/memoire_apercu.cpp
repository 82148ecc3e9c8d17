// Memory of the page preview at a given zoom: opens a job, zooms to the percentage given on
// the command line with the "+"/"-" buttons, paints after each step, then prints the peak and
// current resident memory of the process (kB). Run by memoire.sh at 40 % and 500 %.
#include "formkopi.h"
#include "imprime.h"
#include "mdiformkopi.h"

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
    MDIFormKopi::definirImprimantes([] { return QStringList{QStringLiteral("Banc")}; });

    QStringList lignes;
    for (int i = 0; i < 60; ++i)
        lignes.append(QStringLiteral("  /\\_/\\   ( o.o )   > ^ <   ligne %1").arg(i, 2));
    QString texte = lignes.join(QStringLiteral("\r\n"));
    QString police = QStringLiteral("Lucida Console");
    float taille = 8;
    Imprime imprime;
    imprime.ImprimerASCII(texte, police, taille);
    MDIFormKopi* f = imprime.fenetre();
    if (!f)
        return 1;
    QApplication::processEvents();
    while (std::lround(f->pageZoom * 100) != cible) {
        QPushButton* b = f->pageZoom * 100 < cible ? f->Command2 : f->Command3;
        const double avant = f->pageZoom;
        b->click();
        QApplication::processEvents();
        if (f->pageZoom == avant)
            break; // the 15 % floor
    }
    // Drag the sheet across the workspace so that every part of it gets painted.
    for (int i = 0; i < 20; ++i) {
        f->Page->move(f->Page->x() - f->Page->width() / 20, f->Page->y() - f->Page->height() / 20);
        f->repaint();
        QApplication::processEvents();
    }
    QFile statut(QStringLiteral("/proc/self/status"));
    statut.open(QIODevice::ReadOnly);
    const QByteArray s = statut.readAll();
    std::printf("zoom %s  feuille %dx%d px  pic %ld kB  actuel %ld kB\n",
                qPrintable(f->Label2->text()), f->Page->Picture1->width(),
                f->Page->Picture1->height(), champ(s, "VmHWM:"), champ(s, "VmRSS:"));
    return 0;
}
