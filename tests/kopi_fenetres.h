// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the kopi tests: the print window's controls, and closing every print window a
// test left open.
#pragma once

#include "fenetreapercu.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

// The control `nom` of the print window, found by name as a user's tool finds it; a missing
// one stops the test program at once, named.
template <typename T> T* controleApercu(const QObject* fenetre, const char* nom) {
    T* c = fenetre ? fenetre->findChild<T*>(QLatin1String(nom)) : nullptr;
    if (!c) {
        std::fprintf(stderr, "FAIL!  : pas de contrôle « %s »\n", nom);
        std::abort();
    }
    return c;
}

inline void fermeFenetresKopi() {
    // Collected first: deleting a window also deletes its own top-level popups.
    QList<FenetreApercu*> fenetres;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<FenetreApercu*>(w))
            fenetres.append(m);
    qDeleteAll(fenetres);
}
