// SPDX-License-Identifier: GPL-3.0-or-later
// The child window that runs one search of the gallery and lists what was found.
#pragma once

#include "gallery/recherche.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>

class FenetreRecherche : public QWidget {
    Q_OBJECT
public:
    explicit FenetreRecherche(QWidget* parent = nullptr);

    // Runs the query of champRecherche and lists what was found.
    void cherche();
    // Puts `requete` in the query box, then runs it.
    void cherche(const QString& requete);
    // Replaces the list by these rows and says how many there are.
    void afficheResultats(const QList<LigneResultat>& lignes);
    // Sorts by that column; a second click on the same column reverses the order.
    void trie(int colonne);
    // Carries out the selected row as a link.
    void ouvreResultat();

    // Sort state: off at first, "Nom", ascending.
    bool triActif() const { return triActif_; }
    int colonneTri() const { return colonneTri_; }
    Qt::SortOrder ordreTri() const { return ordreTri_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ajusteListe();
    QLineEdit* champRecherche;
    QPushButton* boutonRecherche;
    QLabel* compteResultats;
    QTreeWidget* listeResultats;
    bool placee_ = false;
    bool triActif_ = false;
    int colonneTri_ = 0;
    Qt::SortOrder ordreTri_ = Qt::AscendingOrder;
};
