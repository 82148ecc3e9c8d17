// SPDX-License-Identifier: GPL-3.0-or-later
// Who a vote or a comment comes from. Every address the server takes (a peer, a trusted
// proxy's X-Forwarded-For, the options, the moderation commands) is read here, so that the
// one-vote rule, the limits, the log and the moderator all know a visitor by the same text.
#pragma once

#include <optional>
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

// A network written "2001:db8::/48" or "192.0.2.0/24", as a moderator names many visitors at
// once.
struct Reseau {
    unsigned char octets[16]{}; // an IPv4 network mapped into IPv6
    int bits = 0;               // of the 128
    std::string texte;          // as the server writes it, host bits cleared
};
// Nothing when the text is not an address, "/" and a length that fits it.
std::optional<Reseau> reseauLu(std::string_view texte);
// Whether the address (any form adresseLue() takes) lies in the network.
bool dansReseau(const Reseau& reseau, std::string_view adresse);

} // namespace galeries
