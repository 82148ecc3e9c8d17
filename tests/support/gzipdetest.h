// SPDX-License-Identifier: GPL-3.0-or-later
// A gzip stream read back with zlib itself, apart from the code under test: what the server
// compressed must come out as the plain answer.
#pragma once

#include <string>
#include <string_view>

#include <zlib.h>

// The bytes `gz` holds, or a text in angle brackets saying why it is no whole gzip stream.
inline std::string decompresseGzip(std::string_view gz) {
    z_stream z{};
    if (inflateInit2(&z, 16 + 15) != Z_OK)
        return "<inflateInit2>";
    std::string s;
    char tampon[16384];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
    z.avail_in = static_cast<uInt>(gz.size());
    int r = Z_OK;
    while (r == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(tampon);
        z.avail_out = sizeof tampon;
        r = inflate(&z, Z_NO_FLUSH);
        s.append(tampon, sizeof tampon - z.avail_out);
    }
    inflateEnd(&z);
    return r == Z_STREAM_END && z.avail_in == 0 ? s : "<flux gzip invalide>";
}
