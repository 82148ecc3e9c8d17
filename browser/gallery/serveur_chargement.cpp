// SPDX-License-Identifier: GPL-3.0-or-later
#include "gallery/catalogue.h"
#include "gallery/serveur.h"
#include "platform/hote.h"
#include "platform/plateforme.h"
#include "texte.h"

#include <QCoreApplication>

#include <exception>

namespace serveur {

namespace {

// A loader's failure is logged, never shown; the rest of its steps are skipped.
template <typename F> bool protege(F&& etapes) {
    // Runs the steps in order and stops at the first exception, so true means that they all
    // finished. What earlier steps did is not undone, and an exception of neither type caught
    // below goes on to the caller.
    try {
        etapes();
        return true;
    } catch (const Erreur& e) {
        journalise(QCoreApplication::translate("serveur", "Erreur : %1").arg(e.description));
    } catch (const std::exception& e) {
        journalise(QCoreApplication::translate("serveur", "Erreur : %1")
                       .arg(QString::fromLocal8Bit(e.what())));
    }
    return false;
}

// "Liste reçue (12,5 Ko).": the size in the system's figures, the words in the interface's.
QString avecTaille(const char* texte, const QString& reponse) {
    // The callers mark their literal with QT_TRANSLATE_NOOP so that the translation tools find it;
    // the lookup happens here. The size handed on counts UTF-16 units, not bytes received.
    return QCoreApplication::translate("serveur", texte).arg(catalogue::tailleKo(reponse.size()));
}
} // namespace

QString supprimeZeros(const QString& texte) {
    return catalogue::supprimeZeros(texte);
}

void chargeCategories(const std::function<void(QStringView, QStringView)>& recoit) {
    protege([&] {
        journalise(QCoreApplication::translate("serveur", "Connexion..."));
        plateforme::traiteEvenements();
        const QString reponse = interroge(QStringLiteral("aff=cat"));
        journalise(QCoreApplication::translate("serveur", "Connecté. Réception de la liste..."));
        // The views point into `reponse`, which lives until the end of this lambda, so `recoit`
        // must copy what it keeps. An exception thrown by `recoit` ends the loading and is logged
        // like a failed request; the categories already handed over stay with the receiver.
        catalogue::parcourtCategories(
            reponse, [&](const catalogue::EntreeVue& e) { recoit(e.nom, e.identifiant); });
        journalise(avecTaille(QT_TRANSLATE_NOOP("serveur", "Liste reçue (%1 Ko)."), reponse));
    });
}

QString chargeInfos() {
    QString resultat;
    protege([&] {
        journalise(QCoreApplication::translate("serveur", "Obtention des infos..."));
        plateforme::traiteEvenements();
        // Assigned only once the request and the reading of the counters have both succeeded; if
        // either throws, the text returned stays empty.
        resultat = catalogue::compteurs(interroge(QStringLiteral("aff=cpt")));
        journalise(QCoreApplication::translate("serveur", "Infos reçues."));
    });
    return resultat;
}

void chargeCategorie(const QString& identifiant, const std::function<void(QStringView)>& recoit) {
    const QString id = catalogue::rogneEspaces(identifiant);
    // Tested before protege(), so these identifiers cause no request and no log line, and `recoit`
    // is not called. The comparison with "BASE" is case-sensitive.
    if (id.isEmpty() || id == QLatin1String("BASE"))
        return;
    protege([&] {
        journalise(QCoreApplication::translate("serveur", "Réception de la liste..."));
        plateforme::traiteEvenements();
        const QString reponse = interroge(QStringLiteral("aff=aff_cat&cat=") + encodeValeur(id));
        catalogue::parcourtDessins(reponse, recoit);
        journalise(avecTaille(QT_TRANSLATE_NOOP("serveur", "Liste reçue (%1 Ko)."), reponse));
    });
}

// The rubric is kept as given and only the drawing's name loses its zeros: "Mer" and "007" give
// "Mer/7.txt". The result is not encoded yet; chargeDessin() does that when it builds the request.
QString fichierDessin(const QString& rubrique, const QString& dessin) {
    return rubrique + QLatin1Char('/') + supprimeZeros(dessin) + QStringLiteral(".txt");
}

Dessin chargeDessin(const QString& rubrique, const QString& dessin) {
    Dessin d;
    // Set before the request, so the caller gets the server's name for the drawing even when the
    // loading fails.
    d.fichier = fichierDessin(rubrique, dessin);
    QString texte;
    // `texte` is filled before the last log call, so it could hold an answer although a later step
    // threw; the result of protege() decides, not the text.
    const bool recu = protege([&] {
        journalise(QCoreApplication::translate("serveur", "Réception du dessin..."));
        plateforme::traiteEvenements();
        texte = catalogue::normaliseFinsDeLigne(
            interroge(QStringLiteral("aff=dessin&filename=") + encodeValeur(d.fichier)));
        // The size logged is that of the text after its line ends were normalised, unlike the
        // lists, which are measured as received.
        journalise(avecTaille(QT_TRANSLATE_NOOP("serveur", "Dessin reçu (%1 Ko)."), texte));
    });
    // A failed load shows as an empty drawing.
    if (!recu)
        texte.clear();
    // Also run on the empty text of a failed load, so both cases fill the fields the same way.
    // `texte` is moved from here and must not be read afterwards.
    catalogue::Entete e = catalogue::entete(std::move(texte));
    d.entete = e.present;
    d.note = e.note;
    d.votes = e.votes;
    d.commentaires = e.comms;
    d.texte = std::move(e.dessin);
    return d;
}

} // namespace serveur
