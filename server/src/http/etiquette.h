// SPDX-License-Identifier: GPL-3.0-or-later
// Entity tags: what a client or a front cache gives back in If-None-Match to be told its copy
// is still right (304 Not Modified).
#pragma once

#include "cache/etiquette.h"

#include <string_view>

namespace galeries {

// True when an If-None-Match value names `etiquette` (or is "*"); weak tags compare by
// their opaque part, as the field asks.
bool correspondEtiquette(std::string_view siAucunCorrespond, std::string_view etiquette);
// True when an If-Match value is "*" or names `etiquette` (not empty) exactly: a weak tag
// never matches there.
bool correspondFortement(std::string_view siCorrespond, std::string_view etiquette);

} // namespace galeries
