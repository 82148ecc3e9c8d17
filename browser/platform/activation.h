// SPDX-License-Identifier: GPL-3.0-or-later
// Bringing the running browser's window to the front when a second start hands it a link.
// A desktop lets a window take the focus from the program the user is in only with proof of
// the user's action, which the launcher gives the second start: an XDG activation token
// (Wayland) or a startup-notification id (X11), in the environment.
#pragma once

#include <QString>

class QWidget;

namespace activation {

// Keeps the proof the launcher gave this process. First thing in main(): the connection to
// the window system takes the startup id out of the environment.
void retiensJeton();
// The proof kept (XDG_ACTIVATION_TOKEN, else DESKTOP_STARTUP_ID), empty when none was given.
QString jeton();

// The time of the user's action a startup-notification id carries ("…_TIME1234"), 0 when it
// carries none.
unsigned long tempsDuJeton(const QString& jeton);

// Shows `fenetre` at the front with the focus, as far as the desktop allows with `jeton`;
// with the id of a startup notification, also ends that notification.
void amene(QWidget* fenetre, const QString& jeton);

} // namespace activation
