// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/adresses.h"

namespace galeries {

using namespace std::string_view_literals;

void ajouteEncodePourcent(std::string& s, std::string_view octets, bool garderBarres) {
    static constexpr char kHexa[] = "0123456789ABCDEF";
    for (char c : octets) {
        // The cast keeps bytes from 0x80 up positive, so the shift and the mask below give two
        // indices from 0 to 15: byte 0xE9 is written "%E9".
        const auto u = static_cast<unsigned char>(c);
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
            c == '-' || c == '.' || c == '_' || c == '~' || (garderBarres && c == '/')) {
            s += c;
        } else {
            s += '%';
            s += kHexa[u >> 4];
            s += kHexa[u & 0x0F];
        }
    }
}
std::string encodePourcent(std::string_view octets, bool garderBarres) {
    std::string s;
    s.reserve(octets.size());
    ajouteEncodePourcent(s, octets, garderBarres);
    return s;
}

void ajouteAdresseCategorie(std::string& s, const Categorie& c) {
    s += "/categorie/"sv;
    ajouteEncodePourcent(s, c.nom);
    s += '/';
}

void ajouteAdresseSousCategorie(std::string& s, const SousCategorie& sc) {
    const std::string_view id = sc.id;
    // The id is cut at its first "/" and each side encoded by itself, so the separator stays a
    // real slash while any reserved byte inside a name becomes %XX.
    const std::size_t barre = id.find('/');
    s += "/categorie/"sv;
    ajouteEncodePourcent(s, id.substr(0, barre));
    s += '/';
    ajouteEncodePourcent(s, id.substr(barre + 1));
    s += '/';
}

void ajouteAdresseDessin(std::string& s, const Dessin& d) {
    const std::string_view fichier = d.fichier;
    // For "Animaux/Chats/7.txt" the slashes are at 7 and 13: the names are the first 7 bytes, then
    // 5 bytes from place 8. The last part of the address comes from `numero`, not from the file
    // name.
    const std::size_t premiere = fichier.find('/');
    const std::size_t derniere = fichier.rfind('/');
    s += "/dessin/"sv;
    ajouteEncodePourcent(s, fichier.substr(0, premiere));
    s += '/';
    ajouteEncodePourcent(s, fichier.substr(premiere + 1, derniere - premiere - 1));
    s += '/';
    // ajouteNombre() takes an unsigned number; a negative one would turn into a huge value there.
    if (d.numero >= 0)
        ajouteNombre(s, static_cast<std::uint64_t>(d.numero));
    else
        s += std::to_string(d.numero);
}

std::string adresseCategorie(const Categorie& c) {
    std::string s;
    ajouteAdresseCategorie(s, c);
    return s;
}

std::string adresseSousCategorie(const SousCategorie& sc) {
    std::string s;
    ajouteAdresseSousCategorie(s, sc);
    return s;
}

std::string adresseDessin(const Dessin& d) {
    std::string s;
    ajouteAdresseDessin(s, d);
    return s;
}

std::string fichierSansExtension(const Dessin& d) {
    // Drops the last four bytes unread: the file name has to end in a dot and three letters.
    return d.fichier.substr(0, d.fichier.size() - 4);
}

std::string lienZaq(const Dessin& d, bool pourHref) {
    return "zaq://" +
           (pourHref ? encodePourcent(fichierSansExtension(d), true) : fichierSansExtension(d));
}

} // namespace galeries
