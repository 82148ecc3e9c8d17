// SPDX-License-Identifier: GPL-3.0-or-later
// The lock that says a browser runs for this user: a second start hands its link over instead
// of opening a window of its own.
#pragma once

#include <QString>

#ifndef Q_OS_UNIX
#include <QLockFile>

#include <memory>
#endif

class VerrouInstance {
public:
    VerrouInstance() = default;
    ~VerrouInstance();
    VerrouInstance(const VerrouInstance&) = delete;
    VerrouInstance& operator=(const VerrouInstance&) = delete;

    // Takes the lock file `chemin` unless a running process holds it; the lock of a process
    // that died is free. The file names this process (id, program, host) as long as it holds it.
    bool prend(const QString& chemin);
    // Gives the lock up and removes its file.
    void libere();

private:
    QString chemin_;
#ifdef Q_OS_UNIX
    int descripteur_ = -1;
#else
    std::unique_ptr<QLockFile> verrou_;
#endif
};
