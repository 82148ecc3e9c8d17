#include "demarrage.h"

#include "lanceurapercu.h"
#include "outils.h"
#include "texte.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace demarrage {

float litTaille(const QString& texte) {
    QString t = texte;
    t.replace(u',', u'.');
    return float(kopi::nombreEnTete(t));
}

TravailImpression decoupeTravail(const QString& texte) {
    // A header opens the text: "[", the font name, ":", the size, "]". A "[" further on, or a
    // "]" before the ":", belongs to the drawing.
    const qsizetype fermant = texte.startsWith(u'[') ? texte.indexOf(u']') : -1;
    const qsizetype deuxPoints = fermant < 0 ? -1 : texte.left(fermant).indexOf(u':');
    if (deuxPoints < 0)
        return {QStringLiteral("Courier New"), 8.0f, texte};
    return {texte.mid(1, deuxPoints - 1),
            litTaille(texte.mid(deuxPoints + 1, fermant - deuxPoints - 1)), texte.mid(fermant + 1)};
}

QString extraitChemin(const QStringList& arguments) {
    QString chemin = arguments.join(u' ');
    // Only spaces are trimmed, as on the command line they come from.
    qsizetype debut = 0, fin = chemin.size();
    while (debut < fin && chemin.at(debut) == u' ')
        ++debut;
    while (fin > debut && chemin.at(fin - 1) == u' ')
        --fin;
    chemin = chemin.mid(debut, fin - debut);
    chemin.remove(u'"');
    return chemin;
}

bool travailExiste(const QString& chemin) {
    if (chemin.isEmpty())
        return false;
    const QFileInfo info(chemin);
    return info.isFile() && !info.isHidden();
}

TravailImpression litEtSupprimeTravail(const QString& chemin) {
    QByteArray octets;
    {
        QFile f(chemin);
        errno = 0;
        if (!f.open(QIODevice::ReadOnly))
            throw kopi::erreurSysteme(chemin, errno ? errno : EACCES);
        octets = f.readAll();
        if (f.error() != QFileDevice::NoError)
            throw erreurs::fichier(chemin, f.errorString());
    }
    const QString texte = texte::depuisAnsi(octets);
    if (::unlink(QFile::encodeName(chemin).constData()) != 0)
        throw kopi::erreurSysteme(chemin, errno);
    return decoupeTravail(texte);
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
