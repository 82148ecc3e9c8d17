// SPDX-License-Identifier: GPL-3.0-or-later
// The windows' controls as the tests reach them: by objectName, never through a member.
#pragma once

#include "construittout.h"
#include "platform/etiquettecliquable.h"
#include "platform/vuegrandtexte.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>

// The control `nom` of `fenetre`; a missing one stops the test program at once, named. The
// controls a window makes when first used are made first when one is not there yet.
template <typename T> T* controle(const QObject* fenetre, const char* nom) {
    T* c = fenetre ? fenetre->findChild<T*>(QLatin1String(nom)) : nullptr;
    if (!c && construitTout(fenetre))
        c = fenetre->findChild<T*>(QLatin1String(nom));
    if (!c) {
        std::fprintf(stderr, "FAIL!  : pas de contrôle « %s »\n", nom);
        std::abort();
    }
    return c;
}

// The box that shows a drawing window's drawing: the large view when it shows, else the
// rich-text box.
inline QAbstractScrollArea* boiteDessin(const QObject* g) {
    auto* grand = controle<VueGrandTexte>(g, "grandDessin");
    if (!grand->isHidden())
        return grand;
    return controle<QTextEdit>(g, "zoneDessin");
}

// A node of a tree view as the tests read it: through the view's model.
inline QString texteNoeud(const QModelIndex& n) {
    return n.data().toString();
}
inline int nombreEnfants(const QModelIndex& n) {
    return n.model()->rowCount(n);
}
inline QModelIndex enfantNoeud(const QModelIndex& n, int rang) {
    return n.model()->index(rang, 0, n);
}
