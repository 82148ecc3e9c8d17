// SPDX-License-Identifier: GPL-3.0-or-later
// The page window: one sheet drawn to scale with its shadow, and the one layout routine
// shared by the sheet and the printer.
#pragma once

#include "lignestravail.h"

#include <QFrame>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>

class FeuilleApercu;
class QPainter;

// The paper. It keeps no image of its own: each repaint runs the layout at the zoom it was
// last drawn at, so its memory does not grow with the zoom.
class Papier : public QFrame {
    Q_OBJECT
public:
    explicit Papier(FeuilleApercu* page);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    FeuilleApercu* page_;
    // Where the left-button drag started: mouse (global) and page window.
    std::optional<QPoint> departSouris_;
    QPoint departPage_;
};

class FeuilleApercu : public QWidget {
    Q_OBJECT
public:
    explicit FeuilleApercu(QWidget* espace);

    // The sheet's size in centimetres: 21 × 29.7 in portrait.
    double largeurCm = 21.0;
    double hauteurCm = 29.7;
    QString police;
    float taille = 8.0f; // points
    QString texte;       // lines separated by CR LF

    // Sizes the paper, its shadow and this window for the zoom factor (0.4 for 40 %).
    void dimensionne(double zoom);
    // Draws the job on the paper at that zoom (a failure is reported in the error box).
    void dessine(Papier* cible, double zoom);
    // Lays the job out on the painter's device: the paper or a printer page. The caller ends
    // the printer's document. A failure is reported in the error box and stops the layout.
    void dessine(QPainter& peintre, double zoom);

    // The zoom the paper is drawn at.
    double zoomPapier() const { return zoomPapier_; }
    // How many times the text's lines were measured: once per font, size and surface.
    int mesuresFaites() const { return lignes_.mesuresFaites(); }

private:
    friend class Papier;
    // The print window draws the paper again at each zoom.
    friend class FenetreApercu;

    // Controls, each named by its member's name.
    Papier* papier;
    QWidget* ombre;

    // The layout itself, drawing what falls inside `visible` (the whole surface when empty);
    // throws Erreur when the surface cannot take the font.
    void disposeTexte(QPainter& peintre, double zoom, const QRectF& visible = {}) const;
    void verifiePolice(double zoom) const;

    double zoomPapier_ = 0.0; // 0: nothing drawn yet
    // The text cut into lines and measured, kept from one repaint to the next.
    mutable LignesTravail lignes_;
};
