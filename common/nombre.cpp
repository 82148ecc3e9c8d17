// SPDX-License-Identifier: GPL-3.0-or-later
#include "nombre.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace nombre {

double litDebut(std::string_view texte) {
    std::size_t i = 0;
    const std::size_t n = texte.size();
    while (i < n && (texte[i] == ' ' || texte[i] == '\t'))
        ++i;
    const std::size_t debut = i;
    if (i < n && (texte[i] == '+' || texte[i] == '-'))
        ++i;
    std::size_t chiffres = 0;
    while (i < n && texte[i] >= '0' && texte[i] <= '9') {
        ++i;
        ++chiffres;
    }
    if (i < n && texte[i] == '.') {
        ++i;
        while (i < n && texte[i] >= '0' && texte[i] <= '9') {
            ++i;
            ++chiffres;
        }
    }
    if (chiffres == 0)
        return 0.0;
    // An exponent only counts when digits follow it.
    if (i < n && (texte[i] == 'e' || texte[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < n && (texte[j] == '+' || texte[j] == '-'))
            ++j;
        if (j < n && texte[j] >= '0' && texte[j] <= '9') {
            while (j < n && texte[j] >= '0' && texte[j] <= '9')
                ++j;
            i = j;
        }
    }
    // from_chars ignores the locale (Qt programs run under the user's one) and takes no '+'.
    std::size_t d = debut;
    bool negatif = false;
    if (texte[d] == '+' || texte[d] == '-') {
        negatif = texte[d] == '-';
        ++d;
    }
    double v = 0.0;
    const auto [fin, erreur] = std::from_chars(texte.data() + d, texte.data() + i, v);
    (void)fin;
    if (erreur == std::errc::result_out_of_range) {
        // Too large saturates, too small (a negative exponent) is 0.
        const auto e = texte.substr(d, i - d).find_first_of("eE");
        const bool petit = e != std::string_view::npos && texte[d + e + 1] == '-';
        v = petit ? 0.0 : std::numeric_limits<double>::max();
    }
    return negatif ? -v : v;
}

long long arrondiPair(double valeur) {
    if (!std::isfinite(valeur))
        return 0;
    const double r = std::nearbyint(valeur); // default rounding mode: to nearest, ties to even
    if (r >= 9.2e18)
        return std::numeric_limits<long long>::max();
    if (r <= -9.2e18)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(r);
}

} // namespace nombre
