// SPDX-License-Identifier: GPL-3.0-or-later
#include "galerie/surveillance.h"

#include "journal/journal.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <system_error>
#include <unistd.h>

namespace galeries {

namespace {

// What a folder's watch hears: its entries coming, going, renamed or written, and itself
// removed or moved. Links are not followed; only folders are watched.
constexpr std::uint32_t kEvenements = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB |
                                      IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO |
                                      IN_DELETE_SELF | IN_MOVE_SELF | IN_DONT_FOLLOW | IN_ONLYDIR;

// File systems whose other clients write without this kernel knowing: NFS, SMB/CIFS, FUSE,
// 9p, Ceph, Coda, AFS, GFS2, OCFS2, Lustre.
bool enReseau(long type) {
    // A 32-bit magic number with its top bit set can reach here sign-extended: 0xFF534D42 would
    // arrive as 0xFFFFFFFFFF534D42 and match no case, so only the low 32 bits are compared.
    switch (static_cast<unsigned long>(type) & 0xFFFFFFFFul) {
    case 0x6969ul:
    case 0x517Bul:
    case 0xFF534D42ul:
    case 0xFE534D42ul:
    case 0x65735546ul:
    case 0x01021997ul:
    case 0x00C36400ul:
    case 0x73757245ul:
    case 0x5346414Ful:
    case 0x01161970ul:
    case 0x7461636Ful:
    case 0x0BD00BD0ul:
        return true;
    default:
        return false;
    }
}

// "a/b" gives "a", and "a" gives "", the key of the gallery's own folder.
std::string parentDe(const std::string& relatif) {
    const auto barre = relatif.rfind('/');
    return barre == std::string::npos ? std::string() : relatif.substr(0, barre);
}

} // namespace

Surveillance::Surveillance(const std::filesystem::path& racine, std::size_t maxDossiers)
    : racine_(racine), maxDossiers_(maxDossiers) {
    struct statfs fs {};
    // Returning here leaves fd_ at -1 and the thread unstarted; the scan's methods then do nothing
    // and keep no listing. When statfs itself fails, inotify is still tried.
    if (::statfs(racine.c_str(), &fs) == 0 && enReseau(fs.f_type)) {
        journal("Galerie : système de fichiers partagé en réseau, ses changements ne sont pas "
                "signalés ; chaque relecture regarde tous les fichiers.");
        return;
    }
    // Non-blocking, because lisEvenements() reads until nothing is left: a blocking read would
    // hang there with verrou_ held.
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        journal("Galerie : pas de surveillance des changements (" +
                std::generic_category().message(errno) +
                ") ; chaque relecture regarde tous les fichiers.");
        return;
    }
    // The kernel's queue is emptied as it fills, so that it overflows only under a flood.
    veilleur_.lance("galerie", [this] {
        while (!veilleur_.arretDemande()) {
            pollfd attente{fd_, POLLIN, 0};
            // The wait is made without the lock, so a scan is not held up by it; its 200 ms bound
            // how long a stop request goes unseen.
            if (::poll(&attente, 1, 200) > 0) {
                std::lock_guard v(verrou_);
                lisEvenements();
            }
        }
    });
}

Surveillance::~Surveillance() {
    // The thread polls fd_, so it has to end before the descriptor is closed. Closing it also
    // drops the kernel's watches.
    veilleur_.arrete();
    if (fd_ >= 0)
        ::close(fd_);
}

std::size_t Surveillance::dossiersSuivis() const {
    std::lock_guard v(verrou_);
    return surveillances_.size();
}

// Call with verrou_ held. With `parent`, the folder holding this one is marked too, since its
// listing names it: "a/b" removed marks "a/b" and "a".
void Surveillance::marque(const std::string& relatif, bool parent) {
    changes_.insert(relatif);
    if (parent && !relatif.empty())
        changes_.insert(parentDe(relatif));
}

void Surveillance::lisEvenements() {
    alignas(inotify_event) char tampon[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd_, tampon, sizeof tampon);
        if (n <= 0)
            return;
        for (ssize_t i = 0; i < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(tampon + i);
            // `len` counts the name after the header, padding included. Advancing before the tests
            // below lets each `continue` go on to the next event.
            i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            // An overflow event belongs to no watch (its wd is -1), so it must be handled before
            // the lookup, which would drop it.
            if (e->mask & IN_Q_OVERFLOW) {
                if (!toutChange_)
                    journal("Galerie : trop de changements à la fois pour les suivre ; la "
                            "prochaine relecture regarde tous les fichiers.");
                toutChange_ = true;
                continue;
            }
            // Events of a watch already given up may still be queued, its IN_IGNORED among them;
            // they no longer concern a known folder.
            const auto it = chemins_.find(e->wd);
            if (it == chemins_.end())
                continue;
            const std::string relatif = it->second;
            const bool soi = e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT);
            if (soi && relatif.empty())
                toutChange_ = true; // the gallery's folder itself went
            marque(relatif, soi);
            // The kernel has dropped this watch. Without an entry in surveillances_, liste()
            // refuses the kept listing and the folder has to go through suit() again.
            if (e->mask & IN_IGNORED) {
                surveillances_.erase(relatif);
                chemins_.erase(it);
            }
        }
    }
}

void Surveillance::toutOublier() {
    for (const auto& [wd, chemin] : chemins_)
        ::inotify_rm_watch(fd_, wd);
    chemins_.clear();
    surveillances_.clear();
    listes_.clear();
}

void Surveillance::commenceReleve(std::uint64_t inodeRacine) {
    std::lock_guard v(verrou_);
    if (fd_ < 0)
        return;
    // Every change made before this moment is in the queue already: it is read now.
    lisEvenements();
    // Another folder now stands at the same path: the watches and listings held are those of the
    // old one.
    if (inodeRacine != inodeRacine_) {
        toutChange_ = true;
        inodeRacine_ = inodeRacine;
    }
    if (toutChange_) {
        toutOublier();
        toutChange_ = false;
    }
    // What a scan that did not end (it threw) had to list is still to be.
    changes_.insert(aRelire_.begin(), aRelire_.end());
    // Emptied before the swap so that changes_ starts empty: what moves during this scan is left
    // for the next. If a scan threw with "a" to list and "b" changed since, this one lists both.
    aRelire_.clear();
    aRelire_.swap(changes_);
    vus_.clear();
}

// The pointer outlives the lock: the watcher's thread never touches listes_, and adding other
// folders does not move its elements. It holds until this folder's entry is erased or replaced.
const ListeDossier* Surveillance::liste(const std::string& relatif, std::uint64_t inode) {
    std::lock_guard v(verrou_);
    if (fd_ < 0)
        return nullptr;
    vus_.insert(relatif);
    // Without a watch, silence proves nothing, so a listing left from an earlier watch is not
    // used.
    if (aRelire_.count(relatif) || !surveillances_.count(relatif))
        return nullptr;
    const auto it = listes_.find(relatif);
    return it != listes_.end() && it->second.inode == inode ? &it->second : nullptr;
}

// Watching before listing matters: a change made while the entries are being read is then queued,
// and the next scan lists the folder again.
bool Surveillance::suit(const std::string& relatif) {
    std::lock_guard v(verrou_);
    if (fd_ < 0)
        return false;
    vus_.insert(relatif);
    listes_.erase(relatif);
    // A folder already watched passes even at the limit. With a maximum of 2 and "" and "a"
    // watched, "a" is accepted and "b" refused.
    if (!surveillances_.count(relatif) && surveillances_.size() >= maxDossiers_) {
        if (!limiteDite_)
            journal("Galerie : " + std::to_string(maxDossiers_) +
                    " dossiers suivis au plus ; les autres sont regardés fichier par fichier "
                    "à chaque relecture.");
        limiteDite_ = true;
        return false;
    }
    const std::string chemin = relatif.empty() ? racine_.string() : (racine_ / relatif).string();
    // The gallery's folder may be a link the operator named; below it, nothing is followed.
    const int wd = ::inotify_add_watch(
        fd_, chemin.c_str(), relatif.empty() ? kEvenements & ~IN_DONT_FOLLOW : kEvenements);
    if (wd < 0) {
        if (errno == ENOSPC && !limiteDite_) {
            journal("Galerie : limite des surveillances du système atteinte "
                    "(fs.inotify.max_user_watches) après " +
                    std::to_string(surveillances_.size()) +
                    " dossiers ; les autres sont regardés fichier par fichier à chaque "
                    "relecture.");
            limiteDite_ = true;
        }
        // With no entry here, garde() will not keep the listing the caller is about to make.
        surveillances_.erase(relatif);
        return false;
    }
    // A folder renamed keeps its watch: the kernel gives the same one for its new name.
    if (const auto it = chemins_.find(wd); it != chemins_.end() && it->second != relatif) {
        // If "a" became "c", both names would share one watch; left in place, "a" would go unmet
        // and termineReleve() would remove the watch "c" now relies on.
        surveillances_.erase(it->second);
        listes_.erase(it->second);
    }
    chemins_[wd] = relatif;
    surveillances_[relatif] = wd;
    return true;
}

void Surveillance::garde(const std::string& relatif, ListeDossier liste) {
    std::lock_guard v(verrou_);
    // The watch may have gone since suit(), when the watcher's thread read its IN_IGNORED; the
    // listing is then dropped.
    if (fd_ >= 0 && surveillances_.count(relatif))
        listes_.insert_or_assign(relatif, std::move(liste));
}

// Call only after a complete scan: a folder not reached would pass for one that is gone.
void Surveillance::termineReleve() {
    std::lock_guard v(verrou_);
    if (fd_ < 0)
        return;
    for (auto it = surveillances_.begin(); it != surveillances_.end();) {
        if (vus_.count(it->first)) {
            ++it;
            continue;
        }
        ::inotify_rm_watch(fd_, it->second);
        chemins_.erase(it->second);
        listes_.erase(it->first);
        it = surveillances_.erase(it);
    }
    // Listings whose watch the kernel ended go too, as lisEvenements() erases the watch but not
    // the listing.
    for (auto it = listes_.begin(); it != listes_.end();)
        it = surveillances_.count(it->first) ? std::next(it) : listes_.erase(it);
    // Clearing this records that the scan ended; otherwise commenceReleve() would carry these
    // folders over to the next one.
    aRelire_.clear();
    vus_.clear();
}

} // namespace galeries
