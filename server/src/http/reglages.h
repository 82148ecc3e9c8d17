// SPDX-License-Identifier: GPL-3.0-or-later
// The HTTP layer's settings: threads, limits per client, time limits, trusted proxies.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace galeries {

struct ReglagesHttp {
    std::string hote = "127.0.0.1";
    int port = 8642;           // 0: a free one
    int filsReseau = 4;        // threads reading and writing the sockets
    int filsTravail = 8;       // threads running the requests
    int filsCouteuses = 4;     // threads running the costly ones (Traitant::estCouteuse)
    int maxParClient = 32;     // connections open at once from one address
    int maxConnexions = 10000; // connections open at once in all
    // Then the answer closes the connection: a client's connections are spread again over
    // the servers behind a proxy, and a connection's memory is given back now and then.
    int maxRequetesParConnexion = 1000;
    std::chrono::seconds delaiEntetes{10};  // to receive a request's headers (and body)
    std::chrono::seconds delaiInactif{5};   // an idle kept-alive connection is closed
    std::chrono::seconds delaiEcriture{10}; // to send an answer
    // Reverse proxies (nginx in front of several servers) whose connections are trusted to
    // name the visitor in X-Forwarded-For: its last address is the visitor's, for the
    // one-vote rule and the log. They are not held to `maxParClient` (they are to
    // `maxConnexions`).
    std::vector<std::string> mandataires;
    // Besides loopback, the addresses /metriques answers (for a trusted proxy's
    // connections, the visitor it names).
    std::vector<std::string> metriquesPour;
    // On arrete(), how long requests in flight may take to finish.
    std::chrono::milliseconds delaiArret{5000};
};

} // namespace galeries
