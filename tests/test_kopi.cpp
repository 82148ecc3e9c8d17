#include "disposition.h"
#include "formkopi.h"
#include "imprime.h"
#include "kopi_fenetres.h"
#include "mdiformkopi.h"
#include "module1.h"
#include "outils.h"
#include "repondeur.h"
#include "testmain.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using Module1::TravailImpression;

namespace {

// The dark parts of the drawn sheet, one band per line of text.
struct Bande {
    int haut, bas, gauche, droite;
};

QList<Bande> bandes(const QImage& image, const QRect& zone) {
    QList<Bande> resultat;
    bool dedans = false;
    for (int y = zone.top(); y <= zone.bottom(); ++y) {
        int g = -1, d = -1;
        for (int x = zone.left(); x <= zone.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 140) {
                if (g < 0)
                    g = x;
                d = x;
            }
        }
        if (g >= 0) {
            if (!dedans)
                resultat.append({y, y, g, d});
            Bande& b = resultat.last();
            b.bas = y;
            b.gauche = std::min(b.gauche, g);
            b.droite = std::max(b.droite, d);
        }
        dedans = g >= 0;
    }
    return resultat;
}

// Pixels of the sheet that are not white paper.
int encre(FormKopi* page) {
    const QImage image = page->Picture1->grab().toImage();
    const QRect zone = page->Picture1->contentsRect();
    int n = 0;
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        for (int x = zone.left(); x <= zone.right(); ++x)
            n += qGray(image.pixel(x, y)) < 250;
    return n;
}

QList<Bande> bandesFeuille(FormKopi* page) {
    const QImage image = page->Picture1->grab().toImage();
    return bandes(image, page->Picture1->contentsRect());
}

MDIFormKopi* ouvre(Imprime& imprime, QString texte, QString police = QStringLiteral("Courier New"),
                   float taille = 8.0f) {
    imprime.ImprimerASCII(texte, police, taille);
    return imprime.fenetre();
}

QString lignes(std::initializer_list<int> longueurs) {
    QStringList l;
    for (int n : longueurs)
        l.append(QString(n, u'X'));
    return l.join(QStringLiteral("\r\n"));
}

} // namespace

class TestKopi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void litNombre_data();
    void litNombre();
    void decoupeTravail_data();
    void decoupeTravail();
    void chemin_data();
    void chemin();
    void travailExiste();
    void lectureEtSuppression();
    void demarrageOuvreLApercu();
    void echecDeLecture_data();
    void echecDeLecture();
    void programmeSansTravail_data();
    void programmeSansTravail();
    void programmeAvecTravail_data();
    void programmeAvecTravail();

    void policeFixe_data();
    void policeFixe();
    void placeBloc();
    void tailleDeLaFeuille();
    void lignesAligneesEtCentrees();
    void textePlusHautQueLaFeuille();
    void zoomDoubleFeuilleEtPolice();
    void portraitPaysage();
    void glisser_data();
    void glisser();

    void etatInitial();
    void tailleHorsListe_data();
    void tailleHorsListe();
    void tailleTapee_data();
    void tailleTapee();
    void choixDeTaille();
    void zoomArriere();
    void zoomAvant();
    void aucuneImprimante();
    void imprimanteIntrouvable();
    void redimensionnement();

private:
    QStringList m_imprimantes{QStringLiteral("Alpha"), QStringLiteral("Beta")};
};

void TestKopi::initTestCase() {
    MDIFormKopi::definirImprimantes([this] { return m_imprimantes; });
    QLocale::setDefault(QLocale::c());
}

void TestKopi::cleanup() {
    fermeFenetresKopi();
    m_imprimantes = {QStringLiteral("Alpha"), QStringLiteral("Beta")};
    QLocale::setDefault(QLocale::c());
}

void TestKopi::litNombre_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<float>("attendu");
    QTest::newRow("entier") << "8" << 8.0f;
    QTest::newRow("point") << "8.5" << 8.5f;
    QTest::newRow("virgule") << "8,5" << 8.5f;
    QTest::newRow("deux séparateurs") << "1,000.5" << 1.0f;
    QTest::newRow("blancs devant") << "  12" << 12.0f;
    QTest::newRow("suite ignorée") << "10pt" << 10.0f;
    QTest::newRow("vide") << "" << 0.0f;
    QTest::newRow("pas un nombre") << "abc" << 0.0f;
    QTest::newRow("simple précision") << "0.1" << 0.1f;
}

void TestKopi::litNombre() {
    QFETCH(QString, texte);
    QFETCH(float, attendu);
    QCOMPARE(Module1::LitNombre(texte), attendu);
}

void TestKopi::decoupeTravail_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("police");
    QTest::addColumn<float>("taille");
    QTest::addColumn<QString>("corps");
    const QString dessin = QStringLiteral(" /\\_/\\\r\n( o.o )\r\n");
    QTest::newRow("en-tête du navigateur")
        << "[Lucida Console:8]" + dessin << "Lucida Console" << 8.0f << dessin;
    QTest::newRow("sans en-tête") << dessin << "Courier New" << 8.0f << dessin;
    QTest::newRow("taille 10,5") << "[Arial:10,5]x"
                                 << "Arial" << 10.5f << "x";
    QTest::newRow("taille 10.5") << "[Arial:10.5]x"
                                 << "Arial" << 10.5f << "x";
    QTest::newRow("crochet sans deux-points ni fermant")
        << "[Lucida Console 8\r\nabc"
        << "Courier New" << 8.0f << "[Lucida Console 8\r\nabc";
    QTest::newRow("crochet et deux-points sans fermant")
        << "[Lucida:8\r\nabc"
        << "Courier New" << 8.0f << "[Lucida:8\r\nabc";
    QTest::newRow("fermant avant les deux-points") << "[ab]c:d]"
                                                   << "Courier New" << 8.0f << "[ab]c:d]";
    QTest::newRow("en-tête plus loin dans le dessin") << "x [a:9] y"
                                                      << "Courier New" << 8.0f << "x [a:9] y";
    QTest::newRow("vide") << ""
                          << "Courier New" << 8.0f << "";
    QTest::newRow("en-tête seul") << "[Lucida Console:8]"
                                  << "Lucida Console" << 8.0f << "";
    QTest::newRow("corps avec crochets") << "[Mono:9][x:y]\r\n"
                                         << "Mono" << 9.0f << "[x:y]\r\n";
    QTest::newRow("taille manquante") << "[Mono:]z"
                                      << "Mono" << 0.0f << "z";
}

void TestKopi::decoupeTravail() {
    QFETCH(QString, texte);
    QFETCH(QString, police);
    QFETCH(float, taille);
    QFETCH(QString, corps);
    const TravailImpression t = Module1::DecoupeTravail(texte);
    QCOMPARE(t.police, police);
    QCOMPARE(t.taille, taille);
    QCOMPARE(t.texte, corps);
}

void TestKopi::chemin_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("entre guillemets")
        << QStringList{"\"/tmp/mes travaux/a b.kopi\""} << "/tmp/mes travaux/a b.kopi";
    QTest::newRow("sans guillemets, coupé aux espaces")
        << QStringList{"/tmp/mes", "travaux/a", "b.kopi"} << "/tmp/mes travaux/a b.kopi";
    QTest::newRow("blancs autour") << QStringList{"  \"/tmp/x.kopi\"  "} << "/tmp/x.kopi";
    QTest::newRow("guillemets au milieu") << QStringList{"/tmp/\"x\".kopi"} << "/tmp/x.kopi";
    QTest::newRow("aucun argument") << QStringList{} << "";
    QTest::newRow("guillemets seuls") << QStringList{"\"\""} << "";
}

void TestKopi::chemin() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, attendu);
    QCOMPARE(Module1::CheminDepuisArguments(arguments), attendu);
}

void TestKopi::travailExiste() {
    QTemporaryDir d;
    QFile(d.filePath("a.kopi")).open(QIODevice::WriteOnly);
    QFile(d.filePath(".cache.kopi")).open(QIODevice::WriteOnly);
    QVERIFY(Module1::TravailExiste(d.filePath("a.kopi")));
    QVERIFY(!Module1::TravailExiste(d.filePath(".cache.kopi")));
    QVERIFY(!Module1::TravailExiste(d.filePath("absent.kopi")));
    QVERIFY(!Module1::TravailExiste(d.path()));
    QVERIFY(!Module1::TravailExiste(QString()));
}

void TestKopi::lectureEtSuppression() {
    QTemporaryDir d;
    const QString chemin = d.filePath("dessin à imprimer.kopi");
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Lucida Console:8]caf\xe9 \x80\r\n_|_\r\n");
    f.close();
    const TravailImpression t = Module1::LitEtSupprimeTravail(chemin);
    QCOMPARE(t.police, QStringLiteral("Lucida Console"));
    QCOMPARE(t.taille, 8.0f);
    QCOMPARE(t.texte, QStringLiteral("café €\r\n_|_\r\n"));
    QVERIFY(!QFile::exists(chemin));
}

void TestKopi::demarrageOuvreLApercu() {
    QTemporaryDir d;
    const QString chemin = d.filePath("j.kopi");
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Lucida Console:8]ab\r\ncd\r\n");
    f.close();
    QVERIFY(Module1::Main(chemin));
    QVERIFY(!QFile::exists(chemin));
    MDIFormKopi* fenetre = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<MDIFormKopi*>(w); m && m->isVisible())
            fenetre = m;
    QVERIFY(fenetre);
    QCOMPARE(fenetre->Page->sFontName, QStringLiteral("Lucida Console"));
    QCOMPARE(fenetre->Page->sSize, 8.0f);
    QCOMPARE(fenetre->Page->sTxt, QStringLiteral("ab\r\ncd\r\n"));
    QVERIFY(fenetre->Page->isVisible());
}

void TestKopi::echecDeLecture_data() {
    QTest::addColumn<QString>("cas");
    QTest::newRow("système de fichiers en lecture seule") << "proc";
    QTest::newRow("dossier en lecture seule") << "dossier";
    QTest::newRow("fichier illisible") << "illisible";
}

void TestKopi::echecDeLecture() {
    QFETCH(QString, cas);
    QTemporaryDir d;
    QString chemin;
    if (cas == "proc") {
        chemin = QStringLiteral("/proc/version");
    } else {
        if (geteuid() == 0)
            QSKIP("root may delete and read anything here");
        chemin = d.filePath("j.kopi");
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Mono:8]x");
        f.close();
        if (cas == "dossier")
            QFile::setPermissions(d.path(), QFile::ReadOwner | QFile::ExeOwner);
        else
            QFile::setPermissions(chemin, {});
    }
    Repondeur r;
    r.repondre();
    QVERIFY(!Module1::Main(chemin));
    QTRY_COMPARE(r.vues().size(), 1);
    QCOMPARE(r.derniere().icone, QMessageBox::Critical);
    QCOMPARE(r.derniere().titre, QStringLiteral("Erreur n°70"));
    QVERIFY2(r.derniere().texte.contains(chemin), qPrintable(r.derniere().texte));
    QVERIFY(QFile::exists(chemin));
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<MDIFormKopi*>(w));
    QFile::setPermissions(d.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestKopi::programmeSansTravail_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("aucun argument") << QStringList{};
    QTest::newRow("fichier absent") << QStringList{"\"/nulle part/absent.kopi\""};
    QTest::newRow("dossier") << QStringList{QDir::tempPath()};
}

void TestKopi::programmeSansTravail() {
    // No window system at all: the program must end before it would need one.
    QFETCH(QStringList, arguments);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    p.setProcessEnvironment(env);
    p.start(lumenar::test::dossierBinaires() + "/kopi", arguments);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardError(), QByteArray());
}

void TestKopi::programmeAvecTravail_data() {
    QTest::addColumn<bool>("guillemets");
    QTest::newRow("entre guillemets") << true;
    QTest::newRow("sans guillemets") << false;
}

void TestKopi::programmeAvecTravail() {
    QFETCH(bool, guillemets);
    QTemporaryDir d;
    QVERIFY(QDir(d.path()).mkdir("mes travaux"));
    const QString chemin = d.filePath("mes travaux/dessin 1.kopi");
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Lucida Console:8]ab\r\n");
    f.close();
    const QStringList arguments = guillemets ? QStringList{'"' + chemin + '"'} : chemin.split(u' ');
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(lumenar::test::dossierBinaires() + "/kopi", arguments);
    QVERIFY(p.waitForStarted());
    // The file goes as soon as it is read; the program then stays with its window
    // (or its "no printer" warning, on a machine without any).
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(chemin), 20000);
    QVERIFY(!p.waitForFinished(500));
    p.kill();
    p.waitForFinished();
}

void TestKopi::policeFixe_data() {
    QTest::addColumn<QString>("nom");
    QTest::newRow("Lucida Console") << "Lucida Console";
    QTest::newRow("Courier New") << "Courier New";
}

void TestKopi::policeFixe() {
    QFETCH(QString, nom);
    const QFont f = kopi::policeFixe(nom, 8);
    QVERIFY2(QFontInfo(f).fixedPitch(), qPrintable(QFontInfo(f).family()));
    const QFontMetricsF m(f);
    QCOMPARE(m.horizontalAdvance("iiiii"), m.horizontalAdvance("WWWWW"));
}

void TestKopi::placeBloc() {
    // Three lines of 10, 30 and 20 characters 0.2 cm wide each, on a 21 × 29.7 sheet.
    const kopi::Placement p = kopi::PlaceBloc(21.0, 29.7, 30 * 0.2, 0.5, 3);
    QCOMPARE(p.x, (21.0 - 6.0) / 2);
    QCOMPARE(p.x + 6.0 + p.x, 21.0); // the widest line is centred
    QCOMPARE(p.pas, 0.5);
    QCOMPARE(p.yPremiere, (29.7 - 1.5) / 2);
    // Taller and wider than the surface: equal overflow on both sides.
    const kopi::Placement q = kopi::PlaceBloc(8.4, 11.88, 10.0, 0.5, 40);
    QVERIFY(q.yPremiere < 0 && q.x < 0);
    QCOMPARE(-q.yPremiere, q.yPremiere + 40 * 0.5 - 11.88);
    QCOMPARE(-q.x, q.x + 10.0 - 8.4);
}

void TestKopi::tailleDeLaFeuille() {
    Imprime i;
    MDIFormKopi* f = ouvre(i, "x");
    QVERIFY(f);
    FormKopi* page = f->Page;
    // 8.4 × 11.88 cm: about 4762 × 6735 twips, 317.5 × 449 pixels at 96 dpi.
    QCOMPARE(page->Picture1->size(), QSize(317, 449));
    QCOMPARE(page->Shape2->geometry(), QRect(7, 8, 317, 449));
    QCOMPARE(page->size(), QSize(324, 457));
    QVERIFY(page->Shape2->palette().color(QPalette::Window) == Qt::black);
}

void TestKopi::lignesAligneesEtCentrees() {
    Imprime i;
    MDIFormKopi* f = ouvre(i, lignes({10, 30, 20}), "Courier New", 20);
    QVERIFY(f);
    const QList<Bande> b = bandesFeuille(f->Page);
    QCOMPARE(b.size(), 3);
    QCOMPARE(b[1].gauche, b[0].gauche);
    QCOMPARE(b[2].gauche, b[0].gauche);
    QVERIFY(b[1].droite > b[2].droite && b[2].droite > b[0].droite);
    const QRect zone = f->Page->Picture1->contentsRect();
    QVERIFY(qAbs((b[1].gauche - zone.left()) - (zone.right() - b[1].droite)) <= 2);
    QVERIFY(qAbs((b[0].haut - zone.top()) - (zone.bottom() - b[2].bas)) <= 4);
}

void TestKopi::textePlusHautQueLaFeuille() {
    // 61 short lines around one long middle line, far taller than the sheet.
    QStringList l(61, QStringLiteral("X"));
    l[30] = QString(12, u'X');
    Imprime i;
    MDIFormKopi* f = ouvre(i, l.join("\r\n"), "Courier New", 20);
    QVERIFY(f);
    const QList<Bande> b = bandesFeuille(f->Page);
    QVERIFY(b.size() > 5);
    const QRect zone = f->Page->Picture1->contentsRect();
    const auto milieu = std::max_element(b.begin(), b.end(), [](const Bande& x, const Bande& y) {
        return x.droite - x.gauche < y.droite - y.gauche;
    });
    QVERIFY(qAbs((milieu->haut + milieu->bas) / 2.0 - (zone.top() + zone.bottom()) / 2.0) <= 2);
    // As many lines show above the middle one as below it.
    QCOMPARE(int(milieu - b.begin()), int(b.end() - milieu) - 1);
}

void TestKopi::zoomDoubleFeuilleEtPolice() {
    Imprime i;
    MDIFormKopi* f = ouvre(i, lignes({10, 20}), "Courier New", 20);
    QVERIFY(f);
    const QSize feuille40 = f->Page->Picture1->size();
    const QList<Bande> b40 = bandesFeuille(f->Page);
    QCOMPARE(b40.size(), 2);
    for (int n = 0; n < 8; ++n)
        f->Command2->click();
    QCOMPARE(f->Label2->text(), QStringLiteral("80%"));
    const QSize feuille80 = f->Page->Picture1->size();
    QVERIFY(qAbs(feuille80.width() - 2 * feuille40.width()) <= 1);
    QVERIFY(qAbs(feuille80.height() - 2 * feuille40.height()) <= 1);
    const QList<Bande> b80 = bandesFeuille(f->Page);
    QCOMPARE(b80.size(), 2);
    const double rapport = double(b80[1].droite - b80[1].gauche) / (b40[1].droite - b40[1].gauche);
    QVERIFY2(qAbs(rapport - 2.0) < 0.1, qPrintable(QString::number(rapport)));
}

void TestKopi::portraitPaysage() {
    Imprime i;
    MDIFormKopi* f = ouvre(i, lignes({10, 30, 20}), "Courier New", 20);
    QVERIFY(f);
    const QSize portrait = f->Page->Picture1->size();
    f->Combo1->setFocus();
    QTest::keyClick(f->Combo1, Qt::Key_Down);
    QCOMPARE(f->Combo1->currentText(), QStringLiteral("Paysage"));
    QCOMPARE(f->Page->Picture1->size(), portrait.transposed());
    QCOMPARE(f->Page->dTailleX, 29.7);
    QCOMPARE(f->Page->dTailleY, 21.0);
    QCOMPARE(f->Page->x(), (f->Espace->width() - f->Page->width()) / 2);
    QCOMPARE(f->Page->y(), (f->Espace->height() - f->Page->height()) / 2);
    const QList<Bande> b = bandesFeuille(f->Page);
    QCOMPARE(b.size(), 3);
    const QRect zone = f->Page->Picture1->contentsRect();
    QVERIFY(qAbs((b[1].gauche - zone.left()) - (zone.right() - b[1].droite)) <= 2);
    QVERIFY(qAbs((b[0].haut - zone.top()) - (zone.bottom() - b[2].bas)) <= 4);
}

void TestKopi::glisser_data() {
    QTest::addColumn<Qt::MouseButtons>("boutons");
    QTest::addColumn<bool>("bouge");
    QTest::newRow("gauche") << Qt::MouseButtons(Qt::LeftButton) << true;
    QTest::newRow("droit") << Qt::MouseButtons(Qt::RightButton) << false;
    QTest::newRow("les deux") << (Qt::LeftButton | Qt::RightButton) << false;
}

void TestKopi::glisser() {
    QFETCH(Qt::MouseButtons, boutons);
    QFETCH(bool, bouge);
    Imprime i;
    MDIFormKopi* f = ouvre(i, "x");
    QVERIFY(f);
    QWidget* feuille = f->Page->Picture1;
    const QPoint avant = f->Page->pos();
    const QPoint local(20, 20), global = feuille->mapToGlobal(local);
    // The first button goes down alone, the second one joins it.
    Qt::MouseButtons tenus;
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton}) {
        if (!(boutons & b))
            continue;
        tenus |= b;
        QMouseEvent appui(QEvent::MouseButtonPress, local, global, b, tenus, Qt::NoModifier);
        QApplication::sendEvent(feuille, &appui);
    }
    for (int pas = 1; pas <= 3; ++pas) {
        const QPoint d(10 * pas, 7 * pas);
        QMouseEvent m(QEvent::MouseMove, local + d, global + d, Qt::NoButton, tenus,
                      Qt::NoModifier);
        QApplication::sendEvent(feuille, &m);
    }
    QCOMPARE(f->Page->pos(), bouge ? avant + QPoint(30, 21) : avant);
}

void TestKopi::etatInitial() {
    Imprime i;
    MDIFormKopi* f = ouvre(i, "x", "Lucida Console", 8);
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Aperçu avant  impression"));
    QVERIFY(f->windowState() & Qt::WindowMaximized);
    QCOMPARE(f->Combo2->count(), 72);
    QCOMPARE(f->Combo2->itemText(0), QStringLiteral("1"));
    QCOMPARE(f->Combo2->itemText(71), QStringLiteral("72"));
    QCOMPARE(f->Combo2->currentIndex(), 7);
    QCOMPARE(f->Combo2->currentText(), QStringLiteral("8"));
    QCOMPARE(f->Combo1->currentText(), QStringLiteral("Portrait"));
    QCOMPARE(f->Label2->text(), QStringLiteral("40%"));
    QCOMPARE(f->Combo3->count(), 2);
    QCOMPARE(f->Combo3->currentText(), QStringLiteral("Alpha"));
    QCOMPARE(f->pageZoom, 0.4);
    QCOMPARE(f->Page->sSize, 8.0f);
    QCOMPARE(f->Page->sFontName, QStringLiteral("Lucida Console"));
    // The toolbar, at 15 twips per pixel.
    QCOMPARE(f->Picture1->height(), 65);
    QCOMPARE(f->Command2->geometry(), QRect(48, 8, 17, 17));
    QCOMPARE(f->Command2->text(), QStringLiteral("+"));
    QCOMPARE(f->Command3->geometry(), QRect(96, 8, 17, 17));
    QCOMPARE(f->Command3->text(), QStringLiteral("-"));
    QCOMPARE(f->Label3->text(), QStringLiteral("Taille de la police :"));
    QCOMPARE(f->Label3->pos(), QPoint(136, 10));
    QCOMPARE(f->Combo2->geometry(), QRect(232, 8, 49, 21));
    QCOMPARE(f->Label1->text(), QStringLiteral("Orientation :"));
    QCOMPARE(f->Combo1->geometry(), QRect(360, 8, 73, 21));
    QCOMPARE(f->Combo3->geometry(), QRect(40, 40, 241, 21));
    QCOMPARE(f->Command1->geometry(), QRect(344, 40, 89, 21));
    QCOMPARE(f->Command1->text(), QStringLiteral("Imprimer"));
    QVERIFY(f->Command1->font().bold());
    QCOMPARE(f->Combo2->accessibleName(), f->Label3->text());
    QCOMPARE(f->Combo1->accessibleName(), f->Label1->text());
    QVERIFY(!f->PicTest->isVisible());
    QVERIFY(f->Page->isVisible());
    QVERIFY(!f->Page->windowIcon().isNull());
}

void TestKopi::tailleHorsListe_data() {
    QTest::addColumn<float>("taille");
    QTest::addColumn<int>("position");
    QTest::addColumn<float>("sSize");
    QTest::addColumn<bool>("boite");
    QTest::newRow("8.5 devient 9") << 8.5f << 8 << 9.0f << false;
    QTest::newRow("9.5 devient 9") << 9.5f << 8 << 9.0f << false;
    QTest::newRow("10.5 devient 11") << 10.5f << 10 << 11.0f << false;
    QTest::newRow("72") << 72.0f << 71 << 72.0f << false;
    QTest::newRow("100 gardé") << 100.0f << -1 << 100.0f << false;
    QTest::newRow("72.5 gardé") << 72.5f << -1 << 72.5f << false;
    QTest::newRow("0 refusé par la feuille") << 0.0f << -1 << 0.0f << true;
}

void TestKopi::tailleHorsListe() {
    QFETCH(float, taille);
    QFETCH(int, position);
    QFETCH(float, sSize);
    QFETCH(bool, boite);
    Repondeur r;
    if (boite)
        r.repondre();
    Imprime i;
    MDIFormKopi* f = ouvre(i, "XXXX", "Courier New", taille);
    QVERIFY(f);
    QCOMPARE(f->Combo2->currentIndex(), position);
    QCOMPARE(f->Page->sSize, sSize);
    if (position < 0)
        QCOMPARE(f->Combo2->currentText(), QString::number(double(taille), 'g', 7));
    QVERIFY(f->Page->isVisible());
    if (boite) {
        QTRY_COMPARE(r.vues().size(), 1);
        QCOMPARE(r.derniere().icone, QMessageBox::Critical);
        QCOMPARE(r.derniere().titre, QStringLiteral("Erreur n°380"));
    } else {
        QVERIFY(encre(f->Page) > 0);
        QCOMPARE(r.vues().size(), 0);
    }
}

void TestKopi::tailleTapee_data() {
    QTest::addColumn<QString>("langue");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<float>("attendu"); // 0: refused
    QTest::newRow("12") << "C"
                        << "12" << 12.0f;
    QTest::newRow("0") << "C"
                       << "0" << 0.0f;
    QTest::newRow("73") << "C"
                        << "73" << 0.0f;
    QTest::newRow("100") << "C"
                         << "100" << 0.0f;
    QTest::newRow("abc") << "C"
                         << "abc" << 0.0f;
    QTest::newRow("vide") << "C"
                          << "" << 0.0f;
    QTest::newRow("72.5, point décimal") << "C"
                                         << "72.5" << 72.5f;
    QTest::newRow("72.5, virgule décimale") << "fr_FR"
                                            << "72.5" << 0.0f;
    QTest::newRow("72,5, virgule décimale") << "fr_FR"
                                            << "72,5" << 72.0f;
}

void TestKopi::tailleTapee() {
    QFETCH(QString, langue);
    QFETCH(QString, texte);
    QFETCH(float, attendu);
    QLocale::setDefault(QLocale(langue));
    Imprime i;
    MDIFormKopi* f = ouvre(i, QString(10, u'X'), "Courier New", 20);
    QVERIFY(f);
    QApplication::setActiveWindow(f);
    QVERIFY(QTest::qWaitForWindowActive(f));
    const QList<Bande> avant = bandesFeuille(f->Page);
    QCOMPARE(avant.size(), 1);
    const int largeur20 = avant[0].droite - avant[0].gauche;

    f->Combo2->setFocus();
    QTRY_VERIFY(f->Combo2->hasFocus());
    f->Combo2->lineEdit()->selectAll();
    QTest::keyClick(f->Combo2->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(f->Combo2->lineEdit(), texte);
    Repondeur r;
    if (attendu == 0.0f)
        r.repondre();
    f->Combo1->setFocus();
    if (attendu == 0.0f) {
        QTRY_COMPARE(r.vues().size(), 1);
        QCOMPARE(r.derniere().icone, QMessageBox::Warning);
        QCOMPARE(r.derniere().titre, QStringLiteral("Aperçu avant  impression"));
        QCOMPARE(r.derniere().texte, QStringLiteral("Taille incorrecte !"));
        QCOMPARE(f->Page->sSize, 20.0f);
        QCOMPARE(f->Combo2->currentText(), texte);
    } else {
        QTRY_VERIFY(f->Combo1->hasFocus());
        QCOMPARE(r.vues().size(), 0);
        QCOMPARE(f->Page->sSize, attendu);
        const QList<Bande> b = bandesFeuille(f->Page);
        QCOMPARE(b.size(), 1);
        const double rapport = double(b[0].droite - b[0].gauche) / largeur20;
        QVERIFY2(qAbs(rapport - attendu / 20.0) < 0.1, qPrintable(QString::number(rapport)));
    }
}

void TestKopi::choixDeTaille() {
    Imprime i;
    MDIFormKopi* f = ouvre(i, "X", "Courier New", 8);
    QVERIFY(f);
    f->Combo2->setFocus();
    QTest::keyClick(f->Combo2, Qt::Key_Down);
    QCOMPARE(f->Combo2->currentText(), QStringLiteral("9"));
    QCOMPARE(f->Page->sSize, 9.0f);
    // Leaving the box after a pick passes the check without a word.
    Repondeur r;
    f->Combo1->setFocus();
    QTest::qWait(100);
    QCOMPARE(r.vues().size(), 0);
    QCOMPARE(f->Page->sSize, 9.0f);
}

void TestKopi::zoomArriere() {
    Imprime i;
    MDIFormKopi* f = ouvre(i, "X");
    QVERIFY(f);
    const QStringList attendus{"35%", "30%", "25%", "20%", "15%", "15%"};
    for (const QString& a : attendus) {
        f->Command3->click();
        QCOMPARE(f->Label2->text(), a);
    }
    // 21 × 0.15 cm, 29.7 × 0.15 cm on the sheet, still drawn.
    QCOMPARE(f->Page->Picture1->size(), QSize(119, 168));
    QCOMPARE(f->Page->zoomFeuille(), f->pageZoom);
    QVERIFY(qAbs(f->pageZoom - 0.15) < 1e-9);
}

void TestKopi::zoomAvant() {
    Imprime i;
    MDIFormKopi* f = ouvre(i, "X");
    QVERIFY(f);
    const QPoint coin = f->Page->pos();
    for (const QString& a : {QStringLiteral("45%"), QStringLiteral("50%"), QStringLiteral("55%")}) {
        f->Command2->click();
        QCOMPARE(f->Label2->text(), a);
    }
    QCOMPARE(f->Page->pos(), coin);
    QCOMPARE(f->Page->Picture1->width(), qRound(21 * 0.55 / 2.54 * 96));
    // No upper bound, and the label stays a whole percentage far up.
    for (int n = 3; n < 67; ++n)
        f->Command2->click();
    QCOMPARE(f->Label2->text(), QStringLiteral("375%"));
}

void TestKopi::aucuneImprimante() {
    m_imprimantes.clear();
    Repondeur r;
    r.repondre();
    Imprime i;
    QVERIFY(!ouvre(i, "x"));
    QTRY_COMPARE(r.vues().size(), 1);
    QCOMPARE(r.derniere().icone, QMessageBox::Warning);
    QCOMPARE(r.derniere().titre, QStringLiteral("Aperçu avant  impression"));
    QCOMPARE(r.derniere().texte, QStringLiteral("Aucune imrimante trouvée !"));
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<MDIFormKopi*>(w));
}

void TestKopi::imprimanteIntrouvable() {
    m_imprimantes = {QStringLiteral("Imprimante fantôme")};
    Imprime i;
    MDIFormKopi* f = ouvre(i, "x");
    QVERIFY(f);
    Repondeur r;
    r.repondre();
    f->Command1->click();
    QTRY_COMPARE(r.vues().size(), 1);
    QCOMPARE(r.derniere().icone, QMessageBox::Critical);
    QCOMPARE(r.derniere().titre, QStringLiteral("Erreur n°482"));
    QVERIFY(r.derniere().texte.contains("Imprimante fantôme"));
    QVERIFY(f->Command1->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
}

void TestKopi::redimensionnement() {
    Imprime i;
    MDIFormKopi* f = ouvre(i, "x");
    QVERIFY(f);
    f->showNormal();
    f->resize(900, 700);
    QTRY_COMPARE(f->Page->x(), (f->Espace->width() - f->Page->width()) / 2);
    const int haut = f->Page->y();
    f->resize(700, 500);
    QTRY_COMPARE(f->Page->x(), (f->Espace->width() - f->Page->width()) / 2);
    QCOMPARE(f->Page->y(), haut);
}

LUMENAR_TEST_MAIN(TestKopi)
#include "test_kopi.moc"
