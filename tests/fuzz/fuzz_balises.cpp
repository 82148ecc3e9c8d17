// SPDX-License-Identifier: GPL-3.0-or-later
// The markup pass of the statistics page and the comments: final text and format runs,
// checked against the step-by-step reading of the three passes.
#include "balisesparetapes.h"
#include "commun.h"
#include "links/balises.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const QString texte = texteDe(donnees, taille);
    const balises::TexteFormate r = balises::calcule(texte);
    VERIFIE(r.texte.size() <= texte.size());
    int fin = 0;
    for (const balises::PlageFormat& p : r.plages) {
        VERIFIE(p.longueur > 0 && p.format != 0 && (p.format & ~7) == 0);
        VERIFIE(p.debut >= fin && p.debut + p.longueur <= r.texte.size());
        fin = p.debut + p.longueur;
    }
    // The reference is quadratic: only on inputs of a sensible size.
    if (taille <= 4096) {
        const balises::TexteFormate attendu = lumenar::test::balisesParEtapes(texte);
        VERIFIE(attendu.texte == r.texte);
        VERIFIE(lumenar::test::formatsParCaractere(attendu) ==
                lumenar::test::formatsParCaractere(r));
    }
    return 0;
}
