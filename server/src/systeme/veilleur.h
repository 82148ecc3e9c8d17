// SPDX-License-Identifier: GPL-3.0-or-later
// A thread of its own that watches something (a base's version, another server's writes)
// until it is told to stop: started with its name and its work, stopped and joined by
// arrete() or the destructor. The work asks arretDemande() between its rounds and sleeps
// with attend(), which a stop cuts short.
#pragma once

#include "systeme/nomfil.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace galeries {

class Veilleur {
public:
    Veilleur() = default;
    Veilleur(const Veilleur&) = delete;
    Veilleur& operator=(const Veilleur&) = delete;
    ~Veilleur() { arrete(); }

    // Stops the work running, if any, then starts `travail` on a thread named `nom`.
    void lance(std::string nom, std::function<void()> travail) {
        arrete();
        arret_ = false;
        fil_ = std::thread([nom = std::move(nom), travail = std::move(travail)] {
            nommeFil(nom);
            travail();
        });
    }

    void arrete() {
        {
            std::lock_guard g(verrou_);
            arret_ = true;
        }
        reveil_.notify_all();
        if (fil_.joinable())
            fil_.join();
    }

    bool arretDemande() const { return arret_.load(std::memory_order_relaxed); }

    // Sleeps `duree`, or until arrete() is called.
    void attend(std::chrono::milliseconds duree) const {
        std::unique_lock g(verrou_);
        reveil_.wait_for(g, duree, [this] { return arret_.load(std::memory_order_relaxed); });
    }

private:
    std::atomic<bool> arret_{false};
    mutable std::mutex verrou_;
    mutable std::condition_variable reveil_;
    std::thread fil_;
};

} // namespace galeries
