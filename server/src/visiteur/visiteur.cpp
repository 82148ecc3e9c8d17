// SPDX-License-Identifier: GPL-3.0-or-later
#include "visiteur/visiteur.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace galeries {

namespace {

// Reads addresses and networks from text into one 16-byte form, IPv4 mapped into IPv6, so that the
// same comparison serves both. The public functions all parse through litOctets(), and those that
// answer with an address write it through ecrit(), which gives each one a single spelling.
// visiteurDe() builds on the two the key that stands for a visitor.
constexpr unsigned char kPrefixeV4[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};

bool caractereDeZone(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_' || c == '~';
}

// The 16 bytes of an IPv6 address (an IPv4 one mapped), or false.
bool litOctets(std::string_view texte, unsigned char (&octets)[16]) {
    const std::size_t pourcent = texte.find('%');
    std::string adresse(texte.substr(0, pourcent));
    if (pourcent != std::string_view::npos) {
        // Only an IPv6 address has a zone, and it is a name or a number.
        const std::string_view zone = texte.substr(pourcent + 1);
        if (zone.empty() || zone.size() > 64 ||
            !std::all_of(zone.begin(), zone.end(), caractereDeZone))
            return false;
        // The zone is checked, then dropped: "fe80::1%eth0" gives the same bytes as "fe80::1".
        return inet_pton(AF_INET6, adresse.c_str(), octets) == 1;
    }
    if (inet_pton(AF_INET, adresse.c_str(), octets + 12) == 1) {
        std::memcpy(octets, kPrefixeV4, sizeof kPrefixeV4);
        return true;
    }
    return inet_pton(AF_INET6, adresse.c_str(), octets) == 1;
}

std::string ecrit(const unsigned char (&octets)[16]) {
    char tampon[INET6_ADDRSTRLEN];
    const bool v4 = std::memcmp(octets, kPrefixeV4, sizeof kPrefixeV4) == 0;
    const char* s = v4 ? inet_ntop(AF_INET, octets + 12, tampon, sizeof tampon)
                       : inet_ntop(AF_INET6, octets, tampon, sizeof tampon);
    return s ? std::string(s) : std::string();
}

} // namespace

std::string adresseLue(std::string_view texte) {
    unsigned char octets[16];
    return litOctets(texte, octets) ? ecrit(octets) : std::string();
}

std::optional<Reseau> reseauLu(std::string_view texte) {
    const std::size_t barre = texte.find('/');
    if (barre == std::string_view::npos || texte.find('%') != std::string_view::npos)
        return std::nullopt;
    const std::string_view longueur = texte.substr(barre + 1);
    int bits = 0;
    const auto [fin, ec] =
        std::from_chars(longueur.data(), longueur.data() + longueur.size(), bits);
    // from_chars() stops at the first character that is not a digit, so "24x" reads as 24 and is
    // refused because `fin` falls short of the end. "-1" passes here and is refused by the range
    // below.
    if (longueur.empty() || longueur.size() > 3 || ec != std::errc() ||
        fin != longueur.data() + longueur.size())
        return std::nullopt;
    Reseau r;
    if (!litOctets(texte.substr(0, barre), r.octets))
        return std::nullopt;
    const bool v4 = std::memcmp(r.octets, kPrefixeV4, sizeof kPrefixeV4) == 0 &&
                    texte.substr(0, barre).find(':') == std::string_view::npos;
    if (bits < 0 || bits > (v4 ? 32 : 128))
        return std::nullopt;
    r.bits = v4 ? 96 + bits : bits;
    for (int i = 0; i < 16; ++i) {
        const int garde = std::clamp(r.bits - 8 * i, 0, 8);
        r.octets[i] &= static_cast<unsigned char>(0xFF00 >> garde);
    }
    // An IPv4 network written as IPv6 ("::ffff:192.0.2.0/120") is written as IPv4, as its
    // addresses are.
    const bool ecritEnV4 =
        r.bits >= 96 && std::memcmp(r.octets, kPrefixeV4, sizeof kPrefixeV4) == 0;
    r.texte = ecrit(r.octets) + "/" + std::to_string(ecritEnV4 ? r.bits - 96 : r.bits);
    return r;
}

bool dansReseau(const Reseau& reseau, std::string_view adresse) {
    unsigned char octets[16];
    if (!litOctets(adresse, octets))
        return false;
    for (int i = 0; i < 16; ++i) {
        const int garde = std::clamp(reseau.bits - 8 * i, 0, 8);
        const auto masque = static_cast<unsigned char>(0xFF00 >> garde);
        // Only the address is masked, since reseauLu() has already cleared the network's bits past
        // its length; a Reseau with any of them set would match no address.
        if ((octets[i] & masque) != reseau.octets[i])
            return false;
    }
    return true;
}

std::string visiteurDe(std::string_view adresse) {
    unsigned char octets[16];
    // Text that is not an address is its own key, unchanged.
    if (!litOctets(adresse, octets))
        return std::string(adresse);
    if (std::memcmp(octets, kPrefixeV4, sizeof kPrefixeV4) == 0)
        return ecrit(octets);
    // The first 64 bits stay: "2001:db8:1:2:3:4:5:6" becomes "2001:db8:1:2::/64".
    std::memset(octets + 8, 0, 8);
    return ecrit(octets) + "/64";
}

} // namespace galeries
