// SPDX-License-Identifier: GPL-3.0-or-later
// The server's parts for serving at scale that need no network: threads sized to the cores
// the process may use (affinity and cgroup quota), the bounded answer cache and its
// forgetting, entity tags and If-None-Match.
#include "cache/cachereponses.h"
#include "fichiersdetest.h"
#include "http/coeurs.h"
#include "http/etiquette.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <optional>
#include <thread>

// Every `new` of the program counted with what the heap really gives it: its usable size and
// the header word before it.
namespace {
std::atomic<std::ptrdiff_t> octetsDuTas{0};
std::ptrdiff_t tenu(void* p) {
    return static_cast<std::ptrdiff_t>(malloc_usable_size(p) + sizeof(std::size_t));
}
} // namespace

void* operator new(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    octetsDuTas.fetch_add(tenu(p), std::memory_order_relaxed);
    return p;
}
void operator delete(void* p) noexcept {
    if (!p)
        return;
    octetsDuTas.fetch_sub(tenu(p), std::memory_order_relaxed);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

using namespace galeries;

// Lets an optional serve as a column type in the data tables. The empty optional means no limit
// applies, which is a different result from a quota of zero.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {
using lumenar::test::ecrit;

// The tag is computed from the body, so the two always agree, and the entry is handed out as const
// so that holders sharing it cannot alter it.
std::shared_ptr<const EntreeCache> entree(const std::string& corps) {
    auto e = std::make_shared<EntreeCache>();
    e->corps = corps;
    e->etiquette = etiquettePour(corps);
    return e;
}
} // namespace

class TestGaleriesEchelle : public QObject {
    Q_OBJECT
private slots:
    void quotas_data();
    void quotas();
    void coeursPermisBornes_data();
    void coeursPermisBornes();
    void quotaDansLArborescence_data();
    void quotaDansLArborescence();
    void coeursDeCeProcessus();

    void cacheRetrouveEtCompte();
    void cacheOublieCeQuUneEcritureChange();
    void cacheRefuseUneReponsePeutEtrePerimee();
    void cacheResteSousSaBorne();
    void cacheCompteCeQuIlTient_data();
    void cacheCompteCeQuIlTient();
    void cacheEteintNeGardeRien();
    void cacheGardeCeQuiSertSouvent();
    void cacheAdmetCeQuiRevient();

    void etiquettes();
    void correspondance_data();
    void correspondance();
};

// The text is a quota followed by a period, and the result is their quotient: 150000 over 100000
// gives 1.5 cores. The word max, an empty text and an unreadable number all give no limit rather
// than an error. The rows differ in their final newline on purpose, as both forms must parse.
void TestGaleriesEchelle::quotas_data() {
    QTest::addColumn<QByteArray>("cpuMax");
    QTest::addColumn<std::optional<double>>("attendu");
    QTest::newRow("illimité") << QByteArray("max 100000\n") << std::optional<double>();
    QTest::newRow("un cœur et demi") << QByteArray("150000 100000\n") << std::optional(1.5);
    QTest::newRow("deux cœurs") << QByteArray("200000 100000") << std::optional(2.0);
    QTest::newRow("vide") << QByteArray("") << std::optional<double>();
    QTest::newRow("illisible") << QByteArray("beaucoup 100000") << std::optional<double>();
    // A zero period has to be caught before the division, which would otherwise yield infinity
    // instead of no limit.
    QTest::newRow("période nulle") << QByteArray("1000 0") << std::optional<double>();
}

void TestGaleriesEchelle::quotas() {
    QFETCH(QByteArray, cpuMax);
    QFETCH(std::optional<double>, attendu);
    QCOMPARE(quotaCpuMax(cpuMax.toStdString()), attendu);
    // The same quota in the v1 form, where it has one.
    const auto espace = cpuMax.indexOf(' ');
    // The empty row has no space, so indexOf gives -1 and it is left out; max is skipped because
    // v1 writes no limit as -1, checked below. The unreadable and zero-period rows do go through,
    // and the period keeps its newline if it had one.
    if (espace > 0 && !cpuMax.startsWith("max")) {
        const QByteArray q = cpuMax.left(espace), p = cpuMax.mid(espace + 1);
        QCOMPARE(quotaCfs(q.toStdString(), p.toStdString()), attendu);
    }
    QCOMPARE(quotaCfs("-1", "100000"), std::optional<double>());
}

// The expected count is the smaller of the mask and the quota rounded up, and at least 1. With 15
// cores, a quota of 1.5 becomes 2 and one of 0.2 becomes 1. An unreadable mask is given as 0 and
// still yields one core.
void TestGaleriesEchelle::coeursPermisBornes_data() {
    QTest::addColumn<int>("affinite");
    QTest::addColumn<std::optional<double>>("quota");
    QTest::addColumn<int>("attendu");
    QTest::newRow("masque seul") << 2 << std::optional<double>() << 2;
    QTest::newRow("quota plus large que le masque") << 2 << std::optional(8.0) << 2;
    QTest::newRow("quota plus étroit") << 15 << std::optional(4.0) << 4;
    QTest::newRow("quota arrondi au-dessus") << 15 << std::optional(1.5) << 2;
    QTest::newRow("moins d'un cœur") << 15 << std::optional(0.2) << 1;
    QTest::newRow("masque illisible") << 0 << std::optional<double>() << 1;
}

void TestGaleriesEchelle::coeursPermisBornes() {
    QFETCH(int, affinite);
    QFETCH(std::optional<double>, quota);
    QFETCH(int, attendu);
    QCOMPARE(coeursPermis(affinite, quota), attendu);
}

// Each row pairs the text of a process's cgroup list with a small tree of files, whose paths are
// relative to a temporary folder standing in for the cgroup mount.
void TestGaleriesEchelle::quotaDansLArborescence_data() {
    QTest::addColumn<QByteArray>("procCgroup");
    QTest::addColumn<QStringList>("fichiers"); // chemin=contenu
    QTest::addColumn<std::optional<double>>("attendu");
    // The two levels above say max and so do not count; only the service's own 300000 over 100000
    // limits, giving 3.
    QTest::newRow("v2, quota du service")
        << QByteArray("0::/system.slice/galeries.service\n")
        << QStringList{"cpu.max=max 100000", "system.slice/cpu.max=max 100000",
                       "system.slice/galeries.service/cpu.max=300000 100000"}
        << std::optional(3.0);
    // A limit on a parent binds its children, so the narrowest level on the path wins: the child's
    // 4 cores are cut to the parent's 1.
    QTest::newRow("v2, le parent plus étroit")
        << QByteArray("0::/a/b\n")
        << QStringList{"a/cpu.max=100000 100000", "a/b/cpu.max=400000 100000"}
        << std::optional(1.0);
    QTest::newRow("v2, sans quota")
        << QByteArray("0::/a\n") << QStringList{"a/cpu.max=max 100000"} << std::optional<double>();
    // The right line must be picked among several controllers, and the folder carries the whole
    // name "cpu,cpuacct". The -1 at the root is no limit, so 50000 over 100000 gives 0.5.
    QTest::newRow("v1, cpu et cpuacct")
        << QByteArray("4:memory:/x\n2:cpu,cpuacct:/docker/abc\n1:name=systemd:/\n")
        << QStringList{"cpu,cpuacct/docker/abc/cpu.cfs_quota_us=50000",
                       "cpu,cpuacct/docker/abc/cpu.cfs_period_us=100000",
                       "cpu,cpuacct/cpu.cfs_quota_us=-1", "cpu,cpuacct/cpu.cfs_period_us=100000"}
        << std::optional(0.5);
    // Inside a container the path named is not mounted: its own cgroup is the root.
    QTest::newRow("v1, chemin absent du montage")
        << QByteArray("1:cpu:/kubepods/pod1\n")
        << QStringList{"cpu/cpu.cfs_quota_us=200000", "cpu/cpu.cfs_period_us=100000"}
        << std::optional(2.0);
    // No v1 line names the cpu controller here, so the quota has to come from the v2 tree mounted
    // under "unified".
    QTest::newRow("hybride, v2 à part")
        << QByteArray("0::/user.slice\n1:name=systemd:/\n")
        << QStringList{"unified/user.slice/cpu.max=250000 100000"} << std::optional(2.5);
    QTest::newRow("rien de lisible")
        << QByteArray("n'importe quoi\n") << QStringList{} << std::optional<double>();
}

void TestGaleriesEchelle::quotaDansLArborescence() {
    QFETCH(QByteArray, procCgroup);
    QFETCH(QStringList, fichiers);
    QFETCH(std::optional<double>, attendu);
    QTemporaryDir racine;
    QVERIFY(racine.isValid());
    for (const QString& f : fichiers) {
        // Cuts at the first equals sign: path on the left, content on the right. A newline is
        // added because the kernel ends these files with one.
        const auto egal = f.indexOf('=');
        ecrit(racine.filePath(f.left(egal)), f.mid(egal + 1).toUtf8() + "\n");
    }
    QCOMPARE(quotaCgroup(racine.path().toStdString(), procCgroup.toStdString()), attendu);
}

void TestGaleriesEchelle::coeursDeCeProcessus() {
    // Whatever this machine allows, never more than its processors and never none.
    const int n = coeursDuProcessus();
    QVERIFY(n >= 1);
    // hardware_concurrency may return 0 when the number is unknown; the floor of 1 keeps this
    // bound compatible with the check above.
    QVERIFY(n <= static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
}

// The first lookup misses, the two stored keys hit and "vote" misses, hence 2 hits and 2 misses.
// An answer of scope Aucune is silently not stored, so three calls to range count as only 2
// additions.
void TestGaleriesEchelle::cacheRetrouveEtCompte() {
    CacheReponses cache(1 << 20);
    QVERIFY(!cache.cherche("/dessin/A/B/1"));
    cache.range("/dessin/A/B/1", entree("page un"), Portee::Dessin, "A/B/1.txt",
                cache.generation());
    cache.range("rech=chat", entree("résultats"), Portee::Galerie, {}, cache.generation());
    cache.range("vote", entree("OK"), Portee::Aucune, {}, cache.generation());
    const auto e = cache.cherche("/dessin/A/B/1");
    QVERIFY(e);
    QCOMPARE(QByteArray::fromStdString(e->corps), QByteArray("page un"));
    QVERIFY(cache.cherche("rech=chat"));
    QVERIFY(!cache.cherche("vote"));
    const CompteursCache c = cache.compteurs();
    QCOMPARE(c.succes, 2u);
    QCOMPARE(c.echecs, 2u);
    QCOMPARE(c.ajouts, 2u);
    QCOMPARE(c.entrees, 2u);
    QVERIFY(c.octets > 0 && c.octets <= c.octetsMax);
    // Put again under the same key: replaced, not doubled.
    cache.range("rech=chat", entree("autres résultats"), Portee::Galerie, {}, cache.generation());
    QCOMPARE(cache.compteurs().entrees, 2u);
    QCOMPARE(QByteArray::fromStdString(cache.cherche("rech=chat")->corps),
             QByteArray("autres résultats"));
}

// Scope decides what a write removes. Changing one drawing drops every key tied to its file,
// whatever the key's name, plus the Ecritures entries; Galerie entries survive until oublieTout.
// The 3 forgotten are page1, dessin1 and cpt.
void TestGaleriesEchelle::cacheOublieCeQuUneEcritureChange() {
    CacheReponses cache(1 << 20);
    const auto g = cache.generation();
    cache.range("page1", entree("1"), Portee::Dessin, "A/B/1.txt", g);
    cache.range("dessin1", entree("1"), Portee::Dessin, "A/B/1.txt", g);
    cache.range("page2", entree("2"), Portee::Dessin, "A/B/2.txt", g);
    cache.range("cpt", entree("3"), Portee::Ecritures, {}, g);
    cache.range("cat", entree("4"), Portee::Galerie, {}, g);
    cache.oublieDessin("A/B/1.txt");
    QVERIFY(!cache.cherche("page1"));
    QVERIFY(!cache.cherche("dessin1"));
    QVERIFY(!cache.cherche("cpt")); // the counters count every vote
    QVERIFY(cache.cherche("page2"));
    QVERIFY(cache.cherche("cat"));
    QCOMPARE(cache.compteurs().oublis, 3u);
    cache.oublieTout();
    QVERIFY(!cache.cherche("page2"));
    QVERIFY(!cache.cherche("cat"));
    QCOMPARE(cache.compteurs().entrees, 0u);
    // Bytes must come back to exactly zero: any drift in the accounting would slowly eat into the
    // bound.
    QCOMPARE(cache.compteurs().octets, 0u);
}

// A caller must read the generation before computing its answer and pass that value to range. Any
// forgetting in between moves the generation on, and the late answer is refused.
void TestGaleriesEchelle::cacheRefuseUneReponsePeutEtrePerimee() {
    CacheReponses cache(1 << 20);
    // Read before the answer is computed; a vote on another drawing comes meanwhile.
    const auto avant = cache.generation();
    // The generation covers the whole cache, not one drawing, so a write to 9.txt also turns away
    // the pending answer for 1.txt. The cost is only one more computation.
    cache.oublieDessin("A/B/9.txt");
    cache.range("page1", entree("ancienne"), Portee::Dessin, "A/B/1.txt", avant);
    QVERIFY(!cache.cherche("page1"));
    cache.range("page1", entree("nouvelle"), Portee::Dessin, "A/B/1.txt", cache.generation());
    QVERIFY(cache.cherche("page1"));
}

void TestGaleriesEchelle::cacheResteSousSaBorne() {
    constexpr std::size_t kBorne = 256 * 1024;
    CacheReponses cache(kBorne);
    std::size_t plusHaut = 0;
    // A flood of distinct searches, answers of various sizes.
    for (int i = 0; i < 20000; ++i) {
        // Bodies run from 100 to 3099 bytes, about 32 MB over the whole loop against a bound of
        // 256 KiB, so evictions are certain.
        const std::string cle = "aff=rech&req=mot" + std::to_string(i);
        cache.range(cle, entree(std::string(100 + (i * 37) % 3000, 'x')), Portee::Galerie, {},
                    cache.generation());
        // The peak is sampled after each insertion, since a check at the end alone would miss an
        // overrun that later evictions had repaired.
        plusHaut = std::max(plusHaut, cache.compteurs().octets);
    }
    const CompteursCache c = cache.compteurs();
    QVERIFY2(plusHaut <= kBorne, qPrintable(QString::number(plusHaut)));
    QVERIFY(c.evictions > 0);
    QVERIFY(c.entrees > 50); // it still keeps a useful share
    // The most recent stays, the oldest went.
    QVERIFY(cache.cherche("aff=rech&req=mot19999"));
    QVERIFY(!cache.cherche("aff=rech&req=mot0"));
    // One answer larger than its share is not kept at all.
    cache.range("énorme", entree(std::string(kBorne, 'y')), Portee::Galerie, {},
                cache.generation());
    QVERIFY(!cache.cherche("énorme"));
    QVERIFY(cache.compteurs().octets <= kBorne);
    // With a bound of zero the cache must accept the call and simply keep nothing.
    CacheReponses nul(0);
    nul.range("a", entree("b"), Portee::Galerie, {}, nul.generation());
    QVERIFY(!nul.cherche("a"));
}

void TestGaleriesEchelle::cacheCompteCeQuIlTient_data() {
    QTest::addColumn<int>("portee");
    QTest::addColumn<int>("corps");
    QTest::newRow("compteurs") << int(Portee::Ecritures) << 12;
    QTest::newRow("catégories") << int(Portee::Galerie) << 40;
    QTest::newRow("dessins") << int(Portee::Dessin) << 300;
    QTest::newRow("pages") << int(Portee::Dessin) << 5000;
}

void TestGaleriesEchelle::cacheCompteCeQuIlTient() {
    QFETCH(int, portee);
    QFETCH(int, corps);
    constexpr std::size_t kBorne = 1 << 20;
    CacheReponses cache(kBorne);
    const std::ptrdiff_t avant = octetsDuTas.load();
    // Distinct requests of small answers, made the way the server makes them, far past the
    // bound.
    for (int i = 0; i < 40000; ++i) {
        auto e = std::make_shared<EntreeCache>();
        e->corps = std::string(static_cast<std::size_t>(corps), 'c');
        e->etiquette = etiquettePour(e->corps);
        e->entetes = "Cache-Control: no-cache\r\n";
        cache.range("Zaff=cpt&x=" + std::to_string(i) + "&", std::move(e), Portee(portee),
                    "Animaux/Chats/" + std::to_string(i % 500) + ".txt", cache.generation());
    }
    const std::size_t tas = static_cast<std::size_t>(octetsDuTas.load() - avant);
    const CompteursCache c = cache.compteurs();
    const QString etat =
        QStringLiteral("tenu %1, compté %2, %3 entrées").arg(tas).arg(c.octets).arg(c.entrees);
    QVERIFY(c.evictions > 0);
    // What it holds is what it counts, and that stays within the bound; but for the heap
    // handing a free block whole now and then (16 bytes more than asked).
    QVERIFY2(tas <= c.octets + c.octets / 32, qPrintable(etat));
    QVERIFY2(c.octets <= kBorne, qPrintable(etat));
    // ...which it fills, counting no more than half again what it holds (the allocator of a
    // sanitized build rounds less).
    QVERIFY2(c.octets >= kBorne * 9 / 10, qPrintable(etat));
    QVERIFY2(tas * 3 >= c.octets * 2, qPrintable(etat));
    // Forgetting everything gives it all back.
    cache.oublieTout();
    QCOMPARE(cache.compteurs().octets, std::size_t(0));
    QVERIFY(octetsDuTas.load() - avant <= 0);
}

// Entries must not be served while the cache is off, nor stored, nor come back once it is on
// again: a write made during the pause could have outdated them.
void TestGaleriesEchelle::cacheEteintNeGardeRien() {
    CacheReponses cache(1 << 20);
    cache.range("cat", entree("4"), Portee::Galerie, {}, cache.generation());
    cache.active(false);
    QVERIFY(!cache.cherche("cat"));
    cache.range("cat", entree("4"), Portee::Galerie, {}, cache.generation());
    QCOMPARE(cache.compteurs().entrees, 0u);
    cache.active(true);
    QVERIFY(!cache.cherche("cat"));
    cache.range("cat", entree("4"), Portee::Galerie, {}, cache.generation());
    QVERIFY(cache.cherche("cat"));
}

namespace {
// A request the way the server makes one: looked up, made and put in place when missing.
bool demande(CacheReponses& cache, const std::string& cle, const std::string& fichier) {
    if (cache.cherche(cle))
        return true;
    cache.range(cle, entree(std::string(3000, 'p')), Portee::Dessin, fichier, cache.generation());
    return false;
}
} // namespace

void TestGaleriesEchelle::cacheGardeCeQuiSertSouvent() {
    // About 18 pages a shard: the walk goes through many times what it holds.
    CacheReponses cache(1 << 20);
    const auto populaire = [](int i) { return "P/dessin/Pop/" + std::to_string(i); };
    for (int tour = 0; tour < 4; ++tour)
        for (int i = 0; i < 20; ++i)
            demande(cache, populaire(i), "Pop/" + std::to_string(i) + ".txt");
    // A walk through 20,000 pages asked once each; the visitors keep reading meanwhile.
    int succes = 0, lus = 0;
    for (int i = 0; i < 20000; ++i) {
        demande(cache, "P/dessin/Vu/" + std::to_string(i), "Vu/" + std::to_string(i) + ".txt");
        if (i % 1000 == 999)
            for (int j = 0; j < 20; ++j, ++lus)
                succes += demande(cache, populaire(j), "Pop/" + std::to_string(j) + ".txt");
    }
    const CompteursCache c = cache.compteurs();
    const QString etat = QStringLiteral("%1 sur %2 ; %3 admises, %4 refusées, %5 entrées")
                             .arg(succes)
                             .arg(lus)
                             .arg(c.ajouts)
                             .arg(c.refus)
                             .arg(c.entrees);
    QVERIFY2(succes == lus, qPrintable(etat));
    QVERIFY2(c.refus > 0, qPrintable(etat));
    // The walk still gets its share: the pages it asked for last are there.
    int derniers = 0;
    for (int i = 19990; i < 20000; ++i)
        derniers += cache.cherche("P/dessin/Vu/" + std::to_string(i)) != nullptr;
    QVERIFY2(derniers > 0, qPrintable(etat));
    QVERIFY(c.octets <= c.octetsMax);
    // A vote still makes the page go, however often it was read.
    cache.oublieDessin("Pop/3.txt");
    QVERIFY(!cache.cherche(populaire(3)));
    QVERIFY(cache.cherche(populaire(4)));
    // Asked again, it is back at once.
    QVERIFY(!demande(cache, populaire(3), "Pop/3.txt"));
    QVERIFY(cache.cherche(populaire(3)));
    cache.oublieTout();
    QVERIFY(!cache.cherche(populaire(4)));
    QCOMPARE(cache.compteurs().octets, std::size_t(0));
}

void TestGaleriesEchelle::cacheAdmetCeQuiRevient() {
    CacheReponses cache(1 << 20);
    // Full of pages asked for twice each.
    for (int i = 0; i < 600; ++i) {
        const std::string cle = "P/dessin/Lu/" + std::to_string(i);
        demande(cache, cle, "Lu.txt");
        demande(cache, cle, "Lu.txt");
    }
    const CompteursCache avant = cache.compteurs();
    QVERIFY(avant.evictions > 0);
    // Asked once: it would push out pages asked for more often.
    QVERIFY(!demande(cache, "P/dessin/Nouveau", "Nouveau.txt"));
    QVERIFY(!cache.cherche("P/dessin/Nouveau")); // the second request
    QCOMPARE(cache.compteurs().refus, avant.refus + 1);
    QCOMPARE(cache.compteurs().entrees, avant.entrees);
    // Asked twice, it is kept.
    cache.range("P/dessin/Nouveau", entree(std::string(3000, 'n')), Portee::Dessin, "Nouveau.txt",
                cache.generation());
    QVERIFY(cache.cherche("P/dessin/Nouveau"));
    QCOMPARE(cache.compteurs().ajouts, avant.ajouts + 1);
}

// The 18 characters are 16 plus the two quotes, which belong to the tag. Equal bodies must give
// equal tags, or a client's copy would never be recognised as current.
void TestGaleriesEchelle::etiquettes() {
    const std::string a = etiquettePour("Joli chat\n");
    QCOMPARE(a.size(), std::size_t(18));
    QVERIFY(a.front() == '"' && a.back() == '"');
    QCOMPARE(etiquettePour("Joli chat\n"), a);
    // One byte changed, anywhere, one byte more: another tag.
    QVERIFY(etiquettePour("Joli chat!") != a);
    QVERIFY(etiquettePour("Joli chat\n ") != a);
    const std::string page(2000, 'p');
    std::string autre = page;
    // The change sits in the middle of a long body, so a tag drawn only from the length or the two
    // ends would fail here.
    autre[1234] = 'q';
    QVERIFY(etiquettePour(page) != etiquettePour(autre));
    // An empty body and a single null byte must differ, which rules out treating the body as a
    // null-terminated string.
    QVERIFY(etiquettePour("") != etiquettePour(std::string(1, '\0')));
}

// If-None-Match is compared weakly, so the W/ prefix is ignored. The header may hold a list, with
// or without spaces after the commas, and a star matches any tag. Quotes are part of the tag: the
// same characters without them do not match, nor does an empty header.
void TestGaleriesEchelle::correspondance_data() {
    QTest::addColumn<QByteArray>("valeur");
    QTest::addColumn<bool>("attendu");
    const QByteArray e = "\"0123456789abcdef\"";
    QTest::newRow("la même") << e << true;
    QTest::newRow("faible") << "W/" + e << true;
    QTest::newRow("dans une liste") << "\"x\", " + e + ",\"y\"" << true;
    QTest::newRow("étoile") << QByteArray("*") << true;
    QTest::newRow("une autre") << QByteArray("\"0123456789abcdee\"") << false;
    QTest::newRow("sans guillemets") << QByteArray("0123456789abcdef") << false;
    QTest::newRow("vide") << QByteArray() << false;
}

void TestGaleriesEchelle::correspondance() {
    QFETCH(QByteArray, valeur);
    QFETCH(bool, attendu);
    QCOMPARE(correspondEtiquette(valeur.toStdString(), "\"0123456789abcdef\""), attendu);
}

LUMENAR_TEST_MAIN(TestGaleriesEchelle)
#include "test_galeries_echelle.moc"
