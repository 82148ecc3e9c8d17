// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatsaffiches.h"

#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace lumenar::test {

namespace {

// `decalage` counts from the start of the block.
QTextCharFormat dansLeBloc(const QTextBlock& b, int decalage) {
    QTextCharFormat f;
    // Takes the first fragment that ends beyond the character. In a block at position 10 with
    // fragments of 4 and 3 characters, offset 5 gives 15: not below 14, but below 17, so the
    // second one. An empty block keeps the default format.
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment fr = it.fragment();
        if (b.position() + decalage < fr.position() + fr.length()) {
            f = fr.charFormat();
            break;
        }
    }
    // Layout ranges are not part of the fragments' formats. Merging replaces only the properties a
    // range sets, and where ranges overlap the later one wins.
    for (const QTextLayout::FormatRange& r : b.layout()->formats())
        if (r.start <= decalage && decalage < r.start + r.length)
            f.merge(r.format);
    return f;
}

} // namespace

int bitsDe(const QTextCharFormat& f) {
    // Weights above Bold count as bold too; bold and underlined gives 1 + 4 = 5.
    return (f.fontWeight() >= QFont::Bold ? 1 : 0) | (f.fontItalic() ? 2 : 0) |
           (f.fontUnderline() ? 4 : 0);
}

QTextCharFormat formatAffiche(const QTextDocument* doc, int position) {
    const QTextBlock b = doc->findBlock(position);
    return dansLeBloc(b, position - b.position());
}

QString masqueAffiche(const QTextDocument* doc, QStringView entre) {
    QString m;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b != doc->begin())
            m += entre;
        // A block's length includes its separator, which is not a drawn character, hence the - 1.
        for (int i = 0; i < b.length() - 1; ++i)
            m += QLatin1Char(char('0' + bitsDe(dansLeBloc(b, i))));
    }
    return m;
}

} // namespace lumenar::test
