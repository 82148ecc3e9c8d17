/*
 * Turns a job file on disk into a print window. The command line gives back the path, the file is
 * read and then deleted, its optional header is split from the drawing, and font, size and text go
 * to Imprime. Main drives the last steps and shows an error box when reading or deleting fails, so
 * no window opens for such a job.
 */
#include "module1.h"

#include "imprime.h"
#include "outils.h"
#include "texte.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace Module1 {

float LitNombre(const QString& texte) {
    QString t = texte;
    t.replace(u',', u'.');
    return float(kopi::nombreEnTete(t));
}

// "[Arial:10]abc" has its "]" at 9 and its ":" at 6, giving "Arial", 10 and "abc". Without a
// header the whole text is the drawing, in Courier New at 8 points.
TravailImpression DecoupeTravail(const QString& texte) {
    // A header opens the text: "[", the font name, ":", the size, "]". A "[" further on, or a
    // "]" before the ":", belongs to the drawing.
    const qsizetype p = texte.startsWith(u'[') ? texte.indexOf(u']') : -1;
    const qsizetype sep = p < 0 ? -1 : texte.left(p).indexOf(u':');
    if (sep < 0)
        return {QStringLiteral("Courier New"), 8.0f, texte};
    return {texte.mid(1, sep - 1), LitNombre(texte.mid(sep + 1, p - sep - 1)), texte.mid(p + 1)};
}

QString CheminDepuisArguments(const QStringList& arguments) {
    QString chemin = arguments.join(u' ');
    // Only spaces are trimmed, as on the command line they come from.
    qsizetype debut = 0, fin = chemin.size();
    while (debut < fin && chemin.at(debut) == u' ')
        ++debut;
    while (fin > debut && chemin.at(fin - 1) == u' ')
        --fin;
    // Quotes go after the trimming, so spaces just inside a pair of outer quotes stay part of the
    // path.
    chemin = chemin.mid(debut, fin - debut);
    chemin.remove(u'"');
    return chemin;
}

bool TravailExiste(const QString& chemin) {
    if (chemin.isEmpty())
        return false;
    const QFileInfo info(chemin);
    return info.isFile() && !info.isHidden();
}

TravailImpression LitEtSupprimeTravail(const QString& chemin) {
    QByteArray octets;
    {
        QFile f(chemin);
        // Cleared so that an old value is not reported when open fails without setting errno;
        // EACCES then stands in.
        errno = 0;
        if (!f.open(QIODevice::ReadOnly))
            throw kopi::erreurSysteme(chemin, errno ? errno : EACCES);
        octets = f.readAll();
        if (f.error() != QFileDevice::NoError)
            throw erreurs::fichier(chemin, f.errorString());
    }
    const QString texte = texte::depuisAnsi(octets);
    // Deleted only once the file is closed and wholly read: a read error leaves the job on disk.
    if (::unlink(QFile::encodeName(chemin).constData()) != 0)
        throw kopi::erreurSysteme(chemin, errno);
    return DecoupeTravail(texte);
}

bool Main(const QString& chemin) {
    TravailImpression travail;
    try {
        travail = LitEtSupprimeTravail(chemin);
    } catch (const Erreur& e) {
        kopi::boiteErreur(e);
        return false;
    }
    Imprime imprime;
    imprime.ImprimerASCII(travail.texte, travail.police, travail.taille);
    return imprime.fenetre() != nullptr;
}

} // namespace Module1
