// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/icones.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace icones {

namespace {
// A new QPixmap has undefined contents, so it must be filled before a picture that doesn't cover
// it all is drawn.
QPixmap toile(int cote) {
    QPixmap p(cote, cote);
    p.fill(Qt::transparent);
    return p;
}

// The half coordinates centre the one-pixel outline on whole pixels, which keeps it sharp under
// antialiasing. The flap of the open folder is drawn last because it covers part of the body.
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

// Everything is laid out on a 16-unit grid and scaled by u: at 48 pixels u is 3, so the square
// runs from 3 to 45 and the letter is 33 pixels high.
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

// The program's icon at 16, 32 and 48 pixels, each drawn on its first request: drawing it
// needs a font, which is looked up only then.
class MoteurGalerie : public QIconEngine {
public:
    void paint(QPainter* g, const QRect& r, QIcon::Mode mode, QIcon::State etat) override {
        // The pixmap may be smaller or larger than r; drawPixmap() scales it to fit.
        g->drawPixmap(r, pixmap(r.size(), mode, etat));
    }
    // Takes the first size that covers the shorter side asked for: 20 x 24 gets 32, and anything
    // above 48 gets 48. Mode and state make no difference.
    QPixmap pixmap(const QSize& taille, QIcon::Mode, QIcon::State) override {
        int cote = 48;
        for (int c : kCotes)
            if (c >= qMin(taille.width(), taille.height())) {
                cote = c;
                break;
            }
        // Maps 16, 32 and 48 to 0, 1 and 2, so kCotes, this formula and the array's length must
        // change together.
        QPixmap& p = faites_[cote / 16 - 1];
        if (p.isNull())
            p = galerie(cote);
        return p;
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {QSize(16, 16), QSize(32, 32), QSize(48, 48)};
    }
    QIconEngine* clone() const override { return new MoteurGalerie(*this); }
    QString key() const override { return QStringLiteral("lumenar-galerie"); }

private:
    static constexpr int kCotes[] = {16, 32, 48};
    QPixmap faites_[3];
};

// Made on first use and kept for the life of the program (never destroyed: pixmaps must not
// outlive the application object).
template <typename F> const QIcon& uneFois(QIcon*& icone, F&& fabrique) {
    // Each pointer must belong to one picture, since the factory is ignored once it is set. There
    // is no lock: calls belong on the GUI thread, as for pixmaps.
    if (!icone)
        icone = new QIcon(fabrique());
    return *icone;
}
} // namespace

// Draws anew on each call, without the engine's stored pixmaps.
QPixmap imageProgramme(int cote) {
    return galerie(cote);
}

const QIcon& programme() {
    static QIcon* i = nullptr;
    return uneFois(i, [] { return QIcon(new MoteurGalerie); });
}

const QIcon& arbre(int indice) {
    static QIcon* ouvert = nullptr;
    static QIcon* racine = nullptr;
    switch (indice) {
    case 1:
        // Categories and drawings reuse the list's icons, so both views share one image. An index
        // outside 1 to 3 gets the document.
        return liste(1);
    case 2:
        return uneFois(ouvert, [] { return QIcon(dossier(QColor(120, 170, 230), true)); });
    case 3:
        return uneFois(racine, [] { return QIcon(galerie(16)); });
    default:
        return liste(2);
    }
}

const QIcon& liste(int indice) {
    static QIcon* images[2] = {};
    if (indice == 1)
        return uneFois(images[0], [] { return QIcon(dossier(QColor(230, 190, 70), false)); });
    return uneFois(images[1], [] { return QIcon(document()); });
}

} // namespace icones
