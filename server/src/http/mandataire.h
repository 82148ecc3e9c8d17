// SPDX-License-Identifier: GPL-3.0-or-later
// The visitor behind a trusted reverse proxy.
#pragma once

// Boost 1.74's Asio uses std::exchange without including <utility> in C++20 mode.
#include <utility>

#include <boost/asio/ip/address.hpp>

#include <string>
#include <string_view>

namespace galeries {

// The last address of an X-Forwarded-For value (the one the nearest proxy added), when it is
// an IPv4 or IPv6 address, read by adresseLue(); empty otherwise.
std::string derniereAdresseTransmise(std::string_view valeur);
// A peer's address as the one-vote rule, the limits and the log know it (adresseLue()): an
// IPv4 address written as IPv6 ("::ffff:10.0.0.5", a peer of an IPv6 socket) is the IPv4
// one, a link-local peer's zone is left out.
std::string adresseNormalisee(const boost::asio::ip::address& adresse);

// True for 127.0.0.0/8 and ::1, however written (IPv4-mapped, with a zone).
bool estBoucleLocale(std::string_view adresse);

} // namespace galeries
