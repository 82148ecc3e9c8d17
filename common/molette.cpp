// SPDX-License-Identifier: GPL-3.0-or-later
#include "molette.h"

namespace molette {

int Crans::ajoute(int angle) {
    if ((angle > 0 && reste_ < 0) || (angle < 0 && reste_ > 0))
        reste_ = 0;
    reste_ += angle;
    // The division truncates towards zero, so the remainder keeps its sign: -250 gives -2 and
    // leaves -10.
    const int crans = reste_ / kCran;
    reste_ -= crans * kCran;
    return crans;
}

} // namespace molette
