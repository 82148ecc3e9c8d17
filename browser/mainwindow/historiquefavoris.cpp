// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/historiquefavoris.h"

#include "gallery/fichiers.h"
#include "platform/boites.h"
#include "platform/plateforme.h"
#include "texte.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <utility>

using plateforme::px;

namespace {
// Builds and runs the history and favourites lists, and turns a choice in either into the
// dessinDemande signal. A change of selection and a click on "OK" both lead to ouvreSelection,
// which asks the connectee_ callback, splits the path and emits. Favourites go to and from
// favoris.ini, while the history lives only in its combo box. Code that changes a list must hold
// remplissageListes_ true meanwhile, since QComboBox reports its changes just as it does the
// user's.
QString cheminFavoris() {
    return cheminFichiers() + QStringLiteral("favoris.ini");
}
} // namespace

HistoriqueFavoris::HistoriqueFavoris(std::function<bool()> connectee, double gauche,
                                     QWidget* panneau)
    : QWidget(panneau), connectee_(std::move(connectee)), gauche_(gauche) {
    setObjectName(QStringLiteral("historiqueFavoris"));
    move(px(gauche), 0);
    etiquetteHistorique = new QLabel(tr("Historique :"), this);
    place(etiquetteHistorique, 6840, 0, 1215, 255);
    etiquetteFavoris = new QLabel(tr("Favoris :"), this);
    place(etiquetteFavoris, 6840, 600, 1215, 255);
    // Created in this order, which is the keyboard's order too.
    historique = new QComboBox(this);
    historique->setObjectName(QStringLiteral("historique"));
    historique->setEditable(false);
    place(historique, 6840, 240, 3255, 315);
    historique->setAccessibleName(etiquetteHistorique->text());
    // Fires only when the index changes, so choosing the entry already shown does nothing here;
    // the "OK" button beside the list opens it.
    connect(historique, &QComboBox::currentIndexChanged, this,
            [this] { ouvreSelection(*historique); });
    boutonHistorique = new QPushButton(tr("OK"), this);
    boutonHistorique->setObjectName(QStringLiteral("boutonHistorique"));
    // Both buttons read "OK", so the accessible name is what tells them apart for a screen reader.
    boutonHistorique->setAccessibleName(tr("OK (historique)"));
    place(boutonHistorique, 10200, 240, 375, 255);
    connect(boutonHistorique, &QPushButton::clicked, this, [this] { ouvreSelection(*historique); });
    favoris = new QComboBox(this);
    favoris->setObjectName(QStringLiteral("favoris"));
    favoris->setEditable(false);
    place(favoris, 6840, 840, 3255, 315);
    favoris->setAccessibleName(etiquetteFavoris->text());
    connect(favoris, &QComboBox::currentIndexChanged, this, [this] { ouvreSelection(*favoris); });
    boutonFavoris = new QPushButton(tr("OK"), this);
    boutonFavoris->setObjectName(QStringLiteral("boutonFavoris"));
    boutonFavoris->setAccessibleName(tr("OK (favoris)"));
    place(boutonFavoris, 10200, 840, 375, 255);
    connect(boutonFavoris, &QPushButton::clicked, this, [this] { ouvreSelection(*favoris); });
    etiquetteHistorique->setObjectName(QStringLiteral("etiquetteHistorique"));
    etiquetteFavoris->setObjectName(QStringLiteral("etiquetteFavoris"));
}

void HistoriqueFavoris::place(QWidget* w, double gauche, double haut, double largeur,
                              double hauteur) {
    // Each position is converted to pixels before subtracting: the widget sits at px(gauche_), so
    // the control lands exactly at px(gauche) in the pane, whatever the rounding. With gauche_ at
    // 6840, a control at 6840 gets x = 0. The widget's top is 0, so heights need no offset.
    w->setGeometry(px(gauche) - px(gauche_), px(haut), px(largeur), px(hauteur));
}

void HistoriqueFavoris::ouvreSelection(const QComboBox& choix) {
    if (choix.currentText().isEmpty() || choix.currentIndex() < 0 || remplissageListes_)
        return;
    try {
        if (!connectee_())
            throw erreurs::nonConnecte();
        // "A > B > C" emits "A/B" and "C"; parts after the third are not used. "A > B" gives two
        // parts and ends in the error box.
        const QStringList pieces = choix.currentText().split(
            QStringLiteral(" > "), Qt::KeepEmptyParts, Qt::CaseInsensitive);
        if (pieces.size() < 3)
            throw erreurs::indiceHorsLimites();
        emit dessinDemande(pieces[0] + QLatin1Char('/') + pieces[1], pieces[2]);
    } catch (const Erreur& e) {
        boites::erreur(window(), e);
    }
}

// Appends to whatever the list already holds, so a second call would repeat the entries. The flag
// is needed because adding the first item to an empty combo box already selects it.
void HistoriqueFavoris::chargeFavoris() {
    remplissageListes_ = true;
    QFile f(cheminFavoris());
    // A missing or unreadable file is normal: the list simply starts empty.
    if (f.open(QIODevice::ReadOnly)) {
        static const QRegularExpression finDeLigne(QStringLiteral("\r\n|\r|\n"));
        // "A\r\nB\r\n" splits into "A", "B" and an empty string; the test on the trimmed text
        // drops that last one, along with blank lines.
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
    remplissageListes_ = false;
}

// Saving comes after the insertion, so the new path is the file's first line. Duplicates are not
// looked for: a path added twice is listed twice.
void HistoriqueFavoris::ajouteFavori(const QString& chemin) {
    remplitListes([&] {
        favoris->insertItem(0, chemin);
        favoris->setCurrentIndex(0);
    });
    sauveFavoris();
}

void HistoriqueFavoris::remplitListes(const std::function<void()>& remplissage) {
    // Put back as it was, also when the filling throws or runs inside another.
    struct Retablit {
        bool& etat;
        const bool avant;
        ~Retablit() { etat = avant; }
    };
    // The old value is restored rather than false: a nested call saves true and puts true back,
    // and only the outermost one returns the flag to false.
    const Retablit retablit{remplissageListes_, std::exchange(remplissageListes_, true)};
    remplissage();
}

// Rewrites the whole file from the list, top to bottom. If that raises an Erreur, it is shown and
// the list on screen stays as it is.
void HistoriqueFavoris::sauveFavoris() {
    try {
        QString contenu;
        for (int i = 0; i < favoris->count(); ++i)
            contenu += favoris->itemText(i) + QStringLiteral("\r\n");
        fichiers::remplace(cheminFavoris(), contenu);
    } catch (const Erreur& e) {
        boites::erreur(window(), e);
    }
}

// Inserting above the current entry shifts its index, and selecting row 0 changes it again;
// without the flag, either would ask for a drawing to be opened.
void HistoriqueFavoris::ajouteHistorique(const QString& chemin) {
    remplissageListes_ = true;
    historique->insertItem(0, chemin);
    historique->setCurrentIndex(0);
    remplissageListes_ = false;
}
