// SPDX-License-Identifier: GPL-3.0-or-later
#include "feuilleapercu.h"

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

// The page is both the Qt parent, which deletes the paper, and the source of the text, font and
// zoom used at each repaint.
Papier::Papier(FeuilleApercu* page) : QFrame(page), page_(page) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void Papier::paintEvent(QPaintEvent* e) {
    QFrame::paintEvent(e);
    // Nothing has been asked for yet, so only the frame and its white background are painted.
    if (page_->zoomPapier_ <= 0.0)
        return;
    QPainter p(this);
    try {
        // Passing the exposed rectangle limits the work to the lines in it, which keeps scrolling
        // and dragging cheap on a long text.
        page_->disposeTexte(p, page_->zoomPapier_, e->rect());
    } catch (const Erreur&) {
        // Already reported when the paper was asked to draw; a repaint stays silent.
    }
}

void Papier::mousePressEvent(QMouseEvent* e) {
    // buttons() holds all the buttons down, so pressing a second one during a drag ends it by
    // dropping the start point.
    if (e->buttons() == Qt::LeftButton) {
        departSouris_ = e->globalPosition().toPoint();
        departPage_ = page_->pos();
    } else {
        departSouris_.reset();
    }
}

void Papier::mouseMoveEvent(QMouseEvent* e) {
    // Only the left button alone drags the page.
    if (e->buttons() != Qt::LeftButton) {
        departSouris_.reset();
        return;
    }
    const QPoint ici = e->globalPosition().toPoint();
    // With no start point, this move becomes the start. The page stays still instead of jumping by
    // a distance measured from an earlier drag.
    if (!departSouris_) {
        departSouris_ = ici;
        departPage_ = page_->pos();
        return;
    }
    // Computed from the start rather than from the last move, so rounding or skipped events do not
    // add up: pressed at (500, 300) with the page at (100, 50), a mouse at (520, 290) puts it at
    // (120, 40). Global coordinates are needed because the paper moves along with the page.
    page_->move(departPage_ + (ici - *departSouris_));
}

FeuilleApercu::FeuilleApercu(QWidget* espace) : QWidget(espace) {
    setWindowTitle(QStringLiteral("Form1"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, palette().color(QPalette::Dark));
    setPalette(p);
    if (espace)
        setWindowIcon(espace->window()->windowIcon());

    ombre = new QWidget(this);
    ombre->setObjectName(QStringLiteral("ombre"));
    ombre->setAutoFillBackground(true);
    QPalette noir = ombre->palette();
    noir.setColor(QPalette::Window, Qt::black);
    ombre->setPalette(noir);

    papier = new Papier(this);
    papier->setObjectName(QStringLiteral("papier"));
    // The paper must stay above the shadow, which then shows only along the right and bottom
    // edges.
    papier->raise();

    const int dpiX = logicalDpiX(), dpiY = logicalDpiY();
    resize(kopi::twipsVersPixels(7275, dpiX), kopi::twipsVersPixels(7860, dpiY));
    papier->setGeometry(0, 0, kopi::twipsVersPixels(5775, dpiX), kopi::twipsVersPixels(6255, dpiY));
    // This offset, 7 by 8 pixels at 96 dpi, is the one that lasts: dimensionne changes the
    // shadow's size but not its position.
    ombre->setGeometry(kopi::twipsVersPixels(105, dpiX), kopi::twipsVersPixels(120, dpiY),
                       papier->width(), papier->height());
}

void FeuilleApercu::dimensionne(double zoom) {
    const int dpiX = logicalDpiX(), dpiY = logicalDpiY();
    // The product in single precision, then to twips.
    const double largeur = double(float(largeurCm * zoom)) * kopi::kTwipsParCm;
    // At 0.4 a portrait sheet measures 8.4 × 11.88 cm before the conversion to pixels.
    const double hauteur = double(float(hauteurCm * zoom)) * kopi::kTwipsParCm;
    papier->resize(kopi::twipsVersPixels(largeur, dpiX), kopi::twipsVersPixels(hauteur, dpiY));
    ombre->resize(papier->size());
    // The window ends exactly where the shadow does, so the shadow's offset must already be set
    // when this runs.
    resize(ombre->width() + ombre->x(), ombre->height() + ombre->y());
}

void FeuilleApercu::verifiePolice(double zoom) const {
    // The check is on the size after zoom: 8 points at 0.4 are 3.2, and 72 points pass the limit
    // of 5000 a little above a factor of 69. Infinite and NaN values are refused too.
    const double points = double(taille) * zoom;
    if (!std::isfinite(points) || points <= 0.0 || points > kPointsMax)
        throw Erreur{
            kopi::kValeurIncorrecte,
            tr("Taille de police incorrecte : %1 points.").arg(QString::number(points, 'g', 7))};
}

void FeuilleApercu::dessine(Papier* cible, double zoom) {
    // The zoom is stored first, as update() only schedules the repaint that will read it. The font
    // is checked here at once so that a failure is reported once per request, since paintEvent
    // swallows it.
    zoomPapier_ = zoom;
    cible->update();
    try {
        verifiePolice(zoom);
    } catch (const Erreur& e) {
        kopi::afficheErreur(e, window());
    }
}

void FeuilleApercu::dessine(QPainter& peintre, double zoom) {
    try {
        disposeTexte(peintre, zoom);
    } catch (const Erreur& e) {
        kopi::afficheErreur(e, window());
    }
}

void FeuilleApercu::disposeTexte(QPainter& peintre, double zoom, const QRectF& visible) const {
    QPaintDevice* surface = peintre.device();
    // The device decides between the two uses: the paper has a border to keep clear and its own
    // text colour, while any other surface is used whole and in black.
    const bool surPapier = surface == papier;
    QRectF zone(0, 0, surface->width(), surface->height());
    if (surPapier) {
        // Inside the paper's border; the paper itself was cleared by its background.
        zone = papier->contentsRect();
        peintre.setClipRect(zone);
    }
    // Comes before the font is built and measured, so an unusable size leaves by exception without
    // touching the cached lines.
    verifiePolice(zoom);

    const double pxParCmX = surface->logicalDpiX() / 2.54;
    const double pxParCmY = surface->logicalDpiY() / 2.54;
    // Tying the font to the surface makes its point size follow that device's resolution, so the
    // printer and the screen give the same size on paper and preview.
    const QFont fonte(kopi::policeFixe(police, double(taille) * zoom), surface);
    peintre.setFont(fonte);
    peintre.setPen(surPapier ? papier->palette().color(QPalette::WindowText) : QColor(Qt::black));
    const QFontMetricsF mesure(fonte, surface);

    lignes_.prend(texte);
    const double largeurMax = lignes_.largeurMax(fonte, surface);
    // Pixels are turned into centimetres for the placement and back again below, which lets one
    // computation serve surfaces of any resolution, even with different horizontal and vertical
    // ones.
    const kopi::Placement place =
        kopi::disposeBloc(zone.width() / pxParCmX, zone.height() / pxParCmY, largeurMax / pxParCmX,
                          mesure.lineSpacing() / pxParCmY, int(lignes_.nombre()));

    const double x = zone.left() + place.x * pxParCmX;
    const double y0 = zone.top() + place.yPremiere * pxParCmY;
    const double pas = place.pas * pxParCmY;
    const QRectF montre = visible.isEmpty() ? zone : zone.intersected(visible);
    // The second test also protects the division by `pas` just below.
    if (montre.isEmpty() || pas <= 0.0)
        return;
    // Only the lines that reach into the part shown, and of them only what shows.
    const qsizetype premiere = std::clamp<qsizetype>(
        qsizetype(std::floor((montre.top() - y0) / pas)) - 1, 0, lignes_.nombre());
    for (qsizetype i = premiere; i < lignes_.nombre(); ++i) {
        const double y = y0 + double(i) * pas;
        if (y > montre.bottom())
            break;
        // `y` is the top of the line while text is drawn from its baseline, hence the added
        // ascent. The left and right limits let a very long line be drawn only where it shows.
        if (y + pas >= montre.top())
            lignes_.dessineLigne(peintre, fonte, i, x, y + mesure.ascent(), montre.left(),
                                 montre.right());
    }
}
