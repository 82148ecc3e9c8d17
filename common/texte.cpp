#include "texte.h"

#include "cp1252.h"

#include <QList>

namespace texte {

QByteArray versAnsi(const QString& texte) {
    QByteArray octets;
    octets.reserve(texte.size());
    const auto points = texte.toUcs4();
    for (auto p : points)
        octets.append(static_cast<char>(cp1252::versOctet(p)));
    return octets;
}

QString depuisAnsi(const QByteArray& octets) {
    // One UTF-16 unit per byte, written in place: appending them one by one costs ten times
    // as much on a large job or drawing.
    QString texte;
    texte.reserve(octets.size());
    texte.resize(octets.size());
    char16_t* unites = reinterpret_cast<char16_t*>(texte.data());
    for (qsizetype i = 0; i < octets.size(); ++i)
        unites[i] =
            static_cast<char16_t>(cp1252::versUnicode(static_cast<unsigned char>(octets[i])));
    return texte;
}

} // namespace texte

namespace erreurs {

Erreur indiceHorsLimites() {
    return {kIndiceHorsLimites, QStringLiteral("L'indice n'appartient pas à la sélection.")};
}

Erreur nonConnecte() {
    return {kNonConnecte, QStringLiteral("Vous devez être connecté.")};
}

Erreur fichier(const QString& chemin, const QString& descriptionSysteme, long numero) {
    return {
        numero,
        QStringLiteral("Erreur d'accès au fichier « %1 » : %2").arg(chemin, descriptionSysteme)};
}

} // namespace erreurs
