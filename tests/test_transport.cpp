// SPDX-License-Identifier: GPL-3.0-or-later
#include "banc.h"
#include "exige.h"
#include "gallery/adressehttp.h"
#include "gallery/decompression.h"
#include "gallery/fichiers.h"
#include "gallery/lecturehttp.h"
#include "gallery/serveur.h"
#include "gallery/telechargement.h"
#include "platform/reglages.h"
#include "platform/verrouinstance.h"
#include "serveurhostile.h"
#include "serveursreseau.h"
#include "testmain.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QtTest>

#include <zlib.h>

namespace {
constexpr const char* kVariablesProxy[] = {"http_proxy",  "HTTP_PROXY", "https_proxy",
                                           "HTTPS_PROXY", "no_proxy",   "NO_PROXY"};

// The messages of Navigation.log, without their time stamps.
QStringList messagesJournal(const Banc& b) {
    QStringList messages;
    for (const QString& l : b.litFichier(QStringLiteral("Navigation.log"))
                                .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        messages << l.mid(l.indexOf(QLatin1Char('>')) + 1);
    return messages;
}

QStringList erreursJournal(const Banc& b) {
    return messagesJournal(b).filter(QRegularExpression(QStringLiteral("^Erreur : ")));
}

// `texte` compressed by zlib: 31 bits of window for gzip, 15 for zlib's framing (HTTP's
// "deflate"), -15 for the bare deflate stream.
QByteArray compresse(const QByteArray& texte, int fenetre) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, fenetre, 8, Z_DEFAULT_STRATEGY);
    QByteArray sortie(int(deflateBound(&z, uLong(texte.size()))) + 64, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(texte.data()));
    z.avail_in = uInt(texte.size());
    z.next_out = reinterpret_cast<Bytef*>(sortie.data());
    z.avail_out = uInt(sortie.size());
    deflate(&z, Z_FINISH);
    sortie.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return sortie;
}

QByteArray reponse(const QByteArray& entetes, const QByteArray& corps) {
    return "HTTP/1.1 200 OK\r\n" + entetes + "Content-Length: " + QByteArray::number(corps.size()) +
           "\r\n\r\n" + corps;
}

QByteArray enMorceaux(const QByteArray& corps, qsizetype taille) {
    QByteArray sortie;
    for (qsizetype i = 0; i < corps.size(); i += taille) {
        const QByteArray m = corps.mid(i, taille);
        sortie += QByteArray::number(m.size(), 16) + "\r\n" + m + "\r\n";
    }
    return sortie + "0\r\n\r\n";
}

// Through a proxy of the test's own (ServeurBrut answers whatever request line it gets) to a
// host only the proxy knows, or straight to the server.
void routeVers(const ServeurBrut& s, bool parProxy) {
    if (parProxy) {
        qputenv("http_proxy", "http://" + s.hote().toLatin1());
        qputenv("LUMENAR_SERVEUR", "galerie.invalid");
    } else {
        qputenv("LUMENAR_SERVEUR", s.hote().toLatin1());
    }
}
} // namespace

class TestTransport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }
    void init() {
        serveur::remplaceHorloge([] { return 45296; });
        // A failing row ends in seconds, not in the minute of the real limit.
        telechargement::definitDelaiInactivite(3000);
    }
    void cleanup() {
        serveur::remplaceHorloge({});
        telechargement::definitDelaiInactivite(60000);
        telechargement::definitDelaiTotal(120000);
        for (const char* v : kVariablesProxy)
            qunsetenv(v);
        reglages::ecrit(QStringLiteral("Lumenar"), QStringLiteral("TailleMaxReponse"), {});
        reglages::ecrit(QStringLiteral("Lumenar"), QStringLiteral("Serveur"), {});
    }

    void encodeValeur_data();
    void encodeValeur();
    void requeteEtJournal();
    void aucuneCompressionDemandee();
    void marqueurTemps_data();
    void marqueurTemps();
    void valeurHostileResteUneValeur();
    void serveurInjoignable();
    void statutHttpEchoue();
    void journalNonInscriptible();
    void horlogeReelle();
    void lectureHttp_data();
    void lectureHttp();
    void defautDeLecture_data();
    void defautDeLecture();
    void adresseSimple_data();
    void adresseSimple();
    void connexionFermeeEntreDeuxRequetes();
    void identificationDemandee();
    void raisonDeLEchec_data();
    void raisonDeLEchec();
    void nginxSansAmont();
    void certificatNonReconnu_data();
    void certificatNonReconnu();
    void adresseDuServeur_data();
    void adresseDuServeur();
    void serveurHttps();
    void decompressionEnMorceaux_data();
    void decompressionEnMorceaux();
    void reponseCompressee_data();
    void reponseCompressee();
    void proxyDeLEnvironnement_data();
    void proxyDeLEnvironnement();
    void tailleMaximale_data();
    void tailleMaximale();
    void reponseSansFin_data();
    void reponseSansFin();
    void enteteSousLaLimite_data();
    void enteteSousLaLimite();
    void httpsParProxy();
    void httpsBorne();
    void redirectionVersHttp();
    void proxySocks_data();
    void proxySocks();
    void proxyInjoignable_data();
    void proxyInjoignable();
    void telechargementsLaissesSupprimes();
};

void TestTransport::encodeValeur_data() {
    QTest::addColumn<QString>("valeur");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("gardés") << "Paysages/Montagnes/7.txt"
                            << "Paysages/Montagnes/7.txt";
    QTest::newRow("tilde tiret") << "a-b_c~d"
                                 << "a-b_c~d";
    QTest::newRow("espace") << "Lumenar ASCII"
                            << "Lumenar%20ASCII";
    QTest::newRow("esperluette") << "a&b"
                                 << "a%26b";
    QTest::newRow("métas") << "#=%+?"
                           << "%23%3D%25%2B%3F";
    QTest::newRow("accent") << "é"
                            << "%E9";
    QTest::newRow("euro") << "€"
                          << "%80";
    QTest::newRow("hors page") << "日"
                               << "%3F";
    QTest::newRow("crlf") << "a\r\nb"
                          << "a%0D%0Ab";
    QTest::newRow("vide") << ""
                          << "";
}

void TestTransport::encodeValeur() {
    QFETCH(QString, valeur);
    QFETCH(QString, attendu);
    QCOMPARE(serveur::encodeValeur(valeur), attendu);
}

void TestTransport::requeteEtJournal() {
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=cat"),
                             QByteArray("_Animaux\n |_Chats:Animaux/Chats\n\xe9t\xe9"));
    QCOMPARE(serveur::interroge(QStringLiteral("aff=cat")),
             QStringLiteral("_Animaux\n |_Chats:Animaux/Chats\nété"));
    serveur::definitNomClient(QStringLiteral("Lumenar ASCII"));
    serveur::interroge(QStringLiteral("aff=cpt"));
    QCOMPARE(
        b.serveur.requetes(),
        QStringList({QStringLiteral("aff=cat&tm=45296&protocole=1.2&client="),
                     QStringLiteral("aff=cpt&tm=45296&protocole=1.2&client=Lumenar%20ASCII")}));
    // One line per request, the query only: never the http:// part.
    QCOMPARE(b.litOctets(QStringLiteral("Galeries.log")),
             QByteArray(">aff=cat&tm=45296&protocole=1.2&client=\r\n"
                        ">aff=cpt&tm=45296&protocole=1.2&client=Lumenar%20ASCII\r\n"));
    QVERIFY(!QFile::exists(b.dossier() + QStringLiteral("45296.dl")));
}

void TestTransport::aucuneCompressionDemandee() {
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=cpt"), QByteArray("1\n2\n3"));
    QCOMPARE(serveur::interroge(QStringLiteral("aff=cpt")), QStringLiteral("1\n2\n3"));
    QStringList codages;
    for (const QByteArray& e : b.serveur.derniersEntetes())
        if (e.toLower().startsWith("accept-encoding:"))
            codages << QString::fromLatin1(e.mid(16).trimmed());
    // A server that honours the offer would answer compressed text otherwise.
    QCOMPARE(codages, QStringList{QStringLiteral("identity")});
}

void TestTransport::marqueurTemps_data() {
    QTest::addColumn<int>("secondes");
    QTest::newRow("minuit") << 0;
    QTest::newRow("dernière seconde") << 86399;
}

void TestTransport::marqueurTemps() {
    QFETCH(int, secondes);
    serveur::remplaceHorloge([secondes] { return secondes; });
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=cpt"), "1\n2\n3\n");
    QCOMPARE(serveur::interroge(QStringLiteral("aff=cpt")), QStringLiteral("1\n2\n3\n"));
    QCOMPARE(b.serveur.requetes().value(0),
             QStringLiteral("aff=cpt&tm=%1&protocole=1.2&client=").arg(secondes));
    QVERIFY(!QFile::exists(b.dossier() + QString::number(secondes) + QStringLiteral(".dl")));
}

void TestTransport::valeurHostileResteUneValeur() {
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=rech"), "ok");
    const QString hostile = QStringLiteral("a&b=c #%é&aff=vote");
    serveur::interroge(QStringLiteral("aff=rech&req=") + serveur::encodeValeur(hostile));
    const QString recue = b.serveur.requetes().value(0);
    QVERIFY(
        recue.startsWith(QStringLiteral("aff=rech&req=a%26b%3Dc%20%23%25%E9%26aff%3Dvote&tm=")));
    QUrlQuery q(recue);
    QCOMPARE(q.allQueryItemValues(QStringLiteral("aff")), QStringList{QStringLiteral("rech")});
    const QByteArray octets = QByteArray::fromPercentEncoding(
        q.queryItemValue(QStringLiteral("req"), QUrl::FullyEncoded).toLatin1());
    QCOMPARE(texte::depuisAnsi(octets), hostile);
    QVERIFY(b.litFichier(QStringLiteral("Galeries.log")).contains(recue));
}

void TestTransport::serveurInjoignable() {
    Banc b;
    QTcpServer ferme;
    QVERIFY(ferme.listen(QHostAddress::LocalHost, 0));
    const quint16 port = ferme.serverPort();
    ferme.close();
    qputenv("LUMENAR_SERVEUR", QByteArray("127.0.0.1:") + QByteArray::number(port));
    QString reponse = QStringLiteral("non");
    reponse = serveur::interroge(QStringLiteral("aff=cat"));
    QCOMPARE(reponse, QString());
    QCOMPARE(b.litOctets(QStringLiteral("Galeries.log")),
             QByteArray(">aff=cat&tm=45296&protocole=1.2&client=\r\n"));
    QCOMPARE(QDir(b.dossier()).entryList({QStringLiteral("*.dl")}, QDir::Files), QStringList());
}

void TestTransport::statutHttpEchoue() {
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=cat"), "page introuvable", 404);
    b.serveur.definitReponse(QStringLiteral("aff=cpt"), "panne", 500);
    QCOMPARE(serveur::interroge(QStringLiteral("aff=cat")), QString());
    QCOMPARE(serveur::interroge(QStringLiteral("aff=cpt")), QString());
    QCOMPARE(b.serveur.requetes().size(), 2);
}

void TestTransport::journalNonInscriptible() {
    Banc b;
    QVERIFY(QDir(b.dossier()).mkdir(QStringLiteral("Galeries.log")));
    bool leve = false;
    try {
        serveur::interroge(QStringLiteral("aff=cat"));
    } catch (const Erreur& e) {
        leve = true;
        QVERIFY(e.numero != 0);
        QVERIFY(e.description.contains(QStringLiteral("Galeries.log")));
    }
    QVERIFY(leve);
    // Nothing is fetched when the request cannot be logged.
    QCOMPARE(b.serveur.requetes().size(), 0);
}

void TestTransport::horlogeReelle() {
    serveur::remplaceHorloge({});
    const int s = serveur::secondesDepuisMinuit();
    QVERIFY(s >= 0 && s <= 86399);
    const int ecart = qAbs(s - QTime(0, 0).secsTo(QTime::currentTime()));
    QVERIFY(ecart <= 1 || ecart == 86399);
}

// Rows: the answer's bytes; then what reading them gives, whatever the pieces they come in
// (-1: the connection ends after them).
void TestTransport::lectureHttp_data() {
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<bool>("finConnexion");
    QTest::addColumn<int>("etat");
    QTest::addColumn<int>("statut");
    QTest::addColumn<QByteArray>("corps");
    QTest::addColumn<bool>("reutilisable");
    using E = LectureHttp::Etat;
    QTest::newRow("longueur") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nabcde")
                              << false << int(E::Fini) << 200 << QByteArray("abcde") << true;
    QTest::newRow("longueur, fermeture demandée")
        << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nab")
        << false << int(E::Fini) << 200 << QByteArray("ab") << false;
    QTest::newRow("morceaux, extension et remorque")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                      "3;x=y\r\nabc\r\nA\r\n0123456789\r\n0\r\nX-Fin: 1\r\n\r\n")
        << false << int(E::Fini) << 200 << QByteArray("abc0123456789") << true;
    QTest::newRow("jusqu'à la fin") << QByteArray("HTTP/1.0 200 OK\r\n\r\ntout") << true
                                    << int(E::Fini) << 200 << QByteArray("tout") << false;
    QTest::newRow("réponse intermédiaire puis 404")
        << QByteArray(
               "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 404 Non\r\nContent-Length: 3\r\n\r\nnon")
        << false << int(E::Fini) << 404 << QByteArray("non") << true;
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    QTest::newRow("cinq réponses intermédiaires puis 200")
        << QByteArray("HTTP/1.1 103 Early Hints\r\nLink: </a.css>\r\n\r\n").repeated(5) + ok
        << false << int(E::Fini) << 200 << QByteArray("ok") << true;
    QTest::newRow("réponses intermédiaires sans fin")
        << QByteArray("HTTP/1.1 102 Processing\r\n\r\n").repeated(6) + ok << false << int(E::Erreur)
        << 102 << QByteArray() << false;
    QTest::newRow("remorques sans fin")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n") +
               QByteArray("X-Remorque: 1\r\n").repeated(5000)
        << false << int(E::Erreur) << 200 << QByteArray("ab") << false;
    QTest::newRow("204 sans corps") << QByteArray("HTTP/1.1 204 Rien\r\n\r\n") << false
                                    << int(E::Fini) << 204 << QByteArray() << true;
    QTest::newRow("coupée avant la longueur")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc") << true << int(E::Erreur)
        << 200 << QByteArray("abc") << false;
    QTest::newRow("morceaux coupés")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab") << true
        << int(E::Erreur) << 200 << QByteArray("ab") << false;
    QTest::newRow("taille de morceau fausse")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n") << false
        << int(E::Erreur) << 200 << QByteArray() << false;
    QTest::newRow("deux longueurs différentes")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab")
        << false << int(E::Erreur) << 200 << QByteArray() << false;
    QTest::newRow("pas du HTTP") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << false << int(E::Erreur)
                                 << 0 << QByteArray() << false;
    QTest::newRow("en-tête sans fin")
        << QByteArray("HTTP/1.1 200 OK\r\nX: ") + QByteArray(70000, 'a') << false << int(E::Erreur)
        << 0 << QByteArray() << false;
    QTest::newRow("redirection")
        << QByteArray("HTTP/1.1 302 Ailleurs\r\nLocation: /b?c=d\r\nContent-Length: 0\r\n\r\n")
        << false << int(E::Fini) << 302 << QByteArray() << true;
    QTest::newRow("noms en majuscules, espaces autour des valeurs")
        << QByteArray("HTTP/1.1 200 OK\r\nTRANSFER-encoding :  Chunked \r\n"
                      "CONNECTION:\tKeep-Alive, Close\r\n\r\n2\r\nab\r\n0\r\n\r\n")
        << false << int(E::Fini) << 200 << QByteArray("ab") << false;
    QTest::newRow("octets après la réponse")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\naHTTP/1.1") << false
        << int(E::Fini) << 200 << QByteArray("a") << false;
}

void TestTransport::lectureHttp() {
    QFETCH(QByteArray, octets);
    QFETCH(bool, finConnexion);
    QFETCH(int, etat);
    QFETCH(int, statut);
    QFETCH(QByteArray, corps);
    QFETCH(bool, reutilisable);
    for (const qsizetype pas : {qsizetype(1), qsizetype(2), qsizetype(7), octets.size()}) {
        LectureHttp l;
        QByteArray recu;
        for (qsizetype i = 0; i < octets.size(); i += pas)
            l.lit(QByteArrayView(octets).sliced(i, std::min(pas, octets.size() - i)),
                  [&](QByteArrayView b) {
                      recu += b;
                      return true;
                  });
        if (finConnexion)
            l.finDeConnexion();
        QCOMPARE(int(l.etat()), etat);
        QCOMPARE(l.statut(), statut);
        QCOMPARE(recu, corps);
        QCOMPARE(l.connexionReutilisable(), reutilisable);
        if (statut == 302)
            QCOMPARE(l.location(), QByteArray("/b?c=d"));
    }
}

// Why a reading stopped: whatever the pieces, the answer's header blocks share one bound
// (smaller when the whole answer must be), and interim answers are few.
void TestTransport::defautDeLecture_data() {
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<qsizetype>("enteteMax");
    QTest::addColumn<int>("defaut");
    using D = LectureHttp::Defaut;
    const qsizetype m = LectureHttp::kEnteteMax;
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    const QByteArray champ = "X-Champ: " + QByteArray(30000, 'c') + "\r\n";
    QTest::newRow("réponse lue") << ok << m << int(D::Aucun);
    QTest::newRow("pas du HTTP") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << m << int(D::Illisible);
    QTest::newRow("ligne d'en-tête sans fin")
        << QByteArray("HTTP/1.1 200 OK\r\nX: ") + QByteArray(2 * m, 'a') << m
        << int(D::EnteteTropGrand);
    QTest::newRow("en-tête entier mais trop grand")
        << QByteArray("HTTP/1.1 200 OK\r\n") + champ + champ + champ + "\r\nok" << m
        << int(D::EnteteTropGrand);
    QTest::newRow("blocs intermédiaires sous la même borne")
        << ("HTTP/1.1 103 Early Hints\r\n" + champ + "\r\n").repeated(3) + ok << m
        << int(D::EnteteTropGrand);
    QTest::newRow("sous une borne plus petite")
        << QByteArray("HTTP/1.1 200 OK\r\n") + champ + "\r\nok" << qsizetype(1000)
        << int(D::EnteteTropGrand);
    QTest::newRow("réponses intermédiaires sans fin")
        << QByteArray("HTTP/1.1 102 Processing\r\n\r\n").repeated(1000) << m
        << int(D::TropDInterims);
}

void TestTransport::defautDeLecture() {
    QFETCH(QByteArray, octets);
    QFETCH(qsizetype, enteteMax);
    QFETCH(int, defaut);
    for (const qsizetype pas : {qsizetype(1), qsizetype(7), qsizetype(4096), octets.size()}) {
        LectureHttp l(enteteMax);
        for (qsizetype i = 0; i < octets.size(); i += pas)
            l.lit(QByteArrayView(octets).sliced(i, std::min(pas, octets.size() - i)),
                  [](QByteArrayView) { return true; });
        QCOMPARE(int(l.defaut()), defaut);
        QCOMPARE(l.etat() == LectureHttp::Etat::Erreur, defaut != int(LectureHttp::Defaut::Aucun));
    }
}

namespace {
// What QUrl reads in `url`, the way the transport asks it, against what the plain reading
// gave: the same host, port and request target whenever the plain reading takes the address.
void compareAQUrl(const QString& url, const AdresseHttp& a) {
    const QUrl u = QUrl::fromEncoded(url.toLatin1(), QUrl::StrictMode);
    QVERIFY2(u.isValid(), qPrintable(url));
    QCOMPARE(u.scheme(), QStringLiteral("http"));
    QVERIFY(u.userInfo().isEmpty());
    QVERIFY(!u.hasFragment());
    QCOMPARE(a.hote, u.host());
    QCOMPARE(a.hote, u.host(QUrl::FullyEncoded));
    QCOMPARE(int(a.port), u.port(80));
    QCOMPARE(a.portEcrit ? int(a.port) : -1, u.port());
    QCOMPARE(a.hotePort, u.host() + QLatin1Char(':') + QString::number(u.port(80)));
    QCOMPARE(a.hoteEntete,
             u.port(80) == 80
                 ? u.host().toLatin1()
                 : (u.host() + QLatin1Char(':') + QString::number(u.port())).toLatin1());
    QByteArray cible =
        u.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (cible.isEmpty() || cible.startsWith('?'))
        cible.prepend('/');
    QCOMPARE(a.cible, cible);
}
} // namespace

void TestTransport::adresseSimple_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("prise"); // read without QUrl
    const auto ligne = [](const char* nom, const char* url, bool prise) {
        QTest::newRow(nom) << QString::fromUtf8(url) << prise;
    };
    ligne("galerie", "http://127.0.0.1:8642/zaq/galeries/?aff=dessin&filename=Animaux/Chats/1.txt",
          true);
    ligne("nom et échappements",
          "http://galerie.example/zaq/galeries/?aff=cat&nom=Ch%E9ri%20%26%3D%2F&tm=45296", true);
    ligne("port 80 écrit", "http://galerie.example:80/a", true);
    ligne("requête vide", "http://galerie.example/?", true);
    ligne("racine", "http://h-1.example.org/", true);
    ligne("sans chemin", "http://galerie.example", false);
    ligne("requête sans chemin", "http://galerie.example?aff=cat", false);
    ligne("majuscules dans l'hôte", "http://Galerie.example/a", false);
    ligne("schéma en majuscules", "HTTP://galerie.example/a", false);
    ligne("https", "https://galerie.example/a", false);
    ligne("utilisateur", "http://moi:secret@galerie.example/a", false);
    ligne("fragment", "http://galerie.example/a#b", false);
    ligne("IPv4 abrégée", "http://127.1/a", false);
    ligne("IPv4 en hexadécimal", "http://0x7f.0.0.1/a", false);
    ligne("IPv4 avec zéro en tête", "http://127.0.0.01/a", false);
    ligne("IPv4 trop grande", "http://256.0.0.1/a", false);
    ligne("IPv6", "http://[::1]:8642/a", false);
    ligne("punycode", "http://xn--bcher-kva.example/a", false);
    ligne("étiquette vide", "http://galerie..example/a", false);
    ligne("point final", "http://galerie.example./a", false);
    ligne("tiret en fin d'étiquette", "http://galerie-.example/a", false);
    ligne("port vide", "http://galerie.example:/a", false);
    ligne("port avec zéro en tête", "http://galerie.example:08642/a", false);
    ligne("port trop grand", "http://galerie.example:65536/a", false);
    ligne("segment point", "http://galerie.example/a/./b", false);
    ligne("segment point point", "http://galerie.example/a/../b", false);
    ligne("échappement d'une lettre", "http://galerie.example/%41", false);
    ligne("échappement en minuscules", "http://galerie.example/%e9", false);
    ligne("échappement tronqué", "http://galerie.example/a%E", false);
    ligne("espace", "http://galerie.example/a b", false);
    ligne("caractère non ASCII", "http://galerie.example/é", false);
    ligne("plus et virgule", "http://galerie.example/?a=b+c,d", false);
}

void TestTransport::adresseSimple() {
    QFETCH(QString, url);
    QFETCH(bool, prise);
    const std::optional<AdresseHttp> a = lisAdresseSimple(url);
    QCOMPARE(a.has_value(), prise);
    if (a)
        compareAQUrl(url, *a);
    // Addresses made of pieces that are near the edge of the plain form: whichever the plain
    // reading takes, QUrl reads alike.
    static const QStringList hotes{QStringLiteral("127.0.0.1"), QStringLiteral("a.b"),
                                   QStringLiteral("a-b.c9"),    QStringLiteral("1.2.3"),
                                   QStringLiteral("A.b"),       QStringLiteral("a.-b")};
    static const QStringList ports{QString(), QStringLiteral(":1"), QStringLiteral(":65535"),
                                   QStringLiteral(":0")};
    static const QStringList morceaux{
        QStringLiteral("/"),   QStringLiteral("a"),   QStringLiteral("?"),   QStringLiteral("="),
        QStringLiteral("&"),   QStringLiteral("."),   QStringLiteral("~"),   QStringLiteral("%20"),
        QStringLiteral("%2F"), QStringLiteral("%2E"), QStringLiteral("%7E"), QStringLiteral("%FF"),
        QStringLiteral("Z_"),  QStringLiteral("-"),   QStringLiteral("%3F"), QStringLiteral("%25")};
    QRandomGenerator hasard(qHash(url));
    int prises = 0;
    for (int i = 0; i < 300; ++i) {
        QString u = QStringLiteral("http://") + hotes[hasard.bounded(int(hotes.size()))] +
                    ports[hasard.bounded(int(ports.size()))] + QLatin1Char('/');
        for (int n = hasard.bounded(8); n > 0; --n)
            u += morceaux[hasard.bounded(int(morceaux.size()))];
        if (const std::optional<AdresseHttp> b = lisAdresseSimple(u)) {
            ++prises;
            compareAQUrl(u, *b);
        }
    }
    QVERIFY(prises > 0);
}

// The connection kept from one request to the next may have been closed by the server
// meanwhile (its idle limit), noticed or not yet: the request goes out again on a new
// connection, and succeeds.
void TestTransport::connexionFermeeEntreDeuxRequetes() {
    Banc b;
    QTcpServer serveurTcp;
    QVERIFY(serveurTcp.listen(QHostAddress::LocalHost, 0));
    int connexions = 0, reponses = 0;
    connect(&serveurTcp, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket* s = serveurTcp.nextPendingConnection()) {
            ++connexions;
            auto* servies = new int(0);
            connect(s, &QObject::destroyed, [servies] { delete servies; });
            connect(s, &QTcpSocket::readyRead, s, [&, s, servies] {
                if (!s->readAll().contains("\r\n\r\n"))
                    return;
                // One answer per connection, announced kept alive; the next request there
                // finds it closed without a word.
                if ((*servies)++ > 0) {
                    s->disconnectFromHost();
                    return;
                }
                const QByteArray corps = QByteArray::number(++reponses);
                s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(corps.size()) +
                         "\r\n\r\n" + corps);
            });
        }
    });
    qputenv("LUMENAR_SERVEUR", "127.0.0.1:" + QByteArray::number(serveurTcp.serverPort()));
    QCOMPARE(serveur::interroge(QStringLiteral("aff=cpt")), QStringLiteral("1"));
    QCOMPARE(serveur::interroge(QStringLiteral("aff=cpt")), QStringLiteral("2"));
    QCOMPARE(connexions, 2);
    QCOMPARE(reponses, 2);
}

// A server behind a password (a reverse proxy's Basic login): the user name and password of
// the server's address are given once it asks, then from the first request on; without them
// the answer is a failed download.
void TestTransport::identificationDemandee() {
    Banc b;
    QTcpServer serveurTcp;
    QVERIFY(serveurTcp.listen(QHostAddress::LocalHost, 0));
    QList<QByteArray> identifications;
    connect(&serveurTcp, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket* s = serveurTcp.nextPendingConnection()) {
            auto* recu = new QByteArray;
            connect(s, &QObject::destroyed, [recu] { delete recu; });
            connect(s, &QTcpSocket::readyRead, s, [&, s, recu] {
                *recu += s->readAll();
                const qsizetype fin = recu->indexOf("\r\n\r\n");
                if (fin < 0)
                    return;
                const QByteArray entete = recu->left(fin);
                recu->remove(0, fin + 4);
                QByteArray identification;
                for (const QByteArray& l : entete.split('\n'))
                    if (l.startsWith("Authorization: "))
                        identification = l.mid(15).trimmed();
                identifications << identification;
                if (identification == "Basic bHVtZW5hcjpzZWNyZXQ=")
                    s->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
                else
                    s->write("HTTP/1.1 401 Qui ?\r\nWWW-Authenticate: Basic realm=\"g\"\r\n"
                             "Content-Length: 4\r\n\r\nnon!");
            });
        }
    });
    const QByteArray port = QByteArray::number(serveurTcp.serverPort());
    qputenv("LUMENAR_SERVEUR", "127.0.0.1:" + port);
    QCOMPARE(serveur::interroge(QStringLiteral("aff=cpt")), QString());
    QCOMPARE(identifications, QList<QByteArray>{QByteArray()});

    identifications.clear();
    qputenv("LUMENAR_SERVEUR", "lumenar:secret@127.0.0.1:" + port);
    QCOMPARE(serveur::interroge(QStringLiteral("aff=cpt")), QStringLiteral("ok"));
    QCOMPARE(serveur::interroge(QStringLiteral("aff=cpt")), QStringLiteral("ok"));
    QCOMPARE(identifications, (QList<QByteArray>{QByteArray(), "Basic bHVtZW5hcjpzZWNyZXQ=",
                                                 "Basic bHVtZW5hcjpzZWNyZXQ="}));
    // Nothing of the password in the requests' log.
    QVERIFY(!b.litFichier(QStringLiteral("Galeries.log")).contains(QStringLiteral("secret")));
}

// A failed transfer says why, in one line of the activity log ("%1" stands for the server's
// host:port), whichever client carried it.
void TestTransport::raisonDeLEchec_data() {
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<bool>("parProxy");
    QTest::addColumn<QString>("raison");
    const QByteArray indisponible =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 6\r\n\r\npanne!";
    QTest::newRow("503") << indisponible << false
                         << "Le serveur a répondu 503 Service Unavailable.";
    QTest::newRow("503 par le proxy")
        << indisponible << true << "Le serveur a répondu 503 Service Unavailable.";
    QTest::newRow("pas du HTTP") << QByteArray("SSH-2.0-OpenSSH_9.2\r\n\r\n") << false
                                 << "Réponse illisible de %1 : ce n'est pas du HTTP valide.";
    QTest::newRow("connexion refusée") << QByteArray() << false << "Connexion refusée par %1.";
}

void TestTransport::raisonDeLEchec() {
    QFETCH(QByteArray, octets);
    QFETCH(bool, parProxy);
    QFETCH(QString, raison);
    Banc b;
    ServeurBrut s;
    QString hote = s.hote();
    if (octets.isEmpty()) {
        QTcpServer ferme;
        QVERIFY(ferme.listen(QHostAddress::LocalHost, 0));
        hote = QStringLiteral("127.0.0.1:%1").arg(ferme.serverPort());
        ferme.close();
        qputenv("LUMENAR_SERVEUR", hote.toLatin1());
    } else {
        s.definitReponse(octets);
        routeVers(s, parProxy);
    }
    QCOMPARE(serveur::interroge(QStringLiteral("aff=cpt")), QString());
    QCOMPARE(erreursJournal(b),
             QStringList{QStringLiteral("Erreur : ") + raison.replace(QStringLiteral("%1"), hote)});
    QCOMPARE(QDir(b.dossier()).entryList({QStringLiteral("*.dl")}, QDir::Files), QStringList());
}

// The gallery behind a real nginx whose upstream is down: nginx's own 502, and its reason.
void TestTransport::nginxSansAmont() {
    Banc b;
    QTcpServer ferme;
    QVERIFY(ferme.listen(QHostAddress::LocalHost, 0));
    const QString amont = QStringLiteral("127.0.0.1:%1").arg(ferme.serverPort());
    ferme.close();
    Nginx nginx;
    if (!nginx.demarre(amont))
        LUMENAR_EXIGE(nginx.erreur);
    qputenv("LUMENAR_SERVEUR", nginx.hote().toLatin1());
    QCOMPARE(serveur::interroge(QStringLiteral("aff=cat")), QString());
    QCOMPARE(erreursJournal(b),
             QStringList{QStringLiteral("Erreur : Le serveur a répondu 502 Bad Gateway.")});
}

// An https gallery whose certificate the system does not trust, named in the setting or
// reached through a redirection: never taken, and the log says why.
void TestTransport::certificatNonReconnu_data() {
    QTest::addColumn<bool>("redirection");
    QTest::newRow("https dans le réglage") << false;
    QTest::newRow("redirection vers https") << true;
}

void TestTransport::certificatNonReconnu() {
    QFETCH(bool, redirection);
    const CertificatDeTest c = CertificatDeTest::cree();
    QVERIFY2(c.erreur.isEmpty(), qPrintable(c.erreur));
    Banc b;
    ServeurTls tls(c);
    tls.definitReponse(reponse({}, "1\n2\n3"));
    ServeurBrut http;
    if (redirection) {
        http.definitReponse("HTTP/1.1 302 Found\r\nLocation: https://" + tls.hote().toLatin1() +
                            "/zaq/galeries/?aff=cpt\r\nContent-Length: 0\r\n\r\n");
        qputenv("LUMENAR_SERVEUR", http.hote().toLatin1());
    } else {
        qputenv("LUMENAR_SERVEUR", "https://" + tls.hote().toLatin1());
    }
    QCOMPARE(serveur::interroge(QStringLiteral("aff=cpt")), QString());
    QVERIFY(tls.poignees() >= 1);
    QCOMPARE(tls.requetes(), QStringList());
    const QStringList erreurs = erreursJournal(b);
    QCOMPARE(erreurs.size(), 1);
    QVERIFY2(erreurs[0].startsWith(QStringLiteral("Erreur : Certificat non reconnu pour ") +
                                   tls.hote() + QStringLiteral(" : ")),
             qPrintable(erreurs[0]));
    QCOMPARE(http.lignesRequete().size(), redirection ? 1 : 0);
}

void TestTransport::adresseDuServeur_data() {
    QTest::addColumn<QString>("reglage");
    QTest::addColumn<QString>("base");
    QTest::newRow("hôte seul") << "galerie.example:8642"
                               << "http://galerie.example:8642/zaq/galeries/?";
    QTest::newRow("https") << "https://galerie.example"
                           << "https://galerie.example/zaq/galeries/?";
    QTest::newRow("http et barre") << " http://galerie.example:8080/ "
                                   << "http://galerie.example:8080/zaq/galeries/?";
    QTest::newRow("majuscules") << "HTTPS://galerie.example:8443"
                                << "HTTPS://galerie.example:8443/zaq/galeries/?";
    QTest::newRow("vide") << ""
                          << "http://127.0.0.1:8642/zaq/galeries/?";
}

// The "Serveur" setting: a scheme written in it is kept; a bare host is reached over http.
void TestTransport::adresseDuServeur() {
    QFETCH(QString, reglage);
    QFETCH(QString, base);
    const QByteArray avant = qgetenv("LUMENAR_SERVEUR");
    qunsetenv("LUMENAR_SERVEUR");
    reglages::ecrit(QStringLiteral("Lumenar"), QStringLiteral("Serveur"), reglage);
    const QString vu = serveur::urlBase();
    qputenv("LUMENAR_SERVEUR", avant);
    QCOMPARE(vu, base);
}

// An https gallery with a certificate the system trusts (here one the test adds to the
// trusted ones): the setting's https:// is used, the request goes over TLS.
void TestTransport::serveurHttps() {
    const CertificatDeTest c = CertificatDeTest::cree();
    QVERIFY2(c.erreur.isEmpty(), qPrintable(c.erreur));
    const QSslConfiguration avant = QSslConfiguration::defaultConfiguration();
    QSslConfiguration confiance = avant;
    confiance.addCaCertificate(c.certificat);
    QSslConfiguration::setDefaultConfiguration(confiance);
    Banc b;
    ServeurTls tls(c);
    tls.definitReponse(reponse({}, "1\n2\n3"));
    reglages::ecrit(QStringLiteral("Lumenar"), QStringLiteral("Serveur"),
                    QStringLiteral("https://") + tls.hote());
    qunsetenv("LUMENAR_SERVEUR");
    const QString recu = serveur::interroge(QStringLiteral("aff=cpt"));
    QSslConfiguration::setDefaultConfiguration(avant);
    QCOMPARE(recu, QStringLiteral("1\n2\n3"));
    QCOMPARE(tls.requetes(), QStringList{QStringLiteral("aff=cpt&tm=45296&protocole=1.2&client=")});
    QCOMPARE(erreursJournal(b), QStringList());
}

// A compressed body decodes to the same text whatever the pieces it comes in, down to one byte
// (deflate's framing is told from its first two).
void TestTransport::decompressionEnMorceaux_data() {
    QTest::addColumn<QByteArray>("codage");
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QByteArray>("texte");
    QTest::addColumn<bool>("lisible");
    const QByteArray t = "_Animaux\n |_Chats:Animaux/Chats\n" + QByteArray(5000, '#');
    QTest::newRow("gzip") << QByteArray("gzip") << compresse(t, 31) << t << true;
    QTest::newRow("deux membres gzip")
        << QByteArray("gzip") << compresse(t, 31) + compresse("fin", 31) << t + "fin" << true;
    QTest::newRow("deflate (zlib)") << QByteArray("deflate") << compresse(t, 15) << t << true;
    QTest::newRow("deflate nu") << QByteArray("deflate") << compresse(t, -15) << t << true;
    QTest::newRow("deflate d'un octet")
        << QByteArray("deflate") << compresse({}, -15).left(1) << QByteArray() << false;
    QTest::newRow("vide") << QByteArray("gzip") << QByteArray() << QByteArray() << true;
    QTest::newRow("identity, gzip")
        << QByteArray("identity, gzip") << compresse(t, 31) << t << true;
}

void TestTransport::decompressionEnMorceaux() {
    QFETCH(QByteArray, codage);
    QFETCH(QByteArray, octets);
    QFETCH(QByteArray, texte);
    QFETCH(bool, lisible);
    for (const qsizetype pas : {qsizetype(1), qsizetype(2), qsizetype(7), octets.size()}) {
        Decompression d(codage);
        QVERIFY(d.active());
        QByteArray recu;
        bool ok = true;
        for (qsizetype i = 0; ok && i < octets.size(); i += std::max<qsizetype>(1, pas))
            ok = d.decode(QByteArrayView(octets).sliced(i, std::min(pas, octets.size() - i)),
                          [&](QByteArrayView b) {
                              recu += b;
                              return true;
                          });
        QCOMPARE(ok && d.termine(), lisible);
        if (lisible)
            QCOMPARE(recu, texte);
    }
}

// A server that compresses although the request asked for none: the text arrives decoded, or
// the transfer fails with its reason; compressed bytes are never read as text. Each row straight
// to the server and through a proxy.
void TestTransport::reponseCompressee_data() {
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QString>("attendu");
    QTest::addColumn<QString>("raison");
    QTest::addColumn<bool>("parProxy");
    const QByteArray liste = "_Animaux\n |_Chats:Animaux/Chats\n_\xc9t\xe9\n";
    QByteArray grande;
    for (int i = 0; grande.size() < 300000; ++i)
        grande += "  /\\_/\\  ( o.o )  > ^ <  chat " + QByteArray::number(i) + '\n';
    const QString texte = texte::depuisAnsi(liste), texteGrand = texte::depuisAnsi(grande);
    const QByteArray gzip = compresse(liste, 31);
    struct Ligne {
        const char* nom;
        QByteArray octets;
        QString attendu, raison;
    };
    const QList<Ligne> lignes{
        {"gzip", reponse("Content-Encoding: gzip\r\n", gzip), texte, {}},
        {"x-gzip", reponse("Content-Encoding: x-gzip\r\n", gzip), texte, {}},
        {"gzip en morceaux",
         "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" +
             enMorceaux(compresse(grande, 31), 1000),
         texteGrand,
         {}},
        {"deflate (zlib)",
         reponse("Content-Encoding: deflate\r\n", compresse(liste, 15)),
         texte,
         {}},
        {"deflate nu", reponse("Content-Encoding: deflate\r\n", compresse(liste, -15)), texte, {}},
        {"identity", reponse("Content-Encoding: identity\r\n", liste), texte, {}},
        {"gzip corrompu",
         reponse("Content-Encoding: gzip\r\n", gzip.left(10) + QByteArray(20, '\xff')),
         {},
         "Réponse compressée (gzip) illisible : données corrompues."},
        {"gzip tronqué",
         reponse("Content-Encoding: gzip\r\n", gzip.left(gzip.size() - 6)),
         {},
         "Réponse compressée (gzip) incomplète."},
        {"brotli",
         reponse("Content-Encoding: br\r\n", "\x1b\x03\x00"),
         {},
         "Réponse compressée en « br » : codage non pris en charge."},
    };
    for (const Ligne& l : lignes)
        for (const bool proxy : {false, true})
            QTest::addRow("%s%s", l.nom, proxy ? " par le proxy" : "")
                << l.octets << l.attendu << l.raison << proxy;
}

void TestTransport::reponseCompressee() {
    QFETCH(QByteArray, octets);
    QFETCH(QString, attendu);
    QFETCH(QString, raison);
    QFETCH(bool, parProxy);
    Banc b;
    ServeurBrut s;
    s.definitReponse(octets);
    routeVers(s, parProxy);
    QCOMPARE(serveur::interroge(QStringLiteral("aff=cat")), attendu);
    QCOMPARE(erreursJournal(b),
             raison.isEmpty() ? QStringList() : QStringList{QStringLiteral("Erreur : ") + raison});
    QCOMPARE(s.lignesRequete().size(), 1);
    QCOMPARE(s.lignesRequete()[0].startsWith("GET http://galerie.invalid/zaq/galeries/?aff=cat&"),
             parProxy);
}

// The proxy the environment sets is used for the gallery (the request in absolute form, to a
// host only the proxy can reach); no_proxy and no proxy at all leave the connection direct.
void TestTransport::proxyDeLEnvironnement_data() {
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("exclus"); // no_proxy's value
    QTest::addColumn<bool>("parProxy");
    QTest::newRow("http_proxy") << QByteArray("http_proxy") << QByteArray() << true;
    QTest::newRow("HTTP_PROXY") << QByteArray("HTTP_PROXY") << QByteArray() << true;
    QTest::newRow("no_proxy") << QByteArray("http_proxy") << QByteArray("localhost,127.0.0.1")
                              << false;
    QTest::newRow("NO_PROXY") << QByteArray("HTTP_PROXY") << QByteArray("127.0.0.1") << false;
    QTest::newRow("sans proxy") << QByteArray() << QByteArray() << false;
}

void TestTransport::proxyDeLEnvironnement() {
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, exclus);
    QFETCH(bool, parProxy);
    Banc b;
    ServeurBrut proxy;
    proxy.definitReponse(reponse("Content-Type: text/plain\r\n", "4\n5\n6"));
    b.serveur.definitReponse(QStringLiteral("aff=cpt"), "1\n2\n3");
    if (!variable.isEmpty())
        qputenv(variable.constData(), "http://" + proxy.hote().toLatin1());
    if (!exclus.isEmpty())
        qputenv(variable == "HTTP_PROXY" ? "NO_PROXY" : "no_proxy", exclus);
    qputenv("LUMENAR_SERVEUR", parProxy ? "galerie.invalid" : b.serveur.hote().toLatin1());

    QCOMPARE(serveur::interroge(QStringLiteral("aff=cpt")),
             parProxy ? QStringLiteral("4\n5\n6") : QStringLiteral("1\n2\n3"));
    QCOMPARE(erreursJournal(b), QStringList());
    if (parProxy) {
        QCOMPARE(proxy.lignesRequete(),
                 QList<QByteArray>{"GET http://galerie.invalid/zaq/galeries/"
                                   "?aff=cpt&tm=45296&protocole=1.2&client= HTTP/1.1"});
        QCOMPARE(b.serveur.requetes(), QStringList());
    } else {
        QCOMPARE(proxy.lignesRequete(), QList<QByteArray>());
        QCOMPARE(b.serveur.requetes().size(), 1);
    }
}

// The size limit (set to 1 MB here): an answer past it is refused while it comes, however its
// body is framed, and no .dl file is left; one within it is taken whole.
void TestTransport::tailleMaximale_data() {
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<bool>("fermer");
    QTest::addColumn<qsizetype>("taille"); // of the answer taken, -1 when refused
    QTest::addColumn<QString>("raison");
    QTest::addColumn<bool>("parProxy");
    constexpr qsizetype kMo = 1024 * 1024;
    const QByteArray deuxMo(2 * kMo, 'x'), unMo(kMo, 'y');
    const QString tropGrande = QStringLiteral("Réponse trop grande : plus de 1 Mo.");
    struct Ligne {
        const char* nom;
        QByteArray octets;
        bool fermer;
        qsizetype taille;
        QString raison;
    };
    const QList<Ligne> lignes{
        {"longueur annoncée", "HTTP/1.1 200 OK\r\nContent-Length: 2097152\r\n\r\n", false, -1,
         "Réponse trop grande : 2 Mo annoncés, la limite est de 1 Mo."},
        {"en morceaux",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + enMorceaux(deuxMo, 65536), false,
         -1, tropGrande},
        {"jusqu'à la fin", "HTTP/1.0 200 OK\r\n\r\n" + deuxMo, true, -1, tropGrande},
        {"gzip qui enfle", reponse("Content-Encoding: gzip\r\n", compresse(deuxMo, 31)), false, -1,
         tropGrande},
        {"erreur qui enfle", "HTTP/1.1 404 Not Found\r\nContent-Length: 2097152\r\n\r\n" + deuxMo,
         false, -1, tropGrande},
        {"à la limite", reponse({}, unMo), false, kMo, {}},
    };
    for (const Ligne& l : lignes)
        for (const bool proxy : {false, true})
            QTest::addRow("%s%s", l.nom, proxy ? " par le proxy" : "")
                << l.octets << l.fermer << l.taille << l.raison << proxy;
}

void TestTransport::tailleMaximale() {
    QFETCH(QByteArray, octets);
    QFETCH(bool, fermer);
    QFETCH(qsizetype, taille);
    QFETCH(QString, raison);
    QFETCH(bool, parProxy);
    Banc b;
    reglages::ecrit(QStringLiteral("Lumenar"), QStringLiteral("TailleMaxReponse"),
                    QStringLiteral("1"));
    ServeurBrut s;
    s.definitReponse(octets, fermer);
    routeVers(s, parProxy);
    const QString fichier = b.dossier() + QStringLiteral("essai.dl");
    QCOMPARE(telechargement::telechargeFichier(serveur::urlBase() + QStringLiteral("aff=dessin"),
                                               fichier),
             taille >= 0);
    QCOMPARE(QFileInfo(fichier).exists() ? QFileInfo(fichier).size() : -1, taille);
    QCOMPARE(erreursJournal(b),
             raison.isEmpty() ? QStringList() : QStringList{QStringLiteral("Erreur : ") + raison});
    // Through the request, the same; the short-lived file is gone either way.
    QCOMPARE(serveur::interroge(QStringLiteral("aff=dessin")).size(),
             std::max<qsizetype>(0, taille));
    QCOMPARE(QDir(b.dossier()).entryList({QStringLiteral("4*.dl")}, QDir::Files), QStringList());
}

// A server or a proxy that sends a header line without end, or interim answers without end:
// refused after a bounded part of it, at once, and the log says why; on our own client, through
// an http proxy, and as the answer to an https tunnel's CONNECT.
void TestTransport::reponseSansFin_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("chemin"); // "direct", "proxy", "tunnel"
    QTest::addColumn<QString>("raison"); // %1: the host named
    const QString entete = QStringLiteral("En-têtes trop grands reçus de %1 : plus de 64 Ko."),
                  interims = QStringLiteral(
                      "Trop de réponses intermédiaires (1xx) reçues de %1 : plus de 5.");
    for (const char* chemin : {"direct", "proxy", "tunnel"}) {
        QTest::addRow("en-tête sans fin, %s", chemin)
            << int(ServeurHostile::Mode::EnteteSansFin) << QString::fromLatin1(chemin) << entete;
        QTest::addRow("1xx sans fin, %s", chemin)
            << int(ServeurHostile::Mode::Interims) << QString::fromLatin1(chemin) << interims;
    }
}

void TestTransport::reponseSansFin() {
    QFETCH(int, mode);
    QFETCH(QString, chemin);
    QFETCH(QString, raison);
    // Without the bounds, the request would run to this limit.
    telechargement::definitDelaiTotal(20000);
    Banc b;
    ServeurHostile h;
    h.definitMode(ServeurHostile::Mode(mode));
    QString nomme = h.hote();
    if (chemin == QLatin1String("direct")) {
        qputenv("LUMENAR_SERVEUR", h.hote().toLatin1());
    } else if (chemin == QLatin1String("proxy")) {
        qputenv("http_proxy", "http://" + h.hote().toLatin1());
        qputenv("LUMENAR_SERVEUR", "galerie.invalid");
        nomme = QStringLiteral("galerie.invalid:80");
    } else {
        qputenv("https_proxy", "http://" + h.hote().toLatin1());
        qputenv("LUMENAR_SERVEUR", "https://galerie.invalid");
    }
    QCOMPARE(serveur::interroge(QStringLiteral("aff=cat")), QString());
    QCOMPARE(erreursJournal(b), QStringList{QStringLiteral("Erreur : ") + raison.arg(nomme)});
    QCOMPARE(h.requetes().size(), 1);
    QCOMPARE(QDir(b.dossier()).entryList({QStringLiteral("*.dl")}, QDir::Files), QStringList());
}

// A size limit below the header bound bounds the header blocks too, whichever way the request
// goes.
void TestTransport::enteteSousLaLimite_data() {
    QTest::addColumn<bool>("parProxy");
    QTest::newRow("direct") << false;
    QTest::newRow("par le proxy") << true;
}

void TestTransport::enteteSousLaLimite() {
    QFETCH(bool, parProxy);
    Banc b;
    reglages::ecrit(QStringLiteral("Lumenar"), QStringLiteral("TailleMaxReponse"),
                    QStringLiteral("0.01"));
    ServeurBrut s;
    s.definitReponse(reponse("X-Long: " + QByteArray(20000, 'l') + "\r\n", "ok"));
    routeVers(s, parProxy);
    QCOMPARE(serveur::interroge(QStringLiteral("aff=cpt")), QString());
    QCOMPARE(erreursJournal(b),
             QStringList{QStringLiteral("Erreur : Réponse trop grande : plus de 0,01 Mo.")});
    // Within the limit, the same answer is taken.
    reglages::ecrit(QStringLiteral("Lumenar"), QStringLiteral("TailleMaxReponse"),
                    QStringLiteral("0.1"));
    QCOMPARE(serveur::interroge(QStringLiteral("aff=cpt")), QStringLiteral("ok"));
}

// An https gallery reached through the http proxy the environment sets: a CONNECT tunnel to
// it, the certificate checked for the gallery's name, the request inside the tunnel.
void TestTransport::httpsParProxy() {
    const CertificatDeTest c = CertificatDeTest::cree();
    QVERIFY2(c.erreur.isEmpty(), qPrintable(c.erreur));
    const QSslConfiguration avant = QSslConfiguration::defaultConfiguration();
    QSslConfiguration confiance = avant;
    confiance.addCaCertificate(c.certificat);
    QSslConfiguration::setDefaultConfiguration(confiance);
    Banc b;
    ServeurTls tls(c);
    tls.definitReponse(reponse({}, "1\n2\n3"));
    ServeurHostile proxy;
    proxy.definitTunnel(tls.port());
    qputenv("https_proxy", "http://" + proxy.hote().toLatin1());
    // The certificate names 127.0.0.1; the tunnel goes wherever the proxy sends it.
    qputenv("LUMENAR_SERVEUR", "https://127.0.0.1:1");
    const QString recu = serveur::interroge(QStringLiteral("aff=cpt"));
    QSslConfiguration::setDefaultConfiguration(avant);
    QCOMPARE(recu, QStringLiteral("1\n2\n3"));
    QCOMPARE(erreursJournal(b), QStringList());
    QCOMPARE(tls.requetes(), QStringList{QStringLiteral("aff=cpt&tm=45296&protocole=1.2&client=")});
    QCOMPARE(proxy.requetes(), QStringList{QString()});
}

// An https gallery is read under the same bounds: a header line past them is refused, the
// answer with it never taken.
void TestTransport::httpsBorne() {
    const CertificatDeTest c = CertificatDeTest::cree();
    QVERIFY2(c.erreur.isEmpty(), qPrintable(c.erreur));
    const QSslConfiguration avant = QSslConfiguration::defaultConfiguration();
    QSslConfiguration confiance = avant;
    confiance.addCaCertificate(c.certificat);
    QSslConfiguration::setDefaultConfiguration(confiance);
    Banc b;
    ServeurTls tls(c);
    tls.definitReponse(reponse("X-Long: " + QByteArray(2 * 1024 * 1024, 'l') + "\r\n", "1\n2\n3"));
    qputenv("LUMENAR_SERVEUR", "https://" + tls.hote().toLatin1());
    const QString recu = serveur::interroge(QStringLiteral("aff=cpt"));
    QSslConfiguration::setDefaultConfiguration(avant);
    QCOMPARE(recu, QString());
    QCOMPARE(erreursJournal(b),
             QStringList{QStringLiteral("Erreur : En-têtes trop grands reçus de ") + tls.hote() +
                         QStringLiteral(" : plus de 64 Ko.")});
}

// An https gallery that redirects to a plain http address is not followed there.
void TestTransport::redirectionVersHttp() {
    const CertificatDeTest c = CertificatDeTest::cree();
    QVERIFY2(c.erreur.isEmpty(), qPrintable(c.erreur));
    const QSslConfiguration avant = QSslConfiguration::defaultConfiguration();
    QSslConfiguration confiance = avant;
    confiance.addCaCertificate(c.certificat);
    QSslConfiguration::setDefaultConfiguration(confiance);
    Banc b;
    ServeurBrut http;
    http.definitReponse(reponse({}, "en clair"));
    ServeurTls tls(c);
    tls.definitReponse("HTTP/1.1 302 Found\r\nLocation: http://" + http.hote().toLatin1() +
                       "/zaq/galeries/?aff=cpt\r\nContent-Length: 0\r\n\r\n");
    qputenv("LUMENAR_SERVEUR", "https://" + tls.hote().toLatin1());
    const QString recu = serveur::interroge(QStringLiteral("aff=cpt"));
    QSslConfiguration::setDefaultConfiguration(avant);
    QCOMPARE(recu, QString());
    QCOMPARE(erreursJournal(b),
             QStringList{QStringLiteral(
                 "Erreur : Redirection refusée de https vers une adresse non sécurisée.")});
    QCOMPARE(tls.requetes().size(), 1);
    QCOMPARE(http.lignesRequete(), QList<QByteArray>());
}

// A SOCKS proxy the environment sets carries the connection, to an http or an https gallery;
// the gallery's client speaks to the server through it.
void TestTransport::proxySocks_data() {
    QTest::addColumn<bool>("https");
    QTest::newRow("http") << false;
    QTest::newRow("https") << true;
}

void TestTransport::proxySocks() {
    QFETCH(bool, https);
    CertificatDeTest c;
    if (https)
        c = CertificatDeTest::cree();
    QVERIFY2(c.erreur.isEmpty(), qPrintable(c.erreur));
    const QSslConfiguration avant = QSslConfiguration::defaultConfiguration();
    Banc b;
    std::unique_ptr<ServeurTls> tls;
    ServeurBrut http;
    ServeurHostile proxy;
    const QByteArray r = reponse({}, "1\n2\n3");
    if (https) {
        QSslConfiguration confiance = avant;
        confiance.addCaCertificate(c.certificat);
        QSslConfiguration::setDefaultConfiguration(confiance);
        tls = std::make_unique<ServeurTls>(c);
        tls->definitReponse(r);
        proxy.definitTunnel(tls->port(), ServeurHostile::Mode::Socks);
    } else {
        http.definitReponse(r);
        proxy.definitTunnel(http.port(), ServeurHostile::Mode::Socks);
    }
    qputenv(https ? "https_proxy" : "http_proxy", "socks5://" + proxy.hote().toLatin1());
    // Port 1: reached only through the proxy, which goes to the test's server.
    qputenv("LUMENAR_SERVEUR", https ? "https://127.0.0.1:1" : "127.0.0.1:1");
    const QString recu = serveur::interroge(QStringLiteral("aff=cpt"));
    QSslConfiguration::setDefaultConfiguration(avant);
    QCOMPARE(recu, QStringLiteral("1\n2\n3"));
    QCOMPARE(erreursJournal(b), QStringList());
    QCOMPARE(proxy.requetes(), QStringList{QStringLiteral("socks 7f000001:1")});
    if (https)
        QCOMPARE(tls->requetes(),
                 QStringList{QStringLiteral("aff=cpt&tm=45296&protocole=1.2&client=")});
    else
        QCOMPARE(http.lignesRequete(),
                 QList<QByteArray>{"GET /zaq/galeries/?aff=cpt&tm=45296&protocole=1.2&client= "
                                   "HTTP/1.1"});
}

// A proxy that cannot be reached is named as the failure, for http and https alike.
void TestTransport::proxyInjoignable_data() {
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("serveur");
    QTest::addColumn<QString>("hote");
    QTest::newRow("http") << QByteArray("http_proxy") << QByteArray("galerie.invalid")
                          << "galerie.invalid:80";
    QTest::newRow("https") << QByteArray("https_proxy") << QByteArray("https://galerie.invalid")
                           << "galerie.invalid:443";
}

void TestTransport::proxyInjoignable() {
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, serveur);
    QFETCH(QString, hote);
    Banc b;
    QTcpServer ferme;
    QVERIFY(ferme.listen(QHostAddress::LocalHost, 0));
    const QByteArray proxy = "http://127.0.0.1:" + QByteArray::number(ferme.serverPort());
    ferme.close();
    qputenv(variable.constData(), proxy);
    qputenv("LUMENAR_SERVEUR", serveur);
    QCOMPARE(serveur::interroge(QStringLiteral("aff=cpt")), QString());
    const QStringList erreurs = erreursJournal(b);
    QCOMPARE(erreurs.size(), 1);
    QVERIFY2(erreurs[0].startsWith(QStringLiteral("Erreur : Proxy injoignable pour ") + hote +
                                   QStringLiteral(" : ")),
             qPrintable(erreurs[0]));
}

// The .dl files a browser killed mid-transfer left behind go at the next start; nothing else
// in the folder does, and nothing while another browser, which may be downloading, runs.
void TestTransport::telechargementsLaissesSupprimes() {
    QTemporaryDir dossier;
    const QDir d(dossier.path());
    const QStringList laisses{QStringLiteral("0.dl"), QStringLiteral("4242.dl"),
                              QStringLiteral("86399.dl")};
    const QStringList gardes{QStringLiteral("86400.dl"), QStringLiteral("007.dl"),
                             QStringLiteral("notes.dl"), QStringLiteral("4242.dl.txt"),
                             QStringLiteral("a12.dl"),   QStringLiteral("Navigation.log")};
    const auto cree = [&](const QString& nom, const QByteArray& contenu) {
        QFile f(d.filePath(nom));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenu);
    };
    for (const QString& n : laisses)
        cree(n, {});
    cree(QStringLiteral("12.dl"), "à moitié");
    for (const QString& n : gardes)
        cree(n, "à garder");
    QVERIFY(d.mkdir(QStringLiteral("13.dl")));
    QTemporaryDir ailleurs;
    const QString cible = ailleurs.filePath(QStringLiteral("cible"));
    {
        QFile f(cible);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFile::link(cible, d.filePath(QStringLiteral("14.dl"))));

    // Another browser holds the lock: its files may be in use.
    QString dossierVerrou = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    {
        VerrouInstance autre;
        QVERIFY(autre.prend(dossierVerrou + QStringLiteral("/lumenar-ascii.lock")));
        FenetrePrincipale f;
        f.demarre({}, dossier.path());
        for (const QString& n : laisses)
            QVERIFY2(d.exists(n), qPrintable(n));
    }

    FenetrePrincipale f;
    f.demarre({}, dossier.path());
    for (const QString& n : laisses + QStringList{QStringLiteral("12.dl")})
        QVERIFY2(!d.exists(n), qPrintable(n));
    for (const QString& n : gardes)
        QVERIFY2(d.exists(n), qPrintable(n));
    QVERIFY(QFileInfo(d.filePath(QStringLiteral("13.dl"))).isDir());
    QVERIFY(QFileInfo(d.filePath(QStringLiteral("14.dl"))).isSymLink());
    QVERIFY(QFile::exists(cible));
}

LUMENAR_TEST_MAIN(TestTransport)
#include "test_transport.moc"
