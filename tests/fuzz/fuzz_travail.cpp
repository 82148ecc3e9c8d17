// SPDX-License-Identifier: GPL-3.0-or-later
// kopi's job file: the "[font:size]" header taken apart, the size read by litTaille, the body
// cut into lines, and the path taken from the command line.
#include "commun.h"
#include "demarrage.h"
#include "lignestravail.h"
#include "nombre.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const QString texte = texteDe(donnees, taille);
    const demarrage::TravailImpression t = demarrage::decoupeTravail(texte);
    if (t.texte == texte) {
        VERIFIE(t.police == QLatin1String("Courier New") && t.taille == 8.0f);
    } else {
        // "[" + font + ":" + size + "]" + body, nothing lost, nothing added.
        VERIFIE(texte.startsWith(QLatin1Char('[') + t.police + QLatin1Char(':')));
        VERIFIE(texte.endsWith(QLatin1Char(']') + t.texte));
        VERIFIE(!t.police.contains(QLatin1Char(':')) && !t.police.contains(QLatin1Char(']')));
        const qsizetype p = texte.indexOf(QLatin1Char(']'));
        VERIFIE(texte.size() - p - 1 == t.texte.size());
        const QString tailleTexte = texte.mid(t.police.size() + 2, p - t.police.size() - 2);
        const float n = demarrage::litTaille(tailleTexte);
        VERIFIE(std::isnan(n) == std::isnan(t.taille) && (std::isnan(n) || n == t.taille));
    }
    // The lines are the body cut at every CR LF, nothing lost.
    LignesTravail lignes;
    lignes.prend(t.texte);
    const QStringList attendues = t.texte.split(QStringLiteral("\r\n"));
    VERIFIE(lignes.nombre() == attendues.size());
    for (qsizetype i = 0; i < attendues.size(); ++i)
        VERIFIE(lignes.ligne(i) == attendues.at(i));

    // The path: blanks trimmed, then at most the one pair of quotes around it.
    const QString chemin = demarrage::extraitChemin({texte});
    QString nu = texte;
    while (nu.startsWith(QLatin1Char(' ')))
        nu.remove(0, 1);
    while (nu.endsWith(QLatin1Char(' ')))
        nu.chop(1);
    const bool paire =
        nu.size() >= 2 && nu.startsWith(QLatin1Char('"')) && nu.endsWith(QLatin1Char('"'));
    VERIFIE(chemin == (paire ? nu.mid(1, nu.size() - 2) : nu));

    const float n = demarrage::litTaille(texte);
    VERIFIE(!std::isnan(n));
    // Commas read as points, ASCII only: the same number the shared reader gives.
    QByteArray ascii;
    for (QChar c : texte)
        ascii.append(c == QLatin1Char(',') ? '.' : c.unicode() < 0x80 ? char(c.unicode()) : '\x01');
    VERIFIE(n ==
            float(nombre::litDebut(std::string_view(ascii.constData(), size_t(ascii.size())))));
    return 0;
}
