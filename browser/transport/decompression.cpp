// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport/decompression.h"

#include <QCoreApplication>
#include <QList>

#include <zlib.h>

#include <cstring>

// Holds zlib's state out of the header. `ouvert` is set only once inflateInit2 has succeeded, so
// the destructor never ends a stream that was not initialised.
struct Decompression::Flux {
    z_stream z{};
    bool ouvert = false;
    ~Flux() {
        if (ouvert)
            inflateEnd(&z);
    }
};

namespace {
constexpr qsizetype kMorceauSortie = 64 * 1024;

// zlib's own framing (two header bytes whose value is a multiple of 31, method 8): what
// "deflate" names; many servers send the bare deflate stream instead, which browsers take too.
bool enteteZlib(unsigned char a, unsigned char b) {
    // For 0x78 0x9C, the low half of the first byte is 8, the high half 7, and 0x789C = 30876 = 31
    // * 996, so the pair is accepted.
    return (a & 0x0F) == 8 && (a >> 4) <= 7 && ((a << 8) | b) % 31 == 0;
}
} // namespace

// Leaves one of three states: inactive (the body passes through), active with raison_ set
// (decode() and termine() refuse), or active with a stream ready. Empty entries and "identity" do
// not count, so "identity, gzip" is plain gzip.
Decompression::Decompression(QByteArrayView codage) {
    QList<QByteArray> codages;
    for (const QByteArray& c : QByteArray(codage.data(), codage.size()).split(',')) {
        const QByteArray nom = c.trimmed();
        if (!nom.isEmpty() && nom != "identity")
            codages << nom;
    }
    if (codages.isEmpty())
        return;
    actif_ = true;
    if (codages.size() > 1) {
        raison_ =
            QCoreApplication::translate(
                "Decompression", "Réponse compressée plusieurs fois (%1) : non prise en charge.")
                .arg(QString::fromLatin1(codage.data(), codage.size()));
        return;
    }
    nom_ = codages.first() == "x-gzip" ? QByteArray("gzip") : codages.first();
    if (nom_ != "gzip" && nom_ != "deflate") {
        raison_ = QCoreApplication::translate(
                      "Decompression", "Réponse compressée en « %1 » : codage non pris en charge.")
                      .arg(QString::fromLatin1(nom_.left(40)));
        return;
    }
    // inflateInit2 waits for decode(), since deflate's framing is known only from the first bytes.
    flux_ = std::make_unique<Flux>();
}

// Defined here because destroying the unique_ptr needs the complete Flux type.
Decompression::~Decompression() = default;

bool Decompression::decode(QByteArrayView recus, const Sortie& sortie) {
    if (!actif_)
        return sortie(recus);
    // A corruption found earlier also leaves raison_ filled, so later pieces are refused at once.
    if (!prise())
        return false;
    // The first two bytes decide deflate's framing: a first piece of one byte waits for the
    // next.
    QByteArray debut;
    QByteArrayView octets = recus;
    if (debut_ && nom_ == "deflate") {
        debut = debutDeflate_ + QByteArray(recus.data(), recus.size());
        if (debut.size() < 2) {
            debutDeflate_ = debut;
            return true;
        }
        debutDeflate_.clear();
        // `octets` now views `debut`, which is why that array is declared outside this block and
        // must outlive the loop.
        octets = debut;
    }
    const auto corrompue = [this] {
        raison_ = QCoreApplication::translate(
                      "Decompression", "Réponse compressée (%1) illisible : données corrompues.")
                      .arg(QString::fromLatin1(nom_));
        return false;
    };
    while (!octets.isEmpty()) {
        if (fini_) {
            // gzip allows several members one after the other; anything else after the end
            // of the stream is ignored, as browsers do.
            if (ignore_ || nom_ != "gzip" || static_cast<unsigned char>(octets[0]) != 0x1f) {
                ignore_ = true;
                return true;
            }
            // Keeps the window and gzip mode chosen at opening and restarts at the next member's
            // header.
            inflateReset(&flux_->z);
            fini_ = false;
        }
        if (!flux_->ouvert) {
            // In zlib's convention 15 + 16 expects a gzip wrapper, 15 a zlib one and -15 a bare
            // deflate stream, all with a 32 KiB window.
            int fenetre = 15 + 16;
            if (nom_ == "deflate" && octets.size() >= 2) {
                fenetre = enteteZlib(static_cast<unsigned char>(octets[0]),
                                     static_cast<unsigned char>(octets[1]))
                              ? 15
                              : -15;
            }
            if (inflateInit2(&flux_->z, fenetre) != Z_OK)
                return corrompue();
            flux_->ouvert = true;
        }
        debut_ = false;
        z_stream& z = flux_->z;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(octets.data()));
        // zlib counts input in a uInt; a larger piece is taken in several turns of the outer loop.
        z.avail_in = uInt(std::min<qsizetype>(octets.size(), 1 << 30));
        const qsizetype donne = z.avail_in;
        char tampon[kMorceauSortie];
        int etat = Z_OK;
        // A full buffer may mean more output is waiting, even with all input consumed: 150000
        // decoded bytes leave as 65536, 65536 and 18928. If the output ends exactly on a full
        // buffer, the extra turn gives Z_BUF_ERROR with no input left, which is not an error.
        do {
            z.next_out = reinterpret_cast<Bytef*>(tampon);
            z.avail_out = uInt(sizeof tampon);
            etat = inflate(&z, Z_NO_FLUSH);
            if (etat != Z_OK && etat != Z_STREAM_END && etat != Z_BUF_ERROR)
                return corrompue();
            const qsizetype produit = qsizetype(sizeof tampon) - z.avail_out;
            if (produit > 0 && !sortie(QByteArrayView(tampon, produit)))
                return false;
            if (etat == Z_BUF_ERROR && produit == 0 && z.avail_in > 0)
                return corrompue();
        } while (etat != Z_STREAM_END && (z.avail_in > 0 || z.avail_out == 0));
        // Drops only what zlib consumed: bytes left after a stream's end are examined by the next
        // turn as a possible new member.
        octets = octets.sliced(donne - z.avail_in);
        if (etat == Z_STREAM_END)
            fini_ = true;
    }
    return true;
}

bool Decompression::termine() {
    if (!actif_)
        return true;
    if (!prise())
        return false;
    // An empty body stays an empty answer; a stream begun must have reached its end.
    if ((debut_ && debutDeflate_.isEmpty()) || fini_)
        return true;
    raison_ = QCoreApplication::translate("Decompression", "Réponse compressée (%1) incomplète.")
                  .arg(QString::fromLatin1(nom_));
    return false;
}
