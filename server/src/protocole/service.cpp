// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocole/service.h"

#include "cp1252.h"
#include "journal/journal.h"
#include "protocole/reponses.h"
#include "protocole/requete.h"
#include "stockage/recherche.h"

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <optional>
#include <stdexcept>
#include <thread>

namespace galeries {

namespace {
Reponse texte(int statut, const std::string& utf8) {
    return {statut, cp1252::depuisUtf8(utf8)};
}

Reponse invalide(const std::string& raison) {
    return texte(400, "Requête invalide : " + raison + ".\n");
}

Reponse refus(Refus r) {
    return texte(200, texteRefus(r) + "\n");
}

const std::string* exige(const Parametres& p, const char* nom, Reponse& erreur) {
    const std::string* v = p.cherche(nom);
    if (!v)
        erreur = invalide(std::string("paramètre « ") + nom + " » manquant");
    return v;
}
} // namespace

std::string_view texteIncident(Incident i) {
    switch (i) {
    case Incident::Aucun:
        return {};
    case Incident::ErreurStockage:
        return "base indisponible";
    case Incident::LimiteParMinute:
        return "commentaire refusé : limite par minute de l'adresse atteinte";
    case Incident::LimiteParJour:
        return "commentaire refusé : limite par jour de l'adresse atteinte";
    }
    return {};
}

Service::Service(Stockage& base, Catalogue catalogue, LimitesCommentaires limites,
                 std::size_t octetsCache)
    : base_(base), cache_(octetsCache), limiteur_(limites) {
    base_.ecouteEcritures(
        [this](const std::string& fichier) {
            if (fichier.empty())
                cache_.oublieTout();
            else
                cache_.oublieDessin(fichier);
        },
        [this](bool entendu) { cache_.active(entendu); });
    if (base_.enLectureSeule())
        etatAuDemarrage_.push_back("Base en lecture seule (disque plein ou fichier protégé en "
                                   "écriture) : les votes et les commentaires sont refusés.");
    etatAuDemarrage_.push_back(remplace(std::move(catalogue)));
}

Service::~Service() {
    base_.ecouteEcritures({}, {});
}

std::string Service::remplace(Catalogue catalogue) {
    auto nouveau = std::make_shared<const Catalogue>(std::move(catalogue));
    std::string etat;
    const std::string ancienne = base_.empreinteIndex();
    auto avant = this->catalogue();
    // A rescan that found nothing changed needs no fingerprint of its own.
    const std::string nouvelle =
        avant && !empreinteCatalogue_.empty() && memeContenu(*avant, *nouveau)
            ? empreinteCatalogue_
            : empreinte(*nouveau);
    if (ancienne == nouvelle) {
        etat = "Index de recherche à jour : pas de reconstruction.";
    } else {
        try {
            // The index of the gallery in service: only its rows that changed are written.
            std::optional<std::size_t> lignes;
            if (avant && !ancienne.empty() && ancienne == empreinteCatalogue_)
                try {
                    lignes = base_.metsAJourIndex(*avant, *nouveau, nouvelle);
                } catch (const std::exception& e) {
                    journal("Index de recherche non mis à jour en place (" + std::string(e.what()) +
                            ") : reconstruit.");
                }
            if (lignes) {
                etat = "Index de recherche mis à jour : " + std::to_string(*lignes) +
                       (*lignes > 1 ? " lignes changées." : " ligne changée.");
            } else {
                base_.indexe(*nouveau);
                etat = "Index de recherche reconstruit.";
            }
        } catch (const std::exception& e) {
            etat = "Index de recherche non reconstruit (" + std::string(e.what()) + ") : " +
                   (ancienne.empty() ? "la recherche ne trouve rien."
                                     : "la recherche porte sur la galerie d'avant.");
        }
    }
    avant.reset();
    {
        std::lock_guard l(verrou_);
        catalogue_.swap(nouveau);
        empreinteCatalogue_ = nouvelle;
    }
    // Names, drawings and search results may all have changed.
    cache_.oublieTout();
    // The old gallery is freed here, once the requests still reading it are done, never by
    // one of them: freeing a large one would hold up that visitor's answer.
    for (int i = 0; i < 10000 && nouveau.use_count() > 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    nouveau.reset();
    // Its pages go back to the system: else each rescan would leave the resident memory a
    // whole gallery higher.
    ::malloc_trim(0);
    return etat;
}

std::shared_ptr<const Catalogue> Service::catalogue() const {
    std::lock_guard l(verrou_);
    return catalogue_;
}

namespace {
// The command of a query as sent, and whether it asks for the whole statistics page.
std::string_view commande(std::string_view requete, bool& complet) {
    std::string_view aff;
    complet = false;
    pourChaqueMorceau(requete, [&](std::string_view morceau) {
        if (morceau.starts_with("aff="))
            aff = morceau.substr(4);
        else if (morceau.starts_with("complet="))
            complet = true;
        return true;
    });
    return aff;
}
} // namespace

bool Service::estBreve(std::string_view requete) {
    bool complet = false;
    const std::string_view aff = commande(requete, complet);
    return aff == "cat" || aff == "aff_cat" || aff == "dessin" || (aff == "cpt" && !complet);
}

bool Service::dessinSansAttendre(std::string_view requete, boost::asio::io_context& boucle,
                                 SuiteReponse suite) {
    bool complet = false;
    if (commande(requete, complet) != "dessin")
        return false;
    // Anything unusual (an error to tell, an unknown drawing) is traite()'s.
    const Parametres p = analyseRequete(requete);
    const std::string* aff = p.valide() ? p.cherche("aff") : nullptr;
    const std::string* fichier = aff && *aff == "dessin" ? p.cherche("filename") : nullptr;
    if (!fichier)
        return false;
    auto cat = catalogue();
    const Dessin* d = cat->dessin(*fichier);
    if (!d)
        return false;
    return base_.noteEtCommentairesSansAttendre(
        boucle, d->fichier,
        [cat = std::move(cat), d,
         suite = std::move(suite)](std::optional<std::pair<NoteDessin, std::int64_t>> n) {
            if (!n) {
                suite(std::nullopt);
                return;
            }
            Reponse r{200, reponseDessin(*d, n->first, n->second)};
            r.portee = Portee::Dessin;
            r.fichier = d->fichier;
            suite(std::move(r));
        });
}

bool Service::estRecherche(std::string_view requete) {
    bool complet = false;
    return commande(requete, complet) == "rech";
}

Reponse Service::traite(std::string_view requete, const std::string& adresse, std::int64_t quand) {
    const Parametres p = analyseRequete(requete);
    if (!p.valide())
        return invalide(p.erreur);
    const std::string* aff = p.cherche("aff");
    if (!aff)
        return invalide("paramètre « aff » manquant");
    const auto cat = catalogue();
    try {
        return traiteCommande(*aff, p, *cat, adresse, quand);
    } catch (const std::exception& e) {
        // The database could not answer (disk full, locked too long…). A vote or comment
        // gets a refusal the visitor can read; the rest a plain failure; the log the cause.
        journal("Base : pas de réponse à « " + *aff + " » (" + std::string(e.what()) + ")");
        Reponse r = *aff == "vote" || *aff == "pcomm"
                        ? refus(Refus::Indisponible)
                        : texte(503, "Le serveur n'a pas pu répondre, réessayez plus tard.\n");
        r.incident = Incident::ErreurStockage;
        return r;
    }
}

bool Service::enBonneSante(std::chrono::steady_clock::time_point maintenant) {
    std::lock_guard l(verrouSante_);
    if (santeVerifiee_ != std::chrono::steady_clock::time_point{} &&
        maintenant - santeVerifiee_ < std::chrono::seconds(1) && maintenant >= santeVerifiee_)
        return sante_;
    try {
        base_.sonde();
        sante_ = true;
    } catch (const std::exception& e) {
        if (sante_ || santeVerifiee_ == std::chrono::steady_clock::time_point{})
            journal("Base : la sonde de santé échoue (" + std::string(e.what()) + ")");
        sante_ = false;
    }
    // From the end of the check: a slow one is not asked again at once.
    santeVerifiee_ = std::max(maintenant, std::chrono::steady_clock::now());
    return sante_;
}

Reponse Service::traiteCommande(const std::string& aff, const Parametres& p, const Catalogue& cat,
                                const std::string& adresse, std::int64_t quand) {
    Reponse erreur;
    auto garde = [](Reponse r, Portee portee, std::string fichier = {}) {
        if (r.statut == 200) {
            r.portee = portee;
            r.fichier = std::move(fichier);
        }
        return r;
    };
    if (aff == "cat")
        return garde(texte(200, reponseCategories(cat)), Portee::Galerie);
    if (aff == "cpt") {
        const std::string* complet = p.cherche("complet");
        if (complet && *complet == "1")
            return garde(statistiques(cat), Portee::Ecritures);
        return garde(texte(200, reponseCompteurs(cat)), Portee::Galerie);
    }
    if (aff == "aff_cat") {
        const std::string* id = exige(p, "cat", erreur);
        if (!id)
            return erreur;
        const SousCategorie* sc = cat.sousCategorie(*id);
        if (!sc)
            return texte(404, "Sous-catégorie introuvable.\n");
        return garde(texte(200, reponseSousCategorie(*sc)), Portee::Galerie);
    }
    if (aff == "dessin" || aff == "comm") {
        const std::string* fichier = exige(p, "filename", erreur);
        if (!fichier)
            return erreur;
        const Dessin* d = cat.dessin(*fichier);
        if (!d)
            return texte(404, "Dessin introuvable.\n");
        if (aff == "comm")
            return garde(texte(200, reponseCommentaires(base_.commentaires(d->fichier))),
                         Portee::Dessin, d->fichier);
        // The drawing is Windows-1252 already and the header plain ASCII.
        const auto [note, commentaires] = base_.noteEtCommentaires(d->fichier);
        return garde({200, reponseDessin(*d, note, commentaires)}, Portee::Dessin, d->fichier);
    }
    if (aff == "rech") {
        const std::string* req = exige(p, "req", erreur);
        if (!req)
            return erreur;
        const std::string expression = expressionRecherche(*req);
        if (expression.empty())
            return garde(texte(200, ""), Portee::Galerie);
        Stockage::effaceCoupure();
        Reponse r = texte(200, reponseRecherche(base_.cherche(expression, kMaxResultats)));
        // A search cut at its time bound answers what it found by then: not kept.
        return Stockage::rechercheCoupee() ? r : garde(std::move(r), Portee::Galerie);
    }
    if (aff == "vote") {
        const std::string* note = exige(p, "note", erreur);
        const std::string* fichier = note ? exige(p, "filename", erreur) : nullptr;
        if (!fichier)
            return erreur;
        if (note->size() != 1 || (*note)[0] < '1' || (*note)[0] > '5')
            return refus(Refus::NoteInvalide);
        const Dessin* d = cat.dessin(*fichier);
        if (!d)
            return refus(Refus::DessinInconnu);
        if (adresse.empty())
            return refus(Refus::Indisponible);
        if (!base_.vote(d->fichier, adresse, (*note)[0] - '0', quand))
            return refus(Refus::DejaVote);
        return texte(200, "OK\n");
    }
    if (aff == "pcomm") {
        const std::string* fichier = exige(p, "filename", erreur);
        const std::string* nom = fichier ? exige(p, "nom", erreur) : nullptr;
        const std::string* mess = nom ? exige(p, "mess", erreur) : nullptr;
        if (!mess)
            return erreur;
        const Dessin* d = cat.dessin(*fichier);
        if (!d)
            return refus(Refus::DessinInconnu);
        std::size_t longueurNom = 0, longueurMessage = 0;
        Commentaire c{d->fichier, nettoieSaisie(*nom, longueurNom),
                      nettoieSaisie(*mess, longueurMessage), quand};
        if (longueurNom == 0 || longueurMessage == 0)
            return refus(Refus::ChampsObligatoires);
        if (longueurNom > kLongueurMaxNomVisiteur)
            return refus(Refus::NomTropLong);
        if (longueurMessage > kLongueurMaxCommentaire)
            return refus(Refus::CommentaireTropLong);
        if (adresse.empty())
            return refus(Refus::Indisponible);
        // Past its limits, the visitor reads the refusal of a busy server; the log says why.
        if (const auto v = limiteur_.prend(adresse, quand);
            v != LimiteurCommentaires::Verdict::Accepte) {
            Reponse r = refus(Refus::Indisponible);
            r.incident = v == LimiteurCommentaires::Verdict::ParMinute ? Incident::LimiteParMinute
                                                                       : Incident::LimiteParJour;
            return r;
        }
        base_.commente(c, adresse);
        return texte(200, "OK\n");
    }
    return invalide("commande inconnue");
}

Reponse Service::statistiques(const Catalogue& cat) {
    constexpr int kPlaces = 5;
    // Votes and comments of drawings gone from the gallery are counted but not listed.
    constexpr int kMarge = 50;
    Statistiques s;
    s.categories = cat.categories.size();
    s.sousCategories = cat.nbSousCategories();
    s.dessins = cat.nbDessins();
    s.votes = base_.totalVotes();
    s.commentaires = base_.totalCommentaires();
    for (const auto& n : base_.mieuxNotes(kMarge))
        if (const Dessin* d = cat.dessin(n.fichier); d && s.mieuxNotes.size() < kPlaces)
            s.mieuxNotes.emplace_back(d, n);
    for (const auto& n : base_.plusCommentes(kMarge))
        if (const Dessin* d = cat.dessin(n.fichier); d && s.plusCommentes.size() < kPlaces)
            s.plusCommentes.emplace_back(d, n.somme);
    for (const auto& c : base_.derniersCommentaires(kMarge))
        if (const Dessin* d = cat.dessin(c.fichier); d && s.derniersCommentaires.size() < kPlaces)
            s.derniersCommentaires.emplace_back(d, c);
    return texte(200, reponseStatistiques(s));
}

} // namespace galeries
