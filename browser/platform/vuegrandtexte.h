// A read-only view of a plain text in a fixed-pitch face, for texts too large for a
// rich-text box: it keeps the text as given and draws only the cells that show, so a line
// of millions of characters opens at once and costs nothing but its text. The user scrolls,
// selects with the mouse or the keyboard's Select All, and copies.
#pragma once

#include "platform/grilletexte.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include <algorithm>

class VueGrandTexte : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit VueGrandTexte(QWidget* parent = nullptr);

    // Shows `texte`, shared, not copied; the view goes back to its top left, nothing selected.
    void definitTexte(const QString& texte);
    const QString& texte() const { return grille_.texte(); }
    const GrilleTexte& grille() const { return grille_; }

    // The selection, as positions in the text (debut <= fin).
    qsizetype debutSelection() const { return std::min(ancre_, curseur_); }
    qsizetype finSelection() const { return std::max(ancre_, curseur_); }
    QString texteSelectionne() const;
    void selectionneTout();
    void copie() const;

    // The character under a point of the viewport (a line's end past its last cell).
    qsizetype positionEn(QPoint point) const;
    // The first line and the first column shown.
    qsizetype premiereLigne() const { return verticalScrollBar()->value(); }
    qsizetype premiereColonne() const { return horizontalScrollBar()->value(); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void mesure();
    void ajusteBarres();
    void selectionne(qsizetype ancre, qsizetype curseur);

    GrilleTexte grille_;
    double pas_ = 1;     // the advance of one cell
    double hauteur_ = 1; // of one line
    double ascendante_ = 0;
    qsizetype ancre_ = 0;
    qsizetype curseur_ = 0;
};
