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

void CacheReponses::Frequences::dimensionne(std::size_t compteurs) {
    std::size_t n = 64;
    while (n < compteurs)
        n *= 2;
    compteurs_.assign(4 * n, 0);
    masque_ = n - 1;
    depuisDemi_ = 0;
}

std::size_t CacheReponses::Frequences::place(std::uint64_t empreinte, int rang) const {
    // Each row its own mix of the key's hash (splitmix64's finalizer).
    std::uint64_t x = empreinte + static_cast<std::uint64_t>(rang + 1) * 0x9E3779B97F4A7C15u;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    x ^= x >> 31;
    return static_cast<std::size_t>(rang) * (masque_ + 1) + (static_cast<std::size_t>(x) & masque_);
}

void CacheReponses::Frequences::compte(std::uint64_t empreinte) {
    if (compteurs_.empty())
        return;
    for (int rang = 0; rang < 4; ++rang) {
        std::uint8_t& c = compteurs_[place(empreinte, rang)];
        if (c < 255)
            ++c;
    }
    // What was asked for long ago weighs half as much as what is asked for now: halved after
    // half as many requests as a row has counters, few keys share all four of theirs.
    if (++depuisDemi_ >= (masque_ + 1) / 2) {
        depuisDemi_ = 0;
        for (std::uint8_t& c : compteurs_)
            c = static_cast<std::uint8_t>(c >> 1);
    }
}

unsigned CacheReponses::Frequences::estime(std::uint64_t empreinte) const {
    if (compteurs_.empty())
        return 0;
    unsigned moins = 255;
    for (int rang = 0; rang < 4; ++rang)
        moins = std::min<unsigned>(moins, compteurs_[place(empreinte, rang)]);
    return moins;
}

CacheReponses::CacheReponses(std::size_t octetsMax)
    : octetsMax_(octetsMax), octetsParTranche_(octetsMax / kTranches), tranches_(kTranches) {
    // A row of counters for every 128 bytes of the shard: its requests over the last many
    // times what it holds.
    if (octetsParTranche_ > 0)
        for (Tranche& t : tranches_)
            t.frequences.dimensionne(std::min<std::size_t>(octetsParTranche_ / 128, 1 << 20));
}

std::uint64_t CacheReponses::empreinte(std::string_view cle) {
    return std::hash<std::string_view>{}(cle);
}

CacheReponses::Tranche& CacheReponses::tranche(std::uint64_t empreinte) {
    return tranches_[empreinte % kTranches];
}

std::shared_ptr<const EntreeCache> CacheReponses::cherche(std::string_view cle) {
    const std::uint64_t h = empreinte(cle);
    Tranche& t = tranche(h);
    std::lock_guard l(t.verrou);
    t.frequences.compte(h);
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
    const std::uint64_t h = empreinte(e.cle);
    Tranche& t = tranche(h);
    std::lock_guard l(t.verrou);
    // Checked under the shard's lock, which every forgetting takes too: a forgetting either
    // came before (and this stale answer is not kept) or comes after and finds it.
    if (!actif_.load(std::memory_order_relaxed) ||
        generation_.load(std::memory_order_acquire) != generation)
        return;
    if (const auto it = t.parCle.find(e.cle); it != t.parCle.end()) {
        // Already admitted: its newer answer takes its place.
        retire(t, it->second);
    } else if (!admet(t, e.octets, t.frequences.estime(h), octetsParTranche_)) {
        ++t.refus;
        return;
    }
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

bool CacheReponses::admet(const Tranche& t, std::size_t octets, unsigned frequence,
                          std::size_t octetsMax) {
    std::size_t libre = t.octets + octetsTables(t);
    libre = libre < octetsMax ? octetsMax - libre : 0;
    // The oldest first, as many as it takes; a tie goes to the newer answer, so that among
    // answers asked for as often the least recently used still goes first.
    for (auto it = t.elements.rbegin(); it != t.elements.rend() && libre < octets; ++it) {
        const unsigned sienne = t.frequences.estime(empreinte(it->cle));
        if (sienne > frequence)
            return false;
        libre += it->octets;
    }
    return true;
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
        c.refus += t.refus;
        c.entrees += t.elements.size();
        c.octets += t.octets + octetsTables(t);
    }
    return c;
}

} // namespace galeries
