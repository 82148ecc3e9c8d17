// SPDX-License-Identifier: GPL-3.0-or-later
#include "galerie/catalogue.h"
#include "galerie/surveillance.h"

#include "cp1252.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <linux/openat2.h>
#include <map>
#include <memory>
#include <optional>
#include <sched.h>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <system_error>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace galeries {

namespace fs = std::filesystem;

namespace {

// A whole number of at most nine digits, nothing else; -1 otherwise.
long litNumero(std::string_view chiffres, bool videVautZero) {
    // The two callers differ on an empty stem: dessin() lets it stand for 0, so "a/b/.txt" asks
    // for drawing 0, while the scan passes false and refuses it.
    if (chiffres.empty())
        return videVautZero ? 0 : -1;
    // Nine digits give at most 999999999, which fits a 32-bit long, so the loop below cannot
    // overflow.
    if (chiffres.size() > 9)
        return -1;
    long n = 0;
    for (char c : chiffres) {
        // Signs and spaces fail here as well, so a negative result means a refusal and nothing
        // else. Leading zeros pass: "042" goes through 0, 4 and 42.
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The scan accepts any case, so "7.TXT" on disk is a drawing; a lookup wants ".txt" exactly, the
// form lisGalerie() gives to public file names. The bytes go through unsigned char because
// std::tolower is undefined for negative values.
bool finitParTxt(std::string_view nom, bool casseExacte) {
    if (nom.size() < 4)
        return false;
    std::string fin(nom.substr(nom.size() - 4));
    if (!casseExacte)
        std::transform(fin.begin(), fin.end(), fin.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return fin == ".txt";
}

// u8string() gives char8_t in C++20, which does not convert to std::string: the bytes are copied
// one by one.
std::string utf8(const fs::path& p) {
    const auto u = p.u8string();
    return std::string(u.begin(), u.end());
}

struct Entree {
    std::string nom; // as on disk
    EtatFichier etat;
};

// Each time becomes one count of nanoseconds, widened to 64 bits before the multiplication: 1 s
// and 500 ns give 1000000500. With the inode and the size, this is what a later scan compares to
// tell whether a file is unchanged.
EtatFichier etatDe(const struct stat& e) {
    return EtatFichier{std::int64_t{e.st_mtim.tv_sec} * 1'000'000'000 + e.st_mtim.tv_nsec,
                       std::int64_t{e.st_ctim.tv_sec} * 1'000'000'000 + e.st_ctim.tv_nsec,
                       static_cast<std::uint64_t>(e.st_ino), static_cast<std::uint64_t>(e.st_size)};
}

// The entries of a folder that are real folders (`dossiers`) or regular files, hidden ones
// and symbolic links left out, ordered by name; an entry of the other kind is noted as
// `autreGenre`. Without `etats`, the files' states are left empty where the folder's listing
// tells their kind (they come with the read).
std::vector<Entree> entrees(const fs::path& dossier, bool dossiers,
                            std::vector<std::string>& avertissements, const std::string& autreGenre,
                            bool etats = true) {
    std::vector<Entree> liste;
    // Each entry looked at from its folder open, not by its whole path walked again.
    const int fd = ::open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // On success the DIR owns the descriptor, and closedir() closes both; on failure it is still
    // ours and is closed by hand.
    DIR* d = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!d) {
        // Saved first, because close() and the building of the message may change errno.
        const int e = errno;
        if (fd >= 0)
            ::close(fd);
        avertissements.push_back("illisible : " + utf8(dossier) + " (" +
                                 std::generic_category().message(e) + ")");
        return liste;
    }
    struct Fermeture {
        DIR* d;
        ~Fermeture() { ::closedir(d); }
    } fermeture{d};
    while (const dirent* e = ::readdir(d)) {
        const std::string_view nom = e->d_name;
        // Besides hidden files, this drops "." and "..", which readdir() returns as well.
        if (nom.empty() || nom[0] == '.')
            continue;
        // The listing already tells the kind, so no stat is made per file. File systems that do
        // not fill d_type give DT_UNKNOWN and fall through to fstatat(). Pipes, sockets and
        // devices are dropped without a warning on both paths.
        if (!etats && !dossiers && e->d_type != DT_UNKNOWN) {
            if (e->d_type == DT_REG)
                liste.push_back(Entree{std::string(nom), {}});
            else if (e->d_type == DT_LNK)
                avertissements.push_back("lien symbolique ignoré : " + utf8(dossier / e->d_name));
            else if (e->d_type == DT_DIR)
                avertissements.push_back(autreGenre + ", ignoré : " + utf8(dossier / e->d_name));
            continue;
        }
        struct stat etat {};
        // The link itself is looked at, not its target, otherwise the S_ISLNK test below could not
        // be true. An entry deleted since readdir() returned it fails here and is skipped quietly.
        if (::fstatat(fd, e->d_name, &etat, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISLNK(etat.st_mode)) {
            avertissements.push_back("lien symbolique ignoré : " + utf8(dossier / e->d_name));
            continue;
        }
        if (dossiers ? S_ISDIR(etat.st_mode) : S_ISREG(etat.st_mode))
            liste.push_back(Entree{std::string(nom), etatDe(etat)});
        else if (dossiers ? S_ISREG(etat.st_mode) : S_ISDIR(etat.st_mode))
            avertissements.push_back(autreGenre + ", ignoré : " + utf8(dossier / e->d_name));
    }
    // Keys made once, not at each of the sort's comparisons.
    std::vector<std::pair<std::string, std::size_t>> cles(liste.size());
    for (std::size_t i = 0; i < liste.size(); ++i)
        cles[i] = {cleDeTri(liste[i].nom), i};
    // Names with the same key, such as "Été" and "ete", are settled by their bytes on disk, so the
    // order does not depend on readdir(). Later steps rely on it: which folder keeps a name
    // without a suffix, which of two files with one number is kept.
    std::sort(cles.begin(), cles.end(), [&](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : liste[a.second].nom < liste[b.second].nom;
    });
    // The comparison above reads the names in `liste`, so they are moved out only once the sort is
    // over.
    std::vector<Entree> triee;
    triee.reserve(liste.size());
    for (const auto& [cle, i] : cles)
        triee.push_back(std::move(liste[i]));
    return triee;
}

// Packs the names into one string, each followed by a NUL, which no file name can contain, with
// the states alongside in the same order. "7.txt" and "12.txt" take 6 + 7 = 13 bytes, reserved in
// one go. depuisListe() is the inverse.
ListeDossier versListe(const std::vector<Entree>& liste, std::vector<std::string> avert,
                       std::uint64_t inode) {
    ListeDossier l;
    std::size_t taille = 0;
    for (const auto& e : liste)
        taille += e.nom.size() + 1;
    l.noms.reserve(taille);
    l.etats.reserve(liste.size());
    for (const auto& e : liste) {
        l.noms.append(e.nom).push_back('\0');
        l.etats.push_back(e.etat);
    }
    l.avertissements = std::move(avert);
    l.inode = inode;
    return l;
}

// Driven by the states: the listing must hold one NUL-ended name per state, in the same order, as
// versListe() builds it. For "7.txt" then "12.txt", the first name is bytes 0 to 4 and the second
// starts at 6.
std::vector<Entree> depuisListe(const ListeDossier& l) {
    std::vector<Entree> liste;
    liste.reserve(l.etats.size());
    std::size_t debut = 0;
    for (const auto& etat : l.etats) {
        const std::size_t fin = l.noms.find('\0', debut);
        liste.push_back(Entree{l.noms.substr(debut, fin - debut), etat});
        debut = fin + 1;
    }
    return liste;
}

// A folder's entries, as entrees() gives them, taken from the scan before when `surveillance`
// says nothing changed in it (then its warnings are that listing's).
std::vector<Entree> entreesSuivies(Surveillance* surveillance, const std::string& relatif,
                                   std::uint64_t inode, const fs::path& dossier, bool dossiers,
                                   std::vector<std::string>& avertissements,
                                   const std::string& autreGenre, std::size_t& listes,
                                   std::size_t& repris) {
    // A hit returns early: the kept listing is copied out with its warnings, so that they are
    // reported again even though the folder was not read.
    if (surveillance)
        if (const ListeDossier* l = surveillance->liste(relatif, inode)) {
            ++repris;
            avertissements.insert(avertissements.end(), l->avertissements.begin(),
                                  l->avertissements.end());
            return depuisListe(*l);
        }
    // Asked before the folder is listed, not after, so that a change made during the listing falls
    // within the watch.
    const bool suivi = surveillance && surveillance->suit(relatif);
    // Kept apart from the caller's warnings, so that the listing handed to garde() records those
    // of this folder alone.
    std::vector<std::string> siens;
    auto liste = entrees(dossier, dossiers, siens, autreGenre);
    ++listes;
    if (suivi)
        surveillance->garde(relatif, versListe(liste, siens, inode));
    avertissements.insert(avertissements.end(), siens.begin(), siens.end());
    return liste;
}

// Two folders whose public names meet ("a:b" and "a-b") stay apart: the later one gets
// " (2)", " (3)"…
std::string nomUnique(std::string nom, std::set<std::string>& pris) {
    // The set receives a copy, so `nom` is still intact for building the variants below.
    if (pris.insert(nom).second)
        return nom;
    // A suffixed name is recorded too. Once "a-b (2)" has been given out, a folder really called
    // "a-b (2)" becomes "a-b (2) (2)".
    for (int i = 2;; ++i) {
        std::string essai = nom + " (" + std::to_string(i) + ")";
        if (pris.insert(essai).second)
            return essai;
    }
}

// Reads the drawing `relatif` ("a/b/7.txt", names as on disk) of the gallery open as
// `racine`. What was listed a moment ago may have been swapped for a link since: the open
// follows none, and what it gives is checked to be a regular file before it is read.
// `chemin()` names the file in the warnings: made only for one.
template <class Chemin>
bool litFichier(int racine, const Chemin& chemin, const std::string& relatif, std::string& octets,
                std::vector<std::string>& avert, EtatFichier& vu) {
    const int fd = ouvreDessous(racine, relatif);
    if (fd < 0) {
        const int e = errno;
        // ELOOP comes from an open that follows no link and meets one. EXDEV comes from openat2
        // when a path would leave the gallery, and the walk in ouvreDessous() sets it for an
        // empty, "." or ".." part.
        if (e == ELOOP || e == EXDEV)
            avert.push_back("lien symbolique ignoré : " + utf8(chemin()));
        else
            avert.push_back("illisible : " + utf8(chemin()) + " (" +
                            std::generic_category().message(e) + ")");
        return false;
    }
    struct Fermeture {
        int fd;
        ~Fermeture() { ::close(fd); }
    } fermeture{fd};
    struct stat etat {};
    // Asked of the open descriptor, not of the path, so the answer is about the very file that is
    // read next, whatever happens to its name meanwhile.
    if (::fstat(fd, &etat) != 0 || !S_ISREG(etat.st_mode)) {
        avert.push_back("pas un fichier ordinaire, ignoré : " + utf8(chemin()));
        return false;
    }
    // Taken before the read: if the file is changed during it, the state kept is the older one and
    // the next scan sees a difference. It is given to the caller even when the file is then
    // refused as too large.
    vu = etatDe(etat);
    if (static_cast<std::uintmax_t>(etat.st_size) > kTailleMaxDessin) {
        avert.push_back("trop grand (plus de 1 Mio), ignoré : " + utf8(chemin()));
        return false;
    }
    // The file may grow while it is read: one byte more than allowed is enough to know.
    octets.resize(static_cast<std::size_t>(etat.st_size) + 1);
    // For a file of 100 bytes the buffer has 101: one read returns 100, short of what was asked,
    // and the loop ends. Only a file that grew since fstat() fills the buffer and goes round
    // again.
    std::size_t lus = 0;
    for (;;) {
        if (lus == octets.size()) {
            // The buffer stops at one byte over the limit, so a full buffer of that size proves
            // the file is too large.
            if (octets.size() > kTailleMaxDessin) {
                avert.push_back("trop grand (plus de 1 Mio), ignoré : " + utf8(chemin()));
                return false;
            }
            octets.resize(std::min(octets.size() * 2, kTailleMaxDessin + 1));
        }
        const ssize_t n = ::read(fd, octets.data() + lus, octets.size() - lus);
        // A signal interrupted the read before any byte came: ask again, this is no error of the
        // file.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            avert.push_back("erreur de lecture : " + utf8(chemin()));
            return false;
        }
        if (n == 0)
            break;
        lus += static_cast<std::size_t>(n);
        // Short of what was asked: the end of a regular file, no need to ask again.
        if (lus < octets.size())
            break;
    }
    // Drops the spare room, so that the text holds just the bytes read.
    octets.resize(lus);
    return true;
}

// What a scan leaves out, one line per kind: how many, and the first path met.
class Omissions {
public:
    // A linear search is enough, as there are few kinds. Only the first path of a kind is stored;
    // later ones just raise the count.
    void note(std::string genre, std::string chemin) {
        for (auto& o : omissions_)
            if (o.genre == genre) {
                ++o.nombre;
                return;
            }
        omissions_.push_back({std::move(genre), std::move(chemin), 1});
    }
    // Lines come in the order the kinds were first met. Three unreadable files give one line with
    // the first path and "(3 en tout)".
    std::vector<std::string> lignes() const {
        std::vector<std::string> l;
        for (const auto& o : omissions_)
            l.push_back(o.genre + " : " + o.premier +
                        (o.nombre > 1 ? " (" + std::to_string(o.nombre) + " en tout)" : ""));
        return l;
    }

private:
    struct Omission {
        std::string genre, premier;
        std::size_t nombre;
    };
    std::vector<Omission> omissions_;
};

} // namespace

const SousCategorie* Catalogue::sousCategorie(std::string_view id) const {
    if (id.size() > kLongueurMaxNom)
        return nullptr;
    const auto it = parId_.find(id);
    return it == parId_.end() ? nullptr : it->second;
}

const Dessin* Catalogue::dessin(std::string_view fichier) const {
    if (fichier.size() > kLongueurMaxNom)
        return nullptr;
    // "Animaux/Chats/007.txt" is cut at its last slash: "Animaux/Chats" is looked up as the
    // sub-category's id and "007.txt" gives number 7, so a padded number finds the same drawing as
    // "7.txt".
    const std::size_t barre = fichier.rfind('/');
    if (barre == std::string_view::npos)
        return nullptr;
    const std::string_view nom = fichier.substr(barre + 1);
    if (!finitParTxt(nom, true))
        return nullptr;
    const long numero = litNumero(nom.substr(0, nom.size() - 4), true);
    if (numero < 0)
        return nullptr;
    const SousCategorie* sc = sousCategorie(fichier.substr(0, barre));
    if (!sc)
        return nullptr;
    // The binary search needs the drawings in ascending order of number, without duplicates:
    // lisGalerie() sorts them and removes the repeats before storing them.
    const auto it = std::lower_bound(sc->dessins.begin(), sc->dessins.end(), numero,
                                     [](const Dessin& d, long n) { return d.numero < n; });
    // lower_bound() gives the first number not below the one asked, so a gap in the numbering
    // lands on the next drawing: the equality test turns that into "not found".
    return it != sc->dessins.end() && it->numero == numero ? &*it : nullptr;
}

const Categorie* Catalogue::categorie(std::string_view nom) const {
    const auto it = parNom_.find(nom);
    return it == parNom_.end() ? nullptr : it->second;
}

// The maps hold pointers into `categories` and their `sous`. Adding or removing a folder
// afterwards would leave them dangling, so this must run again after such a change; lisGalerie()
// calls it once everything is in place.
void Catalogue::indexe() {
    parId_.clear();
    parNom_.clear();
    nbDessins_ = 0;
    for (auto& c : categories) {
        parNom_.emplace(c.nom, &c); // the first of a name, should two folders show as one
        for (auto& sc : c.sous) {
            parId_.emplace(sc.id, &sc);
            nbDessins_ += sc.dessins.size();
            // Recomputed from zero, so that indexing again does not keep the time of a drawing
            // that has since gone.
            sc.modifie = 0;
            for (const Dessin& d : sc.dessins)
                sc.modifie = std::max(sc.modifie, d.modifie());
        }
    }
}

// Opens a path below `racine` without following a link in any part of it. The kernel does the
// whole check in one call where openat2 is available; otherwise the path is walked one part at a
// time. Returns a descriptor the caller must close, or -1 with errno set, which litFichier() uses
// to word its warning.
int ouvreDessous(int racine, std::string_view relatif, bool essaieOpenat2) {
    // O_NONBLOCK keeps the open from waiting if a named pipe has taken the file's place, and
    // O_NOCTTY keeps a terminal from becoming the process's own. Neither changes how a regular
    // file is read.
    constexpr int kDrapeaux = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    // Kernels before 5.6 lack openat2, and some sandboxes refuse it: then the walk below.
    static std::atomic<bool> sansOpenat2{false};
    if (essaieOpenat2 && !sansOpenat2.load(std::memory_order_relaxed)) {
        const std::string chemin(relatif);
        open_how comment{};
        comment.flags = kDrapeaux;
        // O_NOFOLLOW concerns the last part of a path only; these flags extend the refusal to the
        // parts before it and to any path climbing out of `racine`.
        comment.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        const long fd = ::syscall(SYS_openat2, racine, chemin.c_str(), &comment, sizeof comment);
        // Any other error, a missing file for instance, is a real answer and goes back to the
        // caller with errno untouched. Only the two that mean the call itself is unavailable lead
        // to the walk.
        if (fd >= 0 || (errno != ENOSYS && errno != EPERM))
            return static_cast<int>(fd);
        // Remembered for the whole process, so later opens go straight to the walk. The flag
        // protects no other data, so relaxed order is enough: a thread that sees it late just
        // tries once more.
        sansOpenat2.store(true, std::memory_order_relaxed);
    }
    // For "a/b/7.txt": "a" is opened from `racine`, "b" from "a", then "7.txt" from "b", each
    // intermediate descriptor being closed as soon as the next open has been tried.
    int dossier = racine;
    for (;;) {
        const std::size_t barre = relatif.find('/');
        const std::string nom(relatif.substr(0, barre));
        const bool dernier = barre == std::string_view::npos;
        int fd = -1;
        // ".." would climb out of the gallery, and an empty part comes from a leading, trailing or
        // doubled slash. They get the error openat2 gives for a path that escapes.
        if (nom.empty() || nom == "." || nom == "..")
            errno = EXDEV;
        else
            fd = ::openat(dossier, nom.c_str(),
                          dernier ? kDrapeaux : O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Kept aside because the close() below may overwrite it. `racine` belongs to the caller
        // and is left open.
        const int erreur = errno;
        if (dossier != racine)
            ::close(dossier);
        if (fd < 0 || dernier) {
            errno = erreur;
            return fd;
        }
        dossier = fd;
        relatif.remove_prefix(barre + 1);
    }
}

namespace {

// One entry of a sub-category's folder, from the listing to the catalogue.
struct Fichier {
    // Filled in stages: the listing gives name and state, then either `ancien` points to the
    // drawing of the earlier catalogue or lis() fills the text. `ancien` points into that
    // catalogue, which must therefore stay alive and unchanged for the whole scan.
    std::string nom;  // as on disk
    long numero = -1; // -1: not a drawing
    EtatFichier etat;
    const Dessin* ancien = nullptr; // the same file in the catalogue before, unchanged
    bool lu = false;                // its text is in `texte`
    bool remplaces = false;
    std::string texte;
    // Behind pointers so that the usual file, with neither, costs two null pointers and not an
    // empty string and vector.
    std::unique_ptr<std::string> unicode;            // rare
    std::unique_ptr<std::vector<std::string>> avert; // rare
};

struct SousLue {
    std::string nom;                        // as on disk
    std::uint64_t inode = 0;                // of its folder
    // When set, the earlier block of drawings is used as a whole and the texts in `fichiers` stay
    // empty.
    const SousCategorie* reprise = nullptr; // the same drawings in the catalogue before
    std::vector<std::string> avert;         // of its listing
    std::vector<Fichier> fichiers;
};

struct CategorieLue {
    std::string nom;                // as on disk
    std::vector<std::string> avert; // of its listing
    std::vector<SousLue> sous;
};

// `base` is the sub-category's folder open (its files named alone), or the gallery's when it
// could not be opened so (its files named from there, so that the reason is theirs).
void lis(int base, bool sousDossier, const fs::path& dossier, const CategorieLue& c,
         const SousLue& sc, Fichier& f) {
    // The bytes read, in a buffer each thread keeps from one file to the next.
    thread_local std::string octets;
    std::vector<std::string> avert;
    // A lambda, so that the full path is put together only if a warning needs it.
    const auto chemin = [&] { return dossier / c.nom / sc.nom / f.nom; };
    EtatFichier vu;
    const bool lu = litFichier(
        base, chemin, sousDossier ? f.nom : c.nom + "/" + sc.nom + "/" + f.nom, octets, avert, vu);
    // A listing that left the state out: the file's as it was read.
    if (f.etat == EtatFichier{})
        f.etat = vu;
    if (lu) {
        f.lu = true;
        f.texte = texteDessin(octets, &f.remplaces);
        // The original text is kept only when the conversion lost something. It must also be valid
        // UTF-8: a file that starts with a byte order mark is converted as UTF-8 without that
        // check, and may hold broken bytes after it.
        if (f.remplaces) {
            auto unicode = std::make_unique<std::string>(texteUnicode(octets));
            if (cp1252::estUtf8(*unicode))
                f.unicode = std::move(unicode);
        }
    }
    if (!avert.empty())
        f.avert = std::make_unique<std::vector<std::string>>(std::move(avert));
}

// travail(0) … travail(n - 1), on the cores of the affinity mask (a server pinned to a few
// leaves the others alone), in no order.
template <class Travail> void surLesCoeurs(std::size_t n, Travail travail) {
    // hardware_concurrency() may return 0 when it does not know, hence the floor of one. The
    // affinity mask replaces this figure when it can be read.
    std::size_t coeurs = std::max(1u, std::thread::hardware_concurrency());
    cpu_set_t masque;
    CPU_ZERO(&masque);
    if (::sched_getaffinity(0, sizeof masque, &masque) == 0 && CPU_COUNT(&masque) > 0)
        coeurs = static_cast<std::size_t>(CPU_COUNT(&masque));
    // Hands out each index once, so tasks of uneven length balance themselves. Tasks run at the
    // same time: each must write to its own element or to an atomic.
    std::atomic<std::size_t> suivant{0};
    const auto fil = [&] {
        for (std::size_t i; (i = suivant.fetch_add(1)) < n;)
            travail(i);
    };
    // One helper for every 16 tasks, with the calling thread counted among the cores. On 8 cores,
    // 100 tasks give min(8, 7) - 1 = 6 helpers; 10 tasks give none, and the caller does everything
    // itself.
    const std::size_t aides = std::min(coeurs, 1 + n / 16) - 1;
    std::vector<std::thread> fils;
    fils.reserve(aides);
    for (std::size_t i = 0; i < aides; ++i)
        fils.emplace_back(fil);
    fil();
    // Once the threads are joined, what they wrote can be read by the caller without a lock.
    for (auto& t : fils)
        t.join();
}

} // namespace

// Throws only for the gallery folder itself, missing or unreadable; trouble with a folder or file
// below it becomes a warning and the scan goes on. Without `precedent` every drawing is read, and
// without `surveillance` every folder is listed.
Catalogue lisGalerie(const fs::path& dossier, const Catalogue* precedent,
                     std::chrono::nanoseconds marge, Surveillance* surveillance) {
    // With an error code, is_directory() answers false for a missing folder and does not throw its
    // own exception.
    std::error_code ec;
    if (!fs::is_directory(dossier, ec))
        throw std::runtime_error("Dossier de galerie introuvable : " + utf8(dossier));
    const int racine = ::open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (racine < 0)
        throw std::runtime_error("Dossier de galerie illisible : " + utf8(dossier));
    struct Fermeture {
        int fd;
        ~Fermeture() { ::close(fd); }
    } fermeture{racine};
    Catalogue cat;
    {
        timespec maintenant{};
        ::clock_gettime(CLOCK_REALTIME, &maintenant);
        // Read before the first listing: the next scan uses it as the limit past which the states
        // seen by this one are doubtful, and a later reading would let changes made during the
        // scan slip through.
        cat.debutLecture = std::int64_t{maintenant.tv_sec} * 1'000'000'000 + maintenant.tv_nsec;
    }

    // The earlier catalogue's sub-categories by their folder on disk, and the times past
    // which its files' states are not trusted.
    std::map<std::string_view, const SousCategorie*> avant;
    std::int64_t fiableAvant = 0;
    if (precedent) {
        // The map's keys are views of the earlier catalogue's strings. Folders are matched by
        // their name on disk, because public names may change from one scan to the next.
        for (const auto& c : precedent->categories)
            for (const auto& sc : c.sous)
                if (!sc.dossier.empty())
                    avant.emplace(sc.dossier, &sc);
        // With a margin of 2 s and an earlier scan begun at 100 s, a file last touched at 98 s or
        // after is read again even if its state is the same: two writes close together can leave
        // identical times.
        fiableAvant = precedent->debutLecture - marge.count();
    }
    const auto inchange = [&](const SousCategorie* ancienne, long numero,
                              const EtatFichier& etat) -> const Dessin* {
        if (!ancienne)
            return nullptr;
        const auto& ds = ancienne->dessins;
        const auto d = std::lower_bound(ds.begin(), ds.end(), numero,
                                        [](const Dessin& x, long n) { return x.numero < n; });
        // Three conditions to reuse a drawing: its number existed, its whole state is the same,
        // and the later of its two times is old enough. The change time counts too, since a
        // program can set the modification time back but not that one.
        if (d == ds.end() || d->numero != numero || !(d->etat == etat) ||
            std::max(etat.modification, etat.changement) >= fiableAvant)
            return nullptr;
        return &*d;
    };

    // The folders listed first, one after the other; then the files read on every core; then
    // the catalogue put together in the listing's order, warnings included.
    std::uint64_t inodeRacine = 0;
    {
        struct stat etat {};
        if (::fstat(racine, &etat) == 0)
            inodeRacine = static_cast<std::uint64_t>(etat.st_ino);
    }
    // The calls to liste(), suit() and garde() all fall between this one and termineReleve().
    if (surveillance)
        surveillance->commenceReleve(inodeRacine);
    std::vector<std::string> avertRacine;
    std::vector<CategorieLue> lues;
    for (auto& e1 : entreesSuivies(surveillance, {}, inodeRacine, dossier, true, avertRacine,
                                   "fichier hors d'une sous-catégorie", cat.dossiersListes,
                                   cat.dossiersRepris)) {
        CategorieLue& c = lues.emplace_back();
        c.nom = std::move(e1.nom);
        // c.nom is used from here on because e1.nom has just been moved into it. The inode is that
        // seen when the parent was listed.
        for (auto& e2 : entreesSuivies(surveillance, c.nom, e1.etat.inode, dossier / c.nom, true,
                                       c.avert, "fichier hors d'une sous-catégorie",
                                       cat.dossiersListes, cat.dossiersRepris)) {
            SousLue& sc = c.sous.emplace_back();
            sc.nom = std::move(e2.nom);
            sc.inode = e2.etat.inode;
        }
    }
    struct Place {
        const CategorieLue* c;
        SousLue* sc;
    };
    // Pointers into `lues` and each `sous`, taken only now that these vectors have stopped
    // growing: another element could move the others and leave the pointers dangling.
    std::vector<Place> sous;
    for (auto& c : lues)
        for (auto& sc : c.sous)
            sous.push_back(Place{&c, &sc});
    // The listings kept from the scan before, and the folders to list watched first: one
    // thread asks the watcher, then every core lists.
    std::vector<const ListeDossier*> prises(sous.size(), nullptr);
    // An engaged but empty value marks a folder whose listing will be given to the watcher after
    // the reads; the others stay disengaged.
    std::vector<std::optional<ListeDossier>> aGarder(sous.size());
    if (surveillance)
        for (std::size_t i = 0; i < sous.size(); ++i) {
            const std::string relatif = sous[i].c->nom + "/" + sous[i].sc->nom;
            // These pointers belong to the watcher. They are read by the next step on every core,
            // and garde() is called only after that.
            prises[i] = surveillance->liste(relatif, sous[i].sc->inode);
            if (prises[i])
                ++cat.dossiersRepris;
            else if (surveillance->suit(relatif))
                aGarder[i].emplace();
        }
    cat.dossiersListes +=
        sous.size() -
        static_cast<std::size_t>(std::count_if(prises.begin(), prises.end(),
                                               [](const ListeDossier* l) { return l != nullptr; }));
    // Each sub-category's files listed, their states looked at, the unchanged texts taken.
    surLesCoeurs(sous.size(), [&](std::size_t i) {
        const CategorieLue& c = *sous[i].c;
        // Each task writes to its own sub-category alone; the map `avant` and the listings in
        // `prises` are only read, so no lock is needed.
        SousLue& sc = *sous[i].sc;
        const std::string sousDossier = c.nom + "/" + sc.nom;
        std::vector<Entree> fichiers;
        if (prises[i]) {
            sc.avert = prises[i]->avertissements;
            fichiers = depuisListe(*prises[i]);
        } else {
            // A first scan compares no state: each file's comes with its read.
            fichiers = entrees(dossier / c.nom / sc.nom, false, sc.avert,
                               "dossier dans une sous-catégorie", precedent != nullptr);
        }
        // The same folder in the catalogue before, looked up once for all its files.
        const SousCategorie* ancienne = nullptr;
        if (const auto it = avant.find(sousDossier); it != avant.end())
            ancienne = it->second;
        sc.fichiers.resize(fichiers.size());
        for (std::size_t k = 0; k < fichiers.size(); ++k) {
            Fichier& f = sc.fichiers[k];
            f.nom = std::move(fichiers[k].nom);
            f.etat = fichiers[k].etat;
            // "notes.txt" or "7.png" get -1: they stay in the list so that a warning can name them
            // and so that the listing kept for the watcher is complete, but they are never read.
            f.numero = finitParTxt(f.nom, false)
                           ? litNumero(std::string_view(f.nom).substr(0, f.nom.size() - 4), false)
                           : -1;
            if (f.numero >= 0)
                f.ancien = inchange(ancienne, f.numero, f.etat);
        }
        // Every drawing as it was, one file each: the block of before is taken whole.
        if (ancienne) {
            const ListeDessins& anciens = ancienne->dessins;
            // Two names of one number, "7.txt" and "007.txt" as hard links to one file for
            // instance, can both match the same earlier drawing. The second finds its mark already
            // set and the block is not taken whole.
            std::vector<bool> vus(anciens.size(), false);
            bool tous = true;
            std::size_t n = 0;
            for (const Fichier& f : sc.fichiers) {
                if (f.numero < 0)
                    continue;
                // The pointer's distance from the start of the block is the drawing's index in it.
                const auto k = f.ancien ? static_cast<std::size_t>(f.ancien - anciens.begin()) : 0;
                if (!f.ancien || vus[k]) {
                    tous = false;
                    break;
                }
                vus[k] = true;
                ++n;
            }
            // The count catches removals: with 1, 2, 3 before and 1, 3 now, each remaining file
            // matches but n is 2, not 3, so the list is put together again.
            if (tous && n == anciens.size() && n > 0)
                sc.reprise = ancienne;
        }
        // Texts are copied only when the block cannot be shared, and here, where the copies are
        // spread over the cores.
        if (!sc.reprise)
            for (Fichier& f : sc.fichiers)
                if (f.ancien) {
                    f.texte = f.ancien->texte;
                    f.remplaces = f.ancien->remplaces;
                }
    });
    // The files to read, a sub-category's together: its folder opened once (below the
    // gallery, following no link), each file from there.
    struct ALire {
        const CategorieLue* c;
        SousLue* sc;
    };
    std::vector<ALire> aLire;
    // Sub-categories with nothing new are left out, so an unchanged gallery opens no folder in
    // this step.
    for (auto& c : lues)
        for (auto& sc : c.sous)
            if (std::any_of(sc.fichiers.begin(), sc.fichiers.end(),
                            [](const Fichier& f) { return f.numero >= 0 && !f.ancien; }))
                aLire.push_back(ALire{&c, &sc});
    std::atomic<std::size_t> lus{0};
    surLesCoeurs(aLire.size(), [&](std::size_t i) {
        const CategorieLue& c = *aLire[i].c;
        SousLue& sc = *aLire[i].sc;
        const int fd = ouvreDessous(racine, c.nom + "/" + sc.nom);
        struct stat etat {};
        // ouvreDessous() does not insist on a folder for the last part, so the kind is checked
        // here. If it is not a folder, lis() goes from the gallery with the longer path, and each
        // file gets its own warning.
        const bool ouvert = fd >= 0 && ::fstat(fd, &etat) == 0 && S_ISDIR(etat.st_mode);
        struct Fermeture {
            int fd;
            ~Fermeture() {
                if (fd >= 0)
                    ::close(fd);
            }
        } fermeture{fd};
        // Counted locally and added once, so that the threads do not contend for the shared
        // counter at each file.
        std::size_t n = 0;
        for (auto& f : sc.fichiers)
            if (f.numero >= 0 && !f.ancien) {
                lis(ouvert ? fd : racine, ouvert, dossier, c, sc, f);
                ++n;
            }
        lus += n;
    });
    // Counts the files a read was tried on, failures included.
    cat.fichiersLus = lus;
    aLire.clear();
    aLire.shrink_to_fit();
    // The listings kept for the next scan, with the states the reads saw.
    if (surveillance) {
        // Must come before the catalogue is put together, which empties `fichiers`. The packing is
        // shared among the cores; handing over to the watcher is then done by this thread alone.
        surLesCoeurs(sous.size(), [&](std::size_t i) {
            if (!aGarder[i])
                return;
            const SousLue& sc = *sous[i].sc;
            std::vector<Entree> liste;
            liste.reserve(sc.fichiers.size());
            for (const auto& f : sc.fichiers)
                liste.push_back(Entree{f.nom, f.etat});
            *aGarder[i] = versListe(liste, sc.avert, sc.inode);
        });
        for (std::size_t i = 0; i < sous.size(); ++i)
            if (aGarder[i])
                surveillance->garde(sous[i].c->nom + "/" + sous[i].sc->nom, std::move(*aGarder[i]));
        surveillance->termineReleve();
    }
    // These pointed into the watcher's listings and are not needed past this point.
    prises.clear();
    aGarder.clear();

    std::vector<std::string> avert = std::move(avertRacine);
    Omissions omis;
    // Each warning's kind is its text before " : ", the path after it.
    const auto reporte = [&] {
        for (auto& a : avert) {
            // Cut at the first separator: "illisible : /g/a" is counted under "illisible" with
            // "/g/a" as its path. A warning without one becomes a kind of its own.
            const auto i = a.find(" : ");
            if (i == std::string::npos)
                omis.note(std::move(a), {});
            else
                omis.note(a.substr(0, i), a.substr(i + 3));
        }
        avert.clear();
    };
    std::set<std::string> nomsCategories;
    for (auto& lue : lues) {
        const fs::path dossierCategorie = dossier / lue.nom;
        std::move(lue.avert.begin(), lue.avert.end(), std::back_inserter(avert));
        // Folders are named once they are known to hold a drawing: an empty one takes no
        // name from a full one.
        struct Pleine {
            const SousLue* sc;
            // `dessins` and `unicodes` run in parallel: index i in one goes with index i in the
            // other, an empty string meaning no text to keep. Both stay empty when `reprise` is
            // set.
            std::vector<Dessin> dessins;
            std::vector<std::string> unicodes; // beside each drawing, mostly empty
            const SousCategorie* reprise;      // its drawings, taken whole from before
        };
        std::vector<Pleine> pleines;
        for (auto& sl : lue.sous) {
            const fs::path dossierSous = dossierCategorie / sl.nom;
            std::move(sl.avert.begin(), sl.avert.end(), std::back_inserter(avert));
            if (sl.reprise) {
                // What the loop below says of its files, without their texts.
                for (const auto& f : sl.fichiers) {
                    if (f.numero < 0)
                        avert.push_back("pas un dessin (n.txt attendu), ignoré : " +
                                        utf8(dossierSous / f.nom));
                    else if (f.ancien->remplaces)
                        avert.push_back("caractères hors de Windows-1252 (la page web les "
                                        "montre, le navigateur en reçoit des équivalents) : " +
                                        utf8(dossierSous / f.nom));
                }
                cat.fichiersRepris += sl.reprise->dessins.size();
                // clear() alone keeps the memory; shrink_to_fit() asks for it back, so that a
                // large gallery's working data shrinks as the catalogue grows.
                sl.fichiers.clear();
                sl.fichiers.shrink_to_fit();
                pleines.push_back(Pleine{&sl, {}, {}, sl.reprise});
                continue;
            }
            // Ties a drawing to its original text while the list is sorted and stripped of
            // repeats, so that the two cannot drift apart.
            struct Lu {
                Dessin dessin;
                std::string unicode;
            };
            std::vector<Lu> lus;
            for (auto& f : sl.fichiers) {
                if (f.numero < 0) {
                    avert.push_back("pas un dessin (n.txt attendu), ignoré : " +
                                    utf8(dossierSous / f.nom));
                    continue;
                }
                if (f.avert)
                    std::move(f.avert->begin(), f.avert->end(), std::back_inserter(avert));
                Lu lu;
                if (f.ancien) {
                    lu.dessin.texte = std::move(f.texte);
                    lu.dessin.remplaces = f.remplaces;
                    // `precedent` cannot be null here, since `ancien` is only set from it. The
                    // text is looked up by the earlier drawing, whose file name may differ from
                    // the one given below.
                    if (const std::string* u = precedent->texteUnicode(*f.ancien))
                        lu.unicode = *u;
                    ++cat.fichiersRepris;
                } else if (f.lu) {
                    lu.dessin.texte = std::move(f.texte);
                    lu.dessin.remplaces = f.remplaces;
                    if (f.unicode)
                        lu.unicode = std::move(*f.unicode);
                } else {
                    // The read failed; its warning was moved out just above, and the rest of the
                    // folder is still shown.
                    continue;
                }
                lu.dessin.numero = f.numero;
                lu.dessin.etat = f.etat;
                if (lu.dessin.remplaces)
                    avert.push_back("caractères hors de Windows-1252 (la page web les montre, le "
                                    "navigateur en reçoit des équivalents) : " +
                                    utf8(dossierSous / f.nom));
                lus.push_back(std::move(lu));
            }
            sl.fichiers.clear();
            sl.fichiers.shrink_to_fit();
            // Stable, so files with one number stay in the listing's order. "007.txt" sorts before
            // "7.txt", so it is the one kept when both exist.
            std::stable_sort(lus.begin(), lus.end(), [](const Lu& a, const Lu& b) {
                return a.dessin.numero < b.dessin.numero;
            });
            // 7.txt and 007.txt are the same drawing for the browser: keep the first.
            const auto memeNumero = [](const Lu& a, const Lu& b) {
                return a.dessin.numero == b.dessin.numero;
            };
            if (std::adjacent_find(lus.begin(), lus.end(), memeNumero) != lus.end()) {
                lus.erase(std::unique(lus.begin(), lus.end(), memeNumero), lus.end());
                avert.push_back("numéros en double, un seul fichier gardé par numéro : " +
                                utf8(dossierSous));
            }
            // Reached when no file was a drawing or every read failed. Skipping here leaves the
            // public name free for another folder.
            if (lus.empty()) {
                avert.push_back("sous-catégorie sans dessin, non montrée : " + utf8(dossierSous));
                continue;
            }
            Pleine pleine{&sl, {}, {}, nullptr};
            pleine.dessins.reserve(lus.size());
            pleine.unicodes.reserve(lus.size());
            for (auto& lu : lus) {
                pleine.dessins.push_back(std::move(lu.dessin));
                pleine.unicodes.push_back(std::move(lu.unicode));
            }
            pleines.push_back(std::move(pleine));
        }
        if (pleines.empty()) {
            avert.push_back("catégorie sans dessin, non montrée : " + utf8(dossierCategorie));
            continue;
        }
        Categorie c;
        // Names are given in the listing's order, so the first of two folders that meet keeps the
        // plain name.
        c.nom = nomUnique(nomPublic(lue.nom), nomsCategories);
        std::set<std::string> nomsSous;
        for (auto& pleine : pleines) {
            SousCategorie sc;
            // The set starts empty for each category: two categories may each have a sub-category
            // of the same name, as the id carries both.
            sc.nom = nomUnique(nomPublic(pleine.sc->nom), nomsSous);
            sc.id = c.nom + "/" + sc.nom;
            // The id uses public names, this uses those on disk: the next scan finds the folder by
            // it. For a folder "a:b" in "x", the id is "x/a-b" and this is "x/a:b".
            sc.dossier = lue.nom + "/" + pleine.sc->nom;
            if (pleine.reprise) {
                const SousCategorie& ancienne = *pleine.reprise;
                // The public name can change while the folder does not: one shown as "a-b (2)"
                // becomes "a-b" when the folder that held that name has gone. With the same id the
                // block is shared, not copied.
                if (ancienne.id == sc.id) {
                    sc.dessins = ancienne.dessins;
                } else {
                    // Named anew: the same drawings under other file names.
                    std::vector<Dessin> copie(ancienne.dessins.begin(), ancienne.dessins.end());
                    for (auto& d : copie)
                        d.fichier = sc.id + "/" + std::to_string(d.numero) + ".txt";
                    sc.dessins = std::move(copie);
                }
                // Original texts are stored in the catalogue by file name, outside the shared
                // block, so they must be registered again in the new one. Both lists have the same
                // order, so one index serves for the earlier name and the present one.
                for (std::size_t i = 0; i < sc.dessins.size(); ++i)
                    if (ancienne.dessins[i].remplaces)
                        if (const std::string* u = precedent->texteUnicode(ancienne.dessins[i]))
                            cat.gardeTexteUnicode(sc.dessins[i].fichier, *u);
                c.sous.push_back(std::move(sc));
                continue;
            }
            for (std::size_t i = 0; i < pleine.dessins.size(); ++i) {
                auto& d = pleine.dessins[i];
                // Built from the number, not from the name on disk: "007.txt" is published as
                // "7.txt".
                d.fichier = sc.id + "/" + std::to_string(d.numero) + ".txt";
                if (!pleine.unicodes[i].empty())
                    cat.gardeTexteUnicode(d.fichier, std::move(pleine.unicodes[i]));
            }
            sc.dessins = std::move(pleine.dessins);
            c.sous.push_back(std::move(sc));
        }
        cat.categories.push_back(std::move(c));
    }
    // Comes after the last warning: lignes() on the next line reads what this has grouped.
    reporte();
    cat.avertissements = omis.lignes();
    cat.indexe();
    return cat;
}

// Works on Windows-1252 bytes, then returns to UTF-8, so a character that set lacks cannot remain
// in a public name. Different folders can give the same result, which is why lisGalerie() passes
// it through nomUnique().
std::string nomPublic(std::string_view nomDossier) {
    std::string ansi = cp1252::depuisUtf8(nomDossier);
    std::string sortie;
    for (char o : ansi) {
        const auto c = static_cast<unsigned char>(o);
        // Control characters become spaces, and so do the codes from 0x80 to 0x9F that
        // versUnicode() maps to themselves, which have no printable character. A colon becomes a
        // hyphen, and a comma becomes 0x82, the low quotation mark that looks like one.
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0 && cp1252::versUnicode(c) == c))
            sortie += ' ';
        else if (c == ':')
            sortie += '-';
        else if (c == ',')
            sortie += '\x82';
        else
            sortie += o;
    }
    // Nothing but spaces, or nothing at all, gets a fixed name: an empty one would make an id with
    // a missing part.
    const auto debut = sortie.find_first_not_of(' ');
    if (debut == std::string::npos)
        return "(sans nom)";
    // For "  a " the first and last positions are both 2, so the length is 2 - 2 + 1 = 1.
    sortie = sortie.substr(debut, sortie.find_last_not_of(' ') - debut + 1);
    return cp1252::versUtf8(sortie);
}

namespace {

// What text terminals and ASCII artists use for a line-drawing or block character.
unsigned char equivalentAscii(char32_t c) {
    // Blocks and shades all become "#". After the next test only the box-drawing range is left,
    // and any other character has already become "?".
    if (c >= 0x2580 && c <= 0x259F)
        return '#';
    if (c < 0x2500 || c > 0x257F)
        return '?';
    switch (c) {
    // Horizontal strokes: light, heavy, dashed, double and half-length ones. The second group
    // holds their vertical counterparts.
    case 0x2500:
    case 0x2501:
    case 0x2504:
    case 0x2505:
    case 0x2508:
    case 0x2509:
    case 0x254C:
    case 0x254D:
    case 0x2550:
    case 0x2574:
    case 0x2576:
    case 0x2578:
    case 0x257A:
    case 0x257C:
    case 0x257E:
        return '-';
    case 0x2502:
    case 0x2503:
    case 0x2506:
    case 0x2507:
    case 0x250A:
    case 0x250B:
    case 0x254E:
    case 0x254F:
    case 0x2551:
    case 0x2575:
    case 0x2577:
    case 0x2579:
    case 0x257B:
    case 0x257D:
    case 0x257F:
        return '|';
    case 0x2571:
        return '/';
    case 0x2572:
        return '\\';
    case 0x2573:
        return 'X';
    default: // corners, tees, crosses, arcs
        return '+';
    }
}

// Only a CR directly before an LF is dropped; a lone one stays. "a\r\r\nb" becomes "a\r\nb", as
// the first CR is followed by another CR.
std::string sansCr(std::string_view texte) {
    std::string sortie;
    sortie.reserve(texte.size());
    for (std::size_t i = 0; i < texte.size(); ++i) {
        if (texte[i] == '\r' && i + 1 < texte.size() && texte[i + 1] == '\n')
            continue;
        sortie += texte[i];
    }
    return sortie;
}

} // namespace

std::string texteUnicode(std::string_view octets) {
    // The byte order mark is not part of the drawing and would otherwise show up as a character at
    // its start.
    if (octets.starts_with("\xEF\xBB\xBF"))
        octets.remove_prefix(3);
    return sansCr(octets);
}

std::string texteDessin(std::string_view octets, bool* remplaces) {
    // Most drawings: ASCII with LF line ends, taken as they are.
    if (std::all_of(octets.begin(), octets.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\r'; })) {
        // The flag is optional: a caller that does not need it may pass null.
        if (remplaces)
            *remplaces = false;
        return std::string(octets);
    }
    // A byte order mark settles the encoding; otherwise valid UTF-8 is taken as such, and the rest
    // as Windows-1252 already. A lone 0xE9 followed by a letter is not valid UTF-8, so it stays
    // "é". That last case leaves the flag as it was, and lis() passes one that starts false.
    std::string ansi;
    if (octets.starts_with("\xEF\xBB\xBF"))
        ansi = cp1252::depuisUtf8(octets.substr(3), equivalentAscii, remplaces);
    else if (cp1252::estUtf8(octets))
        ansi = cp1252::depuisUtf8(octets, equivalentAscii, remplaces);
    else
        ansi.assign(octets);
    return sansCr(ansi);
}

// Pads to three digits and never cuts: 7 gives "007", 42 gives "042", 1234 stays as it is.
std::string nomDessin(long numero) {
    std::string n = std::to_string(numero);
    if (n.size() < 3)
        n.insert(0, 3 - n.size(), '0');
    return n;
}

std::string cheminAffiche(const Dessin& d) {
    // Expects a public file name with two slashes, as lisGalerie() makes them. For
    // "Animaux/Chats/7.txt" they are at 7 and 13, the middle part takes 13 - 7 - 1 = 5 characters,
    // and the result is "Animaux > Chats > 007".
    const std::size_t premiere = d.fichier.find('/');
    const std::size_t derniere = d.fichier.rfind('/');
    return d.fichier.substr(0, premiere) + " > " +
           d.fichier.substr(premiere + 1, derniere - premiere - 1) + " > " + nomDessin(d.numero);
}

std::string cleDeTri(std::string_view utf8Texte) {
    // 0xC0..0xFF of Windows-1252 without their accents; × and ÷ keep a place of their own.
    static constexpr char kBase[] =
        "aaaaaaaceeeeiiiidnooooo*ouuuuytsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
    // Serves for ordering only: "Éléphant" and "elephant" give the same key, so a caller that
    // needs a fixed order must break ties itself, as entrees() does.
    std::string cle;
    for (char o : cp1252::depuisUtf8(utf8Texte)) {
        const auto c = static_cast<unsigned char>(o);
        // The table has 64 entries, one for each code from 0xC0 to 0xFF: É is 0xC9, entry 9, "e".
        // The tests that follow handle the few accented letters and ligatures below that range,
        // and the rest is put in lower case.
        if (c >= 0xC0)
            cle += kBase[c - 0xC0];
        else if (c == 0x8C || c == 0x9C)
            cle += "oe";
        else if (c == 0x8A || c == 0x9A)
            cle += 's';
        else if (c == 0x8E || c == 0x9E)
            cle += 'z';
        else if (c == 0x9F)
            cle += 'y';
        else
            cle += static_cast<char>(std::tolower(c));
    }
    return cle;
}

namespace {
// Two independent 64-bit lanes over 8-byte words; every text goes in behind its length, so
// no two different sequences of texts feed the same words.
class Melange {
public:
    // Each step depends on the state before it, so the order of the words counts. The lanes mix
    // differently, so two inputs that meet in one are unlikely to meet in the other.
    void ajoute(std::uint64_t mot) {
        a_ = (a_ ^ mot) * 0x9E3779B97F4A7C15u;
        a_ ^= a_ >> 32;
        b_ = std::rotl(b_ ^ mot, 23) * 0xC2B2AE3D27D4EB4Fu + 0x165667B19E3779F9u;
    }
    void ajoute(std::string_view texte) {
        ajoute(std::uint64_t{texte.size()});
        std::size_t i = 0;
        for (; i + 8 <= texte.size(); i += 8) {
            std::uint64_t mot;
            std::memcpy(&mot, texte.data() + i, 8);
            ajoute(mot);
        }
        // The last 0 to 7 bytes, completed with zeros. A word goes in even when nothing is left:
        // 11 bytes feed the length, one full word and this one, 8 bytes feed the length, their
        // word and a zero.
        std::uint64_t reste = 0;
        std::memcpy(&reste, texte.data() + i, texte.size() - i);
        ajoute(reste);
    }
    std::pair<std::uint64_t, std::uint64_t> voies() const { return {a_, b_}; }
    // Gives 32 digits, 16 per lane, highest first. The lanes get a last mix on the way out but are
    // not changed, so more may still be added afterwards.
    std::string hexadecimal() const {
        static constexpr char kHex[] = "0123456789abcdef";
        std::string s;
        for (std::uint64_t v : {finit(a_), finit(b_)})
            for (int decalage = 60; decalage >= 0; decalage -= 4)
                s += kHex[(v >> decalage) & 15];
        return s;
    }

private:
    static std::uint64_t finit(std::uint64_t v) {
        v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9u;
        v = (v ^ (v >> 27)) * 0x94D049BB133111EBu;
        return v ^ (v >> 31);
    }
    std::uint64_t a_ = 0x243F6A8885A308D3u, b_ = 0x13198A2E03707344u;
};
} // namespace

ListeDessins::ListeDessins(std::vector<Dessin> liste) : bloc_(std::make_shared<Bloc>()) {
    bloc_->liste = std::move(liste);
}

std::vector<Dessin>& ListeDessins::modifie() {
    // Copies of a list share one block, so a block with other holders is copied before it is
    // changed and they keep theirs. The list alone is copied, as the block's atomic members cannot
    // be.
    if (!bloc_)
        bloc_ = std::make_shared<Bloc>();
    else if (bloc_.use_count() > 1) {
        auto copie = std::make_shared<Bloc>();
        copie->liste = bloc_->liste;
        bloc_ = std::move(copie);
    }
    // The kept hash is dropped before the caller makes its changes. If empreinte() is called in
    // between, modifie() must be called again before changing more, or the old hash stays.
    bloc_->calculee = false;
    return bloc_->liste;
}

std::pair<std::uint64_t, std::uint64_t> ListeDessins::empreinte() const {
    if (!bloc_)
        return {0, 0};
    // Several threads may get here at once: each computes the same values from the same list, so
    // no lock is needed. Reading the flag with acquire order guarantees that a thread seeing it
    // true also sees both lanes.
    if (!bloc_->calculee.load(std::memory_order_acquire)) {
        Melange m;
        m.ajoute(std::uint64_t{bloc_->liste.size()});
        for (const auto& d : bloc_->liste) {
            m.ajoute(static_cast<std::uint64_t>(d.numero));
            m.ajoute(d.fichier);
            m.ajoute(d.texte);
        }
        const auto [a, b] = m.voies();
        bloc_->a.store(a, std::memory_order_relaxed);
        bloc_->b.store(b, std::memory_order_relaxed);
        // Stored last, with release order: set before the lanes, it could let another thread read
        // them half-written.
        bloc_->calculee.store(true, std::memory_order_release);
    }
    return {bloc_->a.load(std::memory_order_relaxed), bloc_->b.load(std::memory_order_relaxed)};
}

std::string empreinte(const Catalogue& c) {
    Melange m;
    // Each sub-category's drawings through their block's own lanes, made once per block: a
    // rescan that changed one drawing hashes one sub-category.
    m.ajoute(std::uint64_t{c.categories.size()});
    for (const auto& cat : c.categories) {
        m.ajoute(cat.nom);
        // The count marks where a category ends, so moving a sub-category from one category to the
        // next changes the result.
        m.ajoute(std::uint64_t{cat.sous.size()});
        for (const auto& sc : cat.sous) {
            m.ajoute(sc.nom);
            m.ajoute(sc.id);
            const auto [a, b] = sc.dessins.empreinte();
            m.ajoute(a);
            m.ajoute(b);
        }
    }
    return m.hexadecimal();
}

// Compares what is shown, in order: names, ids, numbers and texts. File states and warnings are
// left out, so a file rewritten with the same text makes no difference.
bool memeContenu(const Catalogue& a, const Catalogue& b) {
    if (a.categories.size() != b.categories.size())
        return false;
    for (std::size_t i = 0; i < a.categories.size(); ++i) {
        const auto &ca = a.categories[i], &cb = b.categories[i];
        if (ca.nom != cb.nom || ca.sous.size() != cb.sous.size())
            return false;
        for (std::size_t j = 0; j < ca.sous.size(); ++j) {
            const auto &sa = ca.sous[j], &sb = cb.sous[j];
            if (sa.nom != sb.nom || sa.id != sb.id || sa.dessins.size() != sb.dessins.size())
                return false;
            // Two lists with the same block are equal without a look at their texts: after a
            // rescan this is the case for each sub-category taken whole from before.
            if (sa.dessins.partage(sb.dessins))
                continue;
            for (std::size_t k = 0; k < sa.dessins.size(); ++k) {
                const auto &da = sa.dessins[k], &db = sb.dessins[k];
                if (da.numero != db.numero || da.fichier != db.fichier || da.texte != db.texte)
                    return false;
            }
        }
    }
    return true;
}

std::string moyenne(std::int64_t votes, std::int64_t somme) {
    if (votes <= 0)
        return "0";
    // Whole-number arithmetic, cut off and not rounded: 3 votes with a sum of 14 give 1400 / 3 =
    // 466, shown as "4.66".
    const std::int64_t centiemes = somme * 100 / votes;
    std::string s = std::to_string(centiemes / 100);
    const std::int64_t reste = centiemes % 100;
    if (reste != 0) {
        // Trailing zeros are left out but a leading one is kept: 450 gives "4.5", 405 gives
        // "4.05", and 400 skips this block and gives "4".
        s += '.';
        s += static_cast<char>('0' + reste / 10);
        if (reste % 10 != 0)
            s += static_cast<char>('0' + reste % 10);
    }
    return s;
}

} // namespace galeries
