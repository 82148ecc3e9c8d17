// SPDX-License-Identifier: GPL-3.0-or-later
// The rating pictures (doigt0.gif … doigt5.gif), read once and shared by every window that
// shows the same one.
#pragma once

#include <QPixmap>
#include <QString>

namespace imagesnotes {

// The picture of the file `chemin`, read again only when the file changed (its size or its
// time); null, with why in `erreur`, when it cannot be read.
QPixmap lit(const QString& chemin, QString& erreur);

} // namespace imagesnotes
