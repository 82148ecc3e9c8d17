// SPDX-License-Identifier: GPL-3.0-or-later
// The counters (aff=cpt) and the size written in the log lines.
#include "commun.h"
#include "gallery/catalogue.h"

#include <QLocale>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const QString reponse = texteDe(donnees, taille);
    const QString c = catalogue::compteurs(reponse);
    const QStringList lignes = catalogue::lignes(reponse);
    if (lignes.size() < 3)
        VERIFIE(c.isEmpty());
    else
        VERIFIE(c == lignes.mid(0, 3).join(QLatin1Char(',')));
    static const QLocale fr(QLocale::French, QLocale::France);
    const QString ko = catalogue::tailleKo(reponse.size(), fr);
    VERIFIE(!ko.isEmpty() && !ko.endsWith(QLatin1Char(',')) && !ko.endsWith(QLatin1String(",0")));
    // Read back, it is the size in Ko within half a hundredth.
    bool ok = false;
    const double lu = fr.toDouble(ko, &ok);
    VERIFIE(ok && std::abs(lu - double(reponse.size()) / 1024.0) <= 0.005 + 1e-9);
    return 0;
}
