// SPDX-License-Identifier: GPL-3.0-or-later
#include "cache/cachereponses.h"

#include <algorithm>
#include <functional>

namespace galeries {

namespace {

// The heap block of a text, none when it is short enough to sit in the string itself.
std::size_t coutTexte(const std::string& s) {
    const char* debut = reinterpret_cast<const char*>(&s);
    const std::less<const char*> avant;
    const bool dedans = !avant(s.data(), debut) && avant(s.data(), debut + sizeof s);
    return dedans ? 0 : CacheReponses::coutAllocation(s.capacity() + 1);
}

// A node of an unordered map: the link to the next, the pair and the hash kept with it.
template <typename Table>
constexpr std::size_t kNoeudTable = sizeof(void*) + sizeof(typename Table::value_type) +
                                    sizeof(std::size_t);

} // namespace

std::size_t CacheReponses::coutAllocation(std::size_t n) {
    if (n == 0)
        return 0;
    // glibc: a header word before each block, blocks in steps of 16 bytes and 32 at least;
    // past its mmap threshold (128 KiB at first), whole pages.
    constexpr std::size_t kMot = sizeof(std::size_t), kPas = 2 * kMot, kPage = 4096;
    if (n >= 128 * 1024)
        return (n + 3 * kMot + kPage - 1) / kPage * kPage;
    return std::max<std::size_t>(4 * kMot, (n + kMot + kPas - 1) / kPas * kPas);
}

std::size_t CacheReponses::octetsTables(const Tranche& t) {
    // A table of one bucket keeps it inside itself.
    const auto seaux = [](std::size_t n) { return n > 1 ? coutAllocation(n * sizeof(void*)) : 0; };
    return seaux(t.parCle.bucket_count()) + seaux(t.parDessin.bucket_count());
}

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
    if (portee == Portee::Aucune || !entree || octetsParTranche_ == 0)
        return;
    Element e{std::move(cle), std::move(entree), portee,
              portee == Portee::Dessin ? std::string(fichier) : std::string(), 0};
    // Everything the entry holds: the answer (made by std::make_shared: one block with its
    // counts) and its texts, the list's node and its texts, a node in one or two tables.
    const EntreeCache& r = *e.entree;
    e.octets =
        coutAllocation(sizeof(EntreeCache) + 2 * sizeof(void*)) + coutTexte(r.corps) +
        coutTexte(r.etiquette) + coutTexte(r.entetes) +
        coutAllocation(sizeof(Element) + 2 * sizeof(void*)) + coutTexte(e.cle) +
        coutTexte(e.fichier) + coutAllocation(kNoeudTable<decltype(Tranche::parCle)>) +
        (portee != Portee::Galerie ? coutAllocation(kNoeudTable<decltype(Tranche::parDessin)>) : 0);
    // One answer may take at most a quarter of its shard: a few large pages never push out
    // all the rest.
    if (e.octets > octetsParTranche_ / 4)
        return;
    Tranche& t = tranche(e.cle);
    std::lock_guard l(t.verrou);
    // Checked under the shard's lock, which every forgetting takes too: a forgetting either
    // came before (and this stale answer is not kept) or comes after and finds it.
    if (!actif_.load(std::memory_order_relaxed) ||
        generation_.load(std::memory_order_acquire) != generation)
        return;
    if (const auto it = t.parCle.find(e.cle); it != t.parCle.end())
        retire(t, it->second);
    t.octets += e.octets;
    tientDansSaPart(t, nullptr);
    t.elements.push_front(std::move(e));
    const auto it = t.elements.begin();
    t.parCle.emplace(it->cle, it);
    if (portee != Portee::Galerie)
        t.parDessin.emplace(it->fichier, it);
    ++t.ajouts;
    // The tables may have grown their buckets.
    tientDansSaPart(t, &*it);
}

void CacheReponses::tientDansSaPart(Tranche& t, const Element* garde) {
    while (t.octets + octetsTables(t) > octetsParTranche_ && !t.elements.empty() &&
           &t.elements.back() != garde) {
        retire(t, std::prev(t.elements.end()));
        ++t.evictions;
    }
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
            // Their buckets too: what was held is given back.
            decltype(t.parCle)().swap(t.parCle);
            decltype(t.parDessin)().swap(t.parDessin);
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
        c.octets += t.octets + octetsTables(t);
    }
    return c;
}

} // namespace galeries
