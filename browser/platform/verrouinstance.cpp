// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/verrouinstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

VerrouInstance::~VerrouInstance() {
    libere();
}

#ifdef Q_OS_UNIX
// The kernel holds the lock (flock) and drops it with the process: nothing to judge stale,
// and nothing synced to disk, as a lock that only lives as long as its process needs no sync.

bool VerrouInstance::prend(const QString& chemin) {
    libere();
    const QByteArray nom = QFile::encodeName(chemin);
    for (int essai = 0; essai < 10; ++essai) {
        const int fd = ::open(nom.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        // The holder that was leaving removed the file between our open and our lock: the lock
        // we got is on a file nobody else sees any more.
        struct stat ouvert {};
        struct stat nomme {};
        if (::fstat(fd, &ouvert) != 0 || ::stat(nom.constData(), &nomme) != 0 ||
            ouvert.st_dev != nomme.st_dev || ouvert.st_ino != nomme.st_ino) {
            ::close(fd);
            continue;
        }
        // The lines QLockFile writes, so any tool that reads those reads this one.
        const QByteArray contenu =
            QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
            QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
            QSysInfo::machineHostName().toUtf8() + '\n';
        // Written over the old lines, cut only when those were longer: cutting a file costs
        // a journal commit on some file systems.
        if (::pwrite(fd, contenu.constData(), size_t(contenu.size()), 0) !=
                ssize_t(contenu.size()) ||
            (ouvert.st_size > contenu.size() && ::ftruncate(fd, contenu.size()) != 0)) {
            ::close(fd);
            return false;
        }
        chemin_ = chemin;
        descripteur_ = fd;
        return true;
    }
    return false;
}

void VerrouInstance::libere() {
    if (descripteur_ < 0)
        return;
    // Removed while still held: a start that opens it now finds it gone once it holds it.
    ::unlink(QFile::encodeName(chemin_).constData());
    ::close(descripteur_);
    descripteur_ = -1;
}

#else
// Elsewhere Qt's lock file, judged stale by its process id.
bool VerrouInstance::prend(const QString& chemin) {
    libere();
    verrou_ = std::make_unique<QLockFile>(chemin);
    verrou_->setStaleLockTime(0);
    if (!verrou_->tryLock(0)) {
        verrou_.reset();
        return false;
    }
    chemin_ = chemin;
    return true;
}

void VerrouInstance::libere() {
    verrou_.reset(); // unlocks and removes the file
}
#endif
