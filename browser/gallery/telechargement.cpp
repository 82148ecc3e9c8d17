#include "telechargement.h"

#include "fichiers.h"
#include "serveur.h"
#include "texte.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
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

bool telechargeFichier(const QString& url, const QString& chemin) {
    if (s_enCours)
        return false;
    const QUrl adresse = QUrl::fromEncoded(url.toLatin1(), QUrl::StrictMode);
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
    // The idle limit alone lets a trickling server hold the user for ever.
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, reponse, &QNetworkReply::abort);
    limite.start(s_delaiTotal);
    // Windows repaint meanwhile; the user cannot act until the answer is in.
    if (reponse->isRunning())
        boucle.exec(QEventLoop::ExcludeUserInputEvents);

    const int statut = reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool reussi =
        ecritureOk && reponse->error() == QNetworkReply::NoError && statut >= 200 && statut < 300;
    if (reussi)
        fichier.write(reponse->readAll());
    reponse->deleteLater();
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
