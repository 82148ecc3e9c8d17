// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <pthread.h>

#include <string>

namespace galeries {

// Names the calling thread by its work, as `top -H`, `ps -L` and gdb show it. The system
// keeps 15 bytes; the rest is dropped.
inline void nommeFil(const std::string& nom) {
    pthread_setname_np(pthread_self(), nom.substr(0, 15).c_str());
}

} // namespace galeries
