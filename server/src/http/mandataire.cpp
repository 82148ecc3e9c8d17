// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/mandataire.h"

#include "visiteur/visiteur.h"

namespace galeries {

// Brings addresses from a forwarding header or a socket to the one spelling adresseLue() gives, so
// that the results can be compared as plain strings.
std::string derniereAdresseTransmise(std::string_view valeur) {
    const std::size_t virgule = valeur.rfind(',');
    // Without a comma the whole value is the last element.
    std::string_view a = virgule == std::string_view::npos ? valeur : valeur.substr(virgule + 1);
    while (!a.empty() && (a.front() == ' ' || a.front() == '\t'))
        a.remove_prefix(1);
    while (!a.empty() && (a.back() == ' ' || a.back() == '\t'))
        a.remove_suffix(1);
    return adresseLue(a);
}

std::string adresseNormalisee(const boost::asio::ip::address& adresse) {
    // Read from the bytes, without the zone Asio would write as the interface's name.
    if (adresse.is_v6())
        return adresseLue(boost::asio::ip::address_v6(adresse.to_v6().to_bytes()).to_string());
    return adresseLue(adresse.to_string());
}

bool estBoucleLocale(std::string_view adresse) {
    // Normalised first, so that the two tests below need to know only one spelling of each
    // loopback address.
    const std::string a = adresseLue(adresse);
    return a == "::1" || a.starts_with("127.");
}

} // namespace galeries
