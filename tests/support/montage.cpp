// SPDX-License-Identifier: GPL-3.0-or-later
#include "montage.h"

#include <QFile>
#include <QProcess>
#include <QStorageInfo>

namespace {
// Changes what a folder's file system allows by running the system's mount and umount commands.
// Montage carries out its steps in order and counts the mounts it stacked on the point, so that
// `demonte` takes off exactly that many. `remplit` works apart from it and uses up the free space
// of a file system with a file.
bool monte(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("mount"), arguments);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
} // namespace

Montage::Montage(const QString& point, const QList<QStringList>& etapes) : point_(point) {
    for (const QStringList& e : etapes) {
        // A failed step leaves `ok_` false, but the mounts already made stay counted and are
        // undone by the destructor.
        if (!monte(e))
            return;
        // A remount changes the mount in place: nothing more to undo.
        if (!e.value(1).startsWith(QLatin1String("remount")))
            ++niveaux_;
    }
    ok_ = true;
}

void Montage::demonte() {
    // The count ends at zero, so the destructor does nothing more after an explicit call.
    for (; niveaux_ > 0; --niveaux_)
        QProcess::execute(QStringLiteral("umount"), {point_});
}

QList<QStringList> Montage::lectureSeule(const QString& d) {
    // Two steps, since a remount needs an existing mount point: the folder is first bound onto
    // itself, then that mount alone turns read-only. Only the first adds to `niveaux_`.
    return {{QStringLiteral("--bind"), d, d},
            {QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), d}};
}

QList<QStringList> Montage::tmpfs(const QString& d, int ko) {
    return {{QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
             QStringLiteral("size=%1k").arg(ko), QStringLiteral("tmpfs"), d}};
}

void remplit(const QString& dossier, qint64 laisser) {
    QFile f(dossier + QStringLiteral("remplissage"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    const QByteArray bloc(4096, 'r');
    // Each block is flushed, so the next reading of the free space accounts for it. With `laisser`
    // at 10000, writing stops once 14096 bytes or fewer are free.
    while (QStorageInfo(dossier).bytesAvailable() > laisser + bloc.size())
        if (f.write(bloc) != bloc.size() || !f.flush())
            break;
    // The loop above can leave up to a block free; single bytes use up the rest until a write
    // fails.
    if (laisser == 0) {
        while (f.write("r", 1) == 1 && f.flush()) {
        }
    }
    f.close();
}
