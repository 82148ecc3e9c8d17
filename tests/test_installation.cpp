// SPDX-License-Identifier: GPL-3.0-or-later
// The browser installed under a prefix (bin/ and share/lumenar-ascii/) as well as in one
// folder: where it reads its data and writes its files, its scheme registration beside a
// package's desktop entry, and Qt's own texts in French.
#include "banc.h"
#include "drawing/fenetredessin.h"
#include "exige.h"
#include "gallery/fichiers.h"
#include "links/protocole.h"
#include "testmain.h"
#include "traduction.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool ecrit(const QString& chemin, const QByteArray& contenu) {
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly) && f.write(contenu) == contenu.size();
}

QString lit(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The rating pictures, copied from the build into `dossier`.
bool copieImages(const QString& dossier) {
    QDir().mkpath(dossier);
    for (int n = 0; n <= 5; ++n) {
        const QString nom = QStringLiteral("/doigt%1.gif").arg(n);
        if (!QFile::copy(lumenar::test::dossierBinaires() + nom, dossier + nom))
            return false;
    }
    return true;
}

QString donneesUtilisateur() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/');
}

// The entry a package installs, with its own icon and categories.
const QByteArray kEntreePaquet = "[Desktop Entry]\nType=Application\nName=Lumenar ASCII\n"
                                 "Icon=lumenar-ascii\nExec=lumenar-ascii %u\n"
                                 "Categories=Graphics;Viewer;\nMimeType=x-scheme-handler/zaq;\n";

} // namespace

class TestInstallation : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dossiers_data();
    void dossiers();
    void noteInstallee();
    void entreeDuPaquet_data();
    void entreeDuPaquet();
    void boutonsEnFrancais();

private:
    QByteArray dossiersSysteme_;
    std::unique_ptr<QTemporaryDir> systeme_;
    QString utilisateur_;
};

void TestInstallation::init() {
    dossiersSysteme_ = qgetenv("XDG_DATA_DIRS");
    systeme_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_DIRS", QFile::encodeName(systeme_->path()));
    utilisateur_ = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/") +
                   protocole::nomEntreeBureau();
    QFile::remove(utilisateur_);
}

void TestInstallation::cleanup() {
    qputenv("XDG_DATA_DIRS", dossiersSysteme_);
    QFile::remove(utilisateur_);
}

void TestInstallation::dossiers_data() {
    QTest::addColumn<bool>("aCote");      // pictures beside the program
    QTest::addColumn<bool>("installees"); // pictures in ../share/lumenar-ascii/
    QTest::addColumn<bool>("installe");   // read from there, files in the per-user folder
    QTest::newRow("un dossier") << true << false << false;
    QTest::newRow("installé") << false << true << true;
    QTest::newRow("les deux : à côté d'abord") << true << true << false;
    QTest::newRow("aucune : le dossier du programme") << false << false << false;
}

void TestInstallation::dossiers() {
    QFETCH(bool, aCote);
    QFETCH(bool, installees);
    QFETCH(bool, installe);
    QTemporaryDir prefixe;
    const QString bin = prefixe.filePath(QStringLiteral("bin")) + QLatin1Char('/');
    const QString share =
        prefixe.filePath(QStringLiteral("share/lumenar-ascii")) + QLatin1Char('/');
    QVERIFY(QDir().mkpath(bin) && QDir().mkpath(share));
    if (aCote)
        QVERIFY(copieImages(bin));
    if (installees)
        QVERIFY(copieImages(share));

    fichiers::initialiseDossiers(bin);
    QCOMPARE(cheminProgramme(), bin);
    QCOMPARE(cheminDonnees(), installe ? share : bin);
    // bin/ is writable here, as /usr/bin is to root: an installed program still keeps out.
    QCOMPARE(cheminFichiers(), installe ? donneesUtilisateur() : bin);
}

// The real drawing window of an installed program: its rating picture from share/, its log
// in the per-user folder, nothing written beside the program.
void TestInstallation::noteInstallee() {
    Banc b;
    QTemporaryDir prefixe;
    const QString bin = prefixe.filePath(QStringLiteral("bin")) + QLatin1Char('/');
    const QString share =
        prefixe.filePath(QStringLiteral("share/lumenar-ascii")) + QLatin1Char('/');
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(copieImages(share));
    fichiers::initialiseDossiers(bin);

    auto* g = new FenetreDessin();
    g->affiche({}, {.fichier = QStringLiteral("Animaux/Chats/7.txt")});
    b.f().ajouteEnfant(g);
    g->afficheNote(4);
    QVERIFY(b.repondeur.vues().isEmpty());
    QCOMPARE(controle<QLabel>(g, "imageNote")->toolTip(), QStringLiteral("Note : 4/5"));
    QCOMPARE(
        controle<QLabel>(g, "imageNote")->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
        QImage(share + QStringLiteral("doigt4.gif")).convertToFormat(QImage::Format_ARGB32));

    QFile::remove(donneesUtilisateur() + QStringLiteral("Navigation.log"));
    b.f().journalise(QStringLiteral("installé"));
    QVERIFY(QFileInfo::exists(donneesUtilisateur() + QStringLiteral("Navigation.log")));
    QCOMPARE(QDir(bin).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestInstallation::entreeDuPaquet_data() {
    QTest::addColumn<bool>("paquet");      // the entry in a system data folder
    QTest::addColumn<QByteArray>("avant"); // the user's entry before, if any
    QTest::addColumn<bool>("gardee");      // the user's entry after: the one before, unchanged
    QTest::addColumn<bool>("notre");       // the user's entry after: this browser's hidden one
    const QByteArray notreAncienne =
        protocole::entreeBureau(QStringLiteral("/opt/x/lumenar-ascii")).toUtf8();
    QTest::newRow("paquet : aucune entrée de l'utilisateur")
        << true << QByteArray() << false << false;
    QTest::newRow("paquet : la nôtre d'avant s'en va") << true << notreAncienne << false << false;
    QTest::newRow("paquet : celle de l'utilisateur reste")
        << true << QByteArray("[Desktop Entry]\nType=Application\nName=Mon Lumenar\nExec=x\n")
        << true << false;
    QTest::newRow("installé sous ~/.local : reste") << false << kEntreePaquet << true << false;
    QTest::newRow("sans paquet : la nôtre") << false << QByteArray() << false << true;
    QTest::newRow("sans paquet : la nôtre d'avant suit le programme")
        << false << notreAncienne << false << true;
}

// Beside a package's entry of the same name, a user entry would hide it from the menus (and
// ours has NoDisplay=true): the package's entry takes the links, the default stays set.
void TestInstallation::entreeDuPaquet() {
    QFETCH(bool, paquet);
    QFETCH(QByteArray, avant);
    QFETCH(bool, gardee);
    QFETCH(bool, notre);
    if (paquet)
        QVERIFY(ecrit(systeme_->filePath(QStringLiteral("applications/lumenar-ascii.desktop")),
                      kEntreePaquet));
    if (!avant.isEmpty())
        QVERIFY(ecrit(utilisateur_, avant));
    const QString exe = QStringLiteral("/tmp/essai/lumenar-ascii");

    protocole::enregistre(exe);
    if (gardee)
        QCOMPARE(lit(utilisateur_).toUtf8(), avant);
    else if (notre)
        QCOMPARE(lit(utilisateur_), protocole::entreeBureau(exe));
    else
        QVERIFY(!QFileInfo::exists(utilisateur_));
    const QString mimeapps =
        qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list");
    QVERIFY(
        lit(mimeapps).contains(QStringLiteral("\nx-scheme-handler/zaq=lumenar-ascii.desktop;\n")));
}

void TestInstallation::boutonsEnFrancais() {
    if (!traduction::installeQtFrancais(*QCoreApplication::instance()))
        LUMENAR_EXIGE(QStringLiteral("qtbase_fr.qm missing (qt6-translations-l10n)"));
    QMessageBox boite(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("x"),
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(boite.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')),
             QStringLiteral("Oui"));
    QCOMPARE(boite.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Non"));
    QCOMPARE(boite.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')),
             QStringLiteral("Annuler"));
}

LUMENAR_TEST_MAIN(TestInstallation)
#include "test_installation.moc"
