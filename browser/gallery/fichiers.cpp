// SPDX-License-Identifier: GPL-3.0-or-later
#include "gallery/fichiers.h"

#include "texte.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>

namespace {
QString s_cheminProgramme;
QString s_cheminFichiers;
QString s_cheminDonnees;
} // namespace

QString cheminProgramme() {
    return s_cheminProgramme;
}

QString cheminDonnees() {
    return s_cheminDonnees;
}

QString cheminFichiers() {
    return s_cheminFichiers;
}

namespace fichiers {

namespace {
QString avecBarre(QString d) {
    if (!d.endsWith(QLatin1Char('/')))
        d += QLatin1Char('/');
    return d;
}

bool inscriptible(const QString& dossier) {
    QTemporaryFile essai(dossier + QStringLiteral(".essai-XXXXXX"));
    return essai.open();
}

// The data of a program installed under a prefix: <prefix>/bin/ and <prefix>/share/lumenar-ascii/.
// Empty when the data are beside the program, or not installed there.
QString trouveDonneesInstallees(const QString& programme) {
    const QString temoin = QStringLiteral("doigt0.gif");
    if (QFileInfo::exists(programme + temoin))
        return {};
    const QString d =
        avecBarre(QDir::cleanPath(programme + QStringLiteral("../share/lumenar-ascii")));
    return QFileInfo(d + temoin).isFile() ? d : QString();
}
} // namespace

void initialiseDossiers(const QString& dossierProgramme) {
    s_cheminProgramme = avecBarre(QDir::fromNativeSeparators(dossierProgramme));
    s_cheminFichiers = s_cheminProgramme;
    const QString installees = trouveDonneesInstallees(s_cheminProgramme);
    s_cheminDonnees = installees.isEmpty() ? s_cheminProgramme : installees;
    // An installed program never writes beside itself, even where it may (root, /usr/bin).
    if (!installees.isEmpty() || !inscriptible(s_cheminProgramme)) {
        const QString donnees = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (!donnees.isEmpty() && QDir().mkpath(donnees))
            s_cheminFichiers = avecBarre(donnees);
    }
}

void ajouteLigne(const QString& chemin, const QString& ligne) {
    QFile f(chemin);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        throw erreurFichier(f, errno);
    const QByteArray octets = texte::versAnsi(texte::sansControles(ligne)) + "\r\n";
    errno = 0;
    if (f.write(octets) != octets.size() || !f.flush())
        throw erreurFichier(f, errno);
    f.close();
}

void supprimeTelechargementsLaisses() {
    // Only the names the transport gives its files: the seconds of the day, ".dl".
    static const QRegularExpression nom(QStringLiteral("^(0|[1-9][0-9]{0,4})\\.dl$"));
    QDir dossier(s_cheminFichiers);
    const QStringList candidats =
        dossier.entryList({QStringLiteral("*.dl")}, QDir::Files | QDir::NoSymLinks | QDir::Hidden);
    for (const QString& n : candidats) {
        const QRegularExpressionMatch m = nom.match(n);
        // A file that cannot be removed stays, as one the transport fails to remove does.
        if (m.hasMatch() && m.captured(1).toInt() <= 86399)
            dossier.remove(n);
    }
}

void remplace(const QString& chemin, const QString& texte) {
    QSaveFile f(chemin);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly))
        throw erreurFichier(f, errno);
    const QByteArray octets = texte::versAnsi(texte);
    errno = 0;
    if (f.write(octets) != octets.size())
        throw erreurFichier(f, errno);
    // QSaveFile::commit() does not look at a failure of its final flush (a full disk): it
    // would put an empty or cut file in place of the old one and report success.
    errno = 0;
    if (!f.flush())
        throw erreurFichier(f, errno); // not committed: the old file stays
    errno = 0;
    if (!f.commit())
        throw erreurFichier(f, errno);
}

} // namespace fichiers
