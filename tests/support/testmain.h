// SPDX-License-Identifier: GPL-3.0-or-later
// Shared start of every test program: a private, headless desktop session.
#pragma once

#include <QApplication>
#include <QString>
#include <QTest>

namespace lumenar::test {

// Fresh XDG folders (runtime 0700, config, data, cache, system data) under one temporary
// folder, removed at exit; the offscreen platform; 96 dpi so twips map to whole pixels.
void prepareEnvironnement();

// The folder that holds the built programs (lumenar-ascii, kopi, galeries-serveur).
QString dossierBinaires();

} // namespace lumenar::test

#define LUMENAR_TEST_MAIN(Classe)                                                                  \
    int main(int argc, char** argv) {                                                              \
        lumenar::test::prepareEnvironnement();                                                     \
        QApplication app(argc, argv);                                                              \
        Classe tc;                                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
