// SPDX-License-Identifier: GPL-3.0-or-later
// galeries-serveur's storage seen from outside, on the real process: a start on a full disk
// or a read-only base (reads served, votes and comments refused politely), the search index
// kept while the gallery stays the same, votes during the rescan of a large gallery, and
// searches whose cost stays bounded whatever the words.
#include "basesanciennes.h"
#include "fichiersdetest.h"
#include "montage.h"
#include "serveurreel.h"
#include "testmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The polite refusal, and the reason the storage gives.
const QByteArray kIndisponible = "Le serveur n'a pas pu enregistrer votre demande, r\xe9"
                                 "essayez plus tard.\n"
                                 "Motif : Base de donn\xe9"
                                 "es indisponible.\n";
const QByteArray kLectureSeule = QStringLiteral("Base en lecture seule (disque plein ou fichier "
                                                "protégé en écriture) : les votes et les "
                                                "commentaires sont refusés.")
                                     .toUtf8();
const QByteArray kIndexAJour =
    QStringLiteral("Index de recherche à jour : pas de reconstruction.").toUtf8();
const QByteArray kIndexReconstruit = QStringLiteral("Index de recherche reconstruit.").toUtf8();
const QByteArray kIndexMisAJour =
    QStringLiteral("Index de recherche mis à jour : 1 ligne changée.").toUtf8();
const QByteArray kIndexNonReconstruit =
    QStringLiteral("Index de recherche non reconstruit (").toUtf8();

using lumenar::test::ecrit;

// galeries-serveur running, and everything it wrote on stderr.
class Serveur {
public:
    ~Serveur() { arrete(); }

    bool demarre(const QString& galerie, const QString& base, int delaiMs = 20000,
                 const QStringList& autres = {}) {
        processus_ = std::make_unique<QProcess>();
        port_ = lanceGaleriesServeur(*processus_,
                                     QStringList{QStringLiteral("--galerie"), galerie,
                                                 QStringLiteral("--base"), base,
                                                 QStringLiteral("--fils"), QStringLiteral("8")} +
                                         autres,
                                     &erreur, &journal_, delaiMs);
        return port_ != 0;
    }
    // Stops with SIGTERM; true when the server ended cleanly.
    bool arrete() {
        if (!processus_)
            return true;
        processus_->terminate();
        const bool fini = processus_->waitForFinished(20000);
        if (!fini)
            processus_->kill();
        const bool propre =
            fini && processus_->exitStatus() == QProcess::NormalExit && processus_->exitCode() == 0;
        processus_.reset();
        return propre;
    }
    void signale(int signal) const { ::kill(pid_t(processus_->processId()), signal); }
    quint16 port() const { return port_; }

    // Read as it comes: a full pipe would stop the server at its next log line.
    const QByteArray& journal() {
        if (processus_) {
            processus_->waitForReadyRead(0);
            journal_ += processus_->readAllStandardError();
        }
        return journal_;
    }
    // The log's lines from byte `depuis` on.
    QList<QByteArray> lignes(qsizetype depuis = 0) { return journal().mid(depuis).split('\n'); }
    // Waits for a line starting with `debut` after byte `depuis`.
    bool attendLigne(const QByteArray& debut, int delaiMs, qsizetype depuis = 0) {
        QElapsedTimer t;
        t.start();
        for (;;) {
            for (const QByteArray& l : lignes(depuis))
                if (l.startsWith(debut))
                    return true;
            if (t.elapsed() > delaiMs || !processus_)
                return false;
            processus_->waitForReadyRead(50);
        }
    }

    ReponseHttp get(const QByteArray& query,
                    const QString& source = QStringLiteral("127.0.0.1")) const {
        return getHttp(port_, "/zaq/galeries/?" + query, source);
    }

    // CPU time the server has used, user and system, from /proc.
    qint64 tempsCpuMs() const {
        QFile f(QStringLiteral("/proc/%1/stat").arg(processus_->processId()));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray stat = f.readAll();
        // The fields after the command name, itself in parentheses: state is the first,
        // utime and stime the 12th and 13th.
        const QList<QByteArray> champs = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (champs.size() < 13)
            return -1;
        return (champs[11].toLongLong() + champs[12].toLongLong()) * 1000 / sysconf(_SC_CLK_TCK);
    }

    QString erreur;

private:
    std::unique_ptr<QProcess> processus_;
    quint16 port_ = 0;
    QByteArray journal_;
};

// A large gallery of ASCII art: 100 categories of 10 series of 100 drawings, made of the
// characters such drawings are made of (so "o", "x", "v" are words of almost every drawing)
// and a few made-up words; every 97th drawing holds "chat".
void ecritGrandeGalerie(const QString& dossier) {
    static constexpr char kTrait[] = "/\\_|-=+*.o0O()[]<>^v'`~#@x";
    static const char* const kSyllabes[] = {"ba", "cha", "che", "chi", "cho", "da", "eau",
                                            "fi", "la",  "lo",  "ma",  "mi",  "ne", "ou",
                                            "pa", "ri",  "sa",  "ta",  "to",  "vi"};
    std::mt19937 alea(42);
    const auto tire = [&](std::size_t n) { return std::size_t(alea() % n); };
    for (int c = 1; c <= 100; ++c)
        for (int s = 1; s <= 10; ++s) {
            const QString sc = dossier + QStringLiteral("/Categorie %1/Serie %2")
                                             .arg(c, 3, 10, QLatin1Char('0'))
                                             .arg(s, 2, 10, QLatin1Char('0'));
            QVERIFY(QDir().mkpath(sc));
            for (int d = 1; d <= 100; ++d) {
                std::string texte;
                for (std::size_t l = 0, n = 5 + tire(8); l < n; ++l) {
                    for (std::size_t k = 0, w = 20 + tire(30); k < w; ++k)
                        texte += kTrait[tire(sizeof kTrait - 1)];
                    if (tire(2) == 0) {
                        texte += "  ";
                        for (std::size_t k = 0, m = 1 + tire(3); k < m; ++k)
                            texte += kSyllabes[tire(std::size(kSyllabes))];
                    }
                    texte += '\n';
                }
                if ((c * 1000 + s * 100 + d) % 97 == 0)
                    texte += "un chat\n";
                const QByteArray chemin = (sc + QStringLiteral("/%1.txt").arg(d)).toLocal8Bit();
                std::FILE* f = std::fopen(chemin.constData(), "wb");
                QVERIFY(f);
                std::fwrite(texte.data(), 1, texte.size(), f);
                std::fclose(f);
            }
        }
    // On disk before the server starts: the flush of 100,000 new files would slow every
    // sync of the votes, and that is not what is measured.
    const int d = ::open(QFile::encodeName(dossier).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(d >= 0);
    ::syncfs(d);
    ::close(d);
}

// A search answer: lines "path,genre" with a genre 0, 1 or 2, at most 500.
bool reponseRechercheBienFormee(const QByteArray& corps) {
    if (corps.isEmpty())
        return true;
    if (!corps.endsWith('\n') || corps.count('\n') > 500)
        return false;
    const QList<QByteArray> lignes = corps.chopped(1).split('\n');
    return std::all_of(lignes.begin(), lignes.end(), [](const QByteArray& l) {
        return l.size() > 2 && l.at(l.size() - 2) == ',' && l.back() >= '0' && l.back() <= '2';
    });
}

} // namespace

class TestGaleriesStockage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void demarrageSansEcriture_data();
    void demarrageSansEcriture();
    void premierDemarrageSansEcriture_data();
    void premierDemarrageSansEcriture();
    void baseAncienneSurDisquePlein();
    void indexGardeTantQueGalerieInchangee();
    void voteDuranteRelecture();
    void rechercheCouteuseBornee_data();
    void rechercheCouteuseBornee();
    void pagesPendantRecherchesCouteuses();
    void cleanupTestCase();

private:
    // The large gallery, made once, and the base its server keeps.
    std::unique_ptr<QTemporaryDir> grande_;
    QString grandeGalerie() const { return grande_->filePath(QStringLiteral("galerie")); }
    QString grandeBase() const { return grande_->filePath(QStringLiteral("base.sqlite")); }
    std::unique_ptr<Serveur> grandServeur_;
};

void TestGaleriesStockage::initTestCase() {
    grande_ = std::make_unique<QTemporaryDir>();
    QVERIFY(grande_->isValid());
}

void TestGaleriesStockage::demarrageSansEcriture_data() {
    QTest::addColumn<bool>("disquePlein"); // else the base's folder is mounted read-only
    QTest::addColumn<bool>("galerieChangee");
    QTest::newRow("disque plein") << true << false;
    QTest::newRow("disque plein, galerie changée") << true << true;
    QTest::newRow("dossier en lecture seule") << false << false;
    QTest::newRow("dossier en lecture seule, galerie changée") << false << true;
}

// The base's disk fills up (or its folder turns read-only) and the server restarts: it
// starts, says so, serves drawings, votes, comments and searches as they were, and refuses
// new votes and comments with the polite refusal. A gallery changed meanwhile is served,
// searched through the index it had.
void TestGaleriesStockage::demarrageSansEcriture() {
    QFETCH(bool, disquePlein);
    QFETCH(bool, galerieChangee);
    QTemporaryDir dossier;
    const QString galerie = dossier.filePath(QStringLiteral("galerie"));
    const QString point = dossier.filePath(QStringLiteral("base/"));
    QVERIFY(QDir().mkpath(point));
    ecrit(galerie + QStringLiteral("/Animaux/Chats/1.txt"), "chat noir\n");
    std::unique_ptr<Montage> montage;
    if (disquePlein) {
        montage = std::make_unique<Montage>(point, Montage::tmpfs(point, 1024));
        EXIGE_MONTAGE(*montage);
    }
    const QString base = point + QStringLiteral("galeries.sqlite");
    {
        Serveur s;
        QVERIFY2(s.demarre(galerie, base), qPrintable(s.erreur));
        QCOMPARE(s.get("aff=vote&note=4&filename=Animaux/Chats/1.txt").corps, QByteArray("OK\n"));
        QCOMPARE(s.get("aff=pcomm&filename=Animaux/Chats/1.txt&nom=Ana&mess=Miaou").corps,
                 QByteArray("OK\n"));
        QVERIFY(s.arrete());
    }
    if (disquePlein) {
        remplit(point, 0);
        QVERIFY(!QTest::currentTestFailed());
    } else {
        montage = std::make_unique<Montage>(point, Montage::lectureSeule(point));
        EXIGE_MONTAGE(*montage);
    }
    if (galerieChangee)
        ecrit(galerie + QStringLiteral("/Animaux/Chats/2.txt"), "z\xc3\xa8"
                                                                "bre\n");

    Serveur s;
    QVERIFY2(s.demarre(galerie, base), qPrintable(s.erreur));
    QVERIFY2(s.attendLigne(kLectureSeule, 30000), s.journal().constData());
    if (galerieChangee) {
        QVERIFY2(s.attendLigne(kIndexNonReconstruit, 30000), s.journal().constData());
        QVERIFY(s.journal().contains(") : la recherche porte sur la galerie d'avant.\n"));
    } else {
        QVERIFY2(s.attendLigne(kIndexAJour, 30000), s.journal().constData());
    }

    QCOMPARE(s.get("aff=dessin&filename=Animaux/Chats/1.txt").corps,
             QByteArray("4|1|1|[F]chat noir\n"));
    QVERIFY(s.get("aff=comm&filename=Animaux/Chats/1.txt").corps.startsWith("<g>Ana</g>, le "));
    QVERIFY(s.get("aff=cpt&complet=1").corps.contains("  Votes : 1\n  Commentaires : 1\n"));
    QCOMPARE(s.get("aff=rech&req=noir").corps, QByteArray("Animaux/Chats/001.txt,2\n"));
    if (galerieChangee) {
        QCOMPARE(s.get("aff=dessin&filename=Animaux/Chats/2.txt").corps, QByteArray("0|0|0|[F]z\xe8"
                                                                                    "bre\n"));
        QCOMPARE(s.get("aff=rech&req=zebre").corps, QByteArray());
    }

    for (const QByteArray& q :
         {QByteArray("aff=vote&note=5&filename=Animaux/Chats/1.txt"),
          QByteArray("aff=pcomm&filename=Animaux/Chats/1.txt&nom=Ben&mess=Ouaf")}) {
        const ReponseHttp r = s.get(q, QStringLiteral("127.0.0.2"));
        QCOMPARE(r.statut, 200);
        QCOMPARE(r.corps, kIndisponible);
        QVERIFY(!r.corps.toLower().contains("ok"));
    }
    QCOMPARE(s.get("aff=dessin&filename=Animaux/Chats/1.txt").corps,
             QByteArray("4|1|1|[F]chat noir\n"));
    QVERIFY(s.arrete());
}

void TestGaleriesStockage::premierDemarrageSansEcriture_data() {
    QTest::addColumn<bool>("disquePlein"); // else the base's folder is mounted read-only
    QTest::newRow("disque plein") << true;
    QTest::newRow("dossier en lecture seule") << false;
}

// A first start, no base yet, where none can be written: the server starts all the same and
// says the base is read-only; drawings are served without votes, votes and comments get the
// polite refusal, and no empty base file is left behind to be taken for one.
void TestGaleriesStockage::premierDemarrageSansEcriture() {
    QFETCH(bool, disquePlein);
    QTemporaryDir dossier;
    const QString galerie = dossier.filePath(QStringLiteral("galerie"));
    const QString point = dossier.filePath(QStringLiteral("base/"));
    QVERIFY(QDir().mkpath(point));
    ecrit(galerie + QStringLiteral("/Animaux/Chats/1.txt"), "chat noir\n");
    std::unique_ptr<Montage> montage;
    if (disquePlein) {
        montage = std::make_unique<Montage>(point, Montage::tmpfs(point, 64));
        EXIGE_MONTAGE(*montage);
        remplit(point, 0);
        QVERIFY(!QTest::currentTestFailed());
    } else {
        montage = std::make_unique<Montage>(point, Montage::lectureSeule(point));
        EXIGE_MONTAGE(*montage);
    }
    const QStringList avant = QDir(point).entryList(QDir::Files | QDir::Hidden);
    const QString base = point + QStringLiteral("galeries.sqlite");
    {
        Serveur s;
        QVERIFY2(s.demarre(galerie, base), qPrintable(s.erreur));
        QVERIFY2(s.attendLigne(kLectureSeule, 30000), s.journal().constData());
        QVERIFY2(s.attendLigne(kIndexNonReconstruit, 30000), s.journal().constData());
        QCOMPARE(s.get("aff=dessin&filename=Animaux/Chats/1.txt").corps,
                 QByteArray("0|0|0|[F]chat noir\n"));
        QCOMPARE(s.get("aff=comm&filename=Animaux/Chats/1.txt").corps,
                 QByteArray("Aucun commentaire pour ce dessin. Soyez le premier !\n"));
        QVERIFY(s.get("aff=cpt&complet=1").corps.contains("  Votes : 0\n  Commentaires : 0\n"));
        QCOMPARE(s.get("aff=rech&req=noir").statut, 200);
        for (const QByteArray& q :
             {QByteArray("aff=vote&note=5&filename=Animaux/Chats/1.txt"),
              QByteArray("aff=pcomm&filename=Animaux/Chats/1.txt&nom=Ben&mess=Ouaf")}) {
            const ReponseHttp r = s.get(q);
            QCOMPARE(r.statut, 200);
            QCOMPARE(r.corps, kIndisponible);
        }
        QCOMPARE(s.get("aff=dessin&filename=Animaux/Chats/1.txt").corps,
                 QByteArray("0|0|0|[F]chat noir\n"));
        QVERIFY(s.arrete());
    }
    QCOMPARE(QDir(point).entryList(QDir::Files | QDir::Hidden), avant);
    // Once the disk can be written again, the next start makes the base.
    montage.reset();
    Serveur s;
    QVERIFY2(s.demarre(galerie, base), qPrintable(s.erreur));
    QCOMPARE(s.get("aff=vote&note=5&filename=Animaux/Chats/1.txt").corps, QByteArray("OK\n"));
    QVERIFY(s.arrete());
}

// Nothing changed: a restart and a rescan keep the index file as it is; a changed drawing
// rebuilds it at the next rescan, and the new text is found.
// A base of an earlier server on a full disk: its migration cannot be written, so the server
// serves it as it stands, read-only, nothing lost; once there is room, the next start
// migrates it, and the older votes of one /64 still keep its next one out.
void TestGaleriesStockage::baseAncienneSurDisquePlein() {
    QTemporaryDir dossier;
    const QString galerie = dossier.filePath(QStringLiteral("galerie"));
    const QString point = dossier.filePath(QStringLiteral("base/"));
    QVERIFY(QDir().mkpath(point));
    ecrit(galerie + QStringLiteral("/Animaux/Chats/1.txt"), "chat noir\n");
    ecrit(galerie + QStringLiteral("/Animaux/Chats/2.txt"), "chat blanc\n");
    Montage montage(point, Montage::tmpfs(point, 1024));
    EXIGE_MONTAGE(montage);
    const QString base = point + QStringLiteral("galeries.sqlite");
    {
        sqlite3* db = nullptr;
        char* message = nullptr;
        const bool fait = sqlite3_open(QFile::encodeName(base).constData(), &db) == SQLITE_OK &&
                          sqlite3_exec(db, lumenar::test::kAncienneSqlite, nullptr, nullptr,
                                       &message) == SQLITE_OK &&
                          sqlite3_exec(db, lumenar::test::kAnciennesLignes, nullptr, nullptr,
                                       &message) == SQLITE_OK;
        const QByteArray raison = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        sqlite3_close(db);
        QVERIFY2(fait, raison.constData());
    }
    remplit(point, 0);
    QVERIFY(!QTest::currentTestFailed());
    const QByteArray dessin = "aff=dessin&filename=Animaux/Chats/1.txt";
    const QByteArray vote = "aff=vote&note=1&filename=Animaux/Chats/1.txt";
    const QStringList mandataire{QStringLiteral("--mandataire"), QStringLiteral("127.0.0.1")};
    {
        Serveur s;
        QVERIFY2(s.demarre(galerie, base, 20000, mandataire), qPrintable(s.erreur));
        QVERIFY2(s.attendLigne(kLectureSeule, 5000), s.journal().constData());
        QCOMPARE(s.get(dessin).corps, QByteArray("4|3|2|[F]chat noir\n"));
        QCOMPARE(s.get(vote, QStringLiteral("127.0.0.5")).corps, kIndisponible);
        QVERIFY(s.arrete());
    }
    QVERIFY(QFile::remove(point + QStringLiteral("remplissage")));
    Serveur s;
    QVERIFY2(s.demarre(galerie, base, 20000, mandataire), qPrintable(s.erreur));
    QCOMPARE(s.get(dessin).corps, QByteArray("4|3|2|[F]chat noir\n"));
    QCOMPARE(s.get("aff=dessin&filename=Animaux/Chats/2.txt").corps,
             QByteArray("2|1|1|[F]chat blanc\n"));
    QCOMPARE(getHttp(s.port(), "/zaq/galeries/?" + vote, QStringLiteral("127.0.0.1"), 10000,
                     "X-Forwarded-For: 2001:db8:1::7\r\n")
                 .corps,
             QByteArray("Vous avez d\xe9j\xe0 vot\xe9 pour ce dessin.\n"
                        "Motif : Un vote de votre adresse compte d\xe9j\xe0 pour ce dessin.\n"));
    QCOMPARE(s.get(vote, QStringLiteral("127.0.0.5")).corps, QByteArray("OK\n"));
    QCOMPARE(s.get(dessin).corps, QByteArray("3.25|4|2|[F]chat noir\n"));
    QVERIFY(s.journal().indexOf(kLectureSeule) < 0);
    QVERIFY(s.arrete());
}

void TestGaleriesStockage::indexGardeTantQueGalerieInchangee() {
    QTemporaryDir dossier;
    const QString galerie = dossier.filePath(QStringLiteral("galerie"));
    const QString base = dossier.filePath(QStringLiteral("galeries.sqlite"));
    ecrit(galerie + QStringLiteral("/Animaux/Chats/1.txt"), "chat noir\n");
    const auto inode = [&] {
        struct stat e {};
        return ::stat(QFile::encodeName(base + QStringLiteral("-recherche")).constData(), &e) == 0
                   ? e.st_ino
                   : ino_t(0);
    };
    {
        Serveur s;
        QVERIFY2(s.demarre(galerie, base), qPrintable(s.erreur));
        QVERIFY2(s.attendLigne(kIndexReconstruit, 30000), s.journal().constData());
        QVERIFY(s.arrete());
    }
    const ino_t premier = inode();
    QVERIFY(premier != 0);

    Serveur s;
    QVERIFY2(s.demarre(galerie, base), qPrintable(s.erreur));
    QVERIFY2(s.attendLigne(kIndexAJour, 30000), s.journal().constData());
    QVERIFY(!s.journal().contains(kIndexReconstruit));
    QCOMPARE(s.get("aff=rech&req=noir").corps, QByteArray("Animaux/Chats/001.txt,2\n"));

    qsizetype depuis = s.journal().size();
    s.signale(SIGHUP);
    QVERIFY2(s.attendLigne(kIndexAJour, 30000, depuis), s.journal().constData());
    QCOMPARE(inode(), premier);

    // One drawing changed: its row, in the same file.
    ecrit(galerie + QStringLiteral("/Animaux/Chats/1.txt"), "chat tigr\xc3\xa9\n");
    depuis = s.journal().size();
    s.signale(SIGHUP);
    QVERIFY2(s.attendLigne(kIndexMisAJour, 30000, depuis), s.journal().constData());
    QVERIFY(!s.lignes(depuis).contains(kIndexReconstruit));
    QCOMPARE(inode(), premier);
    QCOMPARE(s.get("aff=rech&req=tigre").corps, QByteArray("Animaux/Chats/001.txt,2\n"));
    QCOMPARE(s.get("aff=rech&req=noir").corps, QByteArray());
    QVERIFY(!QFile::exists(base + QStringLiteral("-recherche-neuf")));
    QVERIFY(s.arrete());
}

// Visitors vote one after the other while a SIGHUP rescans the 100,000 drawings and builds
// their index anew: every vote is taken, many of them while the new index is being written,
// and none waits for the index: the index's own growth is the clock, so a vote is held up
// when the file grew by much of its size while the vote was waited for, whatever the speed
// of the machine or how many cores it has.
void TestGaleriesStockage::voteDuranteRelecture() {
    ecritGrandeGalerie(grandeGalerie());
    QVERIFY(!QTest::currentTestFailed());
    Serveur s;
    QVERIFY2(s.demarre(grandeGalerie(), grandeBase(), 120000), qPrintable(s.erreur));
    QVERIFY2(s.attendLigne("Index de recherche ", 120000), s.journal().constData());

    ecrit(grandeGalerie() + QStringLiteral("/Categorie 050/Serie 05/50.txt"), "un z\xc3\xa8"
                                                                              "bre\n");
    // More drawings between two of the index's rows than there is room for: it is built anew.
    const QString bis = grandeGalerie() + QStringLiteral("/Categorie 050/Serie 05 bis");
    for (int n = 1; n <= 1100; ++n) // rowids go by 1024
        ecrit(bis + QStringLiteral("/%1.txt").arg(n), "o\n");
    struct Retire {
        QString dossier;
        ~Retire() { QDir(dossier).removeRecursively(); }
    } retire{bis};
    const qsizetype depuis = s.journal().size();
    s.signale(SIGHUP);
    const QString neuf = grandeBase() + QStringLiteral("-recherche-neuf");
    const QByteArray vote = "aff=vote&note=3&filename=Categorie%20001/Serie%2001/1.txt";
    // The new index's size, -1 while there is none.
    const auto taille = [](const QString& chemin) -> qint64 {
        struct stat etat {};
        return ::stat(QFile::encodeName(chemin).constData(), &etat) == 0 ? qint64(etat.st_size)
                                                                         : -1;
    };
    int votes = 0, pendantLaConstruction = 0;
    // The most the new index grew while one vote was waited for, and the size it had when
    // the last vote sent during its writing was (it may be answered once the file is in place).
    qint64 pireCroissance = 0, tailleAuDernier = -1;
    // Only a server that never ends its rescan gets here: the wait's length is no measure.
    QElapsedTimer total;
    total.start();
    while (!s.lignes(depuis).contains(kIndexReconstruit) && total.elapsed() < 300000) {
        const qint64 avant = taille(neuf);
        const ReponseHttp r =
            s.get(vote, QStringLiteral("127.0.%1.%2").arg(2 + votes / 250).arg(1 + votes % 250));
        const qint64 apres = taille(neuf);
        QCOMPARE(r.corps, QByteArray("OK\n"));
        ++votes;
        if (avant >= 0 && apres >= 0) {
            ++pendantLaConstruction;
            pireCroissance = std::max(pireCroissance, apres - avant);
        } else if (avant >= 0) {
            tailleAuDernier = avant;
        }
        QVERIFY2(votes < 60000, "relecture sans fin");
    }
    QVERIFY2(s.lignes(depuis).contains(kIndexReconstruit), s.journal().right(2000).constData());
    const qint64 finale = taille(grandeBase() + QStringLiteral("-recherche"));
    QVERIFY(finale > 0);
    if (tailleAuDernier >= 0)
        pireCroissance = std::max(pireCroissance, finale - tailleAuDernier);
    qInfo("%d votes pendant la relecture, %d pendant la construction de l'index ; l'index a "
          "grandi d'au plus %lld octets sur %lld pendant un vote",
          votes, pendantLaConstruction, pireCroissance, finale);
    QVERIFY2(pendantLaConstruction >= 5, qPrintable(QString::number(pendantLaConstruction)));
    // Held up for the index, a vote would see most of it written meanwhile; one answered as
    // it comes sees at most one of its few writes (a slice's segment, FTS5's buffer being
    // large: a quarter of the file or so).
    QVERIFY2(
        pireCroissance <= finale / 2,
        qPrintable(QStringLiteral("un vote pendant que l'index grandissait de %1 octets sur %2")
                       .arg(pireCroissance)
                       .arg(finale)));
    QVERIFY(s.get("aff=dessin&filename=Categorie%20001/Serie%2001/1.txt")
                .corps.startsWith("3|" + QByteArray::number(votes) + "|0|[F]"));
    QCOMPARE(s.get("aff=rech&req=zebre").corps, QByteArray("Categorie 050/Serie 05/050.txt,2\n"));
    QVERIFY(s.arrete());
}

void TestGaleriesStockage::rechercheCouteuseBornee_data() {
    QTest::addColumn<QByteArray>("mots");
    QTest::addColumn<bool>("trouve");
    // Whether the words are in nearly every drawing: only the first matches are ranked.
    QTest::addColumn<bool>("partout");
    const auto joint = [](const QList<QByteArray>& mots) { return mots.join("%20"); };
    QTest::newRow("32 fois la même lettre") << joint(QList<QByteArray>(32, "o")) << true << true;
    QList<QByteArray> lettres;
    for (char c : QByteArray("abcdefghijklmnopqrstuvwxyz012345"))
        lettres << QByteArray(1, c);
    QTest::newRow("32 lettres différentes") << joint(lettres) << false << false;
    QTest::newRow("les traits des dessins")
        << joint({"o", "x", "v", "0", "oo", "ox", "xo", "vo", "o0", "0o"}) << true << false;
    QTest::newRow("préfixes fréquents")
        << joint({"cha", "che", "chi", "cho", "eau", "ooo", "oox", "oo0"}) << false << false;
    QTest::newRow("un mot ordinaire") << QByteArray("chat") << true << false;
}

// On the 100,000 drawings, a search of one-letter words found in every drawing is answered,
// and does not cost the server the 14 s of CPU it took when every word was a prefix and every
// match was ranked: what bounds the cost is checked, not the time, which depends on the
// machine (bench/recherche.sh measures it). Short words match whole words only (the frequent
// prefixes find nothing), and a word found everywhere is ranked over the first matches in
// the gallery's order (5,000: the first five categories), not over the 100,000.
void TestGaleriesStockage::rechercheCouteuseBornee() {
    QFETCH(QByteArray, mots);
    QFETCH(bool, trouve);
    QFETCH(bool, partout);
    if (!QFile::exists(grandeGalerie()))
        ecritGrandeGalerie(grandeGalerie());
    // One server for every row: a start reads the 100,000 files again.
    if (!grandServeur_) {
        grandServeur_ = std::make_unique<Serveur>();
        QVERIFY2(grandServeur_->demarre(grandeGalerie(), grandeBase(), 120000),
                 qPrintable(grandServeur_->erreur));
        // Searched once its index is known, built or found up to date.
        QVERIFY2(grandServeur_->attendLigne("Index de recherche ", 120000),
                 grandServeur_->journal().constData());
    }
    Serveur& s = *grandServeur_;
    QVERIFY(s.get("aff=cpt").corps.endsWith("\n100000\n"));
    const qint64 avant = s.tempsCpuMs();
    QVERIFY(avant >= 0);
    const ReponseHttp r = s.get("aff=rech&req=" + mots);
    const qint64 cout = s.tempsCpuMs() - avant;
    QCOMPARE(r.statut, 200);
    QVERIFY2(reponseRechercheBienFormee(r.corps), r.corps.left(300).constData());
    QCOMPARE(!r.corps.isEmpty(), trouve);
    // The category of every drawing found ("Categorie 012/Serie 03/045.txt,2").
    int derniere = 0;
    for (const QByteArray& ligne : r.corps.split('\n')) {
        if (ligne.isEmpty())
            continue;
        QVERIFY2(ligne.startsWith("Categorie "), ligne.constData());
        bool nombre = false;
        derniere = std::max(derniere, ligne.mid(10, 3).toInt(&nombre));
        QVERIFY2(nombre, ligne.constData());
    }
    qInfo("%lld lignes, jusqu'à la catégorie %d, %lld ms de CPU", r.corps.count('\n'), derniere,
          cout);
    // Ranked over every match, the best would come from all over the gallery.
    if (partout)
        QVERIFY2(derniere <= 10, qPrintable(QStringLiteral("catégorie %1").arg(derniere)));
    else if (trouve)
        QVERIFY2(derniere > 10, qPrintable(QStringLiteral("catégorie %1").arg(derniere)));
}

// 128 costly searches at once on the 100,000 drawings: they wait for one another, not the
// web pages, the comments and the drawings for them. Those are answered while most searches
// are still waiting (behind the searches, as they were on one pool, they came after nearly
// all), and every search is answered. Each search is another phrase of eight words found in
// nearly every drawing: none is answered from another's kept answer.
void TestGaleriesStockage::pagesPendantRecherchesCouteuses() {
    if (!QFile::exists(grandeGalerie()))
        ecritGrandeGalerie(grandeGalerie());
    if (!grandServeur_) {
        grandServeur_ = std::make_unique<Serveur>();
        QVERIFY2(grandServeur_->demarre(grandeGalerie(), grandeBase(), 120000),
                 qPrintable(grandServeur_->erreur));
        // Searched once its index is known, built or found up to date.
        QVERIFY2(grandServeur_->attendLigne("Index de recherche ", 120000),
                 grandServeur_->journal().constData());
    }
    Serveur& s = *grandServeur_;
    constexpr int kRecherches = 128;
    std::atomic<int> lancees{0}, finies{0}, malFormees{0};
    std::vector<std::thread> chercheurs;
    for (int i = 0; i < kRecherches; ++i)
        chercheurs.emplace_back([&, i] {
            ++lancees;
            QByteArray phrase = "o";
            for (int k = 0; k < 7; ++k)
                phrase += (i >> k) & 1 ? ".x" : ".o";
            // Each waits its turn behind the others: a long while on a busy machine.
            const ReponseHttp r = getHttp(s.port(), "/zaq/galeries/?aff=rech&req=" + phrase,
                                          QStringLiteral("127.0.8.%1").arg(1 + i / 16), 60000);
            if (r.statut != 200 || !reponseRechercheBienFormee(r.corps))
                ++malFormees;
            ++finies;
        });
    // The searches are sent before the first page is asked for: the server holds their
    // connections (besides the one asking), or has answered them.
    const auto ouvertes = [&] {
        const QByteArray m = getHttp(s.port(), "/metriques").corps;
        const QByteArray nom = "\ngaleries_connexions_ouvertes ";
        const qsizetype i = m.indexOf(nom);
        return i < 0 ? -1 : m.mid(i + nom.size(), m.indexOf('\n', i + 1) - i - nom.size()).toInt();
    };
    QElapsedTimer envoi;
    envoi.start();
    while (ouvertes() - 1 + finies < kRecherches && envoi.elapsed() < 60000)
        QThread::msleep(10);
    QCOMPARE(lancees.load(), kRecherches);
    const QList<QByteArray> cibles = {
        QByteArray("/"),
        QByteArray("/zaq/galeries/?aff=comm&filename=Categorie%20001/Serie%2001/1.txt"),
        QByteArray("/zaq/galeries/?aff=dessin&filename=Categorie%20002/Serie%2002/2.txt")};
    // For each page, the searches answered when its first answer came, and how many of its
    // answers came while fewer than half of them were.
    QList<int> finiesALaPremiere(cibles.size(), -1), avantLaMoitie(cibles.size(), 0);
    int servies = 0;
    QElapsedTimer total;
    total.start();
    while (finies < kRecherches && total.elapsed() < 60000) {
        for (qsizetype c = 0; c < cibles.size(); ++c) {
            const ReponseHttp r = getHttp(s.port(), cibles[c]);
            const int alors = finies;
            QCOMPARE(r.statut, 200);
            ++servies;
            if (finiesALaPremiere[c] < 0)
                finiesALaPremiere[c] = alors;
            if (alors < kRecherches / 2)
                ++avantLaMoitie[c];
        }
        QThread::msleep(20);
    }
    for (auto& t : chercheurs)
        t.join();
    qInfo("%d answers during %d searches (%lld ms); searches answered at the first page, "
          "comments and drawing: %d, %d, %d; answers of each before half of them: %d, %d, %d",
          servies, kRecherches, total.elapsed(), finiesALaPremiere[0], finiesALaPremiere[1],
          finiesALaPremiere[2], avantLaMoitie[0], avantLaMoitie[1], avantLaMoitie[2]);
    QCOMPARE(finies.load(), kRecherches);
    QCOMPARE(malFormees.load(), 0);
    QVERIFY(servies >= 3);
    for (qsizetype c = 0; c < cibles.size(); ++c)
        QVERIFY2(avantLaMoitie[c] >= 2,
                 qPrintable(QStringLiteral("%1: %2 answers before half the searches, the first "
                                           "when %3 of %4 were answered")
                                .arg(QString::fromLatin1(cibles[c]))
                                .arg(avantLaMoitie[c])
                                .arg(finiesALaPremiere[c])
                                .arg(kRecherches)));
}

void TestGaleriesStockage::cleanupTestCase() {
    if (grandServeur_)
        QVERIFY(grandServeur_->arrete());
    grandServeur_.reset();
}

LUMENAR_TEST_MAIN(TestGaleriesStockage)
#include "test_galeries_stockage.moc"
