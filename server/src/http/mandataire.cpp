// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/mandataire.h"

namespace galeries {

// Extracts the visitor's address from a forwarded header value, gives addresses one spelling and
// recognises loopback ones. Parsing reports through an error code, so malformed text yields an
// empty string or false rather than an exception.
std::string derniereAdresseTransmise(std::string_view valeur) {
    const std::size_t virgule = valeur.rfind(',');
    // A value ending in a comma leaves nothing here, which does not parse and gives an empty
    // string.
    std::string_view a = virgule == std::string_view::npos ? valeur : valeur.substr(virgule + 1);
    while (!a.empty() && (a.front() == ' ' || a.front() == '\t'))
        a.remove_prefix(1);
    while (!a.empty() && (a.back() == ' ' || a.back() == '\t'))
        a.remove_suffix(1);
    boost::system::error_code ec;
    const auto ip = boost::asio::ip::make_address(std::string(a), ec);
    return ec ? std::string() : adresseNormalisee(ip);
}

std::string adresseNormalisee(const boost::asio::ip::address& adresse) {
    // The order matters: to_v6() throws on an IPv4 address.
    if (adresse.is_v6() && adresse.to_v6().is_v4_mapped())
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, adresse.to_v6())
            .to_string();
    return adresse.to_string();
}

bool estBoucleLocale(std::string_view adresse) {
    boost::system::error_code ec;
    const auto ip = boost::asio::ip::make_address(std::string(adresse), ec);
    if (ec)
        return false;
    if (ip.is_v4())
        return ip.to_v4().is_loopback();
    // The IPv6 test knows only ::1, so a mapped address is unwrapped and tested as IPv4.
    const auto v6 = ip.to_v6();
    return v6.is_loopback() ||
           (v6.is_v4_mapped() &&
            boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6).is_loopback());
}

} // namespace galeries
