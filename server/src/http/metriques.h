// SPDX-License-Identifier: GPL-3.0-or-later
// What the server counts for monitoring, and its text in Prometheus' exposition format
// (version 0.0.4), served at /metriques. Every counter is an atomic of its own: counting
// costs a request no lock. Labels come from fixed lists only, never from what a client sent.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace galeries {

// Why the server turned a client down without serving it.
enum class MotifRefus {
    MaxParClient,  // too many connections from one address
    DelaiEntetes,  // the request did not arrive in time
    LimiteAbus,    // a limit on abuse (comments per address)
    MaxConnexions, // too many connections in all
    Nombre
};

class Metriques {
public:
    // Upper bounds of the latency buckets, in seconds: from a few microseconds, what an
    // answer kept in memory takes, to a search cut at its bound.
    static constexpr std::array<double, 20> kSeuils = {
        0.000005, 0.00001, 0.000025, 0.00005, 0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005,
        0.01,     0.025,   0.05,     0.1,     0.25,   0.5,     1,      2.5,   5,      10};

    // `commandes`: the label of each kind of request, by number; any number past them is
    // counted as "autre".
    explicit Metriques(std::vector<std::string_view> commandes);

    // An answered request: its status as sent (a 304 as 304; 100-599, else counted as
    // 500) and the time from its last byte received to its answer ready.
    void requete(std::size_t commande, int statut, std::chrono::nanoseconds duree);
    void connexionOuverte() { connexions_.fetch_add(1, std::memory_order_relaxed); }
    void connexionFermee() { connexions_.fetch_sub(1, std::memory_order_relaxed); }
    void refus(MotifRefus m) {
        refus_[static_cast<std::size_t>(m)].fetch_add(1, std::memory_order_relaxed);
    }
    void erreurStockage() { erreursStockage_.fetch_add(1, std::memory_order_relaxed); }

    // Every family, HELP and TYPE lines included; a request counter never touched is left
    // out, every other one is there from the start (at zero).
    std::string texte() const;

private:
    using Compteur = std::atomic<std::uint64_t>;
    static constexpr int kStatutMin = 100, kStatutMax = 599;
    using ParStatut = std::array<Compteur, kStatutMax - kStatutMin + 1>;

    std::vector<std::string> commandes_; // "autre" last
    std::unique_ptr<ParStatut[]> requetes_;
    std::array<Compteur, kSeuils.size() + 1> tranches_{}; // the last one: above every bound
    Compteur dureeTotaleNs_{0};
    std::atomic<std::int64_t> connexions_{0};
    std::array<Compteur, static_cast<std::size_t>(MotifRefus::Nombre)> refus_{};
    Compteur erreursStockage_{0};
    std::int64_t demarrage_; // seconds since 1970, when the server began to serve
};

} // namespace galeries
