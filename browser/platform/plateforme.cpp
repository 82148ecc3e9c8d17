#include "plateforme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QScreen>
#include <QWidget>

#include <cmath>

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
    QFont f;
    if (nom.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0) {
        // Captions were laid out for a narrow sans face; Liberation Sans keeps them in place.
        f = QApplication::font();
        if (QFontDatabase::families().contains(QStringLiteral("Liberation Sans")))
            f.setFamily(QStringLiteral("Liberation Sans"));
    } else {
        f.setFamily(nom);
        const QString n = nom.toLower();
        if (n.contains(QLatin1String("console")) || n.contains(QLatin1String("courier")) ||
            n.contains(QLatin1String("mono")) || n.contains(QLatin1String("fixed"))) {
            f.setStyleHint(QFont::TypeWriter);
            f.setFixedPitch(true);
            // A family the machine lacks would fall back to a proportional face: the system's
            // fixed face comes next. No lookup in the list of every family at each call.
            static const QString fixe =
                QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
            f.setFamilies({nom, fixe});
        }
    }
    if (points > 0)
        f.setPointSizeF(points);
    f.setBold(gras);
    return f;
}

} // namespace plateforme
