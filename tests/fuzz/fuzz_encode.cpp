// SPDX-License-Identifier: GPL-3.0-or-later
// serveur::encodeValeur: whatever the value, one parameter value that decodes back to its
// Windows-1252 bytes.
#include "commun.h"
#include "gallery/serveur.h"

namespace {
bool garde(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}
bool hexa(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    // The value is any text: read the input as UTF-8, as typed text may hold any character.
    const QString valeur =
        QString::fromUtf8(reinterpret_cast<const char*>(donnees), qsizetype(taille));
    const QString code = serveur::encodeValeur(valeur);
    const QByteArray octets = code.toLatin1();
    VERIFIE(QString::fromLatin1(octets) == code);
    for (qsizetype i = 0; i < octets.size(); ++i) {
        if (octets[i] == '%') {
            VERIFIE(i + 2 < octets.size() && hexa(octets[i + 1]) && hexa(octets[i + 2]));
            i += 2;
        } else {
            VERIFIE(garde(octets[i]));
        }
    }
    VERIFIE(!code.contains(QLatin1Char('&')) && !code.contains(QLatin1Char('=')) &&
            !code.contains(QLatin1Char('#')) && !code.contains(QLatin1Char('+')));
    VERIFIE(QByteArray::fromPercentEncoding(octets) == texte::versAnsi(valeur));
    return 0;
}
