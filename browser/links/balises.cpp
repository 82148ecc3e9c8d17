// SPDX-License-Identifier: GPL-3.0-or-later
#include "links/balises.h"

#include "platform/accessibilite.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <utility>

namespace balises {

namespace {

// The text as a list of surviving characters, addressed by their index in the original text.
// Removed characters form runs; only the two ends of a run say where it ends (each end holds
// the other), which is all a walk from a survivor ever reads. Nothing is done per character
// of the text but one byte of state.
class Chaine {
public:
    explicit Chaine(QStringView t)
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
    QChar car(int i) const { return i >= 0 && i < n_ ? t_[i] : QChar(); }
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
    QStringView t_;
    int n_;
    std::vector<std::uint8_t> mort_;
    std::unique_ptr<int[]> bout_; // read only at the ends of runs
};

bool lettre(QChar c, char16_t minuscule) {
    return c.unicode() == minuscule || c.unicode() == minuscule - u'a' + u'A';
}

// Whether the characters from `i` spell the opening (or closing) tag of `l`, either case.
// `exacte` tells whether the letter is in lower case.
bool baliseEn(const Chaine& c, int i, char16_t l, bool fermante, bool* exacte = nullptr) {
    if (c.car(i) != u'<')
        return false;
    i = c.suivant(i);
    if (fermante) {
        if (c.car(i) != u'/')
            return false;
        i = c.suivant(i);
    }
    const QChar x = c.car(i);
    if (!lettre(x, l))
        return false;
    if (c.car(c.suivant(i)) != u'>')
        return false;
    if (exacte)
        *exacte = x.unicode() == l;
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
        if (std::binary_search(debut_.begin() + qsizetype(lus_), debut_.end(), i) ||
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

class Passe {
public:
    // Every tag starts with "<": only the surviving "<" of the text are looked at.
    Passe(Chaine& c, char16_t l, const std::vector<int>& chevrons, Marques& marques)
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
            minuscules_ -= c_.car(c_.suivant(p)) == QChar(l_);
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

    Chaine& c_;
    char16_t l_;
    Marques& marques_;
    Positions ouvrantes_, fermantes_;
    int minuscules_ = 0; // the opening tags written in lower case: the pass runs while any remains
};

void ajoutePlage(std::vector<PlageFormat>& plages, int debut, int longueur, std::uint8_t f) {
    if (longueur <= 0 || f == 0)
        return;
    if (!plages.empty() && plages.back().format == f &&
        plages.back().debut + plages.back().longueur == debut)
        plages.back().longueur += longueur;
    else
        plages.push_back({debut, longueur, f});
}

QTextCharFormat formatDe(std::uint8_t bits) {
    QTextCharFormat f;
    if (bits & kGras)
        f.setFontWeight(QFont::Bold);
    if (bits & kItalique)
        f.setFontItalic(true);
    if (bits & kSouligne)
        f.setFontUnderline(true);
    return f;
}

// The text as the box's document holds it: CR LF, a lone CR, the paragraph separator and the
// frame marks each end a block, one position each, read back as LF.
QString commeLeDocument(const QString& texte) {
    const auto fin = [](QChar c) {
        // All past U+2028 but CR: one comparison for nearly every character.
        return char16_t(c.unicode() - 0x0E) > char16_t(0x2028 - 0x0E) &&
               (c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) ||
                c == QChar(0xFDD1));
    };
    if (std::none_of(texte.cbegin(), texte.cend(), fin))
        return texte;
    QString sortie;
    sortie.reserve(texte.size());
    for (qsizetype i = 0, n = texte.size(); i < n; ++i) {
        const QChar c = texte.at(i);
        if (c == u'\r' && i + 1 < n && texte.at(i + 1) == u'\n')
            continue; // the LF that follows ends the block
        sortie += fin(c) ? QChar(u'\n') : c;
    }
    return sortie;
}

using Formats = std::array<QTextCharFormat, 8>;

// Each run inserted in its own format: the document makes the run's fragments as it takes the
// text in, where setting formats on text already there would split fragments and walk the
// document once per run.
void insereParPlages(QTextCursor& c, const TexteFormate& r, const Formats& formats) {
    const auto insere = [&](int de, int a, std::uint8_t bits) {
        if (a > de)
            c.insertText(QString::fromRawData(r.texte.constData() + de, a - de), formats[bits]);
    };
    int fait = 0;
    for (const PlageFormat& p : r.plages) {
        insere(fait, p.debut, 0);
        insere(p.debut, p.debut + p.longueur, p.format);
        fait = p.debut + p.longueur;
    }
    insere(fait, int(r.texte.size()), 0);
}

// The runs handed to the layouts of the blocks they cross, cut at the blocks' ends, as a
// highlighter does: the document keeps the plain text, one fragment a line, and each block
// with a run costs one call. The layouts keep them through a new layout (another font, another
// width), not through an edit of the text.
void poseSurLesBlocs(QTextDocument* doc, const TexteFormate& r, const Formats& formats) {
    QList<QTextLayout::FormatRange> plages;
    QTextBlock b = doc->begin();
    int debutBloc = 0;
    const auto pose = [&] {
        if (!plages.isEmpty()) {
            b.layout()->setFormats(plages);
            plages.clear();
        }
    };
    for (const PlageFormat& p : r.plages) {
        const int a = p.debut + p.longueur;
        for (int de = p.debut; de < a;) {
            while (de >= debutBloc + b.length()) {
                pose();
                debutBloc += b.length();
                b = b.next();
            }
            const int separateur = debutBloc + b.length() - 1;
            if (std::min(a, separateur) > de)
                plages.append({de - debutBloc, std::min(a, separateur) - de, formats[p.format]});
            de = std::min(a, separateur + 1);
        }
    }
    pose();
}

// Empties the box as setPlainText does (history, state), then puts the final text and its
// formats in one edit: the layout sees one new text and lays it out lazily, as after a plain
// setPlainText, where formats applied in an edit of their own would be laid out at once. The
// box's caret is set aside meanwhile: it would follow the insertions to the end, and taking it
// back from there lays the whole text out at once too. A box the user can type in gets the
// formats in its characters, which follow the edits; a read-only one in its blocks' layouts,
// the cheaper way.
void remplit(QTextEdit* boite, const TexteFormate& r) {
    // Screen readers would not see the formats that lie outside the characters otherwise; the
    // box's first change below makes its interface.
    if (boite->isReadOnly())
        accessibilite::suitLesFormatsDesBlocs(boite);
    QTextDocument* doc = boite->document();
    QTextCursor c(doc);
    c.beginEditBlock();
    boite->setPlainText(QString());
    boite->setTextCursor(QTextCursor());
    const bool annulable = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    Formats formats;
    for (std::uint8_t bits = 0; bits < 8; ++bits)
        formats[bits] = formatDe(bits);
    if (boite->isReadOnly()) {
        c.insertText(r.texte, formats[0]);
        poseSurLesBlocs(doc, r, formats);
    } else {
        insereParPlages(c, r, formats);
    }
    c.endEditBlock();
    doc->setUndoRedoEnabled(annulable);
    boite->setTextCursor(QTextCursor(doc));
}

} // namespace

TexteFormate calcule(const QString& texte) {
    Chaine c(texte);
    const int n = c.taille();
    std::vector<int> chevrons;
    for (qsizetype i = texte.indexOf(u'<'); i >= 0; i = texte.indexOf(u'<', i + 1))
        chevrons.push_back(int(i));
    static constexpr std::array<char16_t, 3> kLettres{u'g', u'i', u's'};
    std::array<Marques, 3> marques;
    for (size_t k = 0; k < kLettres.size(); ++k)
        Passe(c, kLettres[k], chevrons, marques[k]).execute();

    // The survivors, copied run by run; `avant[j]` survivors precede the j-th removed run.
    TexteFormate r;
    r.texte.reserve(n);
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
        r.texte.append(QStringView(texte).mid(depuis, de - depuis));
        depuis = a + 1;
    }
    r.texte.append(QStringView(texte).mid(depuis));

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

void affiche(QTextEdit* boite, const QString& texte) {
    remplit(boite, calcule(commeLeDocument(texte)));
}

void formate(QTextEdit* boite) {
    // The raw text keeps non-breaking spaces; its paragraph separators count one position each,
    // like the document's.
    affiche(boite, boite->document()->toRawText());
}

} // namespace balises
