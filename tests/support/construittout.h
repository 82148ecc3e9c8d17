// SPDX-License-Identifier: GPL-3.0-or-later
// Windows that make some controls the first time they are used ("construitTout"): the tests
// that reach controls by name, or walk them all, have them made first.
#pragma once

#include <QMetaObject>
#include <QObject>

// Makes them now; false for an object that makes none so.
inline bool construitTout(const QObject* fenetre) {
    return fenetre && fenetre->metaObject()->indexOfMethod("construitTout()") >= 0 &&
           QMetaObject::invokeMethod(const_cast<QObject*>(fenetre), "construitTout");
}
