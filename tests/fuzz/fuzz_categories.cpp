// SPDX-License-Identifier: GPL-3.0-or-later
// The category list (aff=cat): lines, then each line read as a category or a sub-category.
#include "commun.h"
#include "gallery/catalogue.h"

// Splits the answer into lines, then reads each line as a name and an identifier. The checks
// follow from the line itself, so no expected list is needed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const QString reponse = texteDe(donnees, taille);
    const QStringList lignes = catalogue::lignes(reponse);
    VERIFIE(lignes.join(QLatin1Char('\n')) == reponse);
    for (const QString& ligne : lignes) {
        const catalogue::Entree e = catalogue::ligneCategorie(ligne);
        if (!ligne.contains(QLatin1Char(':'))) {
            VERIFIE(e.nom == ligne && e.identifiant == QLatin1String("BASE"));
            continue;
        }
        VERIFIE(!e.nom.contains(QLatin1Char(':')) && !e.identifiant.contains(QLatin1Char(':')));
        // The name stops at the first colon and the identifier starts after the last one: "A:x:B"
        // must give "A" and "B", and the middle part is dropped.
        VERIFIE(ligne.startsWith(e.nom + QLatin1Char(':')));
        VERIFIE(ligne.endsWith(QLatin1Char(':') + e.identifiant));
        const QString rogne = catalogue::rogneEspaces(e.nom);
        VERIFIE(!rogne.startsWith(QLatin1Char(' ')) && !rogne.endsWith(QLatin1Char(' ')));
        VERIFIE(e.nom.contains(rogne));
    }
    return 0;
}
