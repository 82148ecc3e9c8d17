// SPDX-License-Identifier: GPL-3.0-or-later
// The gallery for visitors who only have a web browser: read-only HTML pages (home, category,
// sub-category, drawing, search), each with the zaq: link that opens the same place in
// Lumenar ASCII. Pure page building: the router (aiguillage) hands over the request target and
// sends back what comes out. Pages are UTF-8; the browser's answers stay Windows-1252.
#pragma once

#include "cache/cachereponses.h"
#include "galerie/catalogue.h"
#include "stockage/stockage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace galeries {

struct PageWeb {
    int statut = 200;
    std::string type;                                         // Content-Type
    std::vector<std::pair<std::string, std::string>> entetes; // every other header
    std::string corps;
    bool baseEnPanne = false; // the storage could not answer: the page says only that
    // What the page was made from, for the answer cache; `fichier` the drawing's.
    Portee portee = Portee::Aucune;
    std::string fichier{};
};

// `cible`: the request target as it arrived, path and query, still percent-encoded
// ("/dessin/Animaux/Chats/1", "/recherche?q=chat+noir"). GET and HEAD only are meant.
// Addresses:
//   /                                   categories, sub-categories, counters
//   /categorie/<cat>/                   a category's sub-categories
//   /categorie/<cat>/<sous-cat>/        a sub-category's drawings
//   /dessin/<cat>/<sous-cat>/<n>        one drawing, its rating and comments
//   /recherche?q=…                      the search of the browser
//   /style.css, adresseStyle()          the one stylesheet
//   /favicon.ico                        the program's icon
// Names are percent-encoded UTF-8. Anything else is a 404 page.
PageWeb pageWeb(const Catalogue& catalogue, Stockage& base, std::string_view cible);
// The drawing whose page `cible` asks for, when that page is made of the catalogue and the
// drawing's FicheDessin alone (not a redirection, not a 404); null otherwise.
const Dessin* dessinDeLaPage(const Catalogue& catalogue, std::string_view cible);
// That page, as pageWeb() makes it from the same FicheDessin.
PageWeb pageDessin(const Catalogue& catalogue, const Dessin& d, const FicheDessin& fiche);
// True when the page at `cible` is a constant (the stylesheet, the favicon): no gallery, no
// storage.
bool estPageConstante(std::string_view cible);
// The stylesheet's address in the pages, "/style.<hash>.css": cached a year, immutable.
std::string_view adresseStyle();

// --- where the pages are, for search engines

// The protocol's limit of addresses in one sitemap file.
inline constexpr std::size_t kAdressesParPlanMax = 50000;
// True for /robots.txt, /sitemap.xml and /sitemap-<n>.xml: answered by pagePlan().
bool estPagePlan(std::string_view chemin);
// Those answers. `origine`: the site's public origin ("https://galerie.example.org", no
// trailing "/"), which the addresses start with; empty when unknown (robots.txt names no
// sitemap, the sitemaps are 404). /sitemap.xml is the index of the files /sitemap-1.xml…,
// each of at most `parFichier` addresses: the home page, every category and sub-category,
// then every drawing, in the catalogue's order; a drawing's lastmod is its file's.
PageWeb pagePlan(const Catalogue& catalogue, std::string_view chemin, std::string_view origine,
                 std::size_t parFichier = kAdressesParPlanMax);
// "scheme://host[:port]" from a Host field, or from a trusted proxy's X-Forwarded-Host and
// X-Forwarded-Proto (the last value of each, as the nearest proxy wrote it), lower case;
// empty when the host is no DNS name or IP literal with an optional port.
std::string origineDemandee(std::string_view hote, std::string_view hoteTransmis = {},
                            std::string_view protocoleTransmis = {});
// An operator's public address ("https://galerie.example.org/") as an origin, the same way;
// empty when it is not http(s)://host[:port] with at most a "/" after.
std::string origineConfiguree(std::string_view adresse);
// "2027-01-04T23:43:32Z" (W3C datetime, UTC).
std::string dateW3c(std::int64_t secondes);

// --- compression

// True when an Accept-Encoding value (the fields joined by ",") takes gzip: "gzip" or
// "x-gzip", or "*" without gzip refused, at a weight above 0.
bool accepteGzip(std::string_view codages);
// `octets` in the gzip format (RFC 1952).
std::string compresseGzip(std::string_view octets);
// True when `cible` asks for the search page.
bool estPageRecherche(std::string_view cible);

// --- the pieces, for the tests

// Text as HTML text or attribute value: & < > " ' as entities, controls (LF and tab kept) as
// numeric references, so that the page shows every character as it is. UTF-8 in and out.
std::string echappeHtml(std::string_view utf8);

// The server's inline markup as the browser reads it (passes g, i, s; a pass runs while a
// lower-case opening tag remains, takes the first opening tag of either case and the first
// closing tag from the start; an opening tag without closing tag formats to the end; a closing
// tag before its opening tag stays as text and formats nothing) turned into <b>, <i> and <u>;
// everything else escaped. UTF-8 in and out; meant for short texts (one comment).
std::string htmlDesBalises(std::string_view utf8);

// Every byte but A-Z a-z 0-9 - . _ ~ (and "/" when `garderBarres`) as %XX, upper case.
std::string encodePourcent(std::string_view octets, bool garderBarres = false);

// The page addresses of a category, a sub-category and a drawing.
std::string adresseCategorie(const Categorie& c);
std::string adresseSousCategorie(const SousCategorie& sc);
std::string adresseDessin(const Dessin& d);

// The link the browser opens the drawing with, "zaq://Animaux/Chats/7": its file name
// without ".txt". `pourHref` percent-encodes it (a web browser refuses spaces and other
// reserved characters in that place).
std::string lienZaq(const Dessin& d, bool pourHref);

} // namespace galeries
