// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport/adressehttp.h"

namespace {

bool lettre(QChar q) {
    const char16_t c = q.unicode();
    return c >= 'a' && c <= 'z';
}
bool chiffre(QChar q) {
    const char16_t c = q.unicode();
    return c >= '0' && c <= '9';
}
bool hexMajuscule(QChar q) {
    const char16_t c = q.unicode();
    return chiffre(c) || (c >= 'A' && c <= 'F');
}
int valeurHex(QChar q) {
    const char16_t c = q.unicode();
    return chiffre(c) ? c - '0' : c - 'A' + 10;
}

// Four decimal numbers up to 255 without leading zeros: QUrl rewrites any other numeric form.
bool ipv4Usuelle(QStringView h) {
    int parties = 0;
    qsizetype i = 0;
    while (i <= h.size()) {
        qsizetype j = i;
        while (j < h.size() && chiffre(h[j]))
            ++j;
        const qsizetype n = j - i;
        if (n == 0 || n > 3 || (n > 1 && h[i] == '0'))
            return false;
        int valeur = 0;
        for (qsizetype k = i; k < j; ++k)
            valeur = valeur * 10 + (h[k].unicode() - '0');
        if (valeur > 255)
            return false;
        ++parties;
        if (j == h.size())
            break;
        if (h[j] != '.')
            return false;
        i = j + 1;
    }
    return parties == 4;
}

// Labels of lower-case letters, digits and inner dashes, each beginning with a letter (a
// digit first may make an IPv4 address QUrl rewrites), none in punycode.
bool nomSimple(QStringView h) {
    if (h.isEmpty() || h.size() > 253)
        return false;
    qsizetype debut = 0;
    for (qsizetype i = 0; i <= h.size(); ++i) {
        if (i < h.size() && h[i] != '.') {
            if (!lettre(h[i]) && !chiffre(h[i]) && h[i] != '-')
                return false;
            continue;
        }
        const QStringView etiquette = h.sliced(debut, i - debut);
        if (etiquette.isEmpty() || etiquette.size() > 63 || !lettre(etiquette.front()) ||
            etiquette.back() == '-' || etiquette.startsWith(u"xn--"))
            return false;
        debut = i + 1;
    }
    return true;
}

bool nonReserve(QChar q) {
    const char16_t c = q.unicode();
    return lettre(c) || (c >= 'A' && c <= 'Z') || chiffre(c) || c == '-' || c == '.' || c == '_' ||
           c == '~';
}

// Characters QUrl leaves as they are in a path and query: the unreserved ones and the
// delimiters the gallery's addresses use.
bool telQuel(QChar q) {
    const char16_t c = q.unicode();
    return nonReserve(c) || c == '/' || c == '?' || c == '=' || c == '&';
}

} // namespace

std::optional<AdresseHttp> lisAdresseSimple(QStringView url) {
    if (!url.startsWith(u"http://"))
        return std::nullopt;
    const QStringView reste = url.sliced(7);
    const qsizetype finAutorite = reste.indexOf(u'/');
    if (finAutorite <= 0)
        return std::nullopt;
    const QStringView autorite = reste.first(finAutorite);
    const QStringView cible = reste.sliced(finAutorite);
    QStringView hote = autorite;
    int port = 80;
    if (const qsizetype dp = autorite.indexOf(u':'); dp >= 0) {
        hote = autorite.first(dp);
        const QStringView p = autorite.sliced(dp + 1);
        if (p.isEmpty() || p.size() > 5 || p.front() == '0')
            return std::nullopt;
        port = 0;
        for (QChar c : p) {
            if (!chiffre(c))
                return std::nullopt;
            port = port * 10 + (c.unicode() - '0');
        }
        if (port > 65535)
            return std::nullopt;
    }
    if (!ipv4Usuelle(hote) && !nomSimple(hote))
        return std::nullopt;
    // Dot segments are left to QUrl, as are escapes of characters that need none (QUrl may
    // write them plainly) and lower-case escapes.
    QByteArray octets;
    octets.resize(cible.size());
    for (qsizetype i = 0; i < cible.size(); ++i) {
        const char16_t c = cible[i].unicode();
        if (c == '%') {
            if (i + 2 >= cible.size() || !hexMajuscule(cible[i + 1]) || !hexMajuscule(cible[i + 2]))
                return std::nullopt;
            const int octet = valeurHex(cible[i + 1]) * 16 + valeurHex(cible[i + 2]);
            if (octet < 0x80 && nonReserve(QChar(char16_t(octet))))
                return std::nullopt;
        } else if (!telQuel(c)) {
            return std::nullopt;
        } else if (c == '.' && cible[i - 1] == '/' &&
                   (i + 1 == cible.size() || cible[i + 1] == '/' || cible[i + 1] == '?' ||
                    cible[i + 1] == '.')) {
            return std::nullopt;
        }
        octets[i] = char(c);
    }
    AdresseHttp a{hote.toString(), quint16(port), hote.size() < autorite.size(), octets, {}, {}};
    // As the Host header and the messages write them: the port in the header only when it is
    // not 80, always in the messages.
    if (port == 80) {
        a.hoteEntete = a.hote.toLatin1();
        a.hotePort = a.hote + QStringLiteral(":80");
    } else {
        a.hotePort = autorite.toString();
        a.hoteEntete = a.hotePort.toLatin1();
    }
    return a;
}
