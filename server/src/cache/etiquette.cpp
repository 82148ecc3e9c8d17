// SPDX-License-Identifier: GPL-3.0-or-later
#include "cache/etiquette.h"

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

} // namespace galeries
