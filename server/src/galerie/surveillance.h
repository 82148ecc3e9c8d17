// SPDX-License-Identifier: GPL-3.0-or-later
// Which folders of the gallery changed since the last scan, as the kernel tells it (inotify),
// so that a rescan lists and looks at only those: the listing of every other folder, its
// entries' names and states, is kept from the scan before. A rescan still happens on SIGHUP
// only: the operator says when a copy into the gallery is whole.
//
// Where the kernel cannot be trusted to tell (no inotify, a network or FUSE file system,
// whose other clients' writes it never hears of), every folder is listed and every entry
// looked at, as without a watcher; so it is for the folders past the watch limit
// (fs.inotify.max_user_watches), and for every folder after the kernel's queue overflowed
// or the gallery's folder was replaced. Each of these is logged once.
#pragma once

#include "galerie/catalogue.h"
#include "systeme/veilleur.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace galeries {

// What a scan saw of one folder: its entries (real folders or regular files, as the scan
// keeps them), their states, and what its listing left out.
struct ListeDossier {
    std::string noms;               // each entry's name followed by '\0', in the listing's order
    std::vector<EtatFichier> etats; // beside each name
    std::vector<std::string> avertissements;
    std::uint64_t inode = 0; // the folder's own
};

class Surveillance {
public:
    // Watches nothing until the first scan that is given it; at most `maxDossiers` folders.
    explicit Surveillance(const std::filesystem::path& racine,
                          std::size_t maxDossiers = std::numeric_limits<std::size_t>::max());
    ~Surveillance();
    Surveillance(const Surveillance&) = delete;
    Surveillance& operator=(const Surveillance&) = delete;

    // False where the kernel does not tell of changes (see above): then no listing is kept.
    bool active() const { return fd_ >= 0; }
    std::size_t dossiersSuivis() const;

    // The scan's side, in this order, from one thread (lisGalerie()):
    // takes the folders changed since the last scan; `inodeRacine` is that of the gallery's
    // folder now.
    void commenceReleve(std::uint64_t inodeRacine);
    // The listing of `relatif` ("" the gallery's folder, "a", "a/b") kept from the scan
    // before, when nothing changed in it since and it is still the folder `inode`; else null,
    // and the caller lists it, once it has called suit() for it.
    const ListeDossier* liste(const std::string& relatif, std::uint64_t inode);
    // Watches `relatif` before it is listed; false when it cannot be (its listing is then
    // not kept).
    bool suit(const std::string& relatif);
    void garde(const std::string& relatif, ListeDossier liste);
    // Forgets the folders this scan did not meet, and stops watching them.
    void termineReleve();

private:
    void lisEvenements(); // with verrou_ held
    void marque(const std::string& relatif, bool parent);
    void toutOublier(); // with verrou_ held

    std::filesystem::path racine_;
    std::size_t maxDossiers_;
    int fd_ = -1;
    mutable std::mutex verrou_;
    std::unordered_map<int, std::string> chemins_;       // watch → folder
    std::unordered_map<std::string, int> surveillances_; // folder → watch
    std::unordered_map<std::string, ListeDossier> listes_;
    std::set<std::string> changes_; // since the scan began, by the watcher's thread too
    std::set<std::string> aRelire_; // for the scan running
    std::set<std::string> vus_;     // by the scan running
    bool toutChange_ = true;        // nothing kept can be trusted
    std::uint64_t inodeRacine_ = 0;
    bool limiteDite_ = false;
    Veilleur veilleur_; // stopped first, before what it reads goes
};

} // namespace galeries
