// SPDX-License-Identifier: GPL-3.0-or-later
// The gallery server's parts that need no network: query reading, gallery scan and file-name
// resolution, markup neutralisation, answer texts, the search index and its fingerprint.
#include "basedetest.h"
#include "cp1252.h"
#include "fichiersdetest.h"
#include "galerie/catalogue.h"
#include "galerie/surveillance.h"
#include "http/datehttp.h"
#include "http/etiquette.h"
#include "http/mandataire.h"
#include "http/metriques.h"
#include "moderation/moderation.h"
#include "protocole/balises.h"
#include "protocole/commandes.h"
#include "protocole/limiteur.h"
#include "protocole/reponses.h"
#include "protocole/requete.h"
#include "protocole/service.h"
#include "stockage/postgresql/basepostgresql.h"
#include "stockage/recherche.h"
#include "stockage/reserve.h"
#include "stockage/sqlite/basesqlite.h"
#include "stockage/sqlite/classement.h"
#include "stockage/sqlite/connexion.h"
#include "stockage/votesanciens.h"
#include "testmain.h"
#include "visiteur/debit.h"
#include "visiteur/visiteur.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace galeries;

namespace {
// Keeps the size of the byte array, so an embedded nul and bytes that are not valid UTF-8 go
// through unchanged. Going through a QString or a bare char pointer would change or cut inputs
// such as "A/B/7.txt\0.png".
std::string s(const QByteArray& b) {
    return std::string(b.constData(), b.size());
}
// The way back from s(), again by explicit length. Results are compared as bytes, because many
// texts here are Windows-1252, where "é" is the single byte 0xE9 and a UTF-8 reading would fail.
QByteArray b(const std::string& t) {
    return QByteArray(t.data(), qsizetype(t.size()));
}

using lumenar::test::ecrit;

// A tag the browser would act on: <g> <i> <s> or their closing forms, any case.
const QRegularExpression kBalise(QStringLiteral("</?[gis]>"),
                                 QRegularExpression::CaseInsensitiveOption);
} // namespace

// QtTest runs each private slot as a test. A slot whose name ends in _data fills a table first,
// and its partner then runs once per row, reading the columns with QFETCH by name and type. A
// column renamed or retyped in one of the two must be changed in the other as well, since the
// mismatch shows only at run time. Tests that touch the disk make their own temporary folder, so
// no row depends on what another left behind.
class TestGaleriesLib : public QObject {
    Q_OBJECT
private slots:
    void reserveAttenteBornee();
    void decodeOctets_data();
    void decodeOctets();
    void analyseRequete_data();
    void analyseRequete();
    void erreurDeRequete_data();
    void erreurDeRequete();
    void nomPublic_data();
    void nomPublic();
    void resolution_data();
    void resolution();
    void lectureGalerie();
    void omissionsDeLaLecture();
    void reseaux_data();
    void reseaux();
    void relectureDesChangements();
    void relectureSansDatesSures();
    void relectureSurveillee_data();
    void relectureSurveillee();
    void relectureGalerieRemplacee_data();
    void relectureGalerieRemplacee();
    void masqueAdresses_data();
    void masqueAdresses();
    void ouvertureSansLien_data();
    void ouvertureSansLien();
    void texteDessin_data();
    void texteDessin();
    void neutralisation_data();
    void neutralisation();
    void moyenne_data();
    void moyenne();
    void refusSansOk();
    void expressionRecherche_data();
    void expressionRecherche();
    void nettoieSaisie_data();
    void nettoieSaisie();
    void reponsesCatalogue();
    void empreinteGalerie_data();
    void empreinteGalerie();
    void indexSeulementSiChange();
    void indexDAvantReconstruit();
    void indexEnPlaceCommeReconstruit_data();
    void indexEnPlaceCommeReconstruit();
    void classementCommeBm25_data();
    void classementCommeBm25();
    void classementDeLIndexEnPlace();
    void classementFenetrePleine_data();
    void classementFenetrePleine();
    void borneCpu();
    void lecturesCourtesVoientLesEcritures_data();
    void lecturesCourtesVoientLesEcritures();
    void lecturesCourtesLaissentLeJournal();
    void limiteurCommentaires_data();
    void limiteurCommentaires();
    void limiteurOublieLesAdresses();
    void debitParVisiteur();
    void debitBorneSaTable();
    void adressesEtVisiteurs_data();
    void adressesEtVisiteurs();
    void adressesDuPairEtDuMandataire();
    void visiteursDesVotesAnciens();
    void litModeration_data();
    void litModeration();
    void dessinEtAdresseStockes_data();
    void dessinEtAdresseStockes();
    void ligneCommentaireSansControles();
    void commandeDeRequete_data();
    void commandeDeRequete();
    void tranchesDeLatence();
    void tranchesDesMicrosecondes_data();
    void tranchesDesMicrosecondes();
    void dateHttp_data();
    void dateHttp();
    void correspondFortement_data();
    void correspondFortement();
    void santeMiseEnCache();
    void dateLocale_data();
    void dateLocale();
};

// The expected side is raw bytes: "%e9" gives the one byte 0xE9 and is not turned into UTF-8 at
// this stage. A plus sign stays a plus, unlike in form encoding. The row with a nul gives its
// length, 3, because the constructor taking a bare literal would stop at the nul and expect just
// "a".
void TestGaleriesLib::decodeOctets_data() {
    QTest::addColumn<QByteArray>("entree");
    QTest::addColumn<bool>("lisible");
    QTest::addColumn<QByteArray>("attendu");
    QTest::newRow("simple") << QByteArray("Animaux/Chats") << true << QByteArray("Animaux/Chats");
    QTest::newRow("majuscules") << QByteArray("%41%42") << true << QByteArray("AB");
    QTest::newRow("minuscules") << QByteArray("%e9t%E9") << true << QByteArray("\xe9t\xe9");
    QTest::newRow("plus littéral") << QByteArray("a+b%2B") << true << QByteArray("a+b+");
    QTest::newRow("nul") << QByteArray("a%00b") << true << QByteArray("a\0b", 3);
    QTest::newRow("pourcent seul") << QByteArray("a%") << false << QByteArray();
    QTest::newRow("un chiffre") << QByteArray("a%4") << false << QByteArray();
    QTest::newRow("pas hexa") << QByteArray("%zz") << false << QByteArray();
}

// A broken escape gives no value at all, not the part decoded so far: "a%4" is refused whole
// though its "a" reads. The expected bytes are therefore compared only when there is a result.
void TestGaleriesLib::decodeOctets() {
    QFETCH(QByteArray, entree);
    QFETCH(bool, lisible);
    QFETCH(QByteArray, attendu);
    const auto r = galeries::decodeOctets(s(entree));
    QCOMPARE(r.has_value(), lisible);
    if (r)
        QCOMPARE(b(*r), attendu);
}

// For a row marked invalid the name and value columns are left empty and are not read. A valid row
// looks up a single parameter, which is enough to show that the whole query was accepted.
void TestGaleriesLib::analyseRequete_data() {
    QTest::addColumn<QByteArray>("requete");
    QTest::addColumn<bool>("valide");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("valeur");
    QTest::newRow("du navigateur")
        << QByteArray("aff=cat&tm=45296&protocole=1.2&client=Lumenar%20ASCII") << true << "client"
        << "Lumenar ASCII";
    QTest::newRow("client vide") << QByteArray("aff=cat&tm=1&protocole=1.2&client=") << true
                                 << "client"
                                 << "";
    // The escapes give the Windows-1252 bytes C9 t E9 / b 80, and the value comes back as UTF-8:
    // 0x80 is the euro sign in that code page, where Latin-1 would have made it a control
    // character.
    QTest::newRow("windows-1252") << QByteArray("aff=aff_cat&cat=%C9t%E9%2Fb%80") << true << "cat"
                                  << QString::fromUtf8("Été/b€");
    // The query is cut at "&" and "=" before the escapes are decoded. %26 and %3D therefore stay
    // inside the value of req, giving "a&note=5"; decoding first would have created a second
    // parameter named note.
    QTest::newRow("esperluette codée") << QByteArray("aff=rech&req=a%26note%3D5") << true << "req"
                                       << "a&note=5";
    QTest::newRow("séparateurs en trop") << QByteArray("&&aff=cat&") << true << "aff"
                                         << "cat";
    QTest::newRow("en double") << QByteArray("aff=vote&note=1&note=5") << false << ""
                               << "";
    QTest::newRow("sans égal") << QByteArray("aff=cat&x") << false << ""
                               << "";
    QTest::newRow("sans nom") << QByteArray("aff=cat&=3") << false << ""
                              << "";
    QTest::newRow("codage cassé") << QByteArray("aff=dessin&filename=a%G1") << false << ""
                                  << "";
}

// Checks either side of valide(): a query that reads must give the named value, one that does not
// must carry an error text. The exact wording of the errors is checked by erreurDeRequete().
void TestGaleriesLib::analyseRequete() {
    QFETCH(QByteArray, requete);
    QFETCH(bool, valide);
    QFETCH(QString, nom);
    QFETCH(QString, valeur);
    const std::string brute = s(requete);
    const Requete p(brute);
    QCOMPARE(p.valide(), valide);
    if (!valide) {
        QVERIFY(!p.erreur().empty());
        return;
    }
    // cherche() gives something testable as well as a value, so a parameter that is there but
    // empty, as in the row "client vide", differs from one that is absent: the check below passes
    // on the first and would stop on the second.
    const auto v = p.cherche(nom.toStdString());
    QVERIFY(v);
    QCOMPARE(QString::fromStdString(std::string(*v)), valeur);
}

void TestGaleriesLib::erreurDeRequete_data() {
    QTest::addColumn<QByteArray>("requete");
    // The first piece in order that does not read names the error; empty: none.
    QTest::addColumn<QString>("erreur");
    // The parameters read before it.
    QTest::addColumn<int>("lus");
    // Builds "p0=0&p1=1&" up to "p39=39&": forty distinct names. The string ends with "&", so
    // whatever a row appends starts a piece of its own. Forty makes the search for duplicates work
    // on a long list as well as on the two or three names of the other rows.
    QByteArray beaucoup;
    for (int i = 0; i < 40; ++i)
        beaucoup += "p" + QByteArray::number(i) + "=" + QByteArray::number(i) + "&";
    QTest::newRow("lisible") << QByteArray("aff=cat&tm=1&client=%C9") << QString() << 3;
    // aff and note are read, then the second note stops the reading, so two parameters are
    // counted. The "x" after it would be an error too, but it comes later and is not the one
    // reported; the next row puts the two errors the other way round.
    QTest::newRow("en double") << QByteArray("aff=vote&note=1&note=5&x")
                               << QString::fromUtf8("paramètre en double : note") << 2;
    QTest::newRow("sans valeur avant le double") << QByteArray("aff=vote&x&note=1&note=5")
                                                 << QString::fromUtf8("paramètre sans valeur") << 1;
    // Names are compared once decoded: %61 is "a", so the second name is aff again. Comparing the
    // raw text would let the same parameter in twice, with two values to choose from.
    QTest::newRow("nom codé en double")
        << QByteArray("aff=cat&%61ff=cat") << QString::fromUtf8("paramètre en double : aff") << 1;
    QTest::newRow("codage cassé") << QByteArray("aff=cat&n=%4") << "codage %XX incorrect" << 1;
    QTest::newRow("sans nom") << QByteArray("aff=cat&=1&aff=2")
                              << QString::fromUtf8("paramètre sans nom") << 1;
    // Three repeats are appended and the first in order, p5=b, gives its name to the error, not
    // p30, which comes after it. All forty names of the long prefix were read before that, hence
    // the count of 40.
    QTest::newRow("beaucoup, le premier double")
        << beaucoup + "p5=b&p30=a&p5=c" << QString::fromUtf8("paramètre en double : p5") << 40;
    QTest::newRow("beaucoup, puis illisible")
        << beaucoup + "z&p5=b" << QString::fromUtf8("paramètre sans valeur") << 40;
    QTest::newRow("beaucoup, sans double") << beaucoup + "fin=1" << QString() << 41;
}

void TestGaleriesLib::erreurDeRequete() {
    QFETCH(QByteArray, requete);
    QFETCH(QString, erreur);
    QFETCH(int, lus);
    const std::string brute = s(requete);
    const Requete q(brute);
    QCOMPARE(QString::fromStdString(q.erreur()), erreur);
    // nombre() counts the parameters read before the first error, while morceaux() covers the
    // whole query. "aff=vote&note=1&note=5&x" gives 2 for the first and, with its three "&", 4 for
    // the second. The rows of this table have no empty piece, so the number of "&" plus one is
    // exact.
    QCOMPARE(int(q.nombre()), lus);
    QCOMPARE(int(q.morceaux().size()), int(requete.count('&')) + 1);
}

// A folder's name on disk may hold characters that mean something in the answers: ":" stands
// between a sub-category's name and its path, and "," between a search result's path and its
// number. The rows show each being replaced, along with line breaks, tabs and characters that
// Windows-1252 lacks.
void TestGaleriesLib::nomPublic_data() {
    QTest::addColumn<QString>("dossier");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("ordinaire") << "Chats"
                               << "Chats";
    QTest::newRow("accents") << "Été à la mer"
                             << "Été à la mer";
    QTest::newRow("espaces aux bouts") << "  Chats "
                                       << "Chats";
    QTest::newRow("deux-points") << "Films : classiques"
                                 << "Films - classiques";
    // The comma becomes U+201A, a low quotation mark that looks like one and exists in
    // Windows-1252, so the name still reads the same once converted for the browser.
    QTest::newRow("virgule") << "Fleurs, arbres" << QString::fromUtf8("Fleurs\u201A arbres");
    QTest::newRow("contrôles") << "a\nb\tc"
                               << "a b c";
    QTest::newRow("hors windows-1252") << "猫"
                                       << "?";
    QTest::newRow("rien") << "   "
                          << "(sans nom)";
}

void TestGaleriesLib::nomPublic() {
    QFETCH(QString, dossier);
    QFETCH(QString, attendu);
    const std::string r = galeries::nomPublic(dossier.toStdString());
    QCOMPARE(QString::fromStdString(r), attendu);
    // Checked on every row, whatever the expected text says: a colon or a comma left in a public
    // name would be taken for a separator by the reader of the category list or of the search
    // results.
    QVERIFY(r.find(':') == std::string::npos);
    QVERIFY(r.find(',') == std::string::npos);
}

// A name from a request is matched against the catalogue: the folder part as it stands, the number
// with its leading zeros dropped. Ten digits are refused even when they are nearly all zeros, and
// so are a sign, an extension in capitals, and a trailing slash.
void TestGaleriesLib::resolution_data() {
    QTest::addColumn<QByteArray>("fichier");
    QTest::addColumn<int>("numero"); // -1: not found
    QTest::newRow("ordinaire") << QByteArray("A/B/7.txt") << 7;
    QTest::newRow("zéros en tête") << QByteArray("A/B/007.txt") << 7;
    // Dropping the leading zeros of "0.txt" leaves ".txt", so an empty number stands for drawing 0
    // here. dessinStocke(), tested further down, refuses the same form.
    QTest::newRow("dessin 0 sans zéros") << QByteArray("A/B/.txt") << 0;
    QTest::newRow("inconnu") << QByteArray("A/B/8.txt") << -1;
    QTest::newRow("autre sous-catégorie") << QByteArray("A/C/7.txt") << -1;
    QTest::newRow("remontée") << QByteArray("../A/B/7.txt") << -1;
    QTest::newRow("remontée au milieu") << QByteArray("A/B/../B/7.txt") << -1;
    QTest::newRow("absolu") << QByteArray("/A/B/7.txt") << -1;
    QTest::newRow("absolu système") << QByteArray("/etc/passwd") << -1;
    // The length is explicit: nine bytes, the nul, then four more make 14. Without it the array
    // would end at the nul, the row would hold the plain "A/B/7.txt", and it would be found.
    QTest::newRow("nul") << QByteArray("A/B/7.txt\0.png", 14) << -1;
    QTest::newRow("nul avant") << QByteArray("A/B/7\0.txt", 10) << -1;
    QTest::newRow("extension en capitales") << QByteArray("A/B/7.TXT") << -1;
    QTest::newRow("sans extension") << QByteArray("A/B/7") << -1;
    QTest::newRow("négatif") << QByteArray("A/B/-7.txt") << -1;
    QTest::newRow("trop de chiffres") << QByteArray("A/B/0000000007.txt") << -1;
    QTest::newRow("barre finale") << QByteArray("A/B/7.txt/") << -1;
    QTest::newRow("sans barre") << QByteArray("7.txt") << -1;
    QTest::newRow("trop long") << (QByteArray(3000, 'a') + "/B/7.txt") << -1;
}

// Uses a catalogue made by hand, with no file on disk: A/B holds drawings 0 and 7, and A/C holds
// none. The row asking for A/C/7.txt therefore shows that the number is looked up in its own
// sub-category and not across the gallery.
void TestGaleriesLib::resolution() {
    QFETCH(QByteArray, fichier);
    QFETCH(int, numero);
    Catalogue c;
    Categorie a{"A", {}};
    SousCategorie sb{"B", "A/B", {}};
    sb.dessins = {Dessin{0, "A/B/0.txt", "zéro"}, Dessin{7, "A/B/7.txt", "sept"}};
    a.sous.push_back(sb);
    a.sous.push_back(SousCategorie{"C", "A/C", {}});
    c.categories.push_back(a);
    // indexe() comes after the last change to the tree and before the first lookup. Each catalogue
    // built by hand in these tests keeps that order, and empreinteGalerie() calls it again once it
    // has altered a copy.
    c.indexe();
    const Dessin* d = c.dessin(s(fichier));
    if (numero < 0) {
        QVERIFY(!d);
        return;
    }
    QVERIFY(d);
    QCOMPARE(d->numero, long(numero));
    // The drawing found carries its canonical file name, without leading zeros: a request for
    // A/B/007.txt gives A/B/7.txt. Votes and comments filed under the name in the catalogue thus
    // meet, however the request was written.
    QCOMPARE(QString::fromStdString(d->fichier), QStringLiteral("A/B/%1.txt").arg(numero));
}

void TestGaleriesLib::ouvertureSansLien_data() {
    QTest::addColumn<bool>("openat2");
    QTest::addColumn<QByteArray>("relatif");
    QTest::addColumn<bool>("ouvert");
    const struct {
        const char* nom;
        const char* relatif;
        bool ouvert;
    } cas[] = {
        {"dessin", "a/b/1.txt", true},
        {"lien final", "a/b/lien.txt", false},
        {"dossier lien", "a/lien/1.txt", false},
        {"lien dans le dossier", "a/interne.txt", false},
        {"remontée", "../dehors.txt", false},
        {"remontée au milieu", "a/../../dehors.txt", false},
        {"absolu", "/etc/passwd", false},
        {"absent", "a/b/2.txt", false},
    };
    // Each of the eight cases becomes two rows, one per way of opening, which makes sixteen. The
    // expected result is shared by both, so the fallback cannot be more lenient than openat2
    // without a row failing.
    for (bool avec : {true, false})
        for (const auto& c : cas)
            QTest::addRow("%s, %s", avec ? "openat2" : "openat", c.nom)
                << avec << QByteArray(c.relatif) << c.ouvert;
}

// The file is reached below the folder, through real folders only; a link anywhere on the
// way, or a way out of the folder, is refused, with or without openat2.
void TestGaleriesLib::ouvertureSansLien() {
    // Lays out a folder g holding one real drawing, with a file outside it and three links inside
    // it, then opens one relative path from a descriptor on g. The outside file really exists, so
    // a refusal of "../dehors.txt" cannot be mistaken for a missing file.
    QFETCH(bool, openat2);
    QFETCH(QByteArray, relatif);
    QFETCH(bool, ouvert);
    QTemporaryDir dir;
    const QString g = dir.filePath("g");
    ecrit(g + "/a/b/1.txt", "dedans\n");
    ecrit(dir.filePath("dehors.txt"), "dehors\n");
    QVERIFY(QFile::link(dir.filePath("dehors.txt"), g + "/a/b/lien.txt"));
    QVERIFY(QFile::link(dir.filePath("g/a/b"), g + "/a/lien"));
    // The target is relative to the link's own folder and leads to a drawing inside g. It is
    // refused all the same: the rule is that no link is followed, not merely that the path ends up
    // inside the folder.
    QVERIFY(::symlink("b/1.txt", QFile::encodeName(g + "/a/interne.txt").constData()) == 0);
    const int racine = ::open(QFile::encodeName(g).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(racine >= 0);
    // The third argument chooses between openat2 and the fallback. A refusal, like a missing file,
    // comes back as a negative descriptor, and the read below is skipped in that case.
    const int fd = ouvreDessous(racine, relatif.toStdString(), openat2);
    char tampon[16] = {};
    const ssize_t n = fd >= 0 ? ::read(fd, tampon, sizeof tampon) : -1;
    // Both descriptors are closed before the checks, because a QCOMPARE that fails returns from
    // the function at once and would leave them open for the rows that follow.
    if (fd >= 0)
        ::close(fd);
    ::close(racine);
    QCOMPARE(fd >= 0, ouvert);
    if (ouvert)
        QCOMPARE(QByteArray(tampon, int(n)), QByteArray("dedans\n"));
}

// One gallery gathers the cases the scan must sort out. Of Fourmis/Rouges it keeps 1, 2, 5 and 10,
// and each of the other four sub-categories gives one drawing, hence the 5 sub-categories and 8
// drawings checked below.
void TestGaleriesLib::lectureGalerie() {
    QTemporaryDir dir;
    const QString g = dir.filePath("g");
    ecrit(g + "/Fourmis/Rouges/2.txt", "deux\n");
    ecrit(g + "/Fourmis/Rouges/10.txt", "dix\n");
    ecrit(g + "/Fourmis/Rouges/1.txt", "un\n");
    ecrit(g + "/Fourmis/Rouges/001.txt", "un bis\n");             // same number as 1.txt
    ecrit(g + "/Fourmis/Rouges/lisezmoi.txt", "pas un dessin\n"); // not a number
    ecrit(g + "/Fourmis/Rouges/.3.txt", "caché\n");
    // One byte past the limit, the smallest size that must be refused. The warning checked below
    // names this file, since a drawing that vanished without a word would be hard to trace.
    ecrit(g + "/Fourmis/Rouges/4.txt", QByteArray(int(kTailleMaxDessin) + 1, 'x'));
    // On disk the extension is accepted in capitals, and the drawing is published as 5.txt.
    // Requests are stricter: resolution() refuses A/B/7.TXT, so the published name is the one to
    // ask for.
    ecrit(g + "/Fourmis/Rouges/5.TXT", "cinq\n");
    ecrit(g + "/Écureuils/Gris/1.txt", "gris\n");
    ecrit(g + "/Dauphins/Bleus/1.txt", "bleu\n");
    ecrit(g + "/a-b/x/1.txt", "1\n");
    // A colon is not allowed in a public name, so "a:b" becomes "a-b", which the folder above
    // already has. The second to come gets " (2)" instead of being merged with the first or hiding
    // it.
    ecrit(g + "/a:b/x/1.txt", "2\n");
    ecrit(g + "/Dauphins/fichier perdu.txt", "hors sous-catégorie\n");
    ecrit(dir.filePath("dehors/9.txt"), "dehors\n");
    QVERIFY(QFile::link(dir.filePath("dehors"), g + "/Dauphins/Lien"));

    const Catalogue c = lisGalerie(g.toStdString());
    QStringList noms;
    for (const auto& cat : c.categories)
        noms << QString::fromStdString(cat.nom);
    // Accents and case do not move a name; two names that meet stay apart.
    QCOMPARE(noms, QStringList({"a-b", "a-b (2)", "Dauphins", "Écureuils", "Fourmis"}));
    // The index relies on the sorted order checked just above: Dauphins is the third name. Beside
    // its one real sub-category it holds a stray file and a link to a folder outside, and neither
    // counts as a sub-category.
    QCOMPARE(c.categories[2].sous.size(), std::size_t(1)); // the link is left out
    const auto& rouges = c.categories[4].sous[0];
    QCOMPARE(QString::fromStdString(rouges.id), QStringLiteral("Fourmis/Rouges"));
    QStringList fichiers;
    for (const auto& d : rouges.dessins)
        fichiers << QString::fromStdString(d.fichier);
    // Drawings are sorted by number, so 10 comes after 5; sorted as text it would have come right
    // after 1. Each number appears once, although 1.txt and 001.txt both stand for drawing 1.
    QCOMPARE(fichiers, QStringList({"Fourmis/Rouges/1.txt", "Fourmis/Rouges/2.txt",
                                    "Fourmis/Rouges/5.txt", "Fourmis/Rouges/10.txt"}));
    QCOMPARE(c.nbSousCategories(), std::size_t(5));
    QCOMPARE(c.nbDessins(), std::size_t(8));
    // Looks the renamed category up by its public name and checks the text as well: "2\n" was
    // written in the folder a:b, so the suffix is tied to the right folder and the two were not
    // exchanged.
    QVERIFY(c.dessin("a-b (2)/x/1.txt"));
    QCOMPARE(QByteArray::fromStdString(c.dessin("a-b (2)/x/1.txt")->texte), QByteArray("2\n"));
    // Each thing left out is said.
    const auto dit = [&](const char* morceau) {
        // Searches for a fragment in any of the warnings, so the checks below hold whatever their
        // order and full wording. The whole lines are compared in omissionsDeLaLecture().
        for (const auto& a : c.avertissements)
            if (a.find(morceau) != std::string::npos)
                return true;
        return false;
    };
    QVERIFY(dit("lisezmoi.txt"));
    QVERIFY(dit("4.txt"));
    QVERIFY(dit("Lien"));
    QVERIFY(dit("en double"));
    // A gallery folder that cannot be found is an exception and not an empty catalogue. A caller
    // can thus tell a folder that is gone from a gallery with nothing in it.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, lisGalerie(dir.filePath("absent").toStdString()));
}

namespace {
// Every drawing of a catalogue as "id/n: text", unchanged state or not.
QStringList contenu(const Catalogue& c) {
    // The list follows the catalogue's own order, so comparing two of them also compares how
    // categories, sub-categories and drawings are sorted. fromLatin1 maps each byte to one
    // character, so two texts that differ by a byte cannot come out equal.
    QStringList l;
    for (const auto& cat : c.categories)
        for (const auto& sc : cat.sous)
            for (const auto& d : sc.dessins)
                l << QString::fromStdString(d.fichier) + ": " + QString::fromLatin1(b(d.texte));
    return l;
}
} // namespace

// A rescan given the catalogue before reads only the files that moved, and sees every change:
// a drawing changed (in size, or only in its time), added, removed, renamed, a folder renamed.
void TestGaleriesLib::relectureDesChangements() {
    // Three scans, each given the catalogue of the one before: all new, nothing changed, then many
    // changes at once. The counters fichiersLus and fichiersRepris show how the result was
    // reached, and the contents show that it is right; a scan that read everything again would
    // pass the second check and fail the first.
    QTemporaryDir dir;
    const QString g = dir.filePath("g");
    ecrit(g + "/Animaux/Chats/1.txt", "un\n");
    ecrit(g + "/Animaux/Chats/2.txt", "deux\n");
    ecrit(g + "/Animaux/Chats/3.txt", "trois\n");
    ecrit(g + "/Animaux/Chats/4.txt", "quatre\n");
    ecrit(g + "/Animaux/Chats/5.txt", "cinq\n");
    ecrit(g + "/Animaux/Chiens/1.txt", "wouf\n");
    ecrit(g + "/Animaux/Chiens/2.txt", "wif\n");
    ecrit(g + "/Cadres/Unicode/1.txt", "┌┐\n");
    // The last argument is the margin around the earlier scan within which a file's time is not
    // trusted. These files were written an instant ago, so a margin of zero is needed for them to
    // be reused; relectureSansDatesSures() shows an hour's margin having them read again.
    const Catalogue c1 = lisGalerie(g.toStdString(), nullptr, std::chrono::nanoseconds(0));
    QCOMPARE(c1.fichiersLus, std::size_t(8));
    QCOMPARE(c1.fichiersRepris, std::size_t(0));
    QVERIFY(c1.dessin("Animaux/Chats/1.txt")->etat.modification > 0);

    // Nothing changed: nothing is read, the same catalogue comes out, warnings included.
    const Catalogue c2 = lisGalerie(g.toStdString(), &c1, std::chrono::nanoseconds(0));
    QCOMPARE(c2.fichiersLus, std::size_t(0));
    QCOMPARE(c2.fichiersRepris, std::size_t(8));
    QCOMPARE(contenu(c2), contenu(c1));
    QCOMPARE(empreinte(c2), empreinte(c1));
    QCOMPARE(c2.avertissements, c1.avertissements);
    // The text as it is in the file, kept beside the Windows-1252 one, must be carried over with a
    // drawing that was not read again. Otherwise the page would lose the real frame characters
    // after the first rescan that changes nothing.
    QVERIFY(c2.texteUnicode(*c2.dessin("Cadres/Unicode/1.txt")));
    QCOMPARE(*c2.texteUnicode(*c2.dessin("Cadres/Unicode/1.txt")), std::string("┌┐\n"));

    ecrit(g + "/Animaux/Chats/1.txt", "un, plus long\n");
    // The same size, and a time of its own.
    ecrit(g + "/Animaux/Chats/2.txt", "DEUX\n");
    // "DEUX\n" has the five bytes of "deux\n", so the size says nothing. The time is set to the
    // year 2001, earlier than the one recorded, so the scan has to look for a different time: a
    // test for a more recent one would keep the old text.
    const timespec temps[2] = {{1000000000, 0}, {1000000000, 0}};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(g + "/Animaux/Chats/2.txt").constData(), temps,
                        0) == 0);
    QVERIFY(QFile::remove(g + "/Animaux/Chats/3.txt"));
    // Renaming keeps the size and modification time, but there was no 40.txt before to reuse, so
    // the file is read under its new name. The same holds for both drawings of the folder renamed
    // below.
    QVERIFY(QFile::rename(g + "/Animaux/Chats/4.txt", g + "/Animaux/Chats/40.txt"));
    ecrit(g + "/Animaux/Chats/6.txt", "six\n");
    QVERIFY(QDir().rename(g + "/Animaux/Chiens", g + "/Animaux/Loups"));
    const Catalogue c3 = lisGalerie(g.toStdString(), &c2, std::chrono::nanoseconds(0));
    // 1, 2, 6, 40 and both wolves read; 5 and the frame taken as they were.
    QCOMPARE(c3.fichiersLus, std::size_t(6));
    QCOMPARE(c3.fichiersRepris, std::size_t(2));
    const QStringList attendu{"Animaux/Chats/1.txt: un, plus long\n", "Animaux/Chats/2.txt: DEUX\n",
                              "Animaux/Chats/5.txt: cinq\n",          "Animaux/Chats/6.txt: six\n",
                              "Animaux/Chats/40.txt: quatre\n",       "Animaux/Loups/1.txt: wouf\n",
                              "Animaux/Loups/2.txt: wif\n",           "Cadres/Unicode/1.txt: ++\n"};
    QCOMPARE(contenu(c3), attendu);
    // What a scan from nothing finds, to the fingerprint.
    const Catalogue entier = lisGalerie(g.toStdString());
    // The full scan was given no earlier catalogue, so it owes nothing to reuse and serves as the
    // reference. Equal texts, fingerprint and warnings mean that an incremental rescan leaves no
    // trace of having been one.
    QCOMPARE(contenu(entier), attendu);
    QCOMPARE(empreinte(c3), empreinte(entier));
    QCOMPARE(c3.avertissements, entier.avertissements);
    QVERIFY(!c3.dessin("Animaux/Chats/3.txt"));
    QVERIFY(!c3.sousCategorie("Animaux/Chiens"));
    // The time is kept in nanoseconds since 1970: a thousand million seconds times a thousand
    // million is 10^18, which fits in a signed 64-bit integer, whose largest value is about 9.2 ×
    // 10^18. The cast comes before the product so that it is computed in 64 bits.
    QCOMPARE(c3.dessin("Animaux/Chats/2.txt")->etat.modification,
             std::int64_t(1000000000) * 1000000000);
}

// Times just before the earlier scan began may not have moved for a write made right after it
// (coarse timestamps): such files are read again, and so is everything without a catalogue
// before.
void TestGaleriesLib::relectureSansDatesSures() {
    // Both files were written moments before the first scan, well inside the hour's margin given
    // to the second one, so neither is reused although nothing changed. The third scan has a
    // margin of zero but no earlier catalogue, and there too everything is read.
    QTemporaryDir dir;
    const QString g = dir.filePath("g");
    ecrit(g + "/Animaux/Chats/1.txt", "un\n");
    ecrit(g + "/Animaux/Chats/2.txt", "deux\n");
    const Catalogue c1 = lisGalerie(g.toStdString());
    const Catalogue c2 = lisGalerie(g.toStdString(), &c1, std::chrono::hours(1));
    QCOMPARE(c2.fichiersLus, std::size_t(2));
    QCOMPARE(c2.fichiersRepris, std::size_t(0));
    QCOMPARE(contenu(c2), contenu(c1));
    const Catalogue c3 = lisGalerie(g.toStdString(), nullptr, std::chrono::nanoseconds(0));
    QCOMPARE(c3.fichiersLus, std::size_t(2));
}

// A rescan told by the kernel which folders changed lists only those, and sees every change
// a rescan looking at every file sees: through the watcher, past its limit of folders (each
// folder then looked at file by file), and without it.
void TestGaleriesLib::relectureSurveillee_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("surveillée") << 0;
    QTest::newRow("limite des surveillances atteinte") << 1;
    QTest::newRow("sans surveillance") << 2;
}

// Runs the same changes in three modes. The catalogue must be the same in each, and so must the
// files read; the folders listed are what differs, since only a working watch lets a rescan leave
// a folder unopened.
void TestGaleriesLib::relectureSurveillee() {
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString g = dir.filePath("g");
    ecrit(g + "/Animaux/Chats/1.txt", "un\n");
    ecrit(g + "/Animaux/Chats/2.txt", "deux\n");
    ecrit(g + "/Animaux/Chats/3.txt", "trois\n");
    ecrit(g + "/Animaux/Chats/4.txt", "quatre\n");
    ecrit(g + "/Animaux/Chats/5.txt", "cinq\n");
    ecrit(g + "/Animaux/Chiens/1.txt", "wouf\n");
    ecrit(g + "/Cadres/Unicode/1.txt", "┌┐\n");
    // Produces a warning in a folder that does not change. The second scan must still give that
    // warning when the folder is not listed again, so warnings have to be carried over along with
    // the drawings.
    ecrit(g + "/Cadres/Unicode/notes.txt", "pas un dessin\n");
    ecrit(g + "/Vieux/Trucs/1.txt", "vieux\n");
    const std::string racine = g.toStdString();
    std::optional<Surveillance> surveillance;
    if (mode == 0)
        surveillance.emplace(racine);
    else if (mode == 1)
        surveillance.emplace(racine, 0);
    // Stays null when there is no watcher, which is the third mode. In this test the name hides
    // the helper s(), so paths are converted with toStdString() instead.
    Surveillance* s = surveillance ? &*surveillance : nullptr;
    const auto zero = std::chrono::nanoseconds(0);
    if (mode == 0)
        QVERIFY(s->active());

    const Catalogue c1 = lisGalerie(racine, nullptr, zero, s);
    // Five cats, one dog, one frame and one old drawing make 8. notes.txt is not among them, since
    // it is not a drawing and is not read.
    QCOMPARE(c1.fichiersLus, std::size_t(8));
    // The gallery's folder, three categories, four sub-categories.
    QCOMPARE(c1.dossiersListes, std::size_t(8));
    QCOMPARE(c1.dossiersRepris, std::size_t(0));
    QCOMPARE(contenu(c1), contenu(lisGalerie(racine)));

    const Catalogue c2 = lisGalerie(racine, &c1, zero, s);
    QCOMPARE(c2.fichiersLus, std::size_t(0));
    QCOMPARE(contenu(c2), contenu(c1));
    QCOMPARE(c2.avertissements, c1.avertissements);
    // With the watch, silence from the kernel is enough: no folder is opened and all eight are
    // reused. In the other two modes the eight folders are listed again, but the state of each
    // file is unchanged, so no file is read there either.
    QCOMPARE(c2.dossiersListes, mode == 0 ? std::size_t(0) : std::size_t(8));
    QCOMPARE(c2.dossiersRepris, mode == 0 ? std::size_t(8) : std::size_t(0));

    ecrit(g + "/Animaux/Chats/1.txt", "un, plus long\n");
    // The same size, the time put back.
    struct stat avant {};
    QVERIFY(::stat(QFile::encodeName(g + "/Animaux/Chats/2.txt").constData(), &avant) == 0);
    ecrit(g + "/Animaux/Chats/2.txt", "DEUX\n");
    // Size and modification time are now those of before. What utimensat cannot put back is the
    // time of the last status change, which the kernel sets to the present moment. The file counts
    // among the six read in all three modes, so comparing just size and modification time would
    // not pass.
    const timespec temps[2] = {avant.st_atim, avant.st_mtim};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(g + "/Animaux/Chats/2.txt").constData(), temps,
                        0) == 0);
    QVERIFY(QFile::remove(g + "/Animaux/Chats/3.txt"));
    QVERIFY(QFile::rename(g + "/Animaux/Chats/4.txt", g + "/Animaux/Chats/40.txt"));
    ecrit(g + "/Animaux/Chats/6.txt", "six\n");
    // No watch was ever asked for the name Loups, and none of its files was touched. The rescan
    // must pick the folder up from the change seen in its parent, then list it and follow it under
    // the new name.
    QVERIFY(QDir().rename(g + "/Animaux/Chiens", g + "/Animaux/Loups"));
    ecrit(g + "/Plantes/Fleurs/1.txt", "fleur\n");
    QVERIFY(QDir(g + "/Vieux").removeRecursively());
    const Catalogue c3 = lisGalerie(racine, &c2, zero, s);
    const QStringList attendu{
        "Animaux/Chats/1.txt: un, plus long\n", "Animaux/Chats/2.txt: DEUX\n",
        "Animaux/Chats/5.txt: cinq\n",          "Animaux/Chats/6.txt: six\n",
        "Animaux/Chats/40.txt: quatre\n",       "Animaux/Loups/1.txt: wouf\n",
        "Cadres/Unicode/1.txt: ++\n",           "Plantes/Fleurs/1.txt: fleur\n"};
    QCOMPARE(contenu(c3), attendu);
    // 1, 2, 6, 40, the wolf and the flower read; 5 and the frame taken as they were.
    QCOMPARE(c3.fichiersLus, std::size_t(6));
    // The margin is zero here too, so drawing 5 is reused even in Chats, the folder with the most
    // changes: a folder listed again does not mean its files are all read again.
    QCOMPARE(c3.fichiersRepris, std::size_t(2));
    if (mode == 0) {
        // The gallery's folder, Animaux, Chats, Loups, Plantes, Fleurs; Cadres and its
        // sub-category as they were.
        QCOMPARE(c3.dossiersListes, std::size_t(6));
        QCOMPARE(c3.dossiersRepris, std::size_t(2));
    }
    // What a scan from nothing finds, to the fingerprint and the warnings.
    const Catalogue entier = lisGalerie(racine);
    QCOMPARE(contenu(c3), contenu(entier));
    QCOMPARE(empreinte(c3), empreinte(entier));
    QCOMPARE(c3.avertissements, entier.avertissements);
    QVERIFY(!c3.sousCategorie("Animaux/Chiens"));
    QVERIFY(!c3.sousCategorie("Vieux/Trucs"));
    QVERIFY(c3.texteUnicode(*c3.dessin("Cadres/Unicode/1.txt")));

    // A folder put back under a name it had, and a sub-category emptied.
    QVERIFY(QDir().rename(g + "/Animaux/Loups", g + "/Animaux/Chiens"));
    QVERIFY(QFile::remove(g + "/Plantes/Fleurs/1.txt"));
    const Catalogue c4 = lisGalerie(racine, &c3, zero, s);
    const Catalogue entier4 = lisGalerie(racine);
    QCOMPARE(contenu(c4), contenu(entier4));
    QCOMPARE(c4.avertissements, entier4.avertissements);
    QVERIFY(c4.dessin("Animaux/Chiens/1.txt"));
    QVERIFY(!c4.sousCategorie("Plantes/Fleurs"));
    // The gallery, Animaux, Cadres, Plantes, Chats, Chiens, Unicode and Fleurs make eight. Fleurs
    // is still followed although it no longer shows, so that a drawing put back there is noticed;
    // the folders deleted and renamed have left no watch behind.
    if (mode == 0)
        QCOMPARE(s->dossiersSuivis(), std::size_t(8));
}

// The gallery's folder swapped for another of the same name: renamed over (its watch hears
// it go), or a link to it pointed elsewhere, as deployments do (nothing the watches hear).
// Either way the rescan takes the new one whole, and watches it from then on.
void TestGaleriesLib::relectureGalerieRemplacee_data() {
    QTest::addColumn<bool>("parLien");
    QTest::newRow("dossier renommé") << false;
    QTest::newRow("lien changé") << true;
}

// The gallery is scanned, swapped for another that was prepared aside, and scanned again.
// Animaux/Chats/1.txt exists in both with different texts, so a folder taken over from the first
// one by its path would show up as the old text.
void TestGaleriesLib::relectureGalerieRemplacee() {
    QFETCH(bool, parLien);
    QTemporaryDir dir;
    const QString g = dir.filePath("g");
    const QString v1 = parLien ? dir.filePath("v1") : g;
    ecrit(v1 + "/Animaux/Chats/1.txt", "un\n");
    ecrit(v1 + "/Animaux/Chiens/1.txt", "wouf\n");
    if (parLien)
        QVERIFY(QFile::link(v1, g));
    const std::string racine = g.toStdString();
    Surveillance surveillance(racine);
    const auto zero = std::chrono::nanoseconds(0);
    const Catalogue c1 = lisGalerie(racine, nullptr, zero, &surveillance);
    ecrit(dir.filePath("v2") + "/Animaux/Chats/1.txt", "un autre\n");
    ecrit(dir.filePath("v2") + "/Animaux/Chiens/2.txt", "wif\n");
    if (parLien) {
        // The new link is made under another name and renamed over g, since a link cannot be
        // created on a name already in use. The rename replaces the link itself in one step: g
        // exists throughout, and the folder it pointed to is left untouched.
        QVERIFY(QFile::link(dir.filePath("v2"), dir.filePath("g.neuf")));
        QVERIFY(::rename(QFile::encodeName(dir.filePath("g.neuf")).constData(),
                         QFile::encodeName(g).constData()) == 0);
    } else {
        QVERIFY(QDir().rename(g, dir.filePath("ancienne")));
        QVERIFY(QDir().rename(dir.filePath("v2"), g));
    }
    const Catalogue c2 = lisGalerie(racine, &c1, zero, &surveillance);
    QCOMPARE(contenu(c2),
             QStringList({"Animaux/Chats/1.txt: un autre\n", "Animaux/Chiens/2.txt: wif\n"}));
    // Not a single folder may be reused, although the paths are the same: they now belong to other
    // folders.
    QCOMPARE(c2.dossiersRepris, std::size_t(0));
    ecrit(g + "/Animaux/Chiens/3.txt", "ouaf\n");
    const Catalogue c3 = lisGalerie(racine, &c2, zero, &surveillance);
    QCOMPARE(contenu(c3), contenu(lisGalerie(racine)));
    // Just Animaux/Chiens is listed after a file is added to it. This proves that the watches were
    // moved to the new folders: left on the old ones, they would either miss the new file or force
    // the whole gallery to be listed.
    QCOMPARE(c3.dossiersListes, std::size_t(1));
}

// Drawings come either in UTF-8 or in Windows-1252. Bytes that are not strictly valid UTF-8, such
// as a lead byte without its continuation or an overlong form, are taken as Windows-1252 and left
// alone. CR LF becomes LF, while a CR by itself is kept.
void TestGaleriesLib::texteDessin_data() {
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QByteArray>("attendu");
    QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9\n") << QByteArray("caf\xe9\n");
    QTest::newRow("utf-8 avec BOM") << QByteArray("\xef\xbb\xbf\xc3\xa9") << QByteArray("\xe9");
    QTest::newRow("windows-1252") << QByteArray("caf\xe9 \x80\n") << QByteArray("caf\xe9 \x80\n");
    QTest::newRow("utf-8 cassé") << QByteArray("\xc3(") << QByteArray("\xc3(");
    QTest::newRow("surlong") << QByteArray("\xc0\xaf") << QByteArray("\xc0\xaf");
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QByteArray("a\nb\n");
    QTest::newRow("CR seul") << QByteArray("a\rb") << QByteArray("a\rb");
    QTest::newRow("hors windows-1252") << QByteArray("\xe2\x86\x92") << QByteArray("?");
    // Each frame character becomes one plain character, never two or none: "┌─┬┐" is four wide and
    // so is "+-++". The columns of the drawing stay aligned for a browser that only knows
    // Windows-1252.
    QTest::newRow("cadre") << QByteArray("┌─┬┐\n│█▒│\n╞═╪╡\n└─┴┘\n")
                           << QByteArray("+-++\n|##|\n+-++\n+-++\n");
    QTest::newRow("traits doubles, pointillés, diagonales")
        << QByteArray("║═┄┆╱╲╳") << QByteArray("|--|/\\X");
    QTest::newRow("cadre avec BOM et accents")
        << QByteArray("\xef\xbb\xbf│é│→") << QByteArray("|\xe9|?");
}

void TestGaleriesLib::texteDessin() {
    QFETCH(QByteArray, octets);
    QFETCH(QByteArray, attendu);
    bool remplaces = false;
    QCOMPARE(b(galeries::texteDessin(s(octets), &remplaces)), attendu);
    // Whatever the code page lacks is said, stand-in or not; what it holds is not.
    bool manque = false;
    for (const QChar c : QString::fromUtf8(octets))
        manque = manque || (c.unicode() >= 0x100 && cp1252::versOctet(c.unicode()) == '?' &&
                            c != QChar(0xFEFF));
    // Without the UTF-8 condition the rows holding Windows-1252 bytes would fail: fromUtf8 turns
    // their invalid bytes into U+FFFD, which the code page lacks, whereas texteDessin() kept those
    // bytes as they were and replaced nothing.
    QCOMPARE(remplaces, manque && cp1252::estUtf8(s(octets)));
}

// Empty folders are not shown, and what the scan leaves out is said once per kind, with how
// many and the first path.
void TestGaleriesLib::omissionsDeLaLecture() {
    // The totals to expect can be counted from what is written here. Not drawings: a, b and c.txt,
    // then Vide/Rien/notes, 4 in all. Sub-categories with nothing to show: a-b/x, Animaux/Rien and
    // Vide/Rien, 3. Categories: a-b, "Sans sous" and Vide, 3.
    QTemporaryDir dir;
    const QString g = dir.filePath("g");
    ecrit(g + "/Animaux/Chats/1.txt", "chat\n");
    ecrit(g + "/Animaux/Chats/a.txt", "pas un dessin\n");
    ecrit(g + "/Animaux/Chats/b.txt", "pas un dessin\n");
    ecrit(g + "/Animaux/Chats/c.txt", "pas un dessin\n");
    ecrit(g + "/Animaux/Chats/Petits/2.txt", "dans un dossier de trop\n");
    ecrit(g + "/Animaux/lisezmoi.txt", "hors sous-catégorie\n");
    QVERIFY(QDir().mkpath(g + "/Animaux/Rien"));
    QVERIFY(QDir().mkpath(g + "/Vide/Rien"));
    ecrit(g + "/Vide/Rien/notes", "pas un dessin\n");
    QVERIFY(QDir().mkpath(g + "/Sans sous"));
    // An empty "a-b" takes no name from a full "a:b" (which would be "a-b (2)").
    QVERIFY(QDir().mkpath(g + "/a-b/x"));
    ecrit(g + "/a:b/x/1.txt", "1\n");
    ecrit(g + "/Cadres/Unicode/1.txt", "┌┐\n└┘\n");

    const Catalogue c = lisGalerie(g.toStdString());
    QStringList vus;
    for (const auto& cat : c.categories)
        for (const auto& sc : cat.sous)
            vus << QString::fromStdString(sc.id);
    // The first entry is the folder a:b/x under its public name. The folder really called a-b has
    // no drawing, so it reserves nothing and no " (2)" is needed.
    QCOMPARE(vus, QStringList({"a-b/x", "Animaux/Chats", "Cadres/Unicode"}));
    QCOMPARE(c.nbDessins(), std::size_t(3));
    QVERIFY(!c.sousCategorie("Vide/Rien"));
    QVERIFY(!c.sousCategorie("Animaux/Rien"));

    const std::string racine = g.toStdString();
    QStringList lignes;
    for (const auto& a : c.avertissements)
        lignes << QString::fromStdString(a);
    const auto ligne = [&](const std::string& l) { return QString::fromStdString(l); };
    const QStringList attendues{
        ligne("dossier dans une sous-catégorie, ignoré : " + racine + "/Animaux/Chats/Petits"),
        ligne("pas un dessin (n.txt attendu), ignoré : " + racine +
              "/Animaux/Chats/a.txt (4 en tout)"),
        ligne("fichier hors d'une sous-catégorie, ignoré : " + racine + "/Animaux/lisezmoi.txt"),
        ligne("sous-catégorie sans dessin, non montrée : " + racine + "/a-b/x (3 en tout)"),
        ligne("caractères hors de Windows-1252 (la page web les montre, le navigateur en reçoit "
              "des équivalents) : " +
              racine + "/Cadres/Unicode/1.txt"),
        ligne("catégorie sans dessin, non montrée : " + racine + "/a-b (3 en tout)"),
    };
    // Comparing the number of lines also rules out any extra warning. The loop then looks for each
    // line wherever it is, so the order of the warnings is not part of what is tested.
    QCOMPARE(lignes.size(), attendues.size());
    for (const QString& a : attendues)
        QVERIFY2(lignes.contains(a),
                 qPrintable(a + QStringLiteral("\nlu :\n") + lignes.join('\n')));
    // The browser gets stand-ins; the file's own text is kept for the page.
    const Dessin* cadre = c.dessin("Cadres/Unicode/1.txt");
    QVERIFY(cadre);
    QCOMPARE(b(cadre->texte), QByteArray("++\n++\n"));
    QVERIFY(c.texteUnicode(*cadre));
    QCOMPARE(b(*c.texteUnicode(*cadre)), QByteArray("┌┐\n└┘\n"));
    // A drawing that Windows-1252 holds in full has no second text: texteUnicode() gives nothing,
    // and the caller uses the drawing's own text.
    QVERIFY(!c.texteUnicode(*c.dessin("Animaux/Chats/1.txt")));
}

// A tag the browser obeys loses its "<" to "‹", a look-alike that Windows-1252 has; the rest of
// the text does not move. Just g, i and s count, opening or closing, in either case: "<b>", "<gg>"
// and an unfinished "<g" stay as typed.
void TestGaleriesLib::neutralisation_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("gras") << "<g>a</g>"
                          << "‹g>a‹/g>";
    QTest::newRow("capitales") << "<G>a</S>"
                               << "‹G>a‹/S>";
    // Shows why the tag is altered and not removed: taking "<g>" out of "<<g>g>" would join the
    // leftovers into a new "<g>". Replacing one character leaves nothing to join.
    QTest::newRow("imbriqué") << "<<g>g>"
                              << "<‹g>g>";
    QTest::newRow("autres chevrons") << "a < b <3 <b> </> <gg>"
                                     << "a < b <3 <b> </> <gg>";
    QTest::newRow("italique souligné") << "<i>x<s>y"
                                       << "‹i>x‹s>y";
    QTest::newRow("fin de texte") << "x<g"
                                  << "x<g";
}

void TestGaleriesLib::neutralisation() {
    QFETCH(QString, texte);
    QFETCH(QString, attendu);
    const QString r = QString::fromStdString(neutraliseBalises(texte.toStdString()));
    QCOMPARE(r, attendu);
    // Applied to every row as well as the exact text: whatever the output is, it must hold no tag
    // the browser would act on.
    QVERIFY(!r.contains(kBalise));
}

// The second column is the network as it is written back: lower case, shortened, with the bits
// past the prefix cleared. The two lists then give addresses just inside and outside it, including
// IPv4 ones written as IPv6 and IPv6 ones with a zone.
void TestGaleriesLib::reseaux_data() {
    QTest::addColumn<QString>("reseau");
    QTest::addColumn<QString>("ecrit"); // empty: refused
    QTest::addColumn<QStringList>("dedans");
    QTest::addColumn<QStringList>("dehors");
    QTest::newRow("ipv4 /24") << "192.0.2.77/24"
                              << "192.0.2.0/24" << QStringList{"192.0.2.1", "::ffff:192.0.2.200"}
                              << QStringList{"192.0.3.1", "2001:db8::1"};
    QTest::newRow("ipv4 /0") << "10.1.2.3/0"
                             << "0.0.0.0/0" << QStringList{"1.2.3.4", "255.255.255.255"}
                             << QStringList{"::1"};
    QTest::newRow("ipv4 /32") << "192.0.2.5/32"
                              << "192.0.2.5/32" << QStringList{"192.0.2.5"}
                              << QStringList{"192.0.2.4"};
    QTest::newRow("ipv4 /21") << "198.51.100.1/21"
                              << "198.51.96.0/21" << QStringList{"198.51.103.255"}
                              << QStringList{"198.51.104.0"};
    QTest::newRow("ipv6 /64") << "2001:DB8:0:1::9/64"
                              << "2001:db8:0:1::/64"
                              << QStringList{"2001:db8:0:1:ffff::1", "2001:db8:0:1::1%eth0"}
                              << QStringList{"2001:db8:0:2::1", "192.0.2.1"};
    QTest::newRow("ipv6 /48") << "2001:db8:1::/48"
                              << "2001:db8:1::/48"
                              << QStringList{"2001:db8:1:ffff::1", "2001:db8:1::"}
                              << QStringList{"2001:db8:2::1"};
    // 57 bits are the first three groups and nine bits of the fourth. The ninth bit of 00ff is the
    // one worth 0x80, so the group becomes 0080 and the address with 7f falls just below the
    // network.
    QTest::newRow("ipv6 /57") << "2001:db8:0:ff::/57"
                              << "2001:db8:0:80::/57" << QStringList{"2001:db8:0:80::1"}
                              << QStringList{"2001:db8:0:7f::1"};
    // An IPv4 network written in IPv6 form is brought back to IPv4: 96 bits are the fixed prefix,
    // so a length of 120 becomes 24.
    QTest::newRow("ipv4 écrit en ipv6")
        << "::ffff:192.0.2.0/120"
        << "192.0.2.0/24" << QStringList{"192.0.2.9"} << QStringList{"192.0.3.9"};
    QTest::newRow("ipv4 trop long") << "192.0.2.0/33"
                                    << "" << QStringList{} << QStringList{};
    QTest::newRow("ipv6 trop long") << "2001:db8::/129"
                                    << "" << QStringList{} << QStringList{};
    QTest::newRow("longueur vide") << "192.0.2.0/"
                                   << "" << QStringList{} << QStringList{};
    QTest::newRow("longueur négative") << "192.0.2.0/-1"
                                       << "" << QStringList{} << QStringList{};
    QTest::newRow("longueur et plus") << "192.0.2.0/24x"
                                      << "" << QStringList{} << QStringList{};
    QTest::newRow("zone") << "fe80::1%eth0/64"
                          << "" << QStringList{} << QStringList{};
    QTest::newRow("pas une adresse") << "chat/24"
                                     << "" << QStringList{} << QStringList{};
    QTest::newRow("sans longueur") << "192.0.2.0"
                                   << "" << QStringList{} << QStringList{};
}

void TestGaleriesLib::reseaux() {
    QFETCH(QString, reseau);
    QFETCH(QString, ecrit);
    QFETCH(QStringList, dedans);
    QFETCH(QStringList, dehors);
    const auto r = galeries::reseauLu(reseau.toStdString());
    // An empty expected text stands for a refusal. Such a row ends there, since there is no
    // network in which to look for addresses.
    QCOMPARE(r.has_value(), !ecrit.isEmpty());
    if (!r)
        return;
    QCOMPARE(QString::fromStdString(r->texte), ecrit);
    for (const QString& a : dedans)
        QVERIFY2(galeries::dansReseau(*r, a.toStdString()), qPrintable(a));
    for (const QString& a : dehors)
        QVERIFY2(!galeries::dansReseau(*r, a.toStdString()), qPrintable(a));
}

// Everything that belongs to the domain after the "@" is replaced by "…", and the part before it
// stays so that the author can still be recognised. A full stop ending the sentence is not part of
// the domain, and an "@" without something on both sides is not an address.
void TestGaleriesLib::masqueAdresses_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("visible");
    QTest::newRow("sans adresse") << "Zoé"
                                  << "Zoé";
    QTest::newRow("adresse seule") << "zoe@exemple.fr"
                                   << "zoe@…";
    QTest::newRow("entre chevrons") << "Zoé <zoe.m+art@mail.exemple.fr>"
                                    << "Zoé <zoe.m+art@…>";
    QTest::newRow("deux adresses") << "a@b.fr, c@d.fr"
                                   << "a@…, c@…";
    QTest::newRow("point final gardé") << "écrivez à zoe@exemple.fr."
                                       << "écrivez à zoe@….";
    QTest::newRow("domaine internationalisé") << "zoe@café.fr"
                                              << "zoe@…";
    QTest::newRow("arobase seule") << "@ home"
                                   << "@ home";
    QTest::newRow("sans domaine") << "zoe@ ici"
                                  << "zoe@ ici";
    QTest::newRow("à la fin") << "zoe@"
                              << "zoe@";
}

void TestGaleriesLib::masqueAdresses() {
    QFETCH(QString, nom);
    QFETCH(QString, visible);
    QCOMPARE(QString::fromStdString(galeries::masqueAdresses(nom.toStdString())), visible);
}

// The average is cut to two decimals and never rounded up: 11 / 3 = 3.666 gives "3.66", and 4999 /
// 1000 = 4.999 gives "4.99", where rounding would have made it 5. Useless zeros are not written,
// and no votes give "0" without a division.
void TestGaleriesLib::moyenne_data() {
    QTest::addColumn<qint64>("votes");
    QTest::addColumn<qint64>("somme");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("aucun vote") << qint64(0) << qint64(0) << "0";
    QTest::newRow("entière") << qint64(1) << qint64(4) << "4";
    QTest::newRow("demi") << qint64(2) << qint64(9) << "4.5";
    QTest::newRow("tiers") << qint64(3) << qint64(11) << "3.66";
    // 4.999: the browser keeps the whole part, which must stay 4.
    QTest::newRow("presque cinq") << qint64(1000) << qint64(4999) << "4.99";
    QTest::newRow("cinq") << qint64(3) << qint64(15) << "5";
}

void TestGaleriesLib::moyenne() {
    QFETCH(qint64, votes);
    QFETCH(qint64, somme);
    QFETCH(QString, attendu);
    QCOMPARE(QString::fromStdString(galeries::moyenne(votes, somme)), attendu);
}

void TestGaleriesLib::refusSansOk() {
    // Goes through kTousLesRefus, so a refusal added to that list is checked without touching this
    // test. The word "ok" is looked for inside other words too, because a browser that searches
    // the answer for it would take the refusal for a success.
    for (Refus r : kTousLesRefus) {
        const QString t = QString::fromStdString(texteRefus(r));
        QVERIFY(!t.isEmpty());
        QVERIFY2(!t.toLower().contains("ok"), qPrintable(t));
        // Each refusal reaches the browser in Windows-1252 without loss.
        QCOMPARE(QString::fromStdString(cp1252::versUtf8(cp1252::depuisUtf8(t.toStdString()))), t);
        // So does the whole answer, its reason included: the refusal's line, then the reason's,
        // which a browser that looks for "ok" does not take for a success either.
        for (int limite : {1, 50}) {
            // The limits 1 and 50 bring out both the singular and the plural in the reasons that
            // quote a number. A reason must hold no line break, since the answer is made of
            // exactly two lines.
            const QString motif = QString::fromStdString(motifRefus(r, limite));
            QVERIFY(!motif.isEmpty() && !motif.contains(u'\n'));
            const QString reponse = QString::fromStdString(reponseRefus(r, limite));
            QCOMPARE(reponse, t + QStringLiteral("\nMotif : ") + motif + u'\n');
            QVERIFY2(!reponse.toLower().contains("ok"), qPrintable(reponse));
            QCOMPARE(
                QString::fromStdString(cp1252::versUtf8(cp1252::depuisUtf8(reponse.toStdString()))),
                reponse);
        }
    }
    // Each reason says its own thing.
    QSet<QString> motifs;
    for (Refus r : kTousLesRefus)
        motifs.insert(QString::fromStdString(motifRefus(r, 5)));
    // A set keeps equal texts once, so its size falls short of the number of refusals as soon as
    // two of them share a reason.
    QCOMPARE(motifs.size(), qsizetype(std::size(kTousLesRefus)));
    QCOMPARE(QString::fromStdString(motifRefus(Refus::LimiteParMinute, 1)),
             QStringLiteral("Limite de 1 commentaire par minute atteinte pour votre adresse."));
    QCOMPARE(QString::fromStdString(motifRefus(Refus::LimiteParJour, 50)),
             QStringLiteral("Limite de 50 commentaires par jour atteinte pour votre adresse."));
}

// Each typed word becomes a quoted string of SQLite's full-text syntax, with its inner quotes
// doubled. Operators such as OR, NOT or NEAR( thereby lose their meaning and are searched as plain
// words. A star after the quotes asks for words that begin this way, and words without any letter
// or digit are dropped.
void TestGaleriesLib::expressionRecherche_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("un mot") << "chat"
                            << "\"chat\"*";
    QTest::newRow("espaces") << "  chat \t noir "
                             << "\"chat\"* \"noir\"*";
    // The prefix star goes on the last run of letters of a word ("b" here, "a" in
    // "NEAR(a"): a run shorter than three characters is matched whole.
    QTest::newRow("guillemet") << "a\"b"
                               << "\"a\"\"b\"";
    QTest::newRow("guillemet, préfixe") << "l\"été"
                                        << "\"l\"\"été\"*";
    QTest::newRow("opérateurs") << "NEAR(a OR b) NOT"
                                << "\"NEAR(a\" \"OR\" \"b)\" \"NOT\"*";
    QTest::newRow("ponctuation seule") << " - ; * "
                                       << "";
    QTest::newRow("accents") << "Été"
                             << "\"Été\"*";
    QTest::newRow("accents, deux lettres") << "ét"
                                           << "\"ét\"";
    QTest::newRow("mots courts entiers") << "la vie en rose, o"
                                         << "\"la\" \"vie\"* \"en\" \"rose,\"* \"o\"";
    // Case is ignored when looking for repeats, and the first spelling is kept. The repeats do not
    // use up the eight places either, as the row "doublons hors compte" shows: eight doubled
    // letters are all kept, and the ninth is dropped.
    QTest::newRow("doublons") << "chat Chat CHAT chien chat"
                              << "\"chat\"* \"chien\"*";
    QTest::newRow("huit mots au plus") << "un deux trois quatre cinq six sept huit neuf dix"
                                       << "\"un\" \"deux\"* \"trois\"* \"quatre\"* "
                                          "\"cinq\"* \"six\"* \"sept\"* \"huit\"*";
    QTest::newRow("doublons hors compte") << "a a b b c c d d e e f f g g h h i"
                                          << "\"a\" \"b\" \"c\" \"d\" \"e\" \"f\" \"g\" \"h\"";
    QTest::newRow("trente-deux lettres")
        << "o o o o o o o o o o o o o o o o o o o o o o o o o o o o o o o o"
        << "\"o\"";
    // The cap counts the terms the indexes cut words into: a word past it keeps its first ones.
    QTest::newRow("neuf termes d'un mot") << "un.deux.trois.quatre.cinq.six.sept.huit.neuf"
                                          << "\"un.deux.trois.quatre.cinq.six.sept.huit\"*";
    // Three terms for "a-b-c", three for "d/e/f", which leaves two of the eight for the last word:
    // it is cut to "g.h" and not dropped whole. No star is added, as the last run of letters is
    // too short.
    QTest::newRow("termes sur trois mots") << "a-b-c d/e/f g.h.i"
                                           << "\"a-b-c\" \"d/e/f\" \"g.h\"";
    QTest::newRow("mille termes") << QStringList(1000, QStringLiteral("o")).join('.')
                                  << "\"o.o.o.o.o.o.o.o\"";
    QTest::newRow("ponctuation de Windows-1252")
        << "«un» “deux” trois’quatre cinq…six–sept huit neuf"
        << "\"«un»\"* \"“deux”\"* \"trois’quatre\"* \"cinq…six–sept\"* \"huit\"*";
    // "½" is part of a word for SQLite, " 1/2" for PostgreSQL: two terms.
    QTest::newRow("demi") << "a½b c d e f g h"
                          << "\"a½b\"* \"c\" \"d\" \"e\" \"f\"";
    QTest::newRow("coupé avant un demi") << "a b c d e f g h½i"
                                         << "\"a\" \"b\" \"c\" \"d\" \"e\" \"f\" \"g\" \"h\"";
    QTest::newRow("hors de Windows-1252") << "a→b c d e f g h"
                                          << "\"a→b\"* \"c\" \"d\" \"e\" \"f\"";
}

void TestGaleriesLib::expressionRecherche() {
    QFETCH(QString, texte);
    QFETCH(QString, attendu);
    QCOMPARE(QString::fromStdString(galeries::expressionRecherche(texte.toStdString())), attendu);
}

// The length is the third column because the function returns it beside the text. It counts
// characters and not bytes: "été" is 5 bytes of UTF-8 and counts for 3. Each control character
// becomes one space, so CR LF gives two.
void TestGaleriesLib::nettoieSaisie_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("attendu");
    QTest::addColumn<int>("longueur");
    QTest::newRow("ordinaire") << "Joli chat"
                               << "Joli chat" << 9;
    QTest::newRow("bouts") << "  Joli  "
                           << "Joli" << 4;
    QTest::newRow("lignes") << "a\r\nb\nc"
                            << "a  b c" << 6;
    QTest::newRow("accents comptés une fois") << "été"
                                              << "été" << 3;
    QTest::newRow("blanc") << " \t\n "
                           << "" << 0;
}

void TestGaleriesLib::nettoieSaisie() {
    QFETCH(QString, texte);
    QFETCH(QString, attendu);
    QFETCH(int, longueur);
    // Starts from a value no row expects, so a row fails if the function leaves it unset,
    // including the blank input whose length must be 0.
    std::size_t n = 99;
    QCOMPARE(QString::fromStdString(galeries::nettoieSaisie(texte.toStdString(), n)), attendu);
    QCOMPARE(int(n), longueur);
}

void TestGaleriesLib::reponsesCatalogue() {
    // Each answer is compared byte for byte, since the browser cuts these texts at fixed signs.
    // The empty category and sub-category are possible because this catalogue is made by hand; a
    // scan would have left them out.
    Catalogue c;
    Categorie a{"Animaux", {}};
    SousCategorie chats{"Chats", "Animaux/Chats", {}};
    chats.dessins = {Dessin{1, "Animaux/Chats/1.txt", "miaou\n"},
                     Dessin{12, "Animaux/Chats/12.txt", "x|y|z|[F]w"}};
    a.sous.push_back(chats);
    a.sous.push_back(SousCategorie{"Chiens", "Animaux/Chiens", {}});
    c.categories.push_back(a);
    c.categories.push_back(Categorie{"Vide", {}});
    c.indexe();
    QCOMPARE(QByteArray::fromStdString(reponseCategories(c)),
             QByteArray("_Animaux\n |_Chats:Animaux/Chats\n |_Chiens:Animaux/Chiens\n_Vide\n"));
    // Three lines: 2 categories, 2 sub-categories, 2 drawings. The empty ones count, so the first
    // two numbers match the lines of the list above.
    QCOMPARE(QByteArray::fromStdString(reponseCompteurs(c)), QByteArray("2\n2\n2\n"));
    // The list goes out as it is made, in Windows-1252: what the code page lacks is "?".
    Catalogue accents;
    // The names are UTF-8 and come out as single bytes: É as C9, é as E9, the euro sign as 80. The
    // snowman has no place in the code page and becomes "?", in the name and in the path alike.
    Categorie ete{"\xc3\x89t\xc3\xa9 \xe2\x82\xac", {}};
    ete.sous.push_back(SousCategorie{"Ch\xc3\xa2teaux \xe2\x98\x83",
                                     "\xc3\x89t\xc3\xa9 \xe2\x82\xac/Ch\xc3\xa2teaux \xe2\x98\x83",
                                     {Dessin{1, "x/y/1.txt", "a\n"}}});
    accents.categories.push_back(std::move(ete));
    accents.indexe();
    QCOMPARE(QByteArray::fromStdString(reponseCategories(accents)),
             QByteArray("_\xc9t\xe9 \x80\n |_Ch\xe2teaux ?:\xc9t\xe9 \x80/Ch\xe2teaux ?\n"));
    QCOMPARE(QByteArray::fromStdString(reponseSousCategorie(c.categories[0].sous[0])),
             QByteArray("1.txt\n12.txt\n"));
    // Bars and an end mark inside the drawing stay the drawing's: the header comes first.
    QCOMPARE(QByteArray::fromStdString(
                 reponseDessin(c.categories[0].sous[0].dessins[1], NoteDessin{"", 3, 11}, 2)),
             QByteArray("3.66|3|2|[F]x|y|z|[F]w"));
    // The displayed path pads the number to three digits, so drawing 1 shows as 001, while its
    // file name in the catalogue stays 1.txt.
    QCOMPARE(QString::fromStdString(cheminAffiche(c.categories[0].sous[0].dessins[0])),
             QStringLiteral("Animaux > Chats > 001"));
}

namespace {
// The texts are given as the catalogue holds them, in Windows-1252 bytes, and everything but the
// two texts is fixed. Two calls with the same texts thus make galleries with the same fingerprint,
// which the index tests rely on.
Catalogue deuxDessins(const std::string& texte1, const std::string& texte2) {
    Catalogue c;
    Categorie a{"Animaux", {}};
    SousCategorie chats{"Chats", "Animaux/Chats", {}};
    chats.dessins = {Dessin{1, "Animaux/Chats/1.txt", texte1},
                     Dessin{2, "Animaux/Chats/2.txt", texte2}};
    a.sous.push_back(std::move(chats));
    c.categories.push_back(std::move(a));
    c.indexe();
    return c;
}
} // namespace

// The number tells empreinteGalerie() which one thing to alter; 0 alters nothing and must leave
// the fingerprint as it is.
void TestGaleriesLib::empreinteGalerie_data() {
    QTest::addColumn<int>("modification");
    QTest::addColumn<bool>("change");
    QTest::newRow("rien") << 0 << false;
    QTest::newRow("texte d'un dessin") << 1 << true;
    QTest::newRow("texte passé d'un dessin au suivant") << 2 << true;
    QTest::newRow("numéro d'un dessin") << 3 << true;
    QTest::newRow("nom de sous-catégorie") << 4 << true;
    QTest::newRow("dessin ajouté") << 5 << true;
    QTest::newRow("catégorie vide ajoutée") << 6 << true;
}

void TestGaleriesLib::empreinteGalerie() {
    QFETCH(int, modification);
    QFETCH(bool, change);
    const Catalogue avant = deuxDessins("chat noir", "chat blanc");
    // Change 2 moves "chat" from the start of the second text to the end of the first. Put end to
    // end, both galleries read "chat noirchat blanc", so a fingerprint that did not mark where
    // each text stops would miss the change.
    Catalogue apres = deuxDessins(modification == 1   ? "chat gris"
                                  : modification == 2 ? "chat noirchat"
                                                      : "chat noir",
                                  modification == 2 ? " blanc" : "chat blanc");
    auto& sc = apres.categories[0].sous[0];
    // Changes just the number and leaves the file name as it was, so the number itself has to be
    // part of the fingerprint.
    if (modification == 3)
        sc.dessins[1].numero = 3;
    if (modification == 4)
        sc.nom = "Chatons";
    if (modification == 5)
        sc.dessins.push_back(Dessin{4, "Animaux/Chats/4.txt", ""});
    if (modification == 6)
        apres.categories.push_back(Categorie{"Vide", {}});
    apres.indexe();
    const std::string e = empreinte(avant);
    QCOMPARE(e.size(), std::size_t{32});
    QCOMPARE(empreinte(apres) != e, change);
    // The comparison that spares a rescan the fingerprint tells the same.
    QCOMPARE(!memeContenu(avant, apres), change);
    // Asked both ways round, because a comparison that walks the first gallery alone would not see
    // what the second has in addition, such as the drawing or the category added.
    QCOMPARE(!memeContenu(apres, avant), change);
}

// The index is built at the first scan, kept while the gallery stays the same (a second
// start, a rescan), rebuilt when it changes; searches see the new texts only.
void TestGaleriesLib::indexSeulementSiChange() {
    // Follows one database file through a first start, a second start on the same gallery, a
    // rescan that finds nothing new and one that finds a change. The sentences returned by the
    // service tell which path was taken, and the searches tell whether the index is right.
    QTemporaryDir dossier;
    const std::string chemin = dossier.filePath(QStringLiteral("base.sqlite")).toStdString();
    const auto cherche = [](BaseSqlite& base, const char* mot) {
        return QString::fromStdString(
            reponseRecherche(base.cherche(galeries::expressionRecherche(mot), kMaxResultats)));
    };
    {
        // The inner block closes this service and its base before the file is opened again. What
        // the second start finds can then only come from the disk.
        BaseSqlite base(chemin, 2);
        QVERIFY(base.empreinteIndex().empty());
        Service service(base, deuxDessins("chat noir", "chien"));
        QCOMPARE(service.etatAuDemarrage(),
                 std::vector<std::string>{"Index de recherche reconstruit."});
        QCOMPARE(base.empreinteIndex(), empreinte(deuxDessins("chat noir", "chien")));
        // A result is the path with its number on three digits, a comma, then the kind of row; 2
        // is a drawing.
        QCOMPARE(cherche(base, "noir"), QStringLiteral("Animaux/Chats/001.txt,2\n"));
    }
    BaseSqlite base(chemin, 2);
    QVERIFY(!base.enLectureSeule());
    Service service(base, deuxDessins("chat noir", "chien"));
    QCOMPARE(service.etatAuDemarrage(),
             std::vector<std::string>{"Index de recherche à jour : pas de reconstruction."});
    QCOMPARE(cherche(base, "chien"), QStringLiteral("Animaux/Chats/002.txt,2\n"));
    QCOMPARE(service.remplace(deuxDessins("chat noir", "chien")),
             std::string("Index de recherche à jour : pas de reconstruction."));
    // The literal is cut in two because a hexadecimal escape takes every hex digit that follows:
    // in one piece, "\xe8bre" would read the b as part of the escape. The byte E8 is "è" in
    // Windows-1252, and the search below finds the word typed without its accent.
    QCOMPARE(service.remplace(deuxDessins("chat noir", "z\xe8"
                                                       "bre")),
             std::string("Index de recherche mis à jour : 1 ligne changée."));
    QCOMPARE(cherche(base, "zebre"), QStringLiteral("Animaux/Chats/002.txt,2\n"));
    QCOMPARE(cherche(base, "chien"), QString());
    // The file built aside is gone once in place.
    QVERIFY(QFile::exists(dossier.filePath(QStringLiteral("base.sqlite-recherche"))));
    QVERIFY(!QFile::exists(dossier.filePath(QStringLiteral("base.sqlite-recherche-neuf"))));
}

namespace {
// A gallery given as its sub-categories in order ("Animaux/Chats"), each with its drawings by
// number: what a scan gives.
using Dessins = std::vector<std::pair<long, std::string>>;
Catalogue galerie(const std::vector<std::pair<std::string, Dessins>>& sous) {
    Catalogue c;
    for (const auto& [id, dessins] : sous) {
        // Each id is compared with the last category added and no other, so the sub-categories of
        // one category must follow each other in the list. Given apart, they would make two
        // categories of the same name.
        const std::string categorie = id.substr(0, id.find('/'));
        if (c.categories.empty() || c.categories.back().nom != categorie)
            c.categories.push_back(Categorie{categorie, {}});
        SousCategorie sc{id.substr(id.find('/') + 1), id, {}};
        for (const auto& [n, texte] : dessins)
            sc.dessins.push_back(Dessin{n, id + "/" + std::to_string(n) + ".txt", texte});
        c.categories.back().sous.push_back(std::move(sc));
    }
    c.indexe();
    return c;
}

Dessins serie(long premier, long dernier, const std::string& texte) {
    Dessins d;
    // The text depends on the number alone: 15 gives "chat noir xo", 28 gives "chat chat k k".
    // Many drawings end up with the same text and so the same rank, which makes the order of equal
    // results part of what the test compares.
    for (long n = premier; n <= dernier; ++n)
        d.emplace_back(n, texte + (n % 3 == 0 ? " noir" : "") + (n % 7 == 0 ? " " + texte : "") +
                              (n % 5 == 0 ? " xo" : "") + (n % 4 == 0 ? " k k" : ""));
    return d;
}
} // namespace

// Rescans that change drawings, add, remove and rename them, add and remove sub-categories and
// categories: the index changed in place answers every search as one built anew from the same
// gallery, to the byte (order of equal ranks included). When the rows that came find no room
// among the others, it is built anew. On both storages.
void TestGaleriesLib::indexEnPlaceCommeReconstruit_data() {
    QTest::addColumn<bool>("postgresql");
    QTest::newRow("SQLite") << false;
    QTest::newRow("PostgreSQL") << true;
}

// Keeps one storage through a series of galleries, changing its index each time, and compares it
// with a fresh storage that indexes the same gallery from nothing. The two must give the same
// answers to every search in the list, in the same order.
void TestGaleriesLib::indexEnPlaceCommeReconstruit() {
    QFETCH(bool, postgresql);
    if (postgresql && !lumenar::test::postgresqlAbsent().isEmpty())
        QSKIP(qPrintable(lumenar::test::postgresqlAbsent()));
    QTemporaryDir dossier;
    // Keeps the temporary PostgreSQL databases alive as long as the storages that use them. It is
    // declared before the first storage, so it is destroyed after it; the first element is the
    // database of the storage that is changed in place.
    std::vector<std::unique_ptr<lumenar::test::BaseDeTest>> bases;
    // A storage of its own, empty.
    const auto ouvre = [&](const QTemporaryDir& d) -> std::unique_ptr<Stockage> {
        if (!postgresql)
            return std::make_unique<BaseSqlite>(
                d.filePath(QStringLiteral("base.sqlite")).toStdString(), 2);
        bases.push_back(std::make_unique<lumenar::test::BaseDeTest>());
        QString erreur;
        // A failed QVERIFY leaves by a bare return, which a lambda that must return a storage
        // cannot do; qFatal stops the program with the error instead.
        if (!bases.back()->cree(&erreur))
            qFatal("%s", qPrintable(erreur));
        return std::make_unique<BasePostgresql>(bases.back()->uri().toStdString(), 2);
    };
    const std::unique_ptr<Stockage> stockage = ouvre(dossier);
    Stockage& base = *stockage;
    std::vector<std::vector<std::pair<std::string, Dessins>>> etats;
    Dessins chats = serie(1, 600, "chat");
    chats.erase(chats.begin() + 19); // 20
    // Their order in a search of both words is that of the words' counts over the index.
    chats.emplace_back(601, "xo xo zz");
    // The two drawings mirror each other: 601 has "xo" twice and "zz" once, 602 the reverse. In a
    // search for both words, the one holding the rarer word more often ranks first, so their order
    // changes when the counts over the whole index do, although neither row is touched.
    chats.emplace_back(602, "xo zz zz");
    etats.push_back({{"Animaux/Chats", chats},
                     {"Animaux/Chiens", serie(1, 5, "chien")},
                     {"Fleurs/Roses", serie(1, 3, "rose chat zz")}});
    // A drawing changed, one added at each end and one in the middle, one removed.
    chats[4].second = "chat tigré";
    chats.insert(chats.begin(), {0, "chat noir"});
    chats.emplace_back(650, "chat");
    // With drawing 0 inserted in front, position 11 holds drawing 11. The order of these edits
    // matters: done before the insertion, the same line would remove drawing 12.
    chats.erase(chats.begin() + 11);
    chats.insert(
        std::find_if(chats.begin(), chats.end(), [](const auto& d) { return d.first > 20; }),
        {20, "chat chat noir"});
    etats.push_back({{"Animaux/Chats", chats},
                     {"Animaux/Chiens", serie(1, 5, "chien")},
                     {"Fleurs/Roses", serie(1, 3, "rose chat zz")}});
    // Renamed: 650 becomes 645; a sub-category and a category come, the first making "zz"
    // more common than "xo", which turns their order in a search of both.
    Dessins petits;
    for (long n = 1; n <= 120; ++n)
        petits.emplace_back(n, "chat petit zz");
    chats.back().first = 645;
    etats.push_back({{"Animaux/Chatons", petits},
                     {"Animaux/Chats", chats},
                     {"Animaux/Chiens", serie(1, 5, "chien")},
                     {"Bestioles/Fourmis", serie(1, 4, "fourmi noir")},
                     {"Fleurs/Roses", serie(1, 3, "rose chat zz")}});
    // A category goes, a sub-category is renamed.
    etats.push_back({{"Animaux/Chatons", petits},
                     {"Animaux/Chats", chats},
                     {"Animaux/Loups", serie(1, 5, "chien")},
                     {"Bestioles/Fourmis", serie(1, 4, "fourmi noir")}});
    // More drawings between two rows than there is room for.
    etats.push_back({{"Animaux/Chatons", petits},
                     {"Animaux/Chats", chats},
                     {"Animaux/Chats bis", serie(1, int(BaseSqlite::kPasLignes) + 10, "chat")},
                     {"Animaux/Loups", serie(1, 5, "chien")},
                     {"Bestioles/Fourmis", serie(1, 4, "fourmi noir")}});
    // Each count is one removal, addition or change per row, names included. First: 5 changed, 0,
    // 650 and 20 added, 11 removed. Second: Chatons and its 120 drawings, 121; 650 turned into
    // 645, 2; Bestioles, Fourmis and 4 drawings, 6; total 129. Third: Fleurs, Roses and 3
    // drawings, 5; Chiens and 5 drawings out, Loups and the same 5 in, 12; total 17.
    const QStringList attendus{
        "Index de recherche mis à jour : 5 lignes changées.",
        "Index de recherche mis à jour : 129 lignes changées.",
        "Index de recherche mis à jour : 17 lignes changées.",
        "Index de recherche reconstruit.",
    };
    const char* mots[] = {"chat",       "noir",      "chat noir",  "tigre",          "cha",
                          "chien",      "rose",      "loups",      "fourmi",         "petit",
                          "45",         "chatons",   "chats",      "chat chat noir", "fourmi chat",
                          "petit noir", "rose noir", "chien chat", "tigre noir",     "xo k",
                          "xo 3",       "k 7",       "k",          "2 xo chat",      "xo zz"};
    // Every search is asked twice, with room for 10 results and for the maximum. A short list cuts
    // through groups of equal rank, so a wrong order among them changes which rows are shown and
    // not just where they stand.
    const auto reponses = [&](Stockage& b) {
        QStringList r;
        for (const char* mot : mots)
            r << QString::fromStdString(
                reponseRecherche(b.cherche(galeries::expressionRecherche(mot), 10)));
        for (const char* mot : mots)
            r << QString::fromStdString(
                reponseRecherche(b.cherche(galeries::expressionRecherche(mot), kMaxResultats)));
        return r;
    };
    Service service(base, galerie(etats[0]));
    for (std::size_t i = 1; i < etats.size(); ++i) {
        QCOMPARE(QString::fromStdString(service.remplace(galerie(etats[i]))), attendus[int(i) - 1]);
        QTemporaryDir autre;
        const std::unique_ptr<Stockage> neuve = ouvre(autre);
        // A storage that has never held anything else: its rows are numbered in one go. The base
        // changed in place has kept old row numbers with gaps and insertions, and no answer may
        // show the difference.
        neuve->indexe(galerie(etats[i]));
        const QStringList enPlace = reponses(base), construites = reponses(*neuve);
        // Guards the comparison below: two lists of empty answers would be equal and prove
        // nothing.
        QVERIFY(!construites.join("").isEmpty());
        QCOMPARE(enPlace, construites);
        QCOMPARE(base.empreinteIndex(), empreinte(galerie(etats[i])));
    }
    if (postgresql) {
        // Three changes in place: the fingerprints of before name those rows no more as
        // their galleries'. The last one built anew: its own rows, the last gallery's.
        QString erreur;
        QCOMPARE(
            bases.front()->valeur("SELECT count(*) FROM index_recherche WHERE NOT exact", &erreur),
            QStringLiteral("3"));
        const Catalogue derniere = galerie(etats.back());
        // Rows carry the number of the index build they belong to. Those of the latest must be
        // exactly one per drawing, sub-category and category of the last gallery, so nothing from
        // the rows changed in place was left among them.
        QCOMPARE(bases.front()->valeur("SELECT count(*) FROM recherche WHERE numero ="
                                       " (SELECT max(numero) FROM index_recherche)",
                                       &erreur),
                 QString::number(derniere.nbDessins() + derniere.nbSousCategories() +
                                 derniere.categories.size()));
    }
    // A start on the index changed in place finds it up to date.
    Service suivant(base, galerie(etats.back()));
    QCOMPARE(suivant.etatAuDemarrage(),
             std::vector<std::string>{"Index de recherche à jour : pas de reconstruction."});
}

// An index built the way of an earlier version (no prefix indexes) is not read: the start
// builds the index again, and searches find as before.
void TestGaleriesLib::indexDAvantReconstruit() {
    QTemporaryDir dossier;
    const std::string chemin = dossier.filePath(QStringLiteral("base.sqlite")).toStdString();
    const Catalogue galerie = deuxDessins("chat noir", "chien");
    {
        BaseSqlite base(chemin, 1);
        base.indexe(galerie);
        QCOMPARE(base.empreinteIndex(), empreinte(galerie));
    }
    {
        // Writes straight into the index file, which lies beside the base with "-recherche" added
        // to its name. The block above has closed the base by then. Changing the recorded number
        // alone is enough to have the index treated as one it cannot read.
        sqlite::Connexion ecrit(chemin + "-recherche");
        ecrit.executeSql("UPDATE etat SET valeur = '2' WHERE cle = 'version'");
    }
    BaseSqlite base(chemin, 1);
    // An index that may not be used gives an empty fingerprint, as if there were none. It
    // therefore matches no gallery, and the service builds it again without a special case.
    QVERIFY(base.empreinteIndex().empty());
    Service service(base, deuxDessins("chat noir", "chien"));
    QCOMPARE(service.etatAuDemarrage(),
             std::vector<std::string>{"Index de recherche reconstruit."});
    QCOMPARE(reponseRecherche(base.cherche(galeries::expressionRecherche("noir"), kMaxResultats)),
             std::string("Animaux/Chats/001.txt,2\n"));
}

namespace {
// 300 drawings of a few words each, of every length from 1 to 60 words, some the same text
// twice (rows that tie), some with a word many times.
Catalogue galerieVariee() {
    static const char* const kMots[] = {"chat", "chaton", "noir",  "blanc", "o",  "x",
                                        "o.o",  "mer",    "plage", "un",    "le", "la"};
    Catalogue c;
    Categorie a{"Animaux", {}};
    SousCategorie chats{"Chats noirs", "Animaux/Chats", {}};
    std::uint32_t alea = 7;
    for (long n = 1; n <= 300; ++n) {
        std::string texte;
        if (n % 10 == 0) {
            // Drawing n is at position n - 1, so n - 2 is the drawing just before: every tenth
            // drawing repeats its neighbour's text and ties with it in any search.
            texte = chats.dessins[std::size_t(n - 2)].texte;
        } else {
            for (long k = 0, mots = 1 + n % 60; k < mots; ++k) {
                // A fixed linear generator on 32-bit unsigned arithmetic, which wraps by
                // definition: each run and each machine gets the same 300 texts. The upper bits
                // pick the word, because the low bits of such a generator repeat after a short
                // cycle.
                alea = alea * 1103515245u + 12345u;
                texte += kMots[(alea >> 16) % std::size(kMots)];
                texte += n % 7 == 0 ? " chat " : " ";
                // Short words of a few drawings: whole words of a real IDF.
                texte += n % 11 == 0 ? "zo ki " : n % 5 == 0 ? "ki " : "";
            }
        }
        chats.dessins.push_back(Dessin{n, "Animaux/Chats/" + std::to_string(n) + ".txt", texte});
    }
    a.sous.push_back(std::move(chats));
    c.categories.push_back(std::move(a));
    c.indexe();
    return c;
}

// Ranks are compared by their bits and not with ==, under which 0.0 and -0.0 are equal. A
// difference in the last bit is enough to exchange two rows that should tie.
std::uint64_t bits(double d) {
    return std::bit_cast<std::uint64_t>(d);
}
} // namespace

void TestGaleriesLib::classementCommeBm25_data() {
    QTest::addColumn<QString>("mots");
    for (const char* mots :
         {"chat", "chat noir", "cha", "o", "o x", "o.o", "noir blanc mer plage",
          "un le la o x chat", "chats", "zebre", "zo", "zo ki", "zo chaton", "zo.ki"})
        QTest::newRow(mots) << QString::fromLatin1(mots);
}

// The search's own ranking gives bm25's value to the last bit for every match, with the row
// sizes read at the start as without them, so the order (ties included) stays the same.
void TestGaleriesLib::classementCommeBm25() {
    // Builds one index, then asks SQLite for pertinence() and its own bm25() on the same rows of
    // the same query. The four modes change where the figures behind the rank come from, and none
    // may change the rank itself.
    QFETCH(QString, mots);
    QTemporaryDir dossier;
    const std::string chemin = dossier.filePath(QStringLiteral("base.sqlite")).toStdString();
    {
        BaseSqlite base(chemin, 1);
        base.indexe(galerieVariee());
    }
    // "immutable" tells SQLite that the file will not change, so it takes no lock and looks for no
    // change. That holds here because the base that built the index was closed at the end of the
    // block above.
    sqlite::Connexion c(sqlite::uri(chemin + "-recherche", "mode=ro&immutable=1"),
                        sqlite::Acces::Lecture);
    // Adds the function pertinence() to this connection and returns the settings it reads while it
    // ranks. The loop below changes them between queries, so each must be set before its query
    // runs.
    sqlite::SourceTailles& source = sqlite::ajoutePertinence(c);
    const auto tailles = sqlite::TaillesLignes::lis(c, "SELECT id, sz FROM recherche_docsize");
    QCOMPARE(tailles->lignes(), std::size_t{302}); // the two names and the 300 drawings
    const std::string expression = galeries::expressionRecherche(mots.toStdString());
    const bool unePhrase = !mots.contains(QLatin1Char(' '));
    // The sizes from memory, from the index, and the IDF left to the caller.
    c.executeSql("CREATE VIRTUAL TABLE temp.vocabulaire USING fts5vocab(main, recherche, row)");
    const auto comptes = sqlite::ComptesMots::lis(c, "SELECT term, doc FROM temp.vocabulaire");
    QVERIFY(comptes->mots() > 10);
    // The sizes from memory, from the index, the IDF left to the caller, and the rows of whole
    // words counted beforehand.
    for (const int mode : {0, 1, 2, 3}) {
        // Mode 0 takes the row sizes from memory and mode 1, with none given, from the index.
        // Modes 2 and 3 also leave the word's rarity, the IDF, to be applied afterwards, and mode
        // 3 supplies row counts for whole words. Everything is set on each turn, as sansIdf and
        // trouvees carry results back from the query before.
        source.tailles = mode == 1 ? nullptr : tailles;
        source.mots = mode == 3 ? comptes : nullptr;
        source.expression = expression;
        source.idfDifferee = mode >= 2;
        source.fenetre = 3; // the rows holding the phrase counted at the third
        source.sansIdf = false;
        auto q = c.prepare("SELECT rowid, pertinence(recherche), bm25(recherche) FROM recherche"
                           " WHERE recherche MATCH ?1");
        q.lie(1, expression);
        std::vector<std::tuple<std::int64_t, double, double>> lignes;
        while (q.ligne())
            lignes.emplace_back(q.entier(0), q.reel(1), q.reel(2));
        QCOMPARE(!lignes.empty(), mots != QStringLiteral("zebre"));
        // A whole word needs no pass over its rows, nor the caller's count.
        const bool motEntier = !QByteArray::fromStdString(expression).contains('*') &&
                               !mots.contains(QLatin1Char('.'));
        // The IDF can be left out only when asked for, for a single phrase with at least one
        // match; with several phrases, each has its own and they cannot be factored out. In mode 3
        // a whole word's count is already known, so the rank comes out complete and nothing is
        // left for the caller.
        QCOMPARE(source.sansIdf,
                 mode >= 2 && unePhrase && !lignes.empty() && !(mode == 3 && motEntier));
        // The window is 3 rows: with three matches or more, all are counted and the total
        // reported. With fewer, the window was never filled and -1 says that the caller has seen
        // them all and can count them.
        if (source.sansIdf)
            QCOMPARE(source.trouvees, lignes.size() >= 3 ? std::int64_t(lignes.size()) : -1);
        // What the caller does with an unfinished rank: work out the phrase's IDF from the rows of
        // the table and the rows that matched, then apply it to each value. The result must match
        // bm25 bit for bit, not merely closely.
        const double idf = sqlite::idfPhrase(source.lignesTable, std::int64_t(lignes.size()));
        for (const auto& [rowid, valeur, bm25] : lignes) {
            const double rang = source.sansIdf ? sqlite::rangAvecIdf(valeur, idf) : valeur;
            QVERIFY2(bits(rang) == bits(bm25),
                     qPrintable(QStringLiteral("ligne %1 : %2 au lieu de %3")
                                    .arg(rowid)
                                    .arg(rang, 0, 'g', 17)
                                    .arg(bm25, 0, 'g', 17)));
        }
    }
}

// The row sizes follow the index in place: after a rebuild where the short drawing became the
// long one, the order turns round as bm25's does.
void TestGaleriesLib::classementDeLIndexEnPlace() {
    QTemporaryDir dossier;
    const std::string chemin = dossier.filePath(QStringLiteral("base.sqlite")).toStdString();
    // Each text holds the word once, in a row of one word and in a row of nine. bm25 favours the
    // shorter row, so the order of the two results depends on nothing but the sizes.
    const std::string court = "noir", longue = "noir o o o o o o o o";
    BaseSqlite base(chemin, 2);
    base.indexe(deuxDessins(court, longue));
    QCOMPARE(QString::fromStdString(reponseRecherche(base.cherche("\"noir\"*", kMaxResultats))),
             QStringLiteral("Animaux/Chats/001.txt,2\nAnimaux/Chats/002.txt,2\n"));
    // The same base stays open and the texts change places. If it still used the sizes of the
    // first index, drawing 1 would remain ahead.
    base.indexe(deuxDessins(longue, court));
    QCOMPARE(QString::fromStdString(reponseRecherche(base.cherche("\"noir\"*", kMaxResultats))),
             QStringLiteral("Animaux/Chats/002.txt,2\nAnimaux/Chats/001.txt,2\n"));
}

void TestGaleriesLib::classementFenetrePleine_data() {
    QTest::addColumn<QString>("mots");
    QTest::newRow("un mot, plus de correspondances que la fenêtre") << QStringLiteral("chat");
    QTest::newRow("un préfixe") << QStringLiteral("cha");
    QTest::newRow("deux mots") << QStringLiteral("chat o");
    QTest::newRow("peu de correspondances") << QStringLiteral("mer");
}

// 6,000 drawings, most holding the word, many of the same size (equal ranks), and names that
// match: the search shows the names first, then the best ranked of the first 5,000 matches,
// equal ones in the gallery's order, as bm25 ranks them.
void TestGaleriesLib::classementFenetrePleine() {
    QFETCH(QString, mots);
    QTemporaryDir dossier;
    const std::string chemin = dossier.filePath(QStringLiteral("base.sqlite")).toStdString();
    Catalogue g;
    for (int c = 0; c < 2; ++c) {
        Categorie cat{c == 0 ? "Chats de gouttière" : "Mers", {}};
        for (int sc = 0; sc < 3; ++sc) {
            SousCategorie sous{c == 0 ? "Chats " + std::to_string(sc) : "Plages",
                               cat.nom + "/" + std::to_string(sc),
                               {}};
            for (long n = 1; n <= 1000; ++n) {
                // Twenty drawings in each thousand say "mer", 120 in all, far fewer than the
                // window of 5,000. The other 5,880 say "chat", which is more than it holds. The
                // rows of the table thus cover both sides of that limit.
                std::string texte = n % 50 == 0 ? "mer" : "chat";
                // Adds between 0 and 12 short words, so rows come in thirteen sizes and many share
                // both their size and their rank. Which of them is shown then rests on the
                // gallery's order.
                for (long k = 0; k < n % 13; ++k)
                    texte += k % 3 == 0 ? " o" : " x";
                sous.dessins.push_back(
                    Dessin{n, sous.id + "/" + std::to_string(n) + ".txt", std::move(texte)});
            }
            cat.sous.push_back(std::move(sous));
        }
        g.categories.push_back(std::move(cat));
    }
    g.indexe();
    BaseSqlite base(chemin, 1);
    base.indexe(g);
    const std::string expression = galeries::expressionRecherche(mots.toStdString());
    const std::string obtenu = reponseRecherche(base.cherche(expression, kMaxResultats));
    sqlite::Connexion c(sqlite::uri(chemin + "-recherche", "mode=ro&immutable=1"),
                        sqlite::Acces::Lecture);
    // The reference in plain SQL: the inner query takes the first 5,000 matches, the outer one
    // puts names before drawings, then sorts by rank and row number. Both limits must stay those
    // of the search under test; changing the window or kMaxResultats means changing them here.
    auto q = c.prepare("SELECT chemin, genre FROM (SELECT rowid, chemin, genre, bm25(recherche) r"
                       " FROM recherche WHERE recherche MATCH ?1 LIMIT 5000)"
                       " ORDER BY genre, r, rowid LIMIT 500");
    q.lie(1, expression);
    std::string attendu;
    while (q.ligne())
        attendu += q.texte(0) + "," + std::to_string(q.entier(1)) + "\n";
    QVERIFY(!attendu.empty());
    QCOMPARE(QString::fromStdString(obtenu), QString::fromStdString(attendu));
    // An index without its empreinte is not kept in memory: read from the file, the same.
    {
        sqlite::Connexion ecrit(chemin + "-recherche");
        ecrit.executeSql("DELETE FROM etat WHERE cle = 'empreinte'");
    }
    BaseSqlite relue(chemin, 1);
    QVERIFY(relue.empreinteIndex().empty());
    QCOMPARE(QString::fromStdString(reponseRecherche(relue.cherche(expression, kMaxResultats))),
             QString::fromStdString(attendu));
}

void TestGaleriesLib::lecturesCourtesVoientLesEcritures_data() {
    QTest::addColumn<bool>("autreFil");
    QTest::newRow("lue sur le fil qui écrit") << false;
    QTest::newRow("lue sur un autre fil") << true;
}

// The drawing's short reads keep their transaction open between them: a vote or comment of
// this process is in the very next read, another process's within the watch's round.
void TestGaleriesLib::lecturesCourtesVoientLesEcritures() {
    QFETCH(bool, autreFil);
    QTemporaryDir dossier;
    const std::string chemin = dossier.filePath(QStringLiteral("base.sqlite")).toStdString();
    BaseSqlite base(chemin, 2);
    std::atomic<int> signales{0};
    // Starts the watch for writes made by other processes. It does not need to have taken effect
    // at once: the loop below begins before it has and goes on after.
    base.ecouteEcritures([&](const std::string&) { ++signales; }, [](bool) {});
    const std::string dessin = "Animaux/Chats/1.txt";
    // Reads through the current thread or through a thread made for that one read. The thread is
    // joined before the result is used, so the read has ended and the variable it fills is
    // complete when it is returned.
    const auto lis = [&] {
        if (!autreFil)
            return base.fiche(dessin);
        FicheDessin f;
        std::thread([&] { f = base.fiche(dessin); }).join();
        return f;
    };
    const auto entete = [&] {
        if (!autreFil)
            return base.noteEtCommentaires(dessin);
        std::pair<NoteDessin, std::int64_t> n;
        std::thread([&] { n = base.noteEtCommentaires(dessin); }).join();
        return n;
    };
    // Reads from before and after the watch has started, each write then seen at once.
    for (int i = 0; i < 6; ++i) {
        // Each turn reads before and after one write. The first read opens a transaction that
        // would still show i comments; the second must show i + 1, so the write has to make the
        // thread give up its old view. The pause spreads six turns over more than a third of a
        // second.
        QCOMPARE(lis().commentaires.size(), std::size_t(i));
        QCOMPARE(entete().second, std::int64_t(i));
        base.commente(Commentaire{dessin, "Zoé", "n°" + std::to_string(i), 1000 + i}, "192.0.2.1");
        QCOMPARE(lis().commentaires.size(), std::size_t(i + 1));
        QCOMPARE(lis().commentaires.back().message, "n°" + std::to_string(i));
        QCOMPARE(entete().second, std::int64_t(i + 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    QVERIFY(base.vote(dessin, "192.0.2.7", 4, 2000));
    QCOMPARE(lis().note.votes, std::int64_t(1));
    QCOMPARE(entete().first.somme, std::int64_t(4));
    // Another process (a moderator) removes a comment: seen once the watch saw it.
    {
        // A connection of its own stands in for another process: the base is not told of this
        // write and has to find out by its watch. This is why the next check waits for up to five
        // seconds where those above did not.
        sqlite::Connexion autre(chemin);
        autre.executeSql("DELETE FROM commentaires WHERE message = 'n°0'");
    }
    QTRY_COMPARE_WITH_TIMEOUT(lis().commentaires.size(), std::size_t(5), 5000);
    QCOMPARE(lis().commentaires.front().message, std::string("n°1"));
    QCOMPARE(entete().second, std::int64_t(5));
}

// A thread that read once and reads no more holds no transaction for long: the base's
// journal can still be checkpointed whole after writes.
void TestGaleriesLib::lecturesCourtesLaissentLeJournal() {
    QTemporaryDir dossier;
    const std::string chemin = dossier.filePath(QStringLiteral("base.sqlite")).toStdString();
    BaseSqlite base(chemin, 2);
    base.ecouteEcritures([](const std::string&) {}, [](bool) {});
    const std::string dessin = "Animaux/Chats/1.txt";
    base.commente(Commentaire{dessin, "Zoé", "avant", 1000}, "192.0.2.1");
    std::mutex verrou;
    std::condition_variable reveil;
    bool fin = false;
    // Reads for a while (through its own connection once the watch runs), then stays idle.
    std::thread lecteur([&] {
        // The reader works for 600 ms and the test goes on after 700, so by then the thread has
        // made its last read and is asleep. From there on nothing the reader does itself can end a
        // transaction it left open.
        const auto jusqua = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
        while (std::chrono::steady_clock::now() < jusqua)
            QCOMPARE(base.fiche(dessin).commentaires.size(), std::size_t(1));
        std::unique_lock v(verrou);
        reveil.wait(v, [&] { return fin; });
    });
    // Let go whatever the checks below find.
    struct Liberation {
        // Its destructor wakes the reader and joins it on every way out, including the return made
        // by a failed check. Without it, destroying a thread that can still be joined would end
        // the whole program. It is declared after the thread and what it waits on, so it is
        // destroyed first.
        std::mutex& verrou;
        std::condition_variable& reveil;
        bool& fin;
        std::thread& fil;
        ~Liberation() {
            {
                std::lock_guard v(verrou);
                fin = true;
            }
            reveil.notify_all();
            fil.join();
        }
    } liberation{verrou, reveil, fin, lecteur};
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    for (int i = 0; i < 20; ++i)
        base.commente(Commentaire{dessin, "Zoé", "après", 2000 + i}, "192.0.2.1");
    sqlite::Connexion autre(chemin);
    // Without a wait, a checkpoint blocked by a reader says so at once, and the retry loop below
    // does the waiting.
    autre.attendEcrivain(std::chrono::milliseconds(0));
    const auto journalVide = [&] {
        // The first column of the answer is 0 when the checkpoint was not blocked. The TRUNCATE
        // form succeeds once no reader needs the journal any longer, then cuts the file to
        // nothing, which the size check below confirms. A transaction held by the sleeping reader
        // would keep it from succeeding.
        auto q = autre.prepare("PRAGMA wal_checkpoint(TRUNCATE)");
        return q.ligne() && q.entier(0) == 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(journalVide(), 5000);
    QCOMPARE(QFileInfo(QString::fromStdString(chemin + "-wal")).size(), qint64(0));
    QCOMPARE(base.fiche(dessin).commentaires.size(), std::size_t(21));
}

// A statement that would never end stops at the CPU bound; the connection serves again.
void TestGaleriesLib::borneCpu() {
    QTemporaryDir dossier;
    sqlite::Connexion c(dossier.filePath(QStringLiteral("b.sqlite")).toStdString());
    // The bound counts this thread's processor time, so that is what is checked: the wall
    // clock also counts what other programs on the machine took.
    const auto tempsFil = [] {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
    };
    const qint64 avant = tempsFil();
    c.borneCpu(std::chrono::milliseconds(50));
    bool interrompue = false;
    try {
        // Counts the rows of a recursion that has no end, so the query gives no first row by
        // itself and can only finish by being interrupted.
        auto q = c.prepare("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n)"
                           " SELECT count(*) FROM n");
        q.ligne();
    } catch (const sqlite::Erreur& e) {
        interrompue = e.interrompue();
    }
    const qint64 cpu = tempsFil() - avant;
    QVERIFY(interrompue);
    // Stopped once its 50 ms were spent, not before, and not seconds of them later (the
    // bound is looked at every thousand steps of SQLite's machine).
    QVERIFY2(cpu >= 50000 && cpu < 10000000, qPrintable(QStringLiteral("%1 µs").arg(cpu)));
    // An empty duration lifts the bound. The small query after it shows that an interrupted
    // statement leaves the connection usable.
    c.borneCpu({});
    auto q = c.prepare("SELECT 6 * 7");
    QVERIFY(q.ligne());
    QCOMPARE(q.entier(0), 42);
}

void TestGaleriesLib::debitParVisiteur() {
    using namespace std::chrono_literals;
    // Two pages a second, four at once.
    DebitParVisiteur d(2, 4);
    // The clock is a parameter of prend(), so the test moves through hours without waiting.
    // Starting at 1,000 s and not at zero keeps the first call away from the clock's origin.
    const auto t0 = DebitParVisiteur::Horloge::time_point{} + 1000s;
    for (int i = 0; i < 4; ++i)
        QCOMPARE(d.prend("203.0.113.5", t0), 0);
    // The answer is 0 when the page may be served, and otherwise the seconds to wait. At two pages
    // a second the next one is due in half a second, and rounding up gives 1; rounding down would
    // give 0, which means accepted.
    QCOMPARE(d.prend("203.0.113.5", t0), 1); // half a second, in whole seconds
    QCOMPARE(d.prend("203.0.113.6", t0), 0); // another visitor
    // Refilled with time: one page every half second, never more than the burst.
    QCOMPARE(d.prend("203.0.113.5", t0 + 500ms), 0);
    QCOMPARE(d.prend("203.0.113.5", t0 + 500ms), 1);
    // An hour at two pages a second would be 7,200 pages, but the reserve stops at the burst: four
    // go through and the fifth is refused.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(d.prend("203.0.113.5", t0 + 1h), 0);
    QVERIFY(d.prend("203.0.113.5", t0 + 1h) > 0);
    // A refused page is not counted: it may come as soon as it is told.
    DebitParVisiteur lent(0.1, 1);
    // One page every ten seconds. After 5 s half a page has built up and 5 s remain; at 10 s the
    // page is there. Had the refusals been charged, the wait would have grown with each try.
    QCOMPARE(lent.prend("v", t0), 0);
    QCOMPARE(lent.prend("v", t0), 10);
    QCOMPARE(lent.prend("v", t0 + 5s), 5);
    QCOMPARE(lent.prend("v", t0 + 10s), 0);
}

void TestGaleriesLib::debitBorneSaTable() {
    using namespace std::chrono_literals;
    // One page a second, two at once, and at most 160 visitors remembered. Far more visitors than
    // that arrive below, all at the same instant, so no place in the table frees itself by time
    // passing.
    DebitParVisiteur d(1, 2, 160);
    const auto t0 = DebitParVisiteur::Horloge::time_point{} + 1000s;
    // A flood of addresses: the table stays within its bound, and a new one is let through.
    for (int i = 0; i < 5000; ++i)
        QCOMPARE(d.prend("v" + std::to_string(i), t0), 0);
    QVERIFY2(d.suivis() <= 160, qPrintable(QString::number(d.suivis())));
    // Those seen were kept to their rate meanwhile.
    QCOMPARE(d.prend("v1", t0), 0);
    QVERIFY(d.prend("v1", t0) > 0);
    // Once their buckets are full again, they are forgotten and new visitors are counted.
    for (int i = 0; i < 5000; ++i)
        d.prend("w" + std::to_string(i), t0 + 10s);
    QVERIFY(d.suivis() <= 160);
    QCOMPARE(d.prend("w0", t0 + 10s), 0);
    QVERIFY(d.prend("w0", t0 + 10s) > 0);
}

// Each try reads "address second verdict" and feeds one limiter in order, so a line depends on
// those before it. A limit of 0 switches that limit off.
void TestGaleriesLib::limiteurCommentaires_data() {
    QTest::addColumn<int>("parMinute");
    QTest::addColumn<int>("parJour");
    // "ADRESSE SECONDES VERDICT", in order; verdicts: oui, minute, jour.
    QTest::addColumn<QStringList>("essais");
    // At 59 the five tries from 0 to 40 are all less than a minute old, so the sixth is refused,
    // while b has a count of its own. At 60 the one made at 0 has aged exactly a minute and no
    // longer counts. At 61 there are five again, and the one of 10 frees its place at 70.
    QTest::newRow("le sixième de la minute")
        << 5 << 50 << QStringList{"a 0 oui",     "a 10 oui", "a 20 oui", "a 30 oui",    "a 40 oui",
                                  "a 59 minute", "b 59 oui", "a 60 oui", "a 61 minute", "a 70 oui"};
    QTest::newRow("glissante, pas par minute d'horloge")
        << 2 << 0 << QStringList{"a 50 oui",  "a 70 oui",     "a 100 minute",
                                 "a 110 oui", "a 129 minute", "a 130 oui"};
    QTest::newRow("le refusé ne compte pas")
        << 1 << 0 << QStringList{"a 0 oui", "a 30 minute", "a 59 minute", "a 60 oui"};
    // The same sliding rule over 86,400 seconds. The comment of second 0 stops counting at 86400,
    // the one of 3600 at 90000, and the try at 86401 falls between the two and is refused.
    QTest::newRow("par jour") << 0 << 3
                              << QStringList{"a 0 oui",      "a 3600 oui",   "a 7200 oui",
                                             "a 80000 jour", "b 80000 oui",  "a 86399 jour",
                                             "a 86400 oui",  "a 86401 jour", "a 90000 oui"};
    QTest::newRow("le jour avant la minute")
        << 5 << 2 << QStringList{"a 0 oui", "a 1 oui", "a 2 jour", "a 100 jour"};
    QTest::newRow("sans limite") << 0 << 0 << QStringList(100, QStringLiteral("a 5 oui"));
    QTest::newRow("IPv6 par /64") << 2 << 0
                                  << QStringList{"2001:db8:1:2::1 0 oui",
                                                 "2001:db8:1:2:ffff::9 1 oui",
                                                 "2001:db8:1:2:abcd:1:2:3 2 minute",
                                                 "2001:db8:1:3::1 2 oui"};
    QTest::newRow("IPv4 écrite en IPv6")
        << 1 << 0 << QStringList{"10.0.0.1 0 oui", "::ffff:10.0.0.1 1 minute", "10.0.0.2 1 oui"};
    // A zone names an interface of the machine, not another visitor.
    QTest::newRow("IPv6 avec zone") << 2 << 0 << QStringList{"2001:db8:0:3::1%1 0 oui",
                                                             "2001:db8:0:3::1%2 1 oui",
                                                             "2001:db8:0:3::1%eth0 2 minute",
                                                             "2001:db8:0:3::1 3 minute",
                                                             "fe80::1%3 4 oui",
                                                             "fe80::2%4 5 oui",
                                                             "fe80::1%5 6 minute"};
    // The clock steps back from 1000 to 990 and both comments count. At 1051 the one of 990 is 61
    // seconds old and gone, which leaves room, while the one of 1000 still counts.
    QTest::newRow("horloge reculée")
        << 2 << 0 << QStringList{"a 1000 oui", "a 990 oui", "a 1005 minute", "a 1051 oui"};
}

void TestGaleriesLib::limiteurCommentaires() {
    QFETCH(int, parMinute);
    QFETCH(int, parJour);
    QFETCH(QStringList, essais);
    LimiteurCommentaires l({parMinute, parJour});
    using V = LimiteurCommentaires::Verdict;
    for (const QString& essai : essais) {
        const QStringList e = essai.split(u' ');
        // Anything that is neither "oui" nor "minute" is taken as the daily limit, so a misspelt
        // verdict in the table would be read as that one.
        const V attendu = e[2] == u"oui"      ? V::Accepte
                          : e[2] == u"minute" ? V::ParMinute
                                              : V::ParJour;
        QVERIFY2(l.prend(e[0].toStdString(), e[1].toLongLong()) == attendu, qPrintable(essai));
    }
}

void TestGaleriesLib::limiteurOublieLesAdresses() {
    LimiteurCommentaires l({5, 50});
    // Spreads a thousand distinct addresses over the last two numbers: 999 gives 10.0.3.231. Each
    // comes once, one second apart, the last at second 999.
    for (int i = 0; i < 1000; ++i)
        QVERIFY(l.prend("10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256), i) ==
                LimiteurCommentaires::Verdict::Accepte);
    QCOMPARE(l.adressesSuivies(), std::size_t{1000});
    // A day later, only those heard from since are remembered.
    QVERIFY(l.prend("10.9.9.9", 1000 + 86400) == LimiteurCommentaires::Verdict::Accepte);
    QCOMPARE(l.adressesSuivies(), std::size_t{1});
}

// Two readings of the same text. The address is normalised: lower case, shortened, without its
// zone, and as IPv4 when it was written inside IPv6. The visitor is that IPv4 address whole, or
// the /64 network of an IPv6 one, since a single household commonly holds a whole /64.
void TestGaleriesLib::adressesEtVisiteurs_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("adresse"); // adresseLue()
    QTest::addColumn<QString>("visiteur");
    QTest::newRow("ipv4") << "203.0.113.5"
                          << "203.0.113.5"
                          << "203.0.113.5";
    QTest::newRow("ipv4 en ipv6") << "::FFFF:203.0.113.5"
                                  << "203.0.113.5"
                                  << "203.0.113.5";
    QTest::newRow("ipv6") << "2001:DB8:0001:0000::0030"
                          << "2001:db8:1::30"
                          << "2001:db8:1::/64";
    QTest::newRow("ipv6 même /64") << "2001:db8:1::ffff:1:2:3"
                                   << "2001:db8:1:0:ffff:1:2:3"
                                   << "2001:db8:1::/64";
    QTest::newRow("ipv6 autre /64") << "2001:db8:1:1::1"
                                    << "2001:db8:1:1::1"
                                    << "2001:db8:1:1::/64";
    QTest::newRow("zone numérique") << "2001:db8:0:3::1%12"
                                    << "2001:db8:0:3::1"
                                    << "2001:db8:0:3::/64";
    QTest::newRow("zone nommée") << "fe80::1%eth0"
                                 << "fe80::1"
                                 << "fe80::/64";
    QTest::newRow("ipv4 en ipv6 avec zone") << "::ffff:10.0.0.5%2"
                                            << "10.0.0.5"
                                            << "10.0.0.5";
    QTest::newRow("boucle") << "0:0:0:0:0:0:0:1"
                            << "::1"
                            << "::/64";
    // Unreadable: no address, and the text is nobody else's visitor either.
    QTest::newRow("zone vide") << "fe80::1%"
                               << ""
                               << "fe80::1%";
    QTest::newRow("zone avec espace") << "fe80::1%a b"
                                      << ""
                                      << "fe80::1%a b";
    QTest::newRow("deux zones") << "fe80::1%1%2"
                                << ""
                                << "fe80::1%1%2";
    QTest::newRow("ipv4 avec zone") << "10.0.0.1%1"
                                    << ""
                                    << "10.0.0.1%1";
    QTest::newRow("zéros en tête") << "10.0.0.01"
                                   << ""
                                   << "10.0.0.01";
    QTest::newRow("nom") << "localhost"
                         << ""
                         << "localhost";
}

void TestGaleriesLib::adressesEtVisiteurs() {
    QFETCH(QString, texte);
    QFETCH(QString, adresse);
    QFETCH(QString, visiteur);
    QCOMPARE(QString::fromStdString(adresseLue(texte.toStdString())), adresse);
    QCOMPARE(QString::fromStdString(visiteurDe(texte.toStdString())), visiteur);
    // Every way the server takes an address reads it the same.
    QCOMPARE(QString::fromStdString(adresseStockee(texte.toStdString())), adresse);
    QCOMPARE(QString::fromStdString(derniereAdresseTransmise(("10.9.9.9, " + texte).toStdString())),
             adresse);
    // Normalising first and then finding the visitor gives the same as doing it directly. An
    // address stored earlier in its normal form is therefore recognised as the same visitor as the
    // raw one received now.
    if (!adresse.isEmpty())
        QCOMPARE(QString::fromStdString(visiteurDe(adresse.toStdString())), visiteur);
}

// A link-local peer comes with its interface; the loopback is known however written.
void TestGaleriesLib::adressesDuPairEtDuMandataire() {
    boost::system::error_code ec;
    auto pair = boost::asio::ip::make_address("fe80::1%1", ec);
    QVERIFY(!ec);
    QCOMPARE(QString::fromStdString(adresseNormalisee(pair)), QStringLiteral("fe80::1"));
    pair = boost::asio::ip::make_address("::ffff:127.0.0.3", ec);
    QVERIFY(!ec);
    QCOMPARE(QString::fromStdString(adresseNormalisee(pair)), QStringLiteral("127.0.0.3"));
    pair = boost::asio::ip::make_address("2001:db8::7", ec);
    QVERIFY(!ec);
    QCOMPARE(QString::fromStdString(adresseNormalisee(pair)), QStringLiteral("2001:db8::7"));
    for (const char* boucle : {"127.0.0.1", "127.8.9.10", "::1", "::ffff:127.0.0.1", "::1%1"})
        QVERIFY2(estBoucleLocale(boucle), boucle);
    for (const char* autre : {"128.0.0.1", "::2", "fe80::1%lo", "::1%", "inconnu", ""})
        QVERIFY2(!estBoucleLocale(autre), autre);
}

// The votes of a base of before: the first of a visitor on a drawing keeps rank 0, so that
// the visitor's next vote is refused; the others are kept apart, none is lost.
void TestGaleriesLib::visiteursDesVotesAnciens() {
    const std::vector<VoteAncien> votes = {
        {"A/B/1.txt", "2001:db8:1::1"}, {"A/B/1.txt", "2001:db8:1::2"},
        {"A/B/2.txt", "2001:db8:1::2"}, {"A/B/1.txt", "2001:db8:1::3"},
        {"A/B/1.txt", "10.0.0.1"},      {"A/B/1.txt", "10.0.0.2"},
        {"A/B/1.txt", "2001:db8:2::1"}, {"A/B/1.txt", "fe80::1%3"}};
    // Ranks count up per drawing and visitor, in the order of the votes. On A/B/1.txt three votes
    // come from 2001:db8:1::/64 and get 0, 1 and 2; the vote of that same network on A/B/2.txt
    // starts again at 0. The results stay in the order of the input, one for each vote.
    const auto v = visiteursDesVotes(votes);
    QCOMPARE(v.size(), votes.size());
    const std::vector<std::pair<std::string, int>> attendus = {
        {"2001:db8:1::/64", 0}, {"2001:db8:1::/64", 1}, {"2001:db8:1::/64", 0},
        {"2001:db8:1::/64", 2}, {"10.0.0.1", 0},        {"10.0.0.2", 0},
        {"2001:db8:2::/64", 0}, {"fe80::/64", 0}};
    for (std::size_t i = 0; i < v.size(); ++i) {
        QCOMPARE(QString::fromStdString(v[i].visiteur), QString::fromStdString(attendus[i].first));
        QCOMPARE(v[i].rang, attendus[i].second);
    }
}

// A genre of -1 marks command lines that must be refused, and the other columns are then not read.
// Options may come before or after the ids, with "=" or as two arguments, and ids given twice are
// passed on as they are.
void TestGaleriesLib::litModeration_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("genre");
    QTest::addColumn<QString>("dessin");
    QTest::addColumn<QString>("adresse");
    QTest::addColumn<QList<qint64>>("ids");
    using G = CommandeModeration::Genre;
    QTest::newRow("liste") << QStringList{"commentaires", "liste", "--base", "b.sqlite"}
                           << int(G::ListeCommentaires) << QString() << QString()
                           << QList<qint64>();
    // Filters are normalised before use: 007.txt becomes 7.txt and the IPv4 address leaves its
    // IPv6 form. Comments are stored under the normal forms, so a filter kept as typed would match
    // nothing.
    QTest::newRow("liste filtrée")
        << QStringList{"commentaires",    "liste",    "--adresse=::FFFF:10.0.0.1",
                       "--base=b.sqlite", "--dessin", "Été/Sable, mer/007.txt"}
        << int(G::ListeCommentaires) << QStringLiteral("Été/Sable, mer/7.txt")
        << QStringLiteral("10.0.0.1") << QList<qint64>();
    QTest::newRow("supprime") << QStringList{"commentaires", "supprime", "12", "--base",
                                             "b.sqlite",     "7",        "12"}
                              << int(G::SupprimeCommentaires) << QString() << QString()
                              << QList<qint64>{12, 7, 12};
    QTest::newRow("votes") << QStringList{"votes",    "supprime",  "--base",
                                          "b.sqlite", "--adresse", "2001:DB8:0::1"}
                           << int(G::SupprimeVotes) << QString() << QStringLiteral("2001:db8::1")
                           << QList<qint64>();
    QTest::newRow("option en double")
        << QStringList{"commentaires", "liste", "--base", "a", "--base", "b.sqlite"} << -1
        << QString() << QString() << QList<qint64>();
    QTest::newRow("identifiant trop grand")
        << QStringList{"commentaires", "supprime", "--base", "b.sqlite", "99999999999999999999"}
        << -1 << QString() << QString() << QList<qint64>();
    QTest::newRow("base vide") << QStringList{"votes", "supprime", "--base=", "--adresse", "::1"}
                               << -1 << QString() << QString() << QList<qint64>();
}

void TestGaleriesLib::litModeration() {
    QFETCH(QStringList, arguments);
    QFETCH(int, genre);
    QFETCH(QString, dessin);
    QFETCH(QString, adresse);
    QFETCH(QList<qint64>, ids);
    std::vector<std::string> args;
    for (const QString& a : arguments)
        args.push_back(a.toStdString());
    std::string erreur;
    const auto c = galeries::litModeration(args, erreur);
    // A refused command must also explain itself, otherwise the operator would see nothing but a
    // failure. The genre is checked as a number because the table stores it as an int.
    if (genre < 0) {
        QVERIFY(!c);
        QVERIFY(!erreur.empty());
        return;
    }
    QVERIFY2(c, erreur.c_str());
    QCOMPARE(int(c->genre), genre);
    QCOMPARE(c->base, std::string("b.sqlite"));
    QCOMPARE(QString::fromStdString(c->dessin), dessin);
    QCOMPARE(QString::fromStdString(c->adresse), adresse);
    QCOMPARE(QList<qint64>(c->ids.begin(), c->ids.end()), ids);
}

// Each input is given to both functions, which must not accept each other's texts: a row has at
// most one of its two results filled in, and an empty result means refused.
void TestGaleriesLib::dessinEtAdresseStockes_data() {
    QTest::addColumn<QString>("entree");
    QTest::addColumn<QString>("dessin");
    QTest::addColumn<QString>("adresse");
    QTest::newRow("dessin") << "Animaux/Chats/1.txt"
                            << "Animaux/Chats/1.txt"
                            << "";
    QTest::newRow("zéros") << "Animaux/Chats/007.txt"
                           << "Animaux/Chats/7.txt"
                           << "";
    QTest::newRow("zéro") << "A/B/000.txt"
                          << "A/B/0.txt"
                          << "";
    QTest::newRow("deux niveaux") << "Chats/1.txt"
                                  << ""
                                  << "";
    QTest::newRow("quatre niveaux") << "A/B/C/1.txt"
                                    << ""
                                    << "";
    QTest::newRow("sans numéro") << "A/B/.txt"
                                 << ""
                                 << "";
    QTest::newRow("pas un numéro") << "A/B/un.txt"
                                   << ""
                                   << "";
    // The .txt may be left out and is added back, and leading zeros go. A number is required here,
    // though: "A/B/" and "A/B/.txt" are refused, while Catalogue::dessin() reads the second as
    // drawing 0.
    QTest::newRow("sans .txt, comme les pages") << "A/B/01"
                                                << "A/B/1.txt"
                                                << "";
    QTest::newRow("sans numéro ni .txt") << "A/B/"
                                         << ""
                                         << "";
    QTest::newRow("catégorie vide") << "/B/1.txt"
                                    << ""
                                    << "";
    QTest::newRow("ipv4") << "192.168.001.002"
                          << ""
                          << "";
    QTest::newRow("ipv4 propre") << "192.168.1.2"
                                 << ""
                                 << "192.168.1.2";
    QTest::newRow("ipv6") << "2001:0DB8:0000::0001"
                          << ""
                          << "2001:db8::1";
    QTest::newRow("ipv6 boucle") << "0:0:0:0:0:0:0:1"
                                 << ""
                                 << "::1";
    QTest::newRow("nom") << "localhost"
                         << ""
                         << "";
    QTest::newRow("avec port") << "127.0.0.1:80"
                               << ""
                               << "";
}

void TestGaleriesLib::dessinEtAdresseStockes() {
    QFETCH(QString, entree);
    QFETCH(QString, dessin);
    QFETCH(QString, adresse);
    QCOMPARE(QString::fromStdString(dessinStocke(entree.toStdString())), dessin);
    QCOMPARE(QString::fromStdString(adresseStockee(entree.toStdString())), adresse);
}

void TestGaleriesLib::ligneCommentaireSansControles() {
    // The author and message hold what could upset a terminal or the columns: a tab, an escape
    // sequence, a line break, and U+009B, which in UTF-8 is the two bytes C2 9B. The message
    // literal is cut before "31m" because the 3 would otherwise be read as part of the escape.
    const CommentaireStocke c{42,
                              "Animaux/Chats/1.txt",
                              "::1",
                              "Zo\xc3\xa9\tTab",
                              "Fin\x1b[2J\r\n\xc2\x9b"
                              "31m \xc3\xa9t\xc3\xa9 \x7f",
                              0};
    const std::string ligne = ligneCommentaire(c);
    const auto champs = QByteArray::fromStdString(ligne).split('\t');
    // Six fields exactly: the tab inside the author's name was replaced, or there would be seven.
    QCOMPARE(champs.size(), 6);
    QCOMPARE(champs[0], QByteArray("42"));
    QCOMPARE(champs[2], QByteArray("::1"));
    QCOMPARE(champs[3], QByteArray("Animaux/Chats/1.txt"));
    QCOMPARE(champs[4], QByteArray("Zo\xc3\xa9?Tab"));
    // One "?" for each control character, not for each byte: CR, LF and U+009B make three,
    // although the last takes two bytes. The accented letters, also two bytes each, are left
    // alone.
    QCOMPARE(champs[5], QByteArray("Fin?[2J???31m \xc3\xa9t\xc3\xa9 ?"));
}

// Gives the name under which a request is counted. A query that does not read in full has no
// command even if its aff is clear, since the answer to it will be a refusal; "inconnue" stands
// for the null pointer here.
void TestGaleriesLib::commandeDeRequete_data() {
    QTest::addColumn<QByteArray>("requete");
    QTest::addColumn<QString>("commande");
    QTest::newRow("dessin") << QByteArray("aff=dessin&filename=a/b/1.txt") << "dessin";
    QTest::newRow("après") << QByteArray("tm=1&aff=pcomm") << "pcomm";
    QTest::newRow("aff_cat") << QByteArray("aff=aff_cat&cat=a/b") << "aff_cat";
    // Read as the answer reads it: the escapes decoded, a query that does not read no command.
    QTest::newRow("codée") << QByteArray("aff=%64essin") << "dessin";
    QTest::newRow("nom codé") << QByteArray("%61ff=cat") << "cat";
    QTest::newRow("en double") << QByteArray("aff=cat&aff=cat") << "inconnue";
    QTest::newRow("en double, autre") << QByteArray("aff=cat&aff=rech") << "inconnue";
    QTest::newRow("illisible") << QByteArray("aff=cat&x") << "inconnue";
    QTest::newRow("sans aff") << QByteArray("tm=1") << "inconnue";
    QTest::newRow("vide") << QByteArray() << "inconnue";
    QTest::newRow("pas une commande") << QByteArray("aff=page") << "inconnue";
}

void TestGaleriesLib::commandeDeRequete() {
    QFETCH(QByteArray, requete);
    QFETCH(QString, commande);
    const std::string brute = s(requete);
    const Commande* c = Service::commandeDe(Requete(brute));
    QCOMPARE(QString::fromStdString(std::string(c ? c->nom : "inconnue")), commande);
    // Its place among the counters' names.
    const std::size_t i = Service::indice(c);
    // A null command gives an index past the end of the list, the place for requests without a
    // known command. A known one must lead back to the very same object, hence the comparison of
    // addresses and not of names.
    QCOMPARE(i < Service::commandes().size(), c != nullptr);
    if (c)
        QCOMPARE(&Service::commandes()[i], c);
}

void TestGaleriesLib::tranchesDeLatence() {
    // The commands are known by their position: 0 is cat and 1 is rech. Position 7 does not exist
    // and goes to "autre", so the out-of-range index that Service::indice() gives for an unknown
    // command can be passed as it is.
    Metriques m({"cat", "rech"});
    using namespace std::chrono;
    m.requete(0, 200, microseconds(100)); // on the bound: in it
    m.requete(0, 200, microseconds(101));
    m.requete(0, 200, seconds(11));
    m.requete(1, 999, milliseconds(1)); // no such status: counted as a failure
    m.requete(7, 404, milliseconds(1)); // no such command: "autre"
    const QByteArray t = b(m.texte());
    QVERIFY(t.contains("galeries_requetes_total{commande=\"cat\",statut=\"200\"} 3\n"));
    QVERIFY(t.contains("galeries_requetes_total{commande=\"rech\",statut=\"500\"} 1\n"));
    QVERIFY(t.contains("galeries_requetes_total{commande=\"autre\",statut=\"404\"} 1\n"));
    // The buckets are cumulative, each holding all requests up to its bound. 100 µs is in the
    // first, 101 µs joins in the second, both requests of 1 ms sit on the bound 0.001 and bring it
    // to 4, and the one of 11 s appears in +Inf alone.
    QVERIFY(t.contains("galeries_duree_requete_secondes_bucket{le=\"0.0001\"} 1\n"));
    QVERIFY(t.contains("galeries_duree_requete_secondes_bucket{le=\"0.00025\"} 2\n"));
    QVERIFY(t.contains("galeries_duree_requete_secondes_bucket{le=\"0.001\"} 4\n"));
    QVERIFY(t.contains("galeries_duree_requete_secondes_bucket{le=\"10\"} 4\n"));
    QVERIFY(t.contains("galeries_duree_requete_secondes_bucket{le=\"+Inf\"} 5\n"));
    // 100 µs + 101 µs + 11 s + 1 ms + 1 ms = 11.002201 s. The sum covers every command and status,
    // and is exact to the microsecond.
    QVERIFY2(t.contains("galeries_duree_requete_secondes_sum 11.002201\n"), t.constData());
    QVERIFY(t.contains("galeries_duree_requete_secondes_count 5\n"));
    QVERIFY(t.contains("galeries_refus_total{motif=\"limite_abus\"} 0\n"));
}

void TestGaleriesLib::tranchesDesMicrosecondes_data() {
    QTest::addColumn<int>("microsecondes");
    // The lowest bound holding it.
    QTest::addColumn<QByteArray>("tranche");
    QTest::newRow("1 µs") << 1 << QByteArray("0.000005");
    QTest::newRow("5 µs, sur la borne") << 5 << QByteArray("0.000005");
    QTest::newRow("8 µs") << 8 << QByteArray("0.00001");
    QTest::newRow("20 µs") << 20 << QByteArray("0.000025");
    QTest::newRow("40 µs") << 40 << QByteArray("0.00005");
    QTest::newRow("90 µs") << 90 << QByteArray("0.0001");
}

// An answer from memory takes a few microseconds: it is told apart from one of 100.
void TestGaleriesLib::tranchesDesMicrosecondes() {
    QFETCH(int, microsecondes);
    QFETCH(QByteArray, tranche);
    Metriques m({"dessin"});
    m.requete(0, 200, std::chrono::microseconds(microsecondes));
    const QByteArray t = b(m.texte());
    bool dedans = false;
    for (const char* le : {"0.000005", "0.00001", "0.000025", "0.00005", "0.0001", "0.00025"}) {
        // From the expected bound on, every bucket must hold the request, and those below must be
        // empty: for 8 µs the lines read 0, 1, 1, 1, 1, 1.
        dedans = dedans || tranche == le;
        const QByteArray ligne = "galeries_duree_requete_secondes_bucket{le=\"" + QByteArray(le) +
                                 "\"} " + (dedans ? "1" : "0") + "\n";
        QVERIFY2(t.contains(ligne), ligne.constData());
    }
    // Fails if the expected bound is not in the list above: the loop would then have checked
    // nothing but empty buckets.
    QVERIFY(dedans);
}

void TestGaleriesLib::dateHttp_data() {
    QTest::addColumn<qint64>("secondes");
    QTest::addColumn<QByteArray>("date");
    QTest::newRow("exemple de la norme")
        << qint64(784111777) << QByteArray("Sun, 06 Nov 1994 08:49:37 GMT");
    QTest::newRow("origine") << qint64(0) << QByteArray("Thu, 01 Jan 1970 00:00:00 GMT");
    // 2000 is a leap year although it ends a century, because it divides by 400. A calendar that
    // only knew the rule for centuries would give the 1st of March.
    QTest::newRow("29 février") << qint64(951825599) << QByteArray("Tue, 29 Feb 2000 11:59:59 GMT");
    QTest::newRow("dernière seconde d'une année")
        << qint64(1798761599) << QByteArray("Thu, 31 Dec 2026 23:59:59 GMT");
    // This is 2^31, one more than the largest signed 32-bit integer: a time cut to 32 bits would
    // come out in 1901.
    QTest::newRow("après 2038") << qint64(2147483648)
                                << QByteArray("Tue, 19 Jan 2038 03:14:08 GMT");
}

void TestGaleriesLib::dateHttp() {
    QFETCH(qint64, secondes);
    QFETCH(QByteArray, date);
    QCOMPARE(b(galeries::dateHttp(secondes)), date);
}

// The first column is the header received, the second the tag of the current answer, empty when
// there is none. The tag keeps its quotes in both, and spaces or tabs around the commas of a list
// do not matter.
void TestGaleriesLib::correspondFortement_data() {
    QTest::addColumn<QByteArray>("siCorrespond");
    QTest::addColumn<QByteArray>("etiquette");
    QTest::addColumn<bool>("correspond");
    const QByteArray e = "\"0123456789abcdef\"";
    QTest::newRow("la même") << e << e << true;
    QTest::newRow("dans une liste") << "\"autre\" , " + e + "\t" << e << true;
    QTest::newRow("étoile") << QByteArray("*") << e << true;
    QTest::newRow("étoile sans étiquette") << QByteArray("*") << QByteArray() << true;
    QTest::newRow("une autre") << QByteArray("\"autre\"") << e << false;
    QTest::newRow("faible") << "W/" + e << e << false;
    QTest::newRow("sans étiquette") << e << QByteArray() << false;
    // An empty tag in quotes is not the same as having no tag: matching the two would let a
    // condition hold for something that has no representation to name.
    QTest::newRow("vide") << QByteArray("\"\"") << QByteArray() << false;
}

// If-Match compares strongly: a weak tag never names a representation there.
void TestGaleriesLib::correspondFortement() {
    QFETCH(QByteArray, siCorrespond);
    QFETCH(QByteArray, etiquette);
    QFETCH(bool, correspond);
    QCOMPARE(galeries::correspondFortement(siCorrespond.toStdString(), etiquette.toStdString()),
             correspond);
}

namespace {
// The SQLite base, counting how often it is asked whether it answers.
class BaseSondee : public BaseSqlite {
public:
    using BaseSqlite::BaseSqlite;
    // Counts, then really asks the base, so the verdict and the write it makes are those of the
    // ordinary storage. The counter is how the test sees whether a verdict came from memory.
    void sonde() override {
        ++sondes;
        BaseSqlite::sonde();
    }
    int sondes = 0;
};
} // namespace

void TestGaleriesLib::santeMiseEnCache() {
    QTemporaryDir dir;
    BaseSondee base(dir.filePath("b.sqlite").toStdString(), 2);
    Service service(base, Catalogue{});
    using namespace std::chrono;
    // The time is given to enBonneSante(), so the test moves it without sleeping. The first call
    // finds no verdict to reuse and has to ask the storage.
    const auto t0 = steady_clock::now();
    QVERIFY(service.enBonneSante(t0));
    QCOMPARE(base.sondes, 1);
    // Within the second, the last verdict; after it, the storage is asked again.
    QVERIFY(service.enBonneSante(t0 + milliseconds(300)));
    QVERIFY(service.enBonneSante(t0 + milliseconds(900)));
    QCOMPARE(base.sondes, 1);
    // Counts from the present and not from t0: whatever moment the first verdict was dated with,
    // 1,100 ms after now is more than a second past it.
    QVERIFY(service.enBonneSante(steady_clock::now() + milliseconds(1100)));
    QCOMPARE(base.sondes, 2);
    // A clock that went back does not keep an old verdict for ever.
    QVERIFY(service.enBonneSante(t0 - seconds(10)));
    QCOMPARE(base.sondes, 3);
    // The sound write went to the base itself.
    sqlite::Connexion c(dir.filePath("b.sqlite").toStdString(), sqlite::Acces::Lecture);
    auto q = c.prepare("SELECT count(*) FROM sante");
    QVERIFY(q.ligne());
    // A single row after three probes: they do not pile up in the table.
    QCOMPARE(q.entier(0), 1);
}

// A comment's date as the zone's own clock shows it, on both sides of each change of offset,
// also where the offset is not whole hours or changes by half an hour, or at an odd second.
void TestGaleriesLib::dateLocale_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<bool>("changeante");
    QTest::newRow("UTC") << QByteArray("UTC") << false;
    QTest::newRow("Paris") << QByteArray("Europe/Paris") << true;
    QTest::newRow("New York") << QByteArray("America/New_York") << true;
    QTest::newRow("Katmandou, +5:45") << QByteArray("Asia/Kathmandu") << false;
    QTest::newRow("Lord Howe, une demi-heure d'été") << QByteArray("Australia/Lord_Howe") << true;
    QTest::newRow("Terre-Neuve, -3:30") << QByteArray("America/St_Johns") << true;
    // A rule written in full, so it needs no zone file: one hour ahead of UTC, changing on the
    // last Sundays of March and October. The changes fall at 2:07:13 and 3:00:41, inside a minute,
    // where keeping one offset for a whole quarter of an hour would be wrong.
    QTest::newRow("changement à 2:07:13")
        << QByteArray("AAA-1BBB,M3.5.0/2:07:13,M10.5.0/3:00:41") << true;
}

void TestGaleriesLib::dateLocale() {
    QFETCH(QByteArray, zone);
    QFETCH(bool, changeante);
    // Skips when the zone file is missing, because the C library would then quietly use UTC and
    // the row would check nothing of the zone. UTC and the rule written in full, known by its
    // comma, need no file.
    if (!zone.contains(',') && zone != "UTC" &&
        !QFile::exists(QStringLiteral("/usr/share/zoneinfo/") + QString::fromLatin1(zone)))
        QSKIP("fuseau absent de /usr/share/zoneinfo");
    const QByteArray avant = qgetenv("TZ");
    // Tells a variable that was unset from one that was empty, since qgetenv gives an empty array
    // for both and the environment must be put back as it was.
    const bool avaitTz = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", zone);
    tzset();
    QStringList ecarts;
    int changements = 0;
    // A thread of its own: what a thread keeps of the zone starts empty.
    std::thread([&] {
        // The reference: localtime_r and strftime from the C library, asked anew for each instant.
        // dateAffichee() must agree with it to the minute.
        auto attendu = [](std::int64_t quand) {
            const std::time_t t = static_cast<std::time_t>(quand);
            std::tm tm{};
            localtime_r(&t, &tm);
            char tampon[64];
            std::strftime(tampon, sizeof tampon, "%d/%m/%Y à %H:%M", &tm);
            return std::string(tampon);
        };
        auto compare = [&](std::int64_t t) {
            const std::string lu = dateAffichee(t), bon = attendu(t);
            // Keeps five differences at most: a wrong offset could produce thousands, and the
            // first few are enough to see where it goes wrong. They are reported after the thread
            // has ended, once the zone is restored.
            if (lu != bon && ecarts.size() < 5)
                ecarts << QString::number(t) + " : " + QString::fromStdString(lu) + " au lieu de " +
                              QString::fromStdString(bon);
        };
        auto decalage = [](std::int64_t quand) {
            const std::time_t t = static_cast<std::time_t>(quand);
            std::tm tm{};
            localtime_r(&t, &tm);
            return tm.tm_gmtoff;
        };
        // 2025 and 2026 hour by hour; around each change, every 37 s for two hours.
        const std::int64_t debut = 1735689600 - 86400, fin = 1798761600 + 86400;
        // Steps of 3,593 s are seven seconds short of an hour, so the minute and second move a
        // little each time and the sweep does not always land on the same point of the hour. It
        // starts a day before 2025 and ends a day after 2026, in UTC.
        for (std::int64_t t = debut; t < fin; t += 3593) {
            compare(t);
            if (decalage(t) != decalage(t + 3593)) {
                ++changements;
                // The change lies between t and t + 3593. Going from t - 3600 to t + 7200
                // therefore covers at least an hour on both sides of it, wherever it falls in that
                // step.
                for (std::int64_t u = t - 3600; u < t + 2 * 3600; u += 37)
                    compare(u);
            }
        }
        // Before 1970 too, and again in the same quarters of an hour once they are known.
        for (std::int64_t t = -86400 * 400; t < -86400 * 390; t += 7207)
            compare(t);
        // Goes over a day already visited, this time minute by minute: whatever was remembered
        // from the first sweep must still give the right answer for other instants nearby.
        for (std::int64_t t = debut; t < debut + 86400; t += 61)
            compare(t);
    }).join();
    // The zone belongs to the whole process, so it is put back before any check: a failed check
    // returns at once and would leave the later tests in this zone. tzset() makes the C library
    // take the restored value into account.
    if (avaitTz)
        qputenv("TZ", avant);
    else
        qunsetenv("TZ");
    tzset();
    QVERIFY2(ecarts.isEmpty(), qPrintable(ecarts.join(QStringLiteral(" ; "))));
    // Two changes a year in the two years swept.
    QCOMPARE(changements, changeante ? 4 : 0);
}

// A borrower that finds every connection lent waits a bounded time, then goes without; one
// given back meanwhile is lent to it.
void TestGaleriesLib::reserveAttenteBornee() {
    // A reserve of one connection, an int standing in for it, is the smallest in which a second
    // borrower has to wait. What emprunte() gives is an optional holding the loan, hence the two
    // stars to reach the value.
    galeries::Reserve<int> reserve(1);
    reserve.ajoute(7);
    auto premier = reserve.emprunte(std::chrono::milliseconds(0));
    QVERIFY(premier.has_value());
    QCOMPARE(**premier, 7);
    // The single connection is still lent, so after 50 ms the borrower goes without. This wait
    // must leave nothing behind that would disturb the next loan.
    QVERIFY(!reserve.emprunte(std::chrono::milliseconds(50)).has_value());
    std::thread rendu([&] {
        // Destroying the loan is what gives the connection back. It happens in another thread,
        // normally while the borrower below is already waiting, so the return has to wake it up.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        premier.reset();
    });
    // The minute is a ceiling and not a delay: the loan comes about 20 ms later, when the other
    // thread returns the connection. The thread is joined before the checks, as a failed one would
    // return and destroy a thread still joinable.
    auto second = reserve.emprunte(std::chrono::seconds(60));
    rendu.join();
    QVERIFY(second.has_value());
    QCOMPARE(**second, 7);
}

// Provides main() for this class. The .moc file must be included after it because the Q_OBJECT
// class is declared in a source file and not in a header, so the code that moc generates for its
// slots has to be compiled here, where the class is visible.
LUMENAR_TEST_MAIN(TestGaleriesLib)
#include "test_galeries_lib.moc"
