// SPDX-License-Identifier: GPL-3.0-or-later
// The memory each drawing window holds: N windows of a small drawing put in the real main
// window's MDI area and shown (as the main window opens them once the drawing has come),
// against N children of a bare QMdiArea, each a QTextEdit showing the same text in the same
// face (the floor). The heap the allocator has handed out (mallinfo2) after them less before,
// over N; medians of several rounds, each round closing its windows again.
// Run: QT_QPA_PLATFORM=offscreen build/bin/bench_fenetres [rounds] [windows]
#include "banc.h"
#include "drawing/fenetredessin.h"
#include "mesure.h"
#include "platform/hote.h"
#include "testmain.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextEdit>

#include <cstdlib>
#include <vector>

namespace {

const QString kDessin = QStringLiteral("  /\\_/\\\r\n ( o.o )\r\n  > ^ <\r\n /|   |\\\r\n"
                                       "(_|   |_)  Minou, le chat du voisin\r\n");

void laisseFaire() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Bytes of heap per window for `n` windows made by `ouvre`, closed by `ferme` afterwards.
double parFenetre(int n, const std::function<void()>& ouvre, const std::function<void()>& ferme) {
    laisseFaire();
    malloc_trim(0);
    const double avant = mesure::tasOccupe();
    for (int i = 0; i < n; ++i)
        ouvre();
    laisseFaire();
    const double apres = mesure::tasOccupe();
    ferme();
    laisseFaire();
    return (apres - avant) / n;
}

} // namespace

int main(int argc, char** argv) {
    lumenar::test::prepareEnvironnement();
    QApplication app(argc, argv);
    const int tours = mesure::repetitions(argc, argv, 5);
    const int n = argc > 2 && std::atoi(argv[2]) > 0 ? std::atoi(argv[2]) : 40;

    Banc b;
    FenetrePrincipale& f = b.f();
    auto* zone = controle<QMdiArea>(&f, "zoneMdi");
    serveur::Dessin d;
    d.fichier = QStringLiteral("Animaux/Chats/1.txt");
    d.texte = kDessin;
    d.entete = true;
    d.note = 4;
    d.votes = 10;
    d.commentaires = 3;
    const auto ouvreDessin = [&] {
        auto* w = new FenetreDessin;
        static_cast<Hote&>(f).ajouteEnfant(w);
        w->affiche(QStringLiteral("Animaux > Chats > 001"), d);
    };
    const auto fermeDessins = [&] { zone->closeAllSubWindows(); };

    // The floor: a bare MDI area of the same size, its children plain text boxes.
    QMdiArea nue;
    nue.resize(zone->size());
    nue.show();
    ouvreDessin();
    laisseFaire();
    const QFont police = controle<QTextEdit>(&f, "zoneDessin")->font();
    fermeDessins();
    const auto ouvreTexte = [&] {
        auto* t = new QTextEdit;
        t->setAcceptRichText(false);
        t->setLineWrapMode(QTextEdit::NoWrap);
        t->setFont(police);
        t->setPlainText(kDessin);
        QMdiSubWindow* sw = nue.addSubWindow(t);
        sw->setAttribute(Qt::WA_DeleteOnClose);
        sw->show();
    };
    const auto fermeTextes = [&] { nue.closeAllSubWindows(); };
    // Once each, so that what the first window of a kind loads for good (faces, styles,
    // pictures) is not counted.
    parFenetre(n, ouvreDessin, fermeDessins);
    parFenetre(n, ouvreTexte, fermeTextes);

    std::vector<double> projet, plancher;
    for (int t = 0; t < tours; ++t) {
        projet.push_back(parFenetre(n, ouvreDessin, fermeDessins));
        plancher.push_back(parFenetre(n, ouvreTexte, fermeTextes));
    }
    const double p = mesure::mediane(projet) / 1024, q = mesure::mediane(plancher) / 1024;
    char quoi[96];
    std::snprintf(quoi, sizeof quoi, "Tas par fenêtre de dessin (%d fenêtres, %d tours)", n, tours);
    mesure::affiche(quoi, p, q, "Kio");
    return 0;
}
