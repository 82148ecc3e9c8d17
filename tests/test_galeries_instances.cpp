// SPDX-License-Identifier: GPL-3.0-or-later
// Several real galeries-serveur sharing one PostgreSQL database, as behind a load balancer:
// each reads its own copy of the gallery, visitors are spread over them, and the database
// is restarted or stopped underneath. Needs the cluster of scripts/postgresql.sh
// (LUMENAR_TEST_POSTGRESQL, LUMENAR_PG_DOSSIER) and the script itself
// (LUMENAR_SCRIPT_POSTGRESQL) to restart it.
#include "basedetest.h"
#include "exige.h"
#include "galerie/catalogue.h"
#include "serveurreel.h"
#include "stockage/postgresql/basepostgresql.h"
#include "stockage/recherche.h"
#include "testmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <QtTest>

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

struct Reponse {
    int statut = 0; // 0: no answer
    QByteArray corps;
};

// One request on a connection of its own from `source` (a loopback address), the way a
// visitor's browser sends it.
Reponse demande(quint16 port, const QByteArray& source, const QByteArray& cible) {
    Reponse r;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return r;
    const timeval delai{20, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &delai, sizeof delai);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &delai, sizeof delai);
    const int un = 1;
    ::setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &un, sizeof un);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, source.constData(), &local.sin_addr);
    sockaddr_in distant{};
    distant.sin_family = AF_INET;
    distant.sin_port = htons(port);
    distant.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray brut;
    bool complet = false;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
        ::connect(fd, reinterpret_cast<sockaddr*>(&distant), sizeof distant) == 0) {
        const QByteArray requete =
            "GET " + cible + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        if (::send(fd, requete.constData(), requete.size(), MSG_NOSIGNAL) == requete.size()) {
            char tampon[16384];
            for (;;) {
                const ssize_t n = ::recv(fd, tampon, sizeof tampon, 0);
                if (n <= 0) {
                    complet = n == 0;
                    break;
                }
                brut.append(tampon, n);
            }
        }
    }
    ::close(fd);
    const qsizetype fin = brut.indexOf("\r\n\r\n");
    if (!complet || fin < 0 || !brut.startsWith("HTTP/1.1 "))
        return r;
    r.statut = brut.mid(9, 3).toInt();
    r.corps = brut.mid(fin + 4);
    return r;
}

QByteArray requete(const QByteArray& query) {
    return "/zaq/galeries/?" + query + "&tm=1&protocole=1.2&client=Lumenar%20ASCII";
}

const QByteArray kOk = "OK\n";
// The polite refusal, and the reason the storage gives.
const QByteArray kIndisponible = "Le serveur n'a pas pu enregistrer votre demande, r\xe9"
                                 "essayez plus tard.\n"
                                 "Motif : Base de donn\xe9"
                                 "es indisponible.\n";
const QByteArray kNonRepondu = "Le serveur n'a pas pu r\xe9pondre, r\xe9"
                               "essayez plus tard.\n";
const QByteArray kDejaVote = "Vous avez d\xe9j\xe0 vot\xe9 pour ce dessin.\n"
                             "Motif : Un vote de votre adresse compte d\xe9j\xe0 pour ce dessin.\n";

// An answer that says nothing about what was stored: the database was away.
bool incertaine(const Reponse& r) {
    return r.statut == 0 || r.statut == 503 || r.corps == kIndisponible;
}

void ecrit(const QString& chemin, const QByteArray& contenu) {
    QDir().mkpath(QFileInfo(chemin).path());
    QFile f(chemin);
    if (f.open(QIODevice::WriteOnly))
        f.write(contenu);
}

// The messages of an aff=comm answer, in order ("<g>nom</g>, le … :" then the message).
QList<QByteArray> messages(const QByteArray& comm) {
    QList<QByteArray> liste;
    const QList<QByteArray> lignes = comm.split('\n');
    for (qsizetype i = 0; i + 1 < lignes.size(); ++i)
        if (lignes[i].startsWith("<g>") && lignes[i].endsWith(" :"))
            liste.append(lignes[++i]);
    return liste;
}

constexpr int kInstances = 3;
constexpr int kClients = 50;
constexpr int kRequetesParClient = 400; // 20,000 in all
constexpr int kDessins = 8;

// What one visitor did, and what it saw go wrong.
struct Visiteur {
    int numero = 0;
    QByteArray adresse;
    std::map<QByteArray, int> acquittes;  // comment → drawing, answered "OK"
    std::map<QByteArray, int> incertains; // comment → drawing, outcome unknown
    int reponsesIncertaines = 0;
    QStringList fautes;
};

class Instances {
public:
    ~Instances() { arrete(); }

    // Starts `n` servers at once on the same database, each on its own copy of `galerie`.
    bool demarre(const QString& galerie, const QString& base, QTemporaryDir& dossier, int n,
                 QString* erreur, const QStringList& autres = {}) {
        for (int i = 0; i < n; ++i) {
            const QString copie = dossier.filePath(QStringLiteral("galerie-%1").arg(i));
            QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-R"), galerie, copie});
            galeries_.append(copie);
            processus_.push_back(std::make_unique<QProcess>());
            demarreGaleriesServeur(
                *processus_.back(),
                QStringList{QStringLiteral("--galerie"), copie, QStringLiteral("--base"), base,
                            QStringLiteral("--fils"), QStringLiteral("8"),
                            // Each visitor posts a hundred comments.
                            QStringLiteral("--commentaires-par-minute"), QStringLiteral("0"),
                            QStringLiteral("--commentaires-par-jour"), QStringLiteral("0")} +
                    autres);
        }
        journaux_.resize(processus_.size());
        for (size_t i = 0; i < processus_.size(); ++i) {
            QProcess* p = processus_[i].get();
            ports_.push_back(attendsEcoute(*p, erreur));
            if (ports_.back() == 0)
                return false;
            // One log line per request: a full pipe would hold the server up. The test's
            // thread keeps an event loop running so this empties it.
            QObject::connect(p, &QProcess::readyReadStandardError, p,
                             [this, i, p] { journaux_[i] += p->readAllStandardError(); });
        }
        return true;
    }

    void arrete() {
        for (auto& p : processus_) {
            p->terminate();
            if (!p->waitForFinished(10000))
                p->kill();
        }
        processus_.clear();
    }

    quint16 port(int i) const { return ports_[i]; }
    QString galerie(int i) const { return galeries_[i]; }
    QProcess& processus(int i) { return *processus_[i]; }
    // What instance `i` has logged so far (after its start-up lines).
    QByteArray journal(int i) {
        journaux_[size_t(i)] += processus_[size_t(i)]->readAllStandardError();
        return journaux_[size_t(i)];
    }

private:
    std::vector<std::unique_ptr<QProcess>> processus_;
    std::vector<QByteArray> journaux_;
    std::vector<quint16> ports_;
    QStringList galeries_;
};

// Runs scripts/pgbouncer.sh (LUMENAR_SCRIPT_PGBOUNCER) with `arguments` for the folder
// `dossier`; its exit code, what it printed in `sortie`.
int pilotePgbouncer(const QString& dossier, const QStringList& arguments, QByteArray* sortie) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LUMENAR_PGB_DOSSIER"), dossier);
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("LUMENAR_SCRIPT_PGBOUNCER"), arguments);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (sortie)
        *sortie = p.readAllStandardOutput() + p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Why pgbouncer cannot be started here, or empty when it can.
QString pgbouncerAbsent() {
    if (qEnvironmentVariable("LUMENAR_SCRIPT_PGBOUNCER").isEmpty())
        return QStringLiteral("LUMENAR_SCRIPT_PGBOUNCER est requis pour lancer pgbouncer");
    if (QStandardPaths::findExecutable(QStringLiteral("pgbouncer")).isEmpty() &&
        QStandardPaths::findExecutable(QStringLiteral("pgbouncer"), {QStringLiteral("/usr/sbin")})
            .isEmpty())
        return QStringLiteral("pgbouncer manque (apt-get install pgbouncer)");
    return {};
}

// A private pgbouncer with its own defaults in front of the cluster, in one pool mode.
class Pgbouncer {
public:
    ~Pgbouncer() {
        if (!dossier_.isEmpty())
            pilotePgbouncer(dossier_, {QStringLiteral("stop")}, nullptr);
    }
    // The URI of the database `uri` names (a URI of the cluster) through it; empty, `erreur`
    // set, when it did not start.
    QString demarre(const QString& mode, const QString& uri, QString* erreur) {
        // Its own folder, which the script gives to the user pgbouncer runs as.
        dossier_ = racine_.path();
        QByteArray sortie;
        if (pilotePgbouncer(dossier_, {QStringLiteral("start"), mode}, &sortie) != 0) {
            *erreur = QString::fromUtf8(sortie);
            return {};
        }
        const QUrl base(uri);
        QUrlQuery parametres(base);
        parametres.removeAllQueryItems(QStringLiteral("host"));
        parametres.removeAllQueryItems(QStringLiteral("port"));
        parametres.addQueryItem(QStringLiteral("host"), dossier_);
        parametres.addQueryItem(QStringLiteral("port"), QStringLiteral("6432"));
        QUrl par(QStringLiteral("postgresql://"));
        par.setPath(base.path());
        par.setQuery(parametres);
        return par.toString();
    }

private:
    QTemporaryDir racine_;
    QString dossier_;
};

// Threads joined when they go: a failed check leaves a test early, after the lock they wait on
// (declared later) is released.
struct Fils {
    std::vector<std::thread> liste;
    ~Fils() {
        for (auto& t : liste)
            if (t.joinable())
                t.join();
    }
};

// What /metriques says of `serie` (a line "serie valeur"); -1 when absent.
qint64 metrique(quint16 port, const QByteArray& serie) {
    const QByteArray texte = demande(port, "127.0.0.1", "/metriques").corps;
    const QByteArray cle = "\n" + serie + " ";
    const qsizetype i = texte.indexOf(cle);
    if (i < 0)
        return -1;
    const qsizetype debut = i + cle.size();
    return texte.mid(debut, texte.indexOf('\n', debut) - debut).toLongLong();
}

} // namespace

class TestGaleriesInstances : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void vingtMilleRequetesSurTroisInstances();
    void baseArretee();
    void baseInjoignable();
    void indexPartage();
    void memesResultatsQueSqlite();
    void indexAbandonneReconstruit();
    void limitesDansLaBase();
    void ecrituresVuesDesAutresInstances();
    void parPgbouncer_data();
    void parPgbouncer();
    void poolDuPoolerEpuise();
    void poolDuPoolerPrisParLeServeur();
    void votesApresRedemarrage();
    void basculeSurLeSecours();

private:
    bool pgbouncerPret();
    void visite(Visiteur& v, std::atomic<int>& faites);

    std::unique_ptr<QTemporaryDir> dossier_;
    std::unique_ptr<lumenar::test::BaseDeTest> base_;
    QString galerie_;
    std::array<quint16, kInstances> ports_{};
};

void TestGaleriesInstances::initTestCase() {
    LUMENAR_EXIGE(lumenar::test::clusterPilotableAbsent());
}

void TestGaleriesInstances::init() {
    dossier_ = std::make_unique<QTemporaryDir>();
    galerie_ = dossier_->filePath(QStringLiteral("galerie"));
    for (int d = 1; d <= kDessins; ++d)
        ecrit(galerie_ + QStringLiteral("/Animaux/Chats/%1.txt").arg(d),
              "chat num\xc3\xa9ro " + QByteArray::number(d) + "\n");
    // What the index rows are sent in must stay data: quotes, backslashes, braces, NULL.
    ecrit(galerie_ + QStringLiteral("/Paysages/Mer/1.txt"),
          "vagues \"et\" sable \\ {NULL, \"}\" \\\"} NULL\n");
    ecrit(galerie_ + QStringLiteral("/Paysages/{NULL}/1.txt"), "\\\\\n");
    base_ = std::make_unique<lumenar::test::BaseDeTest>();
    QString erreur;
    QVERIFY2(base_->cree(&erreur), qPrintable(erreur));
}

void TestGaleriesInstances::cleanup() {
    // The cluster is up again whatever the test left it as.
    lumenar::test::piloteCluster(QStringLiteral("start"));
    base_.reset();
    dossier_.reset();
}

// One visitor's 400 requests, spread over the instances: a first vote on each drawing, a
// second one that must be refused wherever it lands, comments, and reads. An answer that
// tells nothing (the database was away) is asked again, elsewhere, until it does.
void TestGaleriesInstances::visite(Visiteur& v, std::atomic<int>& faites) {
    using namespace std::chrono;
    for (int k = 0; k < kRequetesParClient; ++k) {
        int instance = (v.numero + k) % kInstances;
        const auto limite = steady_clock::now() + seconds(90);
        // Asks until the answer is certain; false when it never is.
        auto certaine = [&](const QByteArray& cible, Reponse& r, const auto& incertain) {
            for (;;) {
                r = demande(ports_[instance], v.adresse, cible);
                if (!incertaine(r))
                    return true;
                ++v.reponsesIncertaines;
                incertain();
                if (steady_clock::now() > limite) {
                    v.fautes << QStringLiteral("sans réponse certaine : %1").arg(cible);
                    return false;
                }
                instance = (instance + 1) % kInstances;
                std::this_thread::sleep_for(milliseconds(20));
            }
        };
        Reponse r;
        if (k % 25 == 0) {
            const int d = (k / 25) % kDessins;
            const bool premier = k / 25 < kDessins;
            // Over the 50 visitors every note comes ten times: the average is 3.
            const int note = premier ? (v.numero + d) % 5 + 1 : (v.numero + d + 2) % 5 + 1;
            const QByteArray cible =
                requete("aff=vote&note=" + QByteArray::number(note) + "&filename=Animaux/Chats/" +
                        QByteArray::number(d + 1) + ".txt");
            bool peutEtreCompte = false;
            if (certaine(cible, r, [&] { peutEtreCompte = true; })) {
                // A refusal of a first vote is right only after an answer that left it
                // unknown whether that vote had been stored.
                const bool juste = premier
                                       ? r.corps == kOk || (peutEtreCompte && r.corps == kDejaVote)
                                       : r.corps == kDejaVote;
                if (!juste)
                    v.fautes << QStringLiteral("vote %1 : %2").arg(cible, r.corps);
            }
        } else if (k % 4 == 1) {
            const int d = (k / 4) % kDessins;
            for (int essai = 0;; ++essai) {
                // A new text at each try: a comment stored though its answer was lost is
                // told apart from its retry.
                const QByteArray message = "m" + QByteArray::number(v.numero) + "-" +
                                           QByteArray::number(k) + "-" + QByteArray::number(essai);
                r = demande(ports_[instance], v.adresse,
                            requete("aff=pcomm&filename=Animaux/Chats/" +
                                    QByteArray::number(d + 1) + ".txt&nom=v" +
                                    QByteArray::number(v.numero) + "&mess=" + message));
                if (!incertaine(r)) {
                    if (r.corps == kOk)
                        v.acquittes[message] = d;
                    else
                        v.fautes << QStringLiteral("commentaire refusé : %1").arg(r.corps);
                    break;
                }
                ++v.reponsesIncertaines;
                v.incertains[message] = d;
                if (steady_clock::now() > limite) {
                    v.fautes << QStringLiteral("commentaire sans réponse certaine");
                    break;
                }
                instance = (instance + 1) % kInstances;
                std::this_thread::sleep_for(milliseconds(20));
            }
        } else {
            static const QByteArray kLectures[] = {
                "aff=dessin&filename=Animaux/Chats/3.txt", "aff=comm&filename=Animaux/Chats/5.txt",
                "aff=rech&req=chat", "aff=cpt&complet=1", "aff=cat"};
            const QByteArray cible = requete(kLectures[k % 5]);
            if (certaine(cible, r, [] {}) && (r.statut != 200 || r.corps.isEmpty()))
                v.fautes
                    << QStringLiteral("lecture %1 : %2 %3").arg(cible).arg(r.statut).arg(r.corps);
        }
        ++faites;
    }
}

void TestGaleriesInstances::vingtMilleRequetesSurTroisInstances() {
    Instances instances;
    QString erreur;
    QVERIFY2(instances.demarre(galerie_, base_->uri(), *dossier_, kInstances, &erreur),
             qPrintable(erreur));
    for (int i = 0; i < kInstances; ++i)
        ports_[i] = instances.port(i);

    std::vector<Visiteur> visiteurs(kClients);
    std::atomic<int> faites{0}, finis{0};
    std::vector<std::thread> fils;
    for (int c = 0; c < kClients; ++c) {
        visiteurs[c].numero = c;
        visiteurs[c].adresse = "127.0.3." + QByteArray::number(c + 1);
        fils.emplace_back([this, &v = visiteurs[c], &faites, &finis] {
            visite(v, faites);
            ++finis;
        });
    }
    constexpr int kTotal = kClients * kRequetesParClient;
    // Halfway through, PostgreSQL goes down and comes back (sessions cut at once).
    while (faites < kTotal / 2 && finis < kClients)
        QTest::qWait(5);
    const int code = lumenar::test::piloteCluster(QStringLiteral("restart"));
    const int faitesAuRetour = faites;
    while (finis < kClients)
        QTest::qWait(10);
    for (auto& f : fils)
        f.join();
    QCOMPARE(code, 0);
    QVERIFY2(faitesAuRetour < kTotal, "every request was over before PostgreSQL came back");

    int incertaines = 0;
    QStringList fautes;
    std::array<std::map<QByteArray, int>, kDessins> acquittes, incertains; // message → 0
    for (const auto& v : visiteurs) {
        incertaines += v.reponsesIncertaines;
        fautes += v.fautes;
        for (const auto& [m, d] : v.acquittes)
            acquittes[d][m] = 0;
        for (const auto& [m, d] : v.incertains)
            incertains[d][m] = 0;
    }
    qInfo("%d requêtes, %d réponses incertaines redemandées, %d faites au retour de PostgreSQL",
          kTotal, incertaines, faitesAuRetour);
    QVERIFY2(fautes.isEmpty(), qPrintable(fautes.mid(0, 10).join(u'\n')));

    // Read back through every instance: the same numbers everywhere, every vote (50 per
    // drawing) and every acknowledged comment exactly once.
    qint64 commentaires = 0;
    for (int d = 0; d < kDessins; ++d) {
        const QByteArray fichier = "Animaux/Chats/" + QByteArray::number(d + 1) + ".txt";
        const QByteArray comm =
            demande(ports_[0], "127.0.0.1", requete("aff=comm&filename=" + fichier)).corps;
        const QList<QByteArray> lus = messages(comm);
        std::map<QByteArray, int> vus;
        for (const auto& m : lus)
            ++vus[m];
        for (const auto& [m, n] : vus) {
            QVERIFY2(n == 1, qPrintable("en double : " + m));
            QVERIFY2(acquittes[d].count(m) || incertains[d].count(m), qPrintable("inconnu : " + m));
        }
        for (const auto& [m, zero] : acquittes[d])
            QVERIFY2(vus.count(m), qPrintable("commentaire acquitté perdu : " + m));
        commentaires += lus.size();
        const QByteArray entete = "3|50|" + QByteArray::number(lus.size()) + "|[F]";
        for (int i = 0; i < kInstances; ++i) {
            QVERIFY(demande(ports_[i], "127.0.0.1", requete("aff=dessin&filename=" + fichier))
                        .corps.startsWith(entete));
            QCOMPARE(demande(ports_[i], "127.0.0.1", requete("aff=comm&filename=" + fichier)).corps,
                     comm);
        }
    }
    for (int i = 0; i < kInstances; ++i) {
        const QByteArray stats =
            demande(ports_[i], "127.0.0.1", requete("aff=cpt&complet=1")).corps;
        QVERIFY2(stats.contains("\n  Votes : " + QByteArray::number(kClients * kDessins) + "\n"),
                 stats.constData());
        QVERIFY2(stats.contains("\n  Commentaires : " + QByteArray::number(commentaires) + "\n"),
                 stats.constData());
    }
}

void TestGaleriesInstances::baseArretee() {
    Instances instances;
    QString erreur;
    QVERIFY2(instances.demarre(galerie_, base_->uri(), *dossier_, 1, &erreur), qPrintable(erreur));
    const quint16 port = instances.port(0);
    const QByteArray chat = "aff=dessin&filename=Animaux/Chats/1.txt";
    QCOMPARE(
        demande(port, "127.0.0.1", requete("aff=vote&note=4&filename=Animaux/Chats/1.txt")).corps,
        kOk);
    QCOMPARE(demande(port, "127.0.0.1",
                     requete("aff=pcomm&filename=Animaux/Chats/1.txt&nom=Ana&mess=Avant"))
                 .corps,
             kOk);

    QCOMPARE(lumenar::test::piloteCluster(QStringLiteral("pause")), 0);
    // Writes get the polite refusal of a full disk, reads a plain failure; the gallery
    // itself is still served.
    Reponse r = demande(port, "127.0.0.2", requete("aff=vote&note=5&filename=Animaux/Chats/1.txt"));
    QCOMPARE(r.statut, 200);
    QCOMPARE(r.corps, kIndisponible);
    QVERIFY(!r.corps.toLower().contains("ok"));
    r = demande(port, "127.0.0.2",
                requete("aff=pcomm&filename=Animaux/Chats/1.txt&nom=Ben&mess=Pendant"));
    QCOMPARE(r.statut, 200);
    QCOMPARE(r.corps, kIndisponible);
    for (const QByteArray& q :
         {chat, QByteArray("aff=rech&req=chat"), QByteArray("aff=cpt&complet=1")}) {
        r = demande(port, "127.0.0.2", requete(q));
        QCOMPARE(r.statut, 503);
        QCOMPARE(r.corps, kNonRepondu);
    }
    // The log keeps why.
    QTRY_VERIFY2(instances.journal(0).contains("Base : pas de réponse à « dessin » ("),
                 instances.journal(0).right(2000).constData());
    r = demande(port, "127.0.0.2", requete("aff=cat"));
    QCOMPARE(r.statut, 200);
    QVERIFY(r.corps.startsWith("_Animaux\n"));

    // Back by itself once the database is.
    QCOMPARE(lumenar::test::piloteCluster(QStringLiteral("start")), 0);
    // (QTRY would send the vote again to compare it: asked here until certain, once.)
    QElapsedTimer attente;
    attente.start();
    do {
        r = demande(port, "127.0.0.2", requete("aff=vote&note=5&filename=Animaux/Chats/1.txt"));
    } while (incertaine(r) && attente.elapsed() < 20000 && (QThread::msleep(50), true));
    QCOMPARE(r.corps, kOk);
    QVERIFY(demande(port, "127.0.0.1", requete(chat)).corps.startsWith("4.5|2|1|[F]"));
    const QList<QByteArray> lus = messages(
        demande(port, "127.0.0.1", requete("aff=comm&filename=Animaux/Chats/1.txt")).corps);
    QCOMPARE(lus, QList<QByteArray>{"Avant"});
    QCOMPARE(demande(port, "127.0.0.1", requete("aff=rech&req=vague")).corps,
             QByteArray("Paysages/Mer/001.txt,2\n"));
    QCOMPARE(demande(port, "127.0.0.1", requete("aff=rech&req=null")).corps,
             QByteArray("Paysages/{NULL},1\nPaysages/Mer/001.txt,2\n"));
}

void TestGaleriesInstances::baseInjoignable() {
    // No server behind this socket folder: the server says why and does not start.
    QProcess p;
    p.start(lumenar::test::dossierBinaires() + QStringLiteral("/galeries-serveur"),
            {QStringLiteral("--galerie"), galerie_, QStringLiteral("--base"),
             QStringLiteral("postgresql:///galeries?host=") + dossier_->path(),
             QStringLiteral("--ecoute"), QStringLiteral("127.0.0.1:0")});
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 1);
    const QByteArray sortie = p.readAllStandardError();
    QVERIFY2(sortie.startsWith("galeries-serveur : PostgreSQL : connexion impossible"),
             sortie.constData());
}

void TestGaleriesInstances::indexPartage() {
    Instances instances;
    QString erreur;
    QVERIFY2(instances.demarre(galerie_, base_->uri(), *dossier_, kInstances, &erreur),
             qPrintable(erreur));
    auto compte = [&](const char* sql) {
        QString e;
        const QString v = base_->valeur(sql, &e);
        return v.isEmpty() ? QStringLiteral("erreur : ") + e : v;
    };
    // Same content, one index, built once.
    QCOMPARE(compte("SELECT count(*) FROM index_recherche"), QStringLiteral("1"));
    // 2 categories, 3 sub-categories, 10 drawings.
    QCOMPARE(compte("SELECT count(*) FROM recherche"), QStringLiteral("15"));
    const QByteArray chats =
        demande(instances.port(0), "127.0.0.1", requete("aff=rech&req=chat")).corps;
    QVERIFY(chats.startsWith("Animaux/Chats,1\nAnimaux/Chats/00"));

    // One instance's gallery changes: it indexes its own, the others keep theirs.
    ecrit(instances.galerie(1) + QStringLiteral("/Animaux/Chats/9.txt"), "un z\xc3\xa8"
                                                                         "bre\n");
    ::kill(pid_t(instances.processus(1).processId()), SIGHUP);
    QTRY_COMPARE_WITH_TIMEOUT(
        demande(instances.port(1), "127.0.0.1", requete("aff=rech&req=zebre")).corps,
        QByteArray("Animaux/Chats/009.txt,2\n"), 10000);
    for (int i : {0, 2}) {
        QCOMPARE(demande(instances.port(i), "127.0.0.1", requete("aff=rech&req=zebre")).corps,
                 QByteArray());
        QCOMPARE(demande(instances.port(i), "127.0.0.1", requete("aff=rech&req=chat")).corps,
                 chats);
    }
    QCOMPARE(compte("SELECT count(*) FROM index_recherche"), QStringLiteral("2"));
    QCOMPARE(compte("SELECT count(*) FROM recherche"), QStringLiteral("31"));
}

// The bundled sample gallery searched through both storages: the same lines, in the same
// order of kinds (within a kind, each storage ranks by its own measure of relevance).
void TestGaleriesInstances::memesResultatsQueSqlite() {
    const QString exemple = qEnvironmentVariable("LUMENAR_GALERIE_EXEMPLE");
    QVERIFY2(QFileInfo(exemple).isDir(), "LUMENAR_GALERIE_EXEMPLE : galerie d'exemple attendue");
    Instances postgresql, sqlite;
    QString erreur;
    QVERIFY2(postgresql.demarre(exemple, base_->uri(), *dossier_, 1, &erreur), qPrintable(erreur));
    QTemporaryDir autre;
    QVERIFY2(
        sqlite.demarre(exemple, autre.filePath(QStringLiteral("base.sqlite")), autre, 1, &erreur),
        qPrintable(erreur));
    auto lignes = [](const QByteArray& corps) {
        QList<QByteArray> l = corps.split('\n');
        std::stable_sort(l.begin(), l.end(), [](const QByteArray& a, const QByteArray& b) {
            const QByteArray ga = a.mid(a.lastIndexOf(',') + 1), gb = b.mid(b.lastIndexOf(',') + 1);
            return ga != gb ? ga < gb : a < b;
        });
        return l;
    };
    int trouvees = 0;
    for (const char* mots : {"chat",
                             "ch",
                             "a",
                             "e",
                             "o",
                             "le",
                             "de%20la",
                             "noel",
                             "No%EBl",
                             "NO%CBL",
                             "%E9t%E9",
                             "ete",
                             "1",
                             "00",
                             "3",
                             "sapin",
                             "neige",
                             "mer",
                             "mer%20plage",
                             "plages%20mer",
                             "c'est",
                             "l'arbre",
                             "(o.o)",
                             "%5C_/",
                             "%22",
                             "chat%20chien",
                             "ma%20mai",
                             "x",
                             "z",
                             "paysages",
                             "for",
                             "for%EAt",
                             "g%E9om%E9trie",
                             "geo",
                             "cuisine",
                             "v%E9hicules",
                             "vehic",
                             "p",
                             "s",
                             "m",
                             "soleil",
                             "%AB",
                             "%80",
                             "objets-du",
                             "du%20quotidien",
                             "quotidien%20du"}) {
        const QByteArray q =
            "aff=rech&req=" + QByteArray::fromPercentEncoding(mots).toPercentEncoding();
        const Reponse pg = demande(postgresql.port(0), "127.0.0.1", requete(q));
        const Reponse lite = demande(sqlite.port(0), "127.0.0.1", requete(q));
        QCOMPARE(pg.statut, 200);
        QCOMPARE(lite.statut, 200);
        QVERIFY2(lignes(pg.corps) == lignes(lite.corps),
                 qPrintable(QStringLiteral("%1 :\n%2\n--- SQLite :\n%3")
                                .arg(mots, QString::fromLatin1(pg.corps),
                                     QString::fromLatin1(lite.corps))));
        trouvees += lite.corps.count('\n');
    }
    // The list finds things: it is no comparison of two empty answers.
    QVERIFY2(trouvees > 100, qPrintable(QString::number(trouvees)));
}

// Straight on the storage: a search finds its index dropped meanwhile (another server's
// cleaning of indexes unused for a day) and builds it again.
void TestGaleriesInstances::indexAbandonneReconstruit() {
    galeries::BasePostgresql base(base_->uri().toStdString(), 2,
                                  galeries::BasePostgresql::kAttenteDefaut,
                                  std::chrono::seconds(0));
    base.indexe(galeries::lisGalerie(galerie_.toStdString()));
    const std::string chat = galeries::expressionRecherche("chat");
    QCOMPARE(base.cherche(chat, 50).size(), std::size_t(9));
    QString erreur;
    QCOMPARE(base_->valeur("WITH d AS (DELETE FROM index_recherche RETURNING 1)"
                           " SELECT count(*) FROM d",
                           &erreur),
             QStringLiteral("1"));
    QCOMPARE(base_->valeur("SELECT count(*) FROM recherche", &erreur), QStringLiteral("0"));
    QCOMPARE(base.cherche(chat, 50).size(), std::size_t(9));
    QCOMPARE(base_->valeur("SELECT count(*) FROM recherche", &erreur), QStringLiteral("15"));
}

// The limits hold in the database itself, whichever server (or version of it) writes.
void TestGaleriesInstances::limitesDansLaBase() {
    galeries::BasePostgresql base(base_->uri().toStdString(), 1);
    const std::string dessin = "Animaux/Chats/1.txt";
    std::string e255;
    for (int i = 0; i < 255; ++i)
        e255 += "\xc3\xa9"; // 255 characters, 510 bytes
    base.commente({dessin, std::string(64, 'n'), e255, 1}, "127.0.0.1");
    QVERIFY_THROWS_EXCEPTION(std::exception,
                             base.commente({dessin, "n", e255 + "e", 1}, "127.0.0.1"));
    QVERIFY_THROWS_EXCEPTION(std::exception,
                             base.commente({dessin, std::string(65, 'n'), "m", 1}, "127.0.0.1"));
    QVERIFY_THROWS_EXCEPTION(std::exception, base.commente({dessin, "n", "", 1}, "127.0.0.1"));
    QVERIFY_THROWS_EXCEPTION(std::exception, base.vote(dessin, "127.0.0.1", 6, 1));
    QVERIFY_THROWS_EXCEPTION(std::exception, base.vote(dessin, "127.0.0.1", 0, 1));
    QVERIFY(base.vote(dessin, "127.0.0.1", 5, 1));
    QVERIFY(!base.vote(dessin, "127.0.0.1", 4, 1));
    QCOMPARE(base.nbCommentaires(dessin), 1);
    QCOMPARE(base.note(dessin).votes, 1);
    QCOMPARE(base.note(dessin).somme, 5);
}

// What one server kept is forgotten when another takes a vote or a comment: the database
// tells every server (LISTEN/NOTIFY). The server that took it shows it on its very next
// answer; the others once the notification is in, a few milliseconds (printed; the bound of
// the wait here is only there so that a lost one fails rather than hangs).
void TestGaleriesInstances::ecrituresVuesDesAutresInstances() {
    Instances instances;
    QString erreur;
    QVERIFY2(instances.demarre(galerie_, base_->uri(), *dossier_, 2, &erreur), qPrintable(erreur));
    const QByteArray dessin = requete("aff=dessin&filename=Animaux/Chats/2.txt");
    const QByteArray page = "/dessin/Animaux/Chats/2";
    const QByteArray comm = requete("aff=comm&filename=Animaux/Chats/2.txt");
    // Until a server listens, it keeps nothing; once it does, these are kept.
    auto attendsQue = [&](int instance, const QByteArray& cible, auto condition) {
        QElapsedTimer t;
        t.start();
        Reponse r = demande(instances.port(instance), "127.0.0.1", cible);
        while (!condition(r) && t.elapsed() < 20000) {
            QTest::qWait(1);
            r = demande(instances.port(instance), "127.0.0.1", cible);
        }
        return std::make_pair(condition(r), t.elapsed());
    };
    for (int i = 0; i < 2; ++i) {
        QVERIFY(demande(instances.port(i), "127.0.0.1", dessin).corps.startsWith("0|0|0|[F]"));
        QVERIFY(!demande(instances.port(i), "127.0.0.1", page).corps.contains("1 vote"));
        QVERIFY(!demande(instances.port(i), "127.0.0.1", comm).corps.contains("Bravo"));
    }

    QCOMPARE(demande(instances.port(0), "127.0.0.5",
                     requete("aff=vote&note=3&filename="
                             "Animaux/Chats/2.txt"))
                 .corps,
             kOk);
    QVERIFY(demande(instances.port(0), "127.0.0.1", dessin).corps.startsWith("3|1|0|[F]"));
    QVERIFY(demande(instances.port(0), "127.0.0.1", page).corps.contains("(basé sur 1 vote)"));
    const auto [voteVu, delaiVote] =
        attendsQue(1, dessin, [](const Reponse& r) { return r.corps.startsWith("3|1|0|[F]"); });
    QVERIFY(voteVu);
    const auto [pageVue, delaiPage] =
        attendsQue(1, page, [](const Reponse& r) { return r.corps.contains("(basé sur 1 vote)"); });
    QVERIFY(pageVue);

    QCOMPARE(demande(instances.port(1), "127.0.0.6",
                     requete("aff=pcomm&filename=Animaux/Chats/2.txt&nom=Lu&mess=Bravo"))
                 .corps,
             kOk);
    QVERIFY(demande(instances.port(1), "127.0.0.1", comm).corps.contains("Bravo"));
    const auto [commVu, delaiComm] =
        attendsQue(0, comm, [](const Reponse& r) { return r.corps.contains("Bravo"); });
    QVERIFY(commVu);
    const auto [entete, delaiEntete] =
        attendsQue(0, dessin, [](const Reponse& r) { return r.corps.startsWith("3|1|1|[F]"); });
    QVERIFY(entete);
    qInfo("vote vu de l'autre instance après %lld ms (page %lld ms), commentaire après %lld ms",
          static_cast<long long>(delaiVote), static_cast<long long>(delaiPage),
          static_cast<long long>(delaiComm));
}

bool TestGaleriesInstances::pgbouncerPret() {
    const QString absent = pgbouncerAbsent();
    if (absent.isEmpty())
        return true;
    if (lumenar::test::sousCi()) {
        QTest::qFail(qPrintable(absent), __FILE__, __LINE__);
        return false;
    }
    QTest::qSkip(qPrintable(absent), __FILE__, __LINE__);
    return false;
}

// Two servers through pgbouncer with its own defaults, in either mode: they start, take
// votes, comments and searches at once without a failure, store each of them once, share one
// search index, and each soon shows the other's writes (the time printed; the bound of the
// wait is only there so that a write never heard of fails rather than hangs).
void TestGaleriesInstances::parPgbouncer_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("session") << QStringLiteral("session");
    QTest::newRow("transaction") << QStringLiteral("transaction");
}

void TestGaleriesInstances::parPgbouncer() {
    if (!pgbouncerPret())
        return;
    QFETCH(QString, mode);
    Pgbouncer pgbouncer;
    QString erreur;
    const QString uri = pgbouncer.demarre(mode, base_->uri(), &erreur);
    QVERIFY2(!uri.isEmpty(), qPrintable(erreur));
    // The database's own defaults are not the server's: its writes are flushed, its
    // statements bounded, whatever connection of pgbouncer's they run on.
    lumenar::test::SessionDeTest session(base_->uri());
    QVERIFY2(session.execute("DO $$ BEGIN EXECUTE format('ALTER DATABASE %I SET"
                             " synchronous_commit = off', current_database());"
                             " EXECUTE format('ALTER DATABASE %I SET statement_timeout = ''1h''',"
                             " current_database()); END $$",
                             &erreur),
             qPrintable(erreur));
    Instances instances;
    // Few enough connections for pgbouncer's pool of 20 in session mode, where each keeps one
    // of the pooler's own.
    QVERIFY2(instances.demarre(galerie_, uri, *dossier_, 2, &erreur,
                               {QStringLiteral("--fils-reseau"), QStringLiteral("2"),
                                QStringLiteral("--fils-recherche"), QStringLiteral("2")}),
             qPrintable(erreur));
    for (int i = 0; i < 2; ++i)
        QCOMPARE(demande(instances.port(i), "127.0.0.1", "/sante").statut, 200);
    // What each write sees of the settings.
    QVERIFY2(session.execute(
                 "CREATE TABLE reglages_vus(sc text, st text);"
                 " CREATE FUNCTION note_reglages() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                 " INSERT INTO reglages_vus VALUES (current_setting('synchronous_commit'),"
                 " current_setting('statement_timeout')); RETURN NULL; END $$;"
                 " CREATE TRIGGER note_reglages AFTER INSERT ON votes"
                 " FOR EACH ROW EXECUTE FUNCTION note_reglages();"
                 " CREATE TRIGGER note_reglages AFTER INSERT ON commentaires"
                 " FOR EACH ROW EXECUTE FUNCTION note_reglages()",
                 &erreur),
             qPrintable(erreur));

    // Many at once over both: every answer a success.
    constexpr int kFils = 8, kParFil = 30;
    std::atomic<int> votesOk{0}, commentairesOk{0};
    std::vector<QStringList> fautes(kFils);
    std::vector<std::thread> fils;
    for (int f = 0; f < kFils; ++f)
        fils.emplace_back([&, f] {
            for (int k = 0; k < kParFil; ++k) {
                const quint16 port = instances.port((f + k) % 2);
                const QByteArray adresse = "127.0.4." + QByteArray::number(f * kParFil + k + 1);
                const QByteArray dessin = QByteArray::number(k % kDessins + 1);
                QByteArray cible;
                switch (k % 3) {
                case 0:
                    cible = requete("aff=vote&note=4&filename=Animaux/Chats/" + dessin + ".txt");
                    break;
                case 1:
                    cible = requete("aff=pcomm&filename=Animaux/Chats/" + dessin + ".txt&nom=v" +
                                    QByteArray::number(f) + "&mess=m" + QByteArray::number(k));
                    break;
                default:
                    // Words each asked once: no answer kept.
                    cible = requete("aff=rech&req=chat%20" + QByteArray::number(f * 100 + k));
                    break;
                }
                const Reponse r = demande(port, adresse, cible);
                if (r.statut != 200 || (k % 3 != 2 && r.corps != kOk)) {
                    fautes[f] << QStringLiteral("%1 : %2 %3").arg(cible).arg(r.statut).arg(r.corps);
                    continue;
                }
                if (k % 3 == 0)
                    ++votesOk;
                else if (k % 3 == 1)
                    ++commentairesOk;
            }
        });
    for (auto& f : fils)
        f.join();
    QStringList toutes;
    for (const auto& f : fautes)
        toutes += f;
    QVERIFY2(toutes.isEmpty(), qPrintable(toutes.mid(0, 10).join(u'\n')));
    QCOMPARE(base_->valeur("SELECT count(*) FROM votes", &erreur), QString::number(votesOk));
    QCOMPARE(base_->valeur("SELECT count(*) FROM commentaires", &erreur),
             QString::number(commentairesOk));
    QCOMPARE(base_->valeur("SELECT count(*) FROM reglages_vus", &erreur),
             QString::number(votesOk + commentairesOk));
    QCOMPARE(base_->valeur("SELECT string_agg(DISTINCT sc || ' ' || st, ',') FROM reglages_vus",
                           &erreur),
             QStringLiteral("on 30s"));

    // One index, which both search.
    QCOMPARE(base_->valeur("SELECT count(*) FROM index_recherche", &erreur), QStringLiteral("1"));
    for (int i = 0; i < 2; ++i)
        QVERIFY(demande(instances.port(i), "127.0.0.1", requete("aff=rech&req=chat"))
                    .corps.startsWith("Animaux/Chats,1\nAnimaux/Chats/00"));

    // A kept answer forgotten on the other server after a write.
    const QByteArray dessin = requete("aff=dessin&filename=Paysages/Mer/1.txt");
    // Another drawing's comments: not forgotten with the vote's.
    const QByteArray comm = requete("aff=comm&filename=Paysages/%7BNULL%7D/1.txt");
    for (int i = 0; i < 2; ++i)
        for (int fois = 0; fois < 2; ++fois) {
            QVERIFY(demande(instances.port(i), "127.0.0.1", dessin).corps.startsWith("0|0|0|[F]"));
            QVERIFY(!demande(instances.port(i), "127.0.0.1", comm).corps.contains("Vu"));
        }
    auto attendsQue = [&](int instance, const QByteArray& cible, const QByteArray& debut) {
        QElapsedTimer t;
        t.start();
        bool vu = false;
        while (
            !(vu = demande(instances.port(instance), "127.0.0.1", cible).corps.contains(debut)) &&
            t.elapsed() < 20000)
            QThread::msleep(1);
        return std::make_pair(vu, t.elapsed());
    };
    QCOMPARE(demande(instances.port(0), "127.0.0.9",
                     requete("aff=vote&note=2&filename=Paysages/Mer/1.txt"))
                 .corps,
             kOk);
    const auto [voteVu, delaiVote] = attendsQue(1, dessin, "2|1|0|[F]");
    QVERIFY(voteVu);
    QCOMPARE(demande(instances.port(1), "127.0.0.9",
                     requete("aff=pcomm&filename=Paysages/%7BNULL%7D/1.txt&nom=Lu&mess=Vu"))
                 .corps,
             kOk);
    const auto [commVu, delaiComm] = attendsQue(0, comm, "Vu");
    QVERIFY(commVu);
    qInfo("pgbouncer en mode %s : vote vu de l'autre serveur après %lld ms, commentaire après "
          "%lld ms",
          qPrintable(mode), static_cast<long long>(delaiVote), static_cast<long long>(delaiComm));
    for (int i = 0; i < 2; ++i)
        QCOMPARE(demande(instances.port(i), "127.0.0.1", "/sante").statut, 200);
}

// pgbouncer in session mode gives each client one of its 20 connections for good: once they
// are all taken, a server's new connection waits. It waits --attente-base at most: the
// request is answered with a refusal, /sante says 503 meanwhile, /metriques counts it, the
// log says why.
void TestGaleriesInstances::poolDuPoolerEpuise() {
    if (!pgbouncerPret())
        return;
    Pgbouncer pgbouncer;
    QString erreur;
    const QString uri = pgbouncer.demarre(QStringLiteral("session"), base_->uri(), &erreur);
    QVERIFY2(!uri.isEmpty(), qPrintable(erreur));
    Instances instances;
    QVERIFY2(instances.demarre(galerie_, uri, *dossier_, 1, &erreur,
                               {QStringLiteral("--fils-reseau"), QStringLiteral("1"),
                                QStringLiteral("--attente-base"), QStringLiteral("2"),
                                QStringLiteral("--cache-reponses"), QStringLiteral("0")}),
             qPrintable(erreur));
    const quint16 port = instances.port(0);
    QCOMPARE(demande(port, "127.0.0.1", requete("aff=cpt&complet=1")).statut, 200);
    QCOMPARE(demande(port, "127.0.0.1", "/sante").statut, 200);

    // Every other connection of pgbouncer's pool taken by clients that keep them.
    std::vector<std::unique_ptr<PGconn, decltype(&PQfinish)>> occupants;
    for (int i = 0; i < 20; ++i) {
        occupants.emplace_back(PQconnectdb(uri.toUtf8().constData()), &PQfinish);
        QCOMPARE(PQstatus(occupants.back().get()), CONNECTION_OK);
        QVERIFY(PQsendQuery(occupants.back().get(), "SELECT 1"));
    }
    // The server's one connection to the database held by a read that waits for a lock.
    Reponse bloquee;
    Fils lecture;
    lumenar::test::SessionDeTest verrou(base_->uri());
    QVERIFY2(verrou.execute("BEGIN", &erreur), qPrintable(erreur));
    QVERIFY2(verrou.execute("LOCK TABLE commentaires IN ACCESS EXCLUSIVE MODE", &erreur),
             qPrintable(erreur));
    lecture.liste.emplace_back([&] {
        bloquee = demande(port, "127.0.0.1", requete("aff=comm&filename=Animaux/Chats/1.txt"));
    });
    QString enAttente;
    QElapsedTimer attente;
    attente.start();
    while ((enAttente = base_->valeur("SELECT count(*) FROM pg_stat_activity"
                                      " WHERE datname = current_database()"
                                      " AND wait_event_type = 'Lock'",
                                      &erreur)) == "0" &&
           attente.elapsed() < 10000)
        QThread::msleep(20);
    QCOMPARE(enAttente, QStringLiteral("1"));

    // Another read and a vote need another connection, which pgbouncer does not give.
    const Reponse lue = demande(port, "127.0.0.2", requete("aff=cpt&complet=1"));
    QCOMPARE(lue.statut, 503);
    QCOMPARE(lue.corps, kNonRepondu);
    const Reponse vote =
        demande(port, "127.0.0.2", requete("aff=vote&note=3&filename=Animaux/Chats/2.txt"));
    QCOMPARE(vote.statut, 200);
    QCOMPARE(vote.corps, kIndisponible);
    // The network thread's own connection waits for pgbouncer too: its reads are answered
    // all the same, one way or the other.
    for (int i = 0; i < 3; ++i) {
        const Reponse dessin =
            demande(port, "127.0.0.2", requete("aff=dessin&filename=Animaux/Chats/3.txt"));
        QVERIFY2(dessin.statut == 200 || (dessin.statut == 503 && dessin.corps == kNonRepondu),
                 qPrintable(QString::number(dessin.statut)));
    }
    QCOMPARE(demande(port, "127.0.0.1", "/sante").statut, 503);
    QVERIFY(metrique(port, "galeries_attentes_base_depassees_total") >= 2);
    QVERIFY(metrique(port, "galeries_erreurs_stockage_total") >= 2);
    QTRY_VERIFY2(instances.journal(0).contains("Base : pas de réponse à « cpt » (PostgreSQL : "
                                               "aucune connexion donnée par la base ou son "
                                               "pooler après 2 s)"),
                 instances.journal(0).right(2000).constData());

    // Once pgbouncer has connections to give again, all is well.
    QVERIFY2(verrou.execute("ROLLBACK", &erreur), qPrintable(erreur));
    lecture.liste.front().join();
    QCOMPARE(bloquee.statut, 200);
    occupants.clear();
    QTRY_COMPARE_WITH_TIMEOUT(demande(port, "127.0.0.1", "/sante").statut, 200, 20000);
    QCOMPARE(
        demande(port, "127.0.0.3", requete("aff=vote&note=3&filename=Animaux/Chats/2.txt")).corps,
        kOk);
    QCOMPARE(base_->valeur("SELECT count(*) FROM votes", &erreur), QStringLiteral("1"));
}

// The server's own connections fill pgbouncer's pool in session mode (many reads at once,
// held by a lock), the ones beyond it wait and are refused: afterwards the server goes on with
// the connections it has, rather than wait again and again for one more that pgbouncer
// cannot give while the server's idle ones hold all of its own.
void TestGaleriesInstances::poolDuPoolerPrisParLeServeur() {
    if (!pgbouncerPret())
        return;
    Pgbouncer pgbouncer;
    QString erreur;
    const QString uri = pgbouncer.demarre(QStringLiteral("session"), base_->uri(), &erreur);
    QVERIFY2(!uri.isEmpty(), qPrintable(erreur));
    Instances instances;
    QVERIFY2(instances.demarre(galerie_, uri, *dossier_, 1, &erreur,
                               {QStringLiteral("--fils"), QStringLiteral("32"),
                                QStringLiteral("--fils-reseau"), QStringLiteral("1"),
                                QStringLiteral("--attente-base"), QStringLiteral("2"),
                                QStringLiteral("--cache-reponses"), QStringLiteral("0")}),
             qPrintable(erreur));
    const quint16 port = instances.port(0);
    constexpr int kLectures = 30;
    std::vector<Reponse> reponses(kLectures);
    Fils fils;
    lumenar::test::SessionDeTest verrou(base_->uri());
    QVERIFY2(verrou.execute("BEGIN", &erreur), qPrintable(erreur));
    QVERIFY2(verrou.execute("LOCK TABLE commentaires IN ACCESS EXCLUSIVE MODE", &erreur),
             qPrintable(erreur));
    for (int i = 0; i < kLectures; ++i)
        fils.liste.emplace_back([&, i] {
            reponses[size_t(i)] = demande(port, "127.0.6." + QByteArray::number(i + 1),
                                          requete("aff=comm&filename=Animaux/Chats/" +
                                                  QByteArray::number(i % kDessins + 1) + ".txt"));
        });
    // Once most of pgbouncer's connections are the server's, waiting for the lock, the lock
    // goes: those reads end, their connections stay the server's, idle, and the reads that
    // wait for one of pgbouncer's are refused afterwards.
    QString enAttente;
    QElapsedTimer attente;
    attente.start();
    while ((enAttente = base_->valeur("SELECT count(*) FROM pg_stat_activity"
                                      " WHERE datname = current_database()"
                                      " AND wait_event_type = 'Lock'",
                                      &erreur))
                   .toInt() < 15 &&
           attente.elapsed() < 20000)
        QThread::msleep(20);
    QVERIFY2(enAttente.toInt() >= 15, qPrintable(enAttente));
    QVERIFY2(verrou.execute("ROLLBACK", &erreur), qPrintable(erreur));
    for (auto& f : fils.liste)
        f.join();
    QVERIFY(metrique(port, "galeries_attentes_base_depassees_total") > 0);
    int servies = 0;
    for (const Reponse& r : reponses) {
        QVERIFY2(r.statut == 200 || (r.statut == 503 && r.corps == kNonRepondu),
                 qPrintable(QString::number(r.statut)));
        servies += r.statut == 200;
    }
    QVERIFY(servies > 0);
    QVERIFY(servies < kLectures);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(demande(port, "127.0.0.1",
                         requete("aff=comm&filename=Animaux/Chats/" +
                                 QByteArray::number(i % kDessins + 1) + ".txt"))
                     .statut,
                 200);
    QTRY_COMPARE_WITH_TIMEOUT(demande(port, "127.0.0.1", "/sante").statut, 200, 20000);
}

// After PostgreSQL restarted, the server's idle connections are dead: each is opened again
// before a statement is sent on it, so that no visitor's vote is refused for it, and none
// is stored twice.
void TestGaleriesInstances::votesApresRedemarrage() {
    Instances instances;
    QString erreur;
    QVERIFY2(instances.demarre(galerie_, base_->uri(), *dossier_, 1, &erreur,
                               {QStringLiteral("--fils"), QStringLiteral("16"),
                                QStringLiteral("--cache-reponses"), QStringLiteral("0")}),
             qPrintable(erreur));
    const quint16 port = instances.port(0);
    constexpr int kVotes = 60;
    // Many reads at once: the pool opens many connections.
    auto ensemble = [&](int n, const auto& cible) {
        std::vector<Reponse> reponses(static_cast<size_t>(n));
        std::vector<std::thread> fils;
        for (int i = 0; i < n; ++i)
            fils.emplace_back([&, i] {
                reponses[size_t(i)] =
                    demande(port, "127.0.5." + QByteArray::number(i + 1), cible(i));
            });
        for (auto& f : fils)
            f.join();
        return reponses;
    };
    for (const Reponse& r :
         ensemble(kVotes, [](int i) { return requete("aff=rech&req=" + QByteArray::number(i)); }))
        QCOMPARE(r.statut, 200);
    QCOMPARE(lumenar::test::piloteCluster(QStringLiteral("restart")), 0);
    // The database is back; the server has not used its connections since.
    QTest::qWait(4000);
    const auto votes = ensemble(kVotes, [](int i) {
        return requete("aff=vote&note=5&filename=Animaux/Chats/" + QByteArray::number(i % 8 + 1) +
                       ".txt");
    });
    int ok = 0;
    QStringList refus;
    for (const Reponse& r : votes) {
        if (r.statut == 200 && r.corps == kOk)
            ++ok;
        else
            refus << QStringLiteral("%1 %2").arg(r.statut).arg(QString::fromLatin1(r.corps));
    }
    QCOMPARE(base_->valeur("SELECT count(*) FROM votes", &erreur), QString::number(ok));
    QVERIFY2(refus.isEmpty(), qPrintable(refus.join(u'\n')));
}

// A primary and its streaming standby named together (host=primary,standby with
// target_session_attrs=read-write): the primary stopped (fast, as a planned switch does) and
// the standby promoted while visitors vote, the server carries on on the new primary, and
// every vote it acknowledged is there.
void TestGaleriesInstances::basculeSurLeSecours() {
    QTemporaryDir secours;
    auto piloteSecours = [&](const QStringList& arguments, QByteArray* sortie) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LUMENAR_PG_DOSSIER"), secours.path());
        p.setProcessEnvironment(env);
        p.start(qEnvironmentVariable("LUMENAR_SCRIPT_POSTGRESQL"), arguments);
        p.waitForFinished(120000);
        if (sortie)
            *sortie = p.readAllStandardOutput() + p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    struct Arret {
        std::function<void()> f;
        ~Arret() { f(); }
    } arret{[&] { piloteSecours({QStringLiteral("stop")}, nullptr); }};
    // The standby is made from the primary itself: the test's database included.
    QProcess copie;
    copie.start(qEnvironmentVariable("LUMENAR_SCRIPT_POSTGRESQL"),
                {QStringLiteral("standby"), secours.path()});
    QVERIFY(copie.waitForFinished(120000));
    QVERIFY2(copie.exitCode() == 0, copie.readAllStandardError().constData());
    const QUrl primaire(base_->uri());
    QUrlQuery parametres(primaire);
    const QString hote = parametres.queryItemValue(QStringLiteral("host"));
    parametres.removeAllQueryItems(QStringLiteral("host"));
    parametres.addQueryItem(QStringLiteral("host"), hote + u',' + secours.path());
    parametres.addQueryItem(QStringLiteral("target_session_attrs"), QStringLiteral("read-write"));
    QUrl deux(QStringLiteral("postgresql://"));
    deux.setPath(primaire.path());
    deux.setQuery(parametres);
    QUrlQuery seulSecours(primaire);
    seulSecours.removeAllQueryItems(QStringLiteral("host"));
    seulSecours.addQueryItem(QStringLiteral("host"), secours.path());
    QUrl surLeSecours(QStringLiteral("postgresql://"));
    surLeSecours.setPath(primaire.path());
    surLeSecours.setQuery(seulSecours);

    Instances instances;
    QString erreur;
    QVERIFY2(instances.demarre(galerie_, deux.toString(), *dossier_, 1, &erreur),
             qPrintable(erreur));
    const quint16 port = instances.port(0);

    // Four visitors' threads, 120 votes each on their own addresses, one after the other.
    constexpr int kFils = 4, kParFil = 120;
    std::atomic<int> faits{0};
    std::vector<std::vector<QByteArray>> acquittes(kFils);
    std::vector<int> refuses(kFils, 0);
    std::vector<QStringList> fautes(kFils);
    std::vector<std::thread> fils;
    for (int f = 0; f < kFils; ++f)
        fils.emplace_back([&, f] {
            for (int k = 0; k < kParFil; ++k) {
                const QByteArray adresse = "127.0." + QByteArray::number(10 + f) + "." +
                                           QByteArray::number(k / kDessins + 1);
                const QByteArray fichier =
                    "Animaux/Chats/" + QByteArray::number(k % kDessins + 1) + ".txt";
                const Reponse r =
                    demande(port, adresse, requete("aff=vote&note=2&filename=" + fichier));
                if (r.statut == 200 && r.corps == kOk)
                    acquittes[size_t(f)].push_back(adresse + " " + fichier);
                else if (incertaine(r))
                    ++refuses[size_t(f)];
                else
                    fautes[size_t(f)] << QString::fromLatin1(r.corps);
                ++faits;
                // A steady load, not a flood: the switch happens among the votes.
                QThread::msleep(10);
            }
        });
    while (faits < kFils * kParFil / 4)
        QTest::qWait(5);
    QElapsedTimer bascule;
    bascule.start();
    const int arretPrimaire = lumenar::test::piloteCluster(QStringLiteral("pause"));
    const int promotion = piloteSecours({QStringLiteral("promote")}, nullptr);
    const qint64 dureeBascule = bascule.elapsed();
    const int faitsALaBascule = faits;
    for (auto& t : fils)
        t.join();
    QCOMPARE(arretPrimaire, 0);
    QCOMPARE(promotion, 0);
    QVERIFY2(faitsALaBascule < kFils * kParFil, "every vote was over before the switch");
    QStringList toutesFautes;
    int acquittesEnTout = 0, refusesEnTout = 0;
    for (int f = 0; f < kFils; ++f) {
        toutesFautes += fautes[size_t(f)];
        acquittesEnTout += int(acquittes[size_t(f)].size());
        refusesEnTout += refuses[size_t(f)];
    }
    QVERIFY2(toutesFautes.isEmpty(), qPrintable(toutesFautes.mid(0, 10).join(u'\n')));
    // The server takes votes again by itself.
    QElapsedTimer attente;
    attente.start();
    Reponse apres;
    do {
        apres =
            demande(port, "127.0.0.20", requete("aff=vote&note=5&filename=Animaux/Chats/1.txt"));
    } while (incertaine(apres) && attente.elapsed() < 20000 && (QThread::msleep(50), true));
    QCOMPARE(apres.corps, kOk);
    acquittes[0].push_back("127.0.0.20 Animaux/Chats/1.txt");
    ++acquittesEnTout;

    // Every acknowledged vote is on the new primary; the server reads them there.
    PGconn* c = PQconnectdb(surLeSecours.toString().toUtf8().constData());
    std::unique_ptr<PGconn, decltype(&PQfinish)> connexion(c, &PQfinish);
    QCOMPARE(PQstatus(c), CONNECTION_OK);
    std::unique_ptr<PGresult, decltype(&PQclear)> lignes(
        PQexec(c, "SELECT adresse || ' ' || fichier FROM votes"), &PQclear);
    QCOMPARE(PQresultStatus(lignes.get()), PGRES_TUPLES_OK);
    std::set<QByteArray> stockes;
    for (int i = 0; i < PQntuples(lignes.get()); ++i)
        stockes.insert(QByteArray(PQgetvalue(lignes.get(), i, 0)));
    int perdus = 0;
    for (const auto& liste : acquittes)
        for (const auto& v : liste)
            perdus += stockes.count(v) == 0;
    qInfo("bascule en %lld ms : %d votes acquittés, %d refusés pendant la bascule, %zu enregistrés"
          " sur le secours promu, %d acquittés perdus",
          static_cast<long long>(dureeBascule), acquittesEnTout, refusesEnTout, stockes.size(),
          perdus);
    QCOMPARE(perdus, 0);
    QVERIFY(int(stockes.size()) <= acquittesEnTout + refusesEnTout);
    QVERIFY(acquittesEnTout > faitsALaBascule / 2);
    const QByteArray stats = demande(port, "127.0.0.1", requete("aff=cpt&complet=1")).corps;
    QVERIFY2(stats.contains("\n  Votes : " + QByteArray::number(stockes.size()) + "\n"),
             stats.constData());
    QCOMPARE(demande(port, "127.0.0.1", "/sante").statut, 200);
}

LUMENAR_TEST_MAIN(TestGaleriesInstances)
#include "test_galeries_instances.moc"
