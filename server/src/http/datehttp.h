// SPDX-License-Identifier: GPL-3.0-or-later
// The Date field every answer carries, as HTTP writes it ("Sun, 06 Nov 1994 08:49:37 GMT").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace galeries {

// The date `secondes` after 1970-01-01 00:00 UTC, in HTTP's fixed form.
std::string dateHttp(std::int64_t secondes);
// "Date: …\r\n" for now. Formatted once a second per thread: an answer costs a read of the
// system's coarse clock. Valid until the thread's next call.
std::string_view ligneDate();

} // namespace galeries
