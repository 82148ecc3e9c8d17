// SPDX-License-Identifier: GPL-3.0-or-later
// What counting a request and writing /metriques cost, with our own counters (Metriques) and
// with the same series on prometheus-cpp: one request counted (its command and status, its
// latency in the histogram) from 1 and from several network threads at once, and a scrape
// of the series a day of traffic leaves.
#include "prototype.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace galeries;
using namespace std::chrono_literals;

const std::vector<std::string_view> kCommandes = {"cat",  "aff_cat", "dessin",   "comm",
                                                  "cpt",  "rech",    "vote",     "pcomm",
                                                  "page", "sante",   "metriques"};

// The answers of a day: mostly drawings from memory, some pages, 304s, errors.
template <class M> void traffic(M& m, int n) {
    const int statuts[] = {200, 200, 200, 304, 404, 400, 503};
    for (int i = 0; i < n; ++i)
        m.requete(static_cast<std::size_t>(i % kCommandes.size()), statuts[i % 7],
                  std::chrono::nanoseconds(3000 + (i * 7919) % 2'000'000));
}

template <class M> std::unique_ptr<M>& partagees() {
    static std::unique_ptr<M> m;
    return m;
}

// One request counted, from state.threads() threads at once on the same counters.
template <class M> void compteUneRequete(benchmark::State& state) {
    if (state.thread_index() == 0) {
        partagees<M>() = std::make_unique<M>(kCommandes);
        traffic(*partagees<M>(), 1000);
    }
    // Each thread its own command, as the network threads answering different requests.
    const std::size_t commande = static_cast<std::size_t>(state.thread_index()) % kCommandes.size();
    std::int64_t ns = 4000;
    for (auto _ : state) {
        partagees<M>()->requete(commande, 200, std::chrono::nanoseconds(ns));
        ns ^= 1024;
    }
}

template <class M> void ecritLeTexte(benchmark::State& state) {
    M m(kCommandes);
    traffic(m, 100000);
    std::size_t octets = 0;
    for (auto _ : state) {
        const std::string t = m.texte();
        octets = t.size();
        benchmark::DoNotOptimize(t.data());
    }
    state.counters["octets"] = static_cast<double>(octets);
}

BENCHMARK(compteUneRequete<Metriques>)->Name("requete/nous")->ThreadRange(1, 16)->UseRealTime();
BENCHMARK(compteUneRequete<MetriquesPrometheusCpp>)
    ->Name("requete/prometheus-cpp")
    ->ThreadRange(1, 16)
    ->UseRealTime();
BENCHMARK(ecritLeTexte<Metriques>)->Name("texte/nous");
BENCHMARK(ecritLeTexte<MetriquesPrometheusCpp>)->Name("texte/prometheus-cpp");

} // namespace

BENCHMARK_MAIN();
