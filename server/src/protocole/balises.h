// SPDX-License-Identifier: GPL-3.0-or-later
// Text typed by visitors (names, comments) is shown inside pages that carry the inline
// markup <g>, <i>, <s> and their closing tags. Such text must not be able to format the page,
// nor hand out the e-mail address a visitor gave as a name.
#pragma once

#include <string>
#include <string_view>

namespace galeries {

// Every "<" that would start a tag (<g> <i> <s> </g> </i> </s>, any case) becomes "‹"
// (U+2039). No "<" is added, so no tag can be formed again. UTF-8 in and out.
std::string neutraliseBalises(std::string_view texte);
// The same, appended to `sortie`.
void ajouteNeutralise(std::string& sortie, std::string_view texte);
// Whether the "<" at `i` starts such a tag, and so is neutralised.
bool estDebutDeBalise(std::string_view texte, std::size_t i);

// The name as anyone may read it: the domain of each e-mail address in it becomes "…"
// ("Zoé <zoe@exemple.fr>" → "Zoé <zoe@…>"). UTF-8 in and out; a name without "@" is
// returned as it is.
std::string masqueAdresses(std::string_view nom);

} // namespace galeries
