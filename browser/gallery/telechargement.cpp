#include "telechargement.h"

#include "fichiers.h"
#include "lecturehttp.h"
#include "serveur.h"
#include "texte.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSet>
#include <QTcpSocket>
#include <QTimer>

#include <cerrno>

namespace telechargement {

namespace {
bool s_enCours = false;
int s_delai = 60000;
int s_delaiTotal = 120000;

QNetworkAccessManager& reseau() {
    static auto* nam = new QNetworkAccessManager(qApp);
    return *nam;
}

struct Occupe {
    Occupe() {
        s_enCours = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Occupe() {
        QApplication::restoreOverrideCursor();
        s_enCours = false;
    }
};
} // namespace

bool enCours() {
    return s_enCours;
}

void definitDelaiInactivite(int ms) {
    s_delai = ms;
}

void definitDelaiTotal(int ms) {
    s_delaiTotal = ms;
}

namespace {

// The redirections followed, as Qt's network stack follows them.
constexpr int kRedirectionsMax = 50;

// What is left of the whole transfer's time, for a timer.
int resteMs(QDeadlineTimer limiteTotale) {
    return int(std::max<qint64>(0, limiteTotale.remainingTime()));
}

// Qt's network stack, for what our own client does not speak (https).
bool recupereParQt(const QUrl& adresse, QFile& fichier, QDeadlineTimer limiteTotale) {
    QNetworkRequest requete(adresse);
    requete.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    requete.setTransferTimeout(s_delai);
    // The answers are small text: no compressed coding offered (Qt's stack offers several).
    requete.setRawHeader(QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity"));
    QNetworkReply* reponse = reseau().get(requete);
    bool ecritureOk = true;
    QObject::connect(reponse, &QNetworkReply::readyRead, reponse, [&] {
        const QByteArray morceau = reponse->readAll();
        if (ecritureOk && fichier.write(morceau) != morceau.size()) {
            ecritureOk = false;
            reponse->abort();
        }
    });
    QEventLoop boucle;
    QObject::connect(reponse, &QNetworkReply::finished, &boucle, &QEventLoop::quit);
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, reponse, &QNetworkReply::abort);
    limite.start(resteMs(limiteTotale));
    if (reponse->isRunning())
        boucle.exec(QEventLoop::ExcludeUserInputEvents);

    const int statut = reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool reussi =
        ecritureOk && reponse->error() == QNetworkReply::NoError && statut >= 200 && statut < 300;
    if (reussi)
        fichier.write(reponse->readAll());
    reponse->deleteLater();
    return reussi;
}

// The connection kept open between requests to the gallery, as a browser keeps it: a request
// then costs its round trip alone, on this thread, with no hand-over to a network thread.
struct ConnexionGardee {
    QPointer<QTcpSocket> socket;
    QString cle; // cleHote() of its server
    void ferme() {
        if (socket) {
            socket->abort();
            socket->deleteLater();
        }
        socket = nullptr;
    }
};
ConnexionGardee& connexion() {
    static ConnexionGardee c;
    return c;
}

// The hosts that asked for the user name and password of their address: they get them from
// the first request on, as Qt's network stack caches them.
QSet<QString>& hotesIdentifies() {
    static QSet<QString> h;
    return h;
}

QString cleHote(const QUrl& adresse) {
    return adresse.host() + QLatin1Char(':') + QString::number(adresse.port(80));
}

QByteArray requeteGet(const QUrl& adresse, bool identifie) {
    QByteArray cible =
        adresse.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (cible.isEmpty() || cible.startsWith('?'))
        cible.prepend('/');
    QByteArray hote = adresse.host(QUrl::FullyEncoded).toLatin1();
    if (hote.contains(':'))
        hote = '[' + hote + ']';
    if (adresse.port(80) != 80)
        hote += ':' + QByteArray::number(adresse.port());
    QByteArray identification;
    if (identifie)
        identification = "Authorization: Basic " +
                         (adresse.userName(QUrl::FullyDecoded) + QLatin1Char(':') +
                          adresse.password(QUrl::FullyDecoded))
                             .toUtf8()
                             .toBase64() +
                         "\r\n";
    return "GET " + cible + " HTTP/1.1\r\nHost: " + hote +
           "\r\nAccept-Encoding: identity\r\nConnection: keep-alive\r\n"
           "User-Agent: Mozilla/5.0\r\n" +
           identification + "\r\n";
}

enum class Issue { Reussie, Redirigee, Identification, Echouee };

// One GET and its answer, on the kept connection when it still stands, else on a new one; a
// kept connection the server had closed meanwhile is tried once more on a new one. Only a 2xx
// answer's body is written to `fichier`. A redirection gives its target in `suivante`.
Issue echange(const QUrl& adresse, QFile& fichier, QDeadlineTimer limiteTotale, QUrl& suivante) {
    const QString cle = cleHote(adresse);
    const bool identifie = !adresse.userName().isEmpty() && hotesIdentifies().contains(cle);
    const QByteArray requete = requeteGet(adresse, identifie);
    for (int essai = 0; essai < 2; ++essai) {
        ConnexionGardee& c = connexion();
        const bool reprise = c.socket && c.socket->state() == QAbstractSocket::ConnectedState &&
                             c.cle == cle && c.socket->bytesAvailable() == 0;
        if (!reprise) {
            c.ferme();
            c.socket = new QTcpSocket(qApp);
            c.cle = cle;
            c.socket->connectToHost(adresse.host(), quint16(adresse.port(80)));
            c.socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        }
        QTcpSocket* s = c.socket;
        s->write(requete);

        LectureHttp lecture;
        bool ecritureOk = true, abandon = false;
        const auto ecrit = [&](QByteArrayView morceau) {
            if (lecture.statut() < 200 || lecture.statut() >= 300)
                return true;
            ecritureOk = fichier.write(morceau.data(), morceau.size()) == morceau.size();
            return ecritureOk;
        };
        QEventLoop boucle;
        QObject contexte; // its end disconnects every handler below
        QTimer inactivite, limite;
        inactivite.setSingleShot(true);
        limite.setSingleShot(true);
        const auto lis = [&] {
            // After the end of the connection, the socket may be closed already.
            const QByteArray octets = s->isReadable() ? s->readAll() : QByteArray();
            if (!octets.isEmpty())
                inactivite.start(s_delai);
            lecture.lit(octets, ecrit);
            if (lecture.etat() == LectureHttp::Etat::Fini ||
                lecture.etat() == LectureHttp::Etat::Erreur)
                boucle.quit();
        };
        const auto termine = [&] {
            lis();
            lecture.finDeConnexion();
            boucle.quit();
        };
        QObject::connect(s, &QTcpSocket::readyRead, &contexte, lis);
        QObject::connect(s, &QTcpSocket::disconnected, &contexte, termine);
        QObject::connect(s, &QTcpSocket::errorOccurred, &contexte, termine);
        // The idle limit alone lets a trickling server hold the user for ever.
        const auto abandonne = [&] {
            abandon = true;
            boucle.quit();
        };
        QObject::connect(&inactivite, &QTimer::timeout, &contexte, abandonne);
        QObject::connect(&limite, &QTimer::timeout, &contexte, abandonne);
        inactivite.start(s_delai);
        limite.start(resteMs(limiteTotale));
        if (s->bytesAvailable() > 0)
            lis();
        // A connection refused at once leaves no signal to wait for.
        if (s->state() == QAbstractSocket::UnconnectedState)
            termine();
        if (lecture.etat() == LectureHttp::Etat::Entete ||
            lecture.etat() == LectureHttp::Etat::Corps)
            boucle.exec(QEventLoop::ExcludeUserInputEvents);

        if (lecture.etat() == LectureHttp::Etat::Fini && !abandon && ecritureOk) {
            if (!lecture.connexionReutilisable())
                c.ferme();
            const int statut = lecture.statut();
            if (statut >= 200 && statut < 300)
                return Issue::Reussie;
            // Asked once for the address's user name and password: asked again with them.
            if (statut == 401 && lecture.demandeIdentification() && !identifie &&
                !adresse.userName().isEmpty())
                return Issue::Identification;
            if ((statut == 301 || statut == 302 || statut == 303 || statut == 307 ||
                 statut == 308) &&
                !lecture.location().isEmpty()) {
                suivante = adresse.resolved(QUrl::fromEncoded(lecture.location()));
                return Issue::Redirigee;
            }
            return Issue::Echouee;
        }
        c.ferme();
        if (!(reprise && !lecture.recu() && !abandon && ecritureOk))
            return Issue::Echouee;
    }
    return Issue::Echouee;
}

} // namespace

bool telechargeFichier(const QString& url, const QString& chemin) {
    if (s_enCours)
        return false;
    QUrl adresse = QUrl::fromEncoded(url.toLatin1(), QUrl::StrictMode);
    if (!adresse.isValid())
        return false;
    // A short-lived file read back at once: no disk sync, removed whenever the transfer fails.
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const auto abandonne = [&fichier] {
        fichier.close();
        fichier.remove();
        return false;
    };

    Occupe occupe;
    // Windows repaint meanwhile; the user cannot act until the answer is in.
    const QDeadlineTimer limiteTotale(s_delaiTotal);
    bool reussi = false;
    for (int redirections = 0;; ++redirections) {
        const QString schema = adresse.scheme().toLower();
        if (schema != QLatin1String("http")) {
            reussi =
                schema == QLatin1String("https") && recupereParQt(adresse, fichier, limiteTotale);
            break;
        }
        QUrl suivante;
        Issue issue = echange(adresse, fichier, limiteTotale, suivante);
        if (issue == Issue::Identification) {
            const QString cle = cleHote(adresse);
            hotesIdentifies().insert(cle);
            issue = echange(adresse, fichier, limiteTotale, suivante);
            if (issue != Issue::Reussie && issue != Issue::Redirigee)
                hotesIdentifies().remove(cle);
        }
        if (issue != Issue::Redirigee || redirections == kRedirectionsMax) {
            reussi = issue == Issue::Reussie;
            break;
        }
        // From http, any redirection is as safe (to http, or to https).
        adresse = suivante;
    }
    if (!reussi)
        return abandonne();
    // A failed final flush (full disk) would otherwise leave a cut file read as the answer.
    if (!fichier.flush())
        return abandonne();
    fichier.close();
    return true;
}

QString litUrl(const QString& url) {
    const QString chemin =
        cheminFichiers() + QString::number(serveur::secondesDepuisMinuit()) + QStringLiteral(".dl");
    telechargeFichier(url, chemin);
    QFile f(chemin);
    errno = 0;
    if (!f.open(QIODevice::ReadWrite))
        throw fichiers::erreurFichier(f, errno);
    const QByteArray octets = f.readAll();
    f.close();
    f.remove();
    return texte::depuisAnsi(octets);
}

} // namespace telechargement
