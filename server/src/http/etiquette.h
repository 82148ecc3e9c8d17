// SPDX-License-Identifier: GPL-3.0-or-later
// Entity tags: what a client or a front cache gives back in If-None-Match to be told its copy
// is still right (304 Not Modified).
#pragma once

#include <string>
#include <string_view>

namespace galeries {

// A strong entity tag for `corps`: a 64-bit hash of the bytes in quotes, the same in every
// server for the same bytes, so a front cache in front of several servers may revalidate
// with any of them.
std::string etiquettePour(std::string_view corps);
// True when an If-None-Match value names `etiquette` (or is "*"); weak tags compare by
// their opaque part, as the field asks.
bool correspondEtiquette(std::string_view siAucunCorrespond, std::string_view etiquette);
// True when an If-Match value is "*" or names `etiquette` (not empty) exactly: a weak tag
// never matches there.
bool correspondFortement(std::string_view siCorrespond, std::string_view etiquette);

} // namespace galeries
