// SPDX-License-Identifier: GPL-3.0-or-later
// Tells systemd how the service is doing (Type=notify): a datagram to the socket named by
// NOTIFY_SOCKET, as sd_notify(3) documents it. Written here rather than linking libsystemd
// for these few lines; without NOTIFY_SOCKET it does nothing.
#pragma once

#include <string_view>

namespace galeries {

// "READY=1", "STOPPING=1", "RELOADING=1", "STATUS=…" (several lines at once allowed).
// False when the message could not be sent; there is no one to tell then but the log.
bool notifieSystemd(std::string_view etat);

} // namespace galeries
