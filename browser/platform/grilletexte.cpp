#include "platform/grilletexte.h"

#include <QStringView>

#include <algorithm>

namespace {

// One cell of a character that is not a tab: controls and C1 codes show nothing, the soft
// hyphen (drawn only at a break by a text layout) shows, so that every cell holds a glyph.
QChar vu(char16_t u) {
    if (u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F))
        return QLatin1Char(' ');
    if (u == 0xAD)
        return QLatin1Char('-');
    return QChar(u);
}

} // namespace

void GrilleTexte::prend(const QString& texte) {
    texte_ = texte;
    debuts_.assign(1, 0);
    tabulations_.clear();
    colonnesMax_ = 0;
    const char16_t* d = reinterpret_cast<const char16_t*>(texte_.utf16());
    const qsizetype n = std::min(texte_.size(), kCaracteresMax);
    taille_ = n;
    qsizetype debut = 0;
    qsizetype enPlus = 0; // cells the line's tabs add to its characters
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t u = d[k];
        if (u >= 0x20)
            continue;
        if (u == u'\t') {
            const qsizetype c = k - debut + enPlus;
            const qsizetype apres = (c / kTabulation + 1) * kTabulation;
            enPlus += apres - c - 1;
            tabulations_.push_back({std::uint32_t(k), std::uint32_t(apres)});
        } else if (u == u'\r' || u == u'\n') {
            colonnesMax_ = std::max(colonnesMax_, k - debut + enPlus);
            if (u == u'\r' && k + 1 < n && d[k + 1] == u'\n')
                ++k;
            debut = k + 1;
            enPlus = 0;
            debuts_.push_back(std::uint32_t(debut));
        }
    }
    colonnesMax_ = std::max(colonnesMax_, n - debut + enPlus);
}

qsizetype GrilleTexte::fin(qsizetype ligne) const {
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
    const auto it = std::lower_bound(
        tabulations_.cbegin(), tabulations_.cend(), p,
        [](const Tabulation& t, qsizetype x) { return qsizetype(t.position) < x; });
    if (it != tabulations_.cbegin() && qsizetype(std::prev(it)->position) >= d) {
        const Tabulation& t = *std::prev(it);
        return t.colonneApres + (p - t.position - 1);
    }
    return p - d;
}

qsizetype GrilleTexte::position(qsizetype ligne, qsizetype colonne) const {
    const qsizetype d = debut(ligne);
    const qsizetype f = fin(ligne);
    const auto avant = [](const Tabulation& t, qsizetype x) { return qsizetype(t.position) < x; };
    const auto premiere = std::lower_bound(tabulations_.cbegin(), tabulations_.cend(), d, avant);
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
    de = std::clamp<qsizetype>(de, 0, taille_);
    a = std::clamp<qsizetype>(a, de, taille_);
    const QStringView t(texte_);
    QString sortie;
    sortie.reserve(a - de);
    while (de < a) {
        qsizetype cr = t.indexOf(u'\r', de);
        if (cr < 0 || cr >= a)
            cr = a;
        sortie.append(t.mid(de, cr - de));
        if (cr == a)
            break;
        sortie.append(QLatin1Char('\n'));
        de = cr + 1 < a && t[cr + 1] == u'\n' ? cr + 2 : cr + 1;
    }
    return sortie;
}
