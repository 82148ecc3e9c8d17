// The page window: one sheet drawn to scale with its shadow, and the one layout routine
// shared by the sheet and the printer.
#pragma once

#include <QFrame>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <optional>

class FormKopi;
class QPainter;

// The sheet. It keeps no image of its own: each repaint runs the layout at the zoom it was
// last drawn at, so its memory does not grow with the zoom.
class Feuille : public QFrame {
    Q_OBJECT
public:
    explicit Feuille(FormKopi* page);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    FormKopi* m_page;
    // Where the left-button drag started: mouse (global) and page window.
    std::optional<QPoint> m_souris;
    QPoint m_page0;
};

class FormKopi : public QWidget {
    Q_OBJECT
public:
    explicit FormKopi(QWidget* espace);

    double dTailleX = 21.0;
    double dTailleY = 29.7;
    QString sFontName;
    float sSize = 8.0f;
    QString sTxt;

    Feuille* Picture1;
    QWidget* Shape2;

    // Sizes the sheet, its shadow and this window for the zoom factor (0.4 for 40 %).
    void Taille(double pZoom);
    // Draws the job on the sheet at that zoom (a failure is reported in the error box).
    void ImprimeOb(Feuille* oDest, double pZoom);
    // Lays the job out on the painter's device: the sheet or a printer page. The caller ends
    // the printer's document. A failure is reported in the error box and stops the layout.
    void ImprimeOb(QPainter& oDest, double pZoom);

    // The zoom the sheet is drawn at.
    double zoomFeuille() const { return m_zoomFeuille; }

private:
    friend class Feuille;
    // The layout itself; throws Erreur when the surface cannot take the font.
    void disposer(QPainter& oDest, double pZoom) const;
    void verifiePolice(double pZoom) const;

    double m_zoomFeuille = 0.0; // 0: nothing drawn yet
};
