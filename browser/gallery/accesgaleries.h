// Requests to the gallery server, and the catalogue loaders.
#pragma once

#include <QString>

#include <functional>

namespace AccesGaleries {

// Sends one command ("aff=..." with its values already encoded): appends the common
// parameters, writes the request into Galeries.log and returns the whole answer, the empty
// text when nothing could be fetched. Throws Erreur when Galeries.log or the temporary file
// cannot be written.
QString Requete(const QString& requete);

// A value as it may stand in a query: Windows-1252 bytes, A-Z a-z 0-9 - . _ ~ / kept, every
// other byte as %XX.
QString EncodeValeur(const QString& valeur);

// "http://" + host + "/zaq/galeries/?"; the host is LUMENAR_SERVEUR, else the setting
// Lumenar/"Serveur", else 127.0.0.1:8642.
QString urlBase();

// The catalogue loaders. Each logs its progress, logs a failure as "Erreur : " + its
// description and ends normally; ChargeInfos and ChargeDessin then give the empty text.
void ChargeCategories();
QString ChargeInfos();
void ChargeCategorie(const QString& sIDCat);
QString ChargeDessin(const QString& sRub, const QString& sDessin);
QString SupprimeZeros(const QString& texte);

// Whole seconds since local midnight (0..86399). Tests replace the clock.
int secondesDepuisMinuit();
void remplacerHorloge(std::function<int()> horloge);

} // namespace AccesGaleries
