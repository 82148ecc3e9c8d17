// SPDX-License-Identifier: GPL-3.0-or-later
// QString <-> Windows-1252 bytes, and the error type of the desktop programs.
#pragma once

#include <QByteArray>
#include <QString>

namespace texte {

QByteArray versAnsi(const QString& texte);
QString depuisAnsi(const QByteArray& octets);

// The text with every control character (NUL, escape, ...) as a space, the line breaks (CR,
// LF) too unless `sautsDeLigne` keeps them: what a link or a server put in a message cannot
// cut a log line or hide in it.
QString sansControles(const QString& texte, bool sautsDeLigne = false);

// The number at the start of a text, a point as the decimal separator, 0 when none; only
// ASCII takes part in it.
double nombreEnTete(const QString& texte);

} // namespace texte

// The one failure type: a number in the classic runtime numbering and a description, written in
// French and shown in the interface's language.
struct Erreur {
    long numero = 0;
    QString description;
};

namespace erreurs {
inline constexpr long kMemoireInsuffisante = 7;
inline constexpr long kIndiceHorsLimites = 9;
inline constexpr long kFichierIntrouvable = 53;
inline constexpr long kFichierDejaOuvert = 55;
inline constexpr long kEcritureImpossible = 61; // disk full
inline constexpr long kPermissionRefusee = 70;
inline constexpr long kAccesChemin = 75;
inline constexpr long kNonConnecte = 99;
inline constexpr long kImpression = 482;

Erreur memoireInsuffisante();
Erreur indiceHorsLimites();
Erreur nonConnecte();
// An I/O failure of a file, numbered after the kind of failure, described with the system's words.
Erreur fichier(const QString& chemin, const QString& descriptionSysteme,
               long numero = kAccesChemin);
} // namespace erreurs
