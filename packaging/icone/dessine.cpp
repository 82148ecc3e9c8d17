// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the browser's icon, the white letter A on a blue rounded square, as PNGs of the hicolor
// sizes (the browser's own drawing) and as an SVG of the same shapes, the letter as the outline
// of the same font.
#include "icones.h"

#include <QDir>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>

namespace {

const QColor kBord(30, 60, 120);
const QColor kFond(70, 130, 200);

// The square's colours and the letter's font at a given icon size, as the browser sets them.
QFont policeLettre(int cote) {
    QFont f(QStringLiteral("monospace"));
    f.setStyleHint(QFont::TypeWriter);
    f.setBold(true);
    f.setPixelSize(int(11 * cote / 16.0));
    return f;
}

QString formateNombre(qreal x) {
    return QString::number(x, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// The letter's outline, placed as a centred drawText places it.
QString cheminLettre(int cote) {
    const QFont f = policeLettre(cote);
    const QFontMetricsF m(f);
    const QString a = QStringLiteral("A");
    const QPointF ligneDeBase((cote - m.horizontalAdvance(a)) / 2,
                              (cote - m.height()) / 2 + m.ascent());
    QPainterPath p;
    p.addText(ligneDeBase, f, a);
    QString d;
    for (int k = 0; k < p.elementCount(); ++k) {
        const QPainterPath::Element e = p.elementAt(k);
        const QString point = formateNombre(e.x) + QLatin1Char(' ') + formateNombre(e.y);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            if (!d.isEmpty())
                d += QStringLiteral("Z");
            d += QStringLiteral("M") + point;
            break;
        case QPainterPath::LineToElement:
            d += QStringLiteral("L") + point;
            break;
        case QPainterPath::CurveToElement:
            d += QStringLiteral("C") + point;
            break;
        case QPainterPath::CurveToDataElement:
            d += QLatin1Char(' ') + point;
            break;
        }
    }
    return d + QStringLiteral("Z");
}

QString svg() {
    constexpr int kCote = 256;
    constexpr qreal u = kCote / 16.0;
    QString s;
    QTextStream t(&s);
    t << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kCote << "\" height=\"" << kCote
      << "\" viewBox=\"0 0 " << kCote << ' ' << kCote << "\">\n"
      << "  <rect x=\"" << u << "\" y=\"" << u << "\" width=\"" << 14 * u << "\" height=\""
      << 14 * u << "\" rx=\"" << 2 * u << "\" fill=\"" << kFond.name() << "\" stroke=\""
      << kBord.name() << "\" stroke-width=\"" << u << "\"/>\n"
      << "  <path fill=\"#ffffff\" d=\"" << cheminLettre(kCote) << "\"/>\n"
      << "</svg>\n";
    return s;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage : dessine-icone DOSSIER\n", stderr);
        return 2;
    }
    const QDir dossier(QString::fromLocal8Bit(argv[1]));
    for (int cote : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString nom = dossier.filePath(QStringLiteral("lumenar-ascii-%1.png").arg(cote));
        if (!icones::imageProgramme(cote).save(nom, "PNG")) {
            std::fprintf(stderr, "dessine-icone : %s non écrit\n", qPrintable(nom));
            return 1;
        }
    }
    QSaveFile f(dossier.filePath(QStringLiteral("lumenar-ascii.svg")));
    if (!f.open(QIODevice::WriteOnly) || f.write(svg().toUtf8()) < 0 || !f.commit()) {
        std::fputs("dessine-icone : SVG non écrit\n", stderr);
        return 1;
    }
    std::printf("lettre : %s\n", qPrintable(QFontInfo(policeLettre(256)).family()));
    return 0;
}
