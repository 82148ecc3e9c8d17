// SPDX-License-Identifier: GPL-3.0-or-later
// 500 search results shown in the real search window, against a bare QTreeWidget of three
// columns filled with the same rows (the floor). The whole search, request included, is
// shown too.
// Run: QT_QPA_PLATFORM=offscreen build/bin/bench_recherche [repetitions]
#include "banc.h"
#include "mesure.h"
#include "search/fenetrerecherche.h"
#include "testmain.h"

#include <QMdiSubWindow>
#include <QTreeWidget>

// Both measures use the same floor, remplitNue: the first times only the display of rows already
// parsed, the second starts from cherche().
int main(int argc, char** argv) {
    lumenar::test::prepareEnvironnement();
    QApplication app(argc, argv);
    const int fois = mesure::repetitions(argc, argv, 21);

    QByteArray reponse;
    // The three kinds of row alternate: 167 categories (type 0), 167 sub-categories (type 1) and
    // 166 drawings (type 2).
    for (int i = 0; i < 500; ++i) {
        switch (i % 3) {
        case 0:
            reponse += "Categorie" + QByteArray::number(i) + ",0\n";
            break;
        case 1:
            reponse += "Cat/Sous" + QByteArray::number(i) + ",1\n";
            break;
        default:
            reponse += "Cat/Sous/" + QByteArray::number(i) + ".txt,2\n";
            break;
        }
    }
    Banc b;
    // Both answers are registered before connecte() and cherche() run.
    b.serveur.definitReponse(QStringLiteral("aff=cat"), "_Cat\n |_Sous:Cat/Sous\n");
    b.serveur.definitReponse(QStringLiteral("aff=rech"), reponse);
    connecte(b.f());
    auto* f = new FenetreRecherche;
    hote(b.f()).ajouteEnfant(f);
    controle<QLineEdit>(f, "champRecherche")->setText(QStringLiteral("chat"));
    // Parsed once, outside the timing, from the same bytes the stub serves, so the window and the
    // bare tree show the same rows.
    const QList<LigneResultat> lignes = lisResultats(texte::depuisAnsi(reponse));

    QTreeWidget nue;
    nue.setRootIsDecorated(false);
    nue.setHeaderLabels(
        {QStringLiteral("Nom"), QStringLiteral("Type"), QStringLiteral("Catégorie")});
    nue.show();
    // Pending events go first, then repaint() paints at once. A mere update() would leave the
    // painting to a later event loop pass, after the clock has stopped.
    const auto montre = [](QTreeWidget* t) {
        QCoreApplication::processEvents();
        t->viewport()->repaint();
    };
    const auto remplitNue = [&] {
        // Deletes the rows of the run before, so that cost is part of the floor's time.
        nue.clear();
        QList<QTreeWidgetItem*> rangs;
        for (const LigneResultat& l : lignes)
            rangs.append(new QTreeWidgetItem(QStringList{l.nom, l.type, l.parent}));
        // The rows go in as one batch, and the tree owns them from here on.
        nue.addTopLevelItems(rangs);
        montre(&nue);
    };
    mesure::affiche("500 résultats de recherche affichés",
                    mesure::compare(
                        fois,
                        [&] {
                            f->afficheResultats(lignes);
                            montre(controle<QTreeWidget>(f, "listeResultats"));
                        },
                        remplitNue));
    mesure::affiche("Recherche entière (requête comprise)",
                    mesure::compare(
                        fois,
                        [&] {
                            // The floor has no request to make, so the ratio printed here also
                            // carries the cost of the request.
                            f->cherche();
                            montre(controle<QTreeWidget>(f, "listeResultats"));
                        },
                        remplitNue));
    return 0;
}
