// SPDX-License-Identifier: GPL-3.0-or-later
// The cell grid of a drawing shown in the large view: every character is found again from
// its cell, any window of a line's cells is that window of the whole line, and the
// clipboard's extract is the text with one LF per line break.
#include "commun.h"
#include "platform/grilletexte.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const QString texte = texteDe(donnees, taille);
    GrilleTexte g;
    g.prend(texte);
    VERIFIE(g.nombreLignes() >= 1 && g.debut(0) == 0);
    VERIFIE(g.fin(g.nombreLignes() - 1) == texte.size());
    qsizetype largeur = 0;
    QString lignes;
    for (qsizetype l = 0; l < g.nombreLignes(); ++l) {
        const QString entiere = g.cellules(l, 0, g.colonnesMax() + 1);
        largeur = std::max(largeur, entiere.size());
        VERIFIE(g.colonne(g.fin(l)) == entiere.size());
        VERIFIE(g.cellules(l, 7, 13) == entiere.mid(7, 6));
        for (qsizetype p = g.debut(l); p <= g.fin(l); ++p) {
            VERIFIE(g.ligneDe(p) == l);
            VERIFIE(g.position(l, g.colonne(p)) == p);
        }
        lignes += QStringView(texte).mid(g.debut(l), g.fin(l) - g.debut(l));
        if (l + 1 < g.nombreLignes())
            lignes += QLatin1Char('\n');
    }
    VERIFIE(g.colonnesMax() == largeur);
    VERIFIE(g.extrait(0, texte.size()) == lignes);
    return 0;
}
