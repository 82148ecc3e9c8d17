// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport/telechargement.h"

#include "nombre.h"
#include "platform/erreurfichier.h"
#include "platform/hote.h"
#include "platform/reglages.h"
#include "texte.h"
#include "transport/adressehttp.h"
#include "transport/decompression.h"
#include "transport/lecturehttp.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QNetworkProxy>
#include <QPointer>
#include <QSet>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// The time limits of a transfer, in milliseconds.
struct Delais {
    int inactivite = 60000; // with nothing received
    int total = 120000;     // however the transfer goes
};

// Where a request goes: an address read plainly (the gallery's own), QUrl parsing it only if
// something needs the whole of it (a proxy lookup, a redirection); or one QUrl read.
class Destination {
public:
    explicit Destination(const QUrl& adresse) : adresse_(adresse) {}
    Destination(const QString& texte, AdresseHttp simple)
        : texte_(texte), simple_(std::move(simple)) {}

    const QUrl& url() {
        if (simple_ && adresse_.isEmpty())
            adresse_ = QUrl::fromEncoded(texte_.toLatin1(), QUrl::StrictMode);
        return adresse_;
    }
    const AdresseHttp* simple() const { return simple_ ? &*simple_ : nullptr; }
    QString schema() const {
        return simple_ ? QStringLiteral("http") : adresse_.scheme().toLower();
    }
    QString hote() const { return simple_ ? simple_->hote : adresse_.host(); }
    bool chiffree() const { return !simple_ && schema() == QLatin1String("https"); }
    // The port, the scheme's own when none is written.
    int port() const { return simple_ ? simple_->port : adresse_.port(chiffree() ? 443 : 80); }
    // The port as written, -1 for none.
    int portEcrit() const {
        return simple_ ? (simple_->portEcrit ? simple_->port : -1) : adresse_.port();
    }
    QString utilisateur() const { return simple_ ? QString() : adresse_.userName(); }

private:
    QString texte_;
    std::optional<AdresseHttp> simple_;
    QUrl adresse_;
};

// The values of the proxy variables, one per line, read in place into `sortie`.
void litVariablesProxy(std::string& sortie) {
    static constexpr const char* kVariables[] = {"http_proxy",  "HTTP_PROXY", "https_proxy",
                                                 "HTTPS_PROXY", "all_proxy",  "ALL_PROXY",
                                                 "no_proxy",    "NO_PROXY"};
    const char* valeurs[std::size(kVariables)] = {};
#ifdef Q_OS_UNIX
    // One pass over the environment instead of a search for each name; the first of equal
    // names wins, as for getenv.
    static constexpr std::size_t kLongueurs[] = {10, 10, 11, 11, 9, 9, 8, 8};
    static_assert([] {
        for (std::size_t i = 0; i < std::size(kVariables); ++i)
            if (std::char_traits<char>::length(kVariables[i]) != kLongueurs[i])
                return false;
        return true;
    }());
    for (char** e = environ; *e; ++e) {
        const char* nom = *e;
        // Most names go at their first two letters.
        for (std::size_t i = 0; i < std::size(kVariables); ++i) {
            const char* v = kVariables[i];
            if (nom[0] != v[0] || nom[1] != v[1] || valeurs[i])
                continue;
            const std::size_t n = kLongueurs[i];
            if (std::strncmp(nom, v, n) == 0 && nom[n] == '=') {
                valeurs[i] = nom + n + 1;
                break;
            }
        }
    }
#else
    for (std::size_t i = 0; i < std::size(kVariables); ++i)
        valeurs[i] = std::getenv(kVariables[i]);
#endif
    sortie.clear();
    for (const char* v : valeurs) {
        if (v)
            sortie += v;
        sortie += '\n';
    }
}

// The proxies the environment (http_proxy, no_proxy, their upper-case forms) or the desktop
// sets for an address. Asking costs about as much as a whole request to the gallery, so the
// answer is kept per scheme, host and port: asked again when those variables change, and
// after a while for the desktop's settings.
class ProxysConnus {
public:
    QList<QNetworkProxy> pour(Destination& destination) {
        // Read into a buffer kept between calls: a copy of each variable cost more than the
        // lookup itself. Only this thread asks.
        litVariablesProxy(environnement_);
        const QString schema = destination.schema(), hote = destination.hote();
        const int port = destination.portEcrit();
        auto it = std::find_if(connues_.begin(), connues_.end(), [&](const Reponse& r) {
            return r.port == port && r.hote == hote &&
                   r.schema.compare(schema, Qt::CaseInsensitive) == 0;
        });
        if (it == connues_.end() || it->environnement != environnement_ ||
            it->validite.hasExpired()) {
            if (it == connues_.end()) {
                if (connues_.size() > 64)
                    connues_.clear();
                it = connues_.insert(connues_.end(), {schema, hote, port, {}, {}, {}});
            }
            it->environnement = environnement_;
            it->validite = QDeadlineTimer(10000);
            it->proxys =
                QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(destination.url()));
        }
        return it->proxys;
    }

private:
    struct Reponse {
        QString schema, hote;
        int port;
        std::string environnement;
        QDeadlineTimer validite;
        QList<QNetworkProxy> proxys;
    };
    // A few addresses at most: looked through in turn, with no key to build.
    std::vector<Reponse> connues_;
    std::string environnement_;
};

// How a request reaches its server: straight, or through the proxy the environment or the
// desktop sets. An http proxy gets http requests in absolute form and carries https ones in a
// CONNECT tunnel; a SOCKS proxy carries the connection itself. Every path is our own client,
// whose reading bounds the headers and the answer.
struct Route {
    bool tls = false;
    QNetworkProxy proxy{QNetworkProxy::NoProxy};
    QString cle; // the kept connection's: the server, and the proxy it goes through

    bool parProxyHttp() const {
        return proxy.type() == QNetworkProxy::HttpProxy ||
               proxy.type() == QNetworkProxy::HttpCachingProxy;
    }
};

// The largest answer taken, setting Lumenar/"TailleMaxReponse" in MB (256 by default): far
// above any list or drawing, and a bound on what a server can make the browser hold.
qint64 tailleMax() {
    const double mo = nombre::litDebut(
        reglages::lit(QStringLiteral("Lumenar"), QStringLiteral("TailleMaxReponse")).toStdString());
    if (!(mo > 0) || mo > 1024.0 * 1024)
        return qint64(256) * 1024 * 1024;
    return std::max<qint64>(1, qint64(mo * 1024 * 1024));
}

QString enMo(qint64 octets) {
    const double mo = double(octets) / (1024 * 1024);
    return QCoreApplication::translate("telechargement", "%1 Mo")
        .arg(QLocale().toString(mo, 'f', octets % (1024 * 1024) == 0 ? 0 : 2));
}

QString enSecondes(int ms) {
    return QLocale().toString(ms / 1000.0, 'g', 6) + QStringLiteral(" s");
}

// Where an answer's body goes: decoded when it is compressed, held to the size limit,
// written to the file. The first failure is kept as the reason of the transfer's failure.
class Reception {
public:
    explicit Reception(QFile& fichier) : fichier_(fichier) {}

    // The size limit, read once per transfer (a settings read: done while the server works).
    qint64 limite() {
        if (max_ < 0)
            max_ = tailleMax();
        return max_;
    }

    // A 2xx answer's body begins, with its Content-Encoding and its announced length (-1).
    bool commence(QByteArrayView codage, qint64 longueur) {
        ecrits_ = 0;
        decompression_.emplace(codage);
        if (longueur > limite())
            return echoue(
                QCoreApplication::translate(
                    "telechargement", "Réponse trop grande : %1 annoncés, la limite est de %2.")
                    .arg(enMo(longueur), enMo(max_)));
        if (!decompression_->prise())
            return echoue(decompression_->raison());
        return true;
    }
    bool ecrit(QByteArrayView morceau) {
        if (!decompression_->active())
            return stocke(morceau);
        if (decompression_->decode(morceau, [this](QByteArrayView b) { return stocke(b); }))
            return true;
        return echoue(decompression_->raison());
    }
    bool termine() { return decompression_->termine() || echoue(decompression_->raison()); }
    // The body of an answer not kept (an error's, a redirection's) is held to the limit too.
    bool compte(qint64 octets) {
        return octets <= limite() ||
               echoue(QCoreApplication::translate("telechargement",
                                                  "Réponse trop grande : plus de %1.")
                          .arg(enMo(max_)));
    }
    const QString& raison() const { return raison_; }
    // The bytes written to the file.
    qint64 dansLeFichier() const { return dansLeFichier_; }

private:
    bool stocke(QByteArrayView b) {
        if (b.size() > limite() - ecrits_)
            return echoue(
                QCoreApplication::translate("telechargement", "Réponse trop grande : plus de %1.")
                    .arg(enMo(max_)));
        ecrits_ += b.size();
#ifdef Q_OS_UNIX
        // Straight to the descriptor: QFile's first write looks up the file's kind, one system
        // call more at each request.
        for (qsizetype fait = 0; fait < b.size();) {
            const ssize_t n = ::write(fichier_.handle(), b.data() + fait, size_t(b.size() - fait));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return echoue(
                    QCoreApplication::translate("telechargement",
                                                "Écriture impossible dans « %1 » : %2.")
                        .arg(fichier_.fileName(), qt_error_string(n < 0 ? errno : ENOSPC)));
            fait += n;
            dansLeFichier_ += n;
        }
        return true;
#else
        if (fichier_.write(b.data(), b.size()) == b.size()) {
            dansLeFichier_ += b.size();
            return true;
        }
        return echoue(
            QCoreApplication::translate("telechargement", "Écriture impossible dans « %1 » : %2.")
                .arg(fichier_.fileName(), fichier_.errorString()));
#endif
    }
    // Keeps the first reason: the later ones follow from it.
    bool echoue(const QString& raison) {
        if (raison_.isEmpty())
            raison_ = raison;
        return false;
    }

    QFile& fichier_;
    qint64 max_ = -1;
    qint64 ecrits_ = 0;
    qint64 dansLeFichier_ = 0;
    std::optional<Decompression> decompression_;
    QString raison_;
};

QString statutEchoue(int statut, const QByteArray& texte) {
    QString t = texte::depuisAnsi(texte.left(120)).simplified();
    return QCoreApplication::translate("telechargement", "Le serveur a répondu %1%2.")
        .arg(statut)
        .arg(t.isEmpty() ? QString() : QLatin1Char(' ') + t);
}

class Occupe {
public:
    explicit Occupe(bool& enCours) : enCours_(enCours) {
        enCours_ = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Occupe() {
        QApplication::restoreOverrideCursor();
        enCours_ = false;
    }
    Occupe(const Occupe&) = delete;
    Occupe& operator=(const Occupe&) = delete;

private:
    bool& enCours_;
};

// The redirections followed, as browsers follow them.
constexpr int kRedirectionsMax = 50;

// How long a wait for an answer is handled turn by turn before it runs in an event loop.
constexpr int kPremiersToursMs = 20;

// A call to a handler of the exchange that waits, or to nothing between exchanges.
class Renvoi {
public:
    template <typename F> void vers(const F& f) {
        objet_ = &f;
        appel_ = [](const void* o) { (*static_cast<const F*>(o))(); };
    }
    void coupe() { appel_ = nullptr; }
    void operator()() const {
        if (appel_)
            appel_(objet_);
    }

private:
    const void* objet_ = nullptr;
    void (*appel_)(const void*) = nullptr;
};

// The connection kept open between requests to the gallery, as a browser keeps it: a request
// then costs its round trip alone, on this thread, with no hand-over to a network thread.
struct ConnexionGardee {
    QPointer<QTcpSocket> socket; // a QSslSocket for https
    QString cle;                 // Route::cle
    bool tls = false;
    // Why the certificate was refused, on a TLS connection.
    QStringList erreursSsl;
    // Where the socket's signals go, connected once with the socket: connecting and
    // disconnecting three handlers at each request cost more than reading its answer. The
    // exchange's time limits likewise, on a timer made once.
    Renvoi lis, termine, delai;

    ConnexionGardee() = default;
    ConnexionGardee(const ConnexionGardee&) = delete;
    ConnexionGardee& operator=(const ConnexionGardee&) = delete;
    // The socket and the timer belong to the application: gone with it, or ended here, with
    // nothing left to call this connection.
    ~ConnexionGardee() {
        if (socket) {
            socket->disconnect();
            ferme();
        }
        delete garde_;
    }
    // Made at the first exchange, when the application exists.
    QTimer& garde() {
        if (!garde_) {
            garde_ = new QTimer(qApp);
            garde_->setSingleShot(true);
            QObject::connect(garde_, &QTimer::timeout, garde_, [this] { delai(); });
        }
        return *garde_;
    }
    void ferme() {
        if (socket) {
            socket->abort();
            socket->deleteLater();
        }
        socket = nullptr;
    }

private:
    QPointer<QTimer> garde_;
};

QString cleHote(const Destination& destination) {
    if (const AdresseHttp* simple = destination.simple())
        return simple->hotePort;
    return destination.hote() + QLatin1Char(':') + QString::number(destination.port());
}

} // namespace

// What the transfers share: the one under way, the limits, the kept connection and what was
// learnt of the hosts and proxies.
struct Telechargeur::Etat {
    bool enCours = false;
    Delais delais;
    ProxysConnus proxys;
    ConnexionGardee connexion;
    // The hosts that asked for the user name and password of their address: they get them
    // from the first request on, as browsers keep them.
    QSet<QString> hotesIdentifies;
    QString derniereRaison;
    QString conseil;
    bool injoignable = false; // the last failure: no server answered at that address
};

namespace {

Route routePour(ProxysConnus& connus, Destination& destination) {
    Route r;
    r.tls = destination.chiffree();
    const QList<QNetworkProxy> proxys = connus.pour(destination);
    if (!proxys.isEmpty()) {
        const QNetworkProxy::ProxyType type = proxys.first().type();
        if (type == QNetworkProxy::HttpProxy || type == QNetworkProxy::HttpCachingProxy ||
            type == QNetworkProxy::Socks5Proxy)
            r.proxy = proxys.first();
    }
    r.cle = (r.tls ? QStringLiteral("https://") : QStringLiteral("http://")) + cleHote(destination);
    if (r.proxy.type() != QNetworkProxy::NoProxy)
        r.cle += QStringLiteral(" par ") + r.proxy.hostName() + QLatin1Char(':') +
                 QString::number(r.proxy.port());
    return r;
}

// "Proxy-Authorization" for a proxy given with a user name, empty otherwise.
QByteArray identificationProxy(const Route& route) {
    if (route.proxy.user().isEmpty())
        return {};
    return "Proxy-Authorization: Basic " +
           (route.proxy.user() + QLatin1Char(':') + route.proxy.password()).toUtf8().toBase64() +
           "\r\n";
}

QByteArray requeteGet(Destination& destination, const Route& route, bool identifie) {
    QByteArray cible, hote;
    if (const AdresseHttp* simple = destination.simple()) {
        cible = simple->cible;
        hote = simple->hoteEntete;
    } else {
        const QUrl& adresse = destination.url();
        cible =
            adresse.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
        if (cible.isEmpty() || cible.startsWith('?'))
            cible.prepend('/');
        hote = adresse.host(QUrl::FullyEncoded).toLatin1();
        if (hote.contains(':'))
            hote = '[' + hote + ']';
        if (destination.port() != (destination.chiffree() ? 443 : 80))
            hote += ':' + QByteArray::number(destination.port());
    }
    // To an http proxy, the whole address.
    const bool absolue = !route.tls && route.parProxyHttp();
    // Appended into one buffer: each '+' made a new array.
    QByteArray r;
    r.reserve(2 * hote.size() + cible.size() + 160);
    r.append("GET ");
    if (absolue)
        r.append("http://").append(hote);
    r.append(cible).append(" HTTP/1.1\r\nHost: ").append(hote);
    r.append("\r\nAccept-Encoding: identity\r\nConnection: keep-alive\r\n"
             "User-Agent: Mozilla/5.0\r\n");
    if (absolue)
        r.append(identificationProxy(route));
    if (identifie)
        r.append("Authorization: Basic ")
            .append((destination.url().userName(QUrl::FullyDecoded) + QLatin1Char(':') +
                     destination.url().password(QUrl::FullyDecoded))
                        .toUtf8()
                        .toBase64())
            .append("\r\n");
    return r.append("\r\n");
}

enum class Issue { Reussie, Redirigee, Identification, Echouee };

// Why a connection gave no answer.
QString raisonSocket(const ConnexionGardee& c, const Route& route, const QString& hote) {
    const QTcpSocket& s = *c.socket;
    switch (s.error()) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyProtocolError:
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        if (route.proxy.type() != QNetworkProxy::NoProxy)
            return QCoreApplication::translate("telechargement", "Proxy injoignable pour %1 : %2.")
                .arg(hote, s.errorString());
        break;
    default:
        break;
    }
    switch (s.error()) {
    case QAbstractSocket::SslHandshakeFailedError:
        if (!c.erreursSsl.isEmpty())
            return QCoreApplication::translate("telechargement",
                                               "Certificat non reconnu pour %1 : %2.")
                .arg(hote, c.erreursSsl.join(QStringLiteral(" ; ")));
        return QCoreApplication::translate("telechargement",
                                           "Connexion sécurisée impossible avec %1 : %2.")
            .arg(hote, s.errorString());
    case QAbstractSocket::ConnectionRefusedError:
        return QCoreApplication::translate("telechargement", "Connexion refusée par %1.").arg(hote);
    case QAbstractSocket::HostNotFoundError:
        return QCoreApplication::translate("telechargement", "Serveur introuvable : %1.").arg(hote);
    case QAbstractSocket::NetworkError:
        return QCoreApplication::translate("telechargement", "Adresse injoignable : %1 (%2).")
            .arg(hote, s.errorString());
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::UnknownSocketError:
        return QCoreApplication::translate("telechargement",
                                           "Connexion fermée par %1 avant la fin de la réponse.")
            .arg(hote);
    default:
        return QCoreApplication::translate("telechargement", "Connexion impossible avec %1 : %2.")
            .arg(hote, s.errorString());
    }
}

// Why a reading stopped short of a whole answer (LectureHttp::Etat::Erreur).
QString raisonLecture(const LectureHttp& lecture, const QString& hote, Reception& reception) {
    switch (lecture.defaut()) {
    case LectureHttp::Defaut::EnteteTropGrand:
        if (lecture.enteteMax() < LectureHttp::kEnteteMax)
            return QCoreApplication::translate("telechargement",
                                               "Réponse trop grande : plus de %1.")
                .arg(enMo(reception.limite()));
        return QCoreApplication::translate("telechargement",
                                           "En-têtes trop grands reçus de %1 : plus de %2 Ko.")
            .arg(hote)
            .arg(LectureHttp::kEnteteMax / 1024);
    case LectureHttp::Defaut::TropDInterims:
        return QCoreApplication::translate(
                   "telechargement",
                   "Trop de réponses intermédiaires (1xx) reçues de %1 : plus de %2.")
            .arg(hote)
            .arg(LectureHttp::kInterimsMax);
    default:
        return QCoreApplication::translate("telechargement",
                                           "Réponse illisible de %1 : ce n'est pas du HTTP valide.")
            .arg(hote);
    }
}

// Through an http proxy, the tunnel to an https server on the new connection `s`: CONNECT, and
// the proxy's answer read under the same bounds as any answer.
bool ouvreTunnel(ConnexionGardee& c, const Delais& delais, Destination& destination,
                 const Route& route, Reception& reception, QDeadlineTimer limiteTotale,
                 QString& raison) {
    QTcpSocket& s = *c.socket;
    QByteArray autorite = QUrl::toAce(destination.hote());
    if (autorite.isEmpty())
        autorite = destination.hote().toLatin1();
    if (autorite.contains(':'))
        autorite = '[' + autorite + ']';
    autorite += ':' + QByteArray::number(destination.port());
    s.write("CONNECT " + autorite + " HTTP/1.1\r\nHost: " + autorite + "\r\n" +
            identificationProxy(route) + "\r\n");

    LectureHttp lecture(reception.limite());
    lecture.definitTunnel();
    qint64 corps = 0;
    const auto compte = [&](QByteArrayView b) { return reception.compte(corps += b.size()); };
    QEventLoop boucle;
    QDeadlineTimer silence(delais.inactivite);
    bool inactif = false, abandon = false, fin = false;
    const auto lis = [&] {
        const QByteArray octets = s.isReadable() ? s.readAll() : QByteArray();
        if (!octets.isEmpty())
            silence.setRemainingTime(delais.inactivite);
        lecture.lit(octets, compte);
        if (lecture.etat() == LectureHttp::Etat::Fini ||
            lecture.etat() == LectureHttp::Etat::Erreur)
            boucle.quit();
    };
    QObject::connect(&s, &QTcpSocket::readyRead, &boucle, lis);
    const auto termine = [&] {
        lis();
        lecture.finDeConnexion();
        fin = true;
        boucle.quit();
    };
    QObject::connect(&s, &QTcpSocket::disconnected, &boucle, termine);
    QObject::connect(&s, &QTcpSocket::errorOccurred, &boucle, termine);
    QTimer garde;
    garde.setSingleShot(true);
    const auto arme = [&] {
        garde.start(int(
            std::max<qint64>(0, std::min(silence.remainingTime(), limiteTotale.remainingTime()))));
    };
    QObject::connect(&garde, &QTimer::timeout, &boucle, [&] {
        if (silence.hasExpired())
            inactif = true;
        else if (limiteTotale.hasExpired())
            abandon = true;
        else
            return arme();
        boucle.quit();
    });
    if (s.state() == QAbstractSocket::UnconnectedState)
        termine();
    if (!fin && lecture.etat() == LectureHttp::Etat::Entete) {
        arme();
        boucle.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const QString proxy =
        route.proxy.hostName() + QLatin1Char(':') + QString::number(route.proxy.port());
    if (lecture.etat() == LectureHttp::Etat::Fini && lecture.statut() >= 200 &&
        lecture.statut() < 300 && !inactif && !abandon)
        return true;
    if (!reception.raison().isEmpty())
        raison = reception.raison();
    else if (inactif)
        raison = QCoreApplication::translate("telechargement",
                                             "Délai dépassé : %1 n'a rien envoyé pendant %2.")
                     .arg(proxy, enSecondes(delais.inactivite));
    else if (abandon)
        raison = QCoreApplication::translate("telechargement",
                                             "Délai dépassé : la requête a duré plus de %1.")
                     .arg(enSecondes(delais.total));
    else if (lecture.etat() == LectureHttp::Etat::Fini)
        raison = QCoreApplication::translate("telechargement", "Le proxy %1 a répondu %2.")
                     .arg(proxy, (QString::number(lecture.statut()) + QLatin1Char(' ') +
                                  texte::depuisAnsi(lecture.raison().left(120)))
                                     .simplified());
    else if (lecture.etat() == LectureHttp::Etat::Erreur && lecture.recu())
        raison = raisonLecture(lecture, proxy, reception);
    else
        raison = QCoreApplication::translate("telechargement", "Proxy injoignable pour %1 : %2.")
                     .arg(cleHote(destination), s.errorString());
    return false;
}

// One GET and its answer, on the kept connection when it still stands, else on a new one; a
// kept connection the server had closed meanwhile is tried once more on a new one. Only a 2xx
// answer's body goes to `reception`. A redirection gives its target in `suivante`; a failure
// its reason in `raison`.
Issue echange(Telechargeur::Etat& etat, Destination& destination, Reception& reception,
              QDeadlineTimer limiteTotale, QUrl& suivante, QString& raison) {
    const QString cle = cleHote(destination);
    const Route route = routePour(etat.proxys, destination);
    const bool identifie =
        !destination.utilisateur().isEmpty() && etat.hotesIdentifies.contains(cle);
    const QByteArray requete = requeteGet(destination, route, identifie);
    for (int essai = 0; essai < 2; ++essai) {
        ConnexionGardee& c = etat.connexion;
        const bool reprise = c.socket && c.socket->state() == QAbstractSocket::ConnectedState &&
                             c.cle == route.cle && c.socket->bytesAvailable() == 0 &&
                             (!c.tls || static_cast<QSslSocket*>(c.socket.data())->isEncrypted());
        if (!reprise) {
            c.ferme();
            c.tls = route.tls;
            c.erreursSsl.clear();
            if (route.tls) {
                auto* ssl = new QSslSocket(qApp);
                QObject::connect(ssl, &QSslSocket::sslErrors, ssl,
                                 [&c](const QList<QSslError>& erreurs) {
                                     for (const QSslError& e : erreurs)
                                         c.erreursSsl << e.errorString();
                                 });
                c.socket = ssl;
            } else {
                c.socket = new QTcpSocket(qApp);
            }
            c.cle = route.cle;
            QObject::connect(c.socket, &QTcpSocket::readyRead, c.socket, [&c] { c.lis(); });
            QObject::connect(c.socket, &QTcpSocket::disconnected, c.socket, [&c] { c.termine(); });
            QObject::connect(c.socket, &QTcpSocket::errorOccurred, c.socket, [&c] { c.termine(); });
            // An http proxy is spoken to here; a SOCKS one carries the connection itself.
            c.socket->setProxy(route.parProxyHttp() ? QNetworkProxy(QNetworkProxy::NoProxy)
                                                    : route.proxy);
            if (route.parProxyHttp())
                c.socket->connectToHost(route.proxy.hostName(), route.proxy.port());
            else if (route.tls)
                static_cast<QSslSocket*>(c.socket.data())
                    ->connectToHostEncrypted(destination.hote(), quint16(destination.port()));
            else
                c.socket->connectToHost(destination.hote(), quint16(destination.port()));
            c.socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            if (route.tls && route.parProxyHttp()) {
                if (!ouvreTunnel(c, etat.delais, destination, route, reception, limiteTotale,
                                 raison)) {
                    c.ferme();
                    return Issue::Echouee;
                }
                auto* ssl = static_cast<QSslSocket*>(c.socket.data());
                ssl->setPeerVerifyName(destination.hote());
                ssl->startClientEncryption();
            }
        }
        QTcpSocket* s = c.socket;
        // Sent now on a kept connection, not at the event loop's next turn, in one system call
        // when nothing waits before it (QTcpSocket's buffer and flush cost several times the
        // send); what the kernel does not take, or a failure, goes the socket's way. A new
        // connection sends it once connected.
        qsizetype envoyes = 0;
#ifdef Q_OS_UNIX
        if (reprise && !c.tls && s->bytesToWrite() == 0)
            envoyes =
                std::max<qsizetype>(0, ::send(int(s->socketDescriptor()), requete.constData(),
                                              size_t(requete.size()), MSG_NOSIGNAL | MSG_DONTWAIT));
#endif
        if (envoyes < requete.size()) {
            s->write(requete.constData() + envoyes, requete.size() - envoyes);
            if (reprise)
                s->flush();
        }

        // Read while the server works on the request.
        reception.limite();

        // The header blocks under the size limit too, when it is the smaller.
        LectureHttp lecture(reception.limite());
        qint64 horsCorps = 0; // the bytes of a body not kept
        bool abandon = false, inactif = false, commencee = false, refusee = false, coupee = false;
        bool attend = true;
        QEventLoop* boucle = nullptr; // when the wait runs in an event loop of its own
        const auto fini = [&] {
            attend = false;
            if (boucle)
                boucle->quit();
        };
        const auto reussie = [&] { return lecture.statut() >= 200 && lecture.statut() < 300; };
        const auto commence = [&] {
            if (commencee)
                return true;
            commencee = true;
            return reception.commence(lecture.codage(), lecture.longueurAnnoncee());
        };
        const auto ecrit = [&](QByteArrayView morceau) {
            if (!reussie())
                refusee = !reception.compte(horsCorps += morceau.size());
            else
                refusee = !(commence() && reception.ecrit(morceau));
            return !refusee;
        };
        // One timer for both limits, set to the nearer one: the idle limit moves with each
        // piece received, and re-arming a timer for each piece costs more than the piece.
        QDeadlineTimer silence(etat.delais.inactivite);
        QTimer& garde = c.garde();
        // The first moments of the wait are handled turn by turn, outside an event loop of its
        // own: a short answer is in by then, and leaving such a loop wakes the thread once more
        // for nothing. A longer wait runs in one, which the application's end ends too.
        QDeadlineTimer premiersTours(kPremiersToursMs);
        bool tourParTour = true;
        const auto arme = [&] {
            qint64 ms = std::min(silence.remainingTime(), limiteTotale.remainingTime());
            if (tourParTour)
                ms = std::min(ms, premiersTours.remainingTime());
            garde.start(int(std::max<qint64>(0, ms)));
        };
        const auto lis = [&] {
            // After the end of the connection, the socket may be closed already.
            const QByteArray octets = s->isReadable() ? s->readAll() : QByteArray();
            if (!octets.isEmpty())
                silence.setRemainingTime(etat.delais.inactivite);
            lecture.lit(octets, ecrit);
            // A length past the limit is refused before its first byte.
            if (lecture.etat() == LectureHttp::Etat::Corps && reussie() && !commencee &&
                !commence()) {
                refusee = true;
                fini();
            }
            if (lecture.etat() == LectureHttp::Etat::Fini ||
                lecture.etat() == LectureHttp::Etat::Erreur)
                fini();
        };
        const auto termine = [&] {
            lis();
            const bool attendait = lecture.etat() == LectureHttp::Etat::Entete ||
                                   lecture.etat() == LectureHttp::Etat::Corps;
            lecture.finDeConnexion();
            coupee = coupee || (attendait && lecture.etat() == LectureHttp::Etat::Erreur);
            fini();
        };
        // The idle limit alone lets a trickling server hold the user for ever.
        const auto delai = [&] {
            if (silence.hasExpired())
                abandon = inactif = true;
            else if (limiteTotale.hasExpired())
                abandon = true;
            else {
                tourParTour = tourParTour && !premiersTours.hasExpired();
                return arme();
            }
            fini();
        };
        c.lis.vers(lis);
        c.termine.vers(termine);
        c.delai.vers(delai);
        const struct Debranche {
            ConnexionGardee& c;
            ~Debranche() {
                c.garde().stop();
                c.lis.coupe();
                c.termine.coupe();
                c.delai.coupe();
            }
        } debranche{c};
        if (s->bytesAvailable() > 0)
            lis();
        // A connection refused at once leaves no signal to wait for.
        if (s->state() == QAbstractSocket::UnconnectedState)
            termine();
        if (!refusee && (lecture.etat() == LectureHttp::Etat::Entete ||
                         lecture.etat() == LectureHttp::Etat::Corps)) {
            arme();
            while (attend && tourParTour)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents |
                                                QEventLoop::ExcludeUserInputEvents);
            if (attend) {
                QEventLoop b;
                boucle = &b;
                b.exec(QEventLoop::ExcludeUserInputEvents);
                boucle = nullptr;
            }
        }

        if (lecture.etat() == LectureHttp::Etat::Fini && !abandon && !refusee) {
            if (!lecture.connexionReutilisable())
                c.ferme();
            const int statut = lecture.statut();
            if (reussie()) {
                if (commence() && reception.termine())
                    return Issue::Reussie;
                raison = reception.raison();
                return Issue::Echouee;
            }
            // Asked once for the address's user name and password: asked again with them.
            if (statut == 401 && lecture.demandeIdentification() && !identifie &&
                !destination.utilisateur().isEmpty())
                return Issue::Identification;
            if ((statut == 301 || statut == 302 || statut == 303 || statut == 307 ||
                 statut == 308) &&
                !lecture.location().isEmpty()) {
                suivante = destination.url().resolved(QUrl::fromEncoded(lecture.location()));
                return Issue::Redirigee;
            }
            raison = statutEchoue(statut, lecture.raison());
            return Issue::Echouee;
        }
        const bool essaieEncore = reprise && !lecture.recu() && !abandon && !refusee;
        if (!essaieEncore) {
            const QString hote = cleHote(destination);
            if (refusee)
                raison = reception.raison();
            else if (inactif)
                raison = QCoreApplication::translate(
                             "telechargement", "Délai dépassé : %1 n'a rien envoyé pendant %2.")
                             .arg(hote, enSecondes(etat.delais.inactivite));
            else if (abandon)
                raison = QCoreApplication::translate(
                             "telechargement", "Délai dépassé : la requête a duré plus de %1.")
                             .arg(enSecondes(etat.delais.total));
            else if (lecture.etat() == LectureHttp::Etat::Erreur && !coupee)
                raison = raisonLecture(lecture, hote, reception);
            else if (lecture.recu())
                raison =
                    QCoreApplication::translate(
                        "telechargement", "Connexion fermée par %1 avant la fin de la réponse.")
                        .arg(hote);
            else {
                raison = raisonSocket(c, route, hote);
                const auto e = c.socket->error();
                etat.injoignable =
                    route.proxy.type() == QNetworkProxy::NoProxy &&
                    (e == QAbstractSocket::ConnectionRefusedError ||
                     e == QAbstractSocket::HostNotFoundError || e == QAbstractSocket::NetworkError);
            }
        }
        c.ferme();
        if (!essaieEncore)
            return Issue::Echouee;
    }
    return Issue::Echouee;
}

// The answer goes to `fichier`, opened here for reading too: on success it stays open, its
// content flushed, for the caller to read back; on any failure it is closed and removed.
bool telecharge(Telechargeur::Etat& etat, const QString& url, QFile& fichier, QString& raison,
                qint64& taille) {
    etat.injoignable = false;
    if (etat.enCours) {
        raison =
            QCoreApplication::translate("telechargement", "Un autre téléchargement est en cours.");
        return false;
    }
    std::optional<Destination> destination;
    if (std::optional<AdresseHttp> simple = lisAdresseSimple(url)) {
        destination.emplace(url, std::move(*simple));
    } else {
        const QUrl adresse = QUrl::fromEncoded(url.toLatin1(), QUrl::StrictMode);
        if (!adresse.isValid()) {
            raison = QCoreApplication::translate("telechargement", "Adresse invalide : %1")
                         .arg(url.left(200));
            return false;
        }
        destination.emplace(adresse);
    }
    // A short-lived file read back at once: no disk sync, removed whenever the transfer fails;
    // unbuffered, the pieces go to it as they come, with no copy on the way.
    const QString chemin = fichier.fileName();
    if (!fichier.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered)) {
        raison =
            QCoreApplication::translate("telechargement", "Écriture impossible dans « %1 » : %2.")
                .arg(chemin, fichier.errorString());
        return false;
    }
    const auto abandonne = [&fichier] {
        fichier.close();
        fichier.remove();
        return false;
    };

    Occupe occupe(etat.enCours);
    // Windows repaint meanwhile; the user cannot act until the answer is in.
    const QDeadlineTimer limiteTotale(etat.delais.total);
    Reception reception(fichier);
    bool reussi = false;
    for (int redirections = 0;; ++redirections) {
        const QString schema = destination->schema();
        if (schema != QLatin1String("http") && schema != QLatin1String("https")) {
            raison =
                QCoreApplication::translate("telechargement", "Adresse non prise en charge : %1")
                    .arg(destination->url().toDisplayString(QUrl::RemoveUserInfo).left(200));
            break;
        }
        QUrl suivante;
        Issue issue = echange(etat, *destination, reception, limiteTotale, suivante, raison);
        if (issue == Issue::Identification) {
            const QString cle = cleHote(*destination);
            etat.hotesIdentifies.insert(cle);
            issue = echange(etat, *destination, reception, limiteTotale, suivante, raison);
            if (issue != Issue::Reussie && issue != Issue::Redirigee)
                etat.hotesIdentifies.remove(cle);
        }
        if (issue == Issue::Redirigee && redirections == kRedirectionsMax)
            raison =
                QCoreApplication::translate("telechargement", "Trop de redirections (plus de %1).")
                    .arg(kRedirectionsMax);
        if (issue != Issue::Redirigee || redirections == kRedirectionsMax) {
            reussi = issue == Issue::Reussie;
            break;
        }
        // From http, any redirection is as safe (to http, or to https); from https, only to
        // https.
        if (destination->chiffree() &&
            suivante.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
            raison = QCoreApplication::translate(
                "telechargement", "Redirection refusée de https vers une adresse non sécurisée.");
            break;
        }
        destination.emplace(suivante);
    }
    if (!reussi)
        return abandonne();
    // A failed final flush (full disk) would otherwise leave a cut file read as the answer.
    if (!fichier.flush()) {
        raison =
            QCoreApplication::translate("telechargement", "Écriture impossible dans « %1 » : %2.")
                .arg(chemin, fichier.errorString());
        return abandonne();
    }
    taille = reception.dansLeFichier();
    return true;
}

} // namespace

Telechargeur::Telechargeur() : etat_(std::make_unique<Etat>()) {}

Telechargeur::~Telechargeur() = default;

bool Telechargeur::enCours() const {
    return etat_->enCours;
}

QString Telechargeur::derniereRaison() const {
    return etat_->derniereRaison;
}

void Telechargeur::conseillePourLaSuite(const QString& conseil) {
    etat_->conseil = conseil;
}

namespace {
// The failure's line in the log, with the advice given for it; what is left of the transfer
// for the next one.
void signaleIssue(Telechargeur::Etat& e, bool reussi, const QString& raison) {
    e.derniereRaison = reussi ? QString() : raison;
    if (!reussi)
        journalise(QCoreApplication::translate("serveur", "Erreur : %1")
                       .arg(raison + (e.injoignable ? e.conseil : QString())));
    e.conseil.clear();
    e.injoignable = false;
}
} // namespace

void Telechargeur::definitDelaiInactivite(int ms) {
    etat_->delais.inactivite = ms;
}

void Telechargeur::definitDelaiTotal(int ms) {
    etat_->delais.total = ms;
}

bool Telechargeur::telechargeFichier(const QString& url, const QString& chemin) {
    QString raison;
    QFile fichier(chemin);
    qint64 taille = 0;
    const bool reussi = telecharge(*etat_, url, fichier, raison, taille);
    signaleIssue(*etat_, reussi, raison);
    return reussi;
}

QString Telechargeur::litUrl(const QString& url, const QString& fichierTemporaire) {
    QFile f(fichierTemporaire);
    QString raison;
    QByteArray octets;
    qint64 taille = 0;
    const bool reussi = telecharge(*etat_, url, f, raison, taille);
    signaleIssue(*etat_, reussi, raison);
    if (reussi) {
        // Read back through the handle that wrote it, as many bytes as it wrote.
        octets.resize(taille);
#ifdef Q_OS_UNIX
        // From its start without moving to it first: a system call less.
        qint64 lus = 0;
        while (lus < taille) {
            const ssize_t n = ::pread(f.handle(), octets.data() + lus, size_t(taille - lus), lus);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            lus += n;
        }
        octets.resize(lus);
#else
        f.seek(0);
        octets.resize(std::max<qint64>(0, f.read(octets.data(), octets.size())));
#endif
    } else {
        errno = 0;
        if (!f.open(QIODevice::ReadWrite))
            throw fichiers::erreurFichier(f, errno);
        octets = f.readAll();
    }
    f.close();
    f.remove();
    return texte::depuisAnsi(octets);
}
