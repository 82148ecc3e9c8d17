/*
 * Lays a block of text lines out on a white sheet with a black shadow, or on a printer page,
 * through one shared routine. The sheet stores no picture: asking it to draw records a zoom and
 * queues a repaint, and the paint event then runs the layout from the page's current text, font
 * and size. With a painter, the layout runs at once instead. Sizing is a separate step, so a
 * caller changing the zoom has to resize as well as redraw.
 */
#include "formkopi.h"

#include "disposition.h"
#include "outils.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Largest font size the layout accepts, in points: beyond it glyphs are meaningless.
constexpr double kPointsMax = 5000.0;
} // namespace

Feuille::Feuille(FormKopi* page) : QFrame(page), m_page(page) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void Feuille::paintEvent(QPaintEvent* e) {
    QFrame::paintEvent(e);
    // The zoom stays 0 until the first ImprimeOb on the sheet; until then a repaint shows the
    // frame and white background alone.
    if (m_page->m_zoomFeuille <= 0.0)
        return;
    QPainter p(this);
    try {
        m_page->disposer(p, m_page->m_zoomFeuille);
    } catch (const Erreur&) {
        // Already reported when the sheet was asked to draw; a repaint stays silent.
    }
}

void Feuille::mousePressEvent(QMouseEvent* e) {
    if (e->buttons() == Qt::LeftButton) {
        // Global coordinates, because the page moves under the pointer: positions relative to the
        // sheet would shift with it.
        m_souris = e->globalPosition().toPoint();
        m_page0 = m_page->pos();
    } else {
        m_souris.reset();
    }
}

void Feuille::mouseMoveEvent(QMouseEvent* e) {
    // Only the left button alone drags the page.
    if (e->buttons() != Qt::LeftButton) {
        m_souris.reset();
        return;
    }
    const QPoint ici = e->globalPosition().toPoint();
    // No start is known after another button interfered, so the drag restarts from here and the
    // page does not jump.
    if (!m_souris) {
        m_souris = ici;
        m_page0 = m_page->pos();
        return;
    }
    // Computed from the start of the drag, not from the last move: with the press at (100, 100)
    // and the page at (40, 30), a pointer at (110, 95) puts the page at (50, 25).
    m_page->move(m_page0 + (ici - *m_souris));
}

FormKopi::FormKopi(QWidget* espace) : QWidget(espace) {
    setWindowTitle(QStringLiteral("Form1"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, palette().color(QPalette::Dark));
    setPalette(p);
    if (espace)
        setWindowIcon(espace->window()->windowIcon());

    Shape2 = new QWidget(this);
    Shape2->setAutoFillBackground(true);
    QPalette ombre = Shape2->palette();
    ombre.setColor(QPalette::Window, Qt::black);
    Shape2->setPalette(ombre);

    Picture1 = new Feuille(this);
    Picture1->raise();

    const int dpiX = logicalDpiX(), dpiY = logicalDpiY();
    resize(kopi::twipsVersPixels(7275, dpiX), kopi::twipsVersPixels(7860, dpiY));
    Picture1->setGeometry(0, 0, kopi::twipsVersPixels(5775, dpiX),
                          kopi::twipsVersPixels(6255, dpiY));
    // The shadow has the sheet's size, shifted by 105 × 120 twips, which is 7 × 8 pixels at 96
    // dpi.
    Shape2->setGeometry(kopi::twipsVersPixels(105, dpiX), kopi::twipsVersPixels(120, dpiY),
                        Picture1->width(), Picture1->height());
}

void FormKopi::Taille(double pZoom) {
    const int dpiX = logicalDpiX(), dpiY = logicalDpiY();
    // The product in single precision, then to twips.
    const double largeur = double(float(dTailleX * pZoom)) * kopi::kTwipsParCm;
    const double hauteur = double(float(dTailleY * pZoom)) * kopi::kTwipsParCm;
    Picture1->resize(kopi::twipsVersPixels(largeur, dpiX), kopi::twipsVersPixels(hauteur, dpiY));
    Shape2->resize(Picture1->size());
    // The window ends where the shadow ends. The shadow's offset is not scaled, so it stays the
    // same at every zoom.
    resize(Shape2->width() + Shape2->x(), Shape2->height() + Shape2->y());
}

void FormKopi::verifiePolice(double pZoom) const {
    // The zoom scales the font too: 8 points at 0.4 are laid out as 3.2 points.
    const double points = double(sSize) * pZoom;
    if (!std::isfinite(points) || points <= 0.0 || points > kPointsMax)
        throw Erreur{kopi::kValeurIncorrecte,
                     QStringLiteral("Taille de police incorrecte : %1 points.")
                         .arg(QString::number(points, 'g', 7))};
}

void FormKopi::ImprimeOb(Feuille* oDest, double pZoom) {
    // Stored before the check, since the queued repaint reads it. The check is repeated here
    // because paintEvent swallows the error that disposer would throw.
    m_zoomFeuille = pZoom;
    oDest->update();
    try {
        verifiePolice(pZoom);
    } catch (const Erreur& e) {
        kopi::boiteErreur(e, window());
    }
}

void FormKopi::ImprimeOb(QPainter& oDest, double pZoom) {
    try {
        disposer(oDest, pZoom);
    } catch (const Erreur& e) {
        kopi::boiteErreur(e, window());
    }
}

void FormKopi::disposer(QPainter& oDest, double pZoom) const {
    // The painter must already be active on a device, as its size and resolution drive the whole
    // layout.
    QPaintDevice* surface = oDest.device();
    const bool feuille = surface == Picture1;
    QRectF zone(0, 0, surface->width(), surface->height());
    if (feuille) {
        // Inside the sheet's border; the sheet itself was cleared by its background.
        zone = Picture1->contentsRect();
        oDest.setClipRect(zone);
    }
    // Checked before any text is drawn, so a refused size leaves no partial output.
    verifiePolice(pZoom);

    const double pxParCmX = surface->logicalDpiX() / 2.54;
    const double pxParCmY = surface->logicalDpiY() / 2.54;
    const QFont police(kopi::policeFixe(sFontName, double(sSize) * pZoom), surface);
    oDest.setFont(police);
    oDest.setPen(feuille ? Picture1->palette().color(QPalette::WindowText) : QColor(Qt::black));
    const QFontMetricsF mesure(police, surface);

    // An empty text still gives one empty line, and a CR or LF on its own does not cut.
    const QStringList lignes = sTxt.split(QStringLiteral("\r\n"));
    double largeurMax = 0.0;
    for (const QString& l : lignes)
        largeurMax = std::max(largeurMax, mesure.horizontalAdvance(l));

    // Placement is worked out in centimetres and converted back per axis, so a device whose two
    // resolutions differ keeps its proportions.
    const kopi::Placement place =
        kopi::PlaceBloc(zone.width() / pxParCmX, zone.height() / pxParCmY, largeurMax / pxParCmX,
                        mesure.lineSpacing() / pxParCmY, int(lignes.size()));

    const double x = zone.left() + place.x * pxParCmX;
    double y = zone.top() + place.yPremiere * pxParCmY;
    const double pas = place.pas * pxParCmY;
    for (const QString& l : lignes) {
        // Lines wholly outside the surface are skipped: nothing of them would show.
        if (y + pas >= zone.top() && y <= zone.bottom())
            oDest.drawText(QPointF(x, y + mesure.ascent()), l);
        // Advanced for skipped lines too, otherwise the visible ones would move up.
        y += pas;
    }
}
