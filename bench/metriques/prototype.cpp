// SPDX-License-Identifier: GPL-3.0-or-later
#include "prototype.h"

#include <prometheus/text_serializer.h>

namespace galeries {

// Feeds request, refusal, connection and storage-error series through prometheus-cpp. The
// constructor registers each family and keeps raw pointers to what the registry owns, so counting
// looks no family up and the pointers hold as long as registre_ does. requete finds its counter in
// a flat table of atomic pointers and fills an entry at its first use; texte collects the registry
// and serializes it.
MetriquesPrometheusCpp::MetriquesPrometheusCpp(std::vector<std::string_view> commandes) {
    for (std::string_view c : commandes)
        commandes_.emplace_back(c);
    // Must stay last: requete sends an index past the end to the last entry.
    commandes_.emplace_back("autre");
    requetes_ = &prometheus::BuildCounter()
                     .Name("galeries_requetes_total")
                     .Help("Requêtes servies, par commande et par statut HTTP.")
                     .Register(registre_);
    // make_unique value-initializes the array, so the entries start null, which requete reads as
    // not added yet.
    parStatut_ =
        std::make_unique<std::atomic<prometheus::Counter*>[]>(commandes_.size() * kStatuts);
    duree_ = &prometheus::BuildHistogram()
                  .Name("galeries_duree_requete_secondes")
                  .Help("Temps entre la requête reçue et sa réponse prête.")
                  .Register(registre_)
                  .Add({}, prometheus::Histogram::BucketBoundaries(Metriques::kSeuils.begin(),
                                                                   Metriques::kSeuils.end()));
    connexions_ = &prometheus::BuildGauge()
                       .Name("galeries_connexions_ouvertes")
                       .Help("Connexions ouvertes en ce moment.")
                       .Register(registre_)
                       .Add({});
    auto& refus = prometheus::BuildCounter()
                      .Name("galeries_refus_total")
                      .Help("Clients éconduits sans être servis, par motif.")
                      .Register(registre_);
    const char* motifs[] = {"max_par_client", "delai_entetes", "limite_abus", "max_connexions"};
    // The order of motifs must follow MotifRefus, whose values index refus_ in refus().
    for (std::size_t m = 0; m < refus_.size(); ++m)
        refus_[m] = &refus.Add({{"motif", motifs[m]}});
    erreurs_ = &prometheus::BuildCounter()
                    .Name("galeries_erreurs_stockage_total")
                    .Help("Requêtes auxquelles la base n'a pas pu répondre.")
                    .Register(registre_)
                    .Add({});
}

void MetriquesPrometheusCpp::requete(std::size_t commande, int statut,
                                     std::chrono::nanoseconds duree) {
    if (commande >= commandes_.size())
        commande = commandes_.size() - 1;
    // Another status would fall outside its command's row of 500 entries.
    if (statut < kStatutMin || statut > kStatutMax)
        statut = 500;
    // Command 2 with status 404 is entry 2 * 500 + 304 = 1304.
    auto& place = parStatut_[commande * kStatuts + static_cast<std::size_t>(statut - kStatutMin)];
    prometheus::Counter* c = place.load(std::memory_order_acquire);
    if (!c) {
        // Two threads may both find null and come here in turn; Add returns the existing counter
        // for labels it already holds, so both store the same pointer.
        std::lock_guard l(ajout_);
        c = &requetes_->Add(
            {{"commande", commandes_[commande]}, {"statut", std::to_string(statut)}});
        place.store(c, std::memory_order_release);
    }
    c->Increment();
    duree_->Observe(std::chrono::duration<double>(duree).count());
}

std::string MetriquesPrometheusCpp::texte() const {
    return prometheus::TextSerializer().Serialize(registre_.Collect());
}

} // namespace galeries
