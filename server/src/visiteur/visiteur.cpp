// SPDX-License-Identifier: GPL-3.0-or-later
#include "visiteur/visiteur.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace galeries {

namespace {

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

std::string visiteurDe(std::string_view adresse) {
    unsigned char octets[16];
    if (!litOctets(adresse, octets))
        return std::string(adresse);
    if (std::memcmp(octets, kPrefixeV4, sizeof kPrefixeV4) == 0)
        return ecrit(octets);
    std::memset(octets + 8, 0, 8);
    return ecrit(octets) + "/64";
}

} // namespace galeries
