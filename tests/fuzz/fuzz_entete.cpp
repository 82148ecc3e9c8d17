// SPDX-License-Identifier: GPL-3.0-or-later
// A drawing answer (aff=dessin): line ends normalised, then the "rating|votes|comments|[F]"
// header read and removed, its counts written as the labels write them.
#include "commun.h"
#include "gallery/catalogue.h"

#include <cmath>

namespace {
// Tells whether a count was written as a plain whole number: empty text fails, and a minus sign is
// accepted at index 0 only, so "-12" passes while "1-2", "1.5" and "1e9" do not.
bool chiffres(const QString& s) {
    if (s.isEmpty())
        return false;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (!(s.at(i).isDigit() || (i == 0 && s.at(i) == QLatin1Char('-'))))
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const QString brut = texteDe(donnees, taille);
    const QString texte = catalogue::normaliseFinsDeLigne(brut);
    VERIFIE(catalogue::normaliseFinsDeLigne(texte) == texte);
    // With every CR taken out both texts must match, so normalising may add or drop CRs but touch
    // nothing else.
    VERIFIE(QString(texte).remove(QLatin1Char('\r')) == QString(brut).remove(QLatin1Char('\r')));
    const catalogue::Entete e = catalogue::entete(texte);
    if (!e.present) {
        VERIFIE(e.dessin == texte);
        return 0;
    }
    VERIFIE(texte.endsWith(e.dessin));
    const QString avant = texte.left(texte.size() - e.dessin.size());
    VERIFIE(avant.endsWith(QLatin1String("[F]"), Qt::CaseInsensitive));
    // The header ends at the first "[F]", in either case. For "4|2|1|[F]ab[F]", avant is the first
    // 9 characters, the mark is at 6, and the second "[F]" stays in the drawing.
    VERIFIE(avant.indexOf(QLatin1String("[F]"), 0, Qt::CaseInsensitive) == avant.size() - 3);
    for (double v : {e.note, e.votes, e.comms}) {
        VERIFIE(!std::isnan(v) && v == std::floor(v));
        VERIFIE(chiffres(catalogue::entier(v)));
    }
    return 0;
}
