// SPDX-License-Identifier: GPL-3.0-or-later
// The three markup passes done literally, one tag at a time: slow, obviously right, the
// yardstick for the one-pass computation (tests and fuzzing).
#pragma once

#include "links/balises.h"

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace lumenar::test {

inline balises::TexteFormate balisesParEtapes(QString t) {
    std::vector<std::uint8_t> f(size_t(t.size()), 0);
    const std::pair<QChar, std::uint8_t> passes[] = {{u'g', 1}, {u'i', 2}, {u's', 4}};
    for (const auto& [l, bit] : passes) {
        const QString ouvrante = QStringLiteral("<") + l + QStringLiteral(">");
        const QString fermante = QStringLiteral("</") + l + QStringLiteral(">");
        while (t.contains(ouvrante)) {
            const int p = int(t.indexOf(ouvrante, 0, Qt::CaseInsensitive));
            t.remove(p, 3);
            f.erase(f.begin() + p, f.begin() + p + 3);
            const int q = int(t.indexOf(fermante, 0, Qt::CaseInsensitive));
            int fin = int(t.size());
            if (q >= 0) {
                if (q < p)
                    continue;
                t.remove(q, 4);
                f.erase(f.begin() + q, f.begin() + q + 4);
                fin = q;
            }
            for (int i = p; i < fin; ++i)
                f[size_t(i)] |= bit;
        }
    }
    balises::TexteFormate r;
    r.texte = t;
    for (int i = 0; i < int(f.size()); ++i)
        if (f[size_t(i)])
            r.plages.push_back({i, 1, f[size_t(i)]});
    return r;
}

// The format bits of every character of the final text.
inline std::vector<std::uint8_t> formatsParCaractere(const balises::TexteFormate& r) {
    std::vector<std::uint8_t> f(size_t(r.texte.size()), 0);
    for (const balises::PlageFormat& p : r.plages)
        for (int i = p.debut; i < p.debut + p.longueur && i < int(f.size()); ++i)
            f[size_t(i)] |= p.format;
    return f;
}

} // namespace lumenar::test
