// SPDX-License-Identifier: GPL-3.0-or-later
// Who a vote or a comment comes from. Every address the server takes (a peer, a trusted
// proxy's X-Forwarded-For, the options, the moderation commands) is read here, so that the
// one-vote rule, the limits, the log and the moderator all know a visitor by the same text.
#pragma once

#include <string>
#include <string_view>

namespace galeries {

// An IPv4 or IPv6 address written the one way the server writes it: IPv6 in its shortest
// form, an IPv4 address written as IPv6 ("::ffff:10.0.0.5") as the IPv4 one, an IPv6 zone
// ("fe80::1%eth0") left out (it names an interface of the machine that saw the address, not
// another visitor). Empty when the text is no address.
std::string adresseLue(std::string_view texte);

// What counts as one visitor: an IPv4 address itself, an IPv6 address its /64 network
// ("2001:db8:1:2::/64"), the block one subscriber gets, else each of its addresses would
// vote and comment apart. A text that is no address is its own visitor.
std::string visiteurDe(std::string_view adresse);

} // namespace galeries
