// SPDX-License-Identifier: GPL-3.0-or-later
#include "systeme/notification.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace galeries {

// Sends one datagram of state to the socket named in the environment. Having no name counts as
// success, an unusable one as failure, and a send is good only when all bytes went out; the socket
// is closed either way.
bool notifieSystemd(std::string_view etat) {
    const char* chemin = std::getenv("NOTIFY_SOCKET");
    if (!chemin || !*chemin)
        return true;
    const std::size_t longueur = std::strlen(chemin);
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    // "@name": an abstract socket, its first byte zero.
    if ((chemin[0] != '/' && chemin[0] != '@') || longueur >= sizeof adresse.sun_path)
        return false;
    std::memcpy(adresse.sun_path, chemin, longueur);
    if (chemin[0] == '@')
        adresse.sun_path[0] = '\0';
    const int s = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return false;
    // Counts the path without a closing zero: in an abstract name every byte counted is part of
    // the name.
    const auto taille = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + longueur);
    const ssize_t envoye = ::sendto(s, etat.data(), etat.size(), MSG_NOSIGNAL,
                                    reinterpret_cast<const sockaddr*>(&adresse), taille);
    ::close(s);
    return envoye == static_cast<ssize_t>(etat.size());
}

} // namespace galeries
