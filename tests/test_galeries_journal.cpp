// SPDX-License-Identifier: GPL-3.0-or-later
// The server's log: lines from many threads reach stderr whole, each once, in the order
// they were added (within a thread, and across threads when one thread's line leads to
// another's), without a flush, and nothing is left behind by a thread that ends or by a
// stderr that is slow to read.
#include "journal/journal.h"
#include "testmain.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace galeries;

namespace {

// A line whose body says its own length and thread: a line cut or mixed with another no
// longer reads back.
std::string ligneDe(const std::string& marque, int fil, int numero) {
    const int longueur = 1 + static_cast<int>((fil * 7919LL + numero * 104729LL) % 180);
    return marque + " " + std::to_string(fil) + " " + std::to_string(numero) + " " +
           std::to_string(longueur) + " " +
           std::string(static_cast<std::size_t>(longueur), static_cast<char>('a' + fil % 26));
}

// Checks each line of `marque` and gives the numbers of each thread in the order they came.
std::map<int, std::vector<int>> relis(const QByteArray& tout, const QString& marque) {
    std::map<int, std::vector<int>> parFil;
    const QRegularExpression forme(QStringLiteral("^%1 (\\d+) (\\d+) (\\d+) ([a-z]+)$")
                                       .arg(QRegularExpression::escape(marque)));
    for (const QByteArray& brute : tout.split('\n')) {
        const QString ligne = QString::fromLatin1(brute);
        if (!ligne.contains(marque))
            continue;
        const auto m = forme.match(ligne);
        if (!m.hasMatch()) {
            qWarning() << "ligne abîmée :" << ligne.left(120);
            parFil[-1].push_back(0);
            continue;
        }
        const int fil = m.captured(1).toInt(), numero = m.captured(2).toInt();
        const auto attendue = ligneDe(marque.toStdString(), fil, numero);
        if (brute.toStdString() != attendue) {
            qWarning() << "ligne abîmée :" << ligne.left(120);
            parFil[-1].push_back(0);
            continue;
        }
        parFil[fil].push_back(numero);
    }
    return parFil;
}

} // namespace

class TestGaleriesJournal : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void lignesDeNombreuxFils_data();
    void lignesDeNombreuxFils();
    void ordreEntreFils();
    void ecritesSansVidage();
    void stderrLent();

private:
    QByteArray contenu();

    QTemporaryDir dossier_;
    QString fichier_;
    int stderrInitial_ = -1;
};

void TestGaleriesJournal::initTestCase() {
    QVERIFY(dossier_.isValid());
    fichier_ = dossier_.filePath("journal.txt");
    const int fd =
        ::open(QFile::encodeName(fichier_).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    QVERIFY(fd >= 0);
    stderrInitial_ = ::dup(STDERR_FILENO);
    QVERIFY(::dup2(fd, STDERR_FILENO) >= 0);
    ::close(fd);
}

void TestGaleriesJournal::cleanupTestCase() {
    videJournal();
    if (stderrInitial_ >= 0)
        ::dup2(stderrInitial_, STDERR_FILENO);
}

QByteArray TestGaleriesJournal::contenu() {
    QFile f(fichier_);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void TestGaleriesJournal::lignesDeNombreuxFils_data() {
    QTest::addColumn<int>("fils");
    QTest::addColumn<int>("lignes");
    QTest::addColumn<bool>("finissent");
    // Threads that stay until the flush, and threads that end as soon as their lines are
    // added: their buffers outlive them until written.
    QTest::newRow("24 fils restent") << 24 << 4000 << false;
    QTest::newRow("64 fils finissent aussitôt") << 64 << 300 << true;
}

void TestGaleriesJournal::lignesDeNombreuxFils() {
    QFETCH(int, fils);
    QFETCH(int, lignes);
    QFETCH(bool, finissent);
    const QString marque = QStringLiteral("nombreux-%1-%2").arg(fils).arg(lignes);
    const std::string m = marque.toStdString();
    std::atomic<int> finis{0};
    std::mutex verrou;
    std::condition_variable fin;
    bool relache = false;
    std::vector<std::thread> t;
    for (int f = 0; f < fils; ++f)
        t.emplace_back([&, f] {
            for (int k = 0; k < lignes; ++k)
                journal(ligneDe(m, f, k));
            ++finis;
            if (finissent)
                return;
            std::unique_lock l(verrou);
            fin.wait(l, [&] { return relache; });
        });
    if (finissent) {
        for (auto& x : t)
            x.join();
    } else {
        while (finis < fils)
            std::this_thread::yield();
    }
    videJournal();
    const auto parFil = relis(contenu(), marque);
    {
        std::lock_guard l(verrou);
        relache = true;
    }
    fin.notify_all();
    for (auto& x : t)
        if (x.joinable())
            x.join();

    QVERIFY2(!parFil.contains(-1), "des lignes coupées ou mêlées");
    QCOMPARE(static_cast<int>(parFil.size()), fils);
    for (const auto& [f, numeros] : parFil) {
        QCOMPARE(static_cast<int>(numeros.size()), lignes);
        for (int k = 0; k < lignes; ++k)
            QCOMPARE(numeros[static_cast<std::size_t>(k)], k);
    }
}

// One sequence of events handed from thread to thread, as a connection's requests may be
// answered on several threads: its lines come out in its order. The hand-off is a spin, so
// that it also happens while the log's thread is taking the buffers one by one.
void TestGaleriesJournal::ordreEntreFils() {
    constexpr int kFils = 4, kPassages = 500000;
    const std::string m = "relais";
    std::atomic<int> suivant{0};
    std::vector<std::thread> t;
    for (int f = 0; f < kFils; ++f)
        t.emplace_back([&, f] {
            for (;;) {
                int n = suivant.load(std::memory_order_acquire);
                while (n < kPassages && n % kFils != f) {
                    std::this_thread::yield();
                    n = suivant.load(std::memory_order_acquire);
                }
                if (n >= kPassages)
                    return;
                journal(ligneDe(m, 0, n));
                suivant.store(n + 1, std::memory_order_release);
            }
        });
    for (auto& x : t)
        x.join();
    videJournal();
    const auto parFil = relis(contenu(), QString::fromStdString(m));
    QVERIFY2(!parFil.contains(-1), "des lignes coupées ou mêlées");
    QVERIFY(parFil.contains(0));
    const auto& numeros = parFil.at(0);
    QCOMPARE(static_cast<int>(numeros.size()), kPassages);
    for (int k = 0; k < kPassages; ++k)
        QCOMPARE(numeros[static_cast<std::size_t>(k)], k);
}

// Lines reach the file by themselves, also the first ones after a quiet spell, when the
// log's thread has gone to sleep.
void TestGaleriesJournal::ecritesSansVidage() {
    for (int essai = 0; essai < 3; ++essai) {
        QTest::qWait(200);
        const std::string ligne = ligneDe("seule", essai, 0);
        journal(ligne);
        QTRY_VERIFY_WITH_TIMEOUT(contenu().contains(QByteArray::fromStdString(ligne + "\n")),
                                 20000);
    }
}

// stderr read slowly: the threads wait for room instead of piling up lines, and none is lost.
void TestGaleriesJournal::stderrLent() {
    videJournal();
    int tube[2];
    QCOMPARE(::pipe(tube), 0);
    const int avant = ::dup(STDERR_FILENO);
    QVERIFY(::dup2(tube[1], STDERR_FILENO) >= 0);
    ::close(tube[1]);
    QByteArray lu;
    std::thread lecteur([&] {
        char morceau[4096];
        for (;;) {
            const ssize_t n = ::read(tube[0], morceau, sizeof morceau);
            if (n <= 0)
                return;
            lu.append(morceau, static_cast<int>(n));
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    // Each thread queues more than the room it is given.
    constexpr int kFils = 6, kLignes = 14000;
    const std::string m = "lent";
    std::vector<std::thread> t;
    for (int f = 0; f < kFils; ++f)
        t.emplace_back([&, f] {
            for (int k = 0; k < kLignes; ++k)
                journal(ligneDe(m, f, k));
        });
    for (auto& x : t)
        x.join();
    videJournal();
    ::dup2(avant, STDERR_FILENO);
    ::close(avant);
    lecteur.join();
    ::close(tube[0]);
    const auto parFil = relis(lu, QString::fromStdString(m));
    QVERIFY2(!parFil.contains(-1), "des lignes coupées ou mêlées");
    QCOMPARE(static_cast<int>(parFil.size()), kFils);
    for (const auto& [f, numeros] : parFil) {
        QCOMPARE(static_cast<int>(numeros.size()), kLignes);
        for (int k = 0; k < kLignes; ++k)
            QCOMPARE(numeros[static_cast<std::size_t>(k)], k);
    }
}

LUMENAR_TEST_MAIN(TestGaleriesJournal)
#include "test_galeries_journal.moc"
