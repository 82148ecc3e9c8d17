// Shared by the kopi tests: closes every print window a test left open.
#pragma once

#include "mdiformkopi.h"

#include <QApplication>

inline void fermeFenetresKopi() {
    // Collected first: deleting a window also deletes its own top-level popups.
    QList<MDIFormKopi*> fenetres;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<MDIFormKopi*>(w))
            fenetres.append(m);
    qDeleteAll(fenetres);
}
