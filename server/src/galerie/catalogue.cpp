// SPDX-License-Identifier: GPL-3.0-or-later
#include "galerie/catalogue.h"

#include "cp1252.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <linux/openat2.h>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <system_error>
#include <unistd.h>

namespace galeries {

namespace fs = std::filesystem;

namespace {

// A whole number of at most nine digits, nothing else; -1 otherwise.
long litNumero(std::string_view chiffres, bool videVautZero) {
    if (chiffres.empty())
        return videVautZero ? 0 : -1;
    if (chiffres.size() > 9)
        return -1;
    long n = 0;
    for (char c : chiffres) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

bool finitParTxt(std::string_view nom, bool casseExacte) {
    if (nom.size() < 4)
        return false;
    std::string fin(nom.substr(nom.size() - 4));
    if (!casseExacte)
        std::transform(fin.begin(), fin.end(), fin.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return fin == ".txt";
}

std::string utf8(const fs::path& p) {
    const auto u = p.u8string();
    return std::string(u.begin(), u.end());
}

// The entries of a folder that are real folders (`dossiers`) or regular files, hidden ones
// and symbolic links left out, ordered by name; an entry of the other kind is noted as
// `autreGenre`.
std::vector<fs::directory_entry> entrees(const fs::path& dossier, bool dossiers,
                                         std::vector<std::string>& avertissements,
                                         const std::string& autreGenre) {
    std::vector<fs::directory_entry> liste;
    std::error_code ec;
    fs::directory_iterator it(dossier, ec);
    if (ec) {
        avertissements.push_back("illisible : " + utf8(dossier) + " (" + ec.message() + ")");
        return liste;
    }
    for (const auto& e : it) {
        const std::string nom = utf8(e.path().filename());
        if (nom.empty() || nom[0] == '.')
            continue;
        std::error_code ecStatut;
        const auto statut = e.symlink_status(ecStatut);
        if (ecStatut)
            continue;
        if (fs::is_symlink(statut)) {
            avertissements.push_back("lien symbolique ignoré : " + utf8(e.path()));
            continue;
        }
        if (dossiers ? fs::is_directory(statut) : fs::is_regular_file(statut))
            liste.push_back(e);
        else if (dossiers ? fs::is_regular_file(statut) : fs::is_directory(statut))
            avertissements.push_back(autreGenre + ", ignoré : " + utf8(e.path()));
    }
    std::sort(liste.begin(), liste.end(), [](const auto& a, const auto& b) {
        const std::string na = utf8(a.path().filename()), nb = utf8(b.path().filename());
        const std::string ca = cleDeTri(na), cb = cleDeTri(nb);
        return ca != cb ? ca < cb : na < nb;
    });
    return liste;
}

// Two folders whose public names meet ("a:b" and "a-b") stay apart: the later one gets
// " (2)", " (3)"…
std::string nomUnique(std::string nom, std::set<std::string>& pris) {
    if (pris.insert(nom).second)
        return nom;
    for (int i = 2;; ++i) {
        std::string essai = nom + " (" + std::to_string(i) + ")";
        if (pris.insert(essai).second)
            return essai;
    }
}

// Reads the drawing `relatif` ("a/b/7.txt", names as on disk) of the gallery open as
// `racine`. What was listed a moment ago may have been swapped for a link since: the open
// follows none, and what it gives is checked to be a regular file before it is read.
bool litFichier(int racine, const fs::path& chemin, const std::string& relatif, std::string& octets,
                std::int64_t& modifie, std::vector<std::string>& avert) {
    const int fd = ouvreDessous(racine, relatif);
    if (fd < 0) {
        const int e = errno;
        if (e == ELOOP || e == EXDEV)
            avert.push_back("lien symbolique ignoré : " + utf8(chemin));
        else
            avert.push_back("illisible : " + utf8(chemin) + " (" +
                            std::generic_category().message(e) + ")");
        return false;
    }
    struct Fermeture {
        int fd;
        ~Fermeture() { ::close(fd); }
    } fermeture{fd};
    struct stat etat {};
    if (::fstat(fd, &etat) != 0 || !S_ISREG(etat.st_mode)) {
        avert.push_back("pas un fichier ordinaire, ignoré : " + utf8(chemin));
        return false;
    }
    if (static_cast<std::uintmax_t>(etat.st_size) > kTailleMaxDessin) {
        avert.push_back("trop grand (plus de 1 Mio), ignoré : " + utf8(chemin));
        return false;
    }
    // The file may grow while it is read: one byte more than allowed is enough to know.
    octets.resize(static_cast<std::size_t>(etat.st_size) + 1);
    std::size_t lus = 0;
    for (;;) {
        if (lus == octets.size()) {
            if (octets.size() > kTailleMaxDessin) {
                avert.push_back("trop grand (plus de 1 Mio), ignoré : " + utf8(chemin));
                return false;
            }
            octets.resize(std::min(octets.size() * 2, kTailleMaxDessin + 1));
        }
        const ssize_t n = ::read(fd, octets.data() + lus, octets.size() - lus);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            avert.push_back("erreur de lecture : " + utf8(chemin));
            return false;
        }
        if (n == 0)
            break;
        lus += static_cast<std::size_t>(n);
    }
    octets.resize(lus);
    modifie = static_cast<std::int64_t>(etat.st_mtim.tv_sec);
    return true;
}

// What a scan leaves out, one line per kind: how many, and the first path met.
class Omissions {
public:
    void note(std::string genre, std::string chemin) {
        for (auto& o : omissions_)
            if (o.genre == genre) {
                ++o.nombre;
                return;
            }
        omissions_.push_back({std::move(genre), std::move(chemin), 1});
    }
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
    const auto it = std::lower_bound(sc->dessins.begin(), sc->dessins.end(), numero,
                                     [](const Dessin& d, long n) { return d.numero < n; });
    return it != sc->dessins.end() && it->numero == numero ? &*it : nullptr;
}

void Catalogue::indexe() {
    parId_.clear();
    nbDessins_ = 0;
    for (auto& c : categories)
        for (auto& sc : c.sous) {
            parId_.emplace(sc.id, &sc);
            nbDessins_ += sc.dessins.size();
            sc.modifie = 0;
            for (const Dessin& d : sc.dessins)
                sc.modifie = std::max(sc.modifie, d.modifie);
        }
}

int ouvreDessous(int racine, std::string_view relatif, bool essaieOpenat2) {
    constexpr int kDrapeaux = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    // Kernels before 5.6 lack openat2, and some sandboxes refuse it: then the walk below.
    static std::atomic<bool> sansOpenat2{false};
    if (essaieOpenat2 && !sansOpenat2.load(std::memory_order_relaxed)) {
        const std::string chemin(relatif);
        open_how comment{};
        comment.flags = kDrapeaux;
        comment.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        const long fd = ::syscall(SYS_openat2, racine, chemin.c_str(), &comment, sizeof comment);
        if (fd >= 0 || (errno != ENOSYS && errno != EPERM))
            return static_cast<int>(fd);
        sansOpenat2.store(true, std::memory_order_relaxed);
    }
    int dossier = racine;
    for (;;) {
        const std::size_t barre = relatif.find('/');
        const std::string nom(relatif.substr(0, barre));
        const bool dernier = barre == std::string_view::npos;
        int fd = -1;
        if (nom.empty() || nom == "." || nom == "..")
            errno = EXDEV;
        else
            fd = ::openat(dossier, nom.c_str(),
                          dernier ? kDrapeaux : O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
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

Catalogue lisGalerie(const fs::path& dossier) {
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
    std::vector<std::string> avert;
    Omissions omis;
    // Each warning's kind is its text before " : ", the path after it.
    const auto reporte = [&] {
        for (auto& a : avert) {
            const auto i = a.find(" : ");
            if (i == std::string::npos)
                omis.note(std::move(a), {});
            else
                omis.note(a.substr(0, i), a.substr(i + 3));
        }
        avert.clear();
    };
    std::set<std::string> nomsCategories;
    for (const auto& ec1 : entrees(dossier, true, avert, "fichier hors d'une sous-catégorie")) {
        // Folders are named once they are known to hold a drawing: an empty one takes no
        // name from a full one.
        struct Lue {
            fs::path dossier;
            std::vector<Dessin> dessins;
            std::vector<std::string> unicodes; // beside each drawing, mostly empty
        };
        std::vector<Lue> lues;
        for (const auto& ec2 :
             entrees(ec1.path(), true, avert, "fichier hors d'une sous-catégorie")) {
            struct Lu {
                Dessin dessin;
                std::string unicode;
            };
            std::vector<Lu> lus;
            for (const auto& ef :
                 entrees(ec2.path(), false, avert, "dossier dans une sous-catégorie")) {
                const std::string nom = utf8(ef.path().filename());
                const long numero =
                    finitParTxt(nom, false)
                        ? litNumero(std::string_view(nom).substr(0, nom.size() - 4), false)
                        : -1;
                if (numero < 0) {
                    avert.push_back("pas un dessin (n.txt attendu), ignoré : " + utf8(ef.path()));
                    continue;
                }
                std::string octets;
                std::int64_t modifie = 0;
                const std::string relatif = ec1.path().filename().native() + "/" +
                                            ec2.path().filename().native() + "/" +
                                            ef.path().filename().native();
                if (!litFichier(racine, ef.path(), relatif, octets, modifie, avert))
                    continue;
                Lu lu;
                lu.dessin.numero = numero;
                lu.dessin.modifie = modifie;
                bool remplaces = false;
                lu.dessin.texte = texteDessin(octets, &remplaces);
                if (remplaces) {
                    lu.unicode = texteUnicode(octets);
                    if (!cp1252::estUtf8(lu.unicode))
                        lu.unicode.clear();
                    avert.push_back("caractères hors de Windows-1252 (la page web les montre, le "
                                    "navigateur en reçoit des équivalents) : " +
                                    utf8(ef.path()));
                }
                lus.push_back(std::move(lu));
            }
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
                                utf8(ec2.path()));
            }
            if (lus.empty()) {
                avert.push_back("sous-catégorie sans dessin, non montrée : " + utf8(ec2.path()));
                continue;
            }
            Lue lue{ec2.path(), {}, {}};
            lue.dessins.reserve(lus.size());
            lue.unicodes.reserve(lus.size());
            for (auto& lu : lus) {
                lue.dessins.push_back(std::move(lu.dessin));
                lue.unicodes.push_back(std::move(lu.unicode));
            }
            lues.push_back(std::move(lue));
        }
        if (lues.empty()) {
            avert.push_back("catégorie sans dessin, non montrée : " + utf8(ec1.path()));
            continue;
        }
        Categorie c;
        c.nom = nomUnique(nomPublic(utf8(ec1.path().filename())), nomsCategories);
        std::set<std::string> nomsSous;
        for (auto& lue : lues) {
            SousCategorie sc;
            sc.nom = nomUnique(nomPublic(utf8(lue.dossier.filename())), nomsSous);
            sc.id = c.nom + "/" + sc.nom;
            sc.dessins = std::move(lue.dessins);
            for (std::size_t i = 0; i < sc.dessins.size(); ++i) {
                auto& d = sc.dessins[i];
                d.fichier = sc.id + "/" + std::to_string(d.numero) + ".txt";
                if (!lue.unicodes[i].empty())
                    cat.gardeTexteUnicode(d.fichier, std::move(lue.unicodes[i]));
            }
            c.sous.push_back(std::move(sc));
        }
        cat.categories.push_back(std::move(c));
    }
    reporte();
    cat.avertissements = omis.lignes();
    cat.indexe();
    return cat;
}

std::string nomPublic(std::string_view nomDossier) {
    std::string ansi = cp1252::depuisUtf8(nomDossier);
    std::string sortie;
    for (char o : ansi) {
        const auto c = static_cast<unsigned char>(o);
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0 && cp1252::versUnicode(c) == c))
            sortie += ' ';
        else if (c == ':')
            sortie += '-';
        else if (c == ',')
            sortie += '\x82';
        else
            sortie += o;
    }
    const auto debut = sortie.find_first_not_of(' ');
    if (debut == std::string::npos)
        return "(sans nom)";
    sortie = sortie.substr(debut, sortie.find_last_not_of(' ') - debut + 1);
    return cp1252::versUtf8(sortie);
}

namespace {

// What text terminals and ASCII artists use for a line-drawing or block character.
unsigned char equivalentAscii(char32_t c) {
    if (c >= 0x2580 && c <= 0x259F)
        return '#';
    if (c < 0x2500 || c > 0x257F)
        return '?';
    switch (c) {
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
    if (octets.starts_with("\xEF\xBB\xBF"))
        octets.remove_prefix(3);
    return sansCr(octets);
}

std::string texteDessin(std::string_view octets, bool* remplaces) {
    std::string ansi;
    if (octets.starts_with("\xEF\xBB\xBF"))
        ansi = cp1252::depuisUtf8(octets.substr(3), equivalentAscii, remplaces);
    else if (cp1252::estUtf8(octets))
        ansi = cp1252::depuisUtf8(octets, equivalentAscii, remplaces);
    else
        ansi.assign(octets);
    return sansCr(ansi);
}

std::string nomDessin(long numero) {
    std::string n = std::to_string(numero);
    if (n.size() < 3)
        n.insert(0, 3 - n.size(), '0');
    return n;
}

std::string cheminAffiche(const Dessin& d) {
    const std::size_t premiere = d.fichier.find('/');
    const std::size_t derniere = d.fichier.rfind('/');
    return d.fichier.substr(0, premiere) + " > " +
           d.fichier.substr(premiere + 1, derniere - premiere - 1) + " > " + nomDessin(d.numero);
}

std::string cleDeTri(std::string_view utf8Texte) {
    // 0xC0..0xFF of Windows-1252 without their accents; × and ÷ keep a place of their own.
    static constexpr char kBase[] =
        "aaaaaaaceeeeiiiidnooooo*ouuuuytsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
    std::string cle;
    for (char o : cp1252::depuisUtf8(utf8Texte)) {
        const auto c = static_cast<unsigned char>(o);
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
        std::uint64_t reste = 0;
        std::memcpy(&reste, texte.data() + i, texte.size() - i);
        ajoute(reste);
    }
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

std::string empreinte(const Catalogue& c) {
    Melange m;
    m.ajoute(std::uint64_t{c.categories.size()});
    for (const auto& cat : c.categories) {
        m.ajoute(cat.nom);
        m.ajoute(std::uint64_t{cat.sous.size()});
        for (const auto& sc : cat.sous) {
            m.ajoute(sc.nom);
            m.ajoute(sc.id);
            m.ajoute(std::uint64_t{sc.dessins.size()});
            for (const auto& d : sc.dessins) {
                m.ajoute(static_cast<std::uint64_t>(d.numero));
                m.ajoute(d.fichier);
                m.ajoute(d.texte);
            }
        }
    }
    return m.hexadecimal();
}

std::string moyenne(std::int64_t votes, std::int64_t somme) {
    if (votes <= 0)
        return "0";
    const std::int64_t centiemes = somme * 100 / votes;
    std::string s = std::to_string(centiemes / 100);
    const std::int64_t reste = centiemes % 100;
    if (reste != 0) {
        s += '.';
        s += static_cast<char>('0' + reste / 10);
        if (reste % 10 != 0)
            s += static_cast<char>('0' + reste % 10);
    }
    return s;
}

} // namespace galeries
