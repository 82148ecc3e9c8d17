// SPDX-License-Identifier: GPL-3.0-or-later
// How many comments one address may post: at most so many in any minute and in any day
// (sliding windows). The time comes from the caller, so the rule is tested without
// waiting. In memory: each server counts what it took itself. One visitor (visiteurDe():
// an IPv6 address's /64) has one limit.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace galeries {

struct LimitesCommentaires {
    int parMinute = 5; // 0: no limit
    int parJour = 50;  // 0: no limit
};

class LimiteurCommentaires {
public:
    enum class Verdict { Accepte, ParMinute, ParJour };

    explicit LimiteurCommentaires(LimitesCommentaires limites) : limites_(limites) {}

    // Counts a comment of `adresse` at `quand` (seconds since 1970) when the limits allow it;
    // a refused one is not counted.
    Verdict prend(const std::string& adresse, std::int64_t quand);

    const LimitesCommentaires& limites() const { return limites_; }
    // Addresses with a comment in the last day, for the tests.
    std::size_t adressesSuivies();

private:
    void oublieLesAnciennes(std::int64_t quand);

    const LimitesCommentaires limites_;
    std::mutex verrou_;
    std::unordered_map<std::string, std::deque<std::int64_t>> recents_; // oldest first
    std::int64_t dernierMenage_ = 0;
};

} // namespace galeries
