// SPDX-License-Identifier: GPL-3.0-or-later
// What a test needs from the machine (a PostgreSQL cluster, nginx, chromium, a printer
// queue, root for a mount…): missing, the test is skipped and says why; under CI (CI=true),
// where .ci/run installs everything, it fails instead, so that nothing is skipped unseen.
#pragma once

#include <QString>
#include <QtTest>

namespace lumenar::test {

inline bool sousCi() {
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

} // namespace lumenar::test

// `absent`: why the test cannot run here, empty when it can. Returns from the test function
// when it cannot.
#define LUMENAR_EXIGE(absent)                                                                      \
    do {                                                                                           \
        const QString lumenarAbsent_ = (absent);                                                   \
        if (!lumenarAbsent_.isEmpty()) {                                                           \
            if (lumenar::test::sousCi())                                                           \
                QFAIL(qPrintable(lumenarAbsent_));                                                 \
            QSKIP(qPrintable(lumenarAbsent_));                                                     \
        }                                                                                          \
    } while (false)
