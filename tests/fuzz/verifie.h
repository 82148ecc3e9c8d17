// SPDX-License-Identifier: GPL-3.0-or-later
// A check that stops the fuzz run (a finding) when an invariant of a parser breaks.
#pragma once

#include <cstdio>
#include <cstdlib>

#define VERIFIE(condition)                                                                         \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: invariant rompu : %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)
