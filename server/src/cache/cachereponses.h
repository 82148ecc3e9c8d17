// SPDX-License-Identifier: GPL-3.0-or-later
// Answers kept in memory, so that a page or a search asked again is sent without reading the
// storage or ranking again. Bounded in bytes: what its entries hold of the heap (keys,
// answers, the nodes of its list and tables, their buckets, each block as the allocator
// rounds it, its header included), least recently used dropped first. Once full, an answer
// takes the place of those it would push out only when it was asked for at least as often
// lately (a small count of each key's requests per shard, halved now and then so that the
// old ones fade): a walk through pages asked once each does not push out the pages every
// visitor reads. An answer is kept
// with what it was made from: one drawing (its votes and comments), every vote and comment
// (the counters, the statistics), or only the gallery (a category list, a search). A write
// forgets what it changed; a rescan forgets everything.
//
// An answer computed while a write went by may already be stale: put in place only when
// nothing was forgotten since `generation()` was read before computing it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace galeries {

enum class Portee {
    Aucune,    // never kept (a write, an error, an answer per visitor)
    Galerie,   // changes only with the gallery
    Ecritures, // changes with any vote or comment
    Dessin,    // changes with the votes and comments of one drawing
};

struct EntreeCache {
    int statut = 200;
    std::string_view type; // a constant of the caller's
    std::string corps;
    std::string etiquette; // the ETag, quotes included
    std::string entetes;   // further header lines, each ending in CR LF
    std::size_t commande = static_cast<std::size_t>(-1); // what the caller counts it as
};

struct CompteursCache {
    std::uint64_t succes = 0, echecs = 0, ajouts = 0, evictions = 0, oublis = 0;
    // Answers not kept: the cache was full of answers asked for more often.
    std::uint64_t refus = 0;
    std::size_t entrees = 0, octets = 0, octetsMax = 0;
};

class CacheReponses {
public:
    // `octetsMax` 0: nothing is kept.
    explicit CacheReponses(std::size_t octetsMax);
    CacheReponses(const CacheReponses&) = delete;
    CacheReponses& operator=(const CacheReponses&) = delete;

    // Counts a hit or a miss, and the request for admission.
    std::shared_ptr<const EntreeCache> cherche(std::string_view cle);
    // Read before computing an answer, handed back to range().
    std::uint64_t generation() const { return generation_.load(std::memory_order_acquire); }
    // Keeps the answer unless something was forgotten since `generation` (it may be stale)
    // or it is larger than a share of the bound, or the cache is full of answers asked for
    // more often than this one lately (cherche() counts the requests). `fichier`: the drawing of
    // Portee::Dessin.
    void range(std::string cle, std::shared_ptr<const EntreeCache> entree, Portee portee,
               std::string_view fichier, std::uint64_t generation);

    // A vote or comment on `fichier`: its answers and those of every write go.
    void oublieDessin(std::string_view fichier);
    // The gallery was read again, or writes are no longer heard of (the database's
    // notifications lost): everything goes.
    void oublieTout();
    // While off (the notifications of other servers not heard), nothing is kept or found.
    void active(bool oui);

    CompteursCache compteurs() const;
    std::size_t octetsMax() const { return octetsMax_; }

    // What the heap gives for `n` bytes asked, its header and rounding included.
    static std::size_t coutAllocation(std::size_t n);

private:
    struct Element {
        std::string cle;
        std::shared_ptr<const EntreeCache> entree;
        Portee portee = Portee::Galerie;
        std::string fichier;
        std::size_t octets = 0;
    };
    using Liste = std::list<Element>;
    // How often each key was asked for lately, approximately: the least of its counters in
    // four rows (a count-min sketch), every counter halved after each half row of requests.
    // Fixed in size: counted in no entry.
    class Frequences {
    public:
        // `compteurs` a row, rounded up to a power of two.
        void dimensionne(std::size_t compteurs);
        void compte(std::uint64_t empreinte);
        unsigned estime(std::uint64_t empreinte) const;

    private:
        std::size_t place(std::uint64_t empreinte, int rang) const;
        std::vector<std::uint8_t> compteurs_;
        std::size_t masque_ = 0, depuisDemi_ = 0;
    };
    // Shards, each with its own lock and its share of the bound: the network threads look
    // answers up at once without waiting for one another.
    struct Tranche {
        mutable std::mutex verrou;
        Liste elements; // most recently used first
        std::unordered_map<std::string_view, Liste::iterator> parCle;
        std::unordered_multimap<std::string_view, Liste::iterator> parDessin;
        std::size_t octets = 0;
        std::uint64_t succes = 0, echecs = 0, ajouts = 0, evictions = 0, oublis = 0, refus = 0;
        Frequences frequences;
    };
    static constexpr std::size_t kTranches = 16;

    static std::uint64_t empreinte(std::string_view cle);
    Tranche& tranche(std::uint64_t empreinte);
    // Whether an answer of `octets`, asked for `frequence` times lately, may push out what
    // it takes to make room: none of those answers was asked for more often.
    static bool admet(const Tranche& t, std::size_t octets, unsigned frequence,
                      std::size_t octetsMax);
    static void retire(Tranche& t, Liste::iterator it);
    // The buckets of its two tables: they grow with them, and only forgetting everything
    // gives them back.
    static std::size_t octetsTables(const Tranche& t);
    // Evicts the oldest but `garde` until the shard is within its share.
    void tientDansSaPart(Tranche& t, const Element* garde);
    void oublie(bool tout, std::string_view fichier);

    const std::size_t octetsMax_;
    const std::size_t octetsParTranche_;
    std::atomic<std::uint64_t> generation_{1};
    std::atomic<bool> actif_{true};
    std::vector<Tranche> tranches_;
};

} // namespace galeries
