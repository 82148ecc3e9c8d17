// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/connexion.h"

#include "cible/decodage.h"
#include "cp1252.h"
#include "http/datehttp.h"
#include "http/etiquette.h"
#include "http/mandataire.h"
#include "journal/journal.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/error.hpp>

#include <algorithm>
#include <charconv>
#include <exception>

namespace galeries {

namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

// Reads one connection takes in a row before the others of its thread are served.
constexpr int kLecturesDeSuite = 8;
// Answers waiting, written or not yet, for a client that sends requests without reading the
// answers: past it, its requests are left unread until it has taken some.
constexpr std::size_t kMaxEnAttente = 64 * 1024;
// From this size on, a body is written from its own text, not copied after its header.
constexpr std::size_t kCorpsAPart = 16 * 1024;
constexpr auto kDelaiAdieu = std::chrono::seconds(2);

const std::string kRefusee = "Requ\xEAte refus\xE9"
                             "e.\n";
const std::string kMethodeNonAutorisee = "M\xE9thode non autoris\xE9"
                                         "e.\n";
constexpr std::string_view kContinuer = "HTTP/1.1 100 Continue\r\n\r\n";

std::string_view raison(int statut) {
    switch (statut) {
    case 200:
        return "OK";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 412:
        return "Precondition Failed";
    case 413:
        return "Payload Too Large";
    case 414:
        return "URI Too Long";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return statut < 400 ? "OK" : statut < 500 ? "Bad Request" : "Internal Server Error";
    }
}

void ajouteNombre(std::string& s, std::size_t n) {
    char tampon[24];
    const auto fin = std::to_chars(tampon, tampon + sizeof tampon, n).ptr;
    s.append(tampon, fin);
}

// The methods the server answers; any other known one gets a 405.
bool methodePermise(std::string_view methode) {
    return methode == "GET" || methode == "HEAD";
}

ReponseHttp methodeNonAutorisee() {
    return {405, kMethodeNonAutorisee, kTypeTexte, "Allow: GET, HEAD\r\n"};
}

// A text's room given back, unless it fits in the text itself.
void libere(std::string& s) {
    if (s.capacity() > std::string().capacity())
        std::string().swap(s);
    else
        s.clear();
}

std::string chemindecode(std::string_view brut) {
    if (brut.find('%') == std::string_view::npos)
        return std::string(brut);
    auto d = decodeOctets(brut);
    return d ? std::move(*d) : std::string(brut);
}

} // namespace

ConnexionHttp::ConnexionHttp(SocketHttp socket, std::string adresse, bool mandataire,
                             FilReseau& fil, PartageHttp& partage)
    : socket_(std::move(socket)), adresse_(std::move(adresse)), mandataire_(mandataire), fil_(fil),
      partage_(partage) {
    fil_.connexions.push_back(this);
    partage_.metriques->connexionOuverte();
}

ConnexionHttp::~ConnexionHttp() {
    auto& v = fil_.connexions;
    const auto it = std::find(v.begin(), v.end(), this);
    if (it != v.end()) {
        *it = v.back();
        v.pop_back();
    }
    rendSaPlace();
    if (!ferme_)
        partage_.compteurs.rendTotal();
    partage_.metriques->connexionFermee();
}

void ConnexionHttp::demarre() {
    error_code ec;
    socket_.set_option(tcp::no_delay(true), ec);
    // Read at once when the bytes are there, awaited when they are not.
    socket_.non_blocking(true, ec);
    debutRequete_ = Horloge::now();
    echeance_ = debutRequete_ + partage_.reglages.delaiEntetes;
    attendEntetes_ = true;
    lit();
}

void ConnexionHttp::verifie(Horloge::time_point maintenant) {
    if (maintenant < echeance_)
        return;
    if (attendEntetes_)
        partage_.metriques->refus(MotifRefus::DelaiEntetes);
    ferme();
}

void ConnexionHttp::termineSaRequete() {
    if (ferme_ || adieu_)
        return;
    const bool commencee = occupe_ || debut_ < fin_ || entamee();
    if (!commencee && !ecriture_ && !aEcrire()) {
        ferme();
        return;
    }
    garde_ = false;
    if (!commencee)
        fermeApres_ = true;
    suite();
}

void ConnexionHttp::ferme() {
    if (ferme_)
        return;
    rendSaPlace();
    ferme_ = true;
    partage_.compteurs.rendTotal();
    echeance_ = kJamais;
    error_code ec;
    socket_.close(ec);
}

// Reads what the client sent into the thread's buffer for as long as the connection wants
// more and some is there, then waits for more holding no buffer: an idle connection costs
// little more than its socket.
void ConnexionHttp::lit() {
    if (lecture_ || ferme_)
        return;
    // Called back by what the last read set going: the loop below reads again.
    if (dansLecture_) {
        relire_ = true;
        return;
    }
    dansLecture_ = true;
    auto& tampon = fil_.tampon;
    for (int n = 0;; ++n) {
        relire_ = false;
        // The thread's other connections are served before this one reads on.
        if (n == kLecturesDeSuite) {
            lecture_ = true;
            asio::post(socket_.get_executor(), [self = shared_from_this()] {
                self->lecture_ = false;
                self->lit();
            });
            break;
        }
        error_code ec;
        const std::size_t lus = socket_.read_some(asio::buffer(tampon), ec);
        if (ec == asio::error::would_block || ec == asio::error::try_again) {
            attend();
            break;
        }
        if (ec) {
            ferme();
            break;
        }
        // After the last answer, what comes is dropped until the client closes.
        if (adieu_)
            relire_ = true;
        else
            recoit(tampon.data(), lus);
        if (!relire_ || ferme_)
            break;
        // Less than the buffer: the system had nothing more, and tells when it has.
        if (lus < tampon.size()) {
            attend();
            break;
        }
    }
    dansLecture_ = false;
}

// Woken when the socket has bytes (or is closed): the read itself is lit()'s. Asio arms the
// wait anew with the system, so bytes already there wake it at once.
void ConnexionHttp::attend() {
    lecture_ = true;
    socket_.async_wait(tcp::socket::wait_read, [self = shared_from_this()](const error_code& ec) {
        self->lecture_ = false;
        if (ec || self->ferme_) {
            self->ferme();
            return;
        }
        self->lit();
    });
}

// Bytes read into the thread's buffer: taken from there when nothing was kept before them,
// and what they leave is kept.
void ConnexionHttp::recoit(const char* octets, std::size_t n) {
    if (debut_ == fin_ && !entamee())
        debutRequete_ = Horloge::now();
    if (debut_ < fin_) {
        entree_.resize(fin_);
        entree_.erase(entree_.begin(), entree_.begin() + static_cast<std::ptrdiff_t>(debut_));
        entree_.insert(entree_.end(), octets, octets + n);
        debut_ = 0;
        fin_ = entree_.size();
        avance();
        return;
    }
    enPlace_ = octets;
    debut_ = 0;
    fin_ = n;
    avance();
    if (debut_ < fin_)
        entree_.assign(enPlace_ + debut_, enPlace_ + fin_);
    else
        entree_.clear();
    fin_ -= debut_;
    debut_ = 0;
    enPlace_ = nullptr;
}

// Reads the requests in the buffer one after the other, each answered before the next
// is looked at, so pipelined requests are answered in order.
void ConnexionHttp::avance() {
    while (!occupe_ && !fermeApres_ && enAttente() < kMaxEnAttente && debut_ < fin_) {
        if (!echange_) {
            echange_ = std::make_unique<EchangeHttp>();
            echange_->visiteur = adresse_;
        }
        if (!echange_->analyseur) {
            echange_->cible.clear();
            echange_->transmis.clear();
            echange_->siAucun.clear();
            echange_->siCorrespond.clear();
            echange_->champs.clear();
            echange_->analyseur.emplace(
                echange_->methode, echange_->cible, mandataire_ ? &echange_->transmis : nullptr,
                echange_->siAucun, echange_->champs, &echange_->siCorrespond);
        }
        error_code ec;
        const std::size_t pris =
            echange_->analyseur->lit(asio::buffer(donnees() + debut_, fin_ - debut_), ec);
        debut_ += pris;
        if (ec == http::error::need_more && fin_ - debut_ >= kMaxEntetes + 1024) {
            refuse(400);
            break;
        }
        if (ec && ec != http::error::need_more) {
            refuse(echange_->analyseur->cibleTropLongue ||
                           (ec == http::error::header_limit && !echange_->analyseur->ligneLue)
                       ? 414
                   : ec == http::error::body_limit ? 413
                                                   : 400);
            break;
        }
        if (echange_->analyseur->is_done())
            lance();
        else if (echange_->analyseur->attendSuite && echange_->analyseur->is_header_done())
            repondAvantLeCorps();
        if (ec)
            break;
    }
    if (debut_ == fin_)
        debut_ = fin_ = 0;
    suite();
}

// After any change: write what is ready, read when a request is still incomplete,
// and set the time the connection may wait.
void ConnexionHttp::suite() {
    if (ferme_)
        return;
    ecrit();
    attendEntetes_ = false;
    if (fermeApres_) {
        if (!ecriture_ && !aEcrire() && !occupe_)
            ditAdieu();
        else
            echeance_ = occupe_ ? kJamais : debutEcriture_ + partage_.reglages.delaiEcriture;
        return;
    }
    if (!occupe_ && enAttente() < kMaxEnAttente)
        lit();
    const auto& r = partage_.reglages;
    if (occupe_)
        echeance_ = kJamais;
    else if (ecriture_)
        echeance_ = debutEcriture_ + r.delaiEcriture;
    else if (debut_ < fin_ || entamee() || requetes_ == 0) {
        echeance_ = debutRequete_ + r.delaiEntetes;
        attendEntetes_ = true;
    } else {
        echeance_ = Horloge::now() + r.delaiInactif;
        allege();
    }
}

// The connection waits for its client's next request: it keeps no room for the last one.
void ConnexionHttp::allege() {
    echange_.reset();
    if (!enPlace_)
        std::vector<char>().swap(entree_);
    libere(sortie_);
    libere(envoi_);
    std::vector<std::string>().swap(morceaux_);
    std::vector<std::string>().swap(envois_);
}

// The client sends its body once told to go on; when the method alone decides the answer,
// that answer comes instead and the body is never read.
void ConnexionHttp::repondAvantLeCorps() {
    echange_->analyseur->attendSuite = false;
    if (methodePermise(echange_->methode)) {
        sortie_ += kContinuer;
        return;
    }
    garde_ = false;
    http10_ = false;
    echange_->analyseur.reset();
    debut_ = fin_ = 0;
    ajoute(methodeNonAutorisee(), false);
}

void ConnexionHttp::lance() {
    ++requetes_;
    echange_->visiteur = adresse_;
    // The trusted proxy names the visitor; a name that is no address names nobody, and what
    // needs one (a vote, a comment) is refused.
    if (mandataire_ && echange_->analyseur->transmisVu)
        echange_->visiteur = derniereAdresseTransmise(echange_->transmis);
    garde_ = echange_->analyseur->keep_alive() &&
             requetes_ < partage_.reglages.maxRequetesParConnexion &&
             !partage_.arret.load(std::memory_order_relaxed);
    http10_ = echange_->analyseur->version < 11;
    echange_->analyseur.reset();
    if (!echange_->cible.starts_with('/'))
        echange_->cible = formeOrigine(echange_->cible);
    occupe_ = true;
    debutTraitement_ = Horloge::now();
    // An answer kept in memory goes out from here.
    if (auto r = immediate()) {
        occupe_ = false;
        ajoute(std::move(*r), echange_->methode == "HEAD");
        return;
    }
    // Handing a request to the pool and back costs two thread wake-ups, more than the
    // whole of a request answered from memory: those run here, and so do a refused method
    // and the counters.
    const bool compteurs = std::string_view(echange_->cible) == kCheminMetriques &&
                           (echange_->methode == "GET" || echange_->methode == "HEAD");
    if (!compteurs && sansAttendre())
        return;
    if (compteurs || !methodePermise(echange_->methode) ||
        partage_.traitant->estBreve(echange_->methode, echange_->cible)) {
        ReponseHttp r = reponse();
        occupe_ = false;
        ajoute(std::move(r), echange_->methode == "HEAD");
        return;
    }
    confie();
}

// To the worker pool, and back to this thread with the answer.
void ConnexionHttp::confie() {
    const bool couteuse = partage_.traitant->estCouteuse(echange_->methode, echange_->cible);
    asio::post(couteuse ? partage_.couteuses : partage_.travail, [self = shared_from_this()] {
        ReponseHttp r = self->reponse();
        asio::post(self->socket_.get_executor(),
                   [self, r = std::move(r)]() mutable { self->termine(std::move(r)); });
    });
}

// A read the answerer sends without blocking this thread, which serves its other
// connections meanwhile; answered through the pool should it not come that way.
bool ConnexionHttp::sansAttendre() {
    std::string chemin;
    std::string_view requete, cible;
    if (echange_->methode != "GET" || !decoupe(chemin, requete, cible))
        return false;
    try {
        return partage_.traitant->repondSansAttendre(
            Demande{echange_->methode, chemin, requete, echange_->visiteur, cible,
                    &echange_->champs, echange_->siCorrespond},
            fil_.contexte, [self = shared_from_this()](std::optional<ReponseHttp> r) {
                if (r || self->ferme_)
                    self->termine(r ? std::move(*r) : ReponseHttp{});
                else
                    self->confie();
            });
    } catch (const std::exception& e) {
        // Nothing was sent: the usual way answers, or tells why it cannot.
        journal("Lecture sans attente impossible (" + std::string(e.what()) + ")");
        return false;
    }
}

// On a worker thread or this one: the connection's thread leaves the request's fields
// alone while `occupe_` is set.
ReponseHttp ConnexionHttp::reponse() {
    try {
        return transmet();
    } catch (const std::exception& e) {
        journal("Requête sans réponse (" + std::string(e.what()) + ")");
        ReponseHttp r{503,
                      cp1252::depuisUtf8("Le serveur n'a pas pu répondre, réessayez plus tard.\n")};
        r.signalement = Signalement::ErreurStockage;
        return r;
    }
}

ReponseHttp ConnexionHttp::metriques() const {
    // Through a trusted proxy, the visitor it names is the one asking.
    const auto& permises = partage_.reglages.metriquesPour;
    ReponseHttp r;
    r.commande = partage_.commandeMetriques;
    if (!estBoucleLocale(echange_->visiteur) &&
        std::find(permises.begin(), permises.end(), echange_->visiteur) == permises.end()) {
        r.statut = 403;
        r.corps = cp1252::depuisUtf8("Accès refusé.\n");
        return r;
    }
    r.corps = partage_.metriques->texte();
    partage_.traitant->ajouteMetriques(r.corps);
    r.type = kTypeMetriques;
    r.entetes = "Cache-Control: no-store\r\n";
    return r;
}

bool ConnexionHttp::decoupe(std::string& chemin, std::string_view& requete,
                            std::string_view& cible) const {
    cible = echange_->cible;
    if (const auto diese = cible.find('#'); diese != std::string_view::npos)
        cible = cible.substr(0, diese);
    const auto point = cible.find('?');
    requete = point == std::string_view::npos ? std::string_view() : cible.substr(point + 1);
    if (requete.find('?') != std::string_view::npos)
        return false;
    chemin = chemindecode(cible.substr(0, point));
    return true;
}

// The target read into path and query, then handed over.
ReponseHttp ConnexionHttp::transmet() {
    if (!methodePermise(echange_->methode))
        return methodeNonAutorisee();
    std::string chemin;
    std::string_view requete, cible;
    if (!decoupe(chemin, requete, cible)) {
        ReponseHttp r{400, kRefusee};
        r.commande = partage_.commandeIllisible;
        return r;
    }
    if (chemin == kCheminMetriques && (echange_->methode == "GET" || echange_->methode == "HEAD"))
        return metriques();
    return partage_.traitant->reponse(Demande{echange_->methode, chemin, requete,
                                              echange_->visiteur, cible, &echange_->champs,
                                              echange_->siCorrespond});
}

std::optional<ReponseHttp> ConnexionHttp::immediate() {
    std::string chemin;
    std::string_view requete, cible;
    if (!methodePermise(echange_->methode) || !decoupe(chemin, requete, cible) ||
        chemin == kCheminMetriques)
        return std::nullopt;
    return partage_.traitant->reponseImmediate(Demande{echange_->methode, chemin, requete,
                                                       echange_->visiteur, cible, &echange_->champs,
                                                       echange_->siCorrespond});
}

void ConnexionHttp::termine(ReponseHttp r) {
    occupe_ = false;
    if (ferme_)
        return;
    ajoute(std::move(r), echange_->methode == "HEAD");
    avance();
}

// A request that cannot be read: its answer, then the connection ends.
void ConnexionHttp::refuse(int statut) {
    garde_ = false;
    http10_ = false;
    echange_->analyseur.reset();
    debut_ = fin_ = 0;
    debutTraitement_ = Horloge::now();
    ReponseHttp r{statut, kRefusee};
    r.commande = partage_.commandeIllisible;
    ajoute(std::move(r), false);
}

void ConnexionHttp::ajoute(ReponseHttp&& r, bool entetesSeuls) {
    // The client asked for the representation it names only: any other one is not sent.
    // Answers other than 2xx ignore the condition.
    if (!echange_->siCorrespond.empty() && r.statut >= 200 && r.statut < 300 &&
        !correspondFortement(echange_->siCorrespond, r.etiquette)) {
        ReponseHttp refus = preconditionNonRemplie(r.commande);
        refus.signalement = r.signalement;
        refus.motif = r.motif;
        echange_->siCorrespond.clear();
        ajoute(std::move(refus), entetesSeuls);
        return;
    }
    // The client has these bytes already: no body, and no length of one.
    const bool inchange = !r.etiquette.empty() && !echange_->siAucun.empty() &&
                          (echange_->methode == "GET" || echange_->methode == "HEAD") &&
                          correspondEtiquette(echange_->siAucun, r.etiquette);
    const int statut = inchange ? 304 : r.statut;
    const bool avecCorps = !entetesSeuls && !inchange;
    const std::size_t taille = r.corps.size();
    // A large body goes out from its own text rather than copied after the header.
    const bool aPart = avecCorps && taille >= kCorpsAPart;
    std::string& s = sortie_;
    // The fixed lines, the date and the numbers: one allocation for the whole answer.
    constexpr std::size_t kLignes = 192;
    s.reserve(s.size() + kLignes + r.type.size() + r.etiquette.size() + r.entetes.size() +
              partage_.keepAlive.size() + (avecCorps && !aPart ? taille : 0));
    s += "HTTP/1.1 ";
    ajouteNombre(s, static_cast<std::size_t>(statut));
    s += ' ';
    s += raison(statut);
    s += "\r\n";
    s += ligneDate();
    if (!garde_)
        s += "Connection: close\r\n";
    else if (http10_)
        s += "Connection: keep-alive\r\n";
    if (!inchange) {
        s += "Content-Length: ";
        ajouteNombre(s, r.corps.size());
        s += "\r\nContent-Type: ";
        s += r.type;
        s += "\r\n";
    }
    if (!r.etiquette.empty()) {
        s += "ETag: ";
        s += r.etiquette;
        s += "\r\n";
    }
    s += r.entetes;
    if (r.entetes.find("Cache-Control:") == std::string::npos)
        s += "Cache-Control: no-store\r\n";
    if (garde_)
        s += partage_.keepAlive;
    s += "\r\n";
    if (aPart) {
        octetsMorceaux_ += s.size() + taille;
        morceaux_.push_back(std::move(s));
        sortie_.clear();
        morceaux_.push_back(std::move(r.corps));
    } else if (avecCorps) {
        s += r.corps;
    }
    if (!garde_)
        fermeApres_ = true;

    thread_local std::string ligne;
    ligne = horodatage();
    ligne += ' ';
    ligne += echange_->visiteur.empty() ? adresse_ : echange_->visiteur;
    ligne += ' ';
    ajouteNombre(ligne, static_cast<std::size_t>(statut));
    ligne += ' ';
    ajouteNombre(ligne, inchange ? 0 : taille);
    ligne += ' ';
    partage_.traitant->ajouteCiblePourJournal(ligne, echange_->cible);
    if (!r.motif.empty()) {
        ligne += " (";
        ligne += r.motif;
        ligne += ')';
    }
    journal(ligne);

    auto& m = *partage_.metriques;
    m.requete(r.commande, statut, Horloge::now() - debutTraitement_);
    if (r.signalement == Signalement::ErreurStockage)
        m.erreurStockage();
    else if (r.signalement == Signalement::Abus)
        m.refus(MotifRefus::LimiteAbus);
}

void ConnexionHttp::ecrit() {
    if (ecriture_ || !aEcrire() || ferme_)
        return;
    // The last answer: a client that reconnects once it has it must find its place free.
    if (fermeApres_)
        rendSaPlace();
    ecriture_ = true;
    debutEcriture_ = Horloge::now();
    if (!morceaux_.empty()) {
        envois_.swap(morceaux_);
        if (!sortie_.empty()) {
            octetsMorceaux_ += sortie_.size();
            envois_.push_back(std::move(sortie_));
            sortie_.clear();
        }
        std::vector<asio::const_buffer> tampons;
        tampons.reserve(envois_.size());
        for (const std::string& m : envois_)
            tampons.push_back(asio::buffer(m));
        asio::async_write(
            socket_, tampons,
            [self = shared_from_this()](const error_code& ec, std::size_t) { self->ecrit(ec); });
        return;
    }
    envoi_.swap(sortie_);
    sortie_.clear();
    asio::async_write(
        socket_, asio::buffer(envoi_),
        [self = shared_from_this()](const error_code& ec, std::size_t) { self->ecrit(ec); });
}

void ConnexionHttp::ecrit(const error_code& ec) {
    ecriture_ = false;
    for (const std::string& m : envois_)
        octetsMorceaux_ -= m.size();
    envois_.clear();
    // A large answer's room is given back rather than kept for the connection's life.
    if (envoi_.capacity() > kMaxEnAttente)
        std::string().swap(envoi_);
    else
        envoi_.clear();
    if (ec) {
        ferme();
        return;
    }
    avance();
}

// The last answer is out: the sending side is closed and whatever the client still
// sends is read and dropped for a moment, so its unread bytes do not make the system
// reset the connection before the answer reached it.
void ConnexionHttp::ditAdieu() {
    if (adieu_)
        return;
    adieu_ = true;
    rendSaPlace();
    error_code ec;
    socket_.shutdown(tcp::socket::shutdown_send, ec);
    debut_ = fin_ = 0;
    if (!enPlace_)
        std::vector<char>().swap(entree_);
    echeance_ = Horloge::now() + kDelaiAdieu;
    lit();
}

void ConnexionHttp::rendSaPlace() {
    if (placeRendue_)
        return;
    placeRendue_ = true;
    partage_.compteurs.rendAdresse(adresse_, !mandataire_);
}

} // namespace galeries
