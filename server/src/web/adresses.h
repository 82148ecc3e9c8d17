// SPDX-License-Identifier: GPL-3.0-or-later
// The pages' addresses: a category's, a sub-category's and a drawing's, percent-encoded, and
// the zaq: link that opens the same drawing in Lumenar ASCII. The appending forms write into
// the one text a page is made in.
#pragma once

#include "galerie/catalogue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace galeries {

// Every byte but A-Z a-z 0-9 - . _ ~ (and "/" when `garderBarres`) as %XX, upper case.
std::string encodePourcent(std::string_view octets, bool garderBarres = false);
void ajouteEncodePourcent(std::string& s, std::string_view octets, bool garderBarres = false);

// The page addresses of a category, a sub-category and a drawing.
std::string adresseCategorie(const Categorie& c);
std::string adresseSousCategorie(const SousCategorie& sc);
std::string adresseDessin(const Dessin& d);
void ajouteAdresseCategorie(std::string& s, const Categorie& c);
void ajouteAdresseSousCategorie(std::string& s, const SousCategorie& sc);
void ajouteAdresseDessin(std::string& s, const Dessin& d);

// The link the browser opens the drawing with, "zaq://Animaux/Chats/7": its file name
// without ".txt". `pourHref` percent-encodes it (a web browser refuses spaces and other
// reserved characters in that place).
std::string lienZaq(const Dessin& d, bool pourHref);

// "Animaux/Chats/7.txt" as "Animaux/Chats/7".
std::string fichierSansExtension(const Dessin& d);

// `n` in decimal, appended, without a temporary text.
inline void ajouteNombre(std::string& s, std::uint64_t n) {
    char chiffres[20];
    std::size_t k = sizeof chiffres;
    do {
        chiffres[--k] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    s.append(chiffres + k, sizeof chiffres - k);
}

} // namespace galeries
