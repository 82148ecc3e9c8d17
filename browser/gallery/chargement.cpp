#include "accesgaleries.h"
#include "catalogue.h"
#include "mdiform1.h"
#include "plateforme.h"

#include <exception>

namespace AccesGaleries {

namespace {
void log(const QString& s) {
    if (MDIForm1* m = fenetrePrincipale())
        m->LOG(s);
}

// A loader's failure is logged, never shown; the rest of its steps are skipped.
template <typename F> bool protege(F&& etapes) {
    try {
        etapes();
        return true;
    } catch (const Erreur& e) {
        log(QStringLiteral("Erreur : ") + e.description);
    } catch (const std::exception& e) {
        log(QStringLiteral("Erreur : ") + QString::fromLocal8Bit(e.what()));
    }
    return false;
}

QString taille(const QString& reponse) {
    return QStringLiteral(" (") + catalogue::tailleKo(reponse.size()) + QStringLiteral(" Ko).");
}
} // namespace

QString SupprimeZeros(const QString& texte) {
    return catalogue::SupprimeZeros(texte);
}

void ChargeCategories() {
    protege([] {
        log(QStringLiteral("Connexion..."));
        plateforme::laisserEvenements();
        const QString reponse = Requete(QStringLiteral("aff=cat"));
        const QStringList lignes = catalogue::lignes(reponse);
        log(QStringLiteral("Connecté. Réception de la liste..."));
        MDIForm1* m = fenetrePrincipale();
        for (const QString& ligne : lignes) {
            const catalogue::Entree e = catalogue::ligneCategorie(ligne);
            if (m)
                m->RecoitListeCat(e.nom, e.identifiant);
        }
        log(QStringLiteral("Liste reçue") + taille(reponse));
    });
}

QString ChargeInfos() {
    QString resultat;
    protege([&] {
        log(QStringLiteral("Obtention des infos..."));
        plateforme::laisserEvenements();
        resultat = catalogue::compteurs(Requete(QStringLiteral("aff=cpt")));
        log(QStringLiteral("Infos reçues."));
    });
    return resultat;
}

void ChargeCategorie(const QString& sIDCat) {
    const QString id = catalogue::rogneEspaces(sIDCat);
    if (id.isEmpty() || id == QLatin1String("BASE"))
        return;
    protege([&] {
        log(QStringLiteral("Réception de la liste..."));
        plateforme::laisserEvenements();
        const QString reponse = Requete(QStringLiteral("aff=aff_cat&cat=") + EncodeValeur(id));
        MDIForm1* m = fenetrePrincipale();
        for (const QString& ligne : catalogue::lignes(reponse)) {
            bool compte = false;
            const QString nom = catalogue::ligneDessin(ligne, &compte);
            if (compte && m)
                m->RecoitListeSousCat(nom);
        }
        log(QStringLiteral("Liste reçue") + taille(reponse));
    });
}

QString ChargeDessin(const QString& sRub, const QString& sDessin) {
    QString texte;
    const bool ok = protege([&] {
        log(QStringLiteral("Réception du dessin..."));
        plateforme::laisserEvenements();
        const QString fichier =
            sRub + QLatin1Char('/') + SupprimeZeros(sDessin) + QStringLiteral(".txt");
        texte = catalogue::normaliseFinsDeLigne(
            Requete(QStringLiteral("aff=dessin&filename=") + EncodeValeur(fichier)));
        log(QStringLiteral("Dessin reçu") + taille(texte));
    });
    return ok ? texte : QString();
}

} // namespace AccesGaleries
