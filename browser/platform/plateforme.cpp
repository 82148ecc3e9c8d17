// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/plateforme.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <cmath>
#include <utility>

namespace plateforme {

namespace {
double ppp() {
    if (const QScreen* ecran = QGuiApplication::primaryScreen())
        return ecran->logicalDotsPerInch();
    return 96.0;
}
} // namespace

int px(double tw) {
    return int(std::lround(tw * ppp() / 1440.0));
}

double twips(int pixels) {
    return pixels * 1440.0 / ppp();
}

void place(QWidget* w, double gauche, double haut, double largeur, double hauteur) {
    w->setGeometry(px(gauche), px(haut), px(largeur), px(hauteur));
}

void traiteEvenements() {
    QCoreApplication::processEvents();
}

QFont police(const QString& nom, double points, bool gras) {
    // Liberation Sans and Liberation Mono have the widths of the faces the captions and the log
    // were laid out for. Fontconfig gives Liberation Mono for "Courier New" anyway: naming it
    // spares Qt its search for a family the machine lacks. Looked up once.
    static const auto [liberationSans, liberationMono] = [] {
        const QStringList familles = QFontDatabase::families();
        return std::pair{familles.contains(QStringLiteral("Liberation Sans")),
                         familles.contains(QStringLiteral("Liberation Mono"))};
    }();
    QFont f;
    if (nom.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0) {
        f = QApplication::font();
        if (liberationSans)
            f.setFamily(QStringLiteral("Liberation Sans"));
    } else {
        f.setFamily(nom);
        const QString n = nom.toLower();
        if (n.contains(QLatin1String("console")) || n.contains(QLatin1String("courier")) ||
            n.contains(QLatin1String("mono")) || n.contains(QLatin1String("fixed"))) {
            f.setStyleHint(QFont::TypeWriter);
            f.setFixedPitch(true);
            if (liberationMono &&
                nom.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
                f.setFamily(QStringLiteral("Liberation Mono"));
            else
                // A family the machine lacks would fall back to a proportional face: the
                // system's fixed face comes next.
                f.setFamilies({nom, QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
        }
    }
    if (points > 0)
        f.setPointSizeF(points);
    f.setBold(gras);
    return f;
}

namespace {
// The width a push button's caption takes: the text, the frame on both sides, the margin the
// style keeps around the label.
int largeurPourBouton(QPushButton* b) {
    // A mnemonic's "&" takes no room; "&&" shows as one "&".
    QString t = b->text();
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    const QFontMetricsF fm(b->font(), b);
    QStyleOptionButton o;
    o.initFrom(b);
    const int cadre = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, b);
    const int marge = b->style()->pixelMetric(QStyle::PM_ButtonMargin, &o, b);
    return int(std::ceil(fm.horizontalAdvance(t))) + 2 * cadre + marge;
}
} // namespace

void elargitAuxTextes(QWidget* fenetre) {
    for (QWidget* w : fenetre->findChildren<QWidget*>()) {
        QSize voulu;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().isEmpty() || l->wordWrap())
                continue;
            voulu = l->sizeHint();
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            if (b->text().isEmpty())
                continue;
            voulu = QSize(largeurPourBouton(b), 0);
        } else if (qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w)) {
            // Their size hint asks for focus room above and below the text: the width only.
            voulu = QSize(w->sizeHint().width(), 0);
        } else {
            continue;
        }
        const QSize taille = w->size().expandedTo(voulu);
        if (taille != w->size())
            w->resize(taille);
    }
}

} // namespace plateforme
