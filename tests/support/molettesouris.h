// SPDX-License-Identifier: GPL-3.0-or-later
// A turn of the mouse wheel as the window system delivers it: to the window, which hands it
// to the widget under the pointer, from which an event nobody takes goes up to the parents
// (a wheel event not from the system would stop at the first widget).
#pragma once

#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

// Over the middle of what shows of `sous` (its part inside its parents), `angle` in eighths
// of a degree, with the keys `touches` held. False when nothing of `sous` shows.
inline bool tourneMolette(QWidget* sous, QPoint angle,
                          Qt::KeyboardModifiers touches = Qt::NoModifier) {
    QWidget* fenetre = sous->window();
    QRect visible(sous->mapTo(fenetre, QPoint(0, 0)), sous->size());
    for (QWidget* p = sous->parentWidget(); p && p != fenetre; p = p->parentWidget())
        visible &= QRect(p->mapTo(fenetre, QPoint(0, 0)), p->size());
    if (visible.isEmpty() || !fenetre->windowHandle())
        return false;
    const QPointF ici = visible.center();
    QWheelEvent e(ici, fenetre->mapToGlobal(ici), QPoint(), angle, Qt::NoButton, touches,
                  Qt::NoScrollPhase, false);
    // notify() keeps the mark that sendEvent() would take off.
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(fenetre->windowHandle(), &e);
    return true;
}
