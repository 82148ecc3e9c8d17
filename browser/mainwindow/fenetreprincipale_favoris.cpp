// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/fenetreprincipale.h"

#include "gallery/fichiers.h"

#include <QFile>
#include <QRegularExpression>

namespace {
// Keeps two drop-down lists of drawing paths, history and favourites, and opens the drawing behind
// the selected entry. ouvreSelection checks the connection, splits the path and hands its parts to
// ouvreDessin. Favourites are read from favoris.ini and the whole list is written back after an
// addition; the history is not saved here. remplissageListes is shared by both lists: while it is
// true, ouvreSelection returns at once, so changes made by code open nothing.
QString cheminFavoris() {
    return cheminFichiers() + QStringLiteral("favoris.ini");
}
} // namespace

void FenetrePrincipale::ouvreSelectionHistorique() {
    ouvreSelection(*historique);
}

void FenetrePrincipale::ouvreSelectionFavoris() {
    ouvreSelection(*favoris);
}

void FenetrePrincipale::ouvreSelection(const QComboBox& choix) {
    if (choix.currentText().isEmpty() || choix.currentIndex() < 0 || remplissageListes)
        return;
    try {
        if (!panneauExplorateur->connectee())
            throw erreurs::nonConnecte();
        // "A > B > C" opens drawing "C" under "A/B". Empty parts are kept so that each part keeps
        // its position; with fewer than three, the error thrown below is shown by this method's
        // own catch.
        const QStringList pieces = choix.currentText().split(
            QStringLiteral(" > "), Qt::KeepEmptyParts, Qt::CaseInsensitive);
        if (pieces.size() < 3)
            throw erreurs::indiceHorsLimites();
        ouvreDessin(pieces[0] + QLatin1Char('/') + pieces[1], pieces[2]);
    } catch (const Erreur& e) {
        afficheErreur(e);
    }
}

void FenetrePrincipale::chargeFavoris() {
    remplissageListes = true;
    QFile f(cheminFavoris());
    // A missing or unreadable file is normal: the list simply starts empty.
    if (f.open(QIODevice::ReadOnly)) {
        // CR LF stands first in the pattern so that it counts as one break, not two.
        static const QRegularExpression finDeLigne(QStringLiteral("\r\n|\r|\n"));
        const QStringList lignes = texte::depuisAnsi(f.readAll()).split(finDeLigne);
        f.close();
        // The file holds the list top to bottom, as sauveFavoris wrote it.
        for (const QString& l : lignes) {
            const QString entree = l.trimmed();
            if (!entree.isEmpty())
                favoris->addItem(entree);
        }
        if (favoris->count() > 0)
            favoris->setCurrentIndex(0);
    }
    remplissageListes = false;
}

void FenetrePrincipale::ajouteFavori(const QString& chemin) {
    remplitListes([&] {
        favoris->insertItem(0, chemin);
        favoris->setCurrentIndex(0);
    });
    sauveFavoris();
}

void FenetrePrincipale::remplitListes(const std::function<void()>& remplissage) {
    // Put back as it was, also when the filling throws or runs inside another.
    struct Retablit {
        bool& etat;
        const bool avant;
        ~Retablit() { etat = avant; }
    };
    // Members are initialised left to right: the reference is bound, then std::exchange returns
    // the old value while setting the flag.
    const Retablit retablit{remplissageListes, std::exchange(remplissageListes, true)};
    remplissage();
}

void FenetrePrincipale::sauveFavoris() {
    try {
        QString contenu;
        for (int i = 0; i < favoris->count(); ++i)
            contenu += favoris->itemText(i) + QStringLiteral("\r\n");
        fichiers::remplace(cheminFavoris(), contenu);
    } catch (const Erreur& e) {
        afficheErreur(e);
    }
}

void FenetrePrincipale::ajouteHistorique(const QString& chemin) {
    remplissageListes = true;
    historique->insertItem(0, chemin);
    historique->setCurrentIndex(0);
    remplissageListes = false;
}
