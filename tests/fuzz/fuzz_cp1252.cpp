// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows-1252 codec: every byte string survives the round trip, both through QString
// and through UTF-8; any UTF-8 input (broken or not) converts without harm.
#include "commun.h"
#include "cp1252.h"

#include <string>
#include <string_view>

namespace {
bool utf8Valide(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size())).toUtf8() ==
           QByteArray(s.data(), qsizetype(s.size()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const std::string_view octets(reinterpret_cast<const char*>(donnees), taille);
    const QByteArray a(octets.data(), qsizetype(taille));
    const QString t = texte::depuisAnsi(a);
    VERIFIE(t.size() == a.size());
    VERIFIE(texte::versAnsi(t) == a);

    const std::string utf8 = cp1252::versUtf8(octets);
    VERIFIE(utf8Valide(utf8));
    VERIFIE(QString::fromStdString(utf8) == t);
    VERIFIE(cp1252::depuisUtf8(utf8) == octets);

    // The same bytes read as UTF-8: never longer than the input, back to valid UTF-8.
    const std::string depuis = cp1252::depuisUtf8(octets);
    VERIFIE(depuis.size() <= taille);
    VERIFIE(utf8Valide(cp1252::versUtf8(depuis)));
    return 0;
}
