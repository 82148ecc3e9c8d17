// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/grilletexte.h"

#include <QStringView>

#include <algorithm>
#include <string_view>

namespace {

// One cell of a character that is not a tab: controls and C1 codes show nothing, the soft
// hyphen (drawn only at a break by a text layout) shows, so that every cell holds a glyph.
QChar vu(char16_t u) {
    // A cell is one UTF-16 unit, so a surrogate pair takes two cells and its halves pass through
    // unchanged.
    if (u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F))
        return QLatin1Char(' ');
    if (u == 0xAD)
        return QLatin1Char('-');
    return QChar(u);
}

} // namespace

// One pass records the line starts, the tabs and the widest line, which all the other methods rely
// on. The first start is 0, so an empty text still has one line. For "ab\tc\r\nd", the starts are
// 0 and 6, the tab is {2, 8}, the widest line has 9 cells and crlf_ is 1.
void GrilleTexte::prend(const QString& texte) {
    texte_ = texte;
    debuts_.assign(1, 0);
    tabulations_.clear();
    colonnesMax_ = 0;
    crlf_ = 0;
    debutsExtrait_.clear();
    const char16_t* d = reinterpret_cast<const char16_t*>(texte_.utf16());
    const qsizetype n = std::min(texte_.size(), kCaracteresMax);
    taille_ = n;
    qsizetype debut = 0;
    qsizetype enPlus = 0; // cells the line's tabs add to its characters
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t u = d[k];
        // Tab, CR and LF all lie below 0x20, so one comparison dismisses the ordinary characters.
        if (u >= 0x20)
            continue;
        if (u == u'\t') {
            const qsizetype c = k - debut + enPlus;
            const qsizetype apres = (c / kTabulation + 1) * kTabulation;
            // The tab covers apres - c cells, and its own character already counts for one of
            // them.
            enPlus += apres - c - 1;
            tabulations_.push_back({std::uint32_t(k), std::uint32_t(apres)});
        } else if (u == u'\r' || u == u'\n') {
            colonnesMax_ = std::max(colonnesMax_, k - debut + enPlus);
            if (u == u'\r' && k + 1 < n && d[k + 1] == u'\n') {
                ++k;
                ++crlf_;
            }
            debut = k + 1;
            enPlus = 0;
            debuts_.push_back(std::uint32_t(debut));
        }
    }
    // The last line has no break to close it, so its width is taken here.
    colonnesMax_ = std::max(colonnesMax_, n - debut + enPlus);
}

qsizetype GrilleTexte::fin(qsizetype ligne) const {
    // The last line stops at the characters placed, which may be fewer than the text holds.
    if (ligne + 1 >= nombreLignes())
        return taille_;
    const qsizetype suivante = debuts_[size_t(ligne + 1)];
    // CR LF, or a lone CR or LF.
    if (texte_.at(suivante - 1) == u'\n' && suivante - 2 >= debut(ligne) &&
        texte_.at(suivante - 2) == u'\r')
        return suivante - 2;
    return suivante - 1;
}

qsizetype GrilleTexte::ligneDe(qsizetype position) const {
    const auto it = std::upper_bound(debuts_.cbegin(), debuts_.cend(), position,
                                     [](qsizetype x, std::uint32_t d) { return x < qsizetype(d); });
    return std::max<qsizetype>(0, qsizetype(it - debuts_.cbegin()) - 1);
}

qsizetype GrilleTexte::colonne(qsizetype position) const {
    const qsizetype ligne = ligneDe(position);
    const qsizetype d = debut(ligne);
    const qsizetype p = std::clamp(position, d, fin(ligne));
    // Finds the last tab strictly before p, so a tab itself gets its first cell. It counts only if
    // it lies in this line. In "ab\tc", the "c" at 3 follows the tab {2, 8}: 8 + (3 - 2 - 1) = 8.
    const auto it = std::lower_bound(
        tabulations_.cbegin(), tabulations_.cend(), p,
        [](const Tabulation& t, qsizetype x) { return qsizetype(t.position) < x; });
    if (it != tabulations_.cbegin() && qsizetype(std::prev(it)->position) >= d) {
        const Tabulation& t = *std::prev(it);
        return t.colonneApres + (p - t.position - 1);
    }
    return p - d;
}

// The inverse of colonne(). In "ab\tc", cell 5 lies inside the tab and gives 2, cell 8 gives 3,
// and cell 20 gives the line's end, 4.
qsizetype GrilleTexte::position(qsizetype ligne, qsizetype colonne) const {
    const qsizetype d = debut(ligne);
    const qsizetype f = fin(ligne);
    const auto avant = [](const Tabulation& t, qsizetype x) { return qsizetype(t.position) < x; };
    const auto premiere = std::lower_bound(tabulations_.cbegin(), tabulations_.cend(), d, avant);
    // colonneApres grows only within one line, so the search by cell below must stay between these
    // two bounds.
    const auto derniere = std::lower_bound(premiere, tabulations_.cend(), f, avant);
    // The last tab of the line that ends at or before the cell.
    const auto apres =
        std::upper_bound(premiere, derniere, colonne, [](qsizetype c, const Tabulation& t) {
            return c < qsizetype(t.colonneApres);
        });
    qsizetype base = d, colonneBase = 0;
    if (apres != premiere) {
        base = std::prev(apres)->position + 1;
        colonneBase = std::prev(apres)->colonneApres;
    }
    // Up to the next tab, whose cells hold the rest, or to the line's end.
    const qsizetype borne = apres != derniere ? apres->position : f;
    return std::min(base + std::max<qsizetype>(0, colonne - colonneBase), borne);
}

QString GrilleTexte::cellules(qsizetype ligne, qsizetype de, qsizetype a) const {
    QString sortie;
    if (a <= de)
        return sortie;
    const qsizetype f = fin(ligne);
    // When `de` falls inside a tab, this is the tab itself and c starts before `de`. Cells [5, 9)
    // of "ab\tc" start at p = 2, c = 2; the tab gives 8 - 5 = 3 spaces, then "c" fills cell 8.
    qsizetype p = position(ligne, std::max<qsizetype>(0, de));
    qsizetype c = colonne(p);
    sortie.reserve(std::min(a - de, f - p + kTabulation));
    const char16_t* d = reinterpret_cast<const char16_t*>(texte_.utf16());
    for (; p < f && c < a; ++p) {
        if (d[p] == u'\t') {
            const qsizetype apres = (c / kTabulation + 1) * kTabulation;
            const qsizetype depuis = std::max(c, de);
            sortie.append(QString(std::min(apres, a) - depuis, QLatin1Char(' ')));
            c = apres;
        } else {
            if (c >= de)
                sortie.append(vu(d[p]));
            ++c;
        }
    }
    return sortie;
}

QString GrilleTexte::extrait(qsizetype de, qsizetype a) const {
    // A reversed range becomes an empty one.
    de = std::clamp<qsizetype>(de, 0, taille_);
    a = std::clamp<qsizetype>(a, de, taille_);
    const QStringView t(texte_);
    QString sortie;
    sortie.reserve(a - de);
    while (de < a) {
        // Only CR needs looking for: a lone LF is copied as it is.
        qsizetype cr = t.indexOf(u'\r', de);
        if (cr < 0 || cr >= a)
            cr = a;
        sortie.append(t.mid(de, cr - de));
        if (cr == a)
            break;
        sortie.append(QLatin1Char('\n'));
        // The LF is skipped only when it is inside the range; either way the CR has already given
        // its LF.
        de = cr + 1 < a && t[cr + 1] == u'\n' ? cr + 2 : cr + 1;
    }
    return sortie;
}

qsizetype GrilleTexte::enExtrait(qsizetype position) const {
    position = std::clamp<qsizetype>(position, 0, taille_);
    const qsizetype ligne = ligneDe(position);
    const qsizetype d = debut(ligne);
    const qsizetype dansLaLigne = std::min(position, fin(ligne)) - d;
    if (crlf_ == 0)
        return d + dansLaLigne;
    // With CR LF at every break, line l has lost l characters. In "ab\r\ncd", the "d" at 5 gives 4
    // - 1 + 1 = 4.
    if (crlf_ == nombreLignes() - 1)
        return d - ligne + dansLaLigne;
    // Filled once per text, from a const method; prend() empties it, or it would describe the
    // previous text.
    if (debutsExtrait_.empty()) {
        debutsExtrait_.reserve(debuts_.size());
        qsizetype enMoins = 0;
        for (qsizetype l = 0; l < nombreLignes(); ++l) {
            debutsExtrait_.push_back(std::uint32_t(debut(l) - enMoins));
            // The break's length less one: 1 for CR LF, 0 for a lone CR or LF.
            if (l + 1 < nombreLignes())
                enMoins += debut(l + 1) - fin(l) - 1;
        }
    }
    return debutsExtrait_[size_t(ligne)] + dansLaLigne;
}

qsizetype GrilleTexte::depuisExtrait(qsizetype indice) const {
    indice = std::max<qsizetype>(0, indice);
    // The line that holds the index, by its start in the extract.
    qsizetype ligne = 0;
    if (crlf_ == 0) {
        ligne = ligneDe(indice);
    } else if (crlf_ == nombreLignes() - 1) {
        // Line l starts at debut(l) - l: the last line whose start is not past the index.
        qsizetype bas = 0, haut = nombreLignes();
        // Line `bas` never starts past the index, and `haut` is either a line that does or the
        // number of lines.
        while (haut - bas > 1) {
            const qsizetype milieu = bas + (haut - bas) / 2;
            (debut(milieu) - milieu <= indice ? bas : haut) = milieu;
        }
        ligne = bas;
    } else {
        enExtrait(0); // builds the table
        const auto it =
            std::upper_bound(debutsExtrait_.cbegin(), debutsExtrait_.cend(), indice,
                             [](qsizetype x, std::uint32_t d) { return x < qsizetype(d); });
        ligne = std::max<qsizetype>(0, qsizetype(it - debutsExtrait_.cbegin()) - 1);
    }
    const qsizetype d = debut(ligne);
    return std::min(d + (indice - enExtrait(d)), fin(ligne));
}

namespace {

// 0 a blank, 1 punctuation, 2 anything else: a word is a run of one kind but blanks.
int sorte(QChar c) {
    if (c.isSpace())
        return 0;
    static constexpr std::u16string_view kPonctuation = u".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\";
    // The underscore is not in the list, so "a_b" is one word. Surrogate halves are both of kind
    // 2, so a pair is not split.
    return kPonctuation.find(c.unicode()) != std::u16string_view::npos ? 1 : 2;
}

} // namespace

// In "foo, bar", moves from the end stop at 5, 3 and 0: the comma is a word of its own. At the
// line's start the position stays put.
qsizetype GrilleTexte::motPrecedent(qsizetype position) const {
    const qsizetype ligne = ligneDe(position);
    const qsizetype d = debut(ligne);
    qsizetype p = std::clamp(position, d, fin(ligne));
    while (p > d && sorte(texte_.at(p - 1)) == 0)
        --p;
    if (p > d) {
        const int s = sorte(texte_.at(p - 1));
        while (p > d && sorte(texte_.at(p - 1)) == s)
            --p;
    }
    return p;
}

// In "foo, bar", moves from 0 stop at 3, 5 and 8. From a blank, only the blanks are crossed.
qsizetype GrilleTexte::motSuivant(qsizetype position) const {
    const qsizetype ligne = ligneDe(position);
    const qsizetype f = fin(ligne);
    qsizetype p = std::clamp(position, debut(ligne), f);
    if (p < f) {
        const int s = sorte(texte_.at(p));
        while (s != 0 && p < f && sorte(texte_.at(p)) == s)
            ++p;
    }
    while (p < f && sorte(texte_.at(p)) == 0)
        ++p;
    return p;
}

qsizetype GrilleTexte::finMot(qsizetype position) const {
    const qsizetype ligne = ligneDe(position);
    const qsizetype f = fin(ligne);
    qsizetype p = std::clamp(position, debut(ligne), f);
    // A blank or the line's end leaves the position where it is, which is what makes the range of
    // mot() empty.
    const int s = p < f ? sorte(texte_.at(p)) : 0;
    while (s != 0 && p < f && sorte(texte_.at(p)) == s)
        ++p;
    return p;
}

std::pair<qsizetype, qsizetype> GrilleTexte::mot(qsizetype position) const {
    const qsizetype ligne = ligneDe(position);
    const qsizetype d = debut(ligne), f = fin(ligne);
    const qsizetype p = std::clamp(position, d, f);
    qsizetype debutMot = p;
    // Starting one further takes in the character at p, so the first letter of a word finds its
    // own word. In "foo, bar", 6 gives {5, 8}, and the blank at 4 gives the comma, {3, 4}.
    if (p < f)
        debutMot = motPrecedent(p + 1);
    else if (p > d && sorte(texte_.at(p - 1)) == 2)
        debutMot = motPrecedent(p);
    return {debutMot, finMot(debutMot)};
}
