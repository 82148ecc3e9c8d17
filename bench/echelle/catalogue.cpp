// SPDX-License-Identifier: GPL-3.0-or-later
// The heap a gallery's catalogue holds in bench/echelle.sh, beside its floor: the drawings'
// text itself. The scan runs in this process; the heap is the allocator's (mallinfo2) before
// and after, the scan's own temporary memory given back. Then a rescan with nothing changed
// kept beside the first catalogue: what it adds (it shares the drawings' blocks).
#include "galerie/catalogue.h"

#include <chrono>
#include <cstdio>
#include <malloc.h>

namespace {
double tas() {
    ::malloc_trim(0);
    return static_cast<double>(::mallinfo2().uordblks);
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage : bench_catalogue DOSSIER\n");
        return 2;
    }
    const double avant = tas();
    const galeries::Catalogue c = galeries::lisGalerie(argv[1]);
    const double apres = tas();
    double textes = 0;
    for (const auto& cat : c.categories)
        for (const auto& sc : cat.sous)
            for (const auto& d : sc.dessins)
                textes += static_cast<double>(d.texte.size());
    const galeries::Catalogue relu = galeries::lisGalerie(argv[1], &c, std::chrono::seconds(0));
    const double deux = tas();
    std::printf("%zu dessins : tas du catalogue %.1f Mio, textes %.1f Mio, rapport %.2f ; "
                "une relecture gardée à côté : +%.1f Mio\n",
                c.nbDessins(), (apres - avant) / 1048576, textes / 1048576,
                (apres - avant) / textes, (deux - apres) / 1048576);
    return relu.nbDessins() == c.nbDessins() ? 0 : 1;
}
