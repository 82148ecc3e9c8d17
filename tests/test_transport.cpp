#include "banc.h"
#include "fichiers.h"
#include "lecturehttp.h"
#include "serveur.h"
#include "testmain.h"

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QtTest>

class TestTransport : public QObject {
    Q_OBJECT
private slots:
    void init() {
        serveur::remplaceHorloge([] { return 45296; });
    }
    void cleanup() { serveur::remplaceHorloge({}); }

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
    void connexionFermeeEntreDeuxRequetes();
    void identificationDemandee();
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

LUMENAR_TEST_MAIN(TestTransport)
#include "test_transport.moc"
