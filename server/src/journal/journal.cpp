// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/journal.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace galeries {

namespace {

constexpr std::size_t kAttenteMax = 4 << 20;
constexpr auto kPeriode = std::chrono::milliseconds(20);

class Ecrivain {
public:
    Ecrivain() : fil_([this] { boucle(); }) {}
    ~Ecrivain() {
        {
            std::lock_guard l(verrou_);
            fin_ = true;
        }
        reveil_.notify_all();
        fil_.join();
    }

    void ajoute(std::string_view ligne) {
        std::unique_lock l(verrou_);
        place_.wait(l, [this] { return attente_.size() < kAttenteMax || fin_; });
        const bool etaitVide = attente_.empty();
        attente_.append(ligne);
        attente_ += '\n';
        if (etaitVide)
            reveil_.notify_one();
    }

    void vide() {
        std::unique_lock l(verrou_);
        const std::uint64_t cible = ++demandes_;
        reveil_.notify_one();
        ecrit_.wait(l, [&] { return servies_ >= cible; });
    }

private:
    void boucle() {
        std::string lot;
        std::unique_lock l(verrou_);
        for (;;) {
            reveil_.wait(l, [this] { return !attente_.empty() || fin_ || demandes_ > servies_; });
            // A short pause gathers the lines of a burst into one write.
            if (!fin_ && demandes_ == servies_)
                reveil_.wait_for(l, kPeriode, [this] { return fin_ || demandes_ > servies_; });
            const std::uint64_t demandes = demandes_;
            lot.clear();
            lot.swap(attente_);
            const bool fin = fin_;
            l.unlock();
            place_.notify_all();
            ecritTout(lot);
            l.lock();
            servies_ = demandes;
            ecrit_.notify_all();
            if (fin && attente_.empty())
                return;
        }
    }

    static void ecritTout(const std::string& s) {
        std::size_t fait = 0;
        while (fait < s.size()) {
            const ssize_t n = ::write(STDERR_FILENO, s.data() + fait, s.size() - fait);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return; // stderr closed: nothing more to do with the lines
            fait += static_cast<std::size_t>(n);
        }
    }

    std::mutex verrou_;
    std::condition_variable reveil_, place_, ecrit_;
    std::string attente_;
    std::uint64_t demandes_ = 0, servies_ = 0;
    bool fin_ = false;
    std::thread fil_;
};

Ecrivain& ecrivain() {
    static Ecrivain e;
    return e;
}

} // namespace

void journal(std::string_view ligne) {
    ecrivain().ajoute(ligne);
}

void videJournal() {
    ecrivain().vide();
}

std::string_view horodatage() {
    thread_local std::time_t derniere = -1;
    thread_local char tampon[32];
    const std::time_t t = std::time(nullptr);
    if (t != derniere) {
        std::tm tm{};
        localtime_r(&t, &tm);
        std::strftime(tampon, sizeof tampon, "%Y-%m-%d %H:%M:%S", &tm);
        derniere = t;
    }
    return tampon;
}

void ajoutePourJournal(std::string& s, std::string_view brut) {
    constexpr std::size_t kMax = 300;
    for (std::size_t i = 0; i < brut.size() && i < kMax; ++i) {
        const auto c = static_cast<unsigned char>(brut[i]);
        if (c == kValeurOmise)
            s += "…";
        else
            s += (c < 0x20 || c >= 0x7F) ? '?' : static_cast<char>(c);
    }
    if (brut.size() > kMax)
        s += "…";
}

} // namespace galeries
