// SPDX-License-Identifier: GPL-3.0-or-later
// A label that reacts to a click, like the "X" labels that close a pane. The keyboard reaches
// it with Tab (a click does not take the focus, so the mouse sees nothing new), and Enter or
// Space acts as the click; a focus frame shows where the focus is.
#pragma once

#include <QLabel>

class EtiquetteCliquable : public QLabel {
    Q_OBJECT
public:
    explicit EtiquetteCliquable(QWidget* parent = nullptr);
    explicit EtiquetteCliquable(const QString& texte, QWidget* parent = nullptr);

    // Does what a click does.
    void active() { emit clic(); }

signals:
    void clic();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};
