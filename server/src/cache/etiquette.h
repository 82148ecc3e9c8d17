// SPDX-License-Identifier: GPL-3.0-or-later
// The entity tag of an answer's bytes: made where the answer is (the protocol may know it
// before the HTTP layer), sent as ETag and kept with the answer.
#pragma once

#include <string>
#include <string_view>

namespace galeries {

// A strong entity tag for `corps`: a 64-bit hash of the bytes in quotes, the same in every
// server for the same bytes, so a front cache in front of several servers may revalidate
// with any of them.
std::string etiquettePour(std::string_view corps);

} // namespace galeries
