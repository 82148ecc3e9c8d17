// SPDX-License-Identifier: GPL-3.0-or-later
#include "heurelocale.h"

#include <array>
#include <atomic>
#include <climits>
#include <cstddef>
#include <ctime>

namespace heurelocale {

namespace {

std::atomic<std::int64_t> prochaineRelecture{0};
std::atomic<std::uint64_t> relectures{0};

// Once a minute, by whichever thread comes first: tzset reads the zone's file again.
void relisLeFuseau() {
    const std::int64_t maintenant = static_cast<std::int64_t>(std::time(nullptr));
    std::int64_t prevue = prochaineRelecture.load(std::memory_order_relaxed);
    if (maintenant < prevue || !prochaineRelecture.compare_exchange_strong(
                                   prevue, maintenant + 60, std::memory_order_relaxed))
        return;
    tzset();
    relectures.fetch_add(1, std::memory_order_release);
}

} // namespace

std::optional<long> decalage(std::int64_t t) {
    struct Quart {
        std::int64_t numero = INT64_MIN;
        long decalage = 0;
        bool uniforme = false;
    };
    constexpr std::int64_t kQuart = 900;
    thread_local std::array<Quart, 64> quarts;
    thread_local std::uint64_t relecturesVues = 0;
    relisLeFuseau();
    // What this thread kept was read from the zone before it was read again.
    if (const std::uint64_t r = relectures.load(std::memory_order_acquire); r != relecturesVues) {
        quarts.fill(Quart{});
        relecturesVues = r;
    }
    const std::int64_t numero = t >= 0 ? t / kQuart : (t + 1) / kQuart - 1;
    Quart& q = quarts[static_cast<std::size_t>(numero & 63)];
    if (q.numero != numero) {
        const std::time_t debut = static_cast<std::time_t>(numero * kQuart);
        const std::time_t fin = debut + kQuart - 1;
        std::tm a{}, b{};
        if (!localtime_r(&debut, &a) || !localtime_r(&fin, &b))
            return std::nullopt;
        // A change of offset inside it (none in any zone in use today): asked each time.
        q = {numero, a.tm_gmtoff, a.tm_gmtoff == b.tm_gmtoff};
    }
    if (!q.uniforme)
        return std::nullopt;
    return q.decalage;
}

} // namespace heurelocale
