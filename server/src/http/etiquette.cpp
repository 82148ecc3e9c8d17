// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/etiquette.h"

#include <cstdint>
#include <cstring>

namespace galeries {

std::string etiquettePour(std::string_view corps) {
    // FNV-1a over 8-byte words, then a final mix: cheap on a page of a few kilobytes and the
    // same on every machine.
    std::uint64_t h = 0xcbf29ce484222325ULL ^ corps.size();
    std::size_t i = 0;
    for (; i + 8 <= corps.size(); i += 8) {
        std::uint64_t mot;
        std::memcpy(&mot, corps.data() + i, 8);
        h = (h ^ mot) * 0x100000001b3ULL;
        h ^= h >> 29;
    }
    for (; i < corps.size(); ++i)
        h = (h ^ static_cast<unsigned char>(corps[i])) * 0x100000001b3ULL;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string e(18, '"');
    for (int k = 0; k < 16; ++k)
        e[static_cast<std::size_t>(16 - k)] = kHex[(h >> (4 * k)) & 0xF];
    return e;
}

namespace {
// Calls `f` with each element of a list of tags, blanks around it removed, until it says true.
template <class F> bool unDeLaListe(std::string_view valeur, F f) {
    while (!valeur.empty()) {
        const auto virgule = valeur.find(',');
        std::string_view t = valeur.substr(0, virgule);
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
        return t == "*" || (!cherchee.empty() && opaque(t) == cherchee);
    });
}

bool correspondFortement(std::string_view valeur, std::string_view etiquette) {
    return unDeLaListe(valeur, [&](std::string_view t) {
        return t == "*" || (!etiquette.empty() && !etiquette.starts_with("W/") && t == etiquette);
    });
}

} // namespace galeries
