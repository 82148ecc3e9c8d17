// SPDX-License-Identifier: GPL-3.0-or-later
// How fast each visitor may ask for pages: a bucket of tokens per visitor, refilled at a
// steady rate up to a burst. Who a visitor is comes from visiteurDe(). The table is bounded:
// past its size, the visitors whose bucket is full again are forgotten (the same as never
// seen), and while it is still full a new visitor is let through uncounted.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace galeries {

class DebitParVisiteur {
public:
    using Horloge = std::chrono::steady_clock;

    // `parSeconde` > 0 pages a second for each visitor, `rafale` of them at once.
    DebitParVisiteur(double parSeconde, double rafale, std::size_t maxVisiteurs = 100000);
    DebitParVisiteur(const DebitParVisiteur&) = delete;
    DebitParVisiteur& operator=(const DebitParVisiteur&) = delete;

    // 0 when `visiteur` may have one more page at `maintenant` (then it is counted); else the
    // whole seconds until it may.
    int prend(const std::string& visiteur, Horloge::time_point maintenant);
    // Visitors in the table.
    std::size_t suivis() const;

private:
    struct Seau {
        double jetons = 0;
        Horloge::time_point quand{};
    };
    struct Tranche {
        mutable std::mutex verrou;
        std::unordered_map<std::string, Seau> seaux;
        Horloge::time_point dernierMenage{};
    };
    static constexpr std::size_t kTranches = 16;

    void menage(Tranche& t, Horloge::time_point maintenant) const;

    const double parSeconde_, rafale_;
    const std::size_t maxParTranche_;
    std::array<Tranche, kTranches> tranches_;
};

} // namespace galeries
