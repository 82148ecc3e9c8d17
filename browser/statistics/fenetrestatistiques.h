// SPDX-License-Identifier: GPL-3.0-or-later
// The child window that shows the gallery server's statistics page, formatted by its markup.
#pragma once

#include <QWidget>

class QTextEdit;

class FenetreStatistiques : public QWidget {
    Q_OBJECT
public:
    explicit FenetreStatistiques(QWidget* parent = nullptr);

    // Asks the server for its statistics and shows them. Throws Erreur when the request
    // cannot be made; the window then keeps "Chargement...".
    void charge();

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void appliqueTaille();
    QTextEdit* zoneStatistiques_;
    bool tailleAppliquee_ = false;
};
