// SPDX-License-Identifier: GPL-3.0-or-later
#include "aiguillage/aiguillage.h"

#include "cache/cachereponses.h"
#include "cp1252.h"
#include "http/etiquette.h"
#include "journal/journal.h"
#include "langues/marques.h"
#include "protocole/requete.h"
#include "protocole/service.h"
#include "visiteur/visiteur.h"
#include "web/pagesweb.h"

#include <chrono>
#include <optional>
#include <utility>

namespace galeries {

namespace {
// The parameters of the protocol and of the pages whose values are no visitor's text.
bool valeurMontree(std::string_view nom) {
    return nom == "page" || Service::parametreMontre(nom);
}

// The protocol's own address followed by a query: the query.
std::optional<std::string_view> requeteDuProtocole(std::string_view cible) {
    // The size test must come first, as it makes the index after the address valid. An address
    // ending in "?" gives an empty query, which is not the same as no query. The result is a view
    // into the target and lives no longer than it.
    if (cible.size() > kCheminGaleries.size() && cible.starts_with(kCheminGaleries) &&
        cible[kCheminGaleries.size()] == '?')
        return cible.substr(kCheminGaleries.size() + 1);
    return std::nullopt;
}

// The key an answer is kept under: the request target; for the protocol, without the
// parameters every request of the browser carries and no answer depends on (tm, the time of
// day, would make each second's requests new). `q`: the request's query when it is the
// protocol's. Empty: not kept.
std::string cleDeCache(std::string_view cible, const Requete* q) {
    if (cible.empty() || cible.front() != '/')
        return {};
    std::string cle;
    cle.reserve(cible.size() + 1);
    if (!q || !requeteDuProtocole(cible)) {
        cle += 'P';
        cle += cible;
        return cle;
    }
    cle += 'Z';
    for (std::string_view morceau : q->morceaux()) {
        bool sansEffet = morceau.empty();
        for (std::string_view nom : kParametresSansEffet)
            sansEffet = sansEffet || (morceau.starts_with(nom) && morceau.size() > nom.size() &&
                                      morceau[nom.size()] == '=');
        if (!sansEffet) {
            cle += morceau;
            cle += '&';
        }
    }
    return cle;
}

// The query of a request to the protocol, read once for every stage; none for another path.
std::optional<Requete> requeteDe(const Demande& d) {
    if (d.chemin != kCheminGaleries)
        return std::nullopt;
    return Requete(d.requete);
}

const Requete* ou(const std::optional<Requete>& q) {
    return q ? &*q : nullptr;
}

constexpr std::string_view kTypeHtml = "text/html; charset=utf-8";
constexpr std::string_view kTypeCss = "text/css; charset=utf-8";
// The pages and the stylesheet vary with Accept-Encoding (what may be compressed has this),
// the pages whose address names no language with Accept-Language too.
constexpr std::string_view kVary = "Vary: Accept-Encoding";
constexpr std::string_view kVaryCodage = "Vary: Accept-Encoding\r\n";
constexpr std::string_view kVaryLangue = "Vary: Accept-Language\r\n";
constexpr std::string_view kVaryCodageEtLangue = "Vary: Accept-Encoding, Accept-Language\r\n";

bool veutGzip(const Demande& d) {
    return d.champs && accepteGzip(d.champs->codagesAcceptes);
}

std::string_view languesAcceptees(const Demande& d) {
    return d.champs ? std::string_view(d.champs->languesAcceptees) : std::string_view();
}

// Whether the answer at `d` is a page whose language the visitor's Accept-Language chooses.
bool pageSelonLangue(const Demande& d) {
    return !d.chemin.starts_with(kCheminGaleries) && d.chemin != kCheminSante &&
           !estPageConstante(d.cible) && !estPagePlan(d.chemin) &&
           !demandePage(d.cible, {}).parAdresse;
}

// A page in another language than French is kept apart, its key followed by the language (a
// target holds no line feed); French keeps the target alone.
void ajouteLangue(std::string& cle, langues::Langue l) {
    if (!cle.empty() && !l.estFrancais()) {
        cle += '\n';
        cle += l.code();
    }
}

void ajouteLangueALaCle(std::string& cle, const Demande& d) {
    if (!cle.empty() && pageSelonLangue(d))
        ajouteLangue(cle, langues::langueAcceptee(languesAcceptees(d)));
}

// The key of a page's compressed answer: its own key, "P" made "G".
std::string cleCompressee(const std::string& cle) {
    if (cle.empty() || cle.front() != 'P')
        return {};
    std::string g = cle;
    g.front() = 'G';
    return g;
}
} // namespace

Aiguillage::Aiguillage(Service& service, bool brevesSurFilReseau, bool journalComplet)
    : service_(service), brevesSurFilReseau_(brevesSurFilReseau), journalComplet_(journalComplet) {}

Aiguillage::~Aiguillage() = default;

void Aiguillage::limiteLesPages(int parSeconde) {
    debit_ = parSeconde > 0 ? std::make_unique<DebitParVisiteur>(parSeconde, 10.0 * parSeconde)
                            : nullptr;
}

bool Aiguillage::estBreve(std::string_view methode, std::string_view cible) const {
    if (methode != "GET" && methode != "HEAD")
        return false;
    if (estPageConstante(cible))
        return true;
    if (!brevesSurFilReseau_ || !service_.stockage().litSansAttendre())
        return false;
    // A drawing's page: the catalogue and one read of its rating and comments.
    if (demandePage(cible, {}).cible.starts_with("/dessin/"))
        return true;
    const auto requete = requeteDuProtocole(cible);
    if (!requete || methode != "GET")
        return false;
    const Requete q(*requete);
    const Commande* c = Service::commandeDe(q);
    return c && c->breve(q);
}

bool Aiguillage::estCouteuse(std::string_view, std::string_view cible) const {
    const auto requete = requeteDuProtocole(cible);
    if (!requete)
        return estPageRecherche(demandePage(cible, {}).cible);
    const Commande* c = Service::commandeDe(Requete(*requete));
    return c && c->couteuse;
}

void Aiguillage::ajouteCiblePourJournal(std::string& ligne, std::string_view cible) const {
    const std::size_t point = cible.find('?');
    if (journalComplet_ || point == std::string_view::npos) {
        ajoutePourJournal(ligne, cible);
        return;
    }
    thread_local std::string sansSaisies;
    sansSaisies.assign(cible.substr(0, point + 1));
    bool premier = true;
    const Requete q(cible.substr(point + 1));
    for (std::string_view morceau : q.morceaux()) {
        if (!premier)
            sansSaisies += '&';
        premier = false;
        const std::size_t egal = morceau.find('=');
        if (egal == std::string_view::npos) {
            if (!morceau.empty())
                sansSaisies += kValeurOmise;
        } else if (valeurMontree(morceau.substr(0, egal)) || egal + 1 == morceau.size()) {
            sansSaisies += morceau;
        } else {
            sansSaisies += morceau.substr(0, egal + 1);
            sansSaisies += kValeurOmise;
        }
    }
    ajoutePourJournal(ligne, sansSaisies);
}

namespace {
// An answer kept under `cle` as it goes out: status, type, body, tag, headers, its command.
void range(CacheReponses& cache, const std::string& cle, const ReponseHttp& h, Portee portee,
           const std::string& fichier, std::uint64_t generation) {
    auto e = std::make_shared<EntreeCache>();
    e->statut = h.statut;
    e->type = h.type;
    e->corps = h.corps;
    e->etiquette = h.etiquette;
    e->entetes = h.entetes;
    e->commande = h.commande;
    cache.range(cle, std::move(e), portee, fichier, generation);
}

// After the table's commands: "inconnue", then these.
const std::size_t kCommandePage = Service::commandes().size() + 1;
const std::size_t kCommandeSante = kCommandePage + 1;
} // namespace

std::vector<std::string_view> Aiguillage::commandes() const {
    std::vector<std::string_view> noms;
    for (const Commande& c : Service::commandes())
        noms.push_back(c.nom);
    noms.push_back("inconnue");
    noms.push_back("page");
    noms.push_back("sante");
    return noms;
}

void Aiguillage::ajouteMetriques(std::string& texte) const {
    const CompteursCache c = service_.cache().compteurs();
    const Stockage::CompteursLectures l = service_.stockage().compteursLectures();
    const struct {
        const char* nom;
        const char* genre;
        const char* aide;
        std::uint64_t valeur;
    } lignes[] = {
        {"galeries_cache_succes_total", "counter", "Réponses envoyées depuis le cache.", c.succes},
        {"galeries_cache_echecs_total", "counter", "Réponses cherchées au cache sans y être.",
         c.echecs},
        {"galeries_cache_admissions_total", "counter", "Réponses mises au cache.", c.ajouts},
        {"galeries_cache_refus_total", "counter",
         "Réponses laissées hors du cache, plein de réponses plus demandées qu'elles.", c.refus},
        {"galeries_cache_evictions_total", "counter",
         "Réponses sorties du cache pour tenir dans sa mémoire.", c.evictions},
        {"galeries_cache_oublis_total", "counter",
         "Réponses oubliées après un vote, un commentaire ou une relecture.", c.oublis},
        {"galeries_cache_entrees", "gauge", "Réponses gardées.", c.entrees},
        {"galeries_cache_octets", "gauge", "Mémoire des réponses gardées, en octets.", c.octets},
        {"galeries_cache_octets_max", "gauge", "Mémoire permise au cache, en octets.", c.octetsMax},
        {"galeries_pages_ralenties_total", "counter",
         "Pages refusées (429) à un visiteur qui en demandait trop vite.",
         pagesRalenties_.load(std::memory_order_relaxed)},
        {"galeries_lectures_sans_attente_total", "counter",
         "Lectures de la base faites sans bloquer un fil réseau.", l.sansAttente},
        {"galeries_lectures_renvoyees_total", "counter",
         "Lectures confiées aux fils de travail faute de pouvoir les faire sans attendre.",
         l.renvoyees},
        {"galeries_attentes_base_depassees_total", "counter",
         "Requêtes refusées faute de connexion à la base dans le délai permis.",
         service_.stockage().attentesDepassees()},
    };
    for (const auto& l : lignes) {
        texte += "# HELP ";
        texte += l.nom;
        texte += ' ';
        texte += l.aide;
        texte += "\n# TYPE ";
        texte += l.nom;
        texte += ' ';
        texte += l.genre;
        texte += '\n';
        texte += l.nom;
        texte += ' ';
        texte += std::to_string(l.valeur);
        texte += '\n';
    }
}

// The web pages are what a crawler walks through; the protocol is the browser's, whose
// connection asks for many answers at once, and has limits of its own where it writes. A
// crawler slowed down may still read robots.txt.
std::optional<ReponseHttp> Aiguillage::ralentit(const Demande& d) {
    if (!debit_ || d.chemin.starts_with(kCheminGaleries) || estPageConstante(d.cible) ||
        d.chemin == "/robots.txt")
        return std::nullopt;
    const int attente = debit_->prend(visiteurDe(d.adresse), std::chrono::steady_clock::now());
    if (attente == 0)
        return std::nullopt;
    pagesRalenties_.fetch_add(1, std::memory_order_relaxed);
    static constexpr langues::Traductions kTrop = QT_TRANSLATE_NOOP(
        "PagesWeb", "Trop de pages demandées à la fois, réessayez dans un moment.");
    static const auto textes = [] {
        std::array<std::string, langues::table::kLangues> t;
        for (std::size_t k = 0; k < t.size(); ++k)
            t[k] = cp1252::depuisUtf8(std::string(langues::Langue(k)(kTrop)) + "\n");
        return t;
    }();
    const DemandePage demande = demandePage(d.cible, languesAcceptees(d));
    ReponseHttp r{429, textes[demande.langue.indice()], kTypeTexte,
                  "Retry-After: " + std::to_string(attente) + "\r\nCache-Control: no-store\r\n"};
    if (!demande.parAdresse)
        r.entetes += kVaryLangue;
    r.commande = kCommandePage;
    r.signalement = Signalement::Abus;
    r.motif = "page refusée : limite de pages par seconde du visiteur atteinte";
    return r;
}

void Aiguillage::reglePlan(std::string origine, std::size_t adressesParFichier) {
    origine_ = std::move(origine);
    adressesParPlan_ = adressesParFichier;
}

std::string Aiguillage::origine(const Demande& d) const {
    if (!origine_.empty() || !d.champs)
        return origine_;
    return origineDemandee(d.champs->hote, d.champs->hoteTransmis, d.champs->protocoleTransmis);
}

std::optional<ReponseHttp> Aiguillage::reponseImmediate(const Demande& d) {
    if ((d.methode != "GET" && d.methode != "HEAD") || d.chemin == kCheminSante)
        return std::nullopt;
    if (auto r = ralentit(d))
        return r;
    // No answer kept: none to look for.
    if (service_.cache().octetsMax() == 0)
        return std::nullopt;
    std::string cle = cleDeCache(d.cible, ou(requeteDe(d)));
    if (cle.empty())
        return std::nullopt;
    ajouteLangueALaCle(cle, d);
    // A page asked compressed goes from memory once compressed; what is never compressed
    // (the favicon) as it is.
    std::shared_ptr<const EntreeCache> e;
    if (const std::string cleG = veutGzip(d) ? cleCompressee(cle) : std::string(); !cleG.empty())
        e = service_.cache().cherche(cleG);
    if (!e)
        e = service_.cache().cherche(cle);
    if (!e || (veutGzip(d) && e->entetes.find(kVary) != std::string::npos &&
               e->entetes.find("Content-Encoding: gzip\r\n") == std::string::npos))
        return std::nullopt;
    ReponseHttp r{e->statut, e->corps};
    r.type = e->type;
    r.entetes = e->entetes;
    r.etiquette = e->etiquette;
    r.commande = e->commande;
    return r;
}

// The answer, tagged and kept for the next requests when it may be, unless a write went by
// while it was made.
ReponseHttp Aiguillage::reponse(const Demande& d) {
    if (d.chemin == kCheminSante)
        return sante();
    const bool lecture = d.methode == "GET" || d.methode == "HEAD";
    // What the sitemaps hold depends on the origin asked for: made each time.
    const std::optional<Requete> q = requeteDe(d);
    std::string cle = lecture && !estPagePlan(d.chemin) && service_.cache().octetsMax() > 0
                          ? cleDeCache(d.cible, ou(q))
                          : std::string();
    ajouteLangueALaCle(cle, d);
    const std::uint64_t generation = service_.cache().generation();
    Portee portee = Portee::Aucune;
    std::string fichier;
    ReponseHttp h;
    if (d.chemin != kCheminGaleries) {
        h = autreChemin(d, portee, fichier);
    } else if (const Commande* c = Service::commandeDe(*q);
               c && c->ecrit && !d.siCorrespond.empty() &&
               !correspondFortement(d.siCorrespond, {})) {
        // A vote or a comment has no representation a tag could name: under any condition
        // but "*", it is not carried out.
        return preconditionNonRemplie(Service::indice(c));
    } else {
        const auto quand = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
        h = duProtocole(service_.traite(*q, d.adresse, quand), portee, fichier);
    }
    h = etiquetteEtGarde(std::move(h), lecture, cle, generation, portee, fichier);
    return compressee(std::move(h), veutGzip(d), cle, generation, portee, fichier);
}

ReponseHttp Aiguillage::compressee(ReponseHttp h, bool gzip, const std::string& cle,
                                   std::uint64_t generation, Portee portee,
                                   const std::string& fichier) {
    if (!gzip || h.etiquette.empty() || h.entetes.find(kVary) == std::string::npos)
        return h;
    ReponseHttp g{h.statut, compresseGzip(h.corps), h.type};
    g.entetes.reserve(h.entetes.size() + 26);
    g.entetes = "Content-Encoding: gzip\r\n";
    g.entetes += h.entetes;
    g.commande = h.commande;
    // The same bytes once decoded, yet another representation: a tag of its own.
    g.etiquette = h.etiquette;
    g.etiquette.insert(g.etiquette.size() - 1, "-gz");
    const std::string cleG = cleCompressee(cle);
    CacheReponses& cache = service_.cache();
    if (!cleG.empty() && cache.octetsMax() > 0)
        range(cache, cleG, g, portee, fichier, generation);
    return g;
}

bool Aiguillage::repondSansAttendre(const Demande& d, boost::asio::io_context& boucle,
                                    SuiteHttp suite) {
    if (!brevesSurFilReseau_ || d.methode != "GET")
        return false;
    if (d.chemin != kCheminGaleries)
        return pageSansAttendre(d, boucle, std::move(suite));
    const Requete q(d.requete);
    std::string cle = cleDeCache(d.cible, &q);
    const std::uint64_t generation = service_.cache().generation();
    return service_.dessinSansAttendre(
        q, boucle,
        [this, cle = std::move(cle), generation,
         suite = std::move(suite)](std::optional<Reponse> r) {
            if (!r) {
                suite(std::nullopt);
                return;
            }
            Portee portee = Portee::Aucune;
            std::string fichier;
            ReponseHttp h = duProtocole(std::move(*r), portee, fichier);
            suite(etiquetteEtGarde(std::move(h), true, cle, generation, portee, fichier));
        });
}

// A drawing's page from its one read; anything else (another page, an unknown drawing, a
// redirection) the usual way.
bool Aiguillage::pageSansAttendre(const Demande& d, boost::asio::io_context& boucle,
                                  SuiteHttp suite) {
    const DemandePage demande = demandePage(d.cible, languesAcceptees(d));
    if (!demande.cible.starts_with("/dessin/") || !service_.stockage().litSurLaBoucle())
        return false;
    auto cat = service_.catalogue();
    const Dessin* dessin = dessinDeLaPage(*cat, demande.cible);
    if (!dessin)
        return false;
    std::string cle = cleDeCache(d.cible, nullptr);
    // A drawing's page: its language is the visitor's unless its address names one.
    if (!demande.parAdresse)
        ajouteLangue(cle, demande.langue);
    const std::uint64_t generation = service_.cache().generation();
    return service_.stockage().ficheSansAttendre(
        boucle, dessin->fichier,
        [this, cat = std::move(cat), dessin, cle = std::move(cle), generation, gzip = veutGzip(d),
         langue = demande.langue, parAdresse = demande.parAdresse,
         suite = std::move(suite)](std::optional<FicheDessin> f) {
            if (!f) {
                suite(std::nullopt);
                return;
            }
            Portee portee = Portee::Aucune;
            std::string fichier;
            ReponseHttp h = dePage(pageDessin(*cat, *dessin, *f, {{}, langue, parAdresse}),
                                   !parAdresse, portee, fichier);
            h = etiquetteEtGarde(std::move(h), true, cle, generation, portee, fichier);
            suite(compressee(std::move(h), gzip, cle, generation, portee, fichier));
        });
}

ReponseHttp Aiguillage::duProtocole(Reponse r, Portee& portee, std::string& fichier) {
    ReponseHttp h{r.statut, std::move(r.corps)};
    h.commande = Service::indice(r.commande);
    h.motif = texteIncident(r.incident);
    h.signalement = r.incident == Incident::Aucun            ? Signalement::Aucun
                    : r.incident == Incident::ErreurStockage ? Signalement::ErreurStockage
                                                             : Signalement::Abus;
    portee = r.portee;
    fichier = std::move(r.fichier);
    h.etiquette = std::move(r.etiquette);
    // The reads: kept by no one without asking again (ratings change). Everything else (a
    // vote, a comment, a refusal, an error, a search cut short): kept by no one at all, or
    // a front would answer the next visitor's vote with this one's "OK".
    h.entetes =
        portee != Portee::Aucune ? "Cache-Control: no-cache\r\n" : "Cache-Control: no-store\r\n";
    return h;
}

ReponseHttp Aiguillage::etiquetteEtGarde(ReponseHttp h, bool lecture, const std::string& cle,
                                         std::uint64_t generation, Portee portee,
                                         const std::string& fichier) {
    // Writes and errors carry no tag: they are answered afresh every time.
    if (h.statut != 200 || portee == Portee::Aucune || !lecture) {
        h.etiquette.clear();
        return h;
    }
    if (h.etiquette.empty())
        h.etiquette = etiquettePour(h.corps);
    // Pages and stylesheet go compressed to whoever asks: a front cache keeps both.
    if (h.commande == kCommandePage && (h.type == kTypeHtml || h.type == kTypeCss)) {
        if (const std::size_t langue = h.entetes.find(kVaryLangue); langue != std::string::npos)
            h.entetes.replace(langue, kVaryLangue.size(), kVaryCodageEtLangue);
        else
            h.entetes += kVaryCodage;
    }
    CacheReponses& cache = service_.cache();
    if (!cle.empty() && cache.octetsMax() > 0)
        range(cache, cle, h, portee, fichier, generation);
    return h;
}

// Asked every second or so by each load balancer: the storage is asked once a second at
// most, whatever the number asking.
ReponseHttp Aiguillage::sante() {
    // Converted on the first call and kept for later ones.
    static const std::string enPanne = cp1252::depuisUtf8("La base ne répond pas.\n");
    // The steady clock does not jump when the system's time is set, so intervals measured with it
    // stay right.
    const bool bien = service_.enBonneSante(std::chrono::steady_clock::now());
    ReponseHttp r{bien ? 200 : 503, bien ? "OK\n" : enPanne, kTypeTexte,
                  "Cache-Control: no-store\r\n"};
    r.commande = kCommandeSante;
    return r;
}

ReponseHttp Aiguillage::autreChemin(const Demande& d, Portee& portee, std::string& fichier) {
    if (d.chemin.starts_with(kCheminGaleries))
        return {404, "Introuvable.\n"};
    if (estPagePlan(d.chemin))
        return dePage(pagePlan(*service_.catalogue(), d.chemin, origine(d), adressesParPlan_),
                      false, portee, fichier);
    const DemandePage demande = demandePage(d.cible, languesAcceptees(d));
    PageWeb page = pageWeb(*service_.catalogue(), service_.stockage(), demande);
    const bool selonLangue = !demande.parAdresse && page.type == kTypeHtml;
    return dePage(std::move(page), selonLangue, portee, fichier);
}

ReponseHttp Aiguillage::dePage(PageWeb page, bool selonLangue, Portee& portee,
                               std::string& fichier) {
    static constexpr std::string_view kTypes[] = {kTypeHtml, kTypeCss, "image/x-icon",
                                                  "application/xml; charset=utf-8",
                                                  "text/plain; charset=utf-8"};
    ReponseHttp r{page.statut, std::move(page.corps)};
    r.commande = kCommandePage;
    if (page.baseEnPanne) {
        r.signalement = Signalement::ErreurStockage;
        r.motif = texteIncident(Incident::ErreurStockage);
    }
    for (std::string_view type : kTypes)
        if (page.type == type)
            r.type = type;
    std::size_t taille = 0;
    for (const auto& [nom, valeur] : page.entetes)
        taille += nom.size() + valeur.size() + 4;
    r.entetes.reserve(taille + kVaryCodageEtLangue.size()); // etiquetteEtGarde() may add it
    for (const auto& [nom, valeur] : page.entetes) {
        r.entetes += nom;
        r.entetes += ": ";
        r.entetes += valeur;
        r.entetes += "\r\n";
    }
    if (selonLangue)
        r.entetes += kVaryLangue;
    portee = page.portee;
    fichier = std::move(page.fichier);
    return r;
}

} // namespace galeries
