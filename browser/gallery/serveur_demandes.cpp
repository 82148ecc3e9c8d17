// SPDX-License-Identifier: GPL-3.0-or-later
#include "gallery/catalogue.h"
#include "gallery/serveur.h"

namespace serveur {

Accord lisAccord(const QString& reponse) {
    return {reponse.toLower().contains(QLatin1String("ok")), reponse};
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
