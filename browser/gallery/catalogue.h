// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the gallery server's answers: pure functions, no widgets, so they can be tested and
// fuzzed on their own.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace catalogue {

// Lines of an answer, cut at every LF; a CR before the LF stays. An answer ending with LF
// yields a last, empty line; the empty answer yields none.
QStringList lignes(const QString& reponse);
// The same lines, handed one by one to `f` as views into the answer: nothing is copied.
template <typename F> void parcourtLignes(QStringView reponse, F&& f) {
    if (reponse.isEmpty())
        return;
    qsizetype debut = 0;
    for (;;) {
        const qsizetype fin = reponse.indexOf(u'\n', debut);
        if (fin < 0) {
            f(reponse.mid(debut));
            return;
        }
        f(reponse.mid(debut, fin - debut));
        debut = fin + 1;
    }
}

// Leading and trailing spaces removed (only spaces: tabs and other blanks stay).
QString rogneEspaces(const QString& s);
QStringView rogneEspaces(QStringView s);
// Whether nothing is left of it once its spaces are removed.
inline bool blanc(QStringView s) {
    for (const QChar c : s)
        if (c != u' ')
            return false;
    return true;
}

// One line of the category list: a line without ":" is a category ("BASE"); otherwise the
// name is before the first ":" and the identifier after the last one.
struct Entree {
    QString nom;
    QString identifiant;
};
Entree ligneCategorie(const QString& ligne);
// The same, as views into the line.
struct EntreeVue {
    QStringView nom;
    QStringView identifiant;
};
EntreeVue decoupeCategorie(QStringView ligne);
const QString& etiquetteBase();
struct Decoupe {
    qsizetype fin;     // the line's LF, or the answer's end
    qsizetype premier; // its first sign, -1 for none
    qsizetype dernier; // its last sign
};
// The line that starts at `debut`, and the first and last `signe` in it (":" in a category
// list, "." in a sub-category's content). Eight characters at a time, inline: a list is mostly
// short lines, millions of characters in all.
inline Decoupe decoupeLigne(const char16_t* c, qsizetype n, qsizetype debut,
                            char16_t signe = u':') {
    Decoupe d{n, -1, -1};
    qsizetype i = debut;
    const auto deuxPoints = [&](qsizetype base, unsigned masque) {
        if (!masque)
            return;
        if (d.premier < 0)
            d.premier = base + std::countr_zero(masque) / 2;
        d.dernier = base + (31 - std::countl_zero(masque)) / 2;
    };
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi16(u'\n'), dp = _mm_set1_epi16(short(signe));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i));
        const auto finLigne = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(v, lf)));
        auto points = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(v, dp)));
        if (finLigne) {
            const int k = std::countr_zero(finLigne);
            deuxPoints(i, points & ((1u << k) - 1));
            d.fin = i + k / 2;
            return d;
        }
        deuxPoints(i, points);
    }
#endif
    for (; i < n; ++i) {
        if (c[i] == u'\n') {
            d.fin = i;
            return d;
        }
        if (c[i] == signe)
            deuxPoints(i, 3);
    }
    return d;
}

// The lines of a category list cut as decoupeCategorie does, handed one by one to `f` as views
// into the answer; each character is looked at once.
template <typename F> void parcourtCategories(QStringView reponse, F&& f) {
    const char16_t* c = reponse.utf16();
    const qsizetype n = reponse.size();
    if (n == 0)
        return;
    for (qsizetype debut = 0;;) {
        const Decoupe d = decoupeLigne(c, n, debut);
        if (d.premier < 0)
            f(EntreeVue{QStringView(c + debut, d.fin - debut), etiquetteBase()});
        else
            f(EntreeVue{QStringView(c + debut, d.premier - debut),
                        QStringView(c + d.dernier + 1, d.fin - d.dernier - 1)});
        if (d.fin == n)
            return;
        debut = d.fin + 1;
    }
}

// One line of a sub-category's content: the drawing name (the text before the first ".",
// left-padded with "0" to three characters), or the empty text for a line without ".".
QString ligneDessin(QStringView ligne, bool* compte);
// The same as a view: into the line, or into `tampon` for a name padded with "0".
QStringView vueDessin(QStringView ligne, std::array<char16_t, 3>& tampon, bool* compte);
// The text before the "." padded as vueDessin does.
QStringView nomDessin(QStringView numero, std::array<char16_t, 3>& tampon);
// The drawing names of a sub-category's content, in order, as views that last for the call:
// what parcourtLignes then vueDessin give for the lines that count, each character looked at
// once.
template <typename F> void parcourtDessins(QStringView reponse, F&& f) {
    const char16_t* c = reponse.utf16();
    const qsizetype n = reponse.size();
    if (n == 0)
        return;
    std::array<char16_t, 3> tampon;
    for (qsizetype debut = 0;;) {
        const Decoupe d = decoupeLigne(c, n, debut, u'.');
        if (d.premier >= 0)
            f(nomDessin(QStringView(c + debut, d.premier - debut), tampon));
        if (d.fin == n)
            return;
        debut = d.fin + 1;
    }
}

// The counters joined by ",", or the empty text with fewer than three lines.
QString compteurs(const QString& reponse);

// CR LF to LF, then every LF to CR LF; a lone CR stays.
QString normaliseFinsDeLigne(const QString& texte);

// The text without its leading "0" characters.
QString supprimeZeros(const QString& texte);

// The size of a text in Ko for the log lines: characters / 1024, rounded to two places with
// halves to even, shortest form, in the locale's decimal separator ("0,12").
QString tailleKo(qsizetype caracteres, const QLocale& locale = QLocale());

// The header of a drawing text: "rating|votes|comments|[F]" in front of the drawing.
struct Entete {
    bool present = false;
    double note = 0;  // rounded down
    double votes = 0; // rounded down
    double comms = 0; // rounded down
    QString dessin;   // the text after the first "[F]" (any case); the whole text without header
};
// Taken by value: a text moved in is cut in place.
Entete entete(QString texte);

// A rounded-down count written in plain decimal digits.
QString entier(double valeur);

} // namespace catalogue
