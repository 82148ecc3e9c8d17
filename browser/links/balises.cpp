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
#include <string_view>
#include <utility>

namespace balises {

namespace {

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
    const std::u16string_view vue(reinterpret_cast<const char16_t*>(texte.utf16()),
                                  size_t(texte.size()));
    balisage::Balisage b = balisage::calcule(vue);
    TexteFormate r;
    r.texte.reserve(b.taille);
    for (const auto& [de, a] : b.gardes)
        r.texte.append(QStringView(texte).mid(de, a - de));
    r.plages = std::move(b.plages);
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
