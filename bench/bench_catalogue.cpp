// Loading big catalogues and a big drawing into the real windows, beside a bare QTreeWidget
// filled with the same items. Run: QT_QPA_PLATFORM=offscreen build/bin/bench_catalogue
#include "banc.h"
#include "fenetredessin.h"
#include "testmain.h"

#include <QElapsedTimer>
#include <QTreeWidget>

#include <cstdio>

namespace {
// Returns the wall-clock milliseconds of a single run of `f`: nanoseconds over 1e6, with no
// repetition or median to smooth out noise.
double mesure(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char** argv) {
    lumenar::test::prepareEnvironnement();
    QApplication app(argc, argv);
    const int categories = 10000, parCategorie = 9; // 100,000 lines
    const int dessins = 50000;

    QByteArray liste;
    // Each category line is followed by its own sub-categories, `_C0` then ` |_S0:C0/S0` to `
    // |_S8:C0/S8`: 10,000 × (1 + 9) = 100,000 lines.
    for (int c = 0; c < categories; ++c) {
        liste += "_C" + QByteArray::number(c) + "\n";
        for (int s = 0; s < parCategorie; ++s)
            liste += " |_S" + QByteArray::number(s) + ":C" + QByteArray::number(c) + "/S" +
                     QByteArray::number(s) + "\n";
    }
    QByteArray contenu;
    for (int i = 1; i <= dessins; ++i)
        contenu += QByteArray::number(i) + ".txt\n";
    QByteArray dessin = "4.5|10|3|[F]\n";
    // The size is tested before each append, so the text ends on a whole line, at or just past 2
    // MB; the last printf shows the real size.
    while (dessin.size() < 2 * 1024 * 1024)
        dessin += "  /\\_/\\    ( o.o )   > ^ <   |\\_/|  ASCII ASCII ASCII ASCII ASCII ASCII\n";

    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=cat"), liste);
    b.serveur.definitReponse(QStringLiteral("aff=aff_cat"), contenu);
    b.serveur.definitReponse(QStringLiteral("aff=dessin"), dessin);
    b.serveur.definitReponse(QStringLiteral("aff=cpt"), "1\n2\n3\n");

    const double tConnexion = mesure([&] { b.f().connecte(); });
    // Needs the Connexion above: node 3 exists only once the list has filled the tree.
    const double tSousCat = mesure([&] { b.f().ouvreNoeud(b.f().noeud(3)); });
    const double tDessin = mesure([&] {
        b.f().ouvreDessin(QStringLiteral("C0/S0"), QStringLiteral("001"));
        // Kept inside the timing so that the work the opening leaves queued is counted too.
        QCoreApplication::processEvents();
    });

    QTreeWidget nu;
    nu.show();
    const double tNuListe = mesure([&] {
        // Items built with a parent enter the shown tree one by one, so each insertion's cost
        // counts; no event loop runs here, so painting doesn't.
        auto* racine = new QTreeWidgetItem(&nu, {QStringLiteral("Galeries ZAQ")});
        racine->setExpanded(true);
        for (int c = 0; c < categories; ++c) {
            auto* cat = new QTreeWidgetItem(racine, {QStringLiteral("C%1").arg(c)});
            for (int s = 0; s < parCategorie; ++s)
                new QTreeWidgetItem(cat, {QStringLiteral("S%1").arg(s)});
        }
    });
    // Frees the 100,000 items between the two timings, so neither pays for it.
    nu.clear();
    const double tNuDessins = mesure([&] {
        auto* sc = new QTreeWidgetItem(&nu, {QStringLiteral("S")});
        // Padded to three digits: 1 gives "001", while 50000 stays as it is.
        for (int i = 1; i <= dessins; ++i)
            new QTreeWidgetItem(sc, {QString::number(i).rightJustified(3, QLatin1Char('0'))});
        // Expanded only after the loop, so the drawings go in under a collapsed item.
        sc->setExpanded(true);
    });

    std::printf("Connexion, %d lignes (requête + arbre) : %8.1f ms   (QTreeWidget nu : %7.1f ms)\n",
                categories * (1 + parCategorie), tConnexion, tNuListe);
    std::printf("Sous-catégorie de %d dessins           : %8.1f ms   (QTreeWidget nu : %7.1f ms)\n",
                dessins, tSousCat, tNuDessins);
    std::printf("Dessin de %lld octets (ouvreDessin)    : %8.1f ms\n",
                static_cast<long long>(dessin.size()), tDessin);
    b.fenetre->sansConfirmation = true;
    return 0;
}
