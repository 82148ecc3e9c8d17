// SPDX-License-Identifier: GPL-3.0-or-later
// The gallery for visitors who only have a web browser: read-only HTML pages (home, category,
// sub-category, drawing, search), each with the zaq: link that opens the same place in
// Lumenar ASCII. Pure page building: the router (aiguillage) hands over the request target and
// sends back what comes out. Pages are UTF-8; the browser's answers stay Windows-1252.
#pragma once

#include "galerie/catalogue.h"
#include "langues/langues.h"
#include "stockage/stockage.h"
#include "web/adresses.h"
#include "web/compression.h"
#include "web/page.h"
#include "web/plan.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace galeries {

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
//
// Every page is in French, or in the language of a translation: "/en/…" is the page "…" in
// English, whatever the visitor's browser asks, and the page's own links keep "/en"; any
// other address in the language the visitor's Accept-Language prefers (French by default),
// its links as they are. Each page links to itself in the other languages.
struct DemandePage {
    std::string_view cible;   // without the language's part ("/dessin/a/b/7")
    langues::Langue langue{}; // the pages' language
    bool parAdresse = false;  // named by the address: Accept-Language is not read
};
// How the page at `cible` (as sent) is asked for by a visitor whose Accept-Language is
// `languesAcceptees`.
DemandePage demandePage(std::string_view cible, std::string_view languesAcceptees);
// "/en": what the pages' addresses in a language start with.
std::string_view prefixeDeLangue(langues::Langue langue);
PageWeb pageWeb(const Catalogue& catalogue, Stockage& base, const DemandePage& demande);
PageWeb pageWeb(const Catalogue& catalogue, Stockage& base, std::string_view cible,
                std::string_view languesAcceptees = {});
// The drawing whose page `cible` (without the language's part) asks for, when that page is
// made of the catalogue and the drawing's FicheDessin alone (not a redirection, not a 404);
// null otherwise.
const Dessin* dessinDeLaPage(const Catalogue& catalogue, std::string_view cible);
// That page, as pageWeb() makes it from the same FicheDessin.
PageWeb pageDessin(const Catalogue& catalogue, const Dessin& d, const FicheDessin& fiche,
                   const DemandePage& demande = {});
// True when the page at `cible` is a constant (the stylesheet, the favicon): no gallery, no
// storage.
bool estPageConstante(std::string_view cible);
// The stylesheet's address in the pages, "/style.<hash>.css": cached a year, immutable.
std::string_view adresseStyle();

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

} // namespace galeries
