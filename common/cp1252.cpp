// SPDX-License-Identifier: GPL-3.0-or-later
#include "cp1252.h"

#include <cstdint>
#include <cstring>

namespace cp1252 {

namespace {
// 0x80..0x9F; the gaps (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their own value.
constexpr char32_t kHaut[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

// The lead byte carries the length and the top bits, and each byte after it six more: 0x20AC gives
// E2 82 AC. The range of `c` is not checked here; from versUtf8 it comes out of versUnicode and
// takes three bytes at most.
void ajouteUtf8(std::string& sortie, char32_t c) {
    if (c < 0x80) {
        sortie += static_cast<char>(c);
    } else if (c < 0x800) {
        sortie += static_cast<char>(0xC0 | (c >> 6));
        sortie += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        sortie += static_cast<char>(0xE0 | (c >> 12));
        sortie += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        sortie += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        sortie += static_cast<char>(0xF0 | (c >> 18));
        sortie += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        sortie += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        sortie += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t versUnicode(unsigned char octet) {
    if (octet >= 0x80 && octet < 0xA0)
        return kHaut[octet - 0x80];
    return octet;
}

unsigned char versOctet(char32_t point) {
    if (point < 0x80 || (point >= 0xA0 && point <= 0xFF))
        return static_cast<unsigned char>(point);
    // Searched backwards through the same table versUnicode reads: 0x20AC sits at index 0 and
    // gives 0x80. The gaps hold their own value, so 0x81 finds itself and every byte survives a
    // round trip; the control 0x80 is not in the table and gives '?'.
    for (int i = 0; i < 32; ++i)
        if (kHaut[i] == point)
            return static_cast<unsigned char>(0x80 + i);
    return '?';
}

namespace {
// Reads one UTF-8 sequence at p; its length, or 0 when it is not a valid one (overlong
// forms and surrogates included).
int sequenceUtf8(const unsigned char* p, const unsigned char* fin, char32_t* point) {
    // Read before any bound is checked: the caller guarantees p < fin.
    const unsigned char c = *p;
    int suite = 0;
    char32_t v = 0;
    if (c < 0x80) {
        *point = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        suite = 1;
        v = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        suite = 2;
        v = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        suite = 3;
        v = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text is refused here, before the loop below could
    // read past `fin`.
    if (fin - p <= suite)
        return 0;
    for (int i = 1; i <= suite; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        v = (v << 6) | (p[i] & 0x3F);
    }
    // The smallest value that needs each length, indexed by the number of continuation bytes: C0
    // 80 decodes to 0, under 0x80, and is refused as overlong.
    constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (v < kMin[suite] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        return 0;
    *point = v;
    return suite + 1;
}
} // namespace

bool estUtf8(std::string_view octets) {
    const auto* p = reinterpret_cast<const unsigned char*>(octets.data());
    const auto* fin = p + octets.size();
    char32_t point = 0;
    while (p < fin) {
        const int n = sequenceUtf8(p, fin, &point);
        if (n == 0)
            return false;
        p += n;
    }
    return true;
}

namespace {
// `remplaces` is only ever set to true, so the caller clears it first; invalid bytes do not set
// it, nor do they reach `equivalent`. Both pointers may be null.
void ajoute(std::string& sortie, std::string_view utf8, unsigned char (*equivalent)(char32_t),
            bool* remplaces) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* fin = p + utf8.size();
    char32_t point = 0;
    while (p < fin) {
        // Runs of ASCII, most of any text here, are the same bytes in both: copied whole,
        // looked at eight bytes at a time.
        const auto* ascii = p;
        for (std::uint64_t mot; fin - ascii >= 8; ascii += 8) {
            // memcpy because the text may start at any address. A high bit in any of the eight
            // bytes stops the loop, and the byte loop after it finds exactly where the run ends.
            std::memcpy(&mot, ascii, 8);
            if (mot & 0x8080808080808080ULL)
                break;
        }
        while (ascii < fin && *ascii < 0x80)
            ++ascii;
        if (ascii != p) {
            sortie.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(ascii - p));
            p = ascii;
            // Back to the loop's test, since the run may have reached the end of the text.
            continue;
        }
        const int n = sequenceUtf8(p, fin, &point);
        // After a failure `point` still holds an earlier value, so it is not looked at.
        unsigned char octet = n == 0 ? '?' : versOctet(point);
        // Only ASCII's own '?' maps to '?', and it never comes this way.
        if (octet == '?' && n != 0) {
            if (remplaces)
                *remplaces = true;
            if (equivalent)
                octet = equivalent(point);
        }
        sortie += static_cast<char>(octet);
        // An invalid sequence costs one byte, and reading resumes at the next: a final E2 82 gives
        // two '?', and a valid character after a stray byte is kept.
        p += n == 0 ? 1 : n;
    }
}
} // namespace

std::string depuisUtf8(std::string_view utf8) {
    return depuisUtf8(utf8, nullptr, nullptr);
}

std::string depuisUtf8(std::string_view utf8, unsigned char (*equivalent)(char32_t),
                       bool* remplaces) {
    std::string sortie;
    // Each sequence gives a single byte, so the result never outgrows its input.
    sortie.reserve(utf8.size());
    ajoute(sortie, utf8, equivalent, remplaces);
    return sortie;
}

void ajouteDepuisUtf8(std::string& sortie, std::string_view utf8) {
    ajoute(sortie, utf8, nullptr, nullptr);
}

std::string versUtf8(std::string_view octets) {
    std::string sortie;
    // ASCII stays one byte, the rest takes two or three: an eighth more is room for a few accents,
    // and the string grows by itself beyond that.
    sortie.reserve(octets.size() + octets.size() / 8);
    for (char o : octets)
        ajouteUtf8(sortie, versUnicode(static_cast<unsigned char>(o)));
    return sortie;
}

} // namespace cp1252
