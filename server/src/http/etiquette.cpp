// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/etiquette.h"

namespace galeries {

namespace {
// Calls `f` with each element of a list of tags, blanks around it removed, until it says true.
template <class F> bool unDeLaListe(std::string_view valeur, F f) {
    while (!valeur.empty()) {
        const auto virgule = valeur.find(',');
        std::string_view t = valeur.substr(0, virgule);
        // The last element has to be a case of its own: npos + 1 wraps to 0, so nothing would be
        // removed and the loop would never end. For `a, b` the first pass leaves ` b`, the second
        // leaves nothing.
        valeur.remove_prefix(virgule == std::string_view::npos ? valeur.size() : virgule + 1);
        while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
            t.remove_prefix(1);
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
            t.remove_suffix(1);
        if (f(t))
            return true;
    }
    return false;
}
} // namespace

bool correspondEtiquette(std::string_view valeur, std::string_view etiquette) {
    auto opaque = [](std::string_view t) {
        if (t.starts_with("W/"))
            t.remove_prefix(2);
        return t;
    };
    const std::string_view cherchee = opaque(etiquette);
    return unDeLaListe(valeur, [&](std::string_view t) {
        // An empty tag can match only "*"; without that test, the empty elements of a list such as
        // `a,,b` would equal it.
        return t == "*" || (!cherchee.empty() && opaque(t) == cherchee);
    });
}

bool correspondFortement(std::string_view valeur, std::string_view etiquette) {
    return unDeLaListe(valeur, [&](std::string_view t) {
        // A weak client tag needs no test of its own: its `W/` makes it differ from a strong
        // `etiquette`.
        return t == "*" || (!etiquette.empty() && !etiquette.starts_with("W/") && t == etiquette);
    });
}

} // namespace galeries
