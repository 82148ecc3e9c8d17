// SPDX-License-Identifier: GPL-3.0-or-later
#include "travail.h"

#include "texte.h"

namespace travail {

QByteArray ecritTravail(const QString& police, const QString& taille, const QString& texte) {
    return texte::versAnsi(QLatin1Char('[') + police + QLatin1Char(':') + taille +
                           QLatin1Char(']') + texte + QStringLiteral("\r\n"));
}

float litTaille(const QString& texte) {
    QString t = texte;
    t.replace(u',', u'.');
    return float(texte::nombreEnTete(t));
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

} // namespace travail
