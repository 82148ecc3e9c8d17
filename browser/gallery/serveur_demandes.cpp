// SPDX-License-Identifier: GPL-3.0-or-later
#include "gallery/catalogue.h"
#include "gallery/serveur.h"
#include "platform/hote.h"

#include <QCoreApplication>

namespace serveur {

namespace {
// The server's words made fit for one line of the log: every control character (line breaks,
// escapes, bidirectional marks…) a space, spaces run together, bounded.
QString raisonLisible(QStringView brute) {
    QString raison;
    raison.reserve(std::min(brute.size(), kLongueurMaxRaison + 1));
    for (const QChar c : brute) {
        const QChar lisible = c.isPrint() ? c : QChar(u' ');
        if (lisible == u' ' && (raison.isEmpty() || raison.endsWith(u' ')))
            continue;
        raison += lisible;
        if (raison.size() > kLongueurMaxRaison)
            break;
    }
    if (raison.size() > kLongueurMaxRaison) {
        raison.truncate(kLongueurMaxRaison - 1);
        raison += u'…';
    }
    while (raison.endsWith(u' '))
        raison.chop(1);
    return raison;
}
} // namespace

Accord lisAccord(const QString& reponse) {
    Accord a{reponse.toLower().contains(QLatin1String("ok")), reponse};
    if (a.accepte)
        return a;
    static const QString debut = QStringLiteral("\nMotif : ");
    const qsizetype ligne = reponse.indexOf(debut);
    if (ligne < 0)
        return a;
    const qsizetype texte = ligne + debut.size();
    qsizetype fin = reponse.indexOf(u'\n', texte);
    if (fin < 0)
        fin = reponse.size();
    a.raison = raisonLisible(QStringView(reponse).mid(texte, fin - texte));
    // The box shows the refusal as it would without its reason: the line before it keeps its
    // line end, whatever follows the reason stays.
    a.reponse = reponse.left(ligne + 1) + reponse.mid(fin + 1);
    return a;
}

void journaliseRaison(const Accord& accord) {
    if (!accord.accepte && !accord.raison.isEmpty())
        journalise(QCoreApplication::translate("serveur", "Erreur : %1").arg(accord.raison));
}

Accord vote(const QString& fichier, int note) {
    return lisAccord(interroge(QStringLiteral("aff=vote&note=") + QString::number(note) +
                               QStringLiteral("&filename=") + encodeValeur(fichier)));
}

QString commentaires(const QString& fichier) {
    return interroge(QStringLiteral("aff=comm&filename=") + encodeValeur(fichier));
}

Accord publieCommentaire(const QString& fichier, const QString& nom, const QString& commentaire) {
    return lisAccord(interroge(QStringLiteral("aff=pcomm&filename=") + encodeValeur(fichier) +
                               QStringLiteral("&nom=") + encodeValeur(nom) +
                               QStringLiteral("&mess=") + encodeValeur(commentaire)));
}

QList<LigneResultat> cherche(const QString& requete) {
    return lisResultats(interroge(QStringLiteral("aff=rech&req=") + encodeValeur(requete)));
}

QString statistiques() {
    return catalogue::normaliseFinsDeLigne(interroge(QStringLiteral("aff=cpt&complet=1")));
}

} // namespace serveur
