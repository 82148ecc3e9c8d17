// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/compression.h"

#include "web/champs.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include <zlib.h>

namespace galeries {

using champs::derniereValeur;
using champs::egauxSansCasse;

bool accepteGzip(std::string_view codages) {
    // Kept apart until the end, so that what is said of gzip wins over "*" wherever each stands:
    // "gzip;q=0, *" gives false.
    std::optional<bool> gzip, tous;
    while (!codages.empty()) {
        const std::size_t virgule = codages.find(',');
        std::string_view element = codages.substr(0, virgule);
        codages =
            virgule == std::string_view::npos ? std::string_view() : codages.substr(virgule + 1);
        const std::size_t pointVirgule = element.find(';');
        // The element holds no comma any more, so derniereValeur() does nothing here but trim the
        // blanks around the name.
        std::string_view nom = derniereValeur(element.substr(0, pointVirgule));
        bool poids = true;
        if (pointVirgule != std::string_view::npos) {
            std::string_view q = derniereValeur(element.substr(pointVirgule + 1));
            // A parameter that is not a weight leaves `poids` true. "q=0.5" stays true because of
            // its 5, "q=0.00" turns false.
            if (q.size() > 2 && (q[0] == 'q' || q[0] == 'Q') && q[1] == '=') {
                q.remove_prefix(2);
                // Zero is "0", "0.", "0.0", "0.00", "0.000".
                poids = !(q.front() == '0' && std::all_of(q.begin() + 1, q.end(), [](char c) {
                              return c == '.' || c == '0';
                          }));
            }
        }
        if (egauxSansCasse(nom, "gzip") || egauxSansCasse(nom, "x-gzip"))
            gzip = gzip.value_or(false) || poids;
        else if (nom == "*")
            tous = poids;
    }
    return gzip ? *gzip : tous.value_or(false);
}

std::string compresseGzip(std::string_view octets) {
    z_stream z{};
    // 16 + 15: the gzip wrapper around a full window.
    if (deflateInit2(&z, 6, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib : compression impossible");
    // deflateBound() gives room for the whole result, so a single deflate() with Z_FINISH is
    // enough and no loop is needed.
    std::string s(deflateBound(&z, static_cast<uLong>(octets.size())), '\0');
    // zlib's input pointer is not const by default; deflate() only reads from it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(octets.data()));
    z.avail_in = static_cast<uInt>(octets.size());
    z.next_out = reinterpret_cast<Bytef*>(s.data());
    z.avail_out = static_cast<uInt>(s.size());
    const int r = deflate(&z, Z_FINISH);
    // The size is read before deflateEnd(), and the result is checked after it, so that the throw
    // below does not leak zlib's state.
    s.resize(z.total_out);
    deflateEnd(&z);
    if (r != Z_STREAM_END)
        throw std::runtime_error("zlib : compression impossible");
    return s;
}

} // namespace galeries
