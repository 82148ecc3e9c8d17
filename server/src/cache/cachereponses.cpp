// SPDX-License-Identifier: GPL-3.0-or-later
#include "cache/cachereponses.h"

#include <algorithm>
#include <functional>

namespace galeries {

CacheReponses::CacheReponses(std::size_t octetsMax)
    : octetsMax_(octetsMax), octetsParTranche_(octetsMax / kTranches), tranches_(kTranches) {}

CacheReponses::Tranche& CacheReponses::tranche(std::string_view cle) {
    return tranches_[std::hash<std::string_view>{}(cle) % kTranches];
}

std::shared_ptr<const EntreeCache> CacheReponses::cherche(std::string_view cle) {
    Tranche& t = tranche(cle);
    std::lock_guard l(t.verrou);
    if (!actif_.load(std::memory_order_relaxed)) {
        ++t.echecs;
        return nullptr;
    }
    const auto it = t.parCle.find(cle);
    if (it == t.parCle.end()) {
        ++t.echecs;
        return nullptr;
    }
    ++t.succes;
    t.elements.splice(t.elements.begin(), t.elements, it->second);
    return it->second->entree;
}

void CacheReponses::retire(Tranche& t, Liste::iterator it) {
    if (it->portee != Portee::Galerie) {
        auto [debut, fin] = t.parDessin.equal_range(it->fichier);
        for (; debut != fin; ++debut)
            if (debut->second == it) {
                t.parDessin.erase(debut);
                break;
            }
    }
    t.parCle.erase(it->cle);
    t.octets -= it->octets;
    t.elements.erase(it);
}

void CacheReponses::range(std::string cle, std::shared_ptr<const EntreeCache> entree, Portee portee,
                          std::string_view fichier, std::uint64_t generation) {
    if (portee == Portee::Aucune || !entree)
        return;
    const std::size_t octets = cle.size() + entree->corps.size() + entree->etiquette.size() +
                               entree->entetes.size() + fichier.size() + kSurcout;
    // One answer may take at most a quarter of its shard: a few large pages never push out
    // all the rest.
    if (octets > octetsParTranche_ / 4)
        return;
    Tranche& t = tranche(cle);
    std::lock_guard l(t.verrou);
    // Checked under the shard's lock, which every forgetting takes too: a forgetting either
    // came before (and this stale answer is not kept) or comes after and finds it.
    if (!actif_.load(std::memory_order_relaxed) ||
        generation_.load(std::memory_order_acquire) != generation)
        return;
    if (const auto it = t.parCle.find(cle); it != t.parCle.end())
        retire(t, it->second);
    while (t.octets + octets > octetsParTranche_ && !t.elements.empty()) {
        retire(t, std::prev(t.elements.end()));
        ++t.evictions;
    }
    Element e{std::move(cle), std::move(entree), portee,
              portee == Portee::Dessin ? std::string(fichier) : std::string(), octets};
    t.elements.push_front(std::move(e));
    const auto it = t.elements.begin();
    t.parCle.emplace(it->cle, it);
    if (portee != Portee::Galerie)
        t.parDessin.emplace(it->fichier, it);
    t.octets += octets;
    ++t.ajouts;
}

void CacheReponses::oublie(bool tout, std::string_view fichier) {
    // Bumped before the shards are cleared: an answer computed before this write and put in
    // place after is refused, whatever shard it goes to.
    generation_.fetch_add(1, std::memory_order_acq_rel);
    for (Tranche& t : tranches_) {
        std::lock_guard l(t.verrou);
        if (tout) {
            t.oublis += t.elements.size();
            t.elements.clear();
            t.parCle.clear();
            t.parDessin.clear();
            t.octets = 0;
            continue;
        }
        // The drawing's own answers, then those of every write (kept under an empty name).
        for (const std::string_view nom : {fichier, std::string_view()}) {
            for (;;) {
                const auto it = t.parDessin.find(nom);
                if (it == t.parDessin.end())
                    break;
                retire(t, it->second);
                ++t.oublis;
            }
            if (fichier.empty())
                break;
        }
    }
}

void CacheReponses::oublieDessin(std::string_view fichier) {
    oublie(false, fichier);
}

void CacheReponses::oublieTout() {
    oublie(true, {});
}

void CacheReponses::active(bool oui) {
    if (!oui) {
        actif_.store(false, std::memory_order_release);
        oublieTout();
        return;
    }
    // Whatever was written while off was not heard of: start empty.
    oublieTout();
    actif_.store(true, std::memory_order_release);
}

CompteursCache CacheReponses::compteurs() const {
    CompteursCache c;
    c.octetsMax = octetsMax_;
    for (const Tranche& t : tranches_) {
        std::lock_guard l(t.verrou);
        c.succes += t.succes;
        c.echecs += t.echecs;
        c.ajouts += t.ajouts;
        c.evictions += t.evictions;
        c.oublis += t.oublis;
        c.entrees += t.elements.size();
        c.octets += t.octets;
    }
    return c;
}

} // namespace galeries
