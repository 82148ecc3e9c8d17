// SPDX-License-Identifier: GPL-3.0-or-later
#include "visiteur/debit.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace galeries {

// Token buckets are spread by hash over slices, each with its own lock and its share of the size
// bound (100000 visitors make 6250 a slice). prend() refills a bucket from the time elapsed, then
// spends a token or answers a wait; it calls menage() only when a new visitor meets a full slice.
// The burst is at least 1, or no bucket could hold a whole token.
DebitParVisiteur::DebitParVisiteur(double parSeconde, double rafale, std::size_t maxVisiteurs)
    : parSeconde_(parSeconde), rafale_(std::max(rafale, 1.0)),
      maxParTranche_(std::max<std::size_t>(maxVisiteurs / kTranches, 1)) {}

void DebitParVisiteur::menage(Tranche& t, Horloge::time_point maintenant) const {
    // At most once a second: a flood of new visitors does not make each of them sweep.
    if (maintenant - t.dernierMenage < std::chrono::seconds(1))
        return;
    t.dernierMenage = maintenant;
    // Stored tokens date from the last prend(), so what each bucket would hold now is worked out
    // here.
    std::erase_if(t.seaux, [&](const auto& paire) {
        const Seau& s = paire.second;
        return s.jetons +
                   std::chrono::duration<double>(maintenant - s.quand).count() * parSeconde_ >=
               rafale_;
    });
}

int DebitParVisiteur::prend(const std::string& visiteur, Horloge::time_point maintenant) {
    Tranche& t = tranches_[std::hash<std::string>{}(visiteur) % kTranches];
    std::lock_guard l(t.verrou);
    auto it = t.seaux.find(visiteur);
    if (it == t.seaux.end()) {
        if (t.seaux.size() >= maxParTranche_) {
            menage(t, maintenant);
            if (t.seaux.size() >= maxParTranche_)
                return 0;
        }
        it = t.seaux.emplace(visiteur, Seau{rafale_, maintenant}).first;
    }
    Seau& s = it->second;
    // Threads may get the lock out of the order of their times: an earlier time adds nothing and
    // does not move `quand` back, which would credit the same seconds twice.
    if (maintenant > s.quand) {
        const double passe = std::chrono::duration<double>(maintenant - s.quand).count();
        s.jetons = std::min(rafale_, s.jetons + passe * parSeconde_);
        s.quand = maintenant;
    }
    if (s.jetons >= 1) {
        s.jetons -= 1;
        return 0;
    }
    // With 0.25 token left and 0.5 a second, 0.75 / 0.5 = 1.5 is rounded up to 2.
    return std::max(1, static_cast<int>(std::ceil((1 - s.jetons) / parSeconde_)));
}

std::size_t DebitParVisiteur::suivis() const {
    std::size_t n = 0;
    for (const Tranche& t : tranches_) {
        std::lock_guard l(t.verrou);
        n += t.seaux.size();
    }
    return n;
}

} // namespace galeries
