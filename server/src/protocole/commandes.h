// SPDX-License-Identifier: GPL-3.0-or-later
// What a row of the protocol's table says of one command ("aff=…"): everything the router,
// the log and the counters know of it besides its handler. The table itself stands in
// service.cpp beside the handlers (Service::commandes()); a new command is one row there,
// its handler, and its answer's text in reponses.*.
#pragma once

#include "protocole/requete.h"

#include <array>
#include <string_view>

namespace galeries {

class Service;
struct Reponse;
struct Appel;

// Parameters every request of the browser carries, that no answer depends on: left out of
// the answer cache's key, shown by the log.
inline constexpr std::array<std::string_view, 3> kParametresSansEffet = {"tm", "protocole",
                                                                         "client"};

struct Commande {
    std::string_view nom; // the value of "aff", also its name in the counters
    // The parameters whose values are no visitor's text: the log shows them, and the rest
    // (names, comments, searched words) as "…". A name means the same in every command.
    std::array<std::string_view, 2> montres{};
    // Answered from memory or with a few indexed reads, never waiting for a writer: the
    // network thread may run it itself.
    bool (*breve)(const Requete&) = nullptr;
    // Costly by nature (a search): run on the pool of its own.
    bool couteuse = false;
    // Writes (a vote, a comment): carried out under no If-Match but "*"; when the storage
    // fails, answered with a refusal the visitor can read rather than a 503.
    bool ecrit = false;
    Reponse (Service::*repond)(const Appel&) = nullptr;
};

} // namespace galeries
