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
    QString texte;
    texte.reserve(octets.size());
    for (char o : octets) {
        const char32_t p = cp1252::versUnicode(static_cast<unsigned char>(o));
        texte.append(QChar(static_cast<char16_t>(p)));
    }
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
