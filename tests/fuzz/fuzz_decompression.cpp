// SPDX-License-Identifier: GPL-3.0-or-later
// A compressed body from an unknown server, decoded by the transport: whatever the bytes,
// decoding them whole or in pieces gives the same text and the same verdict, and a stream
// refused once stays refused.
#include "transport/decompression.h"
#include "verifie.h"

#include <cstddef>
#include <cstdint>

namespace {
struct Lu {
    bool lisible;
    QByteArray texte;
};

Lu decode(QByteArrayView codage, QByteArrayView octets, qsizetype pas) {
    Decompression d(codage);
    QByteArray texte;
    bool ok = true;
    for (qsizetype i = 0; ok && i < octets.size(); i += pas)
        ok = d.decode(octets.sliced(i, std::min(pas, octets.size() - i)), [&](QByteArrayView b) {
            // A bound of the fuzz run's own, as the size limit is the transport's.
            if (texte.size() + b.size() > 16 * 1024 * 1024)
                return false;
            texte += b;
            return true;
        });
    return {ok && d.termine(), texte};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    if (taille == 0)
        return 0;
    // The first byte chooses the coding and the pieces' size.
    static constexpr const char* kCodages[] = {"gzip", "deflate", "x-gzip", "br"};
    const QByteArrayView codage(kCodages[donnees[0] & 3]);
    const qsizetype pas = 1 + (donnees[0] >> 2) % 17;
    const QByteArrayView octets(reinterpret_cast<const char*>(donnees) + 1, qsizetype(taille - 1));
    const Lu entier = decode(codage, octets, std::max<qsizetype>(1, octets.size()));
    const Lu morceaux = decode(codage, octets, pas);
    VERIFIE(entier.lisible == morceaux.lisible);
    if (entier.lisible)
        VERIFIE(entier.texte == morceaux.texte);
    if (codage == "br")
        VERIFIE(!entier.lisible || octets.isEmpty());
    return 0;
}
