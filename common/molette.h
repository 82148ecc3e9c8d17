// SPDX-License-Identifier: GPL-3.0-or-later
// A wheel's turns as whole notches, for the commands that go one step per notch (the zoom).
#pragma once

namespace molette {

// A notch of an ordinary wheel, in eighths of a degree.
inline constexpr int kCran = 120;

// Fine wheels and touchpads send parts of a notch: they are kept until they make a whole
// one. A turn the other way starts afresh, so that a hesitation never zooms backwards.
class Crans {
public:
    // The whole notches `angle` completes: positive away from the user, negative towards.
    int ajoute(int angle);

private:
    int reste_ = 0;
};

} // namespace molette
