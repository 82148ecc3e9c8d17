// SPDX-License-Identifier: GPL-3.0-or-later
// The answer to a vote or a comment: accepted or refused, and a refusal's reason.
#include "commun.h"
#include "gallery/serveur.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const QString reponse = texteDe(donnees, taille);
    const serveur::Accord a = serveur::lisAccord(reponse);
    VERIFIE(a.accepte == reponse.toLower().contains(QLatin1String("ok")));
    if (a.accepte || !reponse.contains(QLatin1String("\nMotif : "))) {
        VERIFIE(a.reponse == reponse && a.raison.isEmpty());
        return 0;
    }
    // The box loses the reason's line and nothing else.
    VERIFIE(a.reponse.size() < reponse.size());
    VERIFIE(reponse.startsWith(a.reponse.left(reponse.indexOf(QLatin1String("\nMotif : ")) + 1)));
    // One line of plain text, bounded, no spaces at its ends or twice.
    VERIFIE(a.raison.size() <= serveur::kLongueurMaxRaison);
    for (const QChar c : a.raison)
        VERIFIE(c.isPrint());
    VERIFIE(!a.raison.startsWith(u' ') && !a.raison.endsWith(u' '));
    VERIFIE(!a.raison.contains(QLatin1String("  ")));
    return 0;
}
