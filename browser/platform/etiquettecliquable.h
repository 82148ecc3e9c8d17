// A label that reacts to a click, like the "X" labels that close a pane.
#pragma once

#include <QLabel>
#include <QMouseEvent>

class EtiquetteCliquable : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clic();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            emit clic();
        QLabel::mouseReleaseEvent(e);
    }
};
