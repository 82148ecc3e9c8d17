#include "http/serveurhttp.h"

#include "cp1252.h"
#include "journal/journal.h"
#include "protocole/requete.h"
#include "protocole/service.h"
#include "web/pagesweb.h"

// Boost 1.74's Asio uses std::exchange without including <utility> in C++20 mode.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/error.hpp>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

namespace galeries {

std::string derniereAdresseTransmise(std::string_view valeur) {
    const std::size_t virgule = valeur.rfind(',');
    std::string_view a = virgule == std::string_view::npos ? valeur : valeur.substr(virgule + 1);
    while (!a.empty() && (a.front() == ' ' || a.front() == '\t'))
        a.remove_prefix(1);
    while (!a.empty() && (a.back() == ' ' || a.back() == '\t'))
        a.remove_suffix(1);
    boost::system::error_code ec;
    const auto ip = boost::asio::ip::make_address(std::string(a), ec);
    return ec ? std::string() : ip.to_string();
}

ReponseHttp reponseAutreChemin(const Demande& d, Service& service) {
    if ((d.methode != "GET" && d.methode != "HEAD") || d.chemin.starts_with(kCheminGaleries))
        return {404, "Introuvable.\n"};
    static constexpr std::string_view kTypes[] = {"text/html; charset=utf-8",
                                                  "text/css; charset=utf-8"};
    PageWeb page = pageWeb(*service.catalogue(), service.stockage(), d.cible);
    ReponseHttp r{page.statut, std::move(page.corps)};
    for (std::string_view type : kTypes)
        if (page.type == type)
            r.type = type;
    for (const auto& [nom, valeur] : page.entetes)
        r.entetes += nom + ": " + valeur + "\r\n";
    return r;
}

namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
// Bound to its own thread's loop: no type-erased executor on every operation.
using Socket = asio::basic_stream_socket<tcp, asio::io_context::executor_type>;
using Horloge = std::chrono::steady_clock;
using boost::system::error_code;

constexpr std::size_t kMaxCible = 8192;
// The request line and the header fields together.
constexpr std::size_t kMaxEntetes = 16 * 1024;
constexpr std::size_t kMaxCorps = 64 * 1024;
constexpr std::size_t kTamponInitial = 4096;
// Answers waiting for a client that sends requests without reading the answers.
constexpr std::size_t kMaxSortie = 1 << 20;
constexpr auto kRonde = std::chrono::milliseconds(250);
constexpr auto kDelaiAdieu = std::chrono::seconds(2);
constexpr Horloge::time_point kJamais = Horloge::time_point::max();

const std::string kRefusee = "Requ\xEAte refus\xE9"
                             "e.\n";

std::string_view raison(int statut) {
    switch (statut) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Payload Too Large";
    case 414:
        return "URI Too Long";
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

// The methods of HTTP/1.1 itself; any other is refused as unreadable.
bool methodeConnue(std::string_view m) {
    for (std::string_view connue :
         {"GET", "HEAD", "POST", "PUT", "DELETE", "CONNECT", "OPTIONS", "TRACE", "PATCH"})
        if (m == connue)
            return true;
    return false;
}

// Keeps only the fields of a request the server acts on: the parser itself tracks the
// body's length and whether the connection stays open.
class Analyseur : public http::basic_parser<true> {
public:
    // `transmis`, when given, receives the X-Forwarded-For fields (a trusted proxy's).
    Analyseur(std::string& methode, std::string& cible, std::string* transmis)
        : methode_(methode), cible_(cible), transmis_(transmis) {
        header_limit(kMaxEntetes);
        body_limit(kMaxCorps);
        eager(true);
    }
    bool cibleTropLongue = false;
    bool ligneLue = false; // the request line is read, only fields may be left
    int version = 11;

private:
    void on_request_impl(http::verb, boost::beast::string_view methode,
                         boost::beast::string_view cible, int v, error_code& ec) override {
        methode_.assign(methode.data(), methode.size());
        cible_.assign(cible.data(), cible.size());
        version = v;
        ligneLue = true;
        if (cible.size() > kMaxCible) {
            cibleTropLongue = true;
            ec = http::error::bad_target;
        } else if (!methodeConnue(methode_)) {
            ec = http::error::bad_method;
        }
    }
    void on_response_impl(int, boost::beast::string_view, int, error_code&) override {}
    void on_field_impl(http::field, boost::beast::string_view nom, boost::beast::string_view valeur,
                       error_code&) override {
        if (transmis_ && boost::beast::iequals(nom, "X-Forwarded-For")) {
            if (!transmis_->empty())
                *transmis_ += ',';
            transmis_->append(valeur.data(), valeur.size());
        }
    }
    void on_header_impl(error_code&) override {}
    void on_body_init_impl(const boost::optional<std::uint64_t>&, error_code&) override {}
    std::size_t on_body_impl(boost::beast::string_view corps, error_code&) override {
        return corps.size();
    }
    void on_chunk_header_impl(std::uint64_t, boost::beast::string_view, error_code&) override {}
    std::size_t on_chunk_body_impl(std::uint64_t, boost::beast::string_view corps,
                                   error_code&) override {
        return corps.size();
    }
    void on_finish_impl(error_code&) override {}

    std::string& methode_;
    std::string& cible_;
    std::string* transmis_;
};

// Connections open per client address, over all threads.
class Compteurs {
public:
    explicit Compteurs(int max) : max_(max) {}
    bool prend(const std::string& adresse) {
        std::lock_guard l(verrou_);
        int& n = parAdresse_[adresse];
        if (n >= max_)
            return false;
        ++n;
        return true;
    }
    void rend(const std::string& adresse) {
        std::lock_guard l(verrou_);
        const auto it = parAdresse_.find(adresse);
        if (it != parAdresse_.end() && --it->second <= 0)
            parAdresse_.erase(it);
    }

private:
    const int max_;
    std::mutex verrou_;
    std::unordered_map<std::string, int> parAdresse_;
};

class Connexion;

// One network thread: its event loop and the connections it serves. The connections of a
// thread are only ever touched from it.
struct Fil {
    std::vector<Connexion*> connexions;
    asio::io_context contexte{1};
    asio::steady_timer ronde{contexte};
};

struct Partage {
    ReglagesHttp reglages;
    Compteurs compteurs;
    asio::thread_pool travail;
    Service* service = nullptr;
    std::string keepAlive; // "Keep-Alive: timeout=5, max=100\r\n"
};

std::string chemindecode(std::string_view brut) {
    if (brut.find('%') == std::string_view::npos)
        return std::string(brut);
    auto d = decodeOctets(brut);
    return d ? std::move(*d) : std::string(brut);
}

class Connexion : public std::enable_shared_from_this<Connexion> {
public:
    Connexion(Socket socket, std::string adresse, bool mandataire, Fil& fil, Partage& partage)
        : socket_(std::move(socket)), adresse_(std::move(adresse)), mandataire_(mandataire),
          fil_(fil), partage_(partage), visiteur_(adresse_) {
        entree_.resize(kTamponInitial);
        fil_.connexions.push_back(this);
    }
    ~Connexion() {
        auto& v = fil_.connexions;
        const auto it = std::find(v.begin(), v.end(), this);
        if (it != v.end()) {
            *it = v.back();
            v.pop_back();
        }
        if (!mandataire_)
            partage_.compteurs.rend(adresse_);
    }

    void demarre() {
        error_code ec;
        socket_.set_option(tcp::no_delay(true), ec);
        debutRequete_ = Horloge::now();
        echeance_ = debutRequete_ + partage_.reglages.delaiEntetes;
        lit();
    }

    // Called by the thread's round: a connection past its time is closed.
    void verifie(Horloge::time_point maintenant) {
        if (maintenant >= echeance_)
            ferme();
    }

    void ferme() {
        if (ferme_)
            return;
        ferme_ = true;
        echeance_ = kJamais;
        error_code ec;
        socket_.close(ec);
    }

private:
    void lit() {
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

    void lu(const error_code& ec, std::size_t n) {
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
    void avance() {
        while (!occupe_ && !fermeApres_ && sortie_.size() < kMaxSortie && debut_ < fin_) {
            if (!analyseur_) {
                cible_.clear();
                transmis_.clear();
                analyseur_.emplace(methode_, cible_, mandataire_ ? &transmis_ : nullptr);
            }
            error_code ec;
            const std::size_t pris =
                analyseur_->put(asio::buffer(entree_.data() + debut_, fin_ - debut_), ec);
            debut_ += pris;
            if (ec == http::error::need_more) {
                if (fin_ - debut_ >= kMaxEntetes + 1024)
                    refuse(400);
                break;
            }
            if (ec) {
                refuse(analyseur_->cibleTropLongue ||
                               (ec == http::error::header_limit && !analyseur_->ligneLue)
                           ? 414
                       : ec == http::error::body_limit ? 413
                                                       : 400);
                break;
            }
            if (analyseur_->is_done())
                lance();
        }
        if (debut_ == fin_)
            debut_ = fin_ = 0;
        suite();
    }

    // After any change: write what is ready, read when a request is still incomplete,
    // and set the time the connection may wait.
    void suite() {
        if (ferme_)
            return;
        ecrit();
        if (fermeApres_) {
            if (!ecriture_ && sortie_.empty() && !occupe_)
                ditAdieu();
            else
                echeance_ = occupe_ ? kJamais : debutEcriture_ + partage_.reglages.delaiEcriture;
            return;
        }
        if (!occupe_ && sortie_.size() < kMaxSortie)
            lit();
        const auto& r = partage_.reglages;
        if (occupe_)
            echeance_ = kJamais;
        else if (ecriture_)
            echeance_ = debutEcriture_ + r.delaiEcriture;
        else if (debut_ < fin_ || (analyseur_ && analyseur_->got_some()) || requetes_ == 0)
            echeance_ = debutRequete_ + r.delaiEntetes;
        else
            echeance_ = Horloge::now() + r.delaiInactif;
    }

    void lance() {
        ++requetes_;
        visiteur_ = adresse_;
        if (mandataire_)
            if (std::string a = derniereAdresseTransmise(transmis_); !a.empty())
                visiteur_ = std::move(a);
        garde_ = analyseur_->keep_alive() && requetes_ < partage_.reglages.maxRequetesParConnexion;
        http10_ = analyseur_->version < 11;
        analyseur_.reset();
        occupe_ = true;
        if (estBreve()) {
            const ReponseHttp r = reponse();
            occupe_ = false;
            ajoute(r, false);
            return;
        }
        asio::post(partage_.travail, [self = shared_from_this()] {
            ReponseHttp r = self->reponse();
            asio::post(self->socket_.get_executor(),
                       [self, r = std::move(r)]() mutable { self->termine(std::move(r)); });
        });
    }

    // Handing a request to the pool and back costs two thread wake-ups, more than the
    // whole of a request answered from memory: those run here.
    bool estBreve() const {
        const std::string_view cible = cible_;
        if (estPageConstante(cible) && (methode_ == "GET" || methode_ == "HEAD"))
            return true;
        return partage_.reglages.brevesSurFilReseau && cible.size() > kCheminGaleries.size() &&
               cible.starts_with(kCheminGaleries) && cible[kCheminGaleries.size()] == '?' &&
               methode_ == "GET" && Service::estBreve(cible.substr(kCheminGaleries.size() + 1));
    }

    // On a worker thread or this one: the connection's thread leaves the request's fields
    // alone while `occupe_` is set.
    ReponseHttp reponse() {
        try {
            return route();
        } catch (const std::exception&) {
            return {503,
                    cp1252::depuisUtf8("Le serveur n'a pas pu répondre, réessayez plus tard.\n")};
        }
    }

    ReponseHttp route() {
        std::string_view cible = cible_;
        if (const auto diese = cible.find('#'); diese != std::string_view::npos)
            cible = cible.substr(0, diese);
        const auto point = cible.find('?');
        const std::string_view requete =
            point == std::string_view::npos ? std::string_view() : cible.substr(point + 1);
        if (requete.find('?') != std::string_view::npos)
            return {400, kRefusee};
        const std::string chemin = chemindecode(cible.substr(0, point));
        const Demande d{methode_, chemin, requete, visiteur_, cible};
        if (chemin != kCheminGaleries || (methode_ != "GET" && methode_ != "HEAD"))
            return reponseAutreChemin(d, *partage_.service);
        const auto quand = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
        Reponse r = partage_.service->traite(requete, visiteur_, quand);
        return {r.statut, std::move(r.corps)};
    }

    void termine(ReponseHttp r) {
        occupe_ = false;
        if (ferme_)
            return;
        ajoute(r, methode_ == "HEAD");
        avance();
    }

    // A request that cannot be read: its answer, then the connection ends.
    void refuse(int statut) {
        garde_ = false;
        http10_ = false;
        analyseur_.reset();
        debut_ = fin_ = 0;
        ajoute({statut, kRefusee}, false);
    }

    void ajoute(const ReponseHttp& r, bool entetesSeuls) {
        std::string& s = sortie_;
        s += "HTTP/1.1 ";
        ajouteNombre(s, static_cast<std::size_t>(r.statut));
        s += ' ';
        s += raison(r.statut);
        s += "\r\n";
        if (!garde_)
            s += "Connection: close\r\n";
        else if (http10_)
            s += "Connection: keep-alive\r\n";
        s += "Content-Length: ";
        ajouteNombre(s, r.corps.size());
        s += "\r\nContent-Type: ";
        s += r.type;
        s += "\r\n";
        s += r.entetes;
        if (garde_)
            s += partage_.keepAlive;
        s += "\r\n";
        if (!entetesSeuls)
            s += r.corps;
        if (!garde_)
            fermeApres_ = true;

        thread_local std::string ligne;
        ligne = horodatage();
        ligne += ' ';
        ligne += visiteur_;
        ligne += ' ';
        ajouteNombre(ligne, static_cast<std::size_t>(r.statut));
        ligne += ' ';
        ajouteNombre(ligne, r.corps.size());
        ligne += ' ';
        ajoutePourJournal(ligne, cible_);
        journal(ligne);
    }

    void ecrit() {
        if (ecriture_ || sortie_.empty() || ferme_)
            return;
        envoi_.swap(sortie_);
        sortie_.clear();
        ecriture_ = true;
        debutEcriture_ = Horloge::now();
        asio::async_write(
            socket_, asio::buffer(envoi_),
            [self = shared_from_this()](const error_code& ec, std::size_t) { self->ecrit(ec); });
    }

    void ecrit(const error_code& ec) {
        ecriture_ = false;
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
    void ditAdieu() {
        if (adieu_)
            return;
        adieu_ = true;
        error_code ec;
        socket_.shutdown(tcp::socket::shutdown_send, ec);
        debut_ = fin_ = 0;
        echeance_ = Horloge::now() + kDelaiAdieu;
        lit();
    }

    Socket socket_;
    const std::string adresse_;
    const bool mandataire_; // a trusted proxy: X-Forwarded-For names each request's visitor
    Fil& fil_;
    Partage& partage_;
    std::string transmis_, visiteur_;

    std::vector<char> entree_;
    std::size_t debut_ = 0, fin_ = 0;
    std::string methode_, cible_;
    std::optional<Analyseur> analyseur_;
    std::string sortie_, envoi_;

    Horloge::time_point echeance_ = kJamais, debutRequete_{}, debutEcriture_{};
    int requetes_ = 0;
    bool lecture_ = false, ecriture_ = false, occupe_ = false;
    bool garde_ = true, http10_ = false, fermeApres_ = false, adieu_ = false, ferme_ = false;
};

} // namespace

class ServeurHttp::Impl {
public:
    explicit Impl(const ReglagesHttp& r)
        : partage_{r,
                   Compteurs(r.maxParClient),
                   asio::thread_pool(static_cast<std::size_t>(std::max(1, r.filsTravail))),
                   nullptr,
                   {}},
          fils_(static_cast<std::size_t>(std::max(1, r.filsReseau))),
          accepteur_(fils_[0].contexte) {
        partage_.keepAlive = "Keep-Alive: timeout=" + std::to_string(r.delaiInactif.count()) +
                             ", max=" + std::to_string(r.maxRequetesParConnexion) + "\r\n";
        error_code ec;
        const auto adresse = asio::ip::make_address(r.hote, ec);
        std::vector<tcp::endpoint> points;
        if (!ec) {
            points.emplace_back(adresse, static_cast<unsigned short>(r.port));
        } else {
            asio::io_context resolution;
            tcp::resolver resolveur(resolution);
            for (const auto& e : resolveur.resolve(r.hote, std::to_string(r.port), ec))
                points.push_back(e.endpoint());
        }
        for (const auto& point : points) {
            accepteur_.open(point.protocol(), ec);
            if (ec)
                continue;
            accepteur_.set_option(tcp::acceptor::reuse_address(true), ec);
            accepteur_.bind(point, ec);
            if (!ec)
                accepteur_.listen(asio::socket_base::max_listen_connections, ec);
            if (!ec)
                break;
            error_code ignore;
            accepteur_.close(ignore);
        }
        if (!accepteur_.is_open())
            throw std::runtime_error("impossible d'écouter sur " + r.hote + ":" +
                                     std::to_string(r.port));
        port_ = accepteur_.local_endpoint().port();
    }

    int port() const { return port_; }

    void tourne(Service& service) {
        partage_.service = &service;
        accepte();
        std::vector<std::thread> fils;
        for (auto& f : fils_) {
            lanceRonde(f);
            fils.emplace_back([&f] {
                auto garde = asio::make_work_guard(f.contexte);
                f.contexte.run();
            });
        }
        for (auto& t : fils)
            t.join();
        partage_.travail.join();
    }

    void arrete() {
        for (auto& f : fils_)
            asio::post(f.contexte, [&f, this] {
                if (&f == &fils_[0]) {
                    error_code ec;
                    accepteur_.close(ec);
                }
                for (Connexion* c : std::vector<Connexion*>(f.connexions))
                    c->ferme();
                f.contexte.stop();
            });
    }

private:
    void accepte() {
        Fil& cible = fils_[suivant_++ % fils_.size()];
        accepteur_.async_accept(
            cible.contexte, [this, &cible](const error_code& ec, Socket socket) {
                if (ec == asio::error::operation_aborted || !accepteur_.is_open())
                    return;
                if (ec) {
                    // Out of file descriptors (or alike): wait a little rather than spin.
                    attente_.expires_after(std::chrono::milliseconds(100));
                    attente_.async_wait([this](const error_code& e) {
                        if (!e)
                            accepte();
                    });
                    return;
                }
                accueille(std::move(socket), cible);
                accepte();
            });
    }

    void accueille(Socket socket, Fil& fil) {
        error_code ec;
        const auto distant = socket.remote_endpoint(ec);
        if (ec)
            return;
        std::string adresse = distant.address().to_string();
        const auto& m = partage_.reglages.mandataires;
        const bool mandataire = std::find(m.begin(), m.end(), adresse) != m.end();
        if (!mandataire && !partage_.compteurs.prend(adresse)) {
            refuseTropDeConnexions(socket, adresse);
            return;
        }
        asio::post(fil.contexte, [s = std::move(socket), a = std::move(adresse), mandataire, &fil,
                                  this]() mutable {
            std::make_shared<Connexion>(std::move(s), std::move(a), mandataire, fil, partage_)
                ->demarre();
        });
    }

    static void refuseTropDeConnexions(Socket& socket, const std::string& adresse) {
        static const std::string corps =
            cp1252::depuisUtf8("Trop de connexions depuis votre adresse, réessayez plus tard.\n");
        static const std::string reponse =
            "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Length: " +
            std::to_string(corps.size()) + "\r\nContent-Type: " + std::string(kTypeTexte) +
            "\r\n\r\n" + corps;
        error_code ec;
        socket.non_blocking(true, ec);
        socket.send(asio::buffer(reponse), 0, ec);
        socket.shutdown(tcp::socket::shutdown_both, ec);
        socket.close(ec);
        journal(std::string(horodatage()) + " " + adresse + " 503 " + std::to_string(corps.size()) +
                " (trop de connexions)");
    }

    void lanceRonde(Fil& f) {
        f.ronde.expires_after(kRonde);
        f.ronde.async_wait([this, &f](const error_code& ec) {
            if (ec)
                return;
            const auto maintenant = Horloge::now();
            for (Connexion* c : std::vector<Connexion*>(f.connexions))
                c->verifie(maintenant);
            lanceRonde(f);
        });
    }

    Partage partage_;
    std::vector<Fil> fils_;
    tcp::acceptor accepteur_;
    asio::steady_timer attente_{fils_[0].contexte};
    std::size_t suivant_ = 0;
    int port_ = 0;
};

ServeurHttp::ServeurHttp(const ReglagesHttp& reglages) : impl_(std::make_unique<Impl>(reglages)) {}
ServeurHttp::~ServeurHttp() = default;
int ServeurHttp::port() const {
    return impl_->port();
}
void ServeurHttp::tourne(Service& service) {
    impl_->tourne(service);
}
void ServeurHttp::arrete() {
    impl_->arrete();
}

} // namespace galeries
