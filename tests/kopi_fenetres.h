// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the kopi tests: closes every print window a test left open.
#pragma once

#include "fenetreapercu.h"

#include <QApplication>

inline void fermeFenetresKopi() {
    // Collected first: deleting a window also deletes its own top-level popups.
    QList<FenetreApercu*> fenetres;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<FenetreApercu*>(w))
            fenetres.append(m);
    qDeleteAll(fenetres);
}
