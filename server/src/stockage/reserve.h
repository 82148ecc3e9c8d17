// SPDX-License-Identifier: GPL-3.0-or-later
// The connections a storage lends to its requests, for both storages: a call borrows one for
// itself alone and gives it back when done; a call that finds all of them lent waits.
#pragma once

#include "systeme/insistance.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace galeries {

template <class Lien> class Reserve {
public:
    // At most `maximum` exist at once. The storage gives them with ajoute(), or else one is
    // made by Lien() when none is idle and fewer than `maximum` exist, and the storage opens
    // it. `avantRetour` sees each one given back before anyone else may take it.
    explicit Reserve(std::size_t maximum, std::function<void(Lien&)> avantRetour = {})
        : maximum_(maximum == 0 ? 1 : maximum), avantRetour_(std::move(avantRetour)) {}

    // A borrowed one, given back when the bail goes.
    class Bail {
    public:
        Bail(Reserve& r, Lien l) : reserve_(&r), lien_(std::move(l)) {}
        Bail(Bail&& autre) noexcept
            : reserve_(std::exchange(autre.reserve_, nullptr)), lien_(std::move(autre.lien_)) {}
        Bail(const Bail&) = delete;
        Bail& operator=(const Bail&) = delete;
        Bail& operator=(Bail&&) = delete;
        ~Bail() {
            if (reserve_)
                reserve_->rend(std::move(lien_));
        }
        Lien& operator*() { return lien_; }
        Lien* operator->() { return &lien_; }

    private:
        Reserve* reserve_;
        Lien lien_;
    };

    void ajoute(Lien l) {
        {
            prends();
            std::lock_guard v(verrou_, std::adopt_lock);
            ++existants_;
            libres_.push_back(std::move(l));
        }
        libre_.notify_one();
    }

    Bail emprunte() {
        prends();
        std::unique_lock v(verrou_, std::adopt_lock);
        libre_.wait(v, [this] { return disponible(); });
        return prete();
    }

    // The same, waiting `attente` at most: nothing when none came back by then.
    std::optional<Bail> emprunte(std::chrono::steady_clock::duration attente) {
        prends();
        std::unique_lock v(verrou_, std::adopt_lock);
        if (!libre_.wait_for(v, attente, [this] { return disponible(); }))
            return std::nullopt;
        return prete();
    }

    void rend(Lien l) {
        if (avantRetour_)
            avantRetour_(l);
        {
            prends();
            std::lock_guard v(verrou_, std::adopt_lock);
            libres_.push_back(std::move(l));
        }
        libre_.notify_one();
        retour_.notify_all();
    }

    // Takes out an idle one that `choix` picks, if any; the caller gives it back with rend().
    template <class Choix> std::optional<Lien> retire(Choix choix) {
        prends();
        std::lock_guard v(verrou_, std::adopt_lock);
        for (auto it = libres_.begin(); it != libres_.end(); ++it)
            if (choix(static_cast<const Lien&>(*it))) {
                std::optional<Lien> l(std::move(*it));
                libres_.erase(it);
                return l;
            }
        return std::nullopt;
    }

    // Waits until `condition(idle ones)` holds, looked at again each time one comes back;
    // false when `limite` came first.
    template <class Condition>
    bool attends(std::chrono::steady_clock::time_point limite, Condition condition) {
        prends();
        std::unique_lock v(verrou_, std::adopt_lock);
        return retour_.wait_until(
            v, limite, [&] { return condition(static_cast<const std::vector<Lien>&>(libres_)); });
    }

private:
    bool disponible() const { return !libres_.empty() || existants_ < maximum_; }
    // Under the lock, once disponible().
    Bail prete() {
        if (libres_.empty()) {
            ++existants_;
            return Bail(*this, Lien());
        }
        Lien l = std::move(libres_.back());
        libres_.pop_back();
        return Bail(*this, std::move(l));
    }

    // The lock is held for a push or a pop: a thread that finds it taken tries again a moment
    // before sleeping: under load, sleeping on it cost a futex call every third request.
    void prends() {
        galeries::prendsEnInsistant([this] { return verrou_.try_lock(); },
                                    [this] { verrou_.lock(); });
    }

    const std::size_t maximum_;
    const std::function<void(Lien&)> avantRetour_;
    std::mutex verrou_;
    std::condition_variable libre_, retour_;
    std::vector<Lien> libres_;
    std::size_t existants_ = 0;
};

} // namespace galeries
