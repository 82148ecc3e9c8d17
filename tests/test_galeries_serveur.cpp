// SPDX-License-Identifier: GPL-3.0-or-later
// The real galeries-serveur, started on a free loopback port with a small gallery written
// by the test, queried over raw sockets so the exact bytes are seen. Run as is on an SQLite
// file; with LUMENAR_TEST_STOCKAGE=postgresql the same tests run on a PostgreSQL database of
// their own, made in the cluster LUMENAR_TEST_POSTGRESQL names.
#include "basedetest.h"
#include "exige.h"
#include "fichiersdetest.h"
#include "gzipdetest.h"
#include "serveurreel.h"
#include "testmain.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>
#include <QtTest>

#include <QRegularExpression>

#include <atomic>
#include <csignal>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Reponse = ReponseHttp;

// The "Connection: close" header matters to the callers: their read loops run until the server
// closes the socket, so without it each answer would last until the 10 s wait gives up. The target
// goes in as it stands, already percent-encoded.
QByteArray demandeBrute(const QByteArray& cible) {
    return "GET " + cible + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

using lumenar::test::ecrit;

// Plain ASCII, so the bytes are the same in the file and in the windows-1252 answer, and tests can
// append this constant to an expected "0|0|0|[F]" header. The doubled backslashes are single ones
// in the drawing.
const QByteArray kChat = " /\\_/\\\n( o.o )\n";

// The bytes `demande` gets from 127.0.0.1:`port`, the server closing after its answer.
ReponseHttp envoieBrut(quint16 port, const QByteArray& demande) {
    // A failed connection gives back a default-constructed answer instead of stopping the test
    // here; the caller's check of the status then has to catch it.
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    if (!s.waitForConnected(5000))
        return {};
    // No event loop runs here, so the bytes written are pushed out while waitForReadyRead waits
    // below.
    s.write(demande);
    QByteArray brut;
    // waitForReadyRead turns false when the peer closes or after 10 s of silence, and either ends
    // the loop. The last chunk may come with the close itself, after the state has left
    // ConnectedState, which is why one more readAll follows the loop.
    while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(10000))
        brut += s.readAll();
    return decoupeHttp(brut + s.readAll());
}

QByteArray decompresseGzip(const QByteArray& gz) {
    // The leading :: names the helper at global scope rather than this wrapper of the same name.
    // The string_view only borrows the buffer of gz, which outlives the call.
    return QByteArray::fromStdString(
        ::decompresseGzip(std::string_view(gz.constData(), size_t(gz.size()))));
}
// A marker written outside the gallery and also in a category folder; traversee looks for it in
// every answer, so it must not occur in any drawing or message.
const QByteArray kSecret = "SECRET-HORS-GALERIE";

// A refusal as the server sends it: the line a browser shows, then the line of its reason.
QByteArray refus(const QByteArray& texte, const QByteArray& motif) {
    // Both arguments are windows-1252 bytes, as the server sends them, and the result is the whole
    // body: tests compare it exactly, the final newline included.
    return texte + "\nMotif : " + motif + "\n";
}
// \xe9 and \xe0 are the windows-1252 é and à. Elsewhere such literals are cut in two after the
// escape when the next letter is a hexadecimal digit, because C++ would otherwise read that letter
// as part of the escape.
const QByteArray kDejaVote = refus("Vous avez d\xe9j\xe0 vot\xe9 pour ce dessin.",
                                   "Un vote de votre adresse compte d\xe9j\xe0 pour ce dessin.");

} // namespace

// QtTest calls init and cleanup around each data row, not just around each function, so every row
// starts with a fresh gallery, an empty database and a newly started server. Votes or comments of
// one row can't reach another, and rows may assume the counts start at zero.
class TestGaleriesServeur : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    // QtTest pairs a slot with the one named the same plus _data: the latter fills the table, and
    // the former then runs once per row and reads its columns with QFETCH.
    void reponsesExactes_data();
    void reponsesExactes();
    void traversee_data();
    void traversee();
    void metacaracteresSql();
    void limitesDesVotes_data();
    void limitesDesVotes();
    void unVoteParAdresse();
    void unVoteParVisiteur();
    void commentairesLimitesParVisiteur();
    void limitesDesCommentaires_data();
    void limitesDesCommentaires();
    void balisesDesVisiteurs();
    void statistiques();
    void votesConcurrents();
    void redemarrageGardeTout();
    void relectureSurSighup();
    void etiquetteDesCategoriesSansCache();
    void requeteTropLongue();
    void rechercheBornee();
    void rechercheTermesComptes_data();
    void rechercheTermesComptes();
    void rechercheBorneeDansLaBase();
    void entetesDeChaqueReponse_data();
    void entetesDeChaqueReponse();
    void siCorrespond_data();
    void siCorrespond();
    void etiquettesEtReponsesGardees_data();
    void etiquettesEtReponsesGardees();
    void lecturesSansBloquerLeFilReseau_data();
    void lecturesSansBloquerLeFilReseau();
    void lecturesEnsembleChacuneLaSienne();
    void compressionDesPages_data();
    void compressionDesPages();
    void planDuSite_data();
    void planDuSite();

private:
    // Starts the server on the current dir_ and base_, with `autres` added at the end of its
    // command line. A test that wants other options calls arrete first, then this.
    void demarre(const QStringList& autres = {});
    void arrete();
    // `source` is the loopback address the request comes from. The server counts votes by address,
    // so a second voter is simply another address such as 127.0.0.2.
    Reponse get(const QByteArray& cible, const QString& source = QStringLiteral("127.0.0.1"));
    // The query is appended untouched, so values with spaces, accents or reserved characters must
    // be percent-encoded by the caller.
    QByteArray requete(const QByteArray& query) { return "/zaq/galeries/?" + query; }

    // Holds the gallery, the file outside it and, on SQLite, the database. Resetting the pointer
    // deletes the whole directory, so the server has to be stopped before.
    std::unique_ptr<QTemporaryDir> dir_;
    // Null between arrete and the next demarre; arrete relies on this to be callable twice.
    std::unique_ptr<QProcess> serveur_;
    // Set anew by each demarre. Code that keeps a copy across a restart would talk to a port
    // nobody listens on.
    quint16 port_ = 0;
    // Null on an SQLite run, so a test that dereferences it has to skip itself first when
    // surPostgresql() is false.
    std::unique_ptr<lumenar::test::BaseDeTest> postgresql_;
    // Set once by init and left alone by arrete and demarre, which is how a restarted server finds
    // the votes and comments of the one before.
    QString base_; // --base: the SQLite file or the database's URI
};

void TestGaleriesServeur::initTestCase() {
    // Only a PostgreSQL run has something to require before the tests start; on SQLite this
    // function does nothing.
    if (lumenar::test::surPostgresql())
        LUMENAR_EXIGE(lumenar::test::postgresqlAbsent());
}

// Files and database come first and the server last, because it is given both on its command line.
// The four drawings written here, in three subcategories of two categories, are where the
// "2\n3\n4\n" of many tests comes from.
void TestGaleriesServeur::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    const QString g = dir_->filePath("galerie");
    ecrit(g + "/Animaux/Chats/1.txt", kChat);
    // Written with CR LF on purpose: reponsesExactes expects the same text with bare LF.
    ecrit(g + "/Animaux/Chats/12.txt", "chat noir\r\nfin\r\n");
    // UTF-8 in the file, one windows-1252 byte (\xe9) in the answer. The literal is cut before
    // "dor" because d is a hexadecimal digit and would be taken into the escape.
    ecrit(g + "/Animaux/Chiens/3.txt", "M\xc3\xa9"
                                       "dor le chien\n");
    // Two cases in one drawing. The folder names hold a colon and a comma, which separate fields
    // in the answers to aff=cat and aff=rech, so the server shows "-" and \x82 in their place. The
    // text holds a lone \xe2, which is not valid UTF-8, and is expected back unchanged.
    ecrit(g + QStringLiteral("/Été: plage/Sable, mer/7.txt"), "ch\xe2teau de sable\n");
    // Next to the gallery folder, one ".." away from it: the target of the climbing paths in
    // traversee_data.
    ecrit(dir_->filePath("secret.txt"), kSecret);
    // Inside the gallery, but directly in a category and without a number for a name. It is not
    // counted among the four drawings and must not be served as one.
    ecrit(g + "/Animaux/secret.txt", kSecret);
    // Just a path at this point; nothing in init creates the file. On PostgreSQL the value is
    // replaced by the URI of the database made below.
    base_ = dir_->filePath("base.sqlite");
    if (lumenar::test::surPostgresql()) {
        postgresql_ = std::make_unique<lumenar::test::BaseDeTest>();
        QString erreur;
        QVERIFY2(postgresql_->cree(&erreur), qPrintable(erreur));
        base_ = postgresql_->uri();
    }
    demarre();
}

// The order matters: the server goes first since it uses the database and the directory. When a
// check in arrete fails it returns from arrete alone, so the two resets still run.
void TestGaleriesServeur::cleanup() {
    arrete();
    postgresql_.reset();
    dir_.reset();
}

void TestGaleriesServeur::demarre(const QStringList& autres) {
    serveur_ = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The server writes dates into comments, and metacaracteresSql compares them with the current
    // UTC date; a machine in another time zone would otherwise give another day for part of the
    // day. The rest of the environment is kept.
    env.insert("TZ", "UTC");
    serveur_->setProcessEnvironment(env);
    QString erreur;
    port_ = lanceGaleriesServeur(
        *serveur_,
        QStringList{"--galerie", dir_->filePath("galerie"), "--base", base_, "--fils", "8"} +
            autres,
        &erreur);
    // A failure here is recorded by QtTest but returns from demarre only: the calling test goes on
    // with a port of 0, and its later failures are consequences of this one.
    QVERIFY2(port_ > 0, qPrintable(erreur));
}

void TestGaleriesServeur::arrete() {
    // Tests that restart the server, and cleanup after them, may call this with nothing running.
    if (!serveur_)
        return;
    serveur_->terminate(); // SIGTERM: the server stops cleanly
    // These checks make each test also a test of the shutdown: the server has 10 s to end by
    // itself, normally and with code 0. Being killed by the signal would count as a crash and fail
    // the second check.
    QVERIFY(serveur_->waitForFinished(10000));
    QCOMPARE(serveur_->exitStatus(), QProcess::NormalExit);
    QCOMPARE(serveur_->exitCode(), 0);
    serveur_.reset();
}

Reponse TestGaleriesServeur::get(const QByteArray& cible, const QString& source) {
    return getHttp(port_, cible, source);
}

void TestGaleriesServeur::reponsesExactes_data() {
    // The query is already percent-encoded in windows-1252, and corps is the whole expected body
    // in the same encoding.
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<int>("statut");
    QTest::addColumn<QByteArray>("corps");
    // Parameters that go with the command without changing its answer: the row "cpt sans
    // paramètres communs" leaves them out and expects the same bytes.
    const QByteArray commun = "&tm=45296&protocole=1.2&client=Lumenar%20ASCII";
    // A category is a line "_Name"; a subcategory is " |_Name:path", and that path is what aff_cat
    // and dessin take back. The names are the displayed ones, with "-" and \x82, not those of the
    // folders on disk.
    QTest::newRow("cat")
        << "aff=cat" + commun << 200
        << QByteArray("_Animaux\n |_Chats:Animaux/Chats\n |_Chiens:Animaux/Chiens\n"
                      "_\xc9t\xe9- plage\n |_Sable\x82 mer:\xc9t\xe9- plage/Sable\x82 mer\n");
    // Categories, subcategories and drawings, in that order.
    QTest::newRow("cpt") << "aff=cpt" + commun << 200 << QByteArray("2\n3\n4\n");
    QTest::newRow("cpt sans paramètres communs")
        << QByteArray("aff=cpt") << 200 << QByteArray("2\n3\n4\n");
    // File names come in numeric order; relectureSurSighup adds a 2.txt and expects it between
    // these two, where a sort by text would put it last.
    QTest::newRow("aff_cat") << "aff=aff_cat&cat=Animaux/Chats" + commun << 200
                             << QByteArray("1.txt\n12.txt\n");
    // The path as aff=cat lists it: %C9 and %E9 are É and é, %82 is the low quotation mark that
    // replaces the comma. The server has to find the folder "Été: plage/Sable, mer" from it.
    QTest::newRow("aff_cat accents") << "aff=aff_cat&cat=%C9t%E9-%20plage/Sable%82%20mer" + commun
                                     << 200 << QByteArray("7.txt\n");
    QTest::newRow("aff_cat inconnue") << "aff=aff_cat&cat=Animaux/Loups" + commun << 404
                                      << QByteArray("Sous-cat\xe9gorie introuvable.\n");
    // The body starts with the average mark, the number of votes and the number of comments, each
    // followed by a bar, then "[F]" and the text of the drawing. Without votes the average is 0.
    QTest::newRow("dessin") << "aff=dessin&filename=Animaux/Chats/1.txt" + commun << 200
                            << "0|0|0|[F]" + kChat;
    QTest::newRow("dessin CR LF") << "aff=dessin&filename=Animaux/Chats/12.txt" + commun << 200
                                  << QByteArray("0|0|0|[F]chat noir\nfin\n");
    QTest::newRow("dessin utf-8") << "aff=dessin&filename=Animaux/Chiens/3.txt" + commun << 200
                                  << QByteArray("0|0|0|[F]M\xe9"
                                                "dor le chien\n");
    // The slashes are encoded as %2F here, and must separate folders just as bare ones do.
    QTest::newRow("dessin accents")
        << "aff=dessin&filename=%C9t%E9-%20plage%2FSable%82%20mer%2F7.txt" + commun << 200
        << QByteArray("0|0|0|[F]ch\xe2teau de sable\n");
    QTest::newRow("dessin inconnu") << "aff=dessin&filename=Animaux/Chats/2.txt" + commun << 404
                                    << QByteArray("Dessin introuvable.\n");
    QTest::newRow("comm vide") << "aff=comm&filename=Animaux/Chats/1.txt" + commun << 200
                               << QByteArray(
                                      "Aucun commentaire pour ce dessin. Soyez le premier !\n");
    // The search ignores accents: "chateau" finds "château". A result line is a path, a comma and
    // a level, where 0 is a category, 1 a subcategory and 2 a drawing, and the file's number is
    // padded to three digits.
    QTest::newRow("rech texte sans accent")
        << "aff=rech&req=chateau" + commun << 200
        << QByteArray("\xc9t\xe9- plage/Sable\x82 mer/007.txt,2\n");
    QTest::newRow("rech catégorie")
        << "aff=rech&req=ETE" + commun << 200 << QByteArray("\xc9t\xe9- plage,0\n");
    // One word gives two results, one from the name of the folder "Chiens" and one for the drawing
    // in it, the shallower level first.
    QTest::newRow("rech nom et texte")
        << "aff=rech&req=chien" + commun << 200
        << QByteArray("Animaux/Chiens,1\nAnimaux/Chiens/003.txt,2\n");
    // The start of a word is enough, and the accent may be typed: "méd" finds "Médor".
    QTest::newRow("rech préfixe") << "aff=rech&req=m%E9d" + commun << 200
                                  << QByteArray("Animaux/Chiens/003.txt,2\n");
    // OR, NEAR( and a lone quotation mark mean something to a full-text engine. The answer
    // expected is an empty 200, not an error and not the results that "chat" alone would give.
    QTest::newRow("rech syntaxe fts")
        << "aff=rech&req=chat%20OR%20NEAR(%22" + commun << 200 << QByteArray();
    // Finds nothing here; relectureSurSighup adds a drawing with "zèbre" and expects the same
    // search to find it.
    QTest::newRow("rech rien") << "aff=rech&req=zebre" + commun << 200 << QByteArray();
    QTest::newRow("vote") << "aff=vote&note=4&filename=Animaux/Chats/1.txt" + commun << 200
                          << QByteArray("OK\n");
    QTest::newRow("pcomm") << "aff=pcomm&filename=Animaux/Chats/1.txt&nom=Zo%E9&mess=Joli" + commun
                           << 200 << QByteArray("OK\n");
    QTest::newRow("commande inconnue") << "aff=supprime" + commun << 400
                                       << QByteArray("Requ\xeate invalide : commande inconnue.\n");
    QTest::newRow("sans aff")
        << QByteArray("tm=3") << 400
        << QByteArray("Requ\xeate invalide : param\xe8tre \xab aff \xbb manquant.\n");
    QTest::newRow("sans filename")
        << QByteArray("aff=dessin") << 400
        << QByteArray("Requ\xeate invalide : param\xe8tre \xab filename \xbb manquant.\n");
    // Z is no hexadecimal digit, so the escape can't be decoded. The whole request is refused
    // instead of taking the text literally.
    QTest::newRow("codage cassé") << QByteArray("aff=dessin&filename=%ZZ") << 400
                                  << QByteArray("Requ\xeate invalide : codage %XX incorrect.\n");
    // Refused even though both values are the same, so the server never has to choose between two.
    QTest::newRow("paramètre en double")
        << QByteArray("aff=vote&note=5&note=5&filename=Animaux/Chats/1.txt") << 400
        << QByteArray("Requ\xeate invalide : param\xe8tre en double : note.\n");
}

void TestGaleriesServeur::reponsesExactes() {
    QFETCH(QByteArray, query);
    QFETCH(int, statut);
    QFETCH(QByteArray, corps);
    const Reponse r = get(requete(query));
    QCOMPARE(r.statut, statut);
    // The whole body is compared, so an extra space or a missing final newline fails. The
    // Content-Type is looked up in the raw headers, which are also what a failure prints.
    QCOMPARE(r.corps, corps);
    QVERIFY2(r.entetes.contains("Content-Type: text/plain; charset=windows-1252"),
             r.entetes.constData());
}

void TestGaleriesServeur::traversee_data() {
    QTest::addColumn<QByteArray>("cible");
    const QByteArray d = "/zaq/galeries/?aff=dessin&filename=";
    QTest::newRow("remontée") << d + "../secret.txt";
    // From Animaux/Chats, three steps up lead through Animaux and the gallery to the temporary
    // directory, where secret.txt does exist: the path would give its content if it were followed.
    QTest::newRow("remontée profonde") << d + "Animaux/Chats/../../../secret.txt";
    // The same climb with the slashes encoded, which a check made before decoding would not see.
    QTest::newRow("remontée codée") << d + "Animaux%2F..%2F..%2Fsecret.txt";
    QTest::newRow("fichier de catégorie") << d + "Animaux/secret.txt";
    QTest::newRow("absolu") << d + "/etc/passwd";
    QTest::newRow("absolu codé") << d + "%2Fetc%2Fpasswd";
    // Cut at the null byte, this would name a drawing that exists. The test wants a refusal, so
    // the name has to be judged as a whole.
    QTest::newRow("nul") << d + "Animaux/Chats/1.txt%00/../../../secret.txt";
    // A folder name of 4000 letters is longer than the 255 bytes that usual file systems accept
    // for one name.
    QTest::newRow("trop long") << d + QByteArray(4000, 'a') + "/1.txt";
    QTest::newRow("commentaires") << QByteArray("/zaq/galeries/?aff=comm&filename=../secret.txt");
    QTest::newRow("sous-catégorie") << QByteArray("/zaq/galeries/?aff=aff_cat&cat=..");
    QTest::newRow("sous-catégorie absolue") << QByteArray("/zaq/galeries/?aff=aff_cat&cat=/etc");
    // These last two rows climb in the URL's path rather than in a parameter, bare and then with
    // %2e for each dot.
    QTest::newRow("chemin") << QByteArray("/zaq/galeries/../../secret.txt");
    QTest::newRow("chemin codé") << QByteArray("/zaq/galeries/%2e%2e/%2e%2e/secret.txt");
}

void TestGaleriesServeur::traversee() {
    QFETCH(QByteArray, cible);
    const Reponse r = get(cible);
    // Either status is a proper refusal, and the rows don't say which applies. What counts comes
    // next: neither the marker nor "root:", which lines of /etc/passwd would show, is in the body.
    QVERIFY2(r.statut == 400 || r.statut == 404, QByteArray::number(r.statut).constData());
    QVERIFY(!r.corps.contains(kSecret));
    QVERIFY(!r.corps.contains("root:"));
    // Still serving.
    QCOMPARE(get(requete("aff=cpt")).corps, QByteArray("2\n3\n4\n"));
}

void TestGaleriesServeur::metacaracteresSql() {
    // Quotes, semicolons, comment marks and placeholders ($1, ?1, %s) have to come back byte for
    // byte: text pasted into a statement would break it or change here.
    const QByteArray nom = "Robert'); DROP TABLE commentaires;--";
    const QByteArray mess = "100% \"s\xfbr\" ' OR 1=1; -- %s \\ `x` $1 ?1";
    const QByteArray q = "aff=pcomm&filename=Animaux/Chats/1.txt&nom=" + nom.toPercentEncoding() +
                         "&mess=" + mess.toPercentEncoding();
    QCOMPARE(get(requete(q)).corps, QByteArray("OK\n"));
    const Reponse r = get(requete("aff=comm&filename=Animaux/Chats/1.txt"));
    // The time of day can't be known in advance, so its five characters are copied from the answer
    // itself: they start three bytes after the beginning of " à ". Only the place and length of
    // the time are checked, while the name, the date and the message are compared exactly.
    QCOMPARE(r.corps, "<g>" + nom + "</g>, le " +
                          QDateTime::currentDateTimeUtc().toString("dd/MM/yyyy").toLatin1() +
                          " \xe0 " + r.corps.mid(r.corps.indexOf(" \xe0 ") + 3, 5) + " :\n" + mess +
                          "\n");
    QCOMPARE(get(requete("aff=vote&note=2&filename=Animaux/Chats/1.txt")).corps,
             QByteArray("OK\n"));
    QCOMPARE(get(requete("aff=dessin&filename=Animaux/Chats/1.txt")).corps, "2|1|1|[F]" + kChat);
    // A search made of SQL and FTS syntax finds nothing and breaks nothing.
    const Reponse rech =
        get(requete("aff=rech&req=" + QByteArray("'; DROP TABLE votes; --").toPercentEncoding()));
    // The status alone is checked for the search; the proof that the votes table is still there is
    // the drawing's header, which must still count one vote and one comment.
    QCOMPARE(rech.statut, 200);
    QCOMPARE(get(requete("aff=dessin&filename=Animaux/Chats/1.txt")).corps, "2|1|1|[F]" + kChat);
}

void TestGaleriesServeur::limitesDesVotes_data() {
    QTest::addColumn<QByteArray>("note");
    // "44" is two valid digits but no valid mark, and "3.5" must not be rounded. The empty string
    // can't name a row well, so it is shown as "vide".
    for (const char* n : {"0", "6", "-1", "3.5", "abc", "", "%35", "44"})
        QTest::newRow(n[0] ? n : "vide") << QByteArray(n);
}

void TestGaleriesServeur::limitesDesVotes() {
    QFETCH(QByteArray, note);
    const Reponse r = get(requete("aff=vote&note=" + note + "&filename=Animaux/Chats/1.txt"));
    if (note == "%35") { // "5", encoded: an ordinary vote
        QCOMPARE(r.corps, QByteArray("OK\n"));
        return;
    }
    // A refused vote is still a 200: the client tells it from an accepted one by the text alone.
    // That is why the refusal must not contain "ok" in any mix of cases, which the check after the
    // comparison makes sure of.
    QCOMPARE(r.statut, 200);
    QCOMPARE(r.corps,
             refus("La note doit \xeatre un nombre entier de 1 \xe0 5.", "Note hors de 1 \xe0 5."));
    QVERIFY(!r.corps.toLower().contains("ok"));
    // A refusal leaves no trace: the average and both counts stay at zero.
    QCOMPARE(get(requete("aff=dessin&filename=Animaux/Chats/1.txt")).corps, "0|0|0|[F]" + kChat);
}

void TestGaleriesServeur::unVoteParAdresse() {
    const QByteArray q = "aff=vote&note=5&filename=Animaux/Chats/1.txt";
    QCOMPARE(get(requete(q)).corps, QByteArray("OK\n"));
    const Reponse deuxieme = get(requete("aff=vote&note=1&filename=Animaux/Chats/1.txt"));
    QCOMPARE(deuxieme.statut, 200);
    // The second mark differs from the first, so a server that replaced the vote instead of
    // refusing it would show in the average checked further down.
    QCOMPARE(deuxieme.corps, kDejaVote);
    QVERIFY(!deuxieme.corps.toLower().contains("ok"));
    // Another address, another vote; the same address on another drawing too.
    QCOMPARE(get(requete("aff=vote&note=2&filename=Animaux/Chats/1.txt"), "127.0.0.2").corps,
             QByteArray("OK\n"));
    QCOMPARE(get(requete("aff=vote&note=3&filename=Animaux/Chats/12.txt")).corps,
             QByteArray("OK\n"));
    // The marks 5 and 2 give 7 / 2 = 3.5 over two votes. Had the refused 1 been counted, there
    // would be three votes and another average.
    QCOMPARE(get(requete("aff=dessin&filename=Animaux/Chats/1.txt")).corps, "3.5|2|0|[F]" + kChat);
    // The same drawing written with leading zeros is the same drawing.
    QCOMPARE(get(requete("aff=vote&note=1&filename=Animaux/Chats/001.txt")).corps, deuxieme.corps);
    // The folder is called "ok" on purpose: a refusal that repeated the path would contain the
    // very word a client takes for success.
    const Reponse inconnu = get(requete("aff=vote&note=3&filename=Book/ok/1.txt"));
    QCOMPARE(inconnu.corps,
             refus("Ce dessin n'existe pas sur le serveur.", "Dessin absent de la galerie."));
}

// Behind the trusted proxy a visitor is one IPv4 address or one IPv6 /64, whatever zone its
// address is written with: the addresses of one network vote once per drawing.
void TestGaleriesServeur::unVoteParVisiteur() {
    arrete();
    demarre({"--mandataire", "127.0.0.1"});
    const QByteArray chat = "Animaux/Chats/1.txt";
    // The TCP connection is the same for all, from the proxy's address; `transmis` is the visitor
    // the server should count. The mark is 5 each time, so the average at the end is 5 whatever
    // the number of votes.
    const auto vote = [this](const QByteArray& transmis, const QByteArray& fichier) {
        return getHttp(port_, requete("aff=vote&note=5&filename=" + fichier), "127.0.0.1", 10000,
                       "X-Forwarded-For: " + transmis + "\r\n")
            .corps;
    };
    // Tries n visitors whose addresses are `debut` followed by 1, 2 and so on in hexadecimal, and
    // gives back how many votes were accepted. With a `debut` that ends in "%", the number becomes
    // the zone instead of the end of the address.
    const auto acceptes = [&](const QByteArray& debut, const QByteArray& fichier, int n) {
        int oui = 0;
        for (int i = 1; i <= n; ++i)
            oui += vote(debut + QByteArray::number(i, 16), fichier) == "OK\n";
        return oui;
    };
    const QByteArray deja = kDejaVote;
    // The addresses go from 2001:db8:1::1 to 2001:db8:1::1e, all in the network 2001:db8:1:0::/64,
    // so one vote passes out of thirty.
    QCOMPARE(acceptes("2001:db8:1::", chat, 30), 1);
    // The second half of the address is quite different, but the first four groups are the same:
    // still the same visitor.
    QCOMPARE(vote("2001:db8:1:0:ffff:1:2:3", chat), deja);
    // One address with twenty different zones, in a network that hasn't voted yet. If the zone
    // counted, all twenty votes would pass.
    QCOMPARE(acceptes("fe80::1%", chat, 20), 1);
    QCOMPARE(acceptes("2001:db8:0:3::1%", chat, 20), 1);
    // Without a zone, then with one that is a name: neither makes another visitor of this network.
    QCOMPARE(vote("2001:db8:0:3::9", chat), deja);
    QCOMPARE(vote("2001:db8:0:3::9%eth0", chat), deja);
    // Another network, two IPv4 addresses side by side: a vote each; the same network on
    // another drawing too.
    QCOMPARE(vote("2001:db8:1:1::1", chat), QByteArray("OK\n"));
    QCOMPARE(vote("10.0.0.1", chat), QByteArray("OK\n"));
    QCOMPARE(vote("10.0.0.2", chat), QByteArray("OK\n"));
    QCOMPARE(vote("::ffff:10.0.0.2%1", chat), deja);
    QCOMPARE(vote("2001:db8:1::1e", "Animaux/Chats/12.txt"), QByteArray("OK\n"));
    // A zone that is no name is no address: refused, and nobody has voted.
    for (const QByteArray& illisible :
         {QByteArray("fe80::9%"), QByteArray("10.0.0.3%1"), QByteArray("fe80::9%1%2")})
        QCOMPARE(vote(illisible, "Animaux/Chiens/3.txt"),
                 refus("Le serveur n'a pas pu enregistrer votre demande, r\xe9"
                       "essayez plus tard.",
                       "Adresse du visiteur inconnue."));
    QCOMPARE(get(requete("aff=dessin&filename=" + chat)).corps, "5|6|0|[F]" + kChat);
    // Only the six characters of the counts matter; the text of the drawing after them is left
    // out.
    QCOMPARE(get(requete("aff=dessin&filename=Animaux/Chiens/3.txt")).corps.left(6),
             QByteArray("0|0|0|"));
}

// The limits on comments count the same visitor: a zone is no way round them.
void TestGaleriesServeur::commentairesLimitesParVisiteur() {
    arrete();
    demarre({"--mandataire", "127.0.0.1"});
    // The number i makes each message different, so none can be refused for repeating another one.
    const auto commente = [this](const QByteArray& transmis, int i) {
        return getHttp(port_,
                       requete("aff=pcomm&filename=Animaux/Chats/1.txt&nom=Ana&mess=m" +
                               QByteArray::number(i)),
                       "127.0.0.1", 10000, "X-Forwarded-For: " + transmis + "\r\n")
            .corps;
    };
    int acceptes = 0;
    // Twelve comments from one address, each under another zone; the first five pass and the rest
    // meet the limit of five a minute.
    for (int i = 1; i <= 12; ++i)
        acceptes += commente("2001:db8:0:3::1%" + QByteArray::number(i), i) == "OK\n";
    QCOMPARE(acceptes, 5);
    acceptes = 0;
    // Here both the address and the zone change each time, but all the addresses are in fe80::/64.
    // The count starts again from zero because this network has not written anything yet.
    for (int i = 1; i <= 12; ++i)
        acceptes += commente("fe80::" + QByteArray::number(i) + "%" + QByteArray::number(i),
                             100 + i) == "OK\n";
    QCOMPARE(acceptes, 5);
    // An address not used before, in the network that has already spent its five comments: the
    // refusal gives the limit as its reason.
    QCOMPARE(commente("2001:db8:0:3::abcd", 200),
             refus("Le serveur n'a pas pu enregistrer votre demande, r\xe9"
                   "essayez plus tard.",
                   "Limite de 5 commentaires par minute atteinte pour votre adresse."));
    QCOMPARE(commente("2001:db8:0:4::1%1", 201), QByteArray("OK\n"));
    // Five from each of the two networks and one from 2001:db8:0:4 make eleven; a refused comment
    // must not be counted. Eight characters reach just past the two-digit number.
    QCOMPARE(get(requete("aff=dessin&filename=Animaux/Chats/1.txt")).corps.left(8),
             QByteArray("0|0|11|["));
}

void TestGaleriesServeur::limitesDesCommentaires_data() {
    QTest::addColumn<QByteArray>("nom");
    QTest::addColumn<QByteArray>("mess");
    QTest::addColumn<QByteArray>("reponse");
    const QByteArray ok = "OK\n";
    QTest::newRow("ordinaire") << QByteArray("Zo\xe9") << QByteArray("Joli !") << ok;
    // The two limits, 64 for the name and 255 for the message, are tried at the last length
    // accepted and at the first one refused.
    QTest::newRow("nom de 64") << QByteArray(64, 'n') << QByteArray("m") << ok;
    QTest::newRow("nom de 65") << QByteArray(65, 'n') << QByteArray("m")
                               << refus("Le nom ne doit pas d\xe9passer 64 caract\xe8res.",
                                        "Nom de plus de 64 caract\xe8res.");
    // 255 times é: one byte each in windows-1252 but two in UTF-8. The message must pass, so the
    // limit counts characters, not the bytes of a UTF-8 form.
    QTest::newRow("message de 255") << QByteArray("n") << QByteArray(255, '\xe9') << ok;
    QTest::newRow("message de 256")
        << QByteArray("n") << QByteArray(256, 'm')
        << refus("Le commentaire ne doit pas d\xe9passer 255 caract\xe8res.",
                 "Commentaire de plus de 255 caract\xe8res.");
    // Blanks and line ends alone are the same as nothing, and an empty value gets this answer too.
    // A parameter left out altogether is another case, a 400 that entetesDeChaqueReponse checks.
    const QByteArray obligatoires =
        refus("Le nom et le commentaire sont obligatoires.", "Nom ou commentaire vide.");
    QTest::newRow("nom blanc") << QByteArray("   ") << QByteArray("m") << obligatoires;
    QTest::newRow("message blanc") << QByteArray("n") << QByteArray(" \r\n ") << obligatoires;
    QTest::newRow("nom vide") << QByteArray() << QByteArray("m") << obligatoires;
}

void TestGaleriesServeur::limitesDesCommentaires() {
    QFETCH(QByteArray, nom);
    QFETCH(QByteArray, mess);
    QFETCH(QByteArray, reponse);
    const Reponse r =
        get(requete("aff=pcomm&filename=Animaux/Chats/1.txt&nom=" + nom.toPercentEncoding() +
                    "&mess=" + mess.toPercentEncoding()));
    QCOMPARE(r.statut, 200);
    QCOMPARE(r.corps, reponse);
    const bool accepte = reponse == "OK\n";
    QVERIFY(accepte || !r.corps.toLower().contains("ok"));
    const QByteArray comm = get(requete("aff=comm&filename=Animaux/Chats/1.txt")).corps;
    // The name is shown without the blanks around it, hence trimmed(). The same line checks both
    // ways: an accepted comment is in the list, a refused one is not.
    QCOMPARE(comm.contains("<g>" + nom.trimmed() + "</g>"), accepte);
    // The comment count has to agree with the list, and nothing here may touch the votes.
    QCOMPARE(get(requete("aff=dessin&filename=Animaux/Chats/1.txt")).corps.left(8),
             accepte ? QByteArray("0|0|1|[F") : QByteArray("0|0|0|[F"));
}

void TestGaleriesServeur::balisesDesVisiteurs() {
    // The name closes the server's own tag and opens another. The message tries a line end, a tag
    // nested in a tag and a capital letter. In "<<g>g>", taking out the inner "<g>" would leave a
    // new "<g>" behind, so removing tags once would not be enough.
    const QByteArray q = "aff=pcomm&filename=Animaux/Chats/1.txt&nom=" +
                         QByteArray("</g><i>Pirate").toPercentEncoding() + "&mess=" +
                         QByteArray("<s>tout soulign\xe9\r\n<<g>g>deux</G>").toPercentEncoding();
    QCOMPARE(get(requete(q)).corps, QByteArray("OK\n"));
    const QByteArray comm = get(requete("aff=comm&filename=Animaux/Chats/1.txt")).corps;
    // The "<" that opens a tag becomes \x8b, a small angle quotation mark in windows-1252, so the
    // text stays readable but is no tag any more. The server's own "<g>" and "</g>" around the
    // name are untouched.
    QVERIFY2(comm.startsWith("<g>\x8b/g>\x8bi>Pirate</g>, le "), comm.constData());
    // CR and LF become a space each, hence two spaces. Of "<<g>" only the second "<" opens a tag
    // and is replaced; the first one, followed by another sign, stays.
    QVERIFY2(comm.endsWith(" :\n\x8bs>tout soulign\xe9  <\x8bg>g>deux\x8b/G>\n"), comm.constData());
    // Only our own two tags are left for the browser to act on.
    QCOMPARE(comm.count("<g>"), 1);
    QCOMPARE(comm.count("</g>"), 1);
    QVERIFY(!comm.toLower().contains("<i>") && !comm.toLower().contains("<s>"));
    // The statistics quote the latest comments as well, by another command, and must show the same
    // replaced text.
    const QByteArray stats = get(requete("aff=cpt&complet=1")).corps;
    QVERIFY(stats.contains("<g>\x8b/g>\x8bi>Pirate</g> sur Animaux > Chats > 001 :\n    "
                           "\x8bs>tout soulign\xe9  <\x8bg>g>deux\x8b/G>\n"));
}

void TestGaleriesServeur::statistiques() {
    get(requete("aff=vote&note=5&filename=Animaux/Chats/12.txt"));
    get(requete("aff=vote&note=4&filename=Animaux/Chats/12.txt"), "127.0.0.2");
    get(requete("aff=vote&note=2&filename=Animaux/Chiens/3.txt"));
    get(requete("aff=pcomm&filename=Animaux/Chiens/3.txt&nom=Ana&mess=Wouf"));
    get(requete("aff=pcomm&filename=Animaux/Chiens/3.txt&nom=Ben&mess=Grr"));
    get(requete("aff=pcomm&filename=Animaux/Chats/1.txt&nom=Cy&mess=Miaou"));
    // The votes and comments sent above fix what follows: 012 has 5 and 4, an average of 4.5, and
    // 003 has a single 2; 003 has two comments and 001 has one.
    const Reponse r = get(requete("aff=cpt&complet=1&tm=1&protocole=1.2&client="));
    QCOMPARE(r.statut, 200);
    const QList<QByteArray> lignes = r.corps.split('\n');
    QCOMPARE(lignes.mid(0, 22),
             QList<QByteArray>({
                                   "<g>Statistiques du serveur des galeries</g>",
                                   "",
                                   "<s>En chiffres</s>",
                                   "  Cat\xe9gories : 2",
                                   "  Sous-cat\xe9gories : 3",
                                   "  Dessins : 4",
                                   "  Votes : 3",
                                   "  Commentaires : 3",
                                   "",
                                   "<s>Les mieux not\xe9s</s>",
                                   "  1. Animaux > Chats > 012 : <g>4.5/5</g> (2 votes)",
                                   "  2. Animaux > Chiens > 003 : <g>2/5</g> (1 vote)",
                                   "",
                                   "<s>Les plus comment\xe9s</s>",
                                   "  1. Animaux > Chiens > 003 : 2 commentaires",
                                   "  2. Animaux > Chats > 001 : 1 commentaire",
                                   "",
                                   "<s>Derniers commentaires</s>",
                               })
                     .mid(0, 18) +
                 lignes.mid(18, 4));
    // The latest comment comes first: Cy wrote after Ben, and Ben after Ana. Between "Le" and the
    // name is the time, which is not compared.
    QVERIFY(lignes[18].startsWith("  Le ") &&
            lignes[18].endsWith(", <g>Cy</g> sur Animaux > Chats > 001 :"));
    QCOMPARE(lignes[19], QByteArray("    Miaou"));
    QVERIFY(lignes[20].endsWith(", <g>Ben</g> sur Animaux > Chiens > 003 :"));
    QCOMPARE(lignes[21], QByteArray("    Grr"));
}

void TestGaleriesServeur::votesConcurrents() {
    // Each connection from its own loopback address, all open at once.
    constexpr int kConnexions = 60;
    // The sockets are held by pointer because a QTcpSocket can be neither copied nor moved.
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    QList<QByteArray> recu(kConnexions);
    for (int i = 0; i < kConnexions; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        QVERIFY(s->bind(QHostAddress(QStringLiteral("127.0.1.%1").arg(i + 1)), 0));
        // Connecting is only started here and waited for in the next loop, so that all sixty
        // connections are open together.
        s->connectToHost(QHostAddress::LocalHost, port_);
        sockets.push_back(std::move(s));
    }
    for (auto& s : sockets)
        QVERIFY(s->waitForConnected(5000));
    for (int i = 0; i < kConnexions; ++i)
        sockets[i]->write(demandeBrute(requete("aff=vote&note=" + QByteArray::number(i % 5 + 1) +
                                               "&filename=Animaux/Chats/1.txt")));
    // The sockets are read in turn; an answer that comes early for a later one waits in its
    // buffers. Each must say OK: a vote lost or refused under load fails at its own connection,
    // before the average is looked at.
    for (int i = 0; i < kConnexions; ++i) {
        QTcpSocket& s = *sockets[i];
        while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(10000))
            recu[i] += s.readAll();
        recu[i] += s.readAll();
        QCOMPARE(decoupeHttp(recu[i]).corps, QByteArray("OK\n"));
    }
    // 60 votes, twelve of each note: the average is exactly 3.
    QCOMPARE(get(requete("aff=dessin&filename=Animaux/Chats/1.txt")).corps, "3|60|0|[F]" + kChat);
}

void TestGaleriesServeur::redemarrageGardeTout() {
    QCOMPARE(get(requete("aff=vote&note=5&filename=Animaux/Chats/1.txt")).corps,
             QByteArray("OK\n"));
    QCOMPARE(get(requete("aff=vote&note=2&filename=Animaux/Chats/1.txt"), "127.0.0.3").corps,
             QByteArray("OK\n"));
    QCOMPARE(get(requete("aff=pcomm&filename=Animaux/Chats/1.txt&nom=Ana&mess=Avant")).corps,
             QByteArray("OK\n"));
    // Kept whole, with the date and time inside: after the restart the comparison is byte for
    // byte, so a comment stored without its time or dated again would fail.
    const QByteArray comm = get(requete("aff=comm&filename=Animaux/Chats/1.txt")).corps;
    // The new server gets the same --base and --galerie. It may listen on another port, which
    // demarre puts in port_ for the calls that follow.
    arrete();
    demarre();
    // The marks 5 and 2 again give 3.5, with the one comment: all read back from the database by a
    // process that never received them.
    QCOMPARE(get(requete("aff=dessin&filename=Animaux/Chats/1.txt")).corps, "3.5|2|1|[F]" + kChat);
    QCOMPARE(get(requete("aff=comm&filename=Animaux/Chats/1.txt")).corps, comm);
    // The vote limit is remembered as well.
    QCOMPARE(get(requete("aff=vote&note=1&filename=Animaux/Chats/1.txt")).corps, kDejaVote);
}

void TestGaleriesServeur::relectureSurSighup() {
    QCOMPARE(get(requete("aff=vote&note=4&filename=Animaux/Chats/1.txt")).corps,
             QByteArray("OK\n"));
    // UTF-8 for "zèbre", cut before "bre" because b is a hexadecimal digit.
    ecrit(dir_->filePath("galerie/Animaux/Chats/2.txt"), "nouveau z\xc3\xa8"
                                                         "bre\n");
    // A new category with a new subcategory. With the drawing added above, the counts go from 2, 3
    // and 4 to 3, 4 and 6.
    ecrit(dir_->filePath("galerie/Plantes/Cactus/1.txt"), "cactus\n");
    QCOMPARE(get(requete("aff=cpt")).corps, QByteArray("2\n3\n4\n")); // not before the signal
    ::kill(pid_t(serveur_->processId()), SIGHUP);
    // The signal returns before the gallery has been read again, so the count is asked for again
    // and again, for 10 s at most. Once it has changed, the list and the search below must know
    // the new files too.
    QTRY_COMPARE_WITH_TIMEOUT(get(requete("aff=cpt")).corps, QByteArray("3\n4\n6\n"), 10000);
    QCOMPARE(get(requete("aff=aff_cat&cat=Animaux/Chats")).corps,
             QByteArray("1.txt\n2.txt\n12.txt\n"));
    QCOMPARE(get(requete("aff=rech&req=zebre")).corps, QByteArray("Animaux/Chats/002.txt,2\n"));
    // Reading the gallery again must not touch what visitors left: the vote given before the
    // signal is still there.
    QCOMPARE(get(requete("aff=dessin&filename=Animaux/Chats/1.txt")).corps, "4|1|0|[F]" + kChat);
}

// The list of categories is made afresh for each request when nothing is kept, its tag once
// for each gallery read: a rescan that changes it changes the tag, one that brings the same
// bytes back brings the same tag.
void TestGaleriesServeur::etiquetteDesCategoriesSansCache() {
    arrete();
    // A cache of size 0, so the two equal tags below can't come from one stored answer.
    demarre({"--cache-reponses", "0"});
    const Reponse avant = get(requete("aff=cat"));
    QCOMPARE(avant.statut, 200);
    const QByteArray etiquette = champHttp(avant, "ETag");
    // Sixteen characters between two quotation marks.
    QCOMPARE(etiquette.size(), 18);
    QCOMPARE(champHttp(get(requete("aff=cat")), "ETag"), etiquette);
    // The server can answer 304 without having kept the answer: comparing the tags is enough.
    QCOMPARE(getHttp(port_, requete("aff=cat"), QStringLiteral("127.0.0.1"), 10000,
                     "If-None-Match: " + etiquette + "\r\n")
                 .statut,
             304);

    const QString cactus = dir_->filePath("galerie/Plantes/Cactus/1.txt");
    ecrit(cactus, "cactus\n");
    ::kill(pid_t(serveur_->processId()), SIGHUP);
    QTRY_VERIFY_WITH_TIMEOUT(get(requete("aff=cat")).corps.contains("Plantes"), 10000);
    const Reponse apres = get(requete("aff=cat"));
    // The new category comes after "Été", whose É is thus sorted as an E. By the value of its
    // windows-1252 byte (\xc9) it would come after Plantes.
    QCOMPARE(apres.corps, avant.corps + "_Plantes\n |_Cactus:Plantes/Cactus\n");
    const QByteArray nouvelle = champHttp(apres, "ETag");
    QCOMPARE(nouvelle.size(), 18);
    QVERIFY(nouvelle != etiquette);
    // A client that still holds the old tag must get the full new list with its new tag; a 304
    // here would leave it with the old categories.
    const Reponse ancienne = getHttp(port_, requete("aff=cat"), QStringLiteral("127.0.0.1"), 10000,
                                     "If-None-Match: " + etiquette + "\r\n");
    QCOMPARE(ancienne.statut, 200);
    QCOMPARE(ancienne.corps, apres.corps);
    QCOMPARE(champHttp(ancienne, "ETag"), nouvelle);

    // Removes the whole category, so the gallery is back to the files it began with.
    QVERIFY(QDir(dir_->filePath("galerie/Plantes")).removeRecursively());
    ::kill(pid_t(serveur_->processId()), SIGHUP);
    QTRY_VERIFY_WITH_TIMEOUT(!get(requete("aff=cat")).corps.contains("Plantes"), 10000);
    const Reponse retour = get(requete("aff=cat"));
    QCOMPARE(retour.corps, avant.corps);
    QCOMPARE(champHttp(retour, "ETag"), etiquette);
}

void TestGaleriesServeur::requeteTropLongue() {
    const Reponse r = get(requete("aff=rech&req=" + QByteArray(20000, 'a')));
    // 20000 bytes may be refused for their length or as a bad request. The test accepts both, then
    // makes sure that the server still answers.
    QVERIFY2(r.statut == 414 || r.statut == 400, QByteArray::number(r.statut).constData());
    QCOMPARE(get(requete("aff=cpt")).corps, QByteArray("2\n3\n4\n"));
}

void TestGaleriesServeur::rechercheBornee() {
    // The drawings are written while no server runs, so the new one finds them as it starts and no
    // signal or wait is needed.
    arrete();
    for (int i = 1; i <= 520; ++i)
        ecrit(dir_->filePath(QStringLiteral("galerie/Motifs/Points/%1.txt").arg(i)),
              "pointill\xc3\xa9\n");
    demarre();
    const QByteArray r = get(requete("aff=rech&req=pointille")).corps;
    // 520 drawings hold the word, but the answer stops at 500 lines.
    QCOMPARE(r.count('\n'), 500);
    QVERIFY(r.startsWith("Motifs/Points/"));
}

void TestGaleriesServeur::rechercheTermesComptes_data() {
    QTest::addColumn<QByteArray>("req");
    QTest::addColumn<QByteArray>("debut"); // how the answer begins
    QTest::addColumn<int>("lignes");
    // The second drawing says "dix" where the first says "neuf". A search for all nine numbers
    // would find just the first one; finding both shows that the ninth term was dropped.
    const QByteArray lesDeux = "Nombres/Suite/001.txt,2\nNombres/Suite/002.txt,2\n";
    QTest::newRow("neuf mots")
        << QByteArray("un%20deux%20trois%20quatre%20cinq%20six%20sept%20huit%20neuf") << lesDeux
        << 2;
    QTest::newRow("neuf termes en un mot")
        << QByteArray("un.deux.trois.quatre.cinq.six.sept.huit.neuf") << lesDeux << 2;
    // Three words that the index cuts into four, four and one terms. Counted as words they would
    // all be kept, and "neuf" would exclude the second drawing.
    QTest::newRow("termes sur trois mots")
        << QByteArray("un-deux-trois-quatre%20cinq/six/sept/huit%20neuf") << lesDeux << 2;
    // Windows-1252 punctuation that cuts words just as a space does: French and curly quotation
    // marks, an apostrophe, an ellipsis and a dash.
    QTest::newRow("guillemets et apostrophes")
        << QByteArray("%ABun%BB%20%93deux%94%20trois%92quatre%20cinq%85six%96sept%20huit%20neuf")
        << lesDeux << 2;
    // The single word uses up one of the eight places, so the phrase after it is cut to its first
    // seven terms, "un" to "sept", which both drawings hold.
    QTest::newRow("mot seul puis termes")
        << QByteArray("huit%20un.deux.trois.quatre.cinq.six.sept.huit.neuf") << lesDeux << 2;
    // 8 KB of one "word": its first eight terms are looked for, and every drawing of points
    // holds them in a row (the answer's cap of 500 lines).
    QByteArray points = "o";
    // Ends at 7901 bytes, that is 3951 times "o" joined by dots. This stays below the 9000 bytes
    // that entetesDeChaqueReponse sees refused with a 414, so the search itself is reached.
    while (points.size() < 7900)
        points += ".o";
    QTest::newRow("8 Ko d'un mot") << points << QByteArray("Motifs/Points/") << 500;
}

// The cap on a search's words counts the terms the index cuts them into (a "word" of
// thousands of terms joined by dots is a phrase of thousands of terms), whatever the storage.
void TestGaleriesServeur::rechercheTermesComptes() {
    QFETCH(QByteArray, req);
    QFETCH(QByteArray, debut);
    QFETCH(int, lignes);
    arrete();
    ecrit(dir_->filePath("galerie/Nombres/Suite/1.txt"),
          "un deux trois quatre cinq six sept huit neuf\n");
    ecrit(dir_->filePath("galerie/Nombres/Suite/2.txt"),
          "un deux trois quatre cinq six sept huit dix\n");
    // 600 drawings, more than the cap of 500, with 300 terms each. The full phrase of 3951 terms
    // fits in none of them, so any result at all shows that the phrase was cut short.
    for (int i = 1; i <= 600; ++i)
        ecrit(dir_->filePath(QStringLiteral("galerie/Motifs/Points/%1.txt").arg(i)),
              QByteArray("o.o.o.o.o.o.o.o.o.o ").repeated(30) + "\n");
    demarre();
    const Reponse r = get(requete("aff=rech&req=" + req));
    QCOMPARE(r.statut, 200);
    // Only the beginning is compared, since writing out 500 lines would add nothing; together with
    // the number of lines it is the whole answer for the short rows.
    QCOMPARE(r.corps.left(debut.size()), debut);
    QCOMPARE(r.corps.count('\n'), lignes);
}

// PostgreSQL: a search that cannot be answered in its time (here it waits for a lock the test
// holds) ends by its own bound with what it found, nothing, rather than holding its
// connection and the visitor for the database's 30 s limit: it is answered while the lock is
// still held, the test letting go of it only after the answer.
void TestGaleriesServeur::rechercheBorneeDansLaBase() {
    if (!lumenar::test::surPostgresql())
        QSKIP("PostgreSQL only: the SQLite index is read without locks");
    // A connection of the test's own to the server's database, so that its lock stands in the way
    // of the server's reads.
    lumenar::test::SessionDeTest session(base_);
    QString erreur;
    // A table lock lasts until the end of its transaction, hence the explicit BEGIN.
    QVERIFY2(session.execute("BEGIN", &erreur), qPrintable(erreur));
    // ACCESS EXCLUSIVE is the one mode of PostgreSQL that conflicts even with a plain SELECT, and
    // a search needs no more than that.
    QVERIFY2(session.execute("LOCK TABLE recherche IN ACCESS EXCLUSIVE MODE", &erreur),
             qPrintable(erreur));
    // The client gives up after 20 s without an answer: no measure of speed (the search's
    // bound is 0.3 s, however loaded the machine), but below the database's 30 s limit that a
    // search left without its bound would wait for.
    const Reponse r =
        getHttp(port_, requete("aff=rech&req=noir"), QStringLiteral("127.0.0.1"), 20000);
    // The lock is let go before the answer is judged, so a failed check doesn't leave the table
    // locked.
    QVERIFY2(session.execute("ROLLBACK", &erreur), qPrintable(erreur));
    QCOMPARE(r.statut, 200);
    // An empty 200 is what a search without results gives as well: a visitor sees no error, only
    // nothing found.
    QCOMPARE(r.corps, QByteArray());
    // The lock gone, the same search finds.
    QCOMPARE(get(requete("aff=rech&req=noir")).corps, QByteArray("Animaux/Chats/012.txt,2\n"));
}

void TestGaleriesServeur::entetesDeChaqueReponse_data() {
    QTest::addColumn<QByteArray>("demande");
    QTest::addColumn<int>("statut");
    QTest::addColumn<QByteArray>("cacheControl");
    QTest::addColumn<bool>("etiquetee");
    // Hides the member function of the same name: the rows need the raw bytes of the whole
    // request, because some of them are not a GET or not HTTP at all.
    const auto get = [](const QByteArray& cible) {
        return "GET " + cible + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    };
    const auto g = [&](const QByteArray& query) { return get("/zaq/galeries/?" + query); };
    // "no-store" forbids any copy; "no-cache" allows one on condition that it is checked with the
    // server before each use, which is what the tag is for.
    const QByteArray garde = "no-store", revalide = "no-cache";
    QTest::newRow("vote") << g("aff=vote&note=4&filename=Animaux/Chats/1.txt") << 200 << garde
                          << false;
    QTest::newRow("vote refusé") << g("aff=vote&note=9&filename=Animaux/Chats/1.txt") << 200
                                 << garde << false;
    QTest::newRow("commentaire") << g("aff=pcomm&filename=Animaux/Chats/1.txt&nom=Ana&mess=Joli")
                                 << 200 << garde << false;
    // A comment on a drawing that doesn't exist is a refusal in words with status 200, while the
    // next row, with a parameter missing, is a 400.
    QTest::newRow("commentaire refusé")
        << g("aff=pcomm&filename=Animaux/Chats/99.txt&nom=Ana&mess=Joli") << 200 << garde << false;
    QTest::newRow("commentaire incomplet")
        << g("aff=pcomm&filename=Animaux/Chats/1.txt&nom=Ana") << 400 << garde << false;
    QTest::newRow("commande inconnue") << g("aff=zorglub") << 400 << garde << false;
    QTest::newRow("dessin inconnu")
        << g("aff=dessin&filename=Animaux/Chats/99.txt") << 404 << garde << false;
    QTest::newRow("sous le protocole") << get("/zaq/galeries/autre") << 404 << garde << false;
    QTest::newRow("lecture") << g("aff=dessin&filename=Animaux/Chats/1.txt") << 200 << revalide
                             << true;
    QTest::newRow("catégories") << g("aff=cat") << 200 << revalide << true;
    // HEAD must give the status and headers of the same GET, the tag included.
    QTest::newRow("HEAD d'une lecture")
        << QByteArray("HEAD /zaq/galeries/?aff=cat HTTP/1.1\r\nHost: x\r\nConnection: "
                      "close\r\n\r\n")
        << 200 << revalide << true;
    QTest::newRow("santé") << get("/sante") << 200 << garde << false;
    QTest::newRow("métriques") << get("/metriques") << 200 << garde << false;
    QTest::newRow("méthode refusée")
        << QByteArray("POST /zaq/galeries/?aff=cat HTTP/1.1\r\nHost: x\r\nContent-Length: "
                      "0\r\nConnection: close\r\n\r\n")
        << 405 << garde << false;
    // Not an HTTP request line at all; even so the answer has to carry the date and cache headers
    // like the others.
    QTest::newRow("illisible") << QByteArray("\x01\x02 nimporte quoi\r\n\r\n") << 400 << garde
                               << false;
    // 9000 bytes are too long before the path means anything, so the status is 414 and not 404.
    QTest::newRow("cible trop longue") << get("/" + QByteArray(9000, 'a')) << 414 << garde << false;
}

// Every answer says when it was made; what writes or tells an error is kept by nobody, what
// reads is kept only to be asked again with its tag.
void TestGaleriesServeur::entetesDeChaqueReponse() {
    QFETCH(QByteArray, demande);
    QFETCH(int, statut);
    QFETCH(QByteArray, cacheControl);
    QFETCH(bool, etiquetee);
    // The clock is read on both sides of the request, and the Date header must fall between the
    // two readings, give or take the second explained below.
    const qint64 avant = QDateTime::currentSecsSinceEpoch();
    const Reponse r = envoieBrut(port_, demande);
    const qint64 apres = QDateTime::currentSecsSinceEpoch();
    QCOMPARE(r.statut, statut);
    QCOMPARE(champHttp(r, "Cache-Control"), cacheControl);
    // Checks both ways: what is read must have a tag, and a write, a refusal or a service address
    // must have none.
    QCOMPARE(champHttp(r, "ETag").isEmpty(), !etiquetee);
    // The line end before the name makes this count whole header lines. Two such headers could
    // contradict each other.
    QCOMPARE(r.entetes.count("\r\nCache-Control:"), 1);
    const QByteArray date = champHttp(r, "Date");
    // The fixed date format of HTTP: English names, two-digit day, and GMT.
    QVERIFY2(QRegularExpression(QStringLiteral("^(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d\\d "
                                               "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                               "\\d{4} \\d\\d:\\d\\d:\\d\\d GMT$"))
                 .match(QString::fromLatin1(date))
                 .hasMatch(),
             date.constData());
    // The first 25 characters are all but " GMT", as in "Thu, 01 Jan 1970 00:00:00". The C locale
    // reads the English names whatever the language of the machine.
    QDateTime quand = QLocale::c().toDateTime(QString::fromLatin1(date.left(25)),
                                              QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"));
    // The text was read as local time; setting the zone keeps the hour as written and declares it
    // UTC, without converting it.
    quand.setTimeZone(QTimeZone::utc());
    // The server reads the coarse clock (a few milliseconds behind): across a second's
    // turn it may still say the second before.
    QVERIFY2(quand.isValid() && quand.toSecsSinceEpoch() >= avant - 1 &&
                 quand.toSecsSinceEpoch() <= apres,
             date.constData());
}

void TestGaleriesServeur::siCorrespond_data() {
    QTest::addColumn<QByteArray>("cible");
    // "ETIQ" stands for the tag the target has now.
    QTest::addColumn<QByteArray>("siCorrespond");
    QTest::addColumn<int>("statut");
    // The drawing's header afterwards: whether the request was carried out.
    QTest::addColumn<QByteArray>("entete");
    const QByteArray dessin = requete("aff=dessin&filename=Animaux/Chats/1.txt");
    const QByteArray page = "/dessin/Animaux/Chats/1";
    const QByteArray vote = requete("aff=vote&note=4&filename=Animaux/Chats/1.txt");
    const QByteArray commentaire = requete("aff=pcomm&filename=Animaux/Chats/1.txt&nom=A&mess=B");
    const QByteArray intact = "0|0|0|";
    QTest::newRow("la sienne") << dessin << QByteArray("ETIQ") << 200 << intact;
    QTest::newRow("une autre") << dessin << QByteArray("\"autre\"") << 412 << intact;
    QTest::newRow("parmi d'autres") << dessin << QByteArray("\"autre\", ETIQ") << 200 << intact;
    // If-Match compares strongly, and a weak tag never matches that way, even when the rest of it
    // is the same.
    QTest::newRow("la sienne, faible") << dessin << QByteArray("W/ETIQ") << 412 << intact;
    // The star asks only that the target exists.
    QTest::newRow("étoile") << dessin << QByteArray("*") << 200 << intact;
    QTest::newRow("page, la sienne") << page << QByteArray("ETIQ") << 200 << intact;
    QTest::newRow("page, une autre") << page << QByteArray("\"autre\"") << 412 << intact;
    // A target that doesn't exist stays a 404: the condition, which fails as well, doesn't hide
    // it.
    QTest::newRow("dessin inconnu") << requete("aff=dessin&filename=Animaux/Chats/99.txt")
                                    << QByteArray("\"autre\"") << 404 << intact;
    // A vote has no tag to match, so any named tag fails and the vote must not be counted.
    QTest::newRow("vote sous condition") << vote << QByteArray("\"autre\"") << 412 << intact;
    // The condition holds, so the HEAD sent first already votes. The GET after it gets the
    // "already voted" refusal, also a 200, and one vote of 4 is left.
    QTest::newRow("vote, étoile") << vote << QByteArray("*") << 200 << QByteArray("4|1|0|");
    QTest::newRow("commentaire sous condition")
        << commentaire << QByteArray("\"autre\"") << 412 << intact;
    // The command read as the answer reads it: escapes decoded.
    QTest::newRow("vote codé sous condition")
        << requete("aff=%76ote&note=4&filename=Animaux/Chats/1.txt") << QByteArray("\"autre\"")
        << 412 << intact;
    QTest::newRow("commentaire codé sous condition")
        << requete("aff=p%63omm&filename=Animaux/Chats/1.txt&nom=A&mess=B")
        << QByteArray("\"autre\"") << 412 << intact;
    // Asked twice (HEAD, then GET): two comments, one vote and its refusal.
    QTest::newRow("commentaire, étoile")
        << commentaire << QByteArray("*") << 200 << QByteArray("0|0|2|");
}

// If-Match: the answer only when the target is still what the client names; otherwise 412
// and nothing done.
void TestGaleriesServeur::siCorrespond() {
    QFETCH(QByteArray, cible);
    QFETCH(QByteArray, siCorrespond);
    QFETCH(int, statut);
    QFETCH(QByteArray, entete);
    if (siCorrespond.contains("ETIQ")) {
        // The tag depends on the bytes served, so it is asked for just before use. The replacement
        // works inside a longer value too: W/ETIQ becomes the weak form, and a list keeps its
        // other tags.
        const QByteArray etiquette = champHttp(get(cible), "ETag");
        QVERIFY(!etiquette.isEmpty());
        siCorrespond.replace("ETIQ", etiquette);
    }
    for (const char* methode : {"HEAD", "GET"}) {
        const Reponse r = envoieBrut(
            port_, methode + (" " + cible) +
                       " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nIf-Match: " + siCorrespond +
                       "\r\n\r\n");
        QCOMPARE(r.statut, statut);
        if (statut == 412) {
            QCOMPARE(champHttp(r, "Cache-Control"), QByteArray("no-store"));
            QCOMPARE(champHttp(r, "ETag"), QByteArray());
            // A HEAD has no body, so only the GET gets the sentence. The literal is cut because
            // the c of "condition" is a hexadecimal digit.
            QCOMPARE(r.corps, QByteArray(qstrcmp(methode, "GET") == 0 ? "Pr\xe9"
                                                                        "condition non remplie.\n"
                                                                      : ""));
        }
    }
    // Looks at the database's side of it: a 412 that had still recorded the vote or comment would
    // show in these counts.
    QVERIFY2(get(requete("aff=dessin&filename=Animaux/Chats/1.txt")).corps.startsWith(entete),
             qPrintable(get(requete("aff=dessin&filename=Animaux/Chats/1.txt")).corps.left(12)));
}

void TestGaleriesServeur::etiquettesEtReponsesGardees_data() {
    QTest::addColumn<QByteArray>("cible");
    QTest::addColumn<QByteArray>("cacheControl");
    // Whether it changes with a vote, with a comment on Animaux/Chats/1.txt.
    QTest::addColumn<bool>("suitLesVotes");
    QTest::addColumn<bool>("suitLesCommentaires");
    // A browser has to ask again each time, while a shared cache in front of the server may serve
    // the page for 5 s without asking.
    const QByteArray page = "max-age=0, s-maxage=5";
    QTest::newRow("page du dessin")
        << QByteArray("/dessin/Animaux/Chats/1") << page << true << true;
    QTest::newRow("aff=dessin") << requete("aff=dessin&filename=Animaux/Chats/1.txt&tm=7")
                                << QByteArray("no-cache") << true << true;
    // The list of comments shows no mark, so a vote must leave its bytes and tag as they were.
    QTest::newRow("aff=comm") << requete("aff=comm&filename=Animaux/Chats/1.txt")
                              << QByteArray("no-cache") << false << true;
    QTest::newRow("aff=cpt&complet=1")
        << requete("aff=cpt&complet=1") << QByteArray("no-cache") << true << true;
    // In the same subcategory as the drawing voted on: the change must not spread to its
    // neighbours.
    QTest::newRow("un autre dessin")
        << QByteArray("/dessin/Animaux/Chats/12") << page << false << false;
    QTest::newRow("aff=rech") << requete("aff=rech&req=chat") << QByteArray("no-cache") << false
                              << false;
    QTest::newRow("accueil") << QByteArray("/") << page << false << false;
    QTest::newRow("feuille de style")
        << QByteArray("/style.css") << QByteArray("max-age=3600") << false << false;
}

// Every answer that reads the gallery carries the tag of its bytes; the tag given back gets
// a 304 without a body, from the answer kept or made afresh. A vote or a comment is on the
// very next request to this server, under a new tag; what it did not change keeps its tag.
void TestGaleriesServeur::etiquettesEtReponsesGardees() {
    QFETCH(QByteArray, cible);
    QFETCH(QByteArray, cacheControl);
    QFETCH(bool, suitLesVotes);
    QFETCH(bool, suitLesCommentaires);
    const Reponse premiere = get(cible);
    QCOMPARE(premiere.statut, 200);
    const QByteArray etiquette = champHttp(premiere, "ETag");
    QVERIFY2(etiquette.size() == 18 && etiquette.startsWith('"') && etiquette.endsWith('"'),
             etiquette.constData());
    QCOMPARE(champHttp(premiere, "Cache-Control"), cacheControl);
    // Asked again: the same bytes and tag (now from the cache), then a 304 for that tag.
    for (int i = 0; i < 2; ++i) {
        const Reponse encore = get(cible);
        QCOMPARE(encore.corps, premiere.corps);
        QCOMPARE(champHttp(encore, "ETag"), etiquette);
        // Two tags in one header, the first weak and foreign: the server has to read the whole
        // list and find its own in second place.
        const Reponse connue = getHttp(port_, cible, QStringLiteral("127.0.0.1"), 10000,
                                       "If-None-Match: W/\"autre\", " + etiquette + "\r\n");
        QCOMPARE(connue.statut, 304);
        QVERIFY(connue.corps.isEmpty());
        // A 304 describes no body, so it gives no length, but it does repeat the tag and the cache
        // rule.
        QCOMPARE(champHttp(connue, "Content-Length"), QByteArray());
        QCOMPARE(champHttp(connue, "ETag"), etiquette);
        QCOMPARE(champHttp(connue, "Cache-Control"), cacheControl);
    }

    QCOMPARE(get(requete("aff=vote&note=4&filename=Animaux/Chats/1.txt")).corps,
             QByteArray("OK\n"));
    const Reponse apresVote = get(cible);
    const QByteArray etiquetteVote = champHttp(apresVote, "ETag");
    // Both lines compare two booleans, so one check serves the rows that change and those that
    // must not. Tag and body have to agree: a new body under the old tag would keep clients on the
    // old answer.
    QCOMPARE(etiquetteVote == etiquette, !suitLesVotes);
    QCOMPARE(apresVote.corps == premiere.corps, !suitLesVotes);
    // The tag from before the vote is now either out of date, which brings the full answer, or
    // still good, which brings a 304.
    const Reponse ancienne = getHttp(port_, cible, QStringLiteral("127.0.0.1"), 10000,
                                     "If-None-Match: " + etiquette + "\r\n");
    QCOMPARE(ancienne.statut, suitLesVotes ? 200 : 304);

    QCOMPARE(
        get(requete("aff=pcomm&filename=Animaux/Chats/1.txt&nom=Zo%E9&mess=Tr%E8s%20beau")).corps,
        QByteArray("OK\n"));
    const Reponse apresCommentaire = get(cible);
    // Compared with the tag after the vote, not the first one, so that only the effect of the
    // comment is seen.
    QCOMPARE(champHttp(apresCommentaire, "ETag") == etiquetteVote, !suitLesCommentaires);
    QCOMPARE(apresCommentaire.corps == apresVote.corps, !suitLesCommentaires);
    // The pages are UTF-8, so their text is compared with plain accented literals; the protocol's
    // answers below are windows-1252 and need the \xe8 escape.
    if (cible == "/dessin/Animaux/Chats/1") {
        QVERIFY(apresVote.corps.contains("(basé sur 1 vote)"));
        QVERIFY(apresCommentaire.corps.contains("Très beau"));
    } else if (cible.contains("aff=dessin")) {
        QVERIFY(apresVote.corps.startsWith("4|1|0|[F]"));
        QVERIFY(apresCommentaire.corps.startsWith("4|1|1|[F]"));
    } else if (cible.contains("aff=comm")) {
        QVERIFY(apresCommentaire.corps.contains("Tr\xe8s beau"));
    }
}

void TestGaleriesServeur::compressionDesPages_data() {
    QTest::addColumn<QByteArray>("cible");
    QTest::addColumn<bool>("compressible");
    QTest::newRow("page du dessin") << QByteArray("/dessin/Animaux/Chats/1") << true;
    QTest::newRow("accueil") << QByteArray("/") << true;
    QTest::newRow("sous-catégorie") << QByteArray("/categorie/Animaux/Chats/") << true;
    QTest::newRow("recherche") << QByteArray("/recherche?q=chat") << true;
    QTest::newRow("feuille de style") << QByteArray("/style.css") << true;
    // An image is sent as it is; so is the browser's protocol.
    QTest::newRow("favicon") << QByteArray("/favicon.ico") << false;
    QTest::newRow("aff=dessin") << requete("aff=dessin&filename=Animaux/Chats/1.txt") << false;
    QTest::newRow("aff=cat") << requete("aff=cat") << false;
}

// A page asked with gzip comes compressed, the same bytes once decoded, under a tag of its
// own, made once and then sent from memory; asked without, as before. Both say they vary
// with Accept-Encoding, so a front cache keeps them apart.
void TestGaleriesServeur::compressionDesPages() {
    QFETCH(QByteArray, cible);
    QFETCH(bool, compressible);
    // Sends the same target with the given extra header lines, each of which has to end in CR LF.
    const auto avec = [&](const QByteArray& entetes) {
        return getHttp(port_, cible, QStringLiteral("127.0.0.1"), 10000, entetes);
    };
    const QByteArray gzip = "Accept-Encoding: gzip, deflate, br\r\n";
    // Asked compressed first (made then), again (from memory), and after the plain one.
    for (int tour = 0; tour < 3; ++tour) {
        const Reponse z = avec(gzip);
        // The second round refuses gzip outright with a quality of 0, the others don't mention it;
        // the plain answer must be the same in both cases.
        const Reponse simple =
            tour == 1 ? avec("Accept-Encoding: gzip;q=0, identity\r\n") : get(cible);
        QCOMPARE(z.statut, 200);
        QCOMPARE(simple.statut, 200);
        QCOMPARE(champHttp(simple, "Content-Encoding"), QByteArray());
        QCOMPARE(champHttp(z, "Cache-Control"), champHttp(simple, "Cache-Control"));
        if (!compressible) {
            QCOMPARE(champHttp(z, "Content-Encoding"), QByteArray());
            // An answer that is never compressed has no reason to vary, and its bytes are the same
            // whatever the client accepts.
            QCOMPARE(champHttp(z, "Vary"), QByteArray());
            QCOMPARE(z.corps, simple.corps);
            continue;
        }
        QCOMPARE(champHttp(z, "Content-Encoding"), QByteArray("gzip"));
        // The pages also vary with the visitor's language; the stylesheet does not.
        const QByteArray vary = cible.startsWith("/style")
                                    ? QByteArray("Accept-Encoding")
                                    : QByteArray("Accept-Encoding, Accept-Language");
        QCOMPARE(champHttp(z, "Vary"), vary);
        QCOMPARE(champHttp(simple, "Vary"), vary);
        // The length is that of the compressed bytes sent, not of the page they decode to.
        QCOMPARE(champHttp(z, "Content-Length").toLongLong(), z.corps.size());
        QVERIFY(z.corps.size() < simple.corps.size());
        QCOMPARE(decompresseGzip(z.corps), simple.corps);
        const QByteArray etiquette = champHttp(z, "ETag");
        QVERIFY(!etiquette.isEmpty());
        // Two bodies under one address need two tags: with a shared one, a client could be told
        // that its compressed copy is the plain page.
        QVERIFY(etiquette != champHttp(simple, "ETag"));
        // Each tag revalidates its own representation only.
        const Reponse connue = avec(gzip + "If-None-Match: " + etiquette + "\r\n");
        QCOMPARE(connue.statut, 304);
        QCOMPARE(champHttp(connue, "ETag"), etiquette);
        QCOMPARE(champHttp(connue, "Vary"), vary);
        // The tag of the compressed form without Accept-Encoding: the plain page is what would be
        // sent now, and its tag is different, so the answer is a full 200.
        QCOMPARE(getHttp(port_, cible, QStringLiteral("127.0.0.1"), 10000,
                         "If-None-Match: " + etiquette + "\r\n")
                     .statut,
                 200);
    }
    if (!compressible)
        return;
    // A vote changes both.
    const Reponse avant = avec(gzip);
    QCOMPARE(get(requete("aff=vote&note=5&filename=Animaux/Chats/1.txt")).corps,
             QByteArray("OK\n"));
    const Reponse apres = avec(gzip);
    // After the vote the compressed copy kept in memory must have been renewed as well; it is
    // compared with the plain page of now.
    QCOMPARE(decompresseGzip(apres.corps), get(cible).corps);
    // Of these targets only the drawing's page shows its votes, so the others must keep their
    // compressed tag.
    QCOMPARE(champHttp(apres, "ETag") == champHttp(avant, "ETag"), !cible.startsWith("/dessin/"));
}

void TestGaleriesServeur::planDuSite_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("entetes");
    // An empty origin means that the server can't tell its own address: then it offers no sitemap
    // at all.
    QTest::addColumn<QByteArray>("origine");
    QTest::addColumn<int>("fichiers");
    QTest::newRow("l'hôte demandé")
        << QStringList() << QByteArray() << QByteArray("http://127.0.0.1") << 1;
    // Without --mandataire the forwarded headers come from the visitor, and the addresses keep the
    // host and scheme of the request itself.
    QTest::newRow("hôte transmis sans mandataire")
        << QStringList()
        << QByteArray("X-Forwarded-Host: ailleurs.example\r\n"
                      "X-Forwarded-Proto: https\r\n")
        << QByteArray("http://127.0.0.1") << 1;
    // From the declared proxy the forwarded host and scheme are used, the host in lower case.
    QTest::newRow("hôte transmis par le mandataire")
        << QStringList{"--mandataire", "127.0.0.1"}
        << QByteArray("X-Forwarded-For: 192.0.2.1\r\nX-Forwarded-Host: Galerie.Example.org\r\n"
                      "X-Forwarded-Proto: https\r\n")
        << QByteArray("https://galerie.example.org") << 1;
    // "<a>.example" is no host name. It is not copied into the file, nor replaced by a guess.
    QTest::newRow("hôte douteux du mandataire")
        << QStringList{"--mandataire", "127.0.0.1"}
        << QByteArray("X-Forwarded-Host: <a>.example\r\n") << QByteArray() << 0;
    // The address given on the command line wins over the one forwarded by the proxy. Its port is
    // kept and its final slash dropped, as paths that begin with a slash are added to it.
    QTest::newRow("adresse publique")
        << QStringList{"--adresse-publique", "https://galerie.example.org:8443/", "--mandataire",
                       "127.0.0.1"}
        << QByteArray("X-Forwarded-Host: ailleurs.example\r\n")
        << QByteArray("https://galerie.example.org:8443") << 1;
    // Ten addresses at two per file make five files.
    QTest::newRow("deux adresses par fichier")
        << QStringList{"--adresses-par-plan", "2"} << QByteArray() << QByteArray("http://127.0.0.1")
        << 5;
}

// robots.txt names the sitemap at the site's own origin, never one a visitor made up; the
// index's files hold the ten pages of the gallery.
void TestGaleriesServeur::planDuSite() {
    QFETCH(QStringList, options);
    QFETCH(QByteArray, entetes);
    QFETCH(QByteArray, origine);
    QFETCH(int, fichiers);
    // The server started by init has the default options and serves for the rows without any; the
    // others need a restart.
    if (!options.isEmpty()) {
        arrete();
        demarre(options);
    }
    const auto avec = [&](const QByteArray& cible) {
        return getHttp(port_, cible, QStringLiteral("127.0.0.1"), 10000, entetes);
    };
    const Reponse robots = avec("/robots.txt");
    QCOMPARE(robots.statut, 200);
    QCOMPARE(champHttp(robots, "Content-Type"), QByteArray("text/plain; charset=utf-8"));
    // With no origin, neither the exact line nor, in the check after it, any line with "Sitemap:"
    // may be there.
    QCOMPARE(robots.corps.contains("\nSitemap: " + origine + "/sitemap.xml\n"), !origine.isEmpty());
    QCOMPARE(robots.corps.contains("Sitemap:"), !origine.isEmpty());
    const Reponse index = avec("/sitemap.xml");
    if (origine.isEmpty()) {
        QCOMPARE(index.statut, 404);
        return;
    }
    QCOMPARE(index.statut, 200);
    QCOMPARE(champHttp(index, "Content-Type"), QByteArray("application/xml; charset=utf-8"));
    static const QRegularExpression kLoc(QStringLiteral("<loc>([^<]*)</loc>"));
    QStringList noms;
    for (const auto& m : kLoc.globalMatch(QString::fromUtf8(index.corps)))
        noms.append(m.captured(1));
    QCOMPARE(noms.size(), fichiers);
    QStringList adresses;
    for (int k = 0; k < noms.size(); ++k) {
        // The files are numbered from 1 without a gap, in the order of the index.
        QCOMPARE(noms[k],
                 QString::fromUtf8(origine) + QStringLiteral("/sitemap-%1.xml").arg(k + 1));
        // The origin is cut off to leave a path, which is asked of the test's own server: the
        // public names of some rows lead nowhere. The origins are ASCII, so their length in bytes
        // is also their length in characters.
        const Reponse f = avec(noms[k].mid(origine.size()).toUtf8());
        QCOMPARE(f.statut, 200);
        for (const auto& m : kLoc.globalMatch(QString::fromUtf8(f.corps)))
            adresses.append(m.captured(1));
    }
    // The total must not depend on how the addresses are shared out: one file of ten or five files
    // of two.
    QCOMPARE(adresses.size(), 10);
    QVERIFY(adresses.contains(QString::fromUtf8(origine) + "/dessin/Animaux/Chiens/3"));
    QVERIFY(adresses.contains(QString::fromUtf8(origine) + "/categorie/Animaux/Chats/"));
    // Every address is one of the server's pages.
    for (const QString& a : adresses)
        QCOMPARE(get(a.mid(origine.size()).toUtf8()).statut, 200);
}

LUMENAR_TEST_MAIN(TestGaleriesServeur)
void TestGaleriesServeur::lecturesSansBloquerLeFilReseau_data() {
    QTest::addColumn<QByteArray>("dessin");
    // Empty: the page as first read, before any lock.
    QTest::addColumn<QByteArray>("corps");
    QTest::newRow("protocole") << requete("aff=dessin&filename=Animaux/Chats/1.txt")
                               << QByteArray("0|0|0|[F]" + kChat);
    QTest::newRow("page") << QByteArray("/dessin/Animaux/Chats/1") << QByteArray();
}

// PostgreSQL: with one network thread, the drawing's reads it sends (the protocol's and the
// page's) wait in the database (behind a lock the test holds) while that thread goes on
// answering, all of them on its own connection, and come back with the same bytes and tag;
// a connection the database drops is made up for by the pool, then opened again.
void TestGaleriesServeur::lecturesSansBloquerLeFilReseau() {
    if (!lumenar::test::surPostgresql())
        QSKIP("PostgreSQL only: SQLite reads on the network thread itself");
    QFETCH(QByteArray, dessin);
    QFETCH(QByteArray, corps);
    arrete();
    // A single network thread makes any wait visible, as nobody else could answer in its place,
    // and without a cache each read really goes to the database.
    demarre({"--fils-reseau", "1", "--cache-reponses", "0"});
    const ReponseHttp premiere = get(dessin);
    QCOMPARE(premiere.statut, 200);
    if (corps.isEmpty())
        QVERIFY2(premiere.corps.contains("<pre class=\"dessin\""), premiere.corps.constData());
    else
        QCOMPARE(premiere.corps, corps);
    const QByteArray attendu = premiere.corps;
    const QByteArray etiquette = champHttp(premiere, "ETag");
    QVERIFY(!etiquette.isEmpty());
    const auto sansAttente = [this] {
        // Reads one counter from the text of /metriques. The line end before the name keeps out
        // comment lines that mention it, and the value runs from the end of the key to the next
        // line end. A missing counter gives -1.
        const QByteArray texte = get("/metriques").corps;
        const QByteArray cle = "\ngaleries_lectures_sans_attente_total ";
        const qsizetype i = texte.indexOf(cle);
        return i < 0 ? -1
                     : texte.mid(i + cle.size(), texte.indexOf('\n', i + 1) - i - cle.size())
                           .toLongLong();
    };
    // The thread's connection opens with its first read (answered through the pool).
    const auto lueSansAttente = [&](qint64 depasse) {
        // Repeats the read until the counter passes `depasse` or 10 s have gone by, and gives back
        // the last value seen. A wrong status or body ends it at once with -2, below any real
        // count, so the caller's comparison fails.
        QElapsedTimer t;
        t.start();
        qint64 n = -1;
        while ((n = sansAttente()) <= depasse && t.elapsed() < 10000) {
            const ReponseHttp r = get(dessin);
            if (r.statut != 200 || r.corps != attendu)
                return qint64(-2);
            QThread::msleep(20);
        }
        return n;
    };
    const qint64 avant = lueSansAttente(0);
    // A positive value means that the thread's own connection is open and in use, which the exact
    // counts below rely on.
    QVERIFY2(avant > 0, qPrintable(QString::number(avant)));

    lumenar::test::SessionDeTest session(base_);
    QString erreur;
    QVERIFY2(session.execute("BEGIN", &erreur), qPrintable(erreur));
    // The votes table is what the drawing's header needs, so each read of the drawing stops at
    // this lock.
    QVERIFY2(session.execute("LOCK TABLE votes IN ACCESS EXCLUSIVE MODE", &erreur),
             qPrintable(erreur));
    constexpr int kLectures = 8;
    // Given its full size before the threads start: each thread writes its own element, and the
    // vector never moves under them.
    std::vector<ReponseHttp> reponses(kLectures);
    std::atomic<int> finies{0};
    std::vector<std::thread> lectures;
    for (int i = 0; i < kLectures; ++i)
        lectures.emplace_back([&, i] {
            // 30 s, more than the 10 s the test may spend waiting for the lock to show, so that
            // the client doesn't give up first.
            reponses[i] = getHttp(port_, dessin, QStringLiteral("127.0.0.1"), 30000);
            ++finies;
        });
    // Once a read waits for the lock, the thread answers what needs no database.
    QElapsedTimer attente;
    attente.start();
    QString enAttente;
    // Asks PostgreSQL itself how many sessions of this database are waiting for a lock, every 20
    // ms and for 10 s at most.
    while ((enAttente = postgresql_->valeur("SELECT count(*) FROM pg_stat_activity"
                                            " WHERE datname = current_database()"
                                            " AND wait_event_type = 'Lock'",
                                            &erreur)) == "0" &&
           attente.elapsed() < 10000)
        QThread::msleep(20);
    // One session waiting for eight reads: they share the thread's connection. Reads spread over
    // the pool would show several.
    QCOMPARE(enAttente, QStringLiteral("1"));
    // Neither the stylesheet nor the categories need the votes, so the one thread must be able to
    // send them while the reads wait.
    const ReponseHttp style = get("/style.css");
    const ReponseHttp categories = get(requete("aff=cat"));
    // None of the reads has ended yet, which proves that the two answers above came during the
    // wait and not after it.
    QCOMPARE(finies.load(), 0);
    QVERIFY2(session.execute("ROLLBACK", &erreur), qPrintable(erreur));
    // Joining makes sure that all of `reponses` is written before it is read below.
    for (auto& t : lectures)
        t.join();
    QCOMPARE(style.statut, 200);
    QCOMPARE(categories.statut, 200);
    for (const auto& r : reponses) {
        QCOMPARE(r.statut, 200);
        QCOMPARE(r.corps, attendu);
        QCOMPARE(champHttp(r, "ETag"), etiquette);
    }
    // Exactly eight more: each read went through the thread's own connection, and none was handed
    // to the pool or counted twice.
    QCOMPARE(sansAttente(), avant + kLectures);

    // Every connection of the server cut: the next read is answered all the same, and the
    // thread's own connection comes back.
    QCOMPARE(postgresql_->valeur("SELECT count(pg_terminate_backend(pid)) > 0 FROM pg_stat_activity"
                                 " WHERE datname = current_database()"
                                 " AND application_name = 'galeries-serveur'",
                                 &erreur),
             QStringLiteral("t"));
    const ReponseHttp apres = get(dessin);
    QCOMPARE(apres.statut, 200);
    QCOMPARE(apres.corps, attendu);
    // The counter only rises again once the thread has a working connection of its own, so passing
    // the old total shows that it was reopened.
    QVERIFY(lueSansAttente(avant + kLectures) > avant + kLectures);
}

// Many drawings' reads at once on one network thread (on PostgreSQL, one statement for those
// of a turn; on SQLite, the thread's own transaction between writes): each answer is its own
// drawing's, as when read alone, and a write in between is in the next ones.
void TestGaleriesServeur::lecturesEnsembleChacuneLaSienne() {
    arrete();
    // Besides the single thread and the absent cache, the limits per visitor are lifted: the six
    // comments below come from one address, over the usual five a minute, and the rounds ask for
    // many pages at once.
    demarre({"--fils-reseau", "1", "--cache-reponses", "0", "--pages-par-seconde", "0",
             "--commentaires-par-minute", "0"});
    // The two lists name the same drawings at the same index: pages take UTF-8 escapes
    // (%E2%80%9A), the protocol windows-1252 ones (%82).
    const QList<QByteArray> dessins = {"Animaux/Chats/1", "Animaux/Chats/12", "Animaux/Chiens/3",
                                       "%C3%89t%C3%A9-%20plage/Sable%E2%80%9A%20mer/7"};
    const QList<QByteArray> fichiers = {"Animaux/Chats/1.txt", "Animaux/Chats/12.txt",
                                        "Animaux/Chiens/3.txt",
                                        "%C9t%E9-%20plage/Sable%82%20mer/7.txt"};
    // Apart: 2, 0, 1 and 3 comments, votes on two.
    const auto commente = [&](int i, const QByteArray& nom) {
        QCOMPARE(get(requete("aff=pcomm&filename=" + fichiers[i] + "&nom=" + nom + "&mess=Vu+" +
                             QByteArray::number(i)))
                     .corps,
                 QByteArray("OK\n"));
    };
    // The comments differ in number and in name from one drawing to the next, so an answer given
    // to the wrong request can't pass for the right one.
    commente(0, "Ana");
    commente(0, "Ben");
    commente(2, "Cy");
    for (const char* nom : {"Dan", "Eva", "Flo"})
        commente(3, nom);
    QCOMPARE(get(requete("aff=vote&note=4&filename=" + fichiers[0])).corps, QByteArray("OK\n"));
    QCOMPARE(get(requete("aff=vote&note=1&filename=" + fichiers[3])).corps, QByteArray("OK\n"));
    QList<QByteArray> cibles;
    // For drawing i the page is at 2i and the protocol's answer at 2i + 1; the indexes used
    // further down follow from this.
    for (int i = 0; i < dessins.size(); ++i) {
        cibles << "/dessin/" + dessins[i];
        cibles << requete("aff=dessin&filename=" + fichiers[i]);
    }
    const auto seules = [&] {
        QList<QByteArray> corps;
        for (const auto& c : cibles) {
            const ReponseHttp r = get(c);
            // A failed answer becomes an empty body, which the check on attendus below catches
            // before it could serve as a reference.
            corps << (r.statut == 200 ? r.corps : QByteArray());
        }
        return corps;
    };
    // Past the first reads, which go through the pool while the thread's connection opens.
    for (int i = 0; i < 20; ++i)
        seules();
    QThread::msleep(300);
    QList<QByteArray> attendus = seules();
    for (const auto& a : attendus)
        QVERIFY(!a.isEmpty());
    // Entries 0, 2 and 6 are the pages of the first, second and fourth drawings. If they were
    // equal, a mix-up between them would go unseen.
    QVERIFY(attendus[0] != attendus[2] && attendus[0] != attendus[6]);
    // Each round, every request on a connection of its own, all sent before any is read.
    const auto ensemble = [&](int tour) {
        // Four requests for each of the eight targets, 32 connections a round.
        constexpr int kParCible = 4;
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        QList<int> quelle;
        for (int k = 0; k < kParCible * cibles.size(); ++k) {
            auto s = std::make_unique<QTcpSocket>();
            s->connectToHost(QHostAddress::LocalHost, port_);
            sockets.push_back(std::move(s));
            // 7 and 8 have no common factor, so the 32 connections cover each target exactly four
            // times, and neighbours ask for different things: 0, 7, 6, 5 and so on in the first
            // round. `tour` shifts the sequence by one each time.
            quelle << (k * 7 + tour) % cibles.size();
        }
        for (auto& s : sockets)
            if (!s->waitForConnected(5000))
                return QByteArray("connexion refusée");
        for (std::size_t k = 0; k < sockets.size(); ++k)
            sockets[k]->write(demandeBrute(cibles[quelle[int(k)]]));
        for (std::size_t k = 0; k < sockets.size(); ++k) {
            QTcpSocket& s = *sockets[k];
            QByteArray recu;
            while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(10000))
                recu += s.readAll();
            recu += s.readAll();
            const ReponseHttp r = decoupeHttp(recu);
            // The first difference is given back as text, with what was received and what was
            // expected; an empty result means that the round went well. The checks of QtTest can't
            // be used in a function that returns a value.
            if (r.statut != 200 || r.corps != attendus[quelle[int(k)]])
                return cibles[quelle[int(k)]] + " :\n" + r.corps + "\nau lieu de\n" +
                       attendus[quelle[int(k)]];
        }
        return QByteArray();
    };
    // On PostgreSQL all of them read on the thread's connection, none handed back to the pool.
    const auto renvoyees = [this] {
        // The same reading of /metriques as in lecturesSansBloquerLeFilReseau, for the counter of
        // the reads handed back.
        const QByteArray texte = get("/metriques").corps;
        const QByteArray cle = "\ngaleries_lectures_renvoyees_total ";
        const qsizetype i = texte.indexOf(cle);
        return i < 0 ? -1
                     : texte.mid(i + cle.size(), texte.indexOf('\n', i + 1) - i - cle.size())
                           .toLongLong();
    };
    const qint64 avant = renvoyees();
    // Ten rounds go past the eight shifts, so each connection's place in the order has asked for
    // every target at least once.
    for (int tour = 0; tour < 10; ++tour) {
        const QByteArray ecart = ensemble(tour);
        QVERIFY2(ecart.isEmpty(), ecart.constData());
    }
    if (lumenar::test::surPostgresql())
        QCOMPARE(renvoyees(), avant);
    // Changes the one drawing that had neither vote nor comment; its answer in the protocol goes
    // from "0|0|0|" to "0|0|1|".
    commente(1, "Gus");
    // The references are read again one at a time. Entries 2 and 3 are the page and the protocol's
    // answer of the drawing just commented on, and both must already show it.
    attendus = seules();
    QVERIFY(attendus[2].contains("Gus"));
    QVERIFY(attendus[3].startsWith("0|0|1|"));
    // The rounds after the write would find a read that still uses what the thread saw before it.
    for (int tour = 0; tour < 5; ++tour) {
        const QByteArray ecart = ensemble(tour);
        QVERIFY2(ecart.isEmpty(), ecart.constData());
    }
}

#include "test_galeries_serveur.moc"
