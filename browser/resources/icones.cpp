#include "icones.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace icones {

namespace {
QPixmap toile(int cote) {
    QPixmap p(cote, cote);
    p.fill(Qt::transparent);
    return p;
}

QPixmap dossier(QColor couleur, bool ouvert) {
    QPixmap p = toile(16);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(couleur.darker(170));
    g.setBrush(couleur.darker(115));
    g.drawRoundedRect(QRectF(1.5, 3.5, 6, 3), 1, 1);
    g.drawRect(QRectF(1.5, 5.5, 13, 8.5));
    if (ouvert) {
        g.setBrush(couleur.lighter(120));
        QPainterPath rabat;
        rabat.moveTo(3.5, 8.5);
        rabat.lineTo(15.5, 8.5);
        rabat.lineTo(13.5, 14);
        rabat.lineTo(1.5, 14);
        rabat.closeSubpath();
        g.drawPath(rabat);
    }
    return p;
}

QPixmap document() {
    QPixmap p = toile(16);
    QPainter g(&p);
    g.setPen(QColor(90, 90, 90));
    g.setBrush(Qt::white);
    g.drawRect(3, 1, 10, 14);
    g.setPen(QColor(40, 40, 40));
    for (int y = 4; y <= 12; y += 2)
        g.drawLine(5, y, y % 4 ? 11 : 9, y);
    return p;
}

QPixmap galerie(int cote) {
    QPixmap p = toile(cote);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const qreal u = cote / 16.0;
    g.setPen(QPen(QColor(30, 60, 120), u));
    g.setBrush(QColor(70, 130, 200));
    g.drawRoundedRect(QRectF(1 * u, 1 * u, 14 * u, 14 * u), 2 * u, 2 * u);
    QFont f(QStringLiteral("monospace"));
    f.setStyleHint(QFont::TypeWriter);
    f.setBold(true);
    f.setPixelSize(int(11 * u));
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRectF(0, 0, cote, cote), Qt::AlignCenter, QStringLiteral("A"));
    return p;
}
} // namespace

QPixmap imageProgramme(int cote) {
    return galerie(cote);
}

QIcon programme() {
    QIcon i;
    for (int cote : {16, 32, 48})
        i.addPixmap(galerie(cote));
    return i;
}

QIcon arbre(int indice) {
    switch (indice) {
    case 1:
        return QIcon(dossier(QColor(230, 190, 70), false));
    case 2:
        return QIcon(dossier(QColor(120, 170, 230), true));
    case 3:
        return QIcon(galerie(16));
    default:
        return QIcon(document());
    }
}

QIcon liste(int indice) {
    return indice == 1 ? QIcon(dossier(QColor(230, 190, 70), false)) : QIcon(document());
}

} // namespace icones
