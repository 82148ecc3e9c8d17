// The category tree: a 100,000-line category list (Connexion) and a sub-category of 50,000
// drawings loaded into the real main window through a local stub server, against a bare
// QTreeWidget filled with the same items as they come (the floor; the project's figure has
// the requests, the log and the parsing on top). Connexion is also set against a bare tree
// filled the fastest way Qt offers.
// Run: QT_QPA_PLATFORM=offscreen build/bin/bench_arbre [repetitions]
#include "banc.h"
#include "mesure.h"
#include "testmain.h"

#include <QTreeWidget>

namespace {
constexpr int kCategories = 10000, kParCategorie = 9; // 100,000 lines
constexpr int kDessins = 50000;

// The tree as the user sees it: pending layout done, visible rows painted.
void montre(QTreeWidget* t) {
    QCoreApplication::processEvents();
    t->viewport()->repaint();
}

// The best Qt alone does: the categories built outside the tree, handed to it at once.
void remplitNuDetache(QTreeWidget& nu) {
    auto* racine = new QTreeWidgetItem(&nu, {QStringLiteral("Galeries ZAQ")});
    racine->setExpanded(true);
    QList<QTreeWidgetItem*> categories;
    for (int c = 0; c < kCategories; ++c) {
        auto* cat = new QTreeWidgetItem({QStringLiteral("C%1").arg(c)});
        for (int s = 0; s < kParCategorie; ++s)
            new QTreeWidgetItem(cat, {QStringLiteral("S%1").arg(s)});
        categories.append(cat);
    }
    racine->addChildren(categories);
}

void remplitNu(QTreeWidget& nu) {
    auto* racine = new QTreeWidgetItem(&nu, {QStringLiteral("Galeries ZAQ")});
    racine->setExpanded(true);
    for (int c = 0; c < kCategories; ++c) {
        auto* cat = new QTreeWidgetItem(racine, {QStringLiteral("C%1").arg(c)});
        for (int s = 0; s < kParCategorie; ++s)
            new QTreeWidgetItem(cat, {QStringLiteral("S%1").arg(s)});
    }
}
} // namespace

int main(int argc, char** argv) {
    lumenar::test::prepareEnvironnement();
    QApplication app(argc, argv);
    const int fois = mesure::repetitions(argc, argv, 7);

    QByteArray liste;
    for (int c = 0; c < kCategories; ++c) {
        liste += "_C" + QByteArray::number(c) + "\n";
        for (int s = 0; s < kParCategorie; ++s)
            liste += " |_S" + QByteArray::number(s) + ":C" + QByteArray::number(c) + "/S" +
                     QByteArray::number(s) + "\n";
    }
    QByteArray contenu;
    for (int i = 1; i <= kDessins; ++i)
        contenu += QByteArray::number(i) + ".txt\n";

    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=cat"), liste);
    b.serveur.definitReponse(QStringLiteral("aff=aff_cat"), contenu);
    b.serveur.definitReponse(QStringLiteral("aff=cpt"), "1\n2\n3\n");
    FenetrePrincipale& f = b.f();
    QTreeWidget nu;
    nu.resize(controle<QTreeWidget>(&f, "arbre")->size());
    nu.show();

    const std::pair<const char*, void (*)(QTreeWidget&)> planchers[] = {
        {"Connexion, 100 000 lignes (requêtes comprises)", remplitNu},
        {"Connexion, contre un arbre nu rempli hors de la vue", remplitNuDetache}};
    for (const auto& [quoi, remplit] : planchers)
        mesure::affiche(quoi, mesure::compare(
                                  fois,
                                  [&] {
                                      f.connecte();
                                      montre(controle<QTreeWidget>(&f, "arbre"));
                                  },
                                  [&] {
                                      remplit(nu);
                                      montre(&nu);
                                  },
                                  [&] { controle<QTreeWidget>(&f, "arbre")->clear(); },
                                  [&] { nu.clear(); }));

    QTreeWidgetItem* sc = nullptr;
    mesure::affiche("Sous-catégorie de 50 000 dessins (requête comprise)",
                    mesure::compare(
                        fois,
                        [&] {
                            f.ouvreNoeud(f.noeud(3));
                            montre(controle<QTreeWidget>(&f, "arbre"));
                        },
                        [&] {
                            for (int d = 1; d <= kDessins; ++d)
                                new QTreeWidgetItem(
                                    sc, {QString::number(d).rightJustified(3, QLatin1Char('0'))});
                            sc->setExpanded(true);
                            montre(&nu);
                        },
                        [&] { f.connecte(); }, // a sub-category is loaded once per Connexion
                        [&] {
                            nu.clear();
                            remplitNu(nu);
                            sc = nu.topLevelItem(0)->child(0)->child(0);
                        }));
    b.fenetre->sansConfirmation = true;
    return 0;
}
