// SPDX-License-Identifier: GPL-3.0-or-later
// A read-only view of a plain text in a fixed-pitch face, for texts too large for a
// rich-text box: it keeps the text as given and draws only the cells that show, so a line
// of millions of characters opens at once and costs nothing but its text. The user scrolls,
// selects with the mouse or with the keyboard's caret (arrows, Home/End, the page keys, Shift
// to select), and copies. Screen readers read it through the accessibility layer (text, lines,
// words, caret, selection, character extents), which asks for the parts it reads only.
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

    // The selection, as positions in the text (debut <= fin); the caret is at its moving end.
    qsizetype debutSelection() const { return std::min(ancre_, curseur_); }
    qsizetype finSelection() const { return std::max(ancre_, curseur_); }
    qsizetype ancre() const { return ancre_; }
    qsizetype curseur() const { return curseur_; }
    QString texteSelectionne() const;
    // Selects from `ancre` to `curseur`, where the caret goes.
    void selectionne(qsizetype ancre, qsizetype curseur);
    void selectionneTout();
    void copie() const;

    // The character under a point of the viewport (a line's end past its last cell).
    qsizetype positionEn(QPoint point) const;
    // The character whose cells hold a point of the viewport; -1 past a line's end.
    qsizetype caractereEn(QPoint point) const;
    // The cells of the character at `position` in the viewport (a line's end: one cell).
    QRectF rectangleCaractere(qsizetype position) const;
    // Scrolls as little as needed for the character at `position` to show.
    void rendVisible(qsizetype position);
    // The first line and the first column shown.
    qsizetype premiereLigne() const { return verticalScrollBar()->value(); }
    qsizetype premiereColonne() const { return horizontalScrollBar()->value(); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void mesure();
    void ajusteBarres();
    // Where a move key takes the caret from `depuis`; -1 for any other key.
    qsizetype deplacement(const QKeyEvent* e, qsizetype depuis, bool* etend);
    qsizetype lignesVisibles() const;
    qsizetype colonnesVisibles() const;

    GrilleTexte grille_;
    double pas_ = 1;     // the advance of one cell
    double hauteur_ = 1; // of one line
    double ascendante_ = 0;
    qsizetype ancre_ = 0;
    qsizetype curseur_ = 0;
    // The cell a move up or down aims at, kept across such moves; -1 after any other.
    qsizetype colonneVisee_ = -1;
    // The caret shows once the keyboard moved it or brought the focus, not after a click.
    bool curseurMontre_ = false;
};
