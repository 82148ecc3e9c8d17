// SPDX-License-Identifier: GPL-3.0-or-later
#include "zoneapercu.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
// One line of the bars, in pixels: the wheel moves wheelScrollLines() of them per notch.
constexpr int kLigne = 20;
} // namespace

ZoneApercu::ZoneApercu(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setSingleStep(kLigne);
    verticalScrollBar()->setSingleStep(kLigne);
    // A drag of the slider moves the page as it goes; the ranges follow once it is let go.
    connect(horizontalScrollBar(), &QScrollBar::sliderReleased, this, &ZoneApercu::ajuste);
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, &ZoneApercu::ajuste);
}

void ZoneApercu::suit(QWidget* page) {
    if (page_)
        page_->removeEventFilter(this);
    page_ = page;
    if (page_)
        page_->installEventFilter(this);
    ajuste();
}

bool ZoneApercu::eventFilter(QObject* objet, QEvent* e) {
    if (objet == page_) {
        switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            ajuste();
            break;
        default:
            break;
        }
    }
    return QAbstractScrollArea::eventFilter(objet, e);
}

bool ZoneApercu::viewportEvent(QEvent* e) {
    const bool traite = QAbstractScrollArea::viewportEvent(e);
    if (e->type() == QEvent::Resize)
        ajuste();
    return traite;
}

void ZoneApercu::scrollContentsBy(int dx, int dy) {
    if (ajustement_ || !page_)
        return;
    page_->move(page_->pos() + QPoint(dx, dy));
}

void ZoneApercu::ajuste() {
    QScrollBar* barres[2] = {horizontalScrollBar(), verticalScrollBar()};
    if (barres[0]->isSliderDown() || barres[1]->isSliderDown())
        return;
    const QSize vue = viewport()->size();
    const bool montree = page_ && !page_->isHidden();
    const QRect page = montree ? page_->geometry() : QRect();
    const bool toute = !montree || viewport()->rect().contains(page);
    const int debuts[2] = {page.left(), page.top()};
    const int longueurs[2] = {page.width(), page.height()};
    const int vues[2] = {vue.width(), vue.height()};
    ajustement_ = true;
    for (int i = 0; i < 2; ++i) {
        QScrollBar* b = barres[i];
        b->setPageStep(std::max(1, vues[i]));
        if (toute) {
            // All of it shows: the bars go, and 0 is the view where it is now.
            b->setRange(0, 0);
            continue;
        }
        // 0 is the view where the print window put the page; the bars reach that place, the
        // one they show and both ends of the page.
        const int valeur = b->value();
        const int debut = debuts[i] + valeur;
        b->setRange(std::min({0, valeur, debut}),
                    std::max({0, valeur, debut + longueurs[i] - vues[i]}));
    }
    ajustement_ = false;
}

void ZoneApercu::wheelEvent(QWheelEvent* e) {
    QPoint angle = e->angleDelta();
    if (e->modifiers() & Qt::ControlModifier) {
        const int crans = cransZoom_.ajoute(angle.y() != 0 ? angle.y() : angle.x());
        if (crans != 0)
            emit zoomDemande(crans);
        e->accept();
        return;
    }
    // Shift turns the wheel sideways, where the system did not already do it.
    const bool travers = (e->modifiers() & Qt::ShiftModifier) && angle.x() == 0;
    QPoint pixels = e->pixelDelta();
    if (travers) {
        angle = QPoint(angle.y(), 0);
        pixels = QPoint(pixels.y(), 0);
    }
    QPoint pas = pixels;
    if (pas.isNull()) {
        const double parCran = double(QApplication::wheelScrollLines()) * kLigne / molette::kCran;
        pas = QPoint(int(std::lround(angle.x() * parCran)), int(std::lround(angle.y() * parCran)));
    }
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - pas.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - pas.y());
    e->accept();
}
