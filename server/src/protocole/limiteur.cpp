// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocole/limiteur.h"

#include "visiteur/visiteur.h"

#include <algorithm>

namespace galeries {

namespace {
// Decides whether an address may post, by keeping for its key the times of the comments it was
// allowed and counting those of the last minute and the last day. prend() does it all under one
// mutex: it sweeps out quiet keys, drops the dates past a day, tests the daily limit and then the
// minute one, and records the time once both have passed. The dates stay sorted, which the binary
// searches and the pruning from the front rely on.
constexpr std::int64_t kMinute = 60;
constexpr std::int64_t kJour = 24 * 60 * 60;
} // namespace

LimiteurCommentaires::Verdict LimiteurCommentaires::prend(const std::string& adresse,
                                                          std::int64_t quand) {
    if (limites_.parMinute <= 0 && limites_.parJour <= 0)
        return Verdict::Accepte;
    const std::string compte = visiteurDe(adresse);
    std::lock_guard l(verrou_);
    oublieLesAnciennes(quand);
    auto& dates = recents_[compte];
    while (!dates.empty() && dates.front() <= quand - kJour)
        dates.pop_front();
    if (limites_.parJour > 0 && dates.size() >= static_cast<std::size_t>(limites_.parJour))
        return Verdict::ParJour;
    if (limites_.parMinute > 0) {
        const auto dansLaMinute = static_cast<std::size_t>(
            dates.end() - std::upper_bound(dates.begin(), dates.end(), quand - kMinute));
        if (dansLaMinute >= static_cast<std::size_t>(limites_.parMinute))
            return Verdict::ParMinute;
    }
    // Kept in order even if the clock stepped back.
    dates.insert(std::upper_bound(dates.begin(), dates.end(), quand), quand);
    // Without a daily limit, a minute is all that needs remembering.
    if (limites_.parJour <= 0)
        while (!dates.empty() && dates.front() <= quand - kMinute)
            dates.pop_front();
    return Verdict::Accepte;
}

// Once a minute, the addresses quiet for a day are forgotten: memory follows the comments
// of the last day, not every address ever seen.
void LimiteurCommentaires::oublieLesAnciennes(std::int64_t quand) {
    // Call with verrou_ held. The second test makes a clock that stepped back sweep at once,
    // instead of waiting until it catches up with dernierMenage_.
    if (quand - dernierMenage_ < kMinute && quand >= dernierMenage_)
        return;
    dernierMenage_ = quand;
    const std::int64_t garde = limites_.parJour > 0 ? kJour : kMinute;
    // back() is the newest date, so an entry goes when even that one is out of the longest window
    // in use.
    std::erase_if(recents_, [&](const auto& e) {
        return e.second.empty() || e.second.back() <= quand - garde;
    });
}

std::size_t LimiteurCommentaires::adressesSuivies() {
    std::lock_guard l(verrou_);
    return recents_.size();
}

} // namespace galeries
