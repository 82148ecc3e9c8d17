// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the fuzz targets of the Qt programs: the input as they receive it.
#pragma once

#include "texte.h"
#include "verifie.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// The bytes as a server answer or a file becomes text: Windows-1252, one character a byte.
inline QString texteDe(const std::uint8_t* donnees, std::size_t taille) {
    return texte::depuisAnsi(QByteArray(reinterpret_cast<const char*>(donnees), qsizetype(taille)));
}
