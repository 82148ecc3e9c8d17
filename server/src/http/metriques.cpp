// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/metriques.h"

#include <charconv>

namespace galeries {

namespace {

// Counts requests, durations, connections and refusals in relaxed atomics and prints them as
// Prometheus text. The constructor fixes the labels and gives each one a row of status counters;
// requete() then touches one status cell, one latency bucket and the total duration. texte() reads
// the counters while others may still be adding, so its figures can be a few requests apart from
// one another. These names are indexed by MotifRefus and must keep its order.
constexpr std::array<std::string_view, static_cast<std::size_t>(MotifRefus::Nombre)> kNomsMotifs = {
    "max_par_client", "delai_entetes", "limite_abus", "max_connexions"};

// The shortest text that reads back as the same value, without an exponent ("0.0001").
void ajouteNombre(std::string& s, double v) {
    // Large enough for what is printed here: the bounds lie between 0.000005 and 10, and a sum of
    // 64-bit nanoseconds stays under 2e10 seconds.
    char tampon[64];
    const auto fin = std::to_chars(tampon, tampon + sizeof tampon, v, std::chars_format::fixed).ptr;
    s.append(tampon, fin);
}

void ajouteEntier(std::string& s, std::uint64_t v) {
    s += std::to_string(v);
}

void entete(std::string& s, std::string_view nom, std::string_view type, std::string_view aide) {
    s += "# HELP ";
    s += nom;
    s += ' ';
    s += aide;
    s += "\n# TYPE ";
    s += nom;
    s += ' ';
    s += type;
    s += '\n';
}

} // namespace

Metriques::Metriques(std::vector<std::string_view> commandes)
    : demarrage_(std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count()) {
    // Copied into strings, so the views passed in need not outlive this call.
    for (std::string_view c : commandes)
        commandes_.emplace_back(c);
    commandes_.emplace_back("autre");
    // Sized once "autre" is in the list, so that it has a row too. make_unique value-initialises
    // the array, which starts the counters at zero.
    requetes_ = std::make_unique<ParStatut[]>(commandes_.size());
}

void Metriques::requete(std::size_t commande, int statut, std::chrono::nanoseconds duree) {
    // Falls back on the last row, "autre", so the index below stays within the array.
    if (commande >= commandes_.size())
        commande = commandes_.size() - 1;
    if (statut < kStatutMin || statut > kStatutMax)
        statut = 500;
    // Status 100 sits at index 0, so a 404 is counted at index 304.
    requetes_[commande][static_cast<std::size_t>(statut - kStatutMin)].fetch_add(
        1, std::memory_order_relaxed);
    const double secondes = std::chrono::duration<double>(duree).count();
    std::size_t tranche = 0;
    // Stops at the first bound that is not below the duration: 0.003 s passes 0.0025 and lands on
    // 0.005, index 9. Past 10 s the index equals kSeuils.size(), the extra last bucket.
    while (tranche < kSeuils.size() && secondes > kSeuils[tranche])
        ++tranche;
    tranches_[tranche].fetch_add(1, std::memory_order_relaxed);
    // A negative duration counts as zero, since the cast to unsigned would turn it into a huge
    // one.
    dureeTotaleNs_.fetch_add(static_cast<std::uint64_t>(duree.count() > 0 ? duree.count() : 0),
                             std::memory_order_relaxed);
}

std::string Metriques::texte() const {
    std::string s;
    entete(s, "galeries_requetes_total", "counter",
           "Requêtes servies, par commande et par statut HTTP.");
    for (std::size_t c = 0; c < commandes_.size(); ++c)
        for (std::size_t i = 0; i < requetes_[c].size(); ++i)
            if (const auto n = requetes_[c][i].load(std::memory_order_relaxed)) {
                s += "galeries_requetes_total{commande=\"";
                s += commandes_[c];
                s += "\",statut=\"";
                ajouteEntier(s, i + kStatutMin);
                s += "\"} ";
                ajouteEntier(s, n);
                s += '\n';
            }

    entete(s, "galeries_duree_requete_secondes", "histogram",
           "Temps entre la requête reçue et sa réponse prête.");
    std::uint64_t cumul = 0;
    for (std::size_t i = 0; i <= kSeuils.size(); ++i) {
        // Each cell holds its own bucket only, while the format wants running totals: cells 3, 2,
        // 1 are printed as 3, 5, 6.
        cumul += tranches_[i].load(std::memory_order_relaxed);
        s += "galeries_duree_requete_secondes_bucket{le=\"";
        if (i < kSeuils.size())
            ajouteNombre(s, kSeuils[i]);
        else
            s += "+Inf";
        s += "\"} ";
        ajouteEntier(s, cumul);
        s += '\n';
    }
    s += "galeries_duree_requete_secondes_sum ";
    ajouteNombre(s, static_cast<double>(dureeTotaleNs_.load(std::memory_order_relaxed)) / 1e9);
    s += "\ngaleries_duree_requete_secondes_count ";
    // Reuses the running total rather than a separate counter, so the count equals the "+Inf"
    // bucket even if requests arrive meanwhile.
    ajouteEntier(s, cumul);
    s += '\n';

    entete(s, "galeries_connexions_ouvertes", "gauge", "Connexions ouvertes en ce moment.");
    s += "galeries_connexions_ouvertes ";
    s += std::to_string(connexions_.load(std::memory_order_relaxed));
    s += '\n';

    entete(s, "galeries_refus_total", "counter", "Clients éconduits sans être servis, par motif.");
    for (std::size_t m = 0; m < refus_.size(); ++m) {
        s += "galeries_refus_total{motif=\"";
        s += kNomsMotifs[m];
        s += "\"} ";
        ajouteEntier(s, refus_[m].load(std::memory_order_relaxed));
        s += '\n';
    }

    entete(s, "galeries_erreurs_stockage_total", "counter",
           "Requêtes auxquelles la base n'a pas pu répondre.");
    s += "galeries_erreurs_stockage_total ";
    ajouteEntier(s, erreursStockage_.load(std::memory_order_relaxed));
    s += '\n';

    // What operators' dashboards join on to tell versions and restarts apart.
    entete(s, "galeries_construction_info", "gauge", "Version du serveur qui répond (toujours 1).");
    s += "galeries_construction_info{version=\"" LUMENAR_VERSION "\"} 1\n";
    entete(s, "galeries_demarrage_secondes", "gauge",
           "Heure du démarrage du serveur, en secondes depuis 1970.");
    s += "galeries_demarrage_secondes ";
    ajouteEntier(s, static_cast<std::uint64_t>(demarrage_));
    s += '\n';
    return s;
}

} // namespace galeries
