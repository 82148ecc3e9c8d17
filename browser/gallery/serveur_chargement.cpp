// SPDX-License-Identifier: GPL-3.0-or-later
#include "gallery/catalogue.h"
#include "gallery/serveur.h"
#include "platform/hote.h"
#include "platform/plateforme.h"
#include "texte.h"

#include <exception>

namespace serveur {

namespace {

// A loader's failure is logged, never shown; the rest of its steps are skipped.
template <typename F> bool protege(F&& etapes) {
    // The result tells a run to the end from one cut short, which chargeDessin needs to drop a
    // partial text. Exceptions of other types still reach the caller.
    try {
        etapes();
        return true;
    } catch (const Erreur& e) {
        journalise(QStringLiteral("Erreur : ") + e.description);
    } catch (const std::exception& e) {
        journalise(QStringLiteral("Erreur : ") + QString::fromLocal8Bit(e.what()));
    }
    return false;
}

// Counts the characters of the decoded text, not the bytes received; for a drawing, that is after
// its line ends were normalised.
QString taille(const QString& reponse) {
    return QStringLiteral(" (") + catalogue::tailleKo(reponse.size()) + QStringLiteral(" Ko).");
}
} // namespace

QString supprimeZeros(const QString& texte) {
    return catalogue::supprimeZeros(texte);
}

void chargeCategories(const std::function<void(QStringView, QStringView)>& recoit) {
    protege([&] {
        journalise(QStringLiteral("Connexion..."));
        plateforme::traiteEvenements();
        // A failed transfer does not throw: litUrl logs the reason and the steps go on with the
        // text it returns. What reaches `protege` from there is a file that could not be written
        // or opened.
        const QString reponse = interroge(QStringLiteral("aff=cat"));
        journalise(QStringLiteral("Connecté. Réception de la liste..."));
        // The views passed to `recoit` point into `reponse`, which dies with this block, so a
        // receiver must copy what it keeps. Its own exceptions are caught here too, ending the
        // list early.
        catalogue::parcourtCategories(
            reponse, [&](const catalogue::EntreeVue& e) { recoit(e.nom, e.identifiant); });
        journalise(QStringLiteral("Liste reçue") + taille(reponse));
    });
}

QString chargeInfos() {
    QString resultat;
    protege([&] {
        journalise(QStringLiteral("Obtention des infos..."));
        plateforme::traiteEvenements();
        // Assigned only once both calls have succeeded, so a throw leaves the empty text.
        resultat = catalogue::compteurs(interroge(QStringLiteral("aff=cpt")));
        journalise(QStringLiteral("Infos reçues."));
    });
    return resultat;
}

void chargeCategorie(const QString& identifiant, const std::function<void(QStringView)>& recoit) {
    const QString id = catalogue::rogneEspaces(identifiant);
    // Returns before anything is logged or requested, and `recoit` is not called.
    if (id.isEmpty() || id == QLatin1String("BASE"))
        return;
    protege([&] {
        journalise(QStringLiteral("Réception de la liste..."));
        plateforme::traiteEvenements();
        const QString reponse = interroge(QStringLiteral("aff=aff_cat&cat=") + encodeValeur(id));
        catalogue::parcourtDessins(reponse, recoit);
        journalise(QStringLiteral("Liste reçue") + taille(reponse));
    });
}

// "chats" and "0042" give "chats/42.txt". The result is not encoded; chargeDessin does that when
// it builds the query.
QString fichierDessin(const QString& rubrique, const QString& dessin) {
    return rubrique + QLatin1Char('/') + supprimeZeros(dessin) + QStringLiteral(".txt");
}

Dessin chargeDessin(const QString& rubrique, const QString& dessin) {
    Dessin d;
    // Set before the request, so that even a drawing that failed to load keeps its server name.
    d.fichier = fichierDessin(rubrique, dessin);
    QString texte;
    const bool recu = protege([&] {
        journalise(QStringLiteral("Réception du dessin..."));
        plateforme::traiteEvenements();
        texte = catalogue::normaliseFinsDeLigne(
            interroge(QStringLiteral("aff=dessin&filename=") + encodeValeur(d.fichier)));
        journalise(QStringLiteral("Dessin reçu") + taille(texte));
    });
    // A failed load shows as an empty drawing.
    if (!recu)
        texte.clear();
    // Runs outside `protege`, on the empty text as well, so the fields are filled the same way
    // after a failure. `texte` is moved from here and must not be read afterwards.
    catalogue::Entete e = catalogue::entete(std::move(texte));
    d.entete = e.present;
    d.note = e.note;
    d.votes = e.votes;
    d.commentaires = e.comms;
    d.texte = std::move(e.dessin);
    return d;
}

} // namespace serveur
