// SPDX-License-Identifier: GPL-3.0-or-later
// A plain text seen as a grid of cells in a fixed-pitch face: its lines, and where each
// character falls. Everything a view needs to draw and select in a text of millions of
// characters while touching only the part that shows: the text is read once, and each
// question costs a logarithm, or the length of the part asked for.
#pragma once

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

class GrilleTexte {
public:
    // A tab runs to the next multiple of this many cells.
    static constexpr qsizetype kTabulation = 8;

    // The characters placed: a text longer than that shows only its start. With it, the
    // places and cells fit in 32 bits, 4 bytes a line and 8 a tab.
    static constexpr qsizetype kCaracteresMax = qsizetype(1) << 29;

    // Takes the text, shared, not copied. Lines end at CR LF, at a lone CR and at a lone LF.
    void prend(const QString& texte);
    const QString& texte() const { return texte_; }

    qsizetype nombreLignes() const { return qsizetype(debuts_.size()); }
    // The cells of the widest line.
    qsizetype colonnesMax() const { return colonnesMax_; }
    // Where line `ligne` starts, and where its characters end (before its line break).
    qsizetype debut(qsizetype ligne) const { return debuts_[size_t(ligne)]; }
    qsizetype fin(qsizetype ligne) const;

    // The line holding the character at `position` (a line's end belongs to that line).
    qsizetype ligneDe(qsizetype position) const;
    // The first cell of the character at `position`, in its line (a line's end: its width).
    qsizetype colonne(qsizetype position) const;
    // The character whose cells hold cell `colonne` of line `ligne`; the line's end past it.
    qsizetype position(qsizetype ligne, qsizetype colonne) const;

    // What cells [de, a) of line `ligne` show, one character per cell: a tab as spaces, a
    // control as a space, a soft hyphen as a hyphen. Shorter when the line ends before `a`.
    QString cellules(qsizetype ligne, qsizetype de, qsizetype a) const;

    // The characters [de, a) as the clipboard takes them: each line break as one LF.
    QString extrait(qsizetype de, qsizetype a) const;

    // Places in the text as extrait() of the whole text gives it, where CR LF is one character:
    // what the accessibility layer counts in. A position inside a CR LF is its CR's.
    qsizetype enExtrait(qsizetype position) const;
    qsizetype depuisExtrait(qsizetype indice) const;
    qsizetype tailleExtrait() const { return enExtrait(taille_); }

    // Words as Qt's text boxes see them, within a line: a run of punctuation, or a run of
    // other characters but blanks. Each costs the length of the words it crosses.
    // The word a screen reader is told is at `position`: the character's, or the one before
    // the blanks there; none (an empty range) before a line's first word, nor at its end after
    // blanks or punctuation.
    std::pair<qsizetype, qsizetype> mot(qsizetype position) const;
    // Where the word that starts at `position` ends.
    qsizetype finMot(qsizetype position) const;
    // Where a move by words stops: back to the start of the word before, or forward past the
    // word and its blanks (the line's ends at most).
    qsizetype motPrecedent(qsizetype position) const;
    qsizetype motSuivant(qsizetype position) const;

private:
    // The tabs of the text, in order, and for each the first cell after it in its line.
    struct Tabulation {
        std::uint32_t position;
        std::uint32_t colonneApres;
    };
    QString texte_;
    qsizetype taille_ = 0; // the characters placed
    std::vector<std::uint32_t> debuts_;
    std::vector<Tabulation> tabulations_;
    qsizetype colonnesMax_ = 0;
    qsizetype crlf_ = 0; // line breaks of two characters
    // Where each line starts in the extract, built at the first question when the text mixes
    // CR LF with lone breaks (otherwise a line's place tells it).
    mutable std::vector<std::uint32_t> debutsExtrait_;
};
