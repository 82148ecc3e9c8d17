// SPDX-License-Identifier: GPL-3.0-or-later
#include "gallery/recherche.h"

#include "nombre.h"

#include <QCoreApplication>

// Turns the text of a search answer into result rows, and a row back into the path its link needs.
// The answer is cut at line feeds, each line is split at its first comma, and the number after the
// comma picks the kind of row; a line that does not fit is dropped and the others still count. The
// parent "-" marks a top-level row, whose link is its name alone, so "Mer/Bateau.txt,2" gives the
// link "Mer/Bateau".
QString LigneResultat::lien() const {
    return parent == QLatin1String("-") ? nom : parent + QLatin1Char('/') + nom;
}

std::optional<LigneResultat> lisLigneResultat(const QString& ligne) {
    bool blanche = true;
    for (QChar c : ligne)
        if (c != QLatin1Char(' ')) {
            blanche = false;
            break;
        }
    if (blanche)
        return std::nullopt;
    const qsizetype virgule = ligne.indexOf(QLatin1Char(','));
    if (virgule < 0)
        return std::nullopt;
    const QString chemin = ligne.left(virgule);
    const QByteArray reste = ligne.mid(virgule + 1).toUtf8();
    const long long genre =
        nombre::arrondiPair(nombre::litDebut(std::string_view(reste.constData(), reste.size())));
    // The last slash splits the path, so a parent may itself hold slashes: "A/B/c.txt" has the
    // parent "A/B".
    const qsizetype barre = chemin.lastIndexOf(QLatin1Char('/'));
    LigneResultat r;
    switch (genre) {
    case 0:
        r.nom = chemin;
        r.type = QCoreApplication::translate("recherche", "Catégorie");
        r.parent = QStringLiteral("-");
        r.icone = 1;
        return r;
    case 1:
        if (barre < 0)
            return std::nullopt;
        r.nom = chemin.mid(barre + 1);
        r.type = QCoreApplication::translate("recherche", "Sous-catégorie");
        r.parent = chemin.left(barre);
        r.icone = 1;
        return r;
    case 2: {
        if (barre < 0)
            return std::nullopt;
        const QString fichier = chemin.mid(barre + 1);
        // The last four characters are cut as the extension, whatever they are, so a shorter name
        // cannot be taken.
        if (fichier.size() < 4)
            return std::nullopt;
        r.nom = fichier.chopped(4);
        r.type = QCoreApplication::translate("recherche", "Dessin");
        r.parent = chemin.left(barre);
        r.icone = 2;
        return r;
    }
    default:
        return std::nullopt;
    }
}

QList<LigneResultat> lisResultats(const QString& reponse) {
    QList<LigneResultat> lignes;
    for (const QString& l : reponse.split(QLatin1Char('\n')))
        if (const auto r = lisLigneResultat(l))
            lignes.append(*r);
    return lignes;
}
