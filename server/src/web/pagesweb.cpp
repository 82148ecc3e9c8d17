// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/pagesweb.h"

#include "balisage.h"
#include "cible/decodage.h"
#include "cp1252.h"
#include "journal/journal.h"
#include "langues/marques.h"
#include "protocole/balises.h"
#include "protocole/reponses.h"
#include "stockage/recherche.h"
#include "web/adresses.h"
#include "web/champs.h"
#include "web/imagesfavicon.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace galeries {

using namespace std::string_view_literals;
using champs::estChiffres;
using langues::Langue;
using langues::Traductions;

namespace {

// No script anywhere, one stylesheet of our own, the search form posts back here. The pages
// fetch nothing, but auditing tools read robots.txt from the page itself.
constexpr const char* kPolitique =
    "default-src 'none'; style-src 'self'; img-src 'self'; connect-src 'self'; "
    "form-action 'self'; base-uri 'none'; frame-ancestors 'none'";

// The colours are custom properties that the dark scheme redefines under the same names, so the
// rules further down are written once for both. The style's address is computed from this text: a
// change here, even of a space, gives the sheet a new address and browsers fetch it again.
constexpr const char* kStyle = R"(:root {
  color-scheme: light dark;
  --fond: #f7f6f2; --carte: #ffffff; --texte: #1d1d1f; --doux: #5c5c63;
  --accent: #0b5cad; --sur-accent: #ffffff; --cadre: #d8d5cc;
}
@media (prefers-color-scheme: dark) {
  :root {
    --fond: #16171a; --carte: #1f2125; --texte: #e8e6e3; --doux: #a6a5ab;
    --accent: #8cc1ff; --sur-accent: #0d1117; --cadre: #3a3c42;
  }
}
*, *::before, *::after { box-sizing: border-box; }
html { -webkit-text-size-adjust: 100%; text-size-adjust: 100%; }
body {
  margin: 0; background: var(--fond); color: var(--texte);
  font: 1rem/1.5 system-ui, "Segoe UI", Roboto, "DejaVu Sans", sans-serif;
}
a { color: var(--accent); }
.bandeau {
  display: flex; flex-wrap: wrap; gap: .5rem 1rem; align-items: center;
  justify-content: space-between; padding: .75rem 1rem;
  background: var(--carte); border-bottom: 1px solid var(--cadre);
}
.marque { font-weight: 700; font-size: 1.15rem; color: var(--texte); text-decoration: none; }
.recherche { display: flex; gap: .4rem; flex: 1 1 16rem; min-width: 0; max-width: 30rem; }
.recherche input {
  flex: 1; min-width: 0; font: inherit; padding: .45rem .6rem; color: inherit;
  background: var(--fond); border: 1px solid var(--cadre); border-radius: .4rem;
}
.recherche button, .ouvrir {
  font: inherit; font-weight: 600; padding: .45rem .9rem; border: 0; border-radius: .4rem;
  background: var(--accent); color: var(--sur-accent); cursor: pointer; text-decoration: none;
}
.ouvrir { display: inline-block; padding: .6rem 1rem; }
.fil ol {
  list-style: none; display: flex; flex-wrap: wrap; gap: .25rem;
  max-width: 62rem; margin: 0 auto; padding: .6rem 1rem 0; font-size: .9rem; color: var(--doux);
}
.fil li + li::before { content: "\203A"; margin-right: .25rem; }
main { max-width: 62rem; margin: 0 auto; padding: .5rem 1rem 1rem; }
h1 { font-size: 1.5rem; line-height: 1.25; margin: .5rem 0 1rem; overflow-wrap: anywhere; }
h2 { font-size: 1.15rem; margin: 1.5rem 0 .5rem; }
.doux, .compteurs { color: var(--doux); }
.grille {
  display: grid; grid-template-columns: repeat(auto-fill, minmax(15rem, 1fr));
  gap: 1rem; list-style: none; padding: 0; margin: 0;
}
.carte {
  background: var(--carte); border: 1px solid var(--cadre); border-radius: .6rem;
  padding: .75rem 1rem; overflow-wrap: anywhere;
}
.carte h2 { margin: 0 0 .25rem; font-size: 1.05rem; }
.carte ul { margin: 0; padding-left: 1.1rem; }
a.carte { display: block; height: 100%; color: inherit; text-decoration: none; }
a.carte:hover, a.carte:focus { border-color: var(--accent); }
pre, code { font-family: "DejaVu Sans Mono", "Liberation Mono", Consolas, "Courier New", monospace; }
.apercu { margin: .4rem 0 0; font-size: .75rem; line-height: 1.2; overflow: hidden; }
.dessin {
  margin: 0 0 1rem; padding: 1rem; overflow-x: auto; line-height: 1.2; tab-size: 8;
  font-size: clamp(.75rem, 2.4vw, 1rem);
  background: var(--carte); border: 1px solid var(--cadre); border-radius: .6rem;
}
.note { font-size: 1.05rem; }
.etoiles { color: #c98a00; letter-spacing: .1em; }
.lien-zaq code { overflow-wrap: anywhere; }
.commentaire {
  white-space: pre-wrap; overflow-wrap: anywhere; margin: 0; padding: .6rem 0;
  border-top: 1px solid var(--cadre);
}
.voisins { display: flex; justify-content: space-between; gap: 1rem; margin-top: 1.5rem; }
.invisible {
  position: absolute; width: 1px; height: 1px; overflow: hidden;
  clip: rect(0 0 0 0); white-space: nowrap;
}
footer {
  max-width: 62rem; margin: 2rem auto 1rem; padding: 0 1rem; font-size: .9rem; color: var(--doux);
}
)";

// FNV-1a, 64 bits: the stylesheet's address changes with its text.
constexpr std::uint64_t empreinteStyle(std::string_view t) {
    // Computed while compiling. The product wraps modulo 2^64, as the hash wants, and the cast to
    // unsigned char gives the same result whether char is signed or not.
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : t)
        h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    return h;
}

// Fills 7 bytes of "/style.", 16 digits and 4 bytes of ".css", 27 in all; the 28th stays zero. For
// k = 0 the shift is 60, so the highest four bits come first, and for k = 15 it is 0. A change of
// the prefix has to move the fixed indices too.
constexpr std::array<char, 28> adresseDuStyle() {
    constexpr std::string_view kHexa = "0123456789abcdef";
    std::array<char, 28> a{'/', 's', 't', 'y', 'l', 'e', '.'};
    const std::uint64_t h = empreinteStyle(kStyle);
    for (std::size_t k = 0; k < 16; ++k)
        a[7 + k] = kHexa[(h >> (60 - 4 * k)) & 0xF];
    a[23] = '.';
    a[24] = 'c';
    a[25] = 's';
    a[26] = 's';
    return a;
}

// An array of its own with static storage, because the view declared after it only points at these
// bytes.
constexpr std::array<char, 28> kAdresseStyleOctets = adresseDuStyle();
// "/style.<16 hexadecimal digits>.css": cached for a year, a new text has a new address.
constexpr std::string_view kAdresseStyle(kAdresseStyleOctets.data(), 27);

// A drawing's preview in a list: its first lines, cut to a card's width.
constexpr std::size_t kLignesApercu = 8;
// In bytes, which are also characters as long as the cut is made before the text is converted to
// UTF-8 (see apercu()).
constexpr std::size_t kLargeurApercu = 40;
// A sub-category of thousands of drawings is shown a page at a time.
constexpr std::size_t kDessinsParPage = 48;

using Fil = std::vector<std::pair<std::string, std::string>>; // caption, address (empty: here)

// How a page is written: its language, and what its own links start with ("/en" when the
// address named the language, so that the visitor stays in it; nothing otherwise).
struct Redaction {
    Langue langue;
    // A view of the static strings of prefixeDeLangue(), good for the whole run. `adresse` is a
    // view too, but usually of a local string in the function that makes the page: that string has
    // to live until the start of the page has been written.
    std::string_view prefixe;
    // Canonical address of the page, without the language ("/dessin/a/b/7"); empty for an
    // error: the other languages' links then go to their home page.
    std::string_view adresse{};
    // Lets a page write ecrit(text) to get the text in its own language.
    std::string_view operator()(const Traductions& t) const { return langue(t); }
};

// With a language found from the request's headers the prefix stays empty: the links then name no
// language, and the next page is chosen by the headers again.
Redaction redactionDe(const DemandePage& d) {
    return {d.langue, d.parAdresse ? prefixeDeLangue(d.langue) : std::string_view()};
}

// "%1 …" with the singular or the plural text, as the language counts.
std::string pluriel(const Redaction& ecrit, std::int64_t n, const Traductions& un,
                    const Traductions& plusieurs) {
    // The choice is left to the language's own rule and not to a test against 1, since languages
    // differ, for instance on whether 0 is singular.
    return langues::formate(ecrit(ecrit.langue.pluriel(n) ? plusieurs : un), {std::to_string(n)});
}

// The pieces of a page, appended to the one text it is made in: a drawing's page is made
// without a temporary text of its own.

// nomDessin(), appended.
void ajouteNomDessin(std::string& s, long numero) {
    // Handled first because the rest pads with zeros and casts to an unsigned number, which a
    // negative one would not survive.
    if (numero < 0) {
        s += nomDessin(numero); // no drawing of a gallery
        return;
    }
    // At least three digits: 7 gives "007", 42 gives "042", and 1234 stays as it is.
    if (numero < 10)
        s += "00"sv;
    else if (numero < 100)
        s += '0';
    ajouteNombre(s, static_cast<std::uint64_t>(numero));
}

// echappeHtml(), appended.
void ajouteEchappe(std::string& s, std::string_view utf8);

// The bytes escaping does more than copy (the runs between them are copied whole: a drawing
// is mostly such runs): the markup characters, the controls but line feed and tab, DEL, and
// in UTF-8 the first byte of the C1 controls; in Windows-1252 (`ansi`) every byte from DEL
// up, each converted.
constexpr std::array<bool, 256> octetsAVoir(bool ansi) {
    // premierAVoir() makes the same choice with vector comparisons: a byte added to or taken out
    // of this table has to be added or taken out there as well, or the result would depend on
    // where the byte falls in a block of 16.
    std::array<bool, 256> t{};
    for (int c = 0; c < 0x20; ++c)
        t[static_cast<std::size_t>(c)] = c != '\n' && c != '\t';
    for (const char c : {'&', '<', '>', '"', '\''})
        t[static_cast<unsigned char>(c)] = true;
    t[0x7F] = true;
    if (ansi)
        for (int c = 0x80; c < 0x100; ++c)
            t[static_cast<std::size_t>(c)] = true;
    else
        t[0xC2] = true;
    // In UTF-8 the other bytes from 0x80 up are left unmarked, so accented letters travel inside
    // the copied runs. 0xC2 also starts ordinary characters; ajouteEchappe() tells them apart by
    // the byte that follows.
    return t;
}

// The place of the first byte from `i` on that `aVoir` marks, or the size. 16 bytes at a time
// where the processor can: the texts are mostly runs copied as they are. `aVoir` is
// octetsAVoir(ansi).
template <bool ansi>
std::size_t premierAVoir(std::string_view t, std::size_t i, const std::array<bool, 256>& aVoir) {
#if defined(__SSE2__)
    const __m128i espace = _mm_set1_epi8(0x20);
    const __m128i moinsUn = _mm_set1_epi8(-1);
    const auto egal = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    // Only whole blocks are loaded, so nothing is read past the end of the text; the last 15 bytes
    // at most are left to the plain loop.
    while (i + 16 <= t.size()) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data() + i));
        // Below the space, as signed bytes: the controls, and with `ansi` every byte from 0x80.
        __m128i m = _mm_cmplt_epi8(v, espace);
        // Bytes from 0x80 up are negative as signed numbers and so passed the test against the
        // space. In UTF-8 they are mostly plain text: keeping what is above -1 drops them again,
        // and 0xC2 is put back further down.
        if constexpr (!ansi)
            m = _mm_and_si128(m, _mm_cmpgt_epi8(v, moinsUn));
        // Line feed and tab are below the space but need no escaping. They are taken out before
        // the other characters are added to the mask.
        m = _mm_andnot_si128(_mm_or_si128(egal(v, '\n'), egal(v, '\t')), m);
        m = _mm_or_si128(m, _mm_or_si128(egal(v, '&'), egal(v, '<')));
        m = _mm_or_si128(m, _mm_or_si128(egal(v, '>'), egal(v, '"')));
        m = _mm_or_si128(m, _mm_or_si128(egal(v, '\''), egal(v, '\x7F')));
        if constexpr (!ansi)
            m = _mm_or_si128(m, egal(v, '\xC2'));
        // One bit for each byte, the lowest for the first. A "<" as the fourth byte of the block
        // gives 8, whose three trailing zeros are its place. The test for zero is needed:
        // __builtin_ctz() has no defined result for 0.
        const int bits = _mm_movemask_epi8(m);
        if (bits != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(bits)));
        i += 16;
    }
#endif
    // The end of the text, or all of it where the processor has no SSE2. When nothing is marked
    // the result is the size, which the callers test before they read a byte.
    while (i < t.size() && !aVoir[static_cast<unsigned char>(t[i])])
        ++i;
    return i;
}

// echappeHtml(cp1252::versUtf8(ansi)) appended, in one pass.
void ajouteEchappeAnsi(std::string& s, std::string_view ansi) {
    // Built while compiling and shared by the calls. It has to be the table for the same encoding
    // as the template argument given to premierAVoir().
    static constexpr auto kAVoir = octetsAVoir(true);
    std::size_t i = 0;
    while (i < ansi.size()) {
        const std::size_t debut = i;
        // Each turn copies one run, possibly empty, then deals with the single marked byte that
        // ended it, so `i` moves on by at least one byte and the loop ends.
        i = premierAVoir<true>(ansi, i, kAVoir);
        s.append(ansi.substr(debut, i - debut));
        if (i == ansi.size())
            break;
        const auto u = static_cast<unsigned char>(ansi[i]);
        // Below 0x80 the two encodings agree, so the byte is already a whole UTF-8 character and
        // the other function can escape it.
        if (u < 0x80) {
            ajouteEchappe(s, ansi.substr(i, 1));
        } else {
            // Byte 0xE9 is U+00E9 and comes out as the two bytes C3 A9; byte 0x80 is the euro
            // sign, U+20AC, and takes three.
            const char32_t c = cp1252::versUnicode(u);
            if (c < 0xA0) {
                // The code page's gaps are C1 controls: references, as echappeHtml() writes them.
                s += "&#"sv;
                ajouteNombre(s, static_cast<std::uint64_t>(c));
                s += ';';
            } else {
                cp1252::ajouteUtf8(s, c);
            }
        }
        ++i;
    }
}

// encodePourcent(), appended. Its bytes are none that echappeHtml() changes.

// The page in the other languages, for search engines: each at its address that names the
// language, and the address that follows the visitor's (x-default). Pages of the gallery only.
void ajouteAlternatives(std::string& s, const Redaction& ecrit) {
    // Errors and redirections leave the address empty, so they announce no other version of
    // themselves.
    if (ecrit.adresse.empty())
        return;
    s += "<link rel=\"alternate\" hreflang=\"x-default\" href=\""sv;
    ajouteEchappe(s, ecrit.adresse);
    s += "\">\n"sv;
    // The page's own language is listed as well: the set of links is then the same on every
    // version of the page, as search engines expect.
    for (std::size_t k = 0; k < langues::table::kLangues; ++k) {
        const Langue l(k);
        s += "<link rel=\"alternate\" hreflang=\""sv;
        s += l.code();
        s += "\" href=\""sv;
        s += prefixeDeLangue(l);
        // The address starts with "/", so it follows the prefix directly: "/en" and
        // "/dessin/a/b/7" make "/en/dessin/a/b/7", and the home page's "/" makes "/en/".
        ajouteEchappe(s, ecrit.adresse);
        s += "\">\n"sv;
    }
}

// The links to the same page in the other languages, each named in its own language. They
// name the language in the address: followed, they hold whatever the visitor's browser asks.
void ajouteAutresLangues(std::string& s, const Redaction& ecrit) {
    // The one text whose translation is the name of the language it is translated into; asking
    // each language for it gives the captions of the links.
    constexpr Traductions kNom = QT_TRANSLATE_NOOP3(
        "PagesWeb", "Français", "le nom de la langue de la traduction, écrit dans cette langue");
    for (std::size_t k = 0; k < langues::table::kLangues; ++k) {
        const Langue l(k);
        if (l == ecrit.langue)
            continue;
        s += "<a class=\"langue\" href=\""sv;
        s += prefixeDeLangue(l);
        // An error has no counterpart in the other languages; its links lead to their home pages.
        ajouteEchappe(s, ecrit.adresse.empty() ? "/"sv : ecrit.adresse);
        s += "\" hreflang=\""sv;
        s += l.code();
        s += "\" lang=\""sv;
        s += l.code();
        s += "\">"sv;
        s += l(kNom);
        s += "</a>\n"sv;
    }
}

// The start of every page, up to the trail.
void ajouteDebutPage(std::string& s, const Redaction& ecrit, std::string_view titreEchappe,
                     std::string_view recherche) {
    // `titreEchappe` goes into the title and into a quoted attribute just as it is, so the caller
    // has to have escaped it. `recherche` is the opposite: it is the visitor's raw text, escaped
    // here.
    s += "<!DOCTYPE html>\n<html lang=\""sv;
    s += ecrit.langue.code();
    s += "\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>"sv;
    langues::ajouteFormate(s, ecrit(QT_TRANSLATE_NOOP("PagesWeb", "%1 — Galerie ASCII")),
                           {titreEchappe});
    s += "</title>\n<meta name=\"description\" content=\""sv;
    langues::ajouteFormate(
        s,
        ecrit(QT_TRANSLATE_NOOP("PagesWeb",
                                "%1 : des dessins faits de caractères, à regarder ici et à ouvrir "
                                "dans Lumenar ASCII pour les noter, les commenter et les "
                                "imprimer.")),
        {titreEchappe});
    s += "\">\n<link rel=\"stylesheet\" href=\""sv;
    s += kAdresseStyle;
    s += "\">\n"sv;
    // Has to come inside the head, and reads `ecrit.adresse`: a page that wants these links sets
    // its address before it calls this function.
    ajouteAlternatives(s, ecrit);
    s += "</head>\n<body>\n<header class=\"bandeau\">\n<a class=\"marque\" href=\""sv;
    s += ecrit.prefixe;
    s += "/\">"sv;
    s += ecrit(QT_TRANSLATE_NOOP("PagesWeb", "Galerie ASCII"));
    s += "</a>\n<form class=\"recherche\" role=\"search\" action=\""sv;
    // With the prefix the results come in the language of the page the form was on.
    s += ecrit.prefixe;
    s += "/recherche\" method=\"get\">\n<label class=\"invisible\" for=\"q\">"sv;
    s += ecrit(QT_TRANSLATE_NOOP("PagesWeb", "Rechercher dans la galerie"));
    s += "</label>\n<input id=\"q\" name=\"q\" type=\"search\" maxlength=\"200\" required "
         "placeholder=\""sv;
    s += ecrit(QT_TRANSLATE_NOOP("PagesWeb", "Un mot, un nom…"));
    s += "\" value=\""sv;
    // Puts the searched words back in the field. Quotes are escaped as well, so the text cannot
    // end the attribute.
    ajouteEchappe(s, recherche);
    s += "\">\n<button type=\"submit\">"sv;
    s += ecrit(QT_TRANSLATE_NOOP("PagesWeb", "Rechercher"));
    s += "</button>\n</form>\n"sv;
    ajouteAutresLangues(s, ecrit);
    s += "</header>\n"sv;
}

// Opens two elements that kFinFil closes; between the two calls only list items may be appended.
void ajouteDebutFil(std::string& s, const Redaction& ecrit) {
    s += "<nav class=\"fil\" aria-label=\""sv;
    s += ecrit(QT_TRANSLATE_NOOP("PagesWeb", "Vous êtes ici"));
    s += "\"><ol>\n"sv;
}
// Closes, in reverse order, what ajouteDebutFil() opened.
constexpr std::string_view kFinFil = "</ol></nav>\n";

// Takes a name already escaped, unlike ajouteFinMaillon(), which escapes its own: mixing them up
// would escape a name twice or not at all.
void ajouteMaillonIci(std::string& s, std::string_view nomEchappe) {
    s += "<li aria-current=\"page\">"sv;
    s += nomEchappe;
    s += "</li>\n"sv;
}

// The end of a link of the trail, after its address.
void ajouteFinMaillon(std::string& s, std::string_view nom) {
    // The caller has written the item, the link and its address, and left the attribute open; the
    // first characters here close it.
    s += "\">"sv;
    ajouteEchappe(s, nom);
    s += "</a></li>\n"sv;
}

// Closes the main element too, which the caller opened after the trail.
void ajouteFinPage(std::string& s, const Redaction& ecrit) {
    s += "</main>\n<footer>"sv;
    s += ecrit(QT_TRANSLATE_NOOP("PagesWeb", "Noter et commenter les dessins, les imprimer : "
                                             "ouvrez-les dans Lumenar ASCII."));
    s += "</footer>\n</body>\n</html>\n"sv;
}

// Puts the frame around a page's content. `titre`, the captions of `fil` and `recherche` are plain
// text and escaped on the way; `contenu` is finished HTML and copied as it is, so whatever a
// visitor wrote in it has to be escaped before.
std::string gabarit(const Redaction& ecrit, std::string_view titre, const Fil& fil,
                    std::string_view contenu, std::string_view recherche = {}) {
    std::string s;
    // Room for the content and a usual frame. It is an estimate: a longer page only makes the
    // string grow.
    s.reserve(contenu.size() + 2048);
    ajouteDebutPage(s, ecrit, echappeHtml(titre), recherche);
    if (!fil.empty()) {
        ajouteDebutFil(s, ecrit);
        for (const auto& [nom, adresse] : fil) {
            // An empty address marks the page being shown, which is written without a link.
            if (adresse.empty()) {
                ajouteMaillonIci(s, echappeHtml(nom));
            } else {
                s += "<li><a href=\""sv;
                // The trail's addresses are held without the language; the prefix is added here,
                // for each of them.
                s += ecrit.prefixe;
                ajouteEchappe(s, adresse);
                ajouteFinMaillon(s, nom);
            }
        }
        s += kFinFil;
    }
    s += "<main>\n"sv;
    s += contenu;
    ajouteFinPage(s, ecrit);
    return s;
}

// Gives the pages their common headers. `portee` keeps its default, Aucune: pageDessinLue() or
// pageWeb() sets it when the page may be kept by the answer cache.
PageWeb html(int statut, std::string corps) {
    PageWeb p;
    p.statut = statut;
    p.type = "text/html; charset=utf-8";
    // Made in place: a list in braces would be copied into the vector.
    p.entetes.reserve(5);
    p.entetes.emplace_back("Content-Security-Policy", kPolitique);
    p.entetes.emplace_back("X-Content-Type-Options", "nosniff");
    p.entetes.emplace_back("Referrer-Policy", "no-referrer");
    // Says to browsers that do not know frame-ancestors what the policy above already asks for.
    p.entetes.emplace_back("X-Frame-Options", "DENY");
    // Ratings and comments change at any time: a browser asks again every time (a 304 when
    // its copy is still right), a front cache (nginx's proxy_cache) may keep a page a few
    // seconds. Errors are kept by no one.
    p.entetes.emplace_back("Cache-Control", statut == 200 ? "max-age=0, s-maxage=5" : "no-cache");
    p.corps = std::move(corps);
    return p;
}

// Expects a Redaction without an address, as repond() makes it: the page then has no alternate
// links, and its language links go to the home pages.
PageWeb introuvable(const Redaction& ecrit) {
    const std::string_view titre = ecrit(QT_TRANSLATE_NOOP("PagesWeb", "Page introuvable"));
    std::string c = "<h1>";
    c += titre;
    c += "</h1>\n<p>";
    c += ecrit(QT_TRANSLATE_NOOP("PagesWeb", "Cette adresse ne mène à aucune page de la galerie. "
                                             "Le dessin a peut-être été retiré."));
    c += "</p>\n<p><a href=\"";
    c += ecrit.prefixe;
    c += "/\">";
    c += ecrit(QT_TRANSLATE_NOOP("PagesWeb", "Retour à l'accueil"));
    c += "</a></p>\n";
    return html(404, gabarit(ecrit, titre,
                             {{std::string(ecrit(QT_TRANSLATE_NOOP("PagesWeb", "Accueil"))), "/"},
                              {std::string(titre), ""}},
                             c));
}

// `adresse` without the language's part.
PageWeb redirige(const Redaction& ecrit, const std::string& adresse) {
    // The prefix is put back, so a visitor of "/en/categorie/Animaux" is sent to
    // "/en/categorie/Animaux/" and stays in the language.
    const std::string complete = std::string(ecrit.prefixe) + adresse;
    const std::string_view titre = ecrit(QT_TRANSLATE_NOOP("PagesWeb", "Page déplacée"));
    PageWeb p = html(
        301,
        gabarit(ecrit, titre, {},
                "<h1>" + std::string(titre) + "</h1>\n<p><a href=\"" + echappeHtml(complete) +
                    "\">" + std::string(ecrit(QT_TRANSLATE_NOOP("PagesWeb", "Nouvelle adresse"))) +
                    "</a></p>\n"));
    // Written raw, since a header is not HTML. repond() passes "/" or an address that has been
    // percent-encoded, so the value is plain ASCII with no space or line break in it.
    p.entetes.emplace_back("Location", complete);
    return p;
}

// At its versioned address the text never changes: kept a year without asking again. The
// old address stays for pages kept elsewhere.
PageWeb feuilleDeStyle(bool versionnee) {
    // Made without html(): the policy and the frame rules are for documents, and the caching is
    // the reverse of a page's.
    PageWeb p;
    p.type = "text/css; charset=utf-8";
    p.entetes = {{"X-Content-Type-Options", "nosniff"},
                 {"Cache-Control", versionnee ? "max-age=31536000, immutable" : "max-age=3600"}};
    p.corps = kStyle;
    return p;
}

// The program's own icon, as the file browsers ask for without being told: its PNG images
// in an ICO container.
const std::string& octetsFavicon() {
    // Built at the first call and kept. The initialisation of a local static runs once even when
    // several threads arrive together, and the reference stays good for the whole run.
    static const std::string ico = [] {
        struct Image {
            const unsigned char* octets;
            std::size_t taille;
            unsigned cote;
        };
        const Image images[] = {{favicon::kPng16, sizeof favicon::kPng16, 16},
                                {favicon::kPng32, sizeof favicon::kPng32, 32},
                                {favicon::kPng48, sizeof favicon::kPng48, 48}};
        std::string s;
        // Appends `v` on the given number of bytes, the lowest first, as the ICO format wants: 32
        // on two bytes gives 20 00, in hexadecimal.
        const auto mot = [&](std::uint32_t v, int octets) {
            for (int k = 0; k < octets; ++k)
                s += static_cast<char>((v >> (8 * k)) & 0xFF);
        };
        mot(0, 2); // reserved
        mot(1, 2); // an icon
        mot(std::size(images), 2);
        // The first image comes after a header of 6 bytes and an entry of 16 bytes for each image:
        // with three images it starts at byte 54. Another image in the list moves this by itself.
        std::uint32_t position = 6 + 16 * static_cast<std::uint32_t>(std::size(images));
        for (const Image& i : images) {
            mot(i.cote, 1);
            mot(i.cote, 1);
            mot(0, 1);  // no palette
            mot(0, 1);  // reserved
            mot(1, 2);  // planes
            mot(32, 2); // bits a pixel
            mot(static_cast<std::uint32_t>(i.taille), 4);
            mot(position, 4);
            // Each image starts where the one before ends, which holds as long as the second loop
            // writes them in this same order with nothing between.
            position += static_cast<std::uint32_t>(i.taille);
        }
        for (const Image& i : images)
            s.append(reinterpret_cast<const char*>(i.octets), i.taille);
        return s;
    }();
    return ico;
}

PageWeb favicon() {
    PageWeb p;
    p.type = "image/x-icon";
    // 604800 seconds are seven days.
    p.entetes = {{"X-Content-Type-Options", "nosniff"}, {"Cache-Control", "max-age=604800"}};
    p.corps = octetsFavicon();
    return p;
}

constexpr Traductions kOuvrir = QT_TRANSLATE_NOOP("PagesWeb", "Ouvrir dans Lumenar ASCII");

// `href` is expected percent-encoded and `lisible` as a person reads it; both are escaped for HTML
// here, so neither should come already escaped.
std::string lienZaqHtml(const Redaction& ecrit, const std::string& href,
                        const std::string& lisible) {
    return "<p class=\"lien-zaq\"><a class=\"ouvrir\" href=\"" + echappeHtml(href) + "\">" +
           std::string(ecrit(kOuvrir)) + "</a> <code>" + echappeHtml(lisible) + "</code></p>\n";
}

// The first lines of a drawing, each cut to the preview's width (Windows-1252: one byte,
// one character).
std::string apercu(std::string_view ansi) {
    std::string s;
    std::size_t lignes = 0, debut = 0;
    // With "<=" a text that ends in a line break gets one more turn for the empty line after it:
    // "ab" and a line feed leave `debut` at 3, the size, and that turn stops at the test for the
    // last line. An empty text gives an empty preview.
    while (debut <= ansi.size() && lignes < kLignesApercu) {
        std::size_t fin = ansi.find('\n', debut);
        if (fin == std::string_view::npos)
            fin = ansi.size();
        // A line that is cut still moves `debut` past its own line break, so the rest of a long
        // line does not come back as a line of the preview.
        s += ansi.substr(debut, std::min(fin - debut, kLargeurApercu));
        if (fin == ansi.size())
            break;
        s += '\n';
        debut = fin + 1;
        ++lignes;
    }
    // Converted and escaped only after the cuts: made earlier, a cut could fall inside a character
    // of several bytes or inside a reference such as "&amp;".
    return echappeHtml(cp1252::versUtf8(s));
}

// The preview is hidden from screen readers, which would spell the characters out one by one; the
// name in the heading is what they read for the link.
std::string carteDessin(const Redaction& ecrit, const Dessin& d) {
    return "<li><a class=\"carte\" href=\"" + std::string(ecrit.prefixe) +
           echappeHtml(adresseDessin(d)) + "\"><h2>" + echappeHtml(nomDessin(d.numero)) +
           "</h2><pre class=\"apercu\" aria-hidden=\"true\">" + apercu(d.texte) +
           "</pre></a></li>\n";
}

const Categorie* categorieNommee(const Catalogue& cat, std::string_view nom) {
    return cat.categorie(nom);
}

constexpr Traductions kAccueil = QT_TRANSLATE_NOOP("PagesWeb", "Accueil");
// The pair that pluriel() chooses from, shared by the home page and the category pages.
constexpr Traductions kUnDessin = QT_TRANSLATE_NOOP("PagesWeb", "%1 dessin");
constexpr Traductions kDessins = QT_TRANSLATE_NOOP("PagesWeb", "%1 dessins");

PageWeb accueil(const Redaction& ecrit, const Catalogue& cat) {
    std::string c = "<h1>";
    c += ecrit(QT_TRANSLATE_NOOP("PagesWeb", "Galerie de dessins ASCII"));
    c += "</h1>\n<p class=\"compteurs\">";
    c += pluriel(ecrit, static_cast<std::int64_t>(cat.categories.size()),
                 QT_TRANSLATE_NOOP("PagesWeb", "%1 catégorie"),
                 QT_TRANSLATE_NOOP("PagesWeb", "%1 catégories")) +
         ", " +
         pluriel(ecrit, static_cast<std::int64_t>(cat.nbSousCategories()),
                 QT_TRANSLATE_NOOP("PagesWeb", "%1 sous-catégorie"),
                 QT_TRANSLATE_NOOP("PagesWeb", "%1 sous-catégories")) +
         ", " + pluriel(ecrit, static_cast<std::int64_t>(cat.nbDessins()), kUnDessin, kDessins);
    c += "</p>\n<ul class=\"grille\">\n";
    // Shows every sub-category in the catalogue's order, an empty one too, with a count of 0.
    for (const auto& categorie : cat.categories) {
        c += "<li class=\"carte\"><h2><a href=\"" + std::string(ecrit.prefixe) +
             echappeHtml(adresseCategorie(categorie)) + "\">" + echappeHtml(categorie.nom) +
             "</a></h2>\n<ul>\n";
        for (const auto& sc : categorie.sous)
            c += "<li><a href=\"" + std::string(ecrit.prefixe) +
                 echappeHtml(adresseSousCategorie(sc)) + "\">" + echappeHtml(sc.nom) +
                 "</a> <span class=\"doux\">(" + std::to_string(sc.dessins.size()) +
                 ")</span></li>\n";
        c += "</ul></li>\n";
    }
    c += "</ul>\n";
    // A copy is given the address, so that the start of the page can write the links to the other
    // languages.
    Redaction ici = ecrit;
    ici.adresse = "/";
    return html(200, gabarit(ici, ecrit(kAccueil), {}, c));
}

PageWeb pageCategorie(const Redaction& ecrit, const Categorie& categorie) {
    std::string c = "<h1>" + echappeHtml(categorie.nom) + "</h1>\n";
    // The same address twice: encoded for the link to follow, then as the visitor reads it.
    c += lienZaqHtml(ecrit, "zaq://" + encodePourcent(categorie.nom), "zaq://" + categorie.nom);
    c += "<ul class=\"grille\">\n";
    for (const auto& sc : categorie.sous)
        c += "<li><a class=\"carte\" href=\"" + std::string(ecrit.prefixe) +
             echappeHtml(adresseSousCategorie(sc)) + "\"><h2>" + echappeHtml(sc.nom) +
             "</h2><span class=\"doux\">" +
             pluriel(ecrit, static_cast<std::int64_t>(sc.dessins.size()), kUnDessin, kDessins) +
             "</span></a></li>\n";
    c += "</ul>\n";
    // Held in a variable up to the return because `ici.adresse` only points at it; a temporary
    // would be gone before gabarit() reads it.
    const std::string adresse = adresseCategorie(categorie);
    Redaction ici = ecrit;
    ici.adresse = adresse;
    return html(200, gabarit(ici, categorie.nom,
                             {{std::string(ecrit(kAccueil)), "/"}, {categorie.nom, ""}}, c));
}

// Page `page` (from 1) of a sub-category's drawings; page 1's address has no query.
std::string adressePage(const SousCategorie& sc, std::size_t page) {
    // The test on `page` is in brackets because "+" binds tighter than "?:".
    return adresseSousCategorie(sc) + (page > 1 ? "?page=" + std::to_string(page) : "");
}

PageWeb pageSousCategorie(const Redaction& ecrit, const Categorie& categorie,
                          const SousCategorie& sc, std::size_t page) {
    // Rounded up: 48 drawings make one page, 49 make two. An empty sub-category would make none;
    // the maximum gives it one, so that its page exists and can say that it is empty.
    const std::size_t pages =
        std::max<std::size_t>(1, (sc.dessins.size() + kDessinsParPage - 1) / kDessinsParPage);
    // Has to come before the subtraction below: with page 0 the unsigned `page - 1` would wrap
    // round.
    if (page < 1 || page > pages)
        return introuvable(ecrit);
    std::string c = "<h1>" + echappeHtml(categorie.nom + " > " + sc.nom) + "</h1>\n";
    // The second argument keeps the "/" between the two names of the id; without it the link would
    // hold "%2F".
    c += lienZaqHtml(ecrit, "zaq://" + encodePourcent(sc.id, true), "zaq://" + sc.id);
    if (sc.dessins.empty()) {
        c += "<p>";
        c += ecrit(QT_TRANSLATE_NOOP("PagesWeb",
                                     "Aucun dessin dans cette sous-catégorie pour l'instant."));
        c += "</p>\n";
    }
    c += "<ul class=\"grille\">\n";
    // Page 2 starts at index 48 and shows the drawings up to index 95, or up to the last one.
    const std::size_t debut = (page - 1) * kDessinsParPage;
    for (std::size_t i = debut; i < sc.dessins.size() && i < debut + kDessinsParPage; ++i)
        c += carteDessin(ecrit, sc.dessins[i]);
    c += "</ul>\n";
    if (pages > 1) {
        c += "<nav class=\"voisins\" aria-label=\"";
        c += ecrit(QT_TRANSLATE_NOOP("PagesWeb", "Pages"));
        // The three spans are written even when a link is missing: the style spreads them over the
        // line, and an empty one keeps "Page 1 sur 3" in the middle.
        c += "\"><span>";
        if (page > 1)
            c += "<a rel=\"prev\" href=\"" + std::string(ecrit.prefixe) +
                 echappeHtml(adressePage(sc, page - 1)) + "\">" +
                 std::string(ecrit(QT_TRANSLATE_NOOP("PagesWeb", "← Page précédente"))) + "</a>";
        c += "</span><span>" +
             langues::formate(ecrit(QT_TRANSLATE_NOOP("PagesWeb", "Page %1 sur %2")),
                              {std::to_string(page), std::to_string(pages)}) +
             "</span><span>";
        if (page < pages)
            c += "<a rel=\"next\" href=\"" + std::string(ecrit.prefixe) +
                 echappeHtml(adressePage(sc, page + 1)) + "\">" +
                 std::string(ecrit(QT_TRANSLATE_NOOP("PagesWeb", "Page suivante →"))) + "</a>";
        c += "</span></nav>\n";
    }
    // Each page is its own address for the search engines, the query included: page 2 does not
    // point back to page 1.
    const std::string adresse = adressePage(sc, page);
    Redaction ici = ecrit;
    ici.adresse = adresse;
    return html(200, gabarit(ici, categorie.nom + " > " + sc.nom,
                             {{std::string(ecrit(kAccueil)), "/"},
                              {categorie.nom, adresseCategorie(categorie)},
                              {sc.nom, ""}},
                             c));
}

void ajouteNote(std::string& s, const Redaction& ecrit, const NoteDessin& n) {
    // Leaves before the divisions by the number of votes further down.
    if (n.votes <= 0) {
        s += "<p class=\"note\">"sv;
        s += ecrit(QT_TRANSLATE_NOOP("PagesWeb", "Pas encore de note (aucun vote)."));
        s += "</p>\n"sv;
        return;
    }
    std::string m = moyenne(n.votes, n.somme);
    const std::string_view virgule =
        ecrit(QT_TRANSLATE_NOOP3("PagesWeb", ",", "le séparateur décimal de la note moyenne"));
    // moyenne()'s text is changed only where it has a point, whose place is taken by the
    // language's own separator.
    if (const std::size_t point = m.find('.'); point != std::string::npos)
        m.replace(point, 1, virgule);
    // Whole stars, rounded down: 9 votes with a sum of 40 give 4, the fifth star staying empty.
    // The bounds keep the count within the five stars drawn below.
    const auto entiere = static_cast<int>(std::clamp<std::int64_t>(n.somme / n.votes, 0, 5));
    s += "<p class=\"note\">"sv;
    // The average in bold where the text has it.
    const std::string_view note = ecrit(QT_TRANSLATE_NOOP("PagesWeb", "Note : %1 sur 5"));
    // The text is cut by hand because the tags go around the number. In a translation without "%1"
    // the place becomes the end of the text: the average is then written last, and the second
    // piece is empty.
    const std::size_t place = std::min(note.find("%1"), note.size());
    s += note.substr(0, place);
    s += "<strong>"sv;
    s += m;
    s += "</strong>"sv;
    s += note.substr(std::min(place + 2, note.size()));
    s += " <span class=\"etoiles\" aria-hidden=\"true\">"sv;
    for (int i = 0; i < 5; ++i)
        s += i < entiere ? "★"sv : "☆"sv;
    s += "</span> <span class=\"doux\">"sv;
    const std::string votes = std::to_string(n.votes);
    langues::ajouteFormate(s,
                           ecrit(ecrit.langue.pluriel(n.votes)
                                     ? QT_TRANSLATE_NOOP("PagesWeb", "(basé sur %1 votes)")
                                     : QT_TRANSLATE_NOOP("PagesWeb", "(basé sur %1 vote)")),
                           {votes});
    s += "</span></p>\n"sv;
}

// A comment's date in another language than French: the French one's parts ("jj/mm/aaaa à
// hh:mm", in the server's zone) in the order and words of the translation.
std::string dateTraduite(const Redaction& ecrit, std::int64_t quand) {
    // With "05/03/2024 à 14:07" the slashes are at 2 and 5, the " à " at 10 and the colon at 16.
    const std::string francaise = dateAffichee(quand);
    const std::size_t barre1 = francaise.find('/');
    const std::size_t barre2 = francaise.find('/', barre1 + 1);
    const std::size_t a = francaise.find(" à ", barre2);
    const std::size_t deuxPoints = francaise.find(':', a);
    // Tested once for the four searches: one that starts after a failed one fails as well or gives
    // a place that is not used. A date in another form is shown as it came.
    if (barre1 == std::string::npos || barre2 == std::string::npos || a == std::string::npos ||
        deuxPoints == std::string::npos)
        return francaise;
    const std::string_view f = francaise;
    // The size is in bytes: the "à" takes two in UTF-8, so the hour starts 4 bytes after `a`, at
    // 14 in the example.
    const std::size_t heure = a + std::string_view(" à ").size();
    return langues::formate(
        ecrit(QT_TRANSLATE_NOOP3("PagesWeb", "%1/%2/%3 à %4:%5",
                                 "la date d'un commentaire : jour, mois, année, heure, minute")),
        {f.substr(0, barre1), f.substr(barre1 + 1, barre2 - barre1 - 1),
         f.substr(barre2 + 1, a - barre2 - 1), f.substr(heure, deuxPoints - heure),
         f.substr(deuxPoints + 1)});
}

// The drawing's category and sub-category in the catalogue, null when missing.
std::pair<const Categorie*, const SousCategorie*> placeDans(const Catalogue& cat, const Dessin& d) {
    // "Animaux/Chats/7.txt" is looked up as the category "Animaux", up to the first slash, and as
    // the sub-category "Animaux/Chats", up to the last. The pointers lead into the catalogue and
    // are good only while it is.
    const std::string_view fichier = d.fichier;
    return {categorieNommee(cat, fichier.substr(0, fichier.find('/'))),
            cat.sousCategorie(fichier.substr(0, fichier.rfind('/')))};
}

// echappeHtml(neutraliseBalises(texte)) appended, in one pass: a "<" that starts a tag is
// "‹", any other "&lt;".
void ajouteEchappeNeutralise(std::string& s, std::string_view texte) {
    // `debut` is the first byte not yet written. The pieces between two "<" hold none, so
    // ajouteEchappe() has only the other characters to deal with.
    std::size_t debut = 0;
    for (std::size_t i = texte.find('<'); i != std::string_view::npos; i = texte.find('<', i + 1)) {
        ajouteEchappe(s, texte.substr(debut, i - debut));
        // The test gets the whole text and not the piece, since what makes a tag comes after the
        // "<".
        s += estDebutDeBalise(texte, i) ? "\u2039"sv : "&lt;"sv;
        debut = i + 1;
    }
    ajouteEchappe(s, texte.substr(debut));
}

// The browser's layout of a comment (ajouteCommentaire()) through htmlDesBalises(), its last
// line break left out, made directly: once neutralised the visitor's texts hold no tag, and
// the fixed text around them joins none, so the only tags are ours around the name, which
// comes out bold.
void ajouteCommentaireHtml(std::string& s, const Redaction& ecrit, const Commentaire& c) {
    if (!c.nom.empty()) {
        s += "<b>"sv;
        // masqueAdresses() makes a new text; a name without "@" does without it.
        if (c.nom.find('@') == std::string::npos)
            ajouteEchappeNeutralise(s, c.nom);
        else
            ajouteEchappeNeutralise(s, masqueAdresses(c.nom));
        s += "</b>"sv;
    }
    // French is the language dateAffichee() writes, so the date is appended directly; the other
    // languages take it apart and put it together again in dateTraduite().
    if (ecrit.langue.estFrancais()) {
        s += ", le "sv;
        ajouteDateAffichee(s, c.quand);
        s += " :\n"sv;
    } else {
        langues::ajouteFormate(s, ecrit(QT_TRANSLATE_NOOP("PagesWeb", ", le %1 :")),
                               {dateTraduite(ecrit, c.quand)});
        s += '\n';
    }
    ajouteEchappeNeutralise(s, c.message);
}

// Made in one text reserved once: the pieces are appended to it, none made apart.
PageWeb pageDessinLue(const Redaction& ecrit, const Catalogue& cat, const Dessin& d,
                      const FicheDessin& fiche) {
    // Tested here too, although repond() has done so: pageDessin() comes here without going
    // through it. Past this test both pointers are used freely.
    const auto [categorie, sc] = placeDans(cat, d);
    if (!categorie || !sc)
        return introuvable(ecrit);
    const auto& [n, commentaires] = fiche;
    const std::string_view fichier = d.fichier;
    const std::size_t premiere = fichier.find('/');
    const std::size_t derniere = fichier.rfind('/');
    // What fichierSansExtension() gives, but as a view of the file name, without a copy.
    const std::string_view sansExtension = fichier.substr(0, fichier.size() - 4);

    // An estimate, with half the drawing again for what escaping and UTF-8 add, and 160 bytes of
    // tags and date for each comment. A drawing of 2000 bytes without comments reserves 7096. Too
    // low a figure costs a reallocation, nothing else.
    std::size_t taille = 4096 + d.texte.size() + d.texte.size() / 2;
    for (const auto& com : commentaires)
        taille += 160 + 2 * (com.nom.size() + com.message.size());
    std::string s;
    s.reserve(taille);

    // cheminAffiche(d), escaped: the title and the heading.
    std::string titre;
    // Already escaped, so ajouteDebutPage() and the heading both take it as it is; it must not go
    // through ajouteEchappe() again.
    ajouteEchappe(titre, fichier.substr(0, premiere));
    titre += " &gt; "sv;
    ajouteEchappe(titre, fichier.substr(premiere + 1, derniere - premiere - 1));
    titre += " &gt; "sv;
    ajouteNomDessin(titre, d.numero);

    std::string adresse;
    ajouteAdresseDessin(adresse, d);
    Redaction ecritIci = ecrit;
    // Only the start of the page needs the address. The trail and the links below use the prefix
    // alone, which is the same in `ecrit`.
    ecritIci.adresse = adresse;
    ajouteDebutPage(s, ecritIci, titre, {});
    ajouteDebutFil(s, ecrit);
    s += "<li><a href=\""sv;
    s += ecrit.prefixe;
    s += "/"sv;
    ajouteFinMaillon(s, ecrit(kAccueil));
    s += "<li><a href=\""sv;
    s += ecrit.prefixe;
    // Appended without escaping: a percent-encoded address holds no character that HTML would read
    // otherwise. The name that follows does need it, and ajouteFinMaillon() sees to that.
    ajouteAdresseCategorie(s, *categorie);
    ajouteFinMaillon(s, categorie->nom);
    s += "<li><a href=\""sv;
    s += ecrit.prefixe;
    ajouteAdresseSousCategorie(s, *sc);
    ajouteFinMaillon(s, sc->nom);
    s += "<li aria-current=\"page\">"sv;
    ajouteNomDessin(s, d.numero);
    s += "</li>\n"sv;
    s += kFinFil;
    s += "<main>\n"sv;

    s += "<h1>"sv;
    s += titre;
    s += "</h1>\n"sv;
    // The parser drops one line break right after <pre>: this one, never the drawing's own.
    // Focusable and named: a wide drawing scrolls sideways, with the keyboard too.
    s += "<pre class=\"dessin\" id=\"dessin\" tabindex=\"0\" role=\"region\" "
         "aria-label=\""sv;
    {
        std::string nom;
        ajouteNomDessin(nom, d.numero);
        langues::ajouteFormate(s, ecrit(QT_TRANSLATE_NOOP("PagesWeb", "Dessin %1")), {nom});
    }
    s += "\">\n"sv;
    // A drawing the code page could not hold is shown as its file has it.
    if (const std::string* unicode = cat.texteUnicode(d))
        ajouteEchappe(s, *unicode);
    else
        ajouteEchappeAnsi(s, d.texte);
    s += "</pre>\n"sv;
    ajouteNote(s, ecrit, n);
    s += "<p class=\"lien-zaq\"><a class=\"ouvrir\" href=\"zaq://"sv;
    ajouteEncodePourcent(s, sansExtension, true);
    s += "\">"sv;
    s += ecrit(kOuvrir);
    s += "</a> <code>zaq://"sv;
    ajouteEchappe(s, sansExtension);
    s += "</code></p>\n"sv;
    s += "<section aria-labelledby=\"titre-commentaires\">\n<h2 id=\"titre-commentaires\">"sv;
    // The size of the list, so the count and the comments shown below cannot disagree.
    langues::ajouteFormate(s, ecrit(QT_TRANSLATE_NOOP("PagesWeb", "Commentaires (%1)")),
                           {std::to_string(commentaires.size())});
    s += "</h2>\n"sv;
    if (commentaires.empty()) {
        s += "<p class=\"doux\">"sv;
        s += ecrit(QT_TRANSLATE_NOOP("PagesWeb", "Aucun commentaire pour ce dessin."));
        s += "</p>\n"sv;
    }
    for (const auto& com : commentaires) {
        s += "<p class=\"commentaire\">"sv;
        ajouteCommentaireHtml(s, ecrit, com);
        s += "</p>\n"sv;
    }
    s += "</section>\n"sv;

    // The sub-category's drawings are by number.
    auto ici = std::lower_bound(sc->dessins.begin(), sc->dessins.end(), d.numero,
                                [](const Dessin& x, long numero) { return x.numero < numero; });
    // The search stops at the first number not below the one asked for. Among 3, 7 and 12, looking
    // for 9 stops at 12: that is not this drawing, so the place becomes the end and neither link
    // is written.
    if (ici != sc->dessins.end() && ici->numero != d.numero)
        ici = sc->dessins.end();
    s += "<nav class=\"voisins\" aria-label=\""sv;
    s += ecrit(QT_TRANSLATE_NOOP("PagesWeb", "Dessins voisins"));
    s += "\"><span>"sv;
    // Both tests are needed: the first drawing has none before it, and a drawing that was not
    // found has no neighbours, although the end iterator does have an element before it.
    if (ici != sc->dessins.begin() && ici != sc->dessins.end()) {
        s += "<a rel=\"prev\" href=\""sv;
        s += ecrit.prefixe;
        ajouteAdresseDessin(s, *(ici - 1));
        s += "\">← "sv;
        ajouteNomDessin(s, (ici - 1)->numero);
        s += "</a>"sv;
    }
    s += "</span><span>"sv;
    // The order matters: `ici + 1` may be formed only once `ici` is known not to be the end.
    if (ici != sc->dessins.end() && ici + 1 != sc->dessins.end()) {
        s += "<a rel=\"next\" href=\""sv;
        s += ecrit.prefixe;
        ajouteAdresseDessin(s, *(ici + 1));
        s += "\">"sv;
        ajouteNomDessin(s, (ici + 1)->numero);
        s += " →</a>"sv;
    }
    s += "</span></nav>\n"sv;
    ajouteFinPage(s, ecrit);

    PageWeb p = html(200, std::move(s));
    // Tells the answer cache that the page depends on this one drawing. pageWeb() changes the
    // value only when it is still Aucune, so this one stays.
    p.portee = Portee::Dessin;
    p.fichier = d.fichier;
    return p;
}

// The value of `nom` in a form's query (application/x-www-form-urlencoded, UTF-8): "+" is a
// space. Nothing when absent or unreadable.
std::optional<std::string> valeurFormulaire(std::string_view requete, std::string_view nom) {
    // Stays empty when the name is absent, and also when its value cannot be decoded; the callers
    // treat both alike.
    std::optional<std::string> resultat;
    pourChaqueMorceau(requete, [&](std::string_view paire) {
        // The function returns true for a pair to pass over and false once the name is met,
        // whether or not the value could be read: the first pair of that name is the one that
        // counts.
        const std::size_t egal = paire.find('=');
        if (egal == std::string_view::npos || paire.substr(0, egal) != nom)
            return true;
        std::string v(paire.substr(egal + 1));
        // Before the decoding, never after: "a+b%2Bc" has to give "a b+c", and a plus sign that
        // was sent as "%2B" would otherwise become a space.
        std::replace(v.begin(), v.end(), '+', ' ');
        // A form of another page may send Windows-1252.
        if (auto octets = decodeOctets(v))
            resultat = cp1252::estUtf8(*octets) ? *octets : cp1252::versUtf8(*octets);
        return false;
    });
    return resultat;
}

std::string sansEspacesAutour(std::string s) {
    const auto debut = s.find_first_not_of(" \t\r\n");
    // A text of blanks alone, or an empty one, has no first character to start from, and the
    // second search below would have nothing to find either.
    if (debut == std::string::npos)
        return {};
    return s.substr(debut, s.find_last_not_of(" \t\r\n") - debut + 1);
}

PageWeb pageRecherche(const Redaction& ecrit, const Catalogue& cat, Stockage& base,
                      std::string_view requete) {
    // A missing field, an unreadable one and one made of blanks all end as the empty text, and get
    // the page that invites to type a word.
    const std::string q = sansEspacesAutour(valeurFormulaire(requete, "q").value_or(""));
    const std::string_view recherche = ecrit(QT_TRANSLATE_NOOP("PagesWeb", "Recherche"));
    const Fil fil{{std::string(ecrit(kAccueil)), "/"}, {std::string(recherche), ""}};
    // Rebuilt from the trimmed words, so "?q=+chat" and "?q=chat&x=1" both announce
    // "/recherche?q=chat".
    const std::string adresse = q.empty() ? "/recherche" : "/recherche?q=" + encodePourcent(q);
    Redaction ici = ecrit;
    ici.adresse = adresse;
    if (q.empty())
        return html(200, gabarit(ici, recherche, fil,
                                 "<h1>" + std::string(recherche) + "</h1>\n<p>" +
                                     std::string(ecrit(QT_TRANSLATE_NOOP(
                                         "PagesWeb", "Tapez un mot d'un dessin, d'une catégorie "
                                                     "ou d'une sous-catégorie."))) +
                                     "</p>\n"));
    // Words that leave nothing to search for give an empty expression: the storage is not asked,
    // and the page shows no result.
    const std::string expression = expressionRecherche(q);
    const std::vector<Resultat> resultats =
        expression.empty() ? std::vector<Resultat>{} : base.cherche(expression, kMaxResultats);

    // Indexed by the result's kind: 0 for categories, 1 for sub-categories, 2 for drawings. Each
    // list keeps the order in which the storage gave its results.
    std::array<std::string, 3> listes;
    // Counts the results written, not those received: a path the catalogue does not have is left
    // out of the lists and so of the count.
    std::int64_t n = 0;
    for (const auto& r : resultats) {
        if (r.genre == 0) {
            if (const Categorie* c = categorieNommee(cat, r.chemin)) {
                listes[0] += "<li><a href=\"" + std::string(ecrit.prefixe) +
                             echappeHtml(adresseCategorie(*c)) + "\">" + echappeHtml(c->nom) +
                             "</a></li>\n";
                ++n;
            }
        } else if (r.genre == 1) {
            if (const SousCategorie* sc = cat.sousCategorie(r.chemin)) {
                // The category's name is shown beside the link because sub-categories of several
                // categories may bear the same name.
                const std::size_t barre = sc->id.find('/');
                listes[1] += "<li><a href=\"" + std::string(ecrit.prefixe) +
                             echappeHtml(adresseSousCategorie(*sc)) + "\">" + echappeHtml(sc->nom) +
                             "</a> <span class=\"doux\">(" + echappeHtml(sc->id.substr(0, barre)) +
                             ")</span></li>\n";
                ++n;
            }
        } else if (r.genre == 2) {
            if (const Dessin* d = cat.dessin(r.chemin)) {
                listes[2] += "<li><a class=\"carte\" href=\"" + std::string(ecrit.prefixe) +
                             echappeHtml(adresseDessin(*d)) + "\"><h2>" +
                             echappeHtml(cheminAffiche(*d)) +
                             "</h2><pre class=\"apercu\" aria-hidden=\"true\">" + apercu(d->texte) +
                             "</pre></a></li>\n";
                ++n;
            }
        }
    }
    const std::string_view titre = ecrit(QT_TRANSLATE_NOOP("PagesWeb", "Recherche : %1"));
    // The searched words are escaped here because this text goes into the content, which gabarit()
    // copies as it is.
    std::string c = "<h1>" + langues::formate(titre, {echappeHtml(q)}) +
                    "</h1>\n<p class=\"compteurs\" " + "id=\"nombre-resultats\">" +
                    pluriel(ecrit, n, QT_TRANSLATE_NOOP("PagesWeb", "%1 élément trouvé"),
                            QT_TRANSLATE_NOOP("PagesWeb", "%1 éléments trouvés")) +
                    "</p>\n";
    const auto intertitre = [&](const Traductions& t) {
        return "<h2>" + std::string(ecrit(t)) + "</h2>\n";
    };
    if (!listes[0].empty())
        c += intertitre(QT_TRANSLATE_NOOP("PagesWeb", "Catégories")) + "<ul>\n" + listes[0] +
             "</ul>\n";
    if (!listes[1].empty())
        c += intertitre(QT_TRANSLATE_NOOP("PagesWeb", "Sous-catégories")) + "<ul>\n" + listes[1] +
             "</ul>\n";
    if (!listes[2].empty())
        c += intertitre(QT_TRANSLATE_NOOP("PagesWeb", "Dessins")) +
             "<ul class=\"grille\" id=\"resultats-dessins\">\n" + listes[2] + "</ul>\n";
    // The title is made a second time with the raw words, since gabarit() escapes its title; the
    // escaped one would show "&amp;" to the visitor. The last argument fills the search field
    // again.
    return html(200, gabarit(ici, langues::formate(titre, {q}), fil, c, q));
}

// The segments of a path after its first "/", split at every "/" ("/a/b/" gives a, b, "").
std::vector<std::string_view> segments(std::string_view chemin) {
    std::vector<std::string_view> s;
    // An empty list, which repond() answers with the page not found.
    if (chemin.empty() || chemin[0] != '/')
        return s;
    // There is one segment for each slash: "/a/b/" has three and gives a, b and an empty one, so
    // the vector is allocated once.
    s.reserve(static_cast<std::size_t>(std::count(chemin.begin(), chemin.end(), '/')));
    std::size_t debut = 1;
    for (;;) {
        const std::size_t fin = chemin.find('/', debut);
        if (fin == std::string_view::npos) {
            // What follows the last slash, empty when the path ends with one; the callers know the
            // trailing "/" by that.
            s.push_back(chemin.substr(debut));
            return s;
        }
        s.push_back(chemin.substr(debut, fin - debut));
        debut = fin + 1;
    }
}

// A name of an address: percent-decoded, UTF-8, not empty, no "/" of its own.
std::optional<std::string> nomDeSegment(std::string_view segment) {
    // The checks bear on the decoded bytes. A segment "a%2Fb" has no slash for segments() to split
    // at but holds one once decoded: it is refused, or the names joined again by fichierDuDessin()
    // could stand for another path.
    auto nom = decodeOctets(segment);
    if (!nom || nom->empty() || nom->size() > kLongueurMaxNom || !cp1252::estUtf8(*nom) ||
        nom->find('/') != std::string::npos)
        return std::nullopt;
    return nom;
}

} // namespace

namespace {
void ajouteEchappe(std::string& s, std::string_view utf8) {
    static constexpr auto kAVoir = octetsAVoir(false);
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t debut = i;
        // Stops on the bytes the table marks. Those that turn out to need nothing are copied by
        // the last branch below.
        i = premierAVoir<false>(utf8, i, kAVoir);
        s.append(utf8.substr(debut, i - debut));
        if (i == utf8.size())
            break;
        const char c = utf8[i];
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '&':
            s += "&amp;"sv;
            break;
        case '<':
            s += "&lt;"sv;
            break;
        case '>':
            s += "&gt;"sv;
            break;
        case '"':
            s += "&quot;"sv;
            break;
        case '\'':
            s += "&#39;"sv;
            break;
        default:
            if (u == 0) {
                s += "&#xFFFD;"sv; // a page cannot hold NUL; the parser would make it this anyway
            } else if (u < 0x20 || u == 0x7F) {
                // A raw CR would be read as a line end: the reference keeps it a CR.
                s += "&#"sv;
                ajouteNombre(s, static_cast<std::uint64_t>(u));
                s += ';';
            } else if (u == 0xC2 && i + 1 < utf8.size() &&
                       static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                       static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
                // C1 controls (the bytes Windows-1252 leaves undefined) as references too.
                s += "&#"sv;
                // In UTF-8 the characters U+0080 to U+009F are C2 followed by a byte equal to
                // their number: C2 85 is written "&#133;".
                ajouteNombre(s,
                             static_cast<std::uint64_t>(static_cast<unsigned char>(utf8[i + 1])));
                s += ';';
                // Skips the second byte of the pair; the increment after the switch skips the
                // first.
                ++i;
            } else {
                // A 0xC2 that starts an ordinary character, such as C2 B0 for the degree sign: it
                // is copied alone, and its second byte goes with the next run.
                s += c;
            }
        }
        ++i;
    }
}

} // namespace

std::string echappeHtml(std::string_view utf8) {
    std::string s;
    // An eighth more than the text, for the references; a text full of markup characters makes the
    // string grow.
    s.reserve(utf8.size() + utf8.size() / 8);
    ajouteEchappe(s, utf8);
    return s;
}

std::string htmlDesBalises(std::string_view utf8) {
    // Gives the text with its formatting tags taken out, and the ranges they applied to. Escaping
    // is then done on that text alone, and the only tags in the result are the six below.
    const balisage::Balisage b = balisage::calcule(utf8);
    const std::string t = b.texte<std::string>(utf8);
    // The order is that of the bits of `format`: 1 is bold, 2 is italic, 4 is underlined.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kElements{
        {{"<b>", "</b>"}, {"<i>", "</i>"}, {"<u>", "</u>"}}};
    std::string s;
    s.reserve(t.size() + t.size() / 4 + 16);
    const std::string_view vue = t;
    const auto ajouteDe = [&](int de, int a) {
        ajouteEchappe(s,
                      vue.substr(static_cast<std::size_t>(de), static_cast<std::size_t>(a - de)));
    };
    // The end of what has been written. The ranges have to come in order and not overlap, since
    // each piece runs from here to the start of the next range.
    int fait = 0;
    for (const balisage::Plage& p : b.plages) {
        ajouteDe(fait, p.debut);
        for (std::size_t k = 0; k < kElements.size(); ++k)
            if (p.format & (1u << k))
                s += kElements[k].first;
        ajouteDe(p.debut, p.debut + p.longueur);
        // Closed in the reverse order, so that the elements nest: a format of 3 gives "<b><i>",
        // the text, then "</i></b>".
        for (std::size_t k = kElements.size(); k-- > 0;)
            if (p.format & (1u << k))
                s += kElements[k].second;
        fait = p.debut + p.longueur;
    }
    // The text after the last range, or all of it when there is no formatting.
    ajouteDe(fait, static_cast<int>(t.size()));
    return s;
}

namespace {
// The names of the segments after the first, percent-decoded, the trailing "/" left out;
// false when one is no name.
bool nomsDuChemin(const std::vector<std::string_view>& s, std::vector<std::string>& noms) {
    noms.reserve(s.size());
    // Starts at 1: the first segment says which kind of page it is, and repond() compares it as it
    // was sent.
    for (std::size_t i = 1; i < s.size(); ++i) {
        // Only the last segment may be empty. One in the middle, as in "/categorie//Chats/", goes
        // on to nomDeSegment(), which refuses it.
        if (i + 1 == s.size() && s[i].empty())
            break; // the trailing "/"
        auto nom = nomDeSegment(s[i]);
        if (!nom)
            return false;
        noms.push_back(std::move(*nom));
    }
    return true;
}

// "a/b/7.txt" from the names a, b, 7 of its address.
std::string fichierDuDessin(const std::vector<std::string>& noms) {
    // Reads three names without a test: both callers make sure of the number first. The 6 bytes
    // more are the two slashes and ".txt".
    std::string f;
    f.reserve(noms[0].size() + noms[1].size() + noms[2].size() + 6);
    f += noms[0];
    f += '/';
    f += noms[1];
    f += '/';
    f += noms[2];
    f += ".txt";
    return f;
}

// Chooses the page for an address whose language part has been taken off. The fixed addresses come
// first, then those made of names. It lets the storage's exceptions through: pageWeb() turns them
// into a page.
PageWeb repond(const Catalogue& catalogue, Stockage& base, const DemandePage& demande) {
    const std::string_view cible = demande.cible;
    const Redaction ecrit = redactionDe(demande);
    const std::size_t point = cible.find('?');
    const std::string_view chemin = cible.substr(0, point);
    const std::string_view requete =
        point == std::string_view::npos ? std::string_view() : cible.substr(point + 1);
    if (chemin == "/")
        return accueil(ecrit, catalogue);
    // "/en": its home page is "/en/".
    if (demande.parAdresse && chemin.empty())
        return redirige(ecrit, "/");
    // The stylesheet and the icon have one address, whatever the language.
    if (!demande.parAdresse) {
        // The two addresses give the same text and differ by how long it may be kept.
        if (chemin == kAdresseStyle || chemin == "/style.css")
            return feuilleDeStyle(chemin == kAdresseStyle);
        if (chemin == "/favicon.ico")
            return favicon();
    }
    if (chemin == "/recherche")
        return pageRecherche(ecrit, catalogue, base, requete);

    const std::vector<std::string_view> s = segments(chemin);
    std::vector<std::string> noms;
    // Nothing of a single segment is left at this point, the fixed pages having been answered
    // above.
    if (s.size() < 2 || !nomsDuChemin(s, noms))
        return introuvable(ecrit);
    const bool barreFinale = s.back().empty();

    if (s[0] == "categorie" && (noms.size() == 1 || noms.size() == 2)) {
        const Categorie* c = categorieNommee(catalogue, noms[0]);
        // `sc` is null both when one name was given and when the second is unknown; the test below
        // tells the two apart by the number of names.
        const SousCategorie* sc =
            c && noms.size() == 2 ? catalogue.sousCategorie(noms[0] + "/" + noms[1]) : nullptr;
        if (!c || (noms.size() == 2 && !sc))
            return introuvable(ecrit);
        // A category has one address, with its final slash. The redirection comes after the
        // lookup, so an unknown name gets its 404 at once and not after a detour.
        if (!barreFinale)
            return redirige(ecrit, sc ? adresseSousCategorie(*sc) : adresseCategorie(*c));
        if (!sc)
            return pageCategorie(ecrit, *c);
        const std::optional<std::string> page = valeurFormulaire(requete, "page");
        if (!page)
            return pageSousCategorie(ecrit, *c, *sc, 1);
        // At most nine digits pass, so the conversion below can neither fail nor overflow.
        if (!estChiffres(*page))
            return introuvable(ecrit);
        const std::size_t numero = std::stoul(*page);
        // The first page is the address without a query, so "?page=1" leads there. A page 0, or
        // one past the last, is left to pageSousCategorie(), which answers 404.
        if (numero == 1)
            return redirige(ecrit, adresseSousCategorie(*sc));
        return pageSousCategorie(ecrit, *c, *sc, numero);
    }
    // Unlike a category's, a drawing's address has no final slash, and one that has it is not
    // found.
    if (s[0] == "dessin" && noms.size() == 3 && !barreFinale && estChiffres(noms[2])) {
        const Dessin* d = catalogue.dessin(fichierDuDessin(noms));
        if (!d)
            return introuvable(ecrit);
        // "007" is the same drawing: one address for it.
        if (noms[2] != std::to_string(d->numero))
            return redirige(ecrit, adresseDessin(*d));
        // Checked before the storage is read, so that a drawing without a place in the catalogue
        // costs no query.
        const auto [categorie, sc] = placeDans(catalogue, *d);
        if (!categorie || !sc)
            return introuvable(ecrit);
        return pageDessinLue(ecrit, catalogue, *d, base.fiche(d->fichier));
    }
    return introuvable(ecrit);
}

} // namespace

// Compares the whole target: with a query after it, or a language before it, the address is no
// longer one of these.
bool estPageConstante(std::string_view cible) {
    return cible == "/style.css" || cible == kAdresseStyle || cible == "/favicon.ico";
}

std::string_view adresseStyle() {
    return kAdresseStyle;
}

bool estPageRecherche(std::string_view cible) {
    // Without a "?" the search gives npos, and the whole target is compared.
    return cible.substr(0, cible.find('?')) == "/recherche";
}

// Follows the conditions of repond() for a drawing's page, so a result that is not null means a
// page shown with status 200. The two have to change together. The target is expected without its
// language part.
const Dessin* dessinDeLaPage(const Catalogue& catalogue, std::string_view cible) {
    const std::string_view chemin = cible.substr(0, cible.find('?'));
    if (!chemin.starts_with("/dessin/"))
        return nullptr;
    const std::vector<std::string_view> s = segments(chemin);
    std::vector<std::string> noms;
    // An address that ends with a slash is refused by its empty last segment, as in repond().
    if (!nomsDuChemin(s, noms) || noms.size() != 3 || s.back().empty() || !estChiffres(noms[2]))
        return nullptr;
    const Dessin* d = catalogue.dessin(fichierDuDessin(noms));
    // "007" gives null although the drawing exists: repond() answers that address with a
    // redirection, not with the drawing's page.
    if (!d || noms[2] != std::to_string(d->numero))
        return nullptr;
    const auto [categorie, sc] = placeDans(catalogue, *d);
    return categorie && sc ? d : nullptr;
}

// For a caller that already holds the drawing's rating and comments: the storage is not read. No
// exception is caught here, unlike in pageWeb().
PageWeb pageDessin(const Catalogue& catalogue, const Dessin& d, const FicheDessin& fiche,
                   const DemandePage& demande) {
    return pageDessinLue(redactionDe(demande), catalogue, d, fiche);
}

std::string_view prefixeDeLangue(Langue langue) {
    // Built once and never changed, so the views returned stay good for the whole run, and a
    // Redaction or a request may keep one.
    static const auto kPrefixes = [] {
        std::array<std::string, langues::table::kLangues> p;
        for (std::size_t k = 0; k < p.size(); ++k)
            p[k] = "/" + std::string(Langue(k).code());
        return p;
    }();
    return kPrefixes[langue.indice()];
}

DemandePage demandePage(std::string_view cible, std::string_view languesAcceptees) {
    for (std::size_t k = 0; k < langues::table::kLangues; ++k) {
        const std::string_view prefixe = prefixeDeLangue(Langue(k));
        // The prefix has to be a whole segment: "/en", "/en/recherche" and "/en?x" name the
        // language, "/encore" does not. What is left is "/recherche" for the second and nothing
        // for the first, which repond() sends on to "/en/".
        if (cible.starts_with(prefixe) &&
            (cible.size() == prefixe.size() || cible[prefixe.size()] == '/' ||
             cible[prefixe.size()] == '?'))
            return {cible.substr(prefixe.size()), Langue(k), true};
    }
    // No language in the address: the target is kept whole and the browser's preferences decide.
    // The false flag is what keeps the prefix off the page's links.
    return {cible, langues::langueAcceptee(languesAcceptees), false};
}

PageWeb pageWeb(const Catalogue& catalogue, Stockage& base, std::string_view cible,
                std::string_view languesAcceptees) {
    return pageWeb(catalogue, base, demandePage(cible, languesAcceptees));
}

PageWeb pageWeb(const Catalogue& catalogue, Stockage& base, const DemandePage& demande) {
    // Made outside the try block because the error page is written in the same language.
    const Redaction ecrit = redactionDe(demande);
    try {
        // Has to come before the page is made: the mark of a search cut short, left by an earlier
        // request, would otherwise keep this page out of the cache.
        Stockage::effaceCoupure();
        PageWeb p = repond(catalogue, base, demande);
        // Every page but a drawing's is made of the gallery alone; a search cut at its time
        // bound shows what it found by then, and is not kept.
        if (p.statut == 200 && p.portee == Portee::Aucune && !Stockage::rechercheCoupee())
            p.portee = Portee::Galerie;
        return p;
    } catch (const std::exception& e) {
        // The base could not answer (disk full, locked too long…): say so, tell nothing more;
        // the log has the cause.
        journal("Base : pas de réponse pour une page (" + std::string(e.what()) + ")");
        const std::string_view titre = ecrit(QT_TRANSLATE_NOOP("PagesWeb", "Service indisponible"));
        // Keeps the default `portee`, and its status gives it "no-cache" in html(), so the failure
        // is not shown again once the storage answers.
        PageWeb p = html(
            503,
            gabarit(ecrit, titre,
                    {{std::string(ecrit(kAccueil)), "/"},
                     {std::string(ecrit(QT_TRANSLATE_NOOP("PagesWeb", "Indisponible"))), ""}},
                    "<h1>" + std::string(titre) + "</h1>\n<p>" +
                        std::string(ecrit(QT_TRANSLATE_NOOP(
                            "PagesWeb", "Le serveur n'a pas pu répondre, réessayez plus tard."))) +
                        "</p>\n"));
        // Lets the caller tell this page from an ordinary answer without looking at its text.
        p.baseEnPanne = true;
        return p;
    }
}

} // namespace galeries
