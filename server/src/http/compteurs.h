// SPDX-License-Identifier: GPL-3.0-or-later
// Connections open per client address and in all, over all network threads.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

namespace galeries {

// Why a new connection is turned away at once.
enum class RefusConnexion { Aucun, TropDepuisLAdresse, TropAuTotal };

class CompteursParAdresse {
public:
    CompteursParAdresse(int maxParAdresse, int maxTotal)
        : max_(maxParAdresse), maxTotal_(maxTotal) {}
    // Takes a place for a new connection from `adresse`, held to the per-address cap when
    // `parAdresse` (a trusted proxy is not); the cause when there is none.
    RefusConnexion prend(const std::string& adresse, bool parAdresse);
    // A place taken is given back in two steps: the address's as soon as the server is done
    // with the connection (the client may come again at once), the total's when its socket
    // is closed.
    void rendAdresse(const std::string& adresse, bool parAdresse);
    void rendTotal();

private:
    const int max_, maxTotal_;
    std::mutex verrou_;
    int total_ = 0;
    std::unordered_map<std::string, int> parAdresse_;
};

} // namespace galeries
