// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/plan.h"

#include "web/adresses.h"
#include "web/champs.h"

#include <algorithm>
#include <string>

namespace galeries {

using namespace std::string_view_literals;
using champs::derniereValeur;
using champs::egauxSansCasse;
using champs::estChiffres;

namespace {

// Appends the 20 characters of a UTC time, "YYYY-MM-DDThh:mm:ssZ", straight to s, so that a long
// sitemap needs no temporary string per date.
void ajouteDateW3c(std::string& s, std::int64_t secondes) {
    // Days to the civil date (proleptic Gregorian), without the C library's locale or lock.
    std::int64_t jours = secondes / 86400, reste = secondes % 86400;
    // Division truncates toward zero, so a time before 1970 has to be brought back to a floor: -1
    // gives day 0 and -1 s, corrected to day -1 and 86399 s, the last second of 1969-12-31.
    if (reste < 0) {
        reste += 86400;
        --jours;
    }
    // Counts days from 0000-03-01 instead of 1970-01-01. With years starting in March the leap day
    // comes last and shifts no month; 146097 is the number of days in 400 years, after which the
    // calendar repeats. Day 0 (1970-01-01) gives z = 719468, ere = 4, jourEre = 135080, anEre =
    // 369, jourAn = 306.
    const std::int64_t z = jours + 719468;
    const std::int64_t ere = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t jourEre = z - ere * 146097;
    const std::int64_t anEre =
        (jourEre - jourEre / 1460 + jourEre / 36524 - jourEre / 146096) / 365;
    const std::int64_t jourAn = jourEre - (365 * anEre + anEre / 4 - anEre / 100);
    // mp counts months from March (0) to February (11); 153 is the days in each run of five months
    // from March. Following on, jourAn = 306 gives mp = 10, jour = 1, mois = 1. January and
    // February belong to the next civil year, hence the 1 added to an: 369 + 1600 + 1 = 1970.
    const std::int64_t mp = (5 * jourAn + 2) / 153;
    const std::int64_t jour = jourAn - (153 * mp + 2) / 5 + 1;
    const std::int64_t mois = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t an = anEre + ere * 400 + (mois <= 2 ? 1 : 0);
    char t[32];
    const auto deux = [&](std::size_t i, std::int64_t v) {
        t[i] = static_cast<char>('0' + v / 10);
        t[i + 1] = static_cast<char>('0' + v % 10);
    };
    // Keeps the year to four digits: deux() writes two digits and is right only for 0 to 99.
    const std::int64_t a = std::clamp<std::int64_t>(an, 0, 9999);
    deux(0, a / 100);
    deux(2, a % 100);
    t[4] = '-';
    deux(5, mois);
    t[7] = '-';
    deux(8, jour);
    t[10] = 'T';
    deux(11, reste / 3600);
    t[13] = ':';
    deux(14, reste / 60 % 60);
    t[16] = ':';
    deux(17, reste % 60);
    t[19] = 'Z';
    s.append(t, 20);
}

constexpr std::string_view kDebutPlan = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr std::string_view kEspacePlan = "http://www.sitemaps.org/schemas/sitemap/0.9";

PageWeb texteXml(std::string corps) {
    PageWeb p;
    p.type = "application/xml; charset=utf-8";
    p.entetes = {{"X-Content-Type-Options", "nosniff"}, {"Cache-Control", "max-age=3600"}};
    p.corps = std::move(corps);
    p.portee = Portee::Galerie;
    return p;
}

// Also the answer for a file number past the end, which may exist once the gallery has grown:
// no-cache makes a client ask again before reusing it.
PageWeb pasDePlan() {
    PageWeb p;
    p.statut = 404;
    p.type = "text/plain; charset=utf-8";
    p.entetes = {{"X-Content-Type-Options", "nosniff"}, {"Cache-Control", "no-cache"}};
    p.corps = "Introuvable.\n";
    return p;
}

// origine goes in unescaped too, so it must hold nothing special to XML; what origineDemandee()
// and origineConfiguree() return has only letters, digits and ". - : / [ ]". A modifie of zero or
// less leaves lastmod out, as for an empty category.
void ajouteUrl(std::string& s, std::string_view origine, std::string_view adresse,
               std::int64_t modifie) {
    s += "<url><loc>"sv;
    s += origine;
    s += adresse; // percent-encoded: nothing XML would read
    s += "</loc>"sv;
    if (modifie > 0) {
        s += "<lastmod>"sv;
        ajouteDateW3c(s, modifie);
        s += "</lastmod>"sv;
    }
    s += "</url>\n"sv;
}

// Addresses [debut, fin) of the list, appended.
void ajouteAdressesPlan(std::string& s, const Catalogue& cat, std::string_view origine,
                        std::size_t debut, std::size_t fin) {
    // Each address has a fixed position: 0 for the home page, then each category followed by its
    // sub-categories, then the drawings from `pages` on. i is the position reached and advances
    // whether or not the address is written. The count must agree with `total` in pagePlan(), or
    // files would lose addresses at the end.
    const std::size_t pages = 1 + cat.categories.size() + cat.nbSousCategories();
    std::size_t i = 0;
    if (debut < pages) {
        // A list changes when one of its drawings does.
        std::int64_t tout = 0;
        for (const auto& c : cat.categories)
            for (const auto& sc : c.sous)
                tout = std::max(tout, sc.modifie);
        std::string adresse;
        if (i >= debut && i < fin)
            ajouteUrl(s, origine, "/", tout);
        ++i;
        for (const Categorie& c : cat.categories) {
            if (i >= debut && i < fin) {
                std::int64_t m = 0;
                for (const auto& sc : c.sous)
                    m = std::max(m, sc.modifie);
                adresse.clear();
                ajouteAdresseCategorie(adresse, c);
                ajouteUrl(s, origine, adresse, m);
            }
            ++i;
            for (const auto& sc : c.sous) {
                if (i >= debut && i < fin) {
                    adresse.clear();
                    ajouteAdresseSousCategorie(adresse, sc);
                    ajouteUrl(s, origine, adresse, sc.modifie);
                }
                ++i;
            }
        }
    }
    // Needed when the block above was skipped and i is still 0.
    i = pages;
    std::string prefixe;
    for (const auto& c : cat.categories) {
        for (const auto& sc : c.sous) {
            const std::size_t n = sc.dessins.size();
            // Passes over a sub-category that ends before the window without visiting its
            // drawings.
            if (i + n <= debut) {
                i += n;
                continue;
            }
            if (i >= fin)
                return;
            // The drawings of a sub-category share all of their address but the number.
            prefixe.assign(origine);
            // The replacement is made at this offset, just after the origin, and counts on the
            // sub-category's address starting with "/categorie/" and ending with "/", ready for
            // the number.
            const std::size_t avant = prefixe.size();
            ajouteAdresseSousCategorie(prefixe, sc);
            prefixe.replace(avant, "/categorie/"sv.size(), "/dessin/"sv);
            // Starts inside the sub-category when the window does: with 50 drawings from position
            // 100 and a window of [120, 130), j runs from 20 to 29.
            for (std::size_t j = debut > i ? debut - i : 0; j < n && i + j < fin; ++j) {
                const Dessin& d = sc.dessins[j];
                s += "<url><loc>"sv;
                s += prefixe;
                // A negative number cast to unsigned would print as a huge one.
                ajouteNombre(s, static_cast<std::uint64_t>(std::max(0L, d.numero)));
                s += "</loc>"sv;
                if (d.modifie() > 0) {
                    s += "<lastmod>"sv;
                    ajouteDateW3c(s, d.modifie());
                    s += "</lastmod>"sv;
                }
                s += "</url>\n"sv;
            }
            i += n;
        }
    }
}

// A DNS name or an IP literal, with an optional port; lower-cased in place.
bool hoteValide(std::string& h) {
    // Lower-cased first, as the checks below accept lower-case letters only. h is changed even
    // when the answer is false, and must not change after this, since nom and port are views into
    // it.
    std::transform(h.begin(), h.end(), h.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    if (h.empty() || h.size() > 260)
        return false;
    std::string_view nom = h, port;
    if (nom.front() == '[') {
        const std::size_t fin = nom.find(']');
        // At least two characters between the brackets: "[::]" has fin = 3.
        if (fin == std::string_view::npos || fin < 3)
            return false;
        for (const char c : nom.substr(1, fin - 1))
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == ':' || c == '.'))
                return false;
        port = nom.substr(fin + 1);
        if (!port.empty() && port.front() != ':')
            return false;
    } else {
        const std::size_t deuxPoints = nom.find(':');
        if (deuxPoints != std::string_view::npos) {
            // The port keeps its colon, so that "host:" (refused below) differs from "host"
            // without a port.
            port = nom.substr(deuxPoints);
            nom = nom.substr(0, deuxPoints);
        }
        if (nom.empty() || nom.size() > 253)
            return false;
        // Length of the current label: 1 to 63 characters, with no hyphen at either end. A dot
        // with etiquette above 0 has a character before it, so nom[k - 1] exists. IPv4 addresses
        // pass as labels of digits, and one final dot is accepted.
        std::size_t etiquette = 0;
        for (std::size_t k = 0; k < nom.size(); ++k) {
            const char c = nom[k];
            if (c == '.') {
                if (etiquette == 0 || nom[k - 1] == '-')
                    return false;
                etiquette = 0;
            } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       (c == '-' && etiquette > 0)) {
                if (++etiquette > 63)
                    return false;
            } else {
                return false;
            }
        }
        if (etiquette == 0 && nom.back() != '.')
            return false;
        // The last label has no dot after it to trigger the hyphen check in the loop.
        if (nom.back() == '-')
            return false;
    }
    if (!port.empty()) {
        port.remove_prefix(1);
        // Length and digits are checked before std::stoul, which therefore cannot throw here.
        if (port.empty() || port.size() > 5 ||
            !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            std::stoul(std::string(port)) > 65535)
            return false;
    }
    return true;
}

} // namespace

std::string dateW3c(std::int64_t secondes) {
    std::string s;
    ajouteDateW3c(s, secondes);
    return s;
}

std::string origineDemandee(std::string_view hote, std::string_view hoteTransmis,
                            std::string_view protocoleTransmis) {
    // A forwarded host replaces hote entirely: if it is invalid the result is empty, with no
    // return to hote. The protocol is read on its own, and anything but https, absent included,
    // gives http.
    std::string h(hoteTransmis.empty() ? hote : derniereValeur(hoteTransmis));
    if (!hoteValide(h))
        return {};
    const bool https = egauxSansCasse(derniereValeur(protocoleTransmis), "https");
    return (https ? "https://" : "http://") + h;
}

std::string origineConfiguree(std::string_view adresse) {
    std::string_view schema;
    for (std::string_view s : {"http://"sv, "https://"sv})
        if (adresse.size() > s.size() && egauxSansCasse(adresse.substr(0, s.size()), s))
            schema = s;
    if (schema.empty())
        return {};
    std::string_view reste = adresse.substr(schema.size());
    // Removes one slash only; a path, a second slash or a user name is then refused by
    // hoteValide(), which accepts neither "/" nor "@".
    if (reste.ends_with('/'))
        reste.remove_suffix(1);
    std::string h(reste);
    if (!hoteValide(h))
        return {};
    return std::string(schema) + h;
}

bool estPagePlan(std::string_view chemin) {
    if (chemin == "/robots.txt" || chemin == "/sitemap.xml")
        return true;
    if (!chemin.starts_with("/sitemap-") || !chemin.ends_with(".xml"))
        return false;
    // 9 is the length of "/sitemap-" and 13 adds that of ".xml": "/sitemap-12.xml" has 15
    // characters, leaving "12". Refusing a leading zero gives each file one address and excludes
    // file 0, which pagePlan() relies on when it computes k - 1.
    const std::string_view n = chemin.substr(9, chemin.size() - 13);
    return estChiffres(n) && n.front() != '0';
}

PageWeb pagePlan(const Catalogue& catalogue, std::string_view chemin, std::string_view origine,
                 std::size_t parFichier) {
    // At least 1, as it divides below.
    parFichier = std::clamp<std::size_t>(parFichier, 1, kAdressesParPlanMax);
    if (chemin == "/robots.txt") {
        PageWeb p;
        p.type = "text/plain; charset=utf-8";
        p.entetes = {{"X-Content-Type-Options", "nosniff"}, {"Cache-Control", "max-age=3600"}};
        // The browser's protocol and the operators' addresses are no pages.
        p.corps = "User-agent: *\nDisallow: /zaq/\nDisallow: /sante\nDisallow: /metriques\n";
        if (!origine.empty()) {
            p.corps += "\nSitemap: ";
            p.corps += origine;
            p.corps += "/sitemap.xml\n";
        }
        p.portee = Portee::Galerie;
        return p;
    }
    if (origine.empty() || !estPagePlan(chemin))
        return pasDePlan();
    const std::size_t total =
        1 + catalogue.categories.size() + catalogue.nbSousCategories() + catalogue.nbDessins();
    // Rounded up: 120001 addresses at 50000 a file make 3 files. The home page always counts, so
    // there is at least one file even for an empty gallery.
    const std::size_t fichiers = (total + parFichier - 1) / parFichier;
    std::string s;
    if (chemin == "/sitemap.xml") {
        s.reserve(128 + fichiers * (origine.size() + 48));
        s += kDebutPlan;
        s += "<sitemapindex xmlns=\""sv;
        s += kEspacePlan;
        s += "\">\n"sv;
        for (std::size_t k = 1; k <= fichiers; ++k) {
            s += "<sitemap><loc>"sv;
            s += origine;
            s += "/sitemap-"sv;
            ajouteNombre(s, k);
            s += ".xml</loc></sitemap>\n"sv;
        }
        s += "</sitemapindex>\n"sv;
        return texteXml(std::move(s));
    }
    const std::size_t k = std::stoul(std::string(chemin.substr(9, chemin.size() - 13)));
    if (k > fichiers)
        return pasDePlan();
    // Positions of file k, fin excluded: file 3 of the 120001 addresses covers [100000, 120001).
    // The positions come from the catalogue given to this call, so an added drawing can move later
    // ones to another file.
    const std::size_t debut = (k - 1) * parFichier, fin = std::min(total, k * parFichier);
    s.reserve(128 + (fin - debut) * (origine.size() + 110));
    s += kDebutPlan;
    s += "<urlset xmlns=\""sv;
    s += kEspacePlan;
    s += "\">\n"sv;
    ajouteAdressesPlan(s, catalogue, origine, debut, fin);
    s += "</urlset>\n"sv;
    return texteXml(std::move(s));
}

} // namespace galeries
