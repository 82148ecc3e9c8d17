// SPDX-License-Identifier: GPL-3.0-or-later
// The box that chooses the gallery: the address of its server, checked before it is kept.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class ChoixGalerie : public QDialog {
    Q_OBJECT
public:
    explicit ChoixGalerie(QWidget* parent = nullptr);

private slots:
    // Asks the gallery typed for its counters; keeps it and closes when it answers, says why
    // not otherwise and keeps nothing.
    void verifie();

private:
    QLineEdit* champAdresse_;
    QLabel* etiquetteErreur_;
    QPushButton* boutonOk_;
    QPushButton* boutonAnnuler_;
};
