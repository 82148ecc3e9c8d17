// SPDX-License-Identifier: GPL-3.0-or-later
// The body of an answer sent with a Content-Encoding, decoded as its pieces come (gzip,
// deflate), so that compressed bytes never reach the file that is read back as text.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>

class Decompression {
public:
    // Receives each decoded piece; false stops the decoding.
    using Sortie = std::function<bool(QByteArrayView)>;

    // `codage`: the Content-Encoding's value (a list, lower case); empty or "identity" for a
    // body sent as it is.
    explicit Decompression(QByteArrayView codage);
    ~Decompression();
    Decompression(const Decompression&) = delete;
    Decompression& operator=(const Decompression&) = delete;

    // Whether the body is compressed at all; nothing else to call when it is not.
    bool active() const { return actif_; }
    // False when the coding is one this reader does not decode: raison() tells it.
    bool prise() const { return raison_.isEmpty(); }
    // Decodes `octets` and hands on what they give; false when the stream is corrupt or
    // `sortie` refused a piece (raison() is empty then).
    bool decode(QByteArrayView octets, const Sortie& sortie);
    // The body has ended: false when the compressed stream stopped short.
    bool termine();
    const QString& raison() const { return raison_; }

private:
    struct Flux;
    std::unique_ptr<Flux> flux_;
    QByteArray nom_; // "gzip" or "deflate"
    QByteArray debutDeflate_;
    bool actif_ = false;
    bool debut_ = true;
    bool fini_ = false;
    bool ignore_ = false; // what follows the stream's end is not a new gzip member
    QString raison_;
};
