// SPDX-License-Identifier: GPL-3.0-or-later
// Lenient number reading shared by the programs: the leading number of a text.
#pragma once

#include <string_view>

namespace nombre {

// The number at the start of the text, leading blanks skipped, a point as the decimal
// separator, reading stopping at the first character that cannot continue the number.
// A text that does not start with a number gives 0.
double litDebut(std::string_view texte);

// Rounds to the nearest whole number, halves going to the even one.
long long arrondiPair(double valeur);

} // namespace nombre
