// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the benchmarks: the median of several timed runs, the peak memory of the process,
// and the line every benchmark prints (project, floor, ratio).
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace mesure {

// Milliseconds of one run of `f`.
inline double duree(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

inline double mediane(std::vector<double> temps) {
    if (temps.empty())
        return 0;
    std::sort(temps.begin(), temps.end());
    const size_t n = temps.size();
    return n % 2 ? temps[n / 2] : (temps[n / 2 - 1] + temps[n / 2]) / 2;
}

// The medians of `fois` runs of the project's `projet` and of the floor's `plancher`, run in
// turn so both see the same state of the machine; `prepare` runs untimed before each run.
struct Paire {
    double projet = 0;
    double plancher = 0;
};
inline Paire compare(int fois, const std::function<void()>& projet,
                     const std::function<void()>& plancher,
                     const std::function<void()>& prepareProjet = {},
                     const std::function<void()>& preparePlancher = {}) {
    std::vector<double> a, b;
    for (int i = 0; i < fois; ++i) {
        if (prepareProjet)
            prepareProjet();
        a.push_back(duree(projet));
        if (preparePlancher)
            preparePlancher();
        b.push_back(duree(plancher));
    }
    return {mediane(a), mediane(b)};
}

// One line: what is measured, the project's figure, the floor's figure and their ratio.
inline void affiche(const char* quoi, double projet, double plancher, const char* unite = "ms") {
    std::printf("%-58s projet %9.2f %s   plancher %9.2f %s   rapport %5.2f\n", quoi, projet, unite,
                plancher, unite, plancher > 0 ? projet / plancher : 0.0);
    std::fflush(stdout);
}

// A field of /proc/self/status in kB (VmHWM: the peak resident size, VmRSS: the current one).
inline long champStatut(const char* nom) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(nom))
            return l.mid(qstrlen(nom)).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Starts the peak resident size again from the current one (Linux 4.0 and later).
inline void remetPicAZero() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Bytes the allocator has handed out and not yet taken back (heap and mapped blocks).
inline double tasOccupe() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

// Before a measure of memory: freed pages given back, the peak started again from here.
inline void prepareMemoire() {
    malloc_trim(0);
    remetPicAZero();
}

// Memory a piece of work leaves held (`ajoutee`) and the peak resident size it reached above
// where it started (`pic`), in MB.
struct Memoire {
    double ajoutee = 0;
    double pic = 0;
};
class MesureMemoire {
public:
    MesureMemoire() : tas_(tasOccupe()), residente_(double(champStatut("VmRSS:"))) {}
    Memoire fin() const {
        return {(tasOccupe() - tas_) / 1e6, (double(champStatut("VmHWM:")) - residente_) / 1e3};
    }

private:
    double tas_;
    double residente_;
};

inline void affiche(const char* quoi, const Paire& p) {
    affiche(quoi, p.projet, p.plancher);
}

// The repetitions asked on the command line (first argument), else `defaut`.
inline int repetitions(int argc, char** argv, int defaut) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 0;
    return n > 0 ? n : defaut;
}

} // namespace mesure
