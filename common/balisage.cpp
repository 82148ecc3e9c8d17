// SPDX-License-Identifier: GPL-3.0-or-later
#include "balisage.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <string_view>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace balisage {

namespace {

// The text as a list of surviving characters, addressed by their index in the original text.
// Removed characters form runs; only the two ends of a run say where it ends (each end holds
// the other), which is all a walk from a survivor ever reads. Nothing is done per character
// of the text but one byte of state.
template <class Car> class Chaine {
public:
    explicit Chaine(std::basic_string_view<Car> t)
        : t_(t), n_(int(t.size())), mort_(size_t(n_), 0),
          bout_(std::make_unique_for_overwrite<int[]>(size_t(n_))) {}

    int debut() const { return -1; }
    int fin() const { return n_; }
    int taille() const { return n_; }
    int suivant(int i) const {
        const int j = i + 1;
        return j < n_ && mort_[size_t(j)] ? bout_[size_t(j)] + 1 : j;
    }
    int precedent(int i) const {
        const int j = i - 1;
        return j >= 0 && mort_[size_t(j)] ? bout_[size_t(j)] - 1 : j;
    }
    bool mort(int i) const { return mort_[size_t(i)] != 0; }
    Car car(int i) const { return i >= 0 && i < n_ ? t_[size_t(i)] : Car(0); }
    // The first removed character from `i` on, or taille().
    int prochainMort(int i) const {
        const void* m = i < n_ ? std::memchr(mort_.data() + i, 1, size_t(n_ - i)) : nullptr;
        return m ? int(static_cast<const std::uint8_t*>(m) - mort_.data()) : n_;
    }

    // Removes `nombre` survivors from `i` on; returns the last survivor before them.
    int retire(int i, int nombre) {
        const int avant = precedent(i);
        int dernier = i;
        for (int k = 1;; ++k) {
            mort_[size_t(dernier)] = 1;
            if (k == nombre)
                break;
            dernier = suivant(dernier);
        }
        // The new run takes in the runs it touches on either side.
        const int gauche = i > 0 && mort_[size_t(i - 1)] ? bout_[size_t(i - 1)] : i;
        const int droite =
            dernier + 1 < n_ && mort_[size_t(dernier + 1)] ? bout_[size_t(dernier + 1)] : dernier;
        bout_[size_t(gauche)] = droite;
        bout_[size_t(droite)] = gauche;
        return avant;
    }

private:
    std::basic_string_view<Car> t_;
    int n_;
    std::vector<std::uint8_t> mort_;
    std::unique_ptr<int[]> bout_; // read only at the ends of runs
};

template <class Car> bool lettre(Car c, char minuscule) {
    return c == Car(minuscule) || c == Car(minuscule - 'a' + 'A');
}

// Whether the characters from `i` spell the opening (or closing) tag of `l`, either case.
// `exacte` tells whether the letter is in lower case.
template <class Car>
bool baliseEn(const Chaine<Car>& c, int i, char l, bool fermante, bool* exacte = nullptr) {
    if (c.car(i) != Car('<'))
        return false;
    i = c.suivant(i);
    if (fermante) {
        if (c.car(i) != Car('/'))
            return false;
        i = c.suivant(i);
    }
    const Car x = c.car(i);
    if (!lettre(x, l))
        return false;
    if (c.car(c.suivant(i)) != Car('>'))
        return false;
    if (exacte)
        *exacte = x == Car(l);
    return true;
}

// Survivors whose original index lies in [de, a) get the pass's format: the starts and the
// ends of one pass's passages.
struct Marques {
    std::vector<int> debuts;
    std::vector<int> fins;
    void marque(int de, int a) {
        debuts.push_back(de);
        fins.push_back(a);
    }
};

// Tag positions in order, read from the smallest: those found at the start in a sorted vector
// read from its front, the few a removal brings together in a set.
class Positions {
public:
    // At the start, in increasing order.
    void ajouteEnOrdre(int i) { debut_.push_back(i); }
    // False when the position is known already.
    bool ajoute(int i) {
        if (std::binary_search(debut_.begin() + std::ptrdiff_t(lus_), debut_.end(), i) ||
            !venues_.insert(i).second)
            return false;
        return true;
    }
    bool vide() const { return lus_ == debut_.size() && venues_.empty(); }
    int premier() const {
        if (lus_ == debut_.size())
            return *venues_.begin();
        return venues_.empty() ? debut_[lus_] : std::min(debut_[lus_], *venues_.begin());
    }
    void retirePremier() {
        if (lus_ < debut_.size() && (venues_.empty() || debut_[lus_] < *venues_.begin()))
            ++lus_;
        else
            venues_.erase(venues_.begin());
    }

private:
    std::vector<int> debut_;
    size_t lus_ = 0;
    std::set<int> venues_;
};

template <class Car> class Passe {
public:
    // Every tag starts with "<": only the surviving "<" of the text are looked at.
    Passe(Chaine<Car>& c, char l, const std::vector<int>& chevrons, Marques& marques)
        : c_(c), l_(l), marques_(marques) {
        bool exacte = false;
        for (int i : chevrons) {
            if (c.mort(i))
                continue;
            if (baliseEn(c_, i, l_, false, &exacte)) {
                ouvrantes_.ajouteEnOrdre(i);
                minuscules_ += exacte;
            } else if (baliseEn(c_, i, l_, true)) {
                fermantes_.ajouteEnOrdre(i);
            }
        }
    }

    void execute() {
        while (minuscules_ > 0) {
            const int p = ouvrantes_.premier();
            ouvrantes_.retirePremier();
            // Untouched since it was noted: no other tag of the letter can overlap it.
            minuscules_ -= c_.car(c_.suivant(p)) == Car(l_);
            verifieJonction(c_.retire(p, 3));
            if (fermantes_.vide()) {
                marques_.marque(p, c_.taille());
                continue;
            }
            const int q = fermantes_.premier();
            if (q < p)
                continue; // a closing tag before its opening one stays as text
            fermantes_.retirePremier();
            verifieJonction(c_.retire(q, 4));
            marques_.marque(p, q);
        }
    }

private:
    // Records the tags that start at `i`; those already known are left as they are.
    void note(int i) {
        bool exacte = false;
        if (baliseEn(c_, i, l_, false, &exacte)) {
            if (ouvrantes_.ajoute(i))
                minuscules_ += exacte;
        } else if (baliseEn(c_, i, l_, true)) {
            fermantes_.ajoute(i);
        }
    }

    // A removal can only bring together tags that end past `avant` and start at most three
    // survivors before it.
    void verifieJonction(int avant) {
        for (int k = 0; k < 3 && avant != c_.debut(); ++k) {
            note(avant);
            avant = c_.precedent(avant);
        }
    }

    Chaine<Car>& c_;
    char l_;
    Marques& marques_;
    Positions ouvrantes_, fermantes_;
    int minuscules_ = 0; // the opening tags written in lower case: the pass runs while any remains
};

void ajoutePlage(std::vector<Plage>& plages, int debut, int longueur, std::uint8_t f) {
    if (longueur <= 0 || f == 0)
        return;
    if (!plages.empty() && plages.back().format == f &&
        plages.back().debut + plages.back().longueur == debut)
        plages.back().longueur += longueur;
    else
        plages.push_back({debut, longueur, f});
}

// Where the "<" are: every tag starts with one, and most texts have few. Looked for many
// characters at a time, as QString::indexOf does.
std::vector<int> chevronsDe(std::string_view texte) {
    std::vector<int> positions;
    const char* debut = texte.data();
    const char* fin = debut + texte.size();
    for (const char* p = debut;
         (p = static_cast<const char*>(std::memchr(p, '<', size_t(fin - p)))) != nullptr; ++p)
        positions.push_back(int(p - debut));
    return positions;
}

std::vector<int> chevronsDe(std::u16string_view texte) {
    std::vector<int> positions;
    const int n = int(texte.size());
    int i = 0;
#if defined(__SSE2__)
    const __m128i chevron = _mm_set1_epi16('<');
    for (; i + 8 <= n; i += 8) {
        const __m128i bloc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texte.data() + i));
        // Two bits per code unit that is "<".
        auto masque = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(bloc, chevron)));
        while (masque) {
            positions.push_back(i + __builtin_ctz(masque) / 2);
            masque &= masque - 1;
            masque &= masque - 1;
        }
    }
#endif
    for (; i < n; ++i)
        if (texte[size_t(i)] == u'<')
            positions.push_back(i);
    return positions;
}

template <class Car> Balisage calculeEn(std::basic_string_view<Car> texte) {
    Chaine<Car> c(texte);
    const int n = c.taille();
    const std::vector<int> chevrons = chevronsDe(texte);
    static constexpr std::array<char, 3> kLettres{'g', 'i', 's'};
    std::array<Marques, 3> marques;
    for (size_t k = 0; k < kLettres.size(); ++k)
        Passe<Car>(c, kLettres[k], chevrons, marques[k]).execute();

    // The survivors, run by run.
    Balisage r;
    std::vector<std::pair<int, int>> morts; // [first, last] of each removed run
    for (int i = c.prochainMort(0); i < n; i = c.prochainMort(i)) {
        int j = i;
        while (j + 1 < n && c.mort(j + 1))
            ++j;
        morts.emplace_back(i, j);
        i = j + 1;
    }
    int depuis = 0;
    for (const auto& [de, a] : morts) {
        if (de > depuis)
            r.gardes.emplace_back(depuis, de);
        r.taille += de - depuis;
        depuis = a + 1;
    }
    if (n > depuis)
        r.gardes.emplace_back(depuis, n);
    r.taille += n - depuis;

    // The passages' ends in order (each list sorted, then all six walked together); between
    // two, the format is that of the passages open there.
    std::array<std::vector<int>*, 6> listes{};
    for (size_t k = 0; k < 3; ++k) {
        listes[2 * k] = &marques[k].debuts;
        listes[2 * k + 1] = &marques[k].fins;
    }
    for (std::vector<int>* l : listes)
        if (!std::is_sorted(l->begin(), l->end()))
            std::sort(l->begin(), l->end());
    std::array<size_t, 6> lus{};
    std::array<int, 3> ouvertes{0, 0, 0};
    size_t run = 0;
    int retiresAvant = 0; // removed characters before morts[run]
    const auto finale = [&](int x) {
        // The survivors before original index x (x never goes back).
        while (run < morts.size() && morts[run].second < x) {
            retiresAvant += morts[run].second - morts[run].first + 1;
            ++run;
        }
        const int dedans = run < morts.size() && morts[run].first < x ? x - morts[run].first : 0;
        return x - retiresAvant - dedans;
    };
    std::uint8_t format = 0;
    int debutFormat = 0;
    for (;;) {
        int x = std::numeric_limits<int>::max();
        for (size_t l = 0; l < 6; ++l)
            if (lus[l] < listes[l]->size())
                x = std::min(x, (*listes[l])[lus[l]]);
        if (x == std::numeric_limits<int>::max())
            break;
        const int pos = finale(x);
        ajoutePlage(r.plages, debutFormat, pos - debutFormat, format);
        for (size_t l = 0; l < 6; ++l)
            for (; lus[l] < listes[l]->size() && (*listes[l])[lus[l]] == x; ++lus[l])
                ouvertes[l / 2] += l % 2 ? -1 : 1;
        format = 0;
        for (size_t k = 0; k < 3; ++k)
            if (ouvertes[k] > 0)
                format |= std::uint8_t(1u << k);
        debutFormat = pos;
    }
    return r;
}

} // namespace

Balisage calcule(std::u16string_view texte) {
    return calculeEn(texte);
}

Balisage calcule(std::string_view texte) {
    return calculeEn(texte);
}

} // namespace balisage
