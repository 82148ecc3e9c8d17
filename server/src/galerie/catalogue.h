// SPDX-License-Identifier: GPL-3.0-or-later
// The gallery as the server knows it: read once from DIR/<catégorie>/<sous-catégorie>/<n>.txt
// (and again on SIGHUP), then only looked up. Requests name drawings by their public file
// name and are resolved here, never opened as paths.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace galeries {

// What the scan saw of a drawing's file. A later scan takes the text again from the catalogue
// before it, without opening the file, when none of these moved (lisGalerie()).
struct EtatFichier {
    std::int64_t modification = 0; // mtime, nanoseconds since 1970
    std::int64_t changement = 0;   // ctime, the same
    std::uint64_t inode = 0;
    std::uint64_t taille = 0;
    bool operator==(const EtatFichier&) const = default;
};

struct Dessin {
    Dessin() = default;
    Dessin(long n, std::string f, std::string t)
        : numero(n), fichier(std::move(f)), texte(std::move(t)) {}

    long numero = 0;
    std::string fichier;    // public file name, "catégorie/sous-catégorie/7.txt"
    std::string texte;      // Windows-1252, LF line ends
    EtatFichier etat;       // the file as it was read
    bool remplaces = false; // texteDessin() replaced characters of the file

    // The file's last change, seconds since 1970 (UTC); 0 when unknown.
    std::int64_t modifie() const { return etat.modification / 1'000'000'000; }
};

// A sub-category's drawings, by number, in one block that the catalogues of successive scans
// share while nothing of it changes: a rescan copies none of their texts.
class ListeDessins {
public:
    ListeDessins() = default;
    ListeDessins(std::vector<Dessin> liste);
    ListeDessins(std::initializer_list<Dessin> liste) : ListeDessins(std::vector<Dessin>(liste)) {}

    const Dessin* begin() const { return bloc_ ? bloc_->liste.data() : nullptr; }
    const Dessin* end() const { return begin() + size(); }
    std::size_t size() const { return bloc_ ? bloc_->liste.size() : 0; }
    bool empty() const { return size() == 0; }
    const Dessin& operator[](std::size_t i) const { return bloc_->liste[i]; }
    const Dessin& front() const { return bloc_->liste.front(); }
    const Dessin& back() const { return bloc_->liste.back(); }

    // To change them: the block is copied first when another catalogue shares it.
    std::vector<Dessin>& modifie();
    Dessin& operator[](std::size_t i) { return modifie()[i]; }
    void push_back(Dessin d) { modifie().push_back(std::move(d)); }

    // The same block: the same drawings, texts and all, without comparing them.
    bool partage(const ListeDessins& autre) const { return bloc_ && bloc_ == autre.bloc_; }
    // What empreinte() takes of them, made once per block.
    std::pair<std::uint64_t, std::uint64_t> empreinte() const;

private:
    struct Bloc {
        std::vector<Dessin> liste;
        mutable std::atomic<bool> calculee{false};
        mutable std::atomic<std::uint64_t> a{0}, b{0};
    };
    std::shared_ptr<Bloc> bloc_;
};

struct SousCategorie {
    SousCategorie() = default;
    SousCategorie(std::string n, std::string i, std::vector<Dessin> d)
        : nom(std::move(n)), id(std::move(i)), dessins(std::move(d)) {}

    std::string nom; // public name
    std::string id;  // "catégorie/sous-catégorie"
    ListeDessins dessins;
    std::int64_t modifie = 0; // the latest of its drawings' (Catalogue::indexe())
    std::string dossier;      // as on disk, below the gallery: "catégorie/sous-catégorie"
};

struct Categorie {
    std::string nom;
    std::vector<SousCategorie> sous;
};

// Largest drawing file taken into the gallery; bigger ones are left out with a warning.
inline constexpr std::size_t kTailleMaxDessin = 1 << 20;
// Longest file name or identifier a request may give.
inline constexpr std::size_t kLongueurMaxNom = 1024;

class Surveillance;

class Catalogue {
public:
    // The lookup tables point into the vectors: moving keeps them valid, copying would not.
    Catalogue() = default;
    Catalogue(Catalogue&&) = default;
    Catalogue& operator=(Catalogue&&) = default;
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

    std::vector<Categorie> categories;
    std::vector<std::string> avertissements; // what the scan left out, and why
    // When the scan began (CLOCK_REALTIME, nanoseconds since 1970), and how many drawing files
    // it read and took from the catalogue before it unchanged.
    std::int64_t debutLecture = 0;
    std::size_t fichiersLus = 0, fichiersRepris = 0;
    // Folders listed, and those whose listing was taken from the scan before (Surveillance).
    std::size_t dossiersListes = 0, dossiersRepris = 0;

    std::size_t nbSousCategories() const { return parId_.size(); }
    std::size_t nbDessins() const { return nbDessins_; }

    const SousCategorie* sousCategorie(std::string_view id) const;
    // By its public name; null when none.
    const Categorie* categorie(std::string_view nom) const;
    // "a/b/7.txt" (also "a/b/007.txt"; "a/b/.txt" is drawing 0, as a client that strips
    // the leading zeros of 000 asks for it). Anything else, or an unknown drawing: null.
    const Dessin* dessin(std::string_view fichier) const;
    // The drawing's own UTF-8 text when Windows-1252 could not hold it all, else null.
    const std::string* texteUnicode(const Dessin& d) const {
        if (textesUnicode_.empty())
            return nullptr;
        const auto it = textesUnicode_.find(d.fichier);
        return it == textesUnicode_.end() ? nullptr : &it->second;
    }
    void gardeTexteUnicode(const std::string& fichier, std::string texte) {
        textesUnicode_.insert_or_assign(fichier, std::move(texte));
    }

    // Builds the lookup tables and each sub-category's date; call once the vectors are final.
    void indexe();

private:
    std::map<std::string, const SousCategorie*, std::less<>> parId_;
    std::map<std::string, const Categorie*, std::less<>> parNom_;
    // Rare: kept apart so that every other drawing pays nothing for it.
    std::map<std::string, std::string, std::less<>> textesUnicode_;
    std::size_t nbDessins_ = 0;
};

// Opens the file `relatif` ("a/b/7.txt", names as on disk) below the open folder `racine`
// for reading, following no symbolic link and never leaving the folder: -1 with errno
// (ELOOP, EXDEV, ENOTDIR…) otherwise. Through openat2 when the kernel has it
// (`essaieOpenat2`), else one openat per component.
int ouvreDessous(int racine, std::string_view relatif, bool essaieOpenat2 = true);

// Reads the gallery folder, its files on every core. Throws std::runtime_error (French text)
// when it is not a readable folder; everything smaller is skipped and noted in
// `avertissements`.
//
// With `precedent` (the catalogue of the same folder read before), a drawing file whose size,
// inode, mtime and ctime are those it had then is not opened again: its text is taken from
// there. A write always moves the ctime, even when the mtime is set back; a file whose times
// fall within `marge` before the earlier scan began is read all the same, since a write made
// right after that scan may have left them as they were on a file system with coarse
// timestamps. Where times cannot be trusted at all (some network file systems), give no
// `precedent`: every file is read.
//
// With `surveillance` (of the same folder, given to every scan of it), a folder in which
// nothing changed since the scan before is not listed again: its entries and their states are
// those that scan saw. The catalogue is the one a scan without it makes.
Catalogue lisGalerie(const std::filesystem::path& dossier, const Catalogue* precedent = nullptr,
                     std::chrono::nanoseconds marge = std::chrono::seconds(2),
                     Surveillance* surveillance = nullptr);

// The name a folder is shown and addressed under, UTF-8: what Windows-1252 cannot hold
// becomes "?", controls become spaces, ":" (it splits "nom:identifiant" lines) becomes "-"
// and "," (it ends the path of a search line) becomes "‚" (U+201A, which looks the same);
// leading and trailing spaces go. Never empty.
std::string nomPublic(std::string_view nomDossier);

// A drawing file's bytes as Windows-1252 with LF line ends: valid UTF-8 (a BOM is dropped)
// is converted, anything else is taken as Windows-1252 already. What the code page lacks
// becomes "?", but box-drawing and block characters become their usual ASCII stand-ins
// (+ - | / \ X #); `remplaces` tells whether anything was replaced.
std::string texteDessin(std::string_view octets, bool* remplaces = nullptr);

// A valid UTF-8 drawing file's text as it is, BOM dropped, LF line ends.
std::string texteUnicode(std::string_view octets);

// The drawing's name as the browser shows it: at least three digits ("007").
std::string nomDessin(long numero);

// A drawing's average rating as the browser shows it: "3.66" for 11 points over 3 votes,
// cut, never rounded up, so the whole part the browser keeps is the true one; "0" without
// votes.
std::string moyenne(std::int64_t votes, std::int64_t somme);

// "a/b/7.txt" → "a > b > 007", the way the browser writes a drawing's place.
std::string cheminAffiche(const Dessin& d);

// Key that orders names the way a French reader expects: accents and case ignored.
std::string cleDeTri(std::string_view utf8);

// 32 hexadecimal digits that change whenever what a search can find changes (names,
// identifiers, numbers, texts): the search index is rebuilt only when it does.
std::string empreinte(const Catalogue& c);
// True when empreinte() of both is the same for want of any difference in what it covers:
// a comparison, cheaper than two fingerprints.
bool memeContenu(const Catalogue& a, const Catalogue& b);

} // namespace galeries
