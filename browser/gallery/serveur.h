// SPDX-License-Identifier: GPL-3.0-or-later
// Requests to the gallery server, and the catalogue loaders.
#pragma once

#include "gallery/recherche.h"
#include "transport/telechargement.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

namespace serveur {

// Sends one command ("aff=..." with its values already encoded): appends the common
// parameters, writes the request into Galeries.log and returns the whole answer, fetched
// through the file "<seconds since midnight>.dl" of cheminFichiers(); the empty text when
// nothing could be fetched. Throws Erreur when Galeries.log or the temporary file
// cannot be written.
QString interroge(const QString& requete);

// The client every request to the gallery goes through.
Telechargeur& telechargeur();

// A value as it may stand in a query: Windows-1252 bytes, A-Z a-z 0-9 - . _ ~ / kept, every
// other byte as %XX.
QString encodeValeur(const QString& valeur);

// "http://" + host + "/zaq/galeries/?"; the host is LUMENAR_SERVEUR, else the setting
// Lumenar/"Serveur", else 127.0.0.1:8642. A value that begins with "https://" or "http://" is
// used as written, without its trailing "/".
QString urlBase();
// The gallery's address as urlBase() takes it: what the user sees and may change.
QString adresseGalerie();

// Asks the gallery at `adresse` (as the setting "Serveur" holds it) for its counters:
// empty when it answered, else why not, as the log says it.
QString essaieGalerie(const QString& adresse);
// `adresse` becomes the setting "Serveur" and the gallery of every request from now on
// (LUMENAR_SERVEUR no longer wins over it).
void choisitGalerie(const QString& adresse);

// The client name sent with every request; empty until the first Connexion.
QString nomClient();
void definitNomClient(const QString& nom);

// The catalogue loaders. Each logs its progress, logs a failure as "Erreur : " + its
// description and ends normally; chargeInfos then gives the empty text, chargeDessin a
// drawing with no text and no header.
// The categories come one by one, in the answer's order: the display name and the identifier,
// as views into the answer that last for the call only.
void chargeCategories(const std::function<void(QStringView, QStringView)>& recoit);
QString chargeInfos();
// The drawings of one sub-category, by name, in the answer's order; each name is a view that
// lasts for the call only.
void chargeCategorie(const QString& identifiant, const std::function<void(QStringView)>& recoit);

// A drawing as the server sends it, its header read.
struct Dessin {
    QString fichier{}; // the name the server knows it by (fichierDessin)
    QString texte{};   // lines ended by CR LF, header removed
    bool entete = false;
    double note = 0;         // rounded down
    double votes = 0;        // rounded down
    double commentaires = 0; // rounded down
};
// The drawing's name on the server: rubrique + "/" + the name without its leading zeros +
// ".txt".
QString fichierDessin(const QString& rubrique, const QString& dessin);
Dessin chargeDessin(const QString& rubrique, const QString& dessin);
QString supprimeZeros(const QString& texte);

// The server's word on a request that changes something (a vote, a comment): accepted when
// the answer, lower-cased, holds "ok" anywhere, a bare "OK" or a sentence; anything else, the
// empty text included, is a refusal. A refusal may give its reason on a later line of its
// own that begins with "Motif : ": that line is the reason, taken out of what the box shows.
struct Accord {
    bool accepte = false;
    QString reponse{}; // the answer as received, its reason's line left out: what a refusal shows
    QString raison{};  // plain text on one line, at most kLongueurMaxRaison characters; or empty
};
Accord lisAccord(const QString& reponse);
inline constexpr qsizetype kLongueurMaxRaison = 200;
// "Erreur : " + the refusal's reason in the log, when it gave one.
void journaliseRaison(const Accord& accord);

// The calls the windows make, each one request through interroge (so each may throw what it
// throws); every value is encoded on the way. The caller logs around them.
// A rating of 1 to 5 for the drawing named `fichier` on the server.
Accord vote(const QString& fichier, int note);
// The drawing's comments as one text, its inline markup untouched; empty without an answer.
QString commentaires(const QString& fichier);
// Posts a comment under `nom`; both go as they are, spaces included.
Accord publieCommentaire(const QString& fichier, const QString& nom, const QString& commentaire);
// The rows found for `requete`, in the answer's order.
QList<LigneResultat> cherche(const QString& requete);
// The full statistics page, lines ended by CR LF, its inline markup untouched.
QString statistiques();

// Whole seconds since local midnight (0..86399). Tests replace the clock.
int secondesDepuisMinuit();
void remplaceHorloge(std::function<int()> horloge);

} // namespace serveur
