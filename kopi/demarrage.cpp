// SPDX-License-Identifier: GPL-3.0-or-later
#include "demarrage.h"

#include "lanceurapercu.h"
#include "outils.h"
#include "texte.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <new>
#include <unistd.h>

namespace demarrage {

namespace {
constexpr qint64 kMorceau = 1 << 20;

Erreur tropVolumineux(const QString& chemin, qint64 taille) {
    constexpr qint64 kMo = 1 << 20;
    return erreurs::fichier(
        chemin,
        QCoreApplication::translate("demarrage",
                                    "travail trop volumineux pour l'aperçu (%1 Mo, au plus %2 Mo).")
            .arg((taille + kMo - 1) / kMo)
            .arg(kTailleMaxTravail / kMo),
        kopi::kMemoireInsuffisante);
}
} // namespace

std::optional<Information> demandeInformation(const QStringList& arguments) {
    if (arguments.size() != 1)
        return std::nullopt;
    const QString& a = arguments.front();
    if (a == QLatin1String("--help") || a == QLatin1String("-h"))
        return Information::Aide;
    if (a == QLatin1String("--version"))
        return Information::Version;
    return std::nullopt;
}

QString information(Information demande) {
    if (demande == Information::Version)
        return QStringLiteral("kopi (Lumenar ASCII) " LUMENAR_VERSION "\n");
    return QCoreApplication::translate(
        "demarrage",
        "Usage : kopi TRAVAIL\n"
        "Aperçu avant impression des dessins de Lumenar ASCII : montre TRAVAIL, un\n"
        "fichier « .kopi » écrit par le navigateur lumenar-ascii, le supprime dès qu'il\n"
        "l'a lu, et l'imprime sur l'imprimante choisie dans sa fenêtre.\n"
        "\n"
        "  -h, --help  affiche cette aide et s'arrête\n"
        "  --version   affiche la version et s'arrête\n");
}

QString extraitChemin(const QStringList& arguments) {
    QString chemin = arguments.join(u' ');
    // Only spaces are trimmed, as on the command line they come from.
    qsizetype debut = 0, fin = chemin.size();
    while (debut < fin && chemin.at(debut) == u' ')
        ++debut;
    while (fin > debut && chemin.at(fin - 1) == u' ')
        --fin;
    // One pair of quotes around the whole path is the command line's; a quote inside is
    // part of a name.
    if (fin - debut >= 2 && chemin.at(debut) == u'"' && chemin.at(fin - 1) == u'"') {
        ++debut;
        --fin;
    }
    return chemin.mid(debut, fin - debut);
}

bool cheminVisible(const QString& chemin) {
    if (chemin.isEmpty())
        return false;
    const QFileInfo info(chemin);
    return info.exists() && !info.isHidden();
}

void verifieTravail(const QString& chemin) {
    // kopi deletes what it reads: anything but a job of the browser's is refused untouched.
    const QFileInfo info(chemin);
    if (info.isDir())
        throw erreurs::fichier(chemin,
                               QCoreApplication::translate(
                                   "demarrage", "c'est un dossier, pas un travail d'impression."),
                               kopi::kNomFichierIncorrect);
    const QString nom = info.fileName();
    if (!info.isFile() || !nom.endsWith(QLatin1String(kExtensionTravail)) ||
        nom.size() <= qsizetype(sizeof kExtensionTravail - 1))
        throw erreurs::fichier(
            chemin,
            QCoreApplication::translate("demarrage",
                                        "ce n'est pas un travail d'impression (fichier « %1 »).")
                .arg(QLatin1String(kExtensionTravail)),
            kopi::kNomFichierIncorrect);
    if (info.size() > kTailleMaxTravail)
        throw tropVolumineux(chemin, info.size());
}

TravailImpression litEtSupprimeTravail(const QString& chemin) {
    verifieTravail(chemin);
    QString texte;
    try {
        QFile f(chemin);
        errno = 0;
        if (!f.open(QIODevice::ReadOnly))
            throw kopi::erreurSysteme(chemin, errno ? errno : EACCES);
        // Again on the file opened: it may have been replaced since it was checked.
        if (f.size() > kTailleMaxTravail)
            throw tropVolumineux(chemin, f.size());
        // Decoded a piece at a time, one character per byte: the file's bytes are never held
        // beside the whole text.
        texte.reserve(qsizetype(f.size()));
        for (;;) {
            const QByteArray morceau = f.read(kMorceau);
            if (morceau.isEmpty())
                break;
            // A file that grows while it is read stops at the limit all the same.
            if (texte.size() + morceau.size() > kTailleMaxTravail)
                throw tropVolumineux(chemin, texte.size() + morceau.size());
            texte.append(texte::depuisAnsi(morceau));
        }
        if (f.error() != QFileDevice::NoError)
            throw erreurs::fichier(chemin, f.errorString());
    } catch (const std::bad_alloc&) {
        throw erreurs::fichier(
            chemin,
            QCoreApplication::translate("demarrage", "mémoire insuffisante pour lire le travail."),
            kopi::kMemoireInsuffisante);
    }
    if (::unlink(QFile::encodeName(chemin).constData()) != 0)
        throw kopi::erreurSysteme(chemin, errno);
    return decoupeTravail(std::move(texte));
}

bool demarre(const QString& chemin) {
    TravailImpression travail;
    try {
        travail = litEtSupprimeTravail(chemin);
    } catch (const Erreur& e) {
        kopi::afficheErreur(e);
        return false;
    }
    LanceurApercu lanceur;
    lanceur.ouvre(travail.texte, travail.police, travail.taille);
    return lanceur.fenetre() != nullptr;
}

} // namespace demarrage
