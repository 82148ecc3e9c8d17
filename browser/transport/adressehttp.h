// SPDX-License-Identifier: GPL-3.0-or-later
// An http address in its plainest form, read without QUrl's parser: the gallery's own
// addresses, which make most requests. Parsing them with QUrl cost as much as the rest of
// the request's own work; anything less plain is left to QUrl.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

struct AdresseHttp {
    QString hote;          // as QUrl::host() gives it
    quint16 port;          // 80 when none is written
    bool portEcrit;        // whether the address writes it
    QByteArray cible;      // the request target, as QUrl encodes it
    QByteArray hoteEntete; // for the Host header: the host, and its port unless 80
    QString hotePort;      // "host:port", the port always written
};

// The address when it is "http://" (lower case), a host of lower-case names or an IPv4
// address in its usual form, an optional port, then a path of characters that need no
// encoding and percent escapes of the others, with no user name and no fragment. QUrl reads
// such an address the same way; std::nullopt for any other, which QUrl must read.
std::optional<AdresseHttp> lisAdresseSimple(QStringView url);
