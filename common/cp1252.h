// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252 text codec: the one-byte code page of every file and server answer.
#pragma once

#include <string>
#include <string_view>

namespace cp1252 {

// Unicode code point of one Windows-1252 byte. The five bytes the code page leaves
// undefined map to the C1 control of the same value, as Windows itself does.
char32_t versUnicode(unsigned char octet);

// Byte for a code point, or '?' when the code page cannot represent it.
unsigned char versOctet(char32_t point);

// A code point's UTF-8 bytes, appended.
void ajouteUtf8(std::string& sortie, char32_t point);

// UTF-8 <-> Windows-1252. Invalid UTF-8 bytes become '?'.
std::string depuisUtf8(std::string_view utf8);
// The same, appended to `sortie`.
void ajouteDepuisUtf8(std::string& sortie, std::string_view utf8);
// The same, a code point the code page lacks given to `equivalent` for a byte to stand in
// for it ('?' when there is none); `remplaces` tells whether any was.
std::string depuisUtf8(std::string_view utf8, unsigned char (*equivalent)(char32_t),
                       bool* remplaces);
std::string versUtf8(std::string_view octets);

// Whether the bytes are valid UTF-8 (no overlong forms, no surrogates).
bool estUtf8(std::string_view octets);

} // namespace cp1252
