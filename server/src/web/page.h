// SPDX-License-Identifier: GPL-3.0-or-later
// A web page as the router sends it: status, type, headers and body, and what the answer
// cache needs to know of it.
#pragma once

#include "cache/cachereponses.h"

#include <string>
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

} // namespace galeries
