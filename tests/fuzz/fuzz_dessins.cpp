// SPDX-License-Identifier: GPL-3.0-or-later
// A sub-category's drawing list (aff=aff_cat): the lines holding a "." name a drawing.
#include "commun.h"
#include "gallery/catalogue.h"

// Reads the answer twice, line by line with ligneDessin and in one pass with parcourtDessins, and
// requires the same names in the same order, duplicates included.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const QString reponse = texteDe(donnees, taille);
    QStringList noms;
    for (const QString& ligne : catalogue::lignes(reponse)) {
        // Starts at true so that a reader that forgot to clear it would fail on a line without a
        // dot.
        bool compte = true;
        const QString nom = catalogue::ligneDessin(ligne, &compte);
        VERIFIE(compte == ligne.contains(QLatin1Char('.')));
        if (!compte) {
            VERIFIE(nom.isEmpty());
            continue;
        }
        noms << nom;
        VERIFIE(nom.size() >= 3 && !nom.contains(QLatin1Char('.')));
        const QString avant = ligne.left(ligne.indexOf(QLatin1Char('.')));
        VERIFIE(nom.endsWith(avant));
        // Only leading zeros may be added: for "7.txt", avant is "7" and "007" passes, being three
        // characters long and equal to "7" once its zeros are removed.
        VERIFIE(catalogue::supprimeZeros(nom) == catalogue::supprimeZeros(avant));
        VERIFIE(!catalogue::supprimeZeros(nom).startsWith(QLatin1Char('0')));
    }
    // The one-pass reading names the same drawings.
    QStringList enUnPassage;
    catalogue::parcourtDessins(reponse, [&](QStringView nom) { enUnPassage << nom.toString(); });
    VERIFIE(enUnPassage == noms);
    return 0;
}
