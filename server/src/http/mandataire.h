// The visitor behind a trusted reverse proxy.
#pragma once

#include <string>
#include <string_view>

namespace galeries {

// The last address of an X-Forwarded-For value (the one the nearest proxy added), when it is
// an IPv4 or IPv6 address; empty otherwise.
std::string derniereAdresseTransmise(std::string_view valeur);

// True for 127.0.0.0/8 and ::1, also written as an IPv4-mapped IPv6 address.
bool estBoucleLocale(std::string_view adresse);

} // namespace galeries
