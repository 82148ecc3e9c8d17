// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/journal.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>

#include <pthread.h>
#include <unistd.h>
#include <vector>

namespace galeries {

namespace {

using Horloge = std::chrono::steady_clock;

// What one thread may keep waiting before it waits itself: stderr no longer takes the lines.
constexpr std::size_t kAttenteMax = 1 << 20;
constexpr auto kPeriode = std::chrono::milliseconds(20);

struct Ligne {
    std::int64_t instant; // steady clock, taken under the thread's lock
    std::uint32_t fin;    // end of the line in its text, line end included
};

// A thread's lines, waiting for the writer. Its lock is taken by its own thread for each line
// and by the writer once per round: it is hardly ever contended, so a line neither wakes
// anyone nor waits behind the other threads' lines.
struct Tampon {
    std::mutex verrou;
    std::string texte;
    std::vector<Ligne> lignes;
    bool orphelin = false; // its thread has ended: dropped once emptied
};

// Lines taken from the threads, read in the order of their instants.
struct Lot {
    struct Entree {
        std::int64_t instant;
        const std::string* texte;
        std::uint32_t debut, fin;
    };
    std::vector<std::string> textes;
    std::vector<std::vector<Ligne>> lignes;
    std::size_t sources = 0;
    std::vector<Entree> entrees;

    void prends(Tampon& t) {
        if (t.lignes.empty())
            return;
        if (sources == textes.size()) {
            textes.emplace_back();
            lignes.emplace_back();
        }
        textes[sources].swap(t.texte);
        lignes[sources].swap(t.lignes);
        t.texte.clear();
        t.lignes.clear();
        ++sources;
    }
};

class Ecrivain {
public:
    Ecrivain()
        : fil_([this] {
              pthread_setname_np(pthread_self(), "journal");
              boucle();
          }) {}
    ~Ecrivain() {
        {
            std::lock_guard l(verrou_);
            fin_ = true;
        }
        reveil_.notify_all();
        fil_.join();
    }

    std::shared_ptr<Tampon> inscrit() {
        auto t = std::make_shared<Tampon>();
        std::lock_guard l(verrouListe_);
        tampons_.push_back(t);
        return t;
    }

    void ajoute(Tampon& t, std::string_view ligne) {
        std::unique_lock l(t.verrou);
        while (t.texte.size() >= kAttenteMax && !fin_.load(std::memory_order_relaxed)) {
            l.unlock();
            attendsUnTour();
            l.lock();
        }
        t.texte.append(ligne);
        t.texte += '\n';
        t.lignes.push_back({Horloge::now().time_since_epoch().count(),
                            static_cast<std::uint32_t>(t.texte.size())});
        l.unlock();
        // Set only while the writer sleeps, that is when no line has come for a round: then
        // the first one wakes it. Read under load, it costs a shared cache line, no lock.
        if (endormi_.load(std::memory_order_acquire))
            reveille();
    }

    void vide() {
        std::unique_lock l(verrou_);
        const std::uint64_t cible = ++demandes_;
        endormi_.store(false, std::memory_order_relaxed);
        reveil_.notify_one();
        ecrit_.wait(l, [&] { return servies_ >= cible; });
    }

private:
    void reveille() {
        {
            std::lock_guard l(verrou_);
            endormi_.store(false, std::memory_order_relaxed);
        }
        reveil_.notify_one();
    }

    // Until the writer has taken the lines once more.
    void attendsUnTour() {
        std::unique_lock l(verrou_);
        const std::uint64_t tour = tours_;
        presse_ = true;
        endormi_.store(false, std::memory_order_relaxed);
        reveil_.notify_one();
        ecrit_.wait(l, [&] { return tours_ != tour || fin_; });
    }

    void boucle() {
        Lot lot;
        std::string sortie, resteTexte;
        std::vector<Ligne> resteLignes;
        bool rien = false;
        std::unique_lock l(verrou_);
        auto presse = [this] { return fin_ || demandes_ > servies_ || presse_; };
        for (;;) {
            if (!presse()) {
                if (rien && resteLignes.empty()) {
                    // Nothing came for a round: sleep until a line comes. The flag is set
                    // before looking once more, so that a line added meanwhile is either
                    // seen here or sees the flag.
                    endormi_.store(true, std::memory_order_seq_cst);
                    l.unlock();
                    const bool vide = rienEnAttente();
                    l.lock();
                    if (vide)
                        reveil_.wait(l, [&] {
                            return !endormi_.load(std::memory_order_relaxed) || presse();
                        });
                    endormi_.store(false, std::memory_order_relaxed);
                }
                // A short pause gathers the lines of a burst into one write.
                if (!presse())
                    reveil_.wait_for(l, kPeriode, presse);
            }
            const std::uint64_t demandes = demandes_;
            const bool fin = fin_;
            presse_ = false;
            l.unlock();

            const std::int64_t coupure = Horloge::now().time_since_epoch().count();
            rassemble(lot);
            rien = lot.sources == 0;
            l.lock();
            ++tours_;
            l.unlock();
            ecrit_.notify_all(); // the threads waiting for room
            compose(lot, resteTexte, resteLignes, fin ? INT64_MAX : coupure, sortie);
            ecritTout(sortie);

            l.lock();
            servies_ = demandes;
            ecrit_.notify_all();
            if (fin && resteLignes.empty() && rienEnAttente())
                return;
        }
    }

    bool rienEnAttente() {
        std::lock_guard g(verrouListe_);
        for (const auto& t : tampons_) {
            std::lock_guard gt(t->verrou);
            if (!t->lignes.empty())
                return false;
        }
        return true;
    }

    void rassemble(Lot& lot) {
        lot.sources = 0;
        std::lock_guard g(verrouListe_);
        std::erase_if(tampons_, [&](const std::shared_ptr<Tampon>& t) {
            std::lock_guard gt(t->verrou);
            lot.prends(*t);
            return t->orphelin;
        });
    }

    // The lines in the order they were added. Those added after `coupure` wait for the next
    // round: a line of another thread taken later in this round may have come before them
    // (a connection's next request handled elsewhere), and it is only taken next round.
    static void compose(Lot& lot, std::string& resteTexte, std::vector<Ligne>& resteLignes,
                        std::int64_t coupure, std::string& sortie) {
        lot.entrees.clear();
        std::string ancienTexte;
        std::vector<Ligne> anciennes;
        ancienTexte.swap(resteTexte);
        anciennes.swap(resteLignes);
        auto ajouteSource = [&](const std::string& texte, const std::vector<Ligne>& lignes) {
            std::uint32_t debut = 0;
            for (const Ligne& x : lignes) {
                lot.entrees.push_back({x.instant, &texte, debut, x.fin});
                debut = x.fin;
            }
        };
        ajouteSource(ancienTexte, anciennes);
        for (std::size_t i = 0; i < lot.sources; ++i)
            ajouteSource(lot.textes[i], lot.lignes[i]);
        // Each source is in order already; the sort is only needed between sources.
        if (lot.sources + (anciennes.empty() ? 0 : 1) > 1)
            std::stable_sort(
                lot.entrees.begin(), lot.entrees.end(),
                [](const Lot::Entree& a, const Lot::Entree& b) { return a.instant < b.instant; });
        sortie.clear();
        for (const auto& e : lot.entrees) {
            const std::string_view ligne(e.texte->data() + e.debut, e.fin - e.debut);
            if (e.instant < coupure) {
                sortie += ligne;
            } else {
                resteTexte += ligne;
                resteLignes.push_back({e.instant, static_cast<std::uint32_t>(resteTexte.size())});
            }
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

    std::mutex verrouListe_;
    std::vector<std::shared_ptr<Tampon>> tampons_;
    std::mutex verrou_;
    std::condition_variable reveil_, ecrit_;
    std::atomic<bool> endormi_{false};
    std::uint64_t demandes_ = 0, servies_ = 0, tours_ = 0;
    bool presse_ = false;
    std::atomic<bool> fin_{false};
    std::thread fil_;
};

Ecrivain& ecrivain() {
    static Ecrivain e;
    return e;
}

// A thread's buffer, made at its first line; what is left in it at the thread's end is
// still written.
struct Inscription {
    std::shared_ptr<Tampon> tampon = ecrivain().inscrit();
    ~Inscription() {
        std::lock_guard g(tampon->verrou);
        tampon->orphelin = true;
    }
};

} // namespace

void journal(std::string_view ligne) {
    thread_local Inscription inscription;
    ecrivain().ajoute(*inscription.tampon, ligne);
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
