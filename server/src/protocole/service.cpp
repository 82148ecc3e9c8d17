// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocole/service.h"

#include "cache/etiquette.h"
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
// Answers the gallery protocol's requests. traite() checks the query, finds its row in kCommandes
// and runs that row's handler on one catalogue held for the whole call. Handlers build the body
// from the catalogue and the storage, and garde() marks what a cacheable answer depends on. Writes
// heard from the storage and galleries put in by remplace() make cache_ forget answers. Request
// threads share catalogue_ with remplace() under verrou_, while the category tag and the health
// verdict have locks of their own.
Reponse texte(int statut, const std::string& utf8) {
    return {statut, cp1252::depuisUtf8(utf8)};
}

// `raison` lands in the middle of a sentence, so it takes no capital and no full stop: a missing
// note reads "Requête invalide : paramètre « note » manquant."
Reponse invalide(const std::string& raison) {
    return texte(400, "Requête invalide : " + raison + ".\n");
}

// A refusal is a 200 whose body tells the reason. It does not go through garde(), so its scope
// stays Portee::Aucune. `limite` is given for the per-minute and per-day refusals.
Reponse refus(Refus r, int limite = 0) {
    return texte(200, reponseRefus(r, limite));
}

// `erreur` is written only when the parameter is missing, so callers test the result first and
// return `erreur` only when it is null.
std::optional<std::string_view> exige(const Requete& q, const char* nom, Reponse& erreur) {
    std::optional<std::string_view> v = q.cherche(nom);
    if (!v)
        erreur = invalide(std::string("paramètre « ") + nom + " » manquant");
    return v;
}

// The drawing a read names in "filename"; null with the answer in `erreur` when the parameter
// is missing (400) or names no drawing (404).
const Dessin* dessinLu(const Requete& q, const Catalogue& cat, Reponse& erreur) {
    const std::optional<std::string_view> fichier = exige(q, "filename", erreur);
    if (!fichier)
        return nullptr;
    const Dessin* d = cat.dessin(*fichier);
    if (!d)
        erreur = texte(404, "Dessin introuvable.\n");
    return d;
}

// A read's answer made from `portee` (and the drawing `fichier`), for the answer cache.
Reponse garde(Reponse r, Portee portee, std::string fichier = {}) {
    // Another status keeps Portee::Aucune, so a 404 is never marked as made from the gallery or
    // from a drawing.
    if (r.statut == 200) {
        r.portee = portee;
        r.fichier = std::move(fichier);
    }
    return r;
}

bool toujours(const Requete&) {
    return true;
}
bool jamais(const Requete&) {
    return false;
}
// The counters without the whole statistics page.
bool sansComplet(const Requete& q) {
    // Must agree with commandeCpt(): only the exact value "1" asks for the whole page, so
    // "complet=0" or "complet=true" still gets the counters.
    std::optional<std::string_view> complet = q.cherche("complet");
    return !complet || *complet != "1";
}
} // namespace

// clang-format off
const Commande Service::kCommandes[] = {
//   nom        montres                 breve        couteuse ecrit  repond
    {"cat",     {},                     toujours,    false,   false, &Service::commandeCat},
    {"aff_cat", {"cat"},                toujours,    false,   false, &Service::commandeAffCat},
    {"dessin",  {"filename"},           toujours,    false,   false, &Service::commandeDessin},
    {"comm",    {"filename"},           jamais,      false,   false, &Service::commandeComm},
    {"cpt",     {"complet"},            sansComplet, false,   false, &Service::commandeCpt},
    {"rech",    {},                     jamais,      true,    false, &Service::commandeRech},
    {"vote",    {"filename", "note"},   jamais,      false,   true,  &Service::commandeVote},
    {"pcomm",   {"filename"},           jamais,      false,   true,  &Service::commandePcomm},
};
// clang-format on

std::span<const Commande> Service::commandes() {
    return kCommandes;
}

// The result points into the static table, which is why an answer can carry it after the request
// is gone and indice() can subtract from it.
const Commande* Service::commandeDe(const Requete& q) {
    std::optional<std::string_view> aff = q.valide() ? q.cherche("aff") : std::nullopt;
    if (!aff)
        return nullptr;
    for (const Commande& c : kCommandes)
        if (*aff == c.nom)
            return &c;
    return nullptr;
}

// `c` must be a row of kCommandes or null, since the place is a pointer difference: the "dessin"
// row gives 2, null gives 8, one past the last row.
std::size_t Service::indice(const Commande* c) {
    return c ? static_cast<std::size_t>(c - kCommandes) : std::size(kCommandes);
}

bool Service::parametreMontre(std::string_view nom) {
    if (nom == "aff")
        return true;
    for (std::string_view n : kParametresSansEffet)
        if (nom == n)
            return true;
    // Empty entries of `montres` are skipped, else a parameter with an empty name would count as
    // shown.
    for (const Commande& c : kCommandes)
        for (std::string_view n : c.montres)
            if (!n.empty() && nom == n)
                return true;
    return false;
}

// No default case, so that a compiler can warn when an Incident is added without its words; the
// last return serves a value outside the enumeration.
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
    // Both callbacks capture `this`, so the destructor must take them back. The second keeps the
    // cache active only while the storage hears writes: otherwise a vote taken by another server
    // would leave an old answer in place.
    base_.ecouteEcritures(
        [this](const std::string& fichier) {
            // An empty name points to no single drawing, so every answer is forgotten.
            if (fichier.empty())
                cache_.oublieTout();
            else
                cache_.oublieDessin(fichier);
        },
        [this](bool entendu) { cache_.active(entendu); });
    if (base_.enLectureSeule())
        etatAuDemarrage_.push_back("Base en lecture seule (disque plein ou fichier protégé en "
                                   "écriture) : les votes et les commentaires sont refusés.");
    // On this first call catalogue_ is still null: the index is either found up to date or built
    // whole, never changed in place.
    etatAuDemarrage_.push_back(remplace(std::move(catalogue)));
}

// Empty functions unhook the storage, which outlives this object; a write heard later would
// otherwise reach a destroyed cache_.
Service::~Service() {
    base_.ecouteEcritures({}, {});
}

// Brings the index up to date first, then swaps the galleries, then empties the cache, then waits
// to free the old gallery. A failure of the index is turned into the returned line and does not
// stop the swap. One call at a time: empreinteCatalogue_ is read here without verrou_.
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
            // A storage that answers no fingerprint (PostgreSQL) knows itself whether its
            // index is that of `avant`.
            if (avant && (ancienne.empty() || ancienne == empreinteCatalogue_))
                try {
                    // No value means the storage declined, for example because kept rows changed
                    // their order. That and an exception both lead to the full rebuild below.
                    lignes = base_.metsAJourIndex(*avant, *nouveau, nouvelle);
                } catch (const std::exception& e) {
                    journal("Index de recherche non mis à jour en place (" + std::string(e.what()) +
                            ") : reconstruit.");
                }
            if (lignes) {
                // Zero changed rows is still a successful update, and French takes the singular
                // there: "0 ligne changée."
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
    // Our own reference must go before the wait below, else the count would never fall to 1 and
    // each rescan would sleep through all its turns.
    avant.reset();
    base_.enService(nouveau);
    {
        // The gallery and its fingerprint change together. swap() leaves the old gallery in
        // `nouveau`, so nothing large is freed while requests wait for the lock.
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
    // The wait is bounded at 10000 sleeps of 1 ms, ten seconds or a little more. Should a request
    // still hold the gallery by then, its last holder frees it.
    nouveau.reset();
    // Its pages go back to the system: else each rescan would leave the resident memory a
    // whole gallery higher.
    ::malloc_trim(0);
    return etat;
}

// The copy made under the lock keeps its gallery alive across a swap; Dessin and SousCategorie
// pointers taken from it are good only while that copy is held.
std::shared_ptr<const Catalogue> Service::catalogue() const {
    std::lock_guard l(verrou_);
    return catalogue_;
}

bool Service::dessinSansAttendre(const Requete& q, boost::asio::io_context& boucle,
                                 SuiteReponse suite) {
    // Anything unusual (an error to tell, an unknown drawing) is traite()'s.
    const Commande* c = commandeDe(q);
    // Recognised by its handler, not its name, so the table stays the only place that spells the
    // command.
    std::optional<std::string_view> fichier =
        c && c->repond == &Service::commandeDessin ? q.cherche("filename") : std::nullopt;
    if (!fichier)
        return false;
    auto cat = catalogue();
    const Dessin* d = cat->dessin(*fichier);
    if (!d)
        return false;
    // The callback runs after this function has returned: it owns `cat` because `d` points into
    // that gallery, which a rescan could otherwise free meanwhile.
    return base_.noteEtCommentairesSansAttendre(
        boucle, d->fichier,
        [cat = std::move(cat), d, c,
         suite = std::move(suite)](std::optional<std::pair<NoteDessin, std::int64_t>> n) {
            if (!n) {
                suite(std::nullopt);
                return;
            }
            // Must stay the same answer as commandeDessin() and garde() make, since either path
            // may serve the same query.
            Reponse r{200, reponseDessin(*d, n->first, n->second)};
            r.portee = Portee::Dessin;
            r.fichier = d->fichier;
            r.commande = c;
            suite(std::move(r));
        });
}

Reponse Service::traite(const Requete& q, const std::string& adresse, std::int64_t quand) {
    if (!q.valide())
        return invalide(q.erreur());
    // Looked up apart from commandeDe(), which returns null for a missing and for an unknown
    // command alike, so that each gets its own message.
    std::optional<std::string_view> aff = q.cherche("aff");
    if (!aff)
        return invalide("paramètre « aff » manquant");
    const Commande* c = commandeDe(q);
    if (!c)
        return invalide("commande inconnue");
    // Appel holds only references, so this local pointer is what keeps the gallery alive while the
    // handler runs.
    const auto cat = catalogue();
    try {
        Reponse r = (this->*c->repond)(Appel{q, *cat, adresse, quand});
        r.commande = c;
        return r;
    } catch (const std::exception& e) {
        // The database could not answer (disk full, locked too long…). A vote or comment
        // gets a refusal the visitor can read; the rest a plain failure; the log the cause.
        journal("Base : pas de réponse à « " + std::string(*aff) + " » (" + std::string(e.what()) +
                ")");
        // A write fails with a 200 refusal, a read with a 503; neither has a scope, so a passing
        // failure is not marked for the cache.
        Reponse r = c->ecrit ? refus(Refus::Indisponible)
                             : texte(503, "Le serveur n'a pas pu répondre, réessayez plus tard.\n");
        r.incident = Incident::ErreurStockage;
        r.commande = c;
        return r;
    }
}

// The lock is held during the probe, so concurrent callers queue here rather than each probing the
// storage.
bool Service::enBonneSante(std::chrono::steady_clock::time_point maintenant) {
    std::lock_guard l(verrouSante_);
    // The default time point means never checked. After a check that ended at 10.0 s, a call at
    // 10.6 s gets the kept verdict and one at 11.0 s probes again.
    if (santeVerifiee_ != std::chrono::steady_clock::time_point{} &&
        maintenant - santeVerifiee_ < std::chrono::seconds(1) && maintenant >= santeVerifiee_)
        return sante_;
    try {
        base_.sonde();
        sante_ = true;
    } catch (const std::exception& e) {
        // Logged when the verdict turns bad, not at each failed probe; the second test covers the
        // very first check, as sante_ starts false.
        if (sante_ || santeVerifiee_ == std::chrono::steady_clock::time_point{})
            journal("Base : la sonde de santé échoue (" + std::string(e.what()) + ")");
        sante_ = false;
    }
    // From the end of the check: a slow one is not asked again at once.
    santeVerifiee_ = std::max(maintenant, std::chrono::steady_clock::now());
    return sante_;
}

Reponse Service::commandeCat(const Appel& a) {
    Reponse r = garde({200, reponseCategories(a.cat)}, Portee::Galerie);
    r.etiquette = etiquetteCategories(a.cat, r.corps);
    return r;
}

// Comparing through the weak pointer matters: a freed catalogue locks to null, so a new one
// allocated at the same address cannot be given the old tag.
std::string Service::etiquetteCategories(const Catalogue& cat, std::string_view corps) {
    {
        std::lock_guard l(verrouEtiquette_);
        if (catalogueEtiquete_.lock().get() == &cat)
            return etiquetteCategories_;
    }
    // Hashed outside the lock; two threads may both do it for a new gallery, with the same result.
    std::string e = etiquettePour(corps);
    // Kept for the catalogue in service only: one a rescan replaced is on its way out.
    if (const auto enService = catalogue(); enService.get() == &cat) {
        std::lock_guard l(verrouEtiquette_);
        catalogueEtiquete_ = enService;
        etiquetteCategories_ = e;
    }
    return e;
}

// The full page includes votes and comments, so any write outdates it; the plain counters come
// from the catalogue alone and last until a rescan.
Reponse Service::commandeCpt(const Appel& a) {
    std::optional<std::string_view> complet = a.requete.cherche("complet");
    if (complet && *complet == "1")
        return garde(statistiques(a.cat), Portee::Ecritures);
    return garde(texte(200, reponseCompteurs(a.cat)), Portee::Galerie);
}

Reponse Service::commandeAffCat(const Appel& a) {
    Reponse erreur;
    std::optional<std::string_view> id = exige(a.requete, "cat", erreur);
    if (!id)
        return erreur;
    const SousCategorie* sc = a.cat.sousCategorie(*id);
    if (!sc)
        return texte(404, "Sous-catégorie introuvable.\n");
    return garde(texte(200, reponseSousCategorie(*sc)), Portee::Galerie);
}

Reponse Service::commandeDessin(const Appel& a) {
    Reponse erreur;
    const Dessin* d = dessinLu(a.requete, a.cat, erreur);
    if (!d)
        return erreur;
    // The drawing is Windows-1252 already and the header plain ASCII.
    const auto [note, commentaires] = base_.noteEtCommentaires(d->fichier);
    // Carries the drawing's name so that a vote or comment on it drops this answer and not those
    // of other drawings.
    return garde({200, reponseDessin(*d, note, commentaires)}, Portee::Dessin, d->fichier);
}

Reponse Service::commandeComm(const Appel& a) {
    Reponse erreur;
    const Dessin* d = dessinLu(a.requete, a.cat, erreur);
    if (!d)
        return erreur;
    return garde(texte(200, reponseCommentaires(base_.commentaires(d->fichier))), Portee::Dessin,
                 d->fichier);
}

Reponse Service::commandeRech(const Appel& a) {
    Reponse erreur;
    std::optional<std::string_view> req = exige(a.requete, "req", erreur);
    if (!req)
        return erreur;
    const std::string expression = expressionRecherche(*req);
    // Nothing to search for: an empty 200 without asking the storage.
    if (expression.empty())
        return garde(texte(200, ""), Portee::Galerie);
    // Cleared first, else the cut of an earlier search would be read as this one's.
    Stockage::effaceCoupure();
    Reponse r = texte(200, reponseRecherche(base_.cherche(expression, kMaxResultats)));
    // A search cut at its time bound answers what it found by then: not kept.
    return Stockage::rechercheCoupee() ? r : garde(std::move(r), Portee::Galerie);
}

Reponse Service::commandeVote(const Appel& a) {
    Reponse erreur;
    std::optional<std::string_view> note = exige(a.requete, "note", erreur);
    std::optional<std::string_view> fichier =
        note ? exige(a.requete, "filename", erreur) : std::nullopt;
    if (!fichier)
        return erreur;
    // Exactly one character from '1' to '5': "0", "6", "10" and "" are refused, and the digit can
    // then be converted by subtracting '0'.
    if (note->size() != 1 || (*note)[0] < '1' || (*note)[0] > '5')
        return refus(Refus::NoteInvalide);
    const Dessin* d = a.cat.dessin(*fichier);
    if (!d)
        return refus(Refus::DessinInconnu);
    if (a.adresse.empty())
        return refus(Refus::VisiteurInconnu);
    // False means this visitor has already voted for the drawing; the first vote stands.
    if (!base_.vote(d->fichier, a.adresse, (*note)[0] - '0', a.quand))
        return refus(Refus::DejaVote);
    return texte(200, "OK\n");
}

Reponse Service::commandePcomm(const Appel& a) {
    Reponse erreur;
    // Each lookup runs only if the one before succeeded, so `erreur` names the first parameter
    // missing, in the order filename, nom, mess.
    std::optional<std::string_view> fichier = exige(a.requete, "filename", erreur);
    std::optional<std::string_view> nom = fichier ? exige(a.requete, "nom", erreur) : std::nullopt;
    std::optional<std::string_view> mess = nom ? exige(a.requete, "mess", erreur) : std::nullopt;
    if (!mess)
        return erreur;
    const Dessin* d = a.cat.dessin(*fichier);
    if (!d)
        return refus(Refus::DessinInconnu);
    std::size_t longueurNom = 0, longueurMessage = 0;
    Commentaire c{d->fichier, nettoieSaisie(*nom, longueurNom),
                  nettoieSaisie(*mess, longueurMessage), a.quand};
    // Tested after cleaning, so a field that was sent but has nothing left is refused like an
    // empty one.
    if (longueurNom == 0 || longueurMessage == 0)
        return refus(Refus::ChampsObligatoires);
    if (longueurNom > kLongueurMaxNomVisiteur)
        return refus(Refus::NomTropLong);
    if (longueurMessage > kLongueurMaxCommentaire)
        return refus(Refus::CommentaireTropLong);
    if (a.adresse.empty())
        return refus(Refus::VisiteurInconnu);
    // Past its limits, the visitor reads the refusal of a busy server and its reason; the
    // log says it too.
    if (const auto v = limiteur_.prend(a.adresse, a.quand);
        v != LimiteurCommentaires::Verdict::Accepte) {
        const bool parMinute = v == LimiteurCommentaires::Verdict::ParMinute;
        // Both refusals carry the limit that was reached, for the text the visitor reads.
        Reponse r = parMinute ? refus(Refus::LimiteParMinute, limiteur_.limites().parMinute)
                              : refus(Refus::LimiteParJour, limiteur_.limites().parJour);
        r.incident = parMinute ? Incident::LimiteParMinute : Incident::LimiteParJour;
        return r;
    }
    // An exception from here reaches traite(), which answers Refus::Indisponible.
    base_.commente(c, a.adresse);
    return texte(200, "OK\n");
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
    // Asks for 50 to show 5: if the three best rated are gone from the gallery, ranks 4 to 8 are
    // listed. Fewer than 5 appear when too few of the 50 remain.
    for (const auto& n : base_.mieuxNotes(kMarge))
        if (const Dessin* d = cat.dessin(n.fichier); d && s.mieuxNotes.size() < kPlaces)
            s.mieuxNotes.emplace_back(d, n);
    // Here `somme` holds the number of comments, not a sum of ratings.
    for (const auto& n : base_.plusCommentes(kMarge))
        if (const Dessin* d = cat.dessin(n.fichier); d && s.plusCommentes.size() < kPlaces)
            s.plusCommentes.emplace_back(d, n.somme);
    for (const auto& c : base_.derniersCommentaires(kMarge))
        if (const Dessin* d = cat.dessin(c.fichier); d && s.derniersCommentaires.size() < kPlaces)
            s.derniersCommentaires.emplace_back(d, c);
    return texte(200, reponseStatistiques(s));
}

} // namespace galeries
