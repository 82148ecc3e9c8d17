// SPDX-License-Identifier: GPL-3.0-or-later
// The sitemap files of a gallery of a million drawings (100 categories of 100 sub-categories
// of 100 drawings), made from the catalogue, against copying the same bytes (the floor).
// Run: build/bin/bench_plan [repetitions]
#include "galerie/catalogue.h"
#include "mesure.h"
#include "web/pagesweb.h"

#include <cstring>
#include <string>

using namespace galeries;

// Builds the whole catalogue in memory, with no disk read, then times four sitemap paths one after
// another. Each path gets its own model text and its own line of figures.
int main(int argc, char** argv) {
    const int fois = mesure::repetitions(argc, argv, 21);
    Catalogue cat;
    for (int c = 0; c < 100; ++c) {
        Categorie categorie;
        categorie.nom = "Catégorie " + std::to_string(c);
        for (int s = 0; s < 100; ++s) {
            SousCategorie sc;
            sc.nom = "Sous-catégorie " + std::to_string(s);
            sc.id = categorie.nom + "/" + sc.nom;
            for (int n = 1; n <= 100; ++n) {
                Dessin d;
                d.numero = n;
                d.fichier = sc.id + "/" + std::to_string(n) + ".txt";
                // The braces widen the sum to 64 bits before the multiplication, which would
                // overflow an int. The largest value, for c = 99, s = 99 and n = 100, is
                // 1701000000 * 1000000000, about 1.7e18, and still fits. No two drawings share a
                // value.
                d.etat.modification =
                    std::int64_t{1700000000 + c * 10000 + s * 100 + n} * 1000000000;
                sc.dessins.push_back(std::move(d));
            }
            categorie.sous.push_back(std::move(sc));
        }
        cat.categories.push_back(std::move(categorie));
    }
    cat.indexe();
    const std::string origine = "https://galerie.example.org";
    std::printf("%zu dessins, %zu adresses par fichier\n", cat.nbDessins(), kAdressesParPlanMax);
    for (const char* chemin :
         {"/sitemap.xml", "/sitemap-1.xml", "/sitemap-10.xml", "/sitemap-21.xml"}) {
        std::size_t octets = 0;
        std::string copie;
        // Made once, untimed, so the floor's runs copy bytes that are ready.
        const std::string modele = pagePlan(cat, chemin, origine).corps;
        const auto p = mesure::compare(
            fois, [&] { octets = pagePlan(cat, chemin, origine).corps.size(); },
            [&] {
                // The reserve leaves one allocation and one copy; the move then hands the text to
                // copie without copying it again.
                std::string s;
                s.reserve(modele.size());
                s.append(modele);
                copie = std::move(s);
            });
        // octets is filled by the timed runs, so the label has to be built after compare().
        const std::string quoi =
            std::string(chemin) + " (" + std::to_string(octets / 1024) + " Kio)";
        mesure::affiche(quoi.c_str(), p.projet, p.plancher);
    }
    return 0;
}
