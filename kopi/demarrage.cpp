#include "demarrage.h"

#include "lanceurapercu.h"
#include "outils.h"
#include "texte.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace demarrage {

namespace {
constexpr qint64 kMorceau = 1 << 20;
} // namespace

float litTaille(const QString& texte) {
    QString t = texte;
    t.replace(u',', u'.');
    return float(kopi::nombreEnTete(t));
}

TravailImpression decoupeTravail(QString texte) {
    // A header opens the text: "[", the font name, ":", the size, "]". A "[" further on, or a
    // "]" before the ":", belongs to the drawing.
    const QStringView vue(texte);
    const qsizetype fermant = vue.startsWith(u'[') ? vue.indexOf(u']') : -1;
    const qsizetype deuxPoints = fermant < 0 ? -1 : vue.left(fermant).indexOf(u':');
    if (deuxPoints < 0)
        return {QStringLiteral("Courier New"), 8.0f, std::move(texte)};
    TravailImpression t{vue.mid(1, deuxPoints - 1).toString(),
                        litTaille(vue.mid(deuxPoints + 1, fermant - deuxPoints - 1).toString()),
                        {}};
    // The body stays where it is: a job may be hundreds of megabytes.
    texte.remove(0, fermant + 1);
    t.texte = std::move(texte);
    return t;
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

bool travailExiste(const QString& chemin) {
    if (chemin.isEmpty())
        return false;
    const QFileInfo info(chemin);
    return info.isFile() && !info.isHidden();
}

TravailImpression litEtSupprimeTravail(const QString& chemin) {
    QString texte;
    {
        QFile f(chemin);
        errno = 0;
        if (!f.open(QIODevice::ReadOnly))
            throw kopi::erreurSysteme(chemin, errno ? errno : EACCES);
        // Decoded a piece at a time, one character per byte: the file's bytes are never held
        // beside the whole text.
        texte.reserve(qsizetype(f.size()));
        for (;;) {
            const QByteArray morceau = f.read(kMorceau);
            if (morceau.isEmpty())
                break;
            texte.append(texte::depuisAnsi(morceau));
        }
        if (f.error() != QFileDevice::NoError)
            throw erreurs::fichier(chemin, f.errorString());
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
