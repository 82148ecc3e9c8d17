// SPDX-License-Identifier: GPL-3.0-or-later
// The server's counters made on prometheus-cpp (Debian's prometheus-cpp-dev), with
// Metriques' interface and series: what adopting the library would cost a request and a
// scrape, measured beside our own by bench_metriques.
#pragma once

#include "http/metriques.h"

#include <prometheus/counter.h>
#include <prometheus/family.h>
#include <prometheus/gauge.h>
#include <prometheus/histogram.h>
#include <prometheus/registry.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace galeries {

class MetriquesPrometheusCpp {
public:
    explicit MetriquesPrometheusCpp(std::vector<std::string_view> commandes);

    void requete(std::size_t commande, int statut, std::chrono::nanoseconds duree);
    void connexionOuverte() { connexions_->Increment(); }
    void connexionFermee() { connexions_->Decrement(); }
    void refus(MotifRefus m) { refus_[static_cast<std::size_t>(m)]->Increment(); }
    void erreurStockage() { erreurs_->Increment(); }
    std::string texte() const;

private:
    static constexpr int kStatutMin = 100, kStatutMax = 599, kStatuts = kStatutMax - kStatutMin + 1;

    prometheus::Registry registre_;
    std::vector<std::string> commandes_; // "autre" last
    prometheus::Family<prometheus::Counter>* requetes_;
    // The series of a command and a status, added at its first request: the library shows
    // every series added, and ours shows only those counted.
    std::unique_ptr<std::atomic<prometheus::Counter*>[]> parStatut_;
    std::mutex ajout_;
    prometheus::Histogram* duree_;
    prometheus::Gauge* connexions_;
    std::array<prometheus::Counter*, static_cast<std::size_t>(MotifRefus::Nombre)> refus_{};
    prometheus::Counter* erreurs_;
};

} // namespace galeries
