// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/reglages.h"

#include <QFile>
#include <QSettings>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#else
#include <QDateTime>
#include <QFileInfo>
#endif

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

// Reloaded only when the file changed since: reading a key costs one stat otherwise (a bare
// one: a QFileInfo's date in local time costs several times the call).
void recharge(QSettings& s) {
#ifdef Q_OS_UNIX
    static const QByteArray nom = QFile::encodeName(s.fileName());
    // A missing file reads as all zeros, as at the start.
    static struct stat etatVu {};
    struct stat etat {};
    if (::stat(nom.constData(), &etat) != 0)
        etat = {};
    if (etat.st_mtim.tv_sec == etatVu.st_mtim.tv_sec &&
        etat.st_mtim.tv_nsec == etatVu.st_mtim.tv_nsec && etat.st_size == etatVu.st_size &&
        etat.st_ino == etatVu.st_ino && etat.st_dev == etatVu.st_dev)
        return;
    s.sync();
    etatVu = etat;
#else
    static QDateTime dateVue;
    static qint64 tailleVue = -1;
    const QFileInfo f(s.fileName());
    const QDateTime date = f.exists() ? f.lastModified() : QDateTime();
    const qint64 taille = f.exists() ? f.size() : -1;
    if (date == dateVue && taille == tailleVue)
        return;
    s.sync();
    dateVue = date;
    tailleVue = taille;
#endif
}
} // namespace

QString lit(const QString& section, const QString& cle, const QString& defaut) {
    QSettings& s = magasin();
    recharge(s);
    const QString c = chemin(section, cle);
    // The store keeps its own "General" group as [%General] and takes a literal [General],
    // which other programs write, for keys without a group: both forms are that section.
    if (!s.contains(c) && section == QLatin1String("General") && s.contains(cle))
        return s.value(cle, defaut).toString();
    return s.value(c, defaut).toString();
}

void ecrit(const QString& section, const QString& cle, const QString& valeur) {
    QSettings& s = magasin();
    s.setValue(chemin(section, cle), valeur);
    s.sync();
}

QString cheminFichier() {
    return magasin().fileName();
}

} // namespace reglages
