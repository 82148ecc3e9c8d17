/*
 * Fetches the category list, the counters, a category's drawings and a single drawing from the
 * gallery server. Each loader runs its steps inside protege: log, call laisserEvenements, send the
 * request with Requete, then have the catalogue functions read the answer. Lists go entry by entry
 * to the main window, while counters and drawings are returned to the caller. A failure ends up in
 * the log, so callers see only an empty text or a list that received nothing more.
 */
#include "accesgaleries.h"
#include "catalogue.h"
#include "mdiform1.h"
#include "plateforme.h"

#include <exception>

namespace AccesGaleries {

namespace {

// A loader's failure is logged, never shown; the rest of its steps are skipped.
template <typename F> bool protege(F&& etapes) {
    // Exceptions of any other type are not caught here and leave through the loader.
    try {
        etapes();
        return true;
    } catch (const Erreur& e) {
        journal(QStringLiteral("Erreur : ") + e.description);
    } catch (const std::exception& e) {
        journal(QStringLiteral("Erreur : ") + QString::fromLocal8Bit(e.what()));
    }
    return false;
}

// The size counts the QString's UTF-16 units, not the bytes received.
QString taille(const QString& reponse) {
    return QStringLiteral(" (") + catalogue::tailleKo(reponse.size()) + QStringLiteral(" Ko).");
}
} // namespace

QString SupprimeZeros(const QString& texte) {
    return catalogue::SupprimeZeros(texte);
}

void ChargeCategories() {
    protege([] {
        journal(QStringLiteral("Connexion..."));
        plateforme::laisserEvenements();
        const QString reponse = Requete(QStringLiteral("aff=cat"));
        const QStringList lignes = catalogue::lignes(reponse);
        journal(QStringLiteral("Connecté. Réception de la liste..."));
        MDIForm1* m = fenetrePrincipale();
        // An answer ending with LF has a last, empty line, which is handed on too, as an empty
        // name with "BASE". Without a main window the lines are still read and the size logged.
        for (const QString& ligne : lignes) {
            const catalogue::Entree e = catalogue::ligneCategorie(ligne);
            if (m)
                m->RecoitListeCat(e.nom, e.identifiant);
        }
        journal(QStringLiteral("Liste reçue") + taille(reponse));
    });
}

// An empty result means either a failed request or an answer of fewer than three lines; the caller
// cannot tell them apart.
QString ChargeInfos() {
    QString resultat;
    protege([&] {
        journal(QStringLiteral("Obtention des infos..."));
        plateforme::laisserEvenements();
        resultat = catalogue::compteurs(Requete(QStringLiteral("aff=cpt")));
        journal(QStringLiteral("Infos reçues."));
    });
    return resultat;
}

void ChargeCategorie(const QString& sIDCat) {
    const QString id = catalogue::rogneEspaces(sIDCat);
    // "BASE" is the label decoupeCategorie gives to lines without an identifier, so there is
    // nothing to ask the server for.
    if (id.isEmpty() || id == QLatin1String("BASE"))
        return;
    protege([&] {
        journal(QStringLiteral("Réception de la liste..."));
        plateforme::laisserEvenements();
        const QString reponse = Requete(QStringLiteral("aff=aff_cat&cat=") + EncodeValeur(id));
        MDIForm1* m = fenetrePrincipale();
        for (const QString& ligne : catalogue::lignes(reponse)) {
            bool compte = false;
            const QString nom = catalogue::ligneDessin(ligne, &compte);
            // `compte` filters out lines without a ".", including the empty one after a final LF.
            if (compte && m)
                m->RecoitListeSousCat(nom);
        }
        journal(QStringLiteral("Liste reçue") + taille(reponse));
    });
}

QString ChargeDessin(const QString& sRub, const QString& sDessin) {
    QString texte;
    const bool ok = protege([&] {
        journal(QStringLiteral("Réception du dessin..."));
        plateforme::laisserEvenements();
        const QString fichier =
            sRub + QLatin1Char('/') + SupprimeZeros(sDessin) + QStringLiteral(".txt");
        // Line ends are normalised before the size is logged, so the logged figure includes the
        // added CRs.
        texte = catalogue::normaliseFinsDeLigne(
            Requete(QStringLiteral("aff=dessin&filename=") + EncodeValeur(fichier)));
        journal(QStringLiteral("Dessin reçu") + taille(texte));
    });
    // If a step throws after `texte` was filled, the text is still dropped.
    return ok ? texte : QString();
}

} // namespace AccesGaleries
