// SPDX-License-Identifier: GPL-3.0-or-later
// The local time zone's offset from UTC, kept so that a date costs no call to the system: the
// browser asks it at each request (the time of day goes in the query), the server at each
// comment it dates. localtime_r takes glibc's one time-zone lock, which every thread would
// wait on under load.
#pragma once

#include <cstdint>
#include <optional>

namespace heurelocale {

// The offset at `t` (seconds since 1970), in seconds east of UTC, when it is the same over
// the whole quarter of an hour around `t`; nothing when it changes inside it, and the caller
// asks localtime_r. Each thread keeps what it asked per quarter of an hour; the system's zone
// is read again once a minute, so that a change of zone shows within that minute.
std::optional<long> decalage(std::int64_t t);

} // namespace heurelocale
