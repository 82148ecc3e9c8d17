// SPDX-License-Identifier: GPL-3.0-or-later
#include "lignestravail.h"

#include "chasse.h"
#include "cp1252.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Characters drawn on each side of the visible part, for glyphs that reach past their advance.
constexpr qsizetype kMarge = 2;

// The Windows-1252 byte of a character whose advance in a line is its advance alone, or -1:
// tabs and controls depend on their place, a soft hyphen shows only at a line break, and
// characters outside the code page may combine or be shaped with their neighbours.
int octetSimple(char16_t u) {
    if (u < 0x80)
        return u >= 0x20 && u != 0x7F ? int(u) : -1;
    if (u >= 0xA0 && u <= 0xFF)
        return u == 0xAD ? -1 : int(u);
    if (u < 0x100)
        return -1;
    const unsigned char o = cp1252::versOctet(u);
    // The way back must give the same character, which rejects one the code page lacks. The euro
    // sign, U+20AC, passes as 0x80.
    return o >= 0x80 && o <= 0x9F && cp1252::versUnicode(o) == u ? int(o) : -1;
}

} // namespace

void LignesTravail::prend(const QString& texte) {
    // Comparing address and length is enough: texte_ keeps its buffer alive, so another text
    // cannot take that address, and a change to the caller's shared string detaches it first.
    if (!debuts_.isEmpty() && texte.constData() == texte_.constData() &&
        texte.size() == texte_.size())
        return;
    texte_ = texte;
    debuts_.clear();
    compliquees_.clear();
    presents_.reset();
    plusLongue_ = 0;
    mesures_.clear();

    const char16_t* d = reinterpret_cast<const char16_t*>(texte_.utf16());
    const qsizetype n = texte_.size();
    qsizetype debut = 0;
    bool compliquee = false;
    // The line's index is the count of starts before its own is appended, so the append comes
    // last. Indices therefore enter compliquees_ in rising order, as the binary search in
    // estCompliquee requires.
    auto finit = [&](qsizetype fin) {
        if (compliquee)
            compliquees_.append(debuts_.size());
        else
            plusLongue_ = std::max(plusLongue_, fin - debut);
        debuts_.append(debut);
    };
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t u = d[k];
        // Only the pair cuts. A lone CR or LF falls through to octetSimple, which returns -1 and
        // marks the line complicated.
        if (u == u'\r' && k + 1 < n && d[k + 1] == u'\n') {
            finit(k);
            debut = k + 2;
            compliquee = false;
            ++k;
            continue;
        }
        const int o = octetSimple(u);
        if (o < 0)
            compliquee = true;
        else
            presents_.set(size_t(o));
    }
    // Closes the last line, which has no CR LF after it; an empty text thus counts as one empty
    // line.
    finit(n);
}

QStringView LignesTravail::ligne(qsizetype i) const {
    const qsizetype debut = debuts_.at(i);
    const qsizetype fin = i + 1 < debuts_.size() ? debuts_.at(i + 1) - 2 : texte_.size();
    return QStringView(texte_).mid(debut, fin - debut);
}

bool LignesTravail::estCompliquee(qsizetype i) const {
    return std::binary_search(compliquees_.cbegin(), compliquees_.cend(), i);
}

const LignesTravail::Mesure& LignesTravail::mesure(const QFont& police,
                                                   const QPaintDevice* surface) {
    // Resolution and pixel ratio are part of the key because the same font has other advances on
    // another surface.
    const QString cle = police.key() + QStringLiteral("@%1,%2,%3")
                                           .arg(surface->logicalDpiX())
                                           .arg(surface->logicalDpiY())
                                           .arg(surface->devicePixelRatioF());
    // The reference returned points into the hash, so it must not be kept across a later measure
    // or a call to prend.
    if (auto trouvee = mesures_.constFind(cle); trouvee != mesures_.cend())
        return *trouvee;
    ++mesuresFaites_;
    Mesure m;
    const QFontMetricsF fm(police, const_cast<QPaintDevice*>(surface));
    m.parCaractere = chasse::fixe(police, surface);
    if (!m.parCaractere) {
        for (qsizetype i = 0; i < debuts_.size(); ++i)
            m.largeurMax = std::max(m.largeurMax, fm.horizontalAdvance(ligne(i).toString()));
        return *mesures_.insert(cle, m);
    }
    // Negative means no advance seen yet. Equality is exact, as one step is later multiplied by
    // whole line lengths and a small difference would add up.
    double commune = -1.0;
    bool fixe = true;
    for (size_t o = 0; o < presents_.size(); ++o) {
        if (!presents_.test(o))
            continue;
        const double a = fm.horizontalAdvance(
            QChar(char16_t(cp1252::versUnicode(static_cast<unsigned char>(o)))));
        m.avances[o] = a;
        if (commune < 0)
            commune = a;
        else if (a != commune)
            fixe = false;
    }
    m.pasFixe = fixe && commune > 0 ? commune : 0.0;
    if (m.pasFixe > 0) {
        // No text is read again: with a longest line of 80 characters and a step of 5 pixels, the
        // width is 400.
        m.largeurMax = double(plusLongue_) * m.pasFixe;
    } else {
        for (qsizetype i = 0; i < debuts_.size(); ++i) {
            if (estCompliquee(i))
                continue;
            double largeur = 0.0;
            // The index cannot be -1 here, since complicated lines were skipped, and prend marked
            // each of these characters, so its advance is filled in.
            for (QChar c : ligne(i))
                largeur += m.avances[size_t(octetSimple(c.unicode()))];
            m.largeurMax = std::max(m.largeurMax, largeur);
        }
    }
    // These lines are missing from both results above, so they are measured whole whichever way
    // was taken.
    for (qsizetype i : compliquees_)
        m.largeurMax = std::max(m.largeurMax, fm.horizontalAdvance(ligne(i).toString()));
    return *mesures_.insert(cle, m);
}

double LignesTravail::largeurMax(const QFont& police, const QPaintDevice* surface) {
    return mesure(police, surface).largeurMax;
}

bool LignesTravail::parCaractere(const QFont& police, const QPaintDevice* surface) {
    return mesure(police, surface).parCaractere;
}

void LignesTravail::dessineLigne(QPainter& peintre, const QFont& police, qsizetype i, double x,
                                 double y, double gauche, double droite) {
    const QStringView l = ligne(i);
    if (l.isEmpty())
        return;
    const Mesure& m = mesure(police, peintre.device());
    if (!m.parCaractere || estCompliquee(i)) {
        peintre.drawText(QPointF(x, y), l.toString());
        return;
    }
    const qsizetype n = l.size();
    qsizetype debut = 0, fin = n;
    double decalage = 0.0; // from the line's left edge to the first character drawn
    if (m.pasFixe > 0) {
        // With x = 0, a step of 5 and a visible band from 100 to 200, this gives 20 - 2 = 18 and
        // 40 + 2 = 42: 24 characters are drawn, starting 90 pixels in.
        const double premier = std::floor((gauche - x) / m.pasFixe) - double(kMarge);
        const double dernier = std::ceil((droite - x) / m.pasFixe) + double(kMarge);
        // Clamped while still a double, because a far-off position might not fit the integer type.
        debut = qsizetype(std::clamp(premier, 0.0, double(n)));
        fin = qsizetype(std::clamp(dernier, double(debut), double(n)));
        decalage = double(debut) * m.pasFixe;
    } else {
        auto avance = [&](qsizetype k) { return m.avances[size_t(octetSimple(l[k].unicode()))]; };
        double xk = x;
        qsizetype k = 0;
        // Stops at the first character whose right edge reaches `gauche`.
        while (k < n && xk + avance(k) < gauche)
            xk += avance(k++);
        debut = std::max<qsizetype>(0, k - kMarge);
        // Summed afresh rather than taken from xk, as the margin moved the start back by up to two
        // characters.
        for (qsizetype j = 0; j < debut; ++j)
            decalage += avance(j);
        while (k < n && xk <= droite)
            xk += avance(k++);
        fin = std::min(n, k + kMarge);
    }
    if (fin <= debut)
        return;
    // Moved by a translation rather than a new origin: the glyphs then fall on the very
    // sub-pixel places the whole line gives them.
    peintre.translate(decalage, 0);
    peintre.drawText(QPointF(x, y), l.mid(debut, fin - debut).toString());
    // Undone by hand so that the next line starts from the painter's former origin.
    peintre.translate(-decalage, 0);
}
