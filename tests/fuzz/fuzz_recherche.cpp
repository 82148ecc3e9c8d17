// SPDX-License-Identifier: GPL-3.0-or-later
// The search answer (aff=rech): one row per line "path,kind", and the link a double-click
// on the row hands over.
#include "commun.h"
#include "search/fenetrerecherche.h"

// Parses the whole answer once for the row count, then each line alone to compare its row with the
// path it came from. The type decides how that path must be split between parent and name, and
// what the link must be.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const QString reponse = texteDe(donnees, taille);
    const QList<LigneResultat> rangs = lisResultats(reponse);
    VERIFIE(rangs.size() <= reponse.count(QLatin1Char('\n')) + 1);
    for (const QString& ligne : reponse.split(QLatin1Char('\n'))) {
        const std::optional<LigneResultat> r = lisLigneResultat(ligne);
        if (!r)
            continue;
        const QString chemin = ligne.left(ligne.indexOf(QLatin1Char(',')));
        VERIFIE(ligne.contains(QLatin1Char(',')));
        if (r->type == QStringLiteral("Catégorie")) {
            VERIFIE(r->parent == QLatin1String("-") && r->nom == chemin && r->icone == 1);
            VERIFIE(r->lien() == chemin);
        } else if (r->type == QStringLiteral("Sous-catégorie")) {
            // The name holds no slash, so the cut is at the last one: "A/B/C" gives parent "A/B"
            // and name "C".
            VERIFIE(r->parent + QLatin1Char('/') + r->nom == chemin && r->icone == 1);
            VERIFIE(!r->nom.contains(QLatin1Char('/')));
        } else {
            VERIFIE(r->type == QLatin1String("Dessin") && r->icone == 2);
            VERIFIE(chemin.startsWith(r->parent + QLatin1Char('/') + r->nom));
            // Exactly four characters are missing from the end of the path: "A/B/7.txt" has 9,
            // which is 3 for "A/B", 1 for the slash, 1 for "7" and 4 dropped.
            VERIFIE(chemin.size() == r->parent.size() + 1 + r->nom.size() + 4);
        }
        if (r->parent != QLatin1String("-"))
            VERIFIE(r->lien() == r->parent + QLatin1Char('/') + r->nom);
    }
    return 0;
}
