// SPDX-License-Identifier: GPL-3.0-or-later
#include "texte.h"

#include "cp1252.h"
#include "nombre.h"

#include <QCoreApplication>
#include <QList>

#include <algorithm>

namespace texte {

double nombreEnTete(const QString& texte) {
    // Only ASCII can take part in a number: anything else ends it.
    QByteArray octets;
    octets.reserve(texte.size());
    for (QChar c : texte)
        octets.append(c.unicode() < 0x80 ? char(c.unicode()) : '\x01');
    return nombre::litDebut(std::string_view(octets.constData(), size_t(octets.size())));
}

QByteArray versAnsi(const QString& texte) {
    QByteArray octets;
    octets.reserve(texte.size());
    const auto points = texte.toUcs4();
    for (auto p : points)
        octets.append(static_cast<char>(cp1252::versOctet(p)));
    return octets;
}

QString depuisAnsi(const QByteArray& octets) {
    // Latin-1 is Windows-1252 but for 0x80..0x9F: decoded in bulk, then those few mended in
    // place; appending the units one by one costs ten times as much on a large text. An empty
    // input still gives an empty, non-null text.
    QString texte = QString::fromLatin1(octets);
    if (texte.isNull())
        return QStringLiteral("");
    const auto* o = reinterpret_cast<const unsigned char*>(octets.constData());
    char16_t* c = nullptr;
    for (qsizetype i = 0, n = octets.size(); i < n; ++i) {
        if (o[i] < 0x80 || o[i] >= 0xA0)
            continue;
        if (!c)
            c = reinterpret_cast<char16_t*>(texte.data());
        c[i] = static_cast<char16_t>(cp1252::versUnicode(o[i]));
    }
    return texte;
}

QString sansControles(const QString& texte, bool sautsDeLigne) {
    const auto controle = [sautsDeLigne](QChar c) {
        return c.category() == QChar::Other_Control &&
               !(sautsDeLigne && (c == QLatin1Char('\r') || c == QLatin1Char('\n')));
    };
    // Nothing copied in the usual case, a message without any.
    if (std::none_of(texte.begin(), texte.end(), controle))
        return texte;
    QString t = texte;
    for (QChar& c : t)
        if (controle(c))
            c = QLatin1Char(' ');
    return t;
}

} // namespace texte

namespace erreurs {

Erreur memoireInsuffisante() {
    return {kMemoireInsuffisante, QCoreApplication::translate("erreurs", "Mémoire insuffisante.")};
}

Erreur indiceHorsLimites() {
    return {kIndiceHorsLimites,
            QCoreApplication::translate("erreurs", "L'indice n'appartient pas à la sélection.")};
}

Erreur nonConnecte() {
    return {kNonConnecte, QCoreApplication::translate("erreurs", "Vous devez être connecté.")};
}

Erreur fichier(const QString& chemin, const QString& descriptionSysteme, long numero) {
    return {numero, QCoreApplication::translate("erreurs", "Erreur d'accès au fichier « %1 » : %2")
                        .arg(chemin, descriptionSysteme)};
}

} // namespace erreurs
