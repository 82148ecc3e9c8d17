// SPDX-License-Identifier: GPL-3.0-or-later
// Whether every text of a window shows whole: labels, buttons, combo box items and group box
// titles, measured with the font each one is drawn with, in the place it is drawn, and not
// hidden under a control above it or past the edge of its parent.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QWidget>

namespace textesentiers {

// A text that does not show whole, and why.
struct TexteCoupe {
    QPointer<const QWidget> widget;
    QString texte;
    QString raison;
};

// Every visible QLabel, QAbstractButton, QComboBox (each of its items) and QGroupBox of
// `fenetre`, itself included, whose text does not fit.
QList<TexteCoupe> chercheTextesCoupes(const QWidget* fenetre);

// One line per cut text, for a failure message.
QString decrit(const QList<TexteCoupe>& coupes);

// The rows of a test at the scales every window is checked at: a column "echelle" (double)
// and the rows x1, x1.5 and x2.
void ajouteEchelles();

struct Relance {
    bool lancee = false;
    int code = -1;
    QByteArray sortie;
};

// Runs the current test function and data row again in a child process of this test
// program with QT_SCALE_FACTOR = `echelle` on an offscreen screen of 1600 × 1200 (the scale
// can only be chosen before the application starts). Does nothing (lancee false) in that
// child itself.
Relance relanceAEchelle(double echelle);

} // namespace textesentiers

// At the start of a test function: the function and row run in a child process at that scale,
// and the child's result is this row's result.
#define TEXTESENTIERS_A_L_ECHELLE(echelle)                                                         \
    do {                                                                                           \
        const textesentiers::Relance relance_ = textesentiers::relanceAEchelle(echelle);           \
        if (relance_.lancee) {                                                                     \
            QVERIFY2(relance_.code == 0, relance_.sortie.constData());                             \
            return;                                                                                \
        }                                                                                          \
    } while (false)
