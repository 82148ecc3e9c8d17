// SPDX-License-Identifier: GPL-3.0-or-later
// The grammar of the search answer: one row per line, "path,kind".
#pragma once

#include <QList>
#include <QString>

#include <optional>

// One row of the results, read from one line of the aff=rech answer.
struct LigneResultat {
    QString nom;
    QString type;   // "Catégorie", "Sous-catégorie" or "Dessin"
    QString parent; // "-" for a category
    int icone = 1;  // icones::liste: 1 a folder, 2 a drawing
    // The link body a double-click hands over.
    QString lien() const;
};

// The row of one answer line; nothing for a blank line or one that breaks the grammar (no
// comma, no "/" where one is needed, a file name too short, an unknown kind).
std::optional<LigneResultat> lisLigneResultat(const QString& ligne);
// Every row of a whole answer, in its order.
QList<LigneResultat> lisResultats(const QString& reponse);
