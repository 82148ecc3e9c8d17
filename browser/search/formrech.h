// The child window that runs one search of the gallery and lists what was found.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>

#include <array>

class FormRech : public QWidget {
    Q_OBJECT
public:
    explicit FormRech(QWidget* parent = nullptr);

    void ValideRech_Click();

    QLineEdit* TxtRech;
    QPushButton* ValideRech;
    QLabel* Resultats;
    QTreeWidget* ListView1;
};
