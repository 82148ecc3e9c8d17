// SPDX-License-Identifier: GPL-3.0-or-later
#include "chasse.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QString>

#include <cmath>

namespace chasse {

bool fixe(const QFont& police, const QPaintDevice* surface) {
    const QFontMetricsF fm =
        surface ? QFontMetricsF(police, const_cast<QPaintDevice*>(surface)) : QFontMetricsF(police);
    const double pas = fm.horizontalAdvance(QLatin1Char(' '));
    if (!(pas > 0))
        return false;
    QString ligne;
    for (char16_t c = 0x20; c < 0x7F; ++c) {
        if (fm.horizontalAdvance(QChar(c)) != pas)
            return false;
        ligne.append(QChar(c));
    }
    // Shaped whole, the same characters side by side: a kerning pair or a ligature shows.
    return std::abs(fm.horizontalAdvance(ligne) - pas * double(ligne.size())) < 1e-3;
}

} // namespace chasse
