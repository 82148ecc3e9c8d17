// SPDX-License-Identifier: GPL-3.0-or-later
// Pages and stylesheet sent gzip-compressed to the clients that take it.
#pragma once

#include <string>
#include <string_view>

namespace galeries {

// True when an Accept-Encoding value (the fields joined by ",") takes gzip: "gzip" or
// "x-gzip", or "*" without gzip refused, at a weight above 0.
bool accepteGzip(std::string_view codages);
// `octets` in the gzip format (RFC 1952).
std::string compresseGzip(std::string_view octets);
} // namespace galeries
