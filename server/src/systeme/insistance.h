// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace galeries {

// Tries `essaie` a moment before `attends`: a lock held only for a push, a pop or one system
// call is usually free again sooner than a thread sleeps on it and is woken (a futex call).
template <class Essai, class Attente> void prendsEnInsistant(Essai&& essaie, Attente&& attends) {
    for (int essai = 0; essai < 64; ++essai) {
        if (essaie())
            return;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    attends();
}

} // namespace galeries
