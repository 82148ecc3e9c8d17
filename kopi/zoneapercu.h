// SPDX-License-Identifier: GPL-3.0-or-later
// The print window's workspace. The page window lies in its viewport where the print window
// puts it, partly outside when it is larger; the scroll bars then reach the rest and the
// wheel moves it. Ctrl+wheel asks for the zoom.
#pragma once

#include "molette.h"

#include <QAbstractScrollArea>
#include <QPointer>

class ZoneApercu : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ZoneApercu(QWidget* parent = nullptr);

    // The page window, a child of the viewport: its place and size set the scroll bars.
    void suit(QWidget* page);

signals:
    // Ctrl+wheel, in whole notches: positive to zoom in.
    void zoomDemande(int crans);

protected:
    bool eventFilter(QObject* objet, QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    // The bars' ranges from the page's place and the view. In the bars' terms the view
    // starts at their values: what lies outside the view on either side is the range.
    void ajuste();

    QPointer<QWidget> page_;
    // The bars move while the zone sets them: the page stays.
    bool ajustement_ = false;
    molette::Crans cransZoom_;
};
