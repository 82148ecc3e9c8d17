// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of a job's text and their widths in a font. The text is cut once and measured
// once per font, size and surface; a repaint draws only the part of each line that shows, so
// that a line of millions of characters costs what its visible part costs.
#pragma once

#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <bitset>

class QPaintDevice;
class QPainter;

class LignesTravail {
public:
    // Takes the text, cut at every CR LF (a final CR LF gives a last, empty line). The text is
    // shared, not copied; the same text again costs nothing.
    void prend(const QString& texte);

    qsizetype nombre() const { return debuts_.size(); }
    QStringView ligne(qsizetype i) const;

    // The width of the widest line in `police` on `surface`, in the surface's pixels.
    double largeurMax(const QFont& police, const QPaintDevice* surface);

    // Whether the lines in `police` on `surface` are laid out from each character's advance
    // (a face measured fixed-pitch) rather than shaped whole, line by line.
    bool parCaractere(const QFont& police, const QPaintDevice* surface);

    // Draws line `i` in `police` (the painter's font), its left edge at `x` and its base line
    // at `y`: only the characters between the abscissas `gauche` and `droite`, each where the
    // whole line would have put it.
    void dessineLigne(QPainter& peintre, const QFont& police, qsizetype i, double x, double y,
                      double gauche, double droite);

    // How many times the text was measured: once per font, size and surface.
    int mesuresFaites() const { return mesuresFaites_; }

private:
    // The advances of one font, size and surface.
    struct Mesure {
        // Whether a line's characters add up to its width: a face measured fixed-pitch, with
        // no kerning. Otherwise every line is measured and drawn whole.
        bool parCaractere = false;
        std::array<double, 256> avances{}; // of the Windows-1252 characters the text holds
        double pasFixe = 0.0;              // > 0 when all those characters have this one advance
        double largeurMax = 0.0;
    };
    const Mesure& mesure(const QFont& police, const QPaintDevice* surface);
    bool estCompliquee(qsizetype i) const;

    QString texte_;
    QList<qsizetype> debuts_; // where each line starts in texte_
    // Lines holding a character whose advance depends on its neighbours (tab, control,
    // combining mark, anything outside Windows-1252): measured and drawn whole.
    QList<qsizetype> compliquees_;
    std::bitset<256> presents_; // the Windows-1252 characters of the other lines
    qsizetype plusLongue_ = 0;  // characters of the longest of the other lines
    QHash<QString, Mesure> mesures_;
    int mesuresFaites_ = 0;
};
