// SPDX-License-Identifier: GPL-3.0-or-later
// zaq: links: checking and normalising a full link, carrying out its body.
#pragma once

#include <QString>

#include <optional>

namespace liens {

// What a link body asks for. The parsing is pure so that it can be fuzzed on its own.
struct ActionLien {
    enum Forme {
        Aucune,        // an unknown command word, or a search without text
        Statistiques,  // |stats_serveur
        Recherche,     // |rech|text: texte
        Dessin,        // category/sub-category/drawing: rubrique, dessin
        SousCategorie, // category/sub-category: categorie, sousCategorie
        Categorie,     // category alone: categorie
    };
    Forme forme = Aucune;
    QString texte;
    QString rubrique;
    QString dessin;
    QString categorie;
    QString sousCategorie;
};

// The body of a full link, backslashes read as "/", percent escapes decoded (UTF-8), one
// trailing "/" and a lower-case ".txt" of a drawing dropped; nothing when the scheme is not
// zaq: (in any case).
std::optional<QString> corpsDuLien(const QString& lien);

// The form of a body and its fields.
ActionLien analyseCorps(const QString& corps);

// Checks and normalises a full link, then carries it out; the syntax box when it is not a
// zaq: link.
void ouvreLien(const QString& lien);

// Carries out a body through the registered Hote; failures are shown in the
// "[LIEN]Erreur n°" box.
void executeLien(const QString& corps);

} // namespace liens
