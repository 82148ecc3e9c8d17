#include "cible/decodage.h"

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

} // namespace galeries
