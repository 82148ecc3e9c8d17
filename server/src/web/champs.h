// SPDX-License-Identifier: GPL-3.0-or-later
// Small readings the pages make of what a request gives (numbers in a path, the values of
// Accept-Encoding or X-Forwarded-Host).
#pragma once

#include <algorithm>
#include <string_view>

namespace galeries::champs {

// One to nine digits, nothing else.
inline bool estChiffres(std::string_view s) {
    return !s.empty() && s.size() <= 9 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The last value of a comma-separated list, spaces around it left out: the one the nearest
// proxy wrote.
inline std::string_view derniereValeur(std::string_view liste) {
    const std::size_t virgule = liste.rfind(',');
    std::string_view v = virgule == std::string_view::npos ? liste : liste.substr(virgule + 1);
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t'))
        v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t'))
        v.remove_suffix(1);
    return v;
}

// Equal, ASCII case ignored.
inline bool egauxSansCasse(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto bas = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return bas(x) == bas(y);
           });
}

} // namespace galeries::champs
