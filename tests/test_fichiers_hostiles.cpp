// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's files when the file system says no: a folder that turns read-only, a full
// disk (a tiny tmpfs), a favoris.ini that cannot be replaced. Error boxes and log lines,
// never a crash, and nothing already written lost.
//
// Run as root permission bits are ignored, so a read-only folder is a read-only bind mount
// and a full disk a tmpfs of a few blocks; both need mount. Without it these tests are
// skipped, except in CI where they must run.
#include "banc.h"
#include "drawing/fenetredessin.h"
#include "gallery/fichiers.h"
#include "gallery/serveur.h"
#include "mainwindow/fenetreprincipale.h"
#include "montage.h"
#include "testmain.h"
#include "transport/telechargement.h"

#include <QDir>
#include <QProcess>
#include <QStorageInfo>
#include <QtTest>

namespace {

QByteArray litFichier(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList contenu(const QString& dossier) {
    return QDir(dossier).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                   QDir::Name);
}

Erreur remplacement(const QString& chemin, const QString& texte) {
    try {
        fichiers::remplace(chemin, texte);
    } catch (const Erreur& e) {
        return e;
    }
    return {};
}
} // namespace

class TestFichiersHostiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }
    void init() {
        serveur::remplaceHorloge([] { return 777; });
    }
    void cleanup() { serveur::remplaceHorloge({}); }

    void dossierDevenuLectureSeule();
    void dossierLectureSeuleSansRepli();
    void disquePlein();
    void ajoutFavoriSansPlace_data();
    void ajoutFavoriSansPlace();
    void favorisRemplaceOuGarde_data();
    void favorisRemplaceOuGarde();
};

// The files' folder turns read-only while the browser runs: the Connexion logs its failure,
// the log file's failure is said once in the error box, the files already there stay whole,
// and once the folder is writable again everything works.
void TestFichiersHostiles::dossierDevenuLectureSeule() {
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=cat"), "_Animaux\n |_Chats:Animaux/Chats\n");
    b.serveur.definitReponse(QStringLiteral("aff=cpt"), "1\n1\n0\n");
    hote(b.f()).journalise(QStringLiteral("avant"));
    fichiers::remplace(b.dossier() + QStringLiteral("favoris.ini"),
                       QStringLiteral("A > B > 001\r\n"));
    const QByteArray journal = litFichier(b.dossier() + QStringLiteral("Navigation.log"));
    QVERIFY(journal.endsWith(">avant\r\n"));
    const QStringList avant = contenu(b.dossier());

    Montage ro(b.dossier(), Montage::lectureSeule(b.dossier()));
    EXIGE_MONTAGE(ro);
    b.repondeur.repond(QMessageBox::Ok);
    connecte(b.f());

    QTRY_COMPARE(b.repondeur.vues().size(), 1);
    const BoiteVue v = b.repondeur.derniere();
    QCOMPARE(v.icone, QMessageBox::Critical);
    QCOMPARE(v.titre, QStringLiteral("Erreur n°70"));
    QVERIFY2(v.texte.contains(QStringLiteral("Navigation.log")), qPrintable(v.texte));
    QVERIFY(b.f().texteJournal().contains(QStringLiteral(">Erreur : ")));
    QVERIFY(b.f().texteJournal().contains(QStringLiteral("Galeries.log")));
    QCOMPARE(nombreNoeuds(b.f()), 1L); // nothing fetched: the request could not be logged
    QCOMPARE(b.serveur.requetes().size(), 0);

    const Erreur e =
        remplacement(b.dossier() + QStringLiteral("favoris.ini"), QStringLiteral("nouveau\r\n"));
    QCOMPARE(e.numero, erreurs::kPermissionRefusee);
    QCOMPARE(litFichier(b.dossier() + QStringLiteral("favoris.ini")),
             QByteArray("A > B > 001\r\n"));
    QCOMPARE(litFichier(b.dossier() + QStringLiteral("Navigation.log")), journal);
    QCOMPARE(contenu(b.dossier()), avant);

    // Said once: later failures of the log file do not pile boxes up.
    hote(b.f()).journalise(QStringLiteral("encore"));
    QTest::qWait(100);
    QCOMPARE(b.repondeur.vues().size(), 1);

    ro.demonte();
    connecte(b.f());
    QCOMPARE(nombreNoeuds(b.f()), 3L);
    QVERIFY(litFichier(b.dossier() + QStringLiteral("Galeries.log")).startsWith(">aff=cat&tm=777"));
}

// A read-only program folder whose per-user fallback cannot be made either: the browser
// starts, says the log file cannot be written, and keeps going.
void TestFichiersHostiles::dossierLectureSeuleSansRepli() {
    QTemporaryDir programme;
    const QString dossier = programme.path() + QLatin1Char('/');
    Montage ro(dossier, Montage::lectureSeule(dossier));
    EXIGE_MONTAGE(ro);
    // A file where the data folder should be: no mkpath can get past it, root or not.
    const QByteArray donnees = qgetenv("XDG_DATA_HOME");
    QTemporaryDir autre;
    const QString bouchon = autre.filePath(QStringLiteral("donnees"));
    QVERIFY(QFile(bouchon).open(QIODevice::WriteOnly));
    qputenv("XDG_DATA_HOME", QFile::encodeName(bouchon));

    fichiers::initialiseDossiers(dossier);
    QCOMPARE(cheminFichiers(), dossier);
    bool leve = false;
    try {
        fichiers::ajouteLigne(cheminFichiers() + QStringLiteral("Navigation.log"),
                              QStringLiteral("x"));
    } catch (const Erreur& e) {
        leve = true;
        QCOMPARE(e.numero, erreurs::kPermissionRefusee);
    }
    QVERIFY(leve);

    // The real window on such a folder: one box for its log, then it works on.
    {
        Banc b;
        fichiers::initialiseDossiers(dossier);
        b.repondeur.repond(QMessageBox::Ok);
        connecte(b.f());
        QTRY_COMPARE(b.repondeur.vues().size(), 1);
        QCOMPARE(b.repondeur.derniere().titre, QStringLiteral("Erreur n°70"));
        QVERIFY(b.f().texteJournal().contains(QStringLiteral(">Erreur : ")));
        QVERIFY(connectee(b.f()));
    }
    QCOMPARE(contenu(dossier), QStringList());
    qputenv("XDG_DATA_HOME", donnees);
}

// A full disk: a drawing too big for the space left fails to download and opens empty, with
// no partial file left; favoris.ini keeps its old content when its replacement does not fit;
// a full log gives the error box once.
void TestFichiersHostiles::disquePlein() {
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=dessin"),
                             "1|2|3|[F]\n" + QByteArray(300 * 1024, 'x'));
    b.serveur.definitReponse(QStringLiteral("aff=cat"), "_Animaux\n");
    b.serveur.definitReponse(QStringLiteral("aff=cpt"), "1\n0\n0\n");
    Montage disque(b.dossier(), Montage::tmpfs(b.dossier(), 256));
    EXIGE_MONTAGE(disque);
    const QString favoris = b.dossier() + QStringLiteral("favoris.ini");
    fichiers::remplace(favoris, QStringLiteral("A > B > 001\r\nC > D > 002\r\n"));
    remplit(b.dossier(), 32 * 1024);

    FenetreDessin* g = ouvreDessin(b.f(), QStringLiteral("Animaux/Chats"), QStringLiteral("007"));
    QVERIFY(g);
    QCOMPARE(controle<QTextEdit>(g, "zoneDessin")->toPlainText(), QString());
    QCOMPARE(controle<QLabel>(g, "etiquetteVotes")->text(), QStringLiteral("Chargement..."));
    QVERIFY(b.f().texteJournal().contains(QStringLiteral(">Dessin reçu (0 Ko).\r\n")));
    QCOMPARE(b.serveur.requetesCommencantPar(QStringLiteral("aff=dessin")).size(), 1);
    QCOMPARE(contenu(b.dossier()),
             QStringList({QStringLiteral("Galeries.log"), QStringLiteral("Navigation.log"),
                          QStringLiteral("favoris.ini"), QStringLiteral("remplissage")}));
    QCOMPARE(b.repondeur.vues().size(), 0);

    const Erreur e = remplacement(favoris, QString(200 * 1024, QLatin1Char('f')));
    QCOMPARE(e.numero, erreurs::kEcritureImpossible);
    QCOMPARE(litFichier(favoris), QByteArray("A > B > 001\r\nC > D > 002\r\n"));
    QCOMPARE(contenu(b.dossier()).size(), 4);

    // Not a byte left. A short line may still fit in the log's last block; a long one not.
    remplit(b.dossier(), 0);
    const QByteArray journal = litFichier(b.dossier() + QStringLiteral("Navigation.log"));
    b.repondeur.repond(QMessageBox::Ok);
    hote(b.f()).journalise(QString(9000, QLatin1Char('m')));
    QTRY_COMPARE(b.repondeur.vues().size(), 1);
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Critical);
    QCOMPARE(b.repondeur.derniere().titre, QStringLiteral("Erreur n°61"));
    QVERIFY(litFichier(b.dossier() + QStringLiteral("Navigation.log")).startsWith(journal));

    // A text small enough to sit in the write buffer fails only at the last flush: still a
    // failure, and the old file stays.
    const Erreur petit = remplacement(favoris, QStringLiteral("petit\r\n"));
    QCOMPARE(petit.numero, erreurs::kEcritureImpossible);
    QCOMPARE(litFichier(favoris), QByteArray("A > B > 001\r\nC > D > 002\r\n"));
    const QString cible = b.dossier() + QStringLiteral("compteurs.txt");
    QVERIFY(!serveur::telechargeur().telechargeFichier(
        serveur::urlBase() + QStringLiteral("aff=cpt"), cible));
    QVERIFY(!QFile::exists(cible));

    connecte(b.f()); // nothing can be downloaded: an empty tree, the program goes on
    QCOMPARE(nombreNoeuds(b.f()), 1L);
    QVERIFY(connectee(b.f()));
    QCOMPARE(b.repondeur.vues().size(), 1);
    QCOMPARE(litFichier(favoris), QByteArray("A > B > 001\r\nC > D > 002\r\n"));
    QVERIFY(!contenu(b.dossier()).contains(QStringLiteral("777.dl")));
}

void TestFichiersHostiles::ajoutFavoriSansPlace_data() {
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("titre");
    QTest::newRow("lecture seule")
        << QStringLiteral("lecture seule") << QStringLiteral("Erreur n°70");
    QTest::newRow("disque plein") << QStringLiteral("disque plein")
                                  << QStringLiteral("Erreur n°61");
}

// "Ajouter favoris" when favoris.ini cannot be replaced: the error box, the old file whole
// (it is replaced by renaming a complete new one), no stray file; once there is room again
// the next addition writes the whole list.
void TestFichiersHostiles::ajoutFavoriSansPlace() {
    QFETCH(QString, obstacle);
    QFETCH(QString, titre);
    Banc b;
    const QString favoris = b.dossier() + QStringLiteral("favoris.ini");
    const QByteArray ancien = "A > B > 001\r\nC > D > 002\r\n";
    std::unique_ptr<Montage> montage;
    if (obstacle == QLatin1String("disque plein")) {
        montage = std::make_unique<Montage>(b.dossier(), Montage::tmpfs(b.dossier(), 64));
        EXIGE_MONTAGE(*montage);
    }
    fichiers::remplace(favoris, texte::depuisAnsi(ancien));
    listes(b.f()).chargeFavoris();
    QCOMPARE(controle<QComboBox>(&b.f(), "favoris")->count(), 2);
    if (montage) {
        remplit(b.dossier(), 0);
    } else {
        montage = std::make_unique<Montage>(b.dossier(), Montage::lectureSeule(b.dossier()));
        EXIGE_MONTAGE(*montage);
    }
    const QStringList avant = contenu(b.dossier());

    auto* g = new FenetreDessin;
    hote(b.f()).ajouteEnfant(g);
    g->affiche(QStringLiteral("E > F > 003"), {});
    b.repondeur.repond(QMessageBox::Ok);
    controle<QPushButton>(g, "boutonAjoutFavoris")->click();

    QTRY_COMPARE(b.repondeur.vues().size(), 1);
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Critical);
    QCOMPARE(b.repondeur.derniere().titre, titre);
    QVERIFY(b.repondeur.derniere().texte.contains(QStringLiteral("favoris.ini")));
    QCOMPARE(litFichier(favoris), ancien);
    QCOMPARE(contenu(b.dossier()), avant);
    QCOMPARE(controle<QComboBox>(&b.f(), "favoris")->itemText(0), QStringLiteral("E > F > 003"));

    if (obstacle == QLatin1String("disque plein"))
        QVERIFY(QFile::remove(b.dossier() + QStringLiteral("remplissage")));
    else
        montage->demonte();
    g->affiche(QStringLiteral("G > H > 004"), {});
    controle<QPushButton>(g, "boutonAjoutFavoris")->click();
    QCOMPARE(litFichier(favoris),
             QByteArray("G > H > 004\r\nE > F > 003\r\nA > B > 001\r\nC > D > 002\r\n"));
    QCOMPARE(b.repondeur.vues().size(), 1);
}

void TestFichiersHostiles::favorisRemplaceOuGarde_data() {
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("dossier à sa place") << QStringLiteral("dossier");
    QTest::newRow("dossier en lecture seule") << QStringLiteral("lecture seule");
}

// favoris.ini that cannot be replaced: the failure is an Erreur with the file's name, and
// whatever stood there stays as it was.
void TestFichiersHostiles::favorisRemplaceOuGarde() {
    QFETCH(QString, obstacle);
    QTemporaryDir d;
    const QString dossier = d.path() + QLatin1Char('/');
    const QString favoris = dossier + QStringLiteral("favoris.ini");
    std::unique_ptr<Montage> ro;
    if (obstacle == QLatin1String("dossier")) {
        QVERIFY(QDir(dossier).mkdir(QStringLiteral("favoris.ini")));
    } else {
        fichiers::remplace(favoris, QStringLiteral("ancien\r\n"));
        ro = std::make_unique<Montage>(dossier, Montage::lectureSeule(dossier));
        EXIGE_MONTAGE(*ro);
    }
    const QStringList avant = contenu(dossier);
    const Erreur e = remplacement(favoris, QStringLiteral("nouveau\r\n"));
    QVERIFY(e.numero != 0);
    QVERIFY2(e.description.contains(QStringLiteral("favoris.ini")), qPrintable(e.description));
    QCOMPARE(contenu(dossier), avant);
    if (ro)
        QCOMPARE(litFichier(favoris), QByteArray("ancien\r\n"));
    else
        QVERIFY(QFileInfo(favoris).isDir());
}

LUMENAR_TEST_MAIN(TestFichiersHostiles)
#include "test_fichiers_hostiles.moc"
