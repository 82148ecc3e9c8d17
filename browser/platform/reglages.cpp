#include "reglages.h"

#include <QSettings>

namespace reglages {

namespace {
QSettings& magasin() {
    static QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ZaqStudio"),
                       QStringLiteral("ZaqStudio"));
    return s;
}
QString chemin(const QString& section, const QString& cle) {
    return section + QLatin1Char('/') + cle;
}
} // namespace

QString lire(const QString& section, const QString& cle, const QString& defaut) {
    QSettings& s = magasin();
    s.sync();
    return s.value(chemin(section, cle), defaut).toString();
}

void ecrire(const QString& section, const QString& cle, const QString& valeur) {
    QSettings& s = magasin();
    s.setValue(chemin(section, cle), valeur);
    s.sync();
}

} // namespace reglages
