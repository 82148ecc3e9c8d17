// SPDX-License-Identifier: GPL-3.0-or-later
#include "cible/decodage.h"

#include <cctype>

namespace galeries {

namespace {
int valeurHexa(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

std::optional<std::string> decodeOctets(std::string_view valeur) {
    std::string sortie;
    sortie.reserve(valeur.size());
    for (std::size_t i = 0; i < valeur.size(); ++i) {
        if (valeur[i] != '%') {
            sortie += valeur[i];
            continue;
        }
        // Two characters must follow the "%": "%41" gives 4 * 16 + 1 = 65, "A", while a final "%4"
        // is refused.
        if (i + 2 >= valeur.size())
            return std::nullopt;
        const int haut = valeurHexa(valeur[i + 1]);
        const int bas = valeurHexa(valeur[i + 2]);
        if (haut < 0 || bas < 0)
            return std::nullopt;
        sortie += static_cast<char>(haut * 16 + bas);
        i += 2;
    }
    return sortie;
}

std::string formeOrigine(std::string_view cible) {
    const std::size_t fin = cible.find("://");
    if (cible.starts_with('/') || fin == std::string_view::npos)
        return std::string(cible);
    std::string schema(cible.substr(0, fin));
    for (char& c : schema)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (schema != "http" && schema != "https")
        return std::string(cible);
    const std::string_view reste = cible.substr(fin + 3);
    const std::size_t chemin = reste.find_first_of("/?#");
    if (chemin == std::string_view::npos)
        return "/";
    return (reste[chemin] == '/' ? "" : "/") + std::string(reste.substr(chemin));
}

} // namespace galeries
