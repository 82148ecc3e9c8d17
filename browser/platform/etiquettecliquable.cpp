// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/etiquettecliquable.h"

#include "platform/accessibilite.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

// Mouse and keyboard both end in the signal clic(), and painting adds the focus frame over what
// QLabel draws. Events that do not count as a click go on to QLabel.
EtiquetteCliquable::EtiquetteCliquable(QWidget* parent) : EtiquetteCliquable(QString(), parent) {}

EtiquetteCliquable::EtiquetteCliquable(const QString& texte, QWidget* parent)
    : QLabel(texte, parent) {
    setFocusPolicy(Qt::TabFocus);
    accessibilite::prendEnCharge(this);
}

void EtiquetteCliquable::mouseReleaseEvent(QMouseEvent* e) {
    // The widget that took the press also gets the release, wherever the pointer is by then:
    // dragging off the label before letting go cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clic();
    QLabel::mouseReleaseEvent(e);
}

void EtiquetteCliquable::keyPressEvent(QKeyEvent* e) {
    // The keypad's Enter arrives with KeypadModifier set, which must not count as a modifier here.
    const bool sansModificateur = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (sansModificateur && !e->isAutoRepeat() &&
        (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
        e->accept();
        emit clic();
        return;
    }
    QLabel::keyPressEvent(e);
}

void EtiquetteCliquable::paintEvent(QPaintEvent* e) {
    QLabel::paintEvent(e);
    if (!hasFocus())
        return;
    QStylePainter p(this);
    QStyleOptionFocusRect o;
    o.initFrom(this);
    o.backgroundColor = palette().color(backgroundRole());
    p.drawPrimitive(QStyle::PE_FrameFocusRect, o);
}
