// SPDX-License-Identifier: GPL-3.0-or-later
// Where the pages are, for search engines: /robots.txt and the sitemaps, made from the
// catalogue on the fly, and the site's public origin their addresses start with.
#pragma once

#include "galerie/catalogue.h"
#include "web/page.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace galeries {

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

} // namespace galeries
