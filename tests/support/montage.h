// SPDX-License-Identifier: GPL-3.0-or-later
// Mounts for the tests of a file system that says no. Run as root permission bits are
// ignored, so a read-only folder is a read-only bind mount and a full disk a tmpfs of a few
// blocks; both need mount. Without it such tests are skipped, except in CI where they must
// run.
#pragma once

#include "exige.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

// A mount over `point` for the life of the object.
class Montage {
public:
    Montage(const QString& point, const QList<QStringList>& etapes);
    ~Montage() { demonte(); }
    Montage(const Montage&) = delete;
    Montage& operator=(const Montage&) = delete;
    void demonte();
    bool ok() const { return ok_; }

    static QList<QStringList> lectureSeule(const QString& d);
    static QList<QStringList> tmpfs(const QString& d, int ko);

private:
    QString point_;
    int niveaux_ = 0;
    bool ok_ = false;
};

#define EXIGE_MONTAGE(montage)                                                                     \
    LUMENAR_EXIGE((montage).ok() ? QString()                                                       \
                                 : QStringLiteral("mount n'est pas permis ici (il faut root)"))

// Fills the file system of `dossier` (ending with "/"), keeping `laisser` bytes free (0: full
// to the last byte), with a file "remplissage" there.
void remplit(const QString& dossier, qint64 laisser);
