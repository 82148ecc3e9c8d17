// SPDX-License-Identifier: GPL-3.0-or-later
// Files the tests write: galleries, bases, settings.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

namespace lumenar::test {

// `contenu` written to `chemin`, its folders made first; the test fails when it cannot be.
inline void ecrit(const QString& chemin, const QByteArray& contenu) {
    QDir().mkpath(QFileInfo(chemin).path());
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenu);
}

} // namespace lumenar::test
