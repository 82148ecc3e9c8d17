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

constexpr std::size_t kTamponInitial = 4096;
// Answers waiting, written or not yet, for a client that sends requests without reading the
// answers: past it, its requests are left unread until it has taken some.
constexpr std::size_t kMaxEnAttente = 64 * 1024;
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
      partage_(partage), visiteur_(adresse_) {
    entree_.resize(kTamponInitial);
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
    const bool commencee = occupe_ || debut_ < fin_ || (analyseur_ && analyseur_->got_some());
    if (!commencee && !ecriture_ && sortie_.empty()) {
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

void ConnexionHttp::lit() {
    if (lecture_ || ferme_)
        return;
    if (fin_ == entree_.size()) {
        if (debut_ > 0) {
            std::copy(entree_.begin() + debut_, entree_.begin() + fin_, entree_.begin());
            fin_ -= debut_;
            debut_ = 0;
        } else {
            entree_.resize(entree_.size() * 2);
        }
    }
    lecture_ = true;
    socket_.async_read_some(
        asio::buffer(entree_.data() + fin_, entree_.size() - fin_),
        [self = shared_from_this()](const error_code& ec, std::size_t n) { self->lu(ec, n); });
}

void ConnexionHttp::lu(const error_code& ec, std::size_t n) {
    lecture_ = false;
    if (ec || ferme_) {
        ferme();
        return;
    }
    if (adieu_) { // after the last answer, what comes is dropped until the client closes
        fin_ = debut_ = 0;
        lit();
        return;
    }
    if (debut_ == fin_ && !(analyseur_ && analyseur_->got_some()))
        debutRequete_ = Horloge::now();
    fin_ += n;
    avance();
}

// Reads the requests in the buffer one after the other, each answered before the next
// is looked at, so pipelined requests are answered in order.
void ConnexionHttp::avance() {
    while (!occupe_ && !fermeApres_ && enAttente() < kMaxEnAttente && debut_ < fin_) {
        if (!analyseur_) {
            cible_.clear();
            transmis_.clear();
            siAucun_.clear();
            siCorrespond_.clear();
            champs_.clear();
            analyseur_.emplace(methode_, cible_, mandataire_ ? &transmis_ : nullptr, siAucun_,
                               champs_, &siCorrespond_);
        }
        error_code ec;
        const std::size_t pris =
            analyseur_->lit(asio::buffer(entree_.data() + debut_, fin_ - debut_), ec);
        debut_ += pris;
        if (ec == http::error::need_more && fin_ - debut_ >= kMaxEntetes + 1024) {
            refuse(400);
            break;
        }
        if (ec && ec != http::error::need_more) {
            refuse(analyseur_->cibleTropLongue ||
                           (ec == http::error::header_limit && !analyseur_->ligneLue)
                       ? 414
                   : ec == http::error::body_limit ? 413
                                                   : 400);
            break;
        }
        if (analyseur_->is_done())
            lance();
        else if (analyseur_->attendSuite && analyseur_->is_header_done())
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
        if (!ecriture_ && sortie_.empty() && !occupe_)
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
    else if (debut_ < fin_ || (analyseur_ && analyseur_->got_some()) || requetes_ == 0) {
        echeance_ = debutRequete_ + r.delaiEntetes;
        attendEntetes_ = true;
    } else
        echeance_ = Horloge::now() + r.delaiInactif;
}

// The client sends its body once told to go on; when the method alone decides the answer,
// that answer comes instead and the body is never read.
void ConnexionHttp::repondAvantLeCorps() {
    analyseur_->attendSuite = false;
    if (methodePermise(methode_)) {
        sortie_ += kContinuer;
        return;
    }
    garde_ = false;
    http10_ = false;
    analyseur_.reset();
    debut_ = fin_ = 0;
    ajoute(methodeNonAutorisee(), false);
}

void ConnexionHttp::lance() {
    ++requetes_;
    visiteur_ = adresse_;
    // The trusted proxy names the visitor; a name that is no address names nobody, and what
    // needs one (a vote, a comment) is refused.
    if (mandataire_ && analyseur_->transmisVu)
        visiteur_ = derniereAdresseTransmise(transmis_);
    garde_ = analyseur_->keep_alive() && requetes_ < partage_.reglages.maxRequetesParConnexion &&
             !partage_.arret.load(std::memory_order_relaxed);
    http10_ = analyseur_->version < 11;
    analyseur_.reset();
    if (!cible_.starts_with('/'))
        cible_ = formeOrigine(cible_);
    occupe_ = true;
    debutTraitement_ = Horloge::now();
    // An answer kept in memory goes out from here.
    if (const auto r = immediate()) {
        occupe_ = false;
        ajoute(*r, methode_ == "HEAD");
        return;
    }
    // Handing a request to the pool and back costs two thread wake-ups, more than the
    // whole of a request answered from memory: those run here, and so do a refused method
    // and the counters.
    const bool compteurs =
        std::string_view(cible_) == kCheminMetriques && (methode_ == "GET" || methode_ == "HEAD");
    if (!compteurs && sansAttendre())
        return;
    if (compteurs || !methodePermise(methode_) || partage_.traitant->estBreve(methode_, cible_)) {
        const ReponseHttp r = reponse();
        occupe_ = false;
        ajoute(r, methode_ == "HEAD");
        return;
    }
    confie();
}

// To the worker pool, and back to this thread with the answer.
void ConnexionHttp::confie() {
    const bool couteuse = partage_.traitant->estCouteuse(methode_, cible_);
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
    if (methode_ != "GET" || !decoupe(chemin, requete, cible))
        return false;
    try {
        return partage_.traitant->repondSansAttendre(
            Demande{methode_, chemin, requete, visiteur_, cible, &champs_, siCorrespond_},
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
    if (!estBoucleLocale(visiteur_) &&
        std::find(permises.begin(), permises.end(), visiteur_) == permises.end()) {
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
    cible = cible_;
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
    if (!methodePermise(methode_))
        return methodeNonAutorisee();
    std::string chemin;
    std::string_view requete, cible;
    if (!decoupe(chemin, requete, cible)) {
        ReponseHttp r{400, kRefusee};
        r.commande = partage_.commandeIllisible;
        return r;
    }
    if (chemin == kCheminMetriques && (methode_ == "GET" || methode_ == "HEAD"))
        return metriques();
    return partage_.traitant->reponse(
        Demande{methode_, chemin, requete, visiteur_, cible, &champs_, siCorrespond_});
}

std::optional<ReponseHttp> ConnexionHttp::immediate() {
    std::string chemin;
    std::string_view requete, cible;
    if (!methodePermise(methode_) || !decoupe(chemin, requete, cible) || chemin == kCheminMetriques)
        return std::nullopt;
    return partage_.traitant->reponseImmediate(
        Demande{methode_, chemin, requete, visiteur_, cible, &champs_, siCorrespond_});
}

void ConnexionHttp::termine(ReponseHttp r) {
    occupe_ = false;
    if (ferme_)
        return;
    ajoute(r, methode_ == "HEAD");
    avance();
}

// A request that cannot be read: its answer, then the connection ends.
void ConnexionHttp::refuse(int statut) {
    garde_ = false;
    http10_ = false;
    analyseur_.reset();
    debut_ = fin_ = 0;
    debutTraitement_ = Horloge::now();
    ReponseHttp r{statut, kRefusee};
    r.commande = partage_.commandeIllisible;
    ajoute(r, false);
}

void ConnexionHttp::ajoute(const ReponseHttp& r, bool entetesSeuls) {
    // The client asked for the representation it names only: any other one is not sent.
    // Answers other than 2xx ignore the condition.
    if (!siCorrespond_.empty() && r.statut >= 200 && r.statut < 300 &&
        !correspondFortement(siCorrespond_, r.etiquette)) {
        ReponseHttp refus = preconditionNonRemplie(r.commande);
        refus.signalement = r.signalement;
        refus.motif = r.motif;
        siCorrespond_.clear();
        ajoute(refus, entetesSeuls);
        return;
    }
    // The client has these bytes already: no body, and no length of one.
    const bool inchange = !r.etiquette.empty() && !siAucun_.empty() &&
                          (methode_ == "GET" || methode_ == "HEAD") &&
                          correspondEtiquette(siAucun_, r.etiquette);
    const int statut = inchange ? 304 : r.statut;
    std::string& s = sortie_;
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
    if (!entetesSeuls && !inchange)
        s += r.corps;
    if (!garde_)
        fermeApres_ = true;

    thread_local std::string ligne;
    ligne = horodatage();
    ligne += ' ';
    ligne += visiteur_.empty() ? adresse_ : visiteur_;
    ligne += ' ';
    ajouteNombre(ligne, static_cast<std::size_t>(statut));
    ligne += ' ';
    ajouteNombre(ligne, inchange ? 0 : r.corps.size());
    ligne += ' ';
    partage_.traitant->ajouteCiblePourJournal(ligne, cible_);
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
    if (ecriture_ || sortie_.empty() || ferme_)
        return;
    // The last answer: a client that reconnects once it has it must find its place free.
    if (fermeApres_)
        rendSaPlace();
    envoi_.swap(sortie_);
    sortie_.clear();
    ecriture_ = true;
    debutEcriture_ = Horloge::now();
    asio::async_write(
        socket_, asio::buffer(envoi_),
        [self = shared_from_this()](const error_code& ec, std::size_t) { self->ecrit(ec); });
}

void ConnexionHttp::ecrit(const error_code& ec) {
    ecriture_ = false;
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
