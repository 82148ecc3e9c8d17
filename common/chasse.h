// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a face sets every character in the same width, measured rather than taken from the
// font's flag: fontconfig leaves the flag off some monospace faces (Noto Sans Mono) whose
// advances are all equal.
#pragma once

class QFont;
class QPaintDevice;

namespace chasse {

// True when the printable ASCII characters of `police` on `surface` (the screen when none)
// have one advance and a line of them is exactly that many advances wide: no kerning or
// ligature changes a line's width.
bool fixe(const QFont& police, const QPaintDevice* surface = nullptr);

} // namespace chasse
