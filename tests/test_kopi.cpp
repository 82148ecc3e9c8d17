// SPDX-License-Identifier: GPL-3.0-or-later
#include "chasse.h"
#include "demarrage.h"
#include "disposition.h"
#include "fenetreapercu.h"
#include "feuilleapercu.h"
#include "kopi_fenetres.h"
#include "lanceurapercu.h"
#include "lignestravail.h"
#include "molettesouris.h"
#include "montage.h"
#include "outils.h"
#include "repondeur.h"
#include "testmain.h"
#include "texte.h"
#include "textesentiers.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRawFont>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <numeric>

#include <unistd.h>

using demarrage::TravailImpression;

namespace {

// The dark parts of the drawn sheet, one band per line of text.
struct Bande {
    // The edges are pixel positions inside the band, not one past it: a mark one pixel wide and
    // high has haut == bas and gauche == droite. A width taken as droite - gauche is therefore one
    // less than the pixel count, which the tests absorb by comparing ratios or allowing a small
    // tolerance.
    int haut, bas, gauche, droite;
};

// Goes down the zone row by row and joins neighbouring rows that hold dark pixels into one band.
// An empty row closes the band, so text lines whose marks touch vertically would merge, and a
// letter made of separate parts, such as "i", would give two bands. The tests that count bands
// draw only the letter X, which has neither problem.
QList<Bande> bandes(const QImage& image, const QRect& zone) {
    QList<Bande> resultat;
    bool dedans = false;
    // Both loops run to the bottom and right values inclusively, because QRect::bottom() and
    // right() name the last pixel inside the rectangle. The zone must lie within the image, as
    // pixel() needs valid coordinates.
    for (int y = zone.top(); y <= zone.bottom(); ++y) {
        int g = -1, d = -1;
        for (int x = zone.left(); x <= zone.right(); ++x) {
            // Grey runs from 0 (black) to 255 (white). The limit of 140 leaves out the pale
            // antialiased rim of a letter, so the edges found here are those of its solid part;
            // encre uses 250 instead and counts nearly any mark.
            if (qGray(image.pixel(x, y)) < 140) {
                if (g < 0)
                    g = x;
                d = x;
            }
        }
        if (g >= 0) {
            // A new band opens only when the row above had no ink. Otherwise the band already last
            // in the list is extended, so last() below has an element in both cases.
            if (!dedans)
                resultat.append({y, y, g, d});
            Bande& b = resultat.last();
            b.bas = y;
            b.gauche = std::min(b.gauche, g);
            b.droite = std::max(b.droite, d);
        }
        // Set after the row has been handled, so the next row knows whether it continues a band.
        // With ink on rows 3, 4 and 6 the result is two bands, 3 to 4 and 6 to 6.
        dedans = g >= 0;
    }
    return resultat;
}

// Pixels of the sheet that are not white paper.
int encre(FeuilleApercu* page) {
    // The sheet is painted into an image by grab(), so what is counted is what the widget really
    // draws. contentsRect() leaves the widget's margins out of the count, so a frame there adds
    // nothing.
    const QImage image = controleApercu<Papier>(page, "papier")->grab().toImage();
    const QRect zone = controleApercu<Papier>(page, "papier")->contentsRect();
    int n = 0;
    // The comparison yields 0 or 1 and is added to the count. An empty sheet gives 0, which is why
    // tailleHorsListe can use "greater than 0" as proof that text was drawn.
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        for (int x = zone.left(); x <= zone.right(); ++x)
            n += qGray(image.pixel(x, y)) < 250;
    return n;
}

// The zone is in widget pixels while the grabbed image is in device pixels, so the two line up
// when the device pixel ratio is 1. The bands come back in that same coordinate system, which lets
// callers compare them with contentsRect().
QList<Bande> bandesFeuille(FeuilleApercu* page) {
    const QImage image = controleApercu<Papier>(page, "papier")->grab().toImage();
    return bandes(image, controleApercu<Papier>(page, "papier")->contentsRect());
}

// Opens a job directly from a text, a font name and a size, without a file or a header. The window
// is asked for after the call and is null when none was opened, as aucuneImprimante expects, so
// callers check the pointer before using it.
FenetreApercu* ouvre(LanceurApercu& lanceur, QString texte,
                     QString police = QStringLiteral("Courier New"), float taille = 8.0f) {
    lanceur.ouvre(texte, police, taille);
    return lanceur.fenetre();
}

// Builds lines of X with the given lengths, joined by CR LF and with none after the last. {10, 30,
// 20} therefore makes exactly three lines; a closing CR LF would add an empty fourth one and shift
// the vertical centring the tests measure.
QString lignes(std::initializer_list<int> longueurs) {
    QStringList l;
    for (int n : longueurs)
        l.append(QString(n, u'X'));
    return l.join(QStringLiteral("\r\n"));
}

// The sheet is looked up by name each time rather than kept. Its position in the workspace, pos(),
// is what dragging, scrolling and zooming are checked against.
FeuilleApercu* pageDe(FenetreApercu* f) {
    return controleApercu<FeuilleApercu>(f, "page");
}
QWidget* espaceDe(FenetreApercu* f) {
    return controleApercu<QWidget>(f, "espace");
}
// The paper is looked for inside the page, not in the window. Mouse and wheel events are sent to
// it because it is the widget under the pointer when a user acts on the sheet.
Papier* papierDe(FenetreApercu* f) {
    return controleApercu<Papier>(pageDe(f), "papier");
}

// The workspace's scroll bar across (horizontal) or down.
QScrollBar* barre(FenetreApercu* f, Qt::Orientation sens) {
    // The bars belong to the scroll area "zoneEspace", whereas the visible part of the workspace
    // is measured on "espace". A window without that area gives null, which verifieBarres turns
    // into a failed check instead of a crash.
    auto* zone = f->findChild<QAbstractScrollArea*>(QStringLiteral("zoneEspace"));
    if (!zone)
        return nullptr;
    return sens == Qt::Horizontal ? zone->horizontalScrollBar() : zone->verticalScrollBar();
}

// The scroll bars show or hide once the events queued by a change of their range have run.
void laisseDisposer() {
    // Several rounds, because handling one event can queue others: a changed range may show a bar,
    // which changes the size of the view, which may in turn change the other bar's range.
    for (int n = 0; n < 5; ++n)
        QApplication::processEvents();
}

// Each bar shows exactly when the page runs out of the view that way, and its two ends bring
// the page's two edges into the view.
void verifieBarres(FenetreApercu* f) {
    // A failed QVERIFY or QCOMPARE returns from this helper only, not from the test that called
    // it. Callers must therefore look at QTest::currentTestFailed() after each call and return
    // themselves, or they would go on with a window already known to be wrong.
    FeuilleApercu* page = pageDe(f);
    for (Qt::Orientation sens : {Qt::Horizontal, Qt::Vertical}) {
        QScrollBar* b = barre(f, sens);
        QVERIFY(b);
        const bool across = sens == Qt::Horizontal;
        // A function rather than a value: moving a bar moves the page, so the position has to be
        // read again after each setValue.
        auto debut = [&] { return across ? page->x() : page->y(); };
        const int longueur = across ? page->width() : page->height();
        const int vue = across ? espaceDe(f)->width() : espaceDe(f)->height();
        // The page runs out if either edge lies outside the view. That covers a page larger than
        // the view and also a small one dragged partly out: in a view 800 wide, a page 324 wide at
        // x = -10 or at x = 500 both need a bar.
        const bool depasse = debut() < 0 || debut() + longueur > vue;
        QVERIFY2(b->isVisible() == depasse, across ? "across" : "down");
        if (!depasse)
            continue;
        // The bar's value and the page's position are noted before anything moves. The expected
        // positions below are computed from this starting point, and the value is put back at the
        // end.
        const int avant = b->value(), ici = debut();
        // No further than the edge that lies out, no move at all towards one that shows.
        b->setValue(b->minimum());
        // With the page starting at -50, the minimum brings its start to 0. With the page starting
        // at 30 and running out at the far end only, the start already shows, so it must stay at
        // 30.
        QCOMPARE(debut(), std::max(ici, 0));
        // Once all of the page shows, the bars go.
        if (espaceDe(f)->rect().contains(page->geometry())) {
            // Bringing the first edge in can be enough to show the whole page, for instance after
            // a small page was dragged out. The range is then empty, so there is no second end to
            // try and no earlier value to go back to; the page stays where it was brought.
            QCOMPARE(b->maximum(), b->minimum());
            continue;
        }
        b->setValue(b->maximum());
        // The far edge follows the same rule as the near one. In a view of 400, a page of 500
        // starting at 30 ends at 530 and must come back to 400; a page of 300 starting at -50 ends
        // at 250, already visible, and must not move.
        QCOMPARE(debut() + longueur, std::min(ici + longueur, vue));
        // Puts the page back, so that the check in the other direction and the rest of the
        // caller's test start from the position they had.
        b->setValue(avant);
    }
}

} // namespace

// Covers the print preview from three sides: the functions that read a job, the kopi program run
// as a separate process, and the preview window driven through its own buttons, lists, mouse and
// wheel. QtTest runs initTestCase once and cleanup after each test and each data row, so a test
// may change the printers, the locale or the open windows without undoing it.
class TestKopi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void litTaille_data();
    void litTaille();
    void decoupeTravail_data();
    void decoupeTravail();
    void extraitChemin_data();
    void extraitChemin();
    void cheminVisible();
    void lectureEtSuppression();
    void lectureDUnGrandTravail();
    void demarrageOuvreLApercu();
    void echecDeLecture_data();
    void echecDeLecture();
    void travailRefuse_data();
    void travailRefuse();
    void programmeSansTravail_data();
    void programmeSansTravail();
    void programmeAvecTravail_data();
    void programmeAvecTravail();
    void programmeRefuseLeFichier_data();
    void programmeRefuseLeFichier();

    void policeFixe_data();
    void policeFixe();
    void disposeBloc();
    void tailleDeLaFeuille();
    void lignesAligneesEtCentrees();
    void textePlusHautQueLaFeuille();
    void zoomDoubleFeuilleEtPolice();
    void portraitPaysage();
    void glisse_data();
    void glisse();

    void etatInitial();
    void tailleHorsListe_data();
    void tailleHorsListe();
    void tailleTapee_data();
    void tailleTapee();
    void choixDeTaille();
    void reduitZoom();
    void agranditZoom();
    void aucuneImprimante();
    void imprimanteIntrouvable();
    void redimensionnement();
    void centreUneFoisAgrandie();
    void mesureUneFoisParTaille();
    void largeurDesLignes_data();
    void largeurDesLignes();
    void partieVisible_data();
    void partieVisible();
    void voieRapideSelonLesAvances_data();
    void voieRapideSelonLesAvances();
    void textesEntiers_data();
    void textesEntiers();
    void pageEntiereAtteinte();
    void defilementALaMolette();
    void zoomALaMolette_data();
    void zoomALaMolette();

private:
    // The printer names the preview is told about. Tests that need none, or one the system does
    // not know, change this list before opening a window; cleanup restores the two names.
    QStringList imprimantes_{QStringLiteral("Alpha"), QStringLiteral("Beta")};
};

void TestKopi::initTestCase() {
    // The function captures this object and reads the member when it is called, so a change to
    // imprimantes_ takes effect at the next call without registering anything again.
    FenetreApercu::definitImprimantes([this] { return imprimantes_; });
    // Fixes the decimal point and number texts whatever the language of the machine. Checks such
    // as "72.5" in tailleHorsListe and tailleTapee depend on it.
    QLocale::setDefault(QLocale::c());
}

void TestKopi::cleanup() {
    // Windows left open would be found by later tests, several of which go through the top-level
    // widgets and fail if a preview is among them.
    fermeFenetresKopi();
    imprimantes_ = {QStringLiteral("Alpha"), QStringLiteral("Beta")};
    // tailleTapee switches the default locale to fr_FR for some rows, and a default locale lasts
    // for the whole process. Resetting it here keeps the order of the tests from mattering.
    QLocale::setDefault(QLocale::c());
}

// The number is read from the start of the text as far as it makes sense, and 0 stands for nothing
// readable. A caller thus cannot tell "0" from "abc" by the result.
void TestKopi::litTaille_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<float>("attendu");
    QTest::newRow("entier") << "8" << 8.0f;
    QTest::newRow("point") << "8.5" << 8.5f;
    QTest::newRow("virgule") << "8,5" << 8.5f;
    // The first separator, comma or point, is the decimal mark and a second one ends the number.
    // "1,000.5" is read as 1.000 and stops at the point, giving 1, not a thousand.
    QTest::newRow("deux séparateurs") << "1,000.5" << 1.0f;
    QTest::newRow("blancs devant") << "  12" << 12.0f;
    QTest::newRow("suite ignorée") << "10pt" << 10.0f;
    QTest::newRow("vide") << "" << 0.0f;
    QTest::newRow("pas un nombre") << "abc" << 0.0f;
    QTest::newRow("simple précision") << "0.1" << 0.1f;
}

void TestKopi::litTaille() {
    QFETCH(QString, texte);
    QFETCH(float, attendu);
    QCOMPARE(demarrage::litTaille(texte), attendu);
}

// A job may begin with a header of the form [font:size]. If it does, the header is cut off and the
// rest is the drawing; if not, the font is Courier New at 8 and the text is kept whole, including
// any bracket it starts with.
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
    // The first closing bracket comes before the first colon, so this is not a header, even though
    // another bracket closes after the colon. Pairing the colon with the later bracket would cut
    // "ab]c" out of the drawing as a font name.
    QTest::newRow("fermant avant les deux-points") << "[ab]c:d]"
                                                   << "Courier New" << 8.0f << "[ab]c:d]";
    QTest::newRow("en-tête plus loin dans le dessin") << "x [a:9] y"
                                                      << "Courier New" << 8.0f << "x [a:9] y";
    QTest::newRow("vide") << ""
                          << "Courier New" << 8.0f << "";
    QTest::newRow("en-tête seul") << "[Lucida Console:8]"
                                  << "Lucida Console" << 8.0f << "";
    // One header is removed and no more. What follows may look like a header too, but it belongs
    // to the drawing and must be kept.
    QTest::newRow("corps avec crochets") << "[Mono:9][x:y]\r\n"
                                         << "Mono" << 9.0f << "[x:y]\r\n";
    // An empty size still counts as a header: the font is taken and the size is 0, the same result
    // litTaille gives for an empty text. What the window does with a size of 0 is checked in
    // tailleHorsListe.
    QTest::newRow("taille manquante") << "[Mono:]z"
                                      << "Mono" << 0.0f << "z";
}

void TestKopi::decoupeTravail() {
    QFETCH(QString, texte);
    QFETCH(QString, police);
    QFETCH(float, taille);
    QFETCH(QString, corps);
    const TravailImpression t = demarrage::decoupeTravail(texte);
    QCOMPARE(t.police, police);
    QCOMPARE(t.taille, taille);
    QCOMPARE(t.texte, corps);
}

// The arguments are joined with one space, the blanks around the result are dropped, and one pair
// of quotes is removed if it encloses the whole path. Quotes are legal in file names, so any other
// quote stays; removing it would name a different file, and a job is deleted once read.
void TestKopi::extraitChemin_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("entre guillemets")
        << QStringList{"\"/tmp/mes travaux/a b.kopi\""} << "/tmp/mes travaux/a b.kopi";
    QTest::newRow("sans guillemets, coupé aux espaces")
        << QStringList{"/tmp/mes", "travaux/a", "b.kopi"} << "/tmp/mes travaux/a b.kopi";
    QTest::newRow("blancs autour") << QStringList{"  \"/tmp/x.kopi\"  "} << "/tmp/x.kopi";
    QTest::newRow("guillemets au milieu") << QStringList{"/tmp/\"x\".kopi"} << "/tmp/\"x\".kopi";
    QTest::newRow("guillemet dans le nom") << QStringList{"a\"b.kopi"} << "a\"b.kopi";
    // Only the outer pair goes: "a"b.kopi" with its three quotes becomes a"b.kopi. Stripping every
    // quote would give ab.kopi.
    QTest::newRow("guillemet dans le nom, entre guillemets")
        << QStringList{"\"a\"b.kopi\""} << "a\"b.kopi";
    // One quote alone does not enclose anything, so it is taken as part of the name. The next row
    // checks the same at the other end.
    QTest::newRow("guillemet ouvrant seul") << QStringList{"\"/tmp/x.kopi"} << "\"/tmp/x.kopi";
    QTest::newRow("guillemet fermant seul") << QStringList{"/tmp/x.kopi\""} << "/tmp/x.kopi\"";
    QTest::newRow("entre guillemets, coupé aux espaces")
        << QStringList{"\"/tmp/mes", "travaux/a", "b.kopi\""} << "/tmp/mes travaux/a b.kopi";
    QTest::newRow("aucun argument") << QStringList{} << "";
    QTest::newRow("guillemets seuls") << QStringList{"\"\""} << "";
}

void TestKopi::extraitChemin() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, attendu);
    QCOMPARE(demarrage::extraitChemin(arguments), attendu);
}

void TestKopi::cheminVisible() {
    QTemporaryDir d;
    // The temporary QFile creates an empty file on opening and closes it at the end of the
    // statement; only its presence matters here.
    QFile(d.filePath("a.kopi")).open(QIODevice::WriteOnly);
    QFile(d.filePath(".cache.kopi")).open(QIODevice::WriteOnly);
    QVERIFY(QDir(d.path()).mkdir(".cache"));
    QVERIFY(demarrage::cheminVisible(d.filePath("a.kopi")));
    // A leading dot makes a file or folder hidden, and a hidden one is treated like one that is
    // not there. The same rule is checked for a folder named .cache below.
    QVERIFY(!demarrage::cheminVisible(d.filePath(".cache.kopi")));
    QVERIFY(!demarrage::cheminVisible(d.filePath("absent.kopi")));
    // A folder is there: it gets the error box rather than silence.
    QVERIFY(demarrage::cheminVisible(d.path()));
    QVERIFY(!demarrage::cheminVisible(d.filePath(".cache")));
    QVERIFY(!demarrage::cheminVisible(QString()));
}

void TestKopi::lectureEtSuppression() {
    QTemporaryDir d;
    const QString chemin = d.filePath("dessin à imprimer.kopi");
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The bytes are in the Windows-1252 code page: 0xE9 is é and 0x80 is the euro sign, which
    // Latin-1 would not give. The expected text further down proves which decoding is used.
    f.write("[Lucida Console:8]caf\xe9 \x80\r\n_|_\r\n");
    // The file is closed first so that its buffered bytes are on disk when the job is read through
    // another handle.
    f.close();
    const TravailImpression t = demarrage::litEtSupprimeTravail(chemin);
    QCOMPARE(t.police, QStringLiteral("Lucida Console"));
    QCOMPARE(t.taille, 8.0f);
    QCOMPARE(t.texte, QStringLiteral("café €\r\n_|_\r\n"));
    QVERIFY(!QFile::exists(chemin));
}

void TestKopi::lectureDUnGrandTravail() {
    // Read a piece at a time: every byte value, across the pieces' edges, decodes as it would
    // whole.
    QByteArray octets("[Lucida Console:9]");
    // The extra 77 bytes make the length uneven, so a reader working in round pieces ends on a
    // short one. As 131 is odd, each run of 256 bytes holds all 256 values, and i / 256 makes each
    // run start one higher than the one before: byte 0 is 0, byte 256 is 1. Neighbouring runs thus
    // differ, and a shift by one of them would show.
    for (int i = 0; i < 3 * 1024 * 1024 + 77; ++i)
        octets.append(char((i * 131 + i / 256) % 256));
    QTemporaryDir d;
    const QString chemin = d.filePath("grand.kopi");
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(octets);
    f.close();
    const TravailImpression t = demarrage::litEtSupprimeTravail(chemin);
    QCOMPARE(t.police, QStringLiteral("Lucida Console"));
    QCOMPARE(t.taille, 9.0f);
    // 18 is the length of the header "[Lucida Console:9]". The remaining bytes are decoded in one
    // go as the reference for what the reader assembled.
    QCOMPARE(t.texte, texte::depuisAnsi(octets.mid(18)));
    QVERIFY(!QFile::exists(chemin));
}

void TestKopi::demarrageOuvreLApercu() {
    QTemporaryDir d;
    const QString chemin = d.filePath("j.kopi");
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Lucida Console:8]ab\r\ncd\r\n");
    f.close();
    QVERIFY(demarrage::demarre(chemin));
    QVERIFY(!QFile::exists(chemin));
    FenetreApercu* fenetre = nullptr;
    // demarre reports only success or failure, so the window it opened is found among the
    // application's top-level widgets. Hidden ones are passed over, since the test is about a
    // preview the user can see.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<FenetreApercu*>(w); m && m->isVisible())
            fenetre = m;
    QVERIFY(fenetre);
    QCOMPARE(controleApercu<FeuilleApercu>(fenetre, "page")->police,
             QStringLiteral("Lucida Console"));
    QCOMPARE(controleApercu<FeuilleApercu>(fenetre, "page")->taille, 8.0f);
    QCOMPARE(controleApercu<FeuilleApercu>(fenetre, "page")->texte, QStringLiteral("ab\r\ncd\r\n"));
    QVERIFY(controleApercu<FeuilleApercu>(fenetre, "page")->isVisible());
}

// Three ways a job can fail to be read and removed. In the first two the file can be read but not
// deleted, in the last it cannot even be opened. The outcome must be the same: one error box
// naming the file, no preview, and the file still there.
void TestKopi::echecDeLecture_data() {
    QTest::addColumn<QString>("cas");
    QTest::newRow("système de fichiers en lecture seule") << "montage";
    QTest::newRow("dossier en lecture seule") << "dossier";
    QTest::newRow("fichier illisible") << "illisible";
}

void TestKopi::echecDeLecture() {
    QFETCH(QString, cas);
    QTemporaryDir d;
    const QString chemin = d.filePath("j.kopi");
    {
        // The inner block closes the file before the folder is mounted read-only or loses its
        // permissions; after that, pending bytes could no longer be relied on to reach it.
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Mono:8]x");
    }
    // Declared after the temporary folder, so it is destroyed before it. It stays empty for the
    // two cases that work with permissions alone.
    std::unique_ptr<Montage> montage;
    if (cas == "montage") {
        montage = std::make_unique<Montage>(d.path(), Montage::lectureSeule(d.path()));
        EXIGE_MONTAGE(*montage);
    } else {
        if (geteuid() == 0)
            QSKIP("root may delete and read anything here");
        // Deleting a file needs write permission on its folder, not on the file. Read and execute
        // alone let the job be found and read but not removed; taking all permissions from the
        // file itself makes the opening fail instead.
        if (cas == "dossier")
            QFile::setPermissions(d.path(), QFile::ReadOwner | QFile::ExeOwner);
        else
            QFile::setPermissions(chemin, {});
    }
    // The answer to the coming box is prepared before demarre runs, so that a box that waits for
    // the user cannot hold up the test.
    Repondeur r;
    r.repond();
    QVERIFY(!demarrage::demarre(chemin));
    QTRY_COMPARE(r.vues().size(), 1);
    QCOMPARE(r.derniere().icone, QMessageBox::Critical);
    QCOMPARE(r.derniere().titre, QStringLiteral("Erreur n°70"));
    QVERIFY2(r.derniere().texte.contains(chemin), qPrintable(r.derniere().texte));
    QVERIFY(QFile::exists(chemin));
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<FenetreApercu*>(w));
    // QTemporaryDir must be able to delete the file when it goes out of scope, which the read-only
    // folder would prevent.
    QFile::setPermissions(d.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Starting kopi without a job, or with one that does not exist, must end quietly: exit code 0 and
// nothing on the error output. The second row also has a space and quotes in its path.
void TestKopi::programmeSansTravail_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("aucun argument") << QStringList{};
    QTest::newRow("fichier absent") << QStringList{"\"/nulle part/absent.kopi\""};
}

void TestKopi::programmeSansTravail() {
    // No window system at all: the program must end before it would need one.
    QFETCH(QStringList, arguments);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The xcb platform needs an X display and both display variables are removed, so creating the
    // graphical application here would end the process with an error. A normal exit with an empty
    // error output shows that the job was checked before that.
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
    QTest::addColumn<QString>("nom");
    QTest::addColumn<bool>("guillemets");
    QTest::newRow("entre guillemets") << "dessin 1.kopi" << true;
    QTest::newRow("sans guillemets") << "dessin 1.kopi" << false;
    QTest::newRow("guillemet dans le nom") << "a\"b.kopi" << false;
    QTest::newRow("guillemet dans le nom, entre guillemets") << "a\"b.kopi" << true;
}

void TestKopi::programmeAvecTravail() {
    QFETCH(QString, nom);
    QFETCH(bool, guillemets);
    QTemporaryDir d;
    QVERIFY(QDir(d.path()).mkdir("mes travaux"));
    const QString chemin = d.filePath("mes travaux/" + nom);
    // The name with its quotes dropped is another file, which must be left alone.
    const QString autre = d.filePath("mes travaux/" + QString(nom).remove(u'"'));
    for (const QString& c : {chemin, autre}) {
        QFile f(c);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Lucida Console:8]ab\r\n");
    }
    // The two ways a path with spaces may arrive: as one argument with quotes around it, or cut at
    // each space as an unquoted command line would be. The folder "mes travaux" guarantees at
    // least one cut, and extraitChemin has to join the pieces again.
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
    // Here the wait is meant to time out: half a second after the job was taken, the program must
    // still be running.
    QVERIFY(!p.waitForFinished(500));
    // If the two names are one file it must be gone with the job; if they differ, the neighbour
    // must still exist.
    QCOMPARE(QFile::exists(autre), autre != chemin);
    p.kill();
    p.waitForFinished();
}

namespace {
// What the refusal tests hand to kopi, made in `d`; the path to give it.
QString prepareRefuse(const QTemporaryDir& d, const QString& cas) {
    // The content is a valid job in each file this helper writes, so a refusal can come only from
    // the size, the name or the kind of file, not from what is in it. An empty result means the
    // preparation failed, and callers check for it.
    const QByteArray travail("[Lucida Console:8]ab\r\n");
    auto ecrit = [&](const QString& nom) {
        QFile f(d.filePath(nom));
        if (!f.open(QIODevice::WriteOnly) || f.write(travail) != travail.size())
            return QString();
        return f.fileName();
    };
    // Sparse: the size is there, no block of the disk is.
    auto creux = [&](const QString& nom, qint64 taille) {
        QFile f(d.filePath(nom));
        // The valid job is written first and the file then stretched to the wanted size. The three
        // conditions run in this order, and the first failure skips the rest.
        if (!f.open(QIODevice::WriteOnly) || !f.write(travail) || !f.resize(taille))
            return QString();
        return f.fileName();
    };
    // 2^40 is 1,099,511,627,776 bytes. The qint64 is needed before the shift, because shifting a
    // 32-bit 1 by 40 is not defined.
    if (cas == "1 To")
        return creux("enorme.kopi", qint64(1) << 40);
    // One byte past the limit tests the boundary itself, which the huge file would not: a limit
    // set a little too high would still refuse that one.
    if (cas == "limite + 1")
        return creux("juste trop grand.kopi", demarrage::kTailleMaxTravail + 1);
    // The folder gets a file inside, so that emptying or altering the folder would show when
    // etatDe lists it. One folder has a plain name and the other ends in .kopi, to check that the
    // extension does not make a folder pass for a job.
    if (cas == "dossier" || cas == "dossier en .kopi") {
        const QString nom = cas == "dossier" ? "mes travaux" : "travaux.kopi";
        if (!QDir(d.path()).mkdir(nom) || ecrit(nom + "/dedans.kopi").isEmpty())
            return QString();
        return d.filePath(nom);
    }
    if (cas == "proc")
        return QStringLiteral("/proc/version");
    // In the remaining cases the name of the case is the name of the file, as with "a.kopi.txt". A
    // new row with an unlisted case therefore creates an ordinary file of that name.
    return ecrit(cas);
}

// The state of what was handed to kopi: its size and first bytes, or a folder's entries.
QString etatDe(const QString& chemin) {
    // Called before and after an attempt, with the two texts compared. It must not change what it
    // looks at, so files are opened for reading only.
    const QFileInfo info(chemin);
    if (!info.exists())
        return QStringLiteral("absent");
    if (info.isDir())
        return QDir(chemin).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).join(u'|');
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("illisible");
    // The size and 64 bytes in hexadecimal are enough to notice a deleted, emptied or rewritten
    // file. Reading further would be hopeless on the file of 2^40 bytes.
    return QString::number(info.size()) + u' ' + QString::fromLatin1(f.read(64).toHex());
}
} // namespace

void TestKopi::travailRefuse_data() {
    QTest::addColumn<QString>("cas");
    // The column has the same type as the kopi error numbers streamed into it, since QtTest
    // requires the type of the data to match that of its column.
    QTest::addColumn<long>("numero");
    QTest::addColumn<QString>("raison");
    const QString volumineux = QStringLiteral("travail trop volumineux");
    const QString pasUnTravail = QStringLiteral("ce n'est pas un travail d'impression");
    QTest::newRow("1 To, creux") << "1 To" << kopi::kMemoireInsuffisante << volumineux;
    QTest::newRow("un octet de trop") << "limite + 1" << kopi::kMemoireInsuffisante << volumineux;
    QTest::newRow("notes.txt") << "notes.txt" << kopi::kNomFichierIncorrect << pasUnTravail;
    QTest::newRow("sans extension") << "travail" << kopi::kNomFichierIncorrect << pasUnTravail;
    QTest::newRow(".kopi puis une autre")
        << "a.kopi.txt" << kopi::kNomFichierIncorrect << pasUnTravail;
    QTest::newRow("fichier système") << "proc" << kopi::kNomFichierIncorrect << pasUnTravail;
    QTest::newRow("dossier") << "dossier" << kopi::kNomFichierIncorrect
                             << QStringLiteral("c'est un dossier");
    // The reason given must be that it is a folder, the same as for the one without the extension,
    // so the kind of file is told apart whatever the name says.
    QTest::newRow("dossier nommé en .kopi")
        << "dossier en .kopi" << kopi::kNomFichierIncorrect << QStringLiteral("c'est un dossier");
}

void TestKopi::travailRefuse() {
    // Refused before anything is read: the error box, no preview, the file or folder as it was.
    QFETCH(QString, cas);
    QFETCH(long, numero);
    QFETCH(QString, raison);
    QTemporaryDir d;
    const QString chemin = prepareRefuse(d, cas);
    QVERIFY(!chemin.isEmpty());
    // The state is noted before demarre runs; comparing it afterwards is what proves that nothing
    // was deleted or written.
    const QString avant = etatDe(chemin);
    Repondeur r;
    r.repond();
    QVERIFY(!demarrage::demarre(chemin));
    QTRY_COMPARE(r.vues().size(), 1);
    QCOMPARE(r.derniere().icone, QMessageBox::Critical);
    QCOMPARE(r.derniere().titre, QStringLiteral("Erreur n°%1").arg(numero));
    // The box must name the path and give the reason for this case. The number alone would not do,
    // as the folder and the wrong extension share one.
    QVERIFY2(r.derniere().texte.contains(chemin) && r.derniere().texte.contains(raison),
             qPrintable(r.derniere().texte));
    QCOMPARE(etatDe(chemin), avant);
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<FenetreApercu*>(w));
}

void TestKopi::programmeRefuseLeFichier_data() {
    QTest::addColumn<QString>("cas");
    QTest::newRow("1 To, creux") << "1 To";
    QTest::newRow("notes.txt") << "kopi notes.txt";
    QTest::newRow("dossier") << "dossier";
}

void TestKopi::programmeRefuseLeFichier() {
    // The real program: no abort, nothing deleted; it waits on its error box until closed.
    QFETCH(QString, cas);
    QTemporaryDir d;
    const QString chemin = prepareRefuse(d, cas);
    QVERIFY(!chemin.isEmpty());
    const QString avant = etatDe(chemin);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(lumenar::test::dossierBinaires() + "/kopi", {'"' + chemin + '"'});
    QVERIFY(p.waitForStarted());
    // The wait must time out: within two seconds the program may neither crash nor end. If it does
    // end, its error output becomes the message of the failed check.
    QVERIFY2(!p.waitForFinished(2000), p.readAllStandardError().constData());
    QCOMPARE(etatDe(chemin), avant);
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
    // Measured: fontconfig leaves the fixed-pitch flag off some monospace faces.
    QVERIFY2(chasse::fixe(f), qPrintable(QFontInfo(f).family()));
    const QFontMetricsF m(f);
    // The narrowest and one of the widest letters must take the same room. Five of each are
    // measured through the same metrics, so a substitute face that is proportional would fail
    // here.
    QCOMPARE(m.horizontalAdvance("iiiii"), m.horizontalAdvance("WWWWW"));
}

void TestKopi::disposeBloc() {
    // Three lines of 10, 30 and 20 characters 0.2 cm wide each, on a 21 × 29.7 sheet.
    const kopi::Placement p = kopi::disposeBloc(21.0, 29.7, 30 * 0.2, 0.5, 3);
    // The margin left over is halved: (21 - 6) / 2 = 7.5 cm on each side. Only the widest line
    // sets it, and shorter lines start at the same place.
    QCOMPARE(p.x, (21.0 - 6.0) / 2);
    QCOMPARE(p.x + 6.0 + p.x, 21.0); // the widest line is centred
    QCOMPARE(p.pas, 0.5);
    // The same halving down the sheet: three lines of 0.5 cm take 1.5 cm, which leaves (29.7 -
    // 1.5) / 2 = 14.1 cm above them.
    QCOMPARE(p.yPremiere, (29.7 - 1.5) / 2);
    // Taller and wider than the surface: equal overflow on both sides.
    const kopi::Placement q = kopi::disposeBloc(8.4, 11.88, 10.0, 0.5, 40);
    // Negative positions are valid results, not errors: x = (8.4 - 10) / 2 = -0.8 and y = (11.88 -
    // 20) / 2 = -4.06. A block too large for the surface stays centred and loses as much on one
    // side as on the other.
    QVERIFY(q.yPremiere < 0 && q.x < 0);
    QCOMPARE(-q.yPremiere, q.yPremiere + 40 * 0.5 - 11.88);
    QCOMPARE(-q.x, q.x + 10.0 - 8.4);
}

void TestKopi::tailleDeLaFeuille() {
    LanceurApercu i;
    FenetreApercu* f = ouvre(i, "x");
    QVERIFY(f);
    FeuilleApercu* page = controleApercu<FeuilleApercu>(f, "page");
    // 8.4 × 11.88 cm: about 4762 × 6735 twips, 317.5 × 449 pixels at 96 dpi.
    QCOMPARE(controleApercu<Papier>(page, "papier")->size(), QSize(317, 449));
    // The shadow has the size of the paper and lies 7 pixels to the right and 8 down. The page has
    // to hold both, hence 317 + 7 = 324 by 449 + 8 = 457.
    QCOMPARE(controleApercu<QWidget>(page, "ombre")->geometry(), QRect(7, 8, 317, 449));
    QCOMPARE(page->size(), QSize(324, 457));
    QVERIFY(controleApercu<QWidget>(page, "ombre")->palette().color(QPalette::Window) == Qt::black);
    // As drawn in the window: white paper, its black shadow, the workspace's colour around.
    QVERIFY(QTest::qWaitForWindowExposed(f));
    const QImage vue = f->grab().toImage();
    // The colour at a point of a widget, as a name: a failure says which.
    const auto couleur = [&](QWidget* w, QPoint ici) {
        return QColor(vue.pixel(w->mapTo(f, ici) * f->devicePixelRatio())).name();
    };
    QCOMPARE(couleur(controleApercu<Papier>(page, "papier"), QPoint(5, 5)),
             QStringLiteral("#ffffff"));
    QCOMPARE(couleur(page, QPoint(page->width() - 3, page->height() / 2)),
             QStringLiteral("#000000"));
    QCOMPARE(couleur(page, QPoint(page->width() / 2, page->height() - 3)),
             QStringLiteral("#000000"));
    // Near the bottom-left corner, x = 2 is left of where the shadow starts and the point is below
    // the paper. Neither covers it, so the workspace's colour must show through the page.
    QCOMPARE(couleur(page, QPoint(2, page->height() - 3)),
             espaceDe(f)->palette().color(QPalette::Dark).name());
}

void TestKopi::lignesAligneesEtCentrees() {
    LanceurApercu i;
    FenetreApercu* f = ouvre(i, lignes({10, 30, 20}), "Courier New", 20);
    QVERIFY(f);
    const QList<Bande> b = bandesFeuille(controleApercu<FeuilleApercu>(f, "page"));
    QCOMPARE(b.size(), 3);
    // The lines share one left edge even though the block is centred: each line is not centred by
    // itself, which would break a drawing made of characters.
    QCOMPARE(b[1].gauche, b[0].gauche);
    QCOMPARE(b[2].gauche, b[0].gauche);
    QVERIFY(b[1].droite > b[2].droite && b[2].droite > b[0].droite);
    const QRect zone =
        controleApercu<Papier>(controleApercu<FeuilleApercu>(f, "page"), "papier")->contentsRect();
    // The middle line is the widest, so its left and right margins must match. The vertical check
    // allows more, 4 pixels, because the ink of an X does not fill the height of its line evenly.
    QVERIFY(qAbs((b[1].gauche - zone.left()) - (zone.right() - b[1].droite)) <= 2);
    QVERIFY(qAbs((b[0].haut - zone.top()) - (zone.bottom() - b[2].bas)) <= 4);
}

void TestKopi::textePlusHautQueLaFeuille() {
    // 61 short lines around one long middle line, far taller than the sheet.
    QStringList l(61, QStringLiteral("X"));
    // Index 30 of 61 has 30 lines on each side, so it is the exact middle. Its 12 characters make
    // it the widest, which is how the search below recognises it among the lines still visible on
    // the sheet.
    l[30] = QString(12, u'X');
    LanceurApercu i;
    FenetreApercu* f = ouvre(i, l.join("\r\n"), "Courier New", 20);
    QVERIFY(f);
    const QList<Bande> b = bandesFeuille(controleApercu<FeuilleApercu>(f, "page"));
    QVERIFY(b.size() > 5);
    const QRect zone =
        controleApercu<Papier>(controleApercu<FeuilleApercu>(f, "page"), "papier")->contentsRect();
    const auto milieu = std::max_element(b.begin(), b.end(), [](const Bande& x, const Bande& y) {
        return x.droite - x.gauche < y.droite - y.gauche;
    });
    // When the text is too tall, the middle line must still sit at the middle of the sheet. A
    // layout that pinned the first line to the top edge would fail here.
    QVERIFY(qAbs((milieu->haut + milieu->bas) / 2.0 - (zone.top() + zone.bottom()) / 2.0) <= 2);
    // As many lines show above the middle one as below it.
    QCOMPARE(int(milieu - b.begin()), int(b.end() - milieu) - 1);
}

void TestKopi::zoomDoubleFeuilleEtPolice() {
    LanceurApercu i;
    FenetreApercu* f = ouvre(i, lignes({10, 20}), "Courier New", 20);
    QVERIFY(f);
    const QSize feuille40 =
        controleApercu<Papier>(controleApercu<FeuilleApercu>(f, "page"), "papier")->size();
    const QList<Bande> b40 = bandesFeuille(controleApercu<FeuilleApercu>(f, "page"));
    QCOMPARE(b40.size(), 2);
    for (int n = 0; n < 8; ++n)
        controleApercu<QPushButton>(f, "boutonZoomAvant")->click();
    // Eight steps of 5 points lead from 40% to 80%, exactly twice the opening zoom, so the sheet
    // and the text can both be compared with a factor of 2.
    QCOMPARE(controleApercu<QLabel>(f, "etiquetteZoom")->text(), QStringLiteral("80%"));
    const QSize feuille80 =
        controleApercu<Papier>(controleApercu<FeuilleApercu>(f, "page"), "papier")->size();
    // Sizes are whole pixels at each zoom, so doubling one may miss the other by a pixel: 317
    // doubled is 634, while 21 cm at 80% comes to about 634.96.
    QVERIFY(qAbs(feuille80.width() - 2 * feuille40.width()) <= 1);
    QVERIFY(qAbs(feuille80.height() - 2 * feuille40.height()) <= 1);
    const QList<Bande> b80 = bandesFeuille(controleApercu<FeuilleApercu>(f, "page"));
    QCOMPARE(b80.size(), 2);
    // The width of the text is measured from its ink, to check that the font grows with the paper
    // and not the paper alone. Whole pixels make the ratio inexact, hence the tolerance.
    const double rapport = double(b80[1].droite - b80[1].gauche) / (b40[1].droite - b40[1].gauche);
    QVERIFY2(qAbs(rapport - 2.0) < 0.1, qPrintable(QString::number(rapport)));
}

void TestKopi::portraitPaysage() {
    LanceurApercu i;
    FenetreApercu* f = ouvre(i, lignes({10, 30, 20}), "Courier New", 20);
    QVERIFY(f);
    const QSize portrait =
        controleApercu<Papier>(controleApercu<FeuilleApercu>(f, "page"), "papier")->size();
    controleApercu<QComboBox>(f, "listeOrientations")->setFocus();
    // The choice is made with the keyboard, as a user would, so the list's own signals carry it to
    // the sheet. Setting the sheet directly would leave that link untested.
    QTest::keyClick(controleApercu<QComboBox>(f, "listeOrientations"), Qt::Key_Down);
    QCOMPARE(controleApercu<QComboBox>(f, "listeOrientations")->currentText(),
             QStringLiteral("Paysage"));
    QCOMPARE(controleApercu<Papier>(controleApercu<FeuilleApercu>(f, "page"), "papier")->size(),
             portrait.transposed());
    QCOMPARE(controleApercu<FeuilleApercu>(f, "page")->largeurCm, 29.7);
    QCOMPARE(controleApercu<FeuilleApercu>(f, "page")->hauteurCm, 21.0);
    // A change of orientation centres the page again in both directions, unlike a zoom step, which
    // keeps its corner in place (see agranditZoom).
    QCOMPARE(controleApercu<FeuilleApercu>(f, "page")->x(),
             (controleApercu<QWidget>(f, "espace")->width() -
              controleApercu<FeuilleApercu>(f, "page")->width()) /
                 2);
    QCOMPARE(controleApercu<FeuilleApercu>(f, "page")->y(),
             (controleApercu<QWidget>(f, "espace")->height() -
              controleApercu<FeuilleApercu>(f, "page")->height()) /
                 2);
    const QList<Bande> b = bandesFeuille(controleApercu<FeuilleApercu>(f, "page"));
    QCOMPARE(b.size(), 3);
    const QRect zone =
        controleApercu<Papier>(controleApercu<FeuilleApercu>(f, "page"), "papier")->contentsRect();
    QVERIFY(qAbs((b[1].gauche - zone.left()) - (zone.right() - b[1].droite)) <= 2);
    QVERIFY(qAbs((b[0].haut - zone.top()) - (zone.bottom() - b[2].bas)) <= 4);
}

// A drag needs the left button alone. In the last row the left button goes down first and would
// start a drag, but the right one joining it must stop the page from moving.
void TestKopi::glisse_data() {
    QTest::addColumn<Qt::MouseButtons>("boutons");
    QTest::addColumn<bool>("bouge");
    QTest::newRow("gauche") << Qt::MouseButtons(Qt::LeftButton) << true;
    QTest::newRow("droit") << Qt::MouseButtons(Qt::RightButton) << false;
    QTest::newRow("les deux") << (Qt::LeftButton | Qt::RightButton) << false;
}

void TestKopi::glisse() {
    QFETCH(Qt::MouseButtons, boutons);
    QFETCH(bool, bouge);
    LanceurApercu i;
    FenetreApercu* f = ouvre(i, "x");
    QVERIFY(f);
    QWidget* feuille = controleApercu<Papier>(controleApercu<FeuilleApercu>(f, "page"), "papier");
    const QPoint avant = controleApercu<FeuilleApercu>(f, "page")->pos();
    // The global position is worked out once, before anything moves. The sheet moves under the
    // pointer during the drag, so a global position recomputed from the sheet would add the
    // movement to itself.
    const QPoint local(20, 20), global = feuille->mapToGlobal(local);
    // The first button goes down alone, the second one joins it.
    Qt::MouseButtons tenus;
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton}) {
        if (!(boutons & b))
            continue;
        tenus |= b;
        // As in real Qt events, the set of held buttons already includes the one being pressed,
        // and the event also names that button by itself.
        QMouseEvent appui(QEvent::MouseButtonPress, local, global, b, tenus, Qt::NoModifier);
        QApplication::sendEvent(feuille, &appui);
    }
    for (int pas = 1; pas <= 3; ++pas) {
        // The offsets count from the press, not from the step before: (10, 7), (20, 14), (30, 21).
        // The page must end at the last of them; adding them up would give (60, 42).
        const QPoint d(10 * pas, 7 * pas);
        QMouseEvent m(QEvent::MouseMove, local + d, global + d, Qt::NoButton, tenus,
                      Qt::NoModifier);
        QApplication::sendEvent(feuille, &m);
    }
    QCOMPARE(controleApercu<FeuilleApercu>(f, "page")->pos(),
             bouge ? avant + QPoint(30, 21) : avant);
}

void TestKopi::etatInitial() {
    LanceurApercu i;
    FenetreApercu* f = ouvre(i, "x", "Lucida Console", 8);
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Aperçu avant  impression"));
    QVERIFY(f->windowState() & Qt::WindowMaximized);
    // The list holds the whole sizes from 1 to 72 in order, so a size sits at the index one below
    // it: 8 is at index 7.
    QCOMPARE(controleApercu<QComboBox>(f, "listeTailles")->count(), 72);
    QCOMPARE(controleApercu<QComboBox>(f, "listeTailles")->itemText(0), QStringLiteral("1"));
    QCOMPARE(controleApercu<QComboBox>(f, "listeTailles")->itemText(71), QStringLiteral("72"));
    QCOMPARE(controleApercu<QComboBox>(f, "listeTailles")->currentIndex(), 7);
    QCOMPARE(controleApercu<QComboBox>(f, "listeTailles")->currentText(), QStringLiteral("8"));
    QCOMPARE(controleApercu<QComboBox>(f, "listeOrientations")->currentText(),
             QStringLiteral("Portrait"));
    QCOMPARE(controleApercu<QLabel>(f, "etiquetteZoom")->text(), QStringLiteral("40%"));
    QCOMPARE(controleApercu<QComboBox>(f, "listeImprimantes")->count(), 2);
    QCOMPARE(controleApercu<QComboBox>(f, "listeImprimantes")->currentText(),
             QStringLiteral("Alpha"));
    QCOMPARE(f->zoom, 0.4);
    QCOMPARE(controleApercu<FeuilleApercu>(f, "page")->taille, 8.0f);
    QCOMPARE(controleApercu<FeuilleApercu>(f, "page")->police, QStringLiteral("Lucida Console"));
    // The toolbar, at 15 twips per pixel.
    QCOMPARE(controleApercu<QWidget>(f, "barreOutils")->height(), 65);
    // These positions are in pixels, fixed for a scale of 1. At 15 twips per pixel, for example,
    // 48 by 8 stands for 720 by 120.
    QCOMPARE(controleApercu<QPushButton>(f, "boutonZoomAvant")->geometry(), QRect(48, 8, 17, 17));
    QCOMPARE(controleApercu<QPushButton>(f, "boutonZoomAvant")->text(), QStringLiteral("+"));
    QCOMPARE(controleApercu<QPushButton>(f, "boutonZoomArriere")->geometry(), QRect(96, 8, 17, 17));
    QCOMPARE(controleApercu<QPushButton>(f, "boutonZoomArriere")->text(), QStringLiteral("-"));
    QCOMPARE(controleApercu<QLabel>(f, "etiquetteTaille")->text(),
             QStringLiteral("Taille de la police :"));
    QCOMPARE(controleApercu<QLabel>(f, "etiquetteTaille")->pos(), QPoint(136, 10));
    QCOMPARE(controleApercu<QComboBox>(f, "listeTailles")->geometry(), QRect(232, 8, 49, 21));
    QCOMPARE(controleApercu<QLabel>(f, "etiquetteOrientation")->text(),
             QStringLiteral("Orientation :"));
    QCOMPARE(controleApercu<QComboBox>(f, "listeOrientations")->geometry(), QRect(360, 8, 73, 21));
    QCOMPARE(controleApercu<QComboBox>(f, "listeImprimantes")->geometry(), QRect(40, 40, 241, 21));
    QCOMPARE(controleApercu<QPushButton>(f, "boutonImprimer")->geometry(), QRect(344, 40, 89, 21));
    QCOMPARE(controleApercu<QPushButton>(f, "boutonImprimer")->text(), QStringLiteral("Imprimer"));
    QVERIFY(controleApercu<QPushButton>(f, "boutonImprimer")->font().bold());
    // The lists carry the text of their labels as accessible names, so that a screen reader
    // announces what each one is for. Comparing with the label keeps the two from drifting apart.
    QCOMPARE(controleApercu<QComboBox>(f, "listeTailles")->accessibleName(),
             controleApercu<QLabel>(f, "etiquetteTaille")->text());
    QCOMPARE(controleApercu<QComboBox>(f, "listeOrientations")->accessibleName(),
             controleApercu<QLabel>(f, "etiquetteOrientation")->text());
    QVERIFY(!controleApercu<QWidget>(f, "imageEssai")->isVisible());
    QVERIFY(controleApercu<FeuilleApercu>(f, "page")->isVisible());
    QVERIFY(!controleApercu<FeuilleApercu>(f, "page")->windowIcon().isNull());
}

// What happens when a job asks for a size the list does not hold. Up to 72 a half size moves to a
// whole one and the sheet uses that; above 72 the size is kept, no entry is selected (-1) and the
// number appears as text.
void TestKopi::tailleHorsListe_data() {
    QTest::addColumn<float>("taille");
    QTest::addColumn<int>("position");
    QTest::addColumn<float>("tailleRetenue");
    QTest::addColumn<bool>("boite");
    // This is not plain rounding up: 8.5 goes to 9 but 9.5 goes down to 9, and 10.5 goes up to 11.
    // The position is one less than the size, so both 8.5 and 9.5 select index 8.
    QTest::newRow("8.5 devient 9") << 8.5f << 8 << 9.0f << false;
    QTest::newRow("9.5 devient 9") << 9.5f << 8 << 9.0f << false;
    QTest::newRow("10.5 devient 11") << 10.5f << 10 << 11.0f << false;
    QTest::newRow("72") << 72.0f << 71 << 72.0f << false;
    QTest::newRow("100 gardé") << 100.0f << -1 << 100.0f << false;
    QTest::newRow("72.5 gardé") << 72.5f << -1 << 72.5f << false;
    // A size of 0 is what a header without a size gives. The window still opens, with no entry
    // selected and the size left at 0, and an error box reports it.
    QTest::newRow("0 refusé par la feuille") << 0.0f << -1 << 0.0f << true;
}

void TestKopi::tailleHorsListe() {
    QFETCH(float, taille);
    QFETCH(int, position);
    QFETCH(float, tailleRetenue);
    QFETCH(bool, boite);
    Repondeur r;
    if (boite)
        r.repond();
    LanceurApercu i;
    FenetreApercu* f = ouvre(i, "XXXX", "Courier New", taille);
    QVERIFY(f);
    QCOMPARE(controleApercu<QComboBox>(f, "listeTailles")->currentIndex(), position);
    QCOMPARE(controleApercu<FeuilleApercu>(f, "page")->taille, tailleRetenue);
    // With no entry selected, the box shows the number itself in at most seven significant digits
    // and without trailing zeros: "72.5" or "100".
    if (position < 0)
        QCOMPARE(controleApercu<QComboBox>(f, "listeTailles")->currentText(),
                 QString::number(double(taille), 'g', 7));
    QVERIFY(controleApercu<FeuilleApercu>(f, "page")->isVisible());
    if (boite) {
        QTRY_COMPARE(r.vues().size(), 1);
        QCOMPARE(r.derniere().icone, QMessageBox::Critical);
        QCOMPARE(r.derniere().titre, QStringLiteral("Erreur n°380"));
    } else {
        QVERIFY(encre(controleApercu<FeuilleApercu>(f, "page")) > 0);
        QCOMPARE(r.vues().size(), 0);
    }
}

// Sizes typed by hand, unlike those of a job, are checked and can be refused. The accepted range
// goes a little beyond the list: 72.5 passes while 73 does not.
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
    // The typed text is judged by the rules of the current locale. With a decimal comma, "72.5" is
    // not a number and is refused, although the same text passes in the row above.
    QTest::newRow("72.5, virgule décimale") << "fr_FR"
                                            << "72.5" << 0.0f;
    // The comma is accepted under this locale, but the size kept stops at it: 72, not 72.5.
    // litTaille behaves differently and reads "8,5" as 8.5.
    QTest::newRow("72,5, virgule décimale") << "fr_FR"
                                            << "72,5" << 72.0f;
}

void TestKopi::tailleTapee() {
    QFETCH(QString, langue);
    QFETCH(QString, texte);
    QFETCH(float, attendu);
    QLocale::setDefault(QLocale(langue));
    LanceurApercu i;
    FenetreApercu* f = ouvre(i, QString(10, u'X'), "Courier New", 20);
    QVERIFY(f);
    // Focus moves between widgets only in an active window, and leaving the list is what triggers
    // the check of the typed size. Without this wait the test could pass or fail depending on the
    // machine.
    QApplication::setActiveWindow(f);
    QVERIFY(QTest::qWaitForWindowActive(f));
    const QList<Bande> avant = bandesFeuille(controleApercu<FeuilleApercu>(f, "page"));
    QCOMPARE(avant.size(), 1);
    // The width of the ten letters at size 20 is the reference for the ratio checked at the end.
    const int largeur20 = avant[0].droite - avant[0].gauche;

    controleApercu<QComboBox>(f, "listeTailles")->setFocus();
    QTRY_VERIFY(controleApercu<QComboBox>(f, "listeTailles")->hasFocus());
    controleApercu<QComboBox>(f, "listeTailles")->lineEdit()->selectAll();
    // The old text is removed with a key of its own because the row with an empty text types
    // nothing afterwards; the box would otherwise keep its "20".
    QTest::keyClick(controleApercu<QComboBox>(f, "listeTailles")->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(controleApercu<QComboBox>(f, "listeTailles")->lineEdit(), texte);
    Repondeur r;
    if (attendu == 0.0f)
        r.repond();
    controleApercu<QComboBox>(f, "listeOrientations")->setFocus();
    if (attendu == 0.0f) {
        QTRY_COMPARE(r.vues().size(), 1);
        QCOMPARE(r.derniere().icone, QMessageBox::Warning);
        QCOMPARE(r.derniere().titre, QStringLiteral("Aperçu avant  impression"));
        QCOMPARE(r.derniere().texte, QStringLiteral("Taille incorrecte !"));
        // After a refusal the sheet keeps its last good size, while the box keeps what was typed
        // so that the user can correct it. The two therefore differ until another size is
        // accepted.
        QCOMPARE(controleApercu<FeuilleApercu>(f, "page")->taille, 20.0f);
        QCOMPARE(controleApercu<QComboBox>(f, "listeTailles")->currentText(), texte);
    } else {
        QTRY_VERIFY(controleApercu<QComboBox>(f, "listeOrientations")->hasFocus());
        QCOMPARE(r.vues().size(), 0);
        QCOMPARE(controleApercu<FeuilleApercu>(f, "page")->taille, attendu);
        const QList<Bande> b = bandesFeuille(controleApercu<FeuilleApercu>(f, "page"));
        QCOMPARE(b.size(), 1);
        // The drawn width must follow the size: going from 20 to 12 gives 0.6, and to 72.5 gives
        // 3.625. This checks the drawing itself, not just the stored value.
        const double rapport = double(b[0].droite - b[0].gauche) / largeur20;
        QVERIFY2(qAbs(rapport - attendu / 20.0) < 0.1, qPrintable(QString::number(rapport)));
    }
}

void TestKopi::choixDeTaille() {
    LanceurApercu i;
    FenetreApercu* f = ouvre(i, "X", "Courier New", 8);
    QVERIFY(f);
    controleApercu<QComboBox>(f, "listeTailles")->setFocus();
    // One step down from index 7 selects index 8, which is size 9. The sheet follows at once,
    // without the focus having to leave the box.
    QTest::keyClick(controleApercu<QComboBox>(f, "listeTailles"), Qt::Key_Down);
    QCOMPARE(controleApercu<QComboBox>(f, "listeTailles")->currentText(), QStringLiteral("9"));
    QCOMPARE(controleApercu<FeuilleApercu>(f, "page")->taille, 9.0f);
    // Leaving the box after a pick passes the check without a word.
    Repondeur r;
    controleApercu<QComboBox>(f, "listeOrientations")->setFocus();
    // There is no event to wait for when a box must not appear, so the test lets the event loop
    // run for a moment before it counts the boxes.
    QTest::qWait(100);
    QCOMPARE(r.vues().size(), 0);
    QCOMPARE(controleApercu<FeuilleApercu>(f, "page")->taille, 9.0f);
}

void TestKopi::reduitZoom() {
    LanceurApercu i;
    FenetreApercu* f = ouvre(i, "X");
    QVERIFY(f);
    // Each click takes 5 points off until 15%, the floor. The repeated last value is a sixth click
    // that must change nothing.
    const QStringList attendus{"35%", "30%", "25%", "20%", "15%", "15%"};
    for (const QString& a : attendus) {
        controleApercu<QPushButton>(f, "boutonZoomArriere")->click();
        QCOMPARE(controleApercu<QLabel>(f, "etiquetteZoom")->text(), a);
    }
    // 21 × 0.15 cm, 29.7 × 0.15 cm on the sheet, still drawn.
    QCOMPARE(controleApercu<Papier>(controleApercu<FeuilleApercu>(f, "page"), "papier")->size(),
             QSize(119, 168));
    QCOMPARE(controleApercu<FeuilleApercu>(f, "page")->zoomPapier(), f->zoom);
    // Compared with a tolerance because 0.15 has no exact binary value, so steps and a literal may
    // differ in the last digits.
    QVERIFY(qAbs(f->zoom - 0.15) < 1e-9);
}

void TestKopi::agranditZoom() {
    LanceurApercu i;
    FenetreApercu* f = ouvre(i, "X");
    QVERIFY(f);
    // Zooming keeps the page's top-left corner where it is. The position is noted before the first
    // click and compared after three of them.
    const QPoint coin = controleApercu<FeuilleApercu>(f, "page")->pos();
    for (const QString& a : {QStringLiteral("45%"), QStringLiteral("50%"), QStringLiteral("55%")}) {
        controleApercu<QPushButton>(f, "boutonZoomAvant")->click();
        QCOMPARE(controleApercu<QLabel>(f, "etiquetteZoom")->text(), a);
    }
    QCOMPARE(controleApercu<FeuilleApercu>(f, "page")->pos(), coin);
    QCOMPARE(controleApercu<Papier>(controleApercu<FeuilleApercu>(f, "page"), "papier")->width(),
             qRound(21 * 0.55 / 2.54 * 96));
    // No upper bound, and the label stays a whole percentage far up.
    for (int n = 3; n < 67; ++n)
        controleApercu<QPushButton>(f, "boutonZoomAvant")->click();
    // The loop adds 64 clicks to the 3 before it: 40 + 67 × 5 = 375. An error building up over
    // many small steps would show in the label.
    QCOMPARE(controleApercu<QLabel>(f, "etiquetteZoom")->text(), QStringLiteral("375%"));
}

void TestKopi::aucuneImprimante() {
    // Emptied before the window is asked for, because the missing printer has to be noticed at
    // opening. cleanup puts the names back.
    imprimantes_.clear();
    Repondeur r;
    r.repond();
    LanceurApercu i;
    QVERIFY(!ouvre(i, "x"));
    QTRY_COMPARE(r.vues().size(), 1);
    QCOMPARE(r.derniere().icone, QMessageBox::Warning);
    QCOMPARE(r.derniere().titre, QStringLiteral("Aperçu avant  impression"));
    QCOMPARE(r.derniere().texte, QStringLiteral("Aucune imrimante trouvée !"));
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<FenetreApercu*>(w));
}

void TestKopi::imprimanteIntrouvable() {
    // The preview accepts the name, as it comes from the list it was given, but the system has no
    // such printer. The failure thus appears when printing starts, not when the window opens.
    imprimantes_ = {QStringLiteral("Imprimante fantôme")};
    LanceurApercu i;
    FenetreApercu* f = ouvre(i, "x");
    QVERIFY(f);
    Repondeur r;
    r.repond();
    controleApercu<QPushButton>(f, "boutonImprimer")->click();
    QTRY_COMPARE(r.vues().size(), 1);
    QCOMPARE(r.derniere().icone, QMessageBox::Critical);
    QCOMPARE(r.derniere().titre, QStringLiteral("Erreur n°482"));
    QVERIFY(r.derniere().texte.contains("Imprimante fantôme"));
    // A failed print must leave the window usable: the button can be clicked again and no waiting
    // cursor stays behind, as an override cursor would apply to the whole application.
    QVERIFY(controleApercu<QPushButton>(f, "boutonImprimer")->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
}

void TestKopi::redimensionnement() {
    LanceurApercu i;
    FenetreApercu* f = ouvre(i, "x");
    QVERIFY(f);
    // The window opens maximised, and it has to leave that state before resize can set a size of
    // its own.
    f->showNormal();
    f->resize(900, 700);
    QTRY_COMPARE(controleApercu<FeuilleApercu>(f, "page")->x(),
                 (controleApercu<QWidget>(f, "espace")->width() -
                  controleApercu<FeuilleApercu>(f, "page")->width()) /
                     2);
    // The height is noted after the first resize and must survive the second one. Width changes
    // centre the page again; the vertical position is left as it was, so the sheet does not jump
    // up and down.
    const int haut = controleApercu<FeuilleApercu>(f, "page")->y();
    f->resize(700, 500);
    QTRY_COMPARE(controleApercu<FeuilleApercu>(f, "page")->x(),
                 (controleApercu<QWidget>(f, "espace")->width() -
                  controleApercu<FeuilleApercu>(f, "page")->width()) /
                     2);
    QCOMPARE(controleApercu<FeuilleApercu>(f, "page")->y(), haut);
}

void TestKopi::centreUneFoisAgrandie() {
    LanceurApercu i;
    FenetreApercu* f = ouvre(i, "x");
    QVERIFY(f);
    // The maximised size comes from the window system after the job is opened.
    const QSize ecran = f->screen()->availableGeometry().size();
    // Waits until the window, frame included, fills the available screen. Checking the centring
    // sooner could measure the size from before it was maximised.
    QTRY_COMPARE(f->frameGeometry().size(), ecran);
    QVERIFY(QTest::qWaitForWindowExposed(f));
    QApplication::processEvents();
    FeuilleApercu* page = controleApercu<FeuilleApercu>(f, "page");
    // The page must be lower than the workspace for the checks below to mean anything: only then
    // does centring leave a positive margin above it.
    QVERIFY(page->height() < controleApercu<QWidget>(f, "espace")->height());
    QCOMPARE(page->x(), (controleApercu<QWidget>(f, "espace")->width() - page->width()) / 2);
    QCOMPARE(page->y(), (controleApercu<QWidget>(f, "espace")->height() - page->height()) / 2);
    QVERIFY(page->y() > 0);
    // Once the user resizes the window, only the width recentres.
    const int haut = page->y();
    f->showNormal();
    f->resize(900, 560);
    QTRY_COMPARE(page->x(), (controleApercu<QWidget>(f, "espace")->width() - page->width()) / 2);
    QCOMPARE(page->y(), haut);
}

void TestKopi::mesureUneFoisParTaille() {
    LanceurApercu i;
    // One line of 3000 characters makes measuring costly enough to matter, which is why the number
    // of measurements is counted.
    FenetreApercu* f = ouvre(i, lignes({10, 3000, 20}), "Courier New", 8);
    QVERIFY(f);
    QVERIFY(QTest::qWaitForWindowExposed(f));
    FeuilleApercu* page = controleApercu<FeuilleApercu>(f, "page");
    controleApercu<Papier>(page, "papier")->repaint();
    // The count after opening is taken as the starting point instead of being fixed at 1, so the
    // test does not depend on how many sizes were measured while the window settled.
    const int aOuverture = page->mesuresFaites();
    QVERIFY(aOuverture >= 1);
    // Repaints and drags of the sheet measure nothing again.
    for (int n = 0; n < 3; ++n) {
        controleApercu<Papier>(page, "papier")->repaint();
        page->move(page->pos() + QPoint(5, 3));
        QApplication::processEvents();
    }
    QCOMPARE(page->mesuresFaites(), aOuverture);
    // A new size is measured once; a size already measured is not measured again.
    controleApercu<QPushButton>(f, "boutonZoomAvant")->click();
    controleApercu<Papier>(page, "papier")->repaint();
    controleApercu<Papier>(page, "papier")->repaint();
    QCOMPARE(page->mesuresFaites(), aOuverture + 1);
    controleApercu<QPushButton>(f, "boutonZoomArriere")->click();
    controleApercu<Papier>(page, "papier")->repaint();
    // Going back to 40% finds the earlier result, so going to and fro between zooms costs one
    // measurement per size and not one per click.
    QCOMPARE(page->mesuresFaites(), aOuverture + 1);
}

namespace {
// Every printable character of Windows-1252, in lines of 1 to 60 characters.
QString toutCp1252() {
    QByteArray octets;
    // Left out are the delete character, the five codes Windows-1252 does not assign, and 0xAD,
    // the soft hyphen, whose width has a row of its own in the table below. That leaves 217
    // characters.
    for (int o = 0x20; o <= 0xFF; ++o)
        if (o != 0x7F && o != 0x81 && o != 0x8D && o != 0x8F && o != 0x90 && o != 0x9D && o != 0xAD)
            octets.append(char(o));
    const QString tout = texte::depuisAnsi(octets);
    QStringList l;
    // The start moves on by the old length before the length grows by 7, so no character is
    // skipped or repeated: pieces of 1, 8, 15 and so on begin at 0, 1, 9 and 24. mid() cuts the
    // last piece at the end of the text.
    for (qsizetype debut = 0, n = 1; debut < tout.size(); debut += n, n += 7)
        l.append(tout.mid(debut, n));
    l.append(tout + tout); // the widest
    return l.join(QStringLiteral("\r\n"));
}
} // namespace

void TestKopi::largeurDesLignes_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QFont>("police");
    const QString tout = toutCp1252();
    // The sizes run from tiny to very large and include fractions, because zooming turns a whole
    // size into a fractional one and rounding shows most at the small end.
    for (const char* nom : {"Lucida Console", "Courier New"})
        for (double points : {1.2, 3.6, 8.0, 20.25, 216.0})
            QTest::addRow("%s %g", nom, points) << tout << kopi::policeFixe(nom, points);
    QFont proportionnelle(QStringLiteral("DejaVu Sans"));
    proportionnelle.setPointSizeF(11);
    QTest::newRow("police proportionnelle") << tout << proportionnelle;
    const QFont fixe = kopi::policeFixe(QStringLiteral("Courier New"), 8);
    // Lines whose characters do not simply add up are measured whole.
    QTest::newRow("tabulations") << "abc\r\n\t\tx\tyz\r\nab" << fixe;
    // The accents combine with the letter before them and add no width of their own. Counting
    // characters and multiplying by one advance would make this line too wide.
    QTest::newRow("marques combinantes")
        << QString::fromUtf8("e\u0301\u0301\u0301tat\r\nabc") << fixe;
    QTest::newRow("hors du code") << QString::fromUtf8("ab\r\n中文字符\r\nabc") << fixe;
    QTest::newRow("trait d'union conditionnel")
        << QString::fromUtf8("a\u00ad\u00ad\u00adb\r\nab") << fixe;
    QTest::newRow("contrôles et CR seul") << QString::fromUtf8("a\rb\u0085c\r\nabc") << fixe;
    // An empty text still counts as one empty line, as splitting it does, and its width is 0.
    QTest::newRow("vide") << QString() << fixe;
}

void TestKopi::largeurDesLignes() {
    QFETCH(QString, texte);
    QFETCH(QFont, police);
    QWidget surface;
    // The font is resolved for the widget it is measured on. Both the reference and the tested
    // code use this same font and surface, so a different resolution cannot explain a difference.
    const QFont f(police, &surface);
    const QFontMetricsF fm(f, &surface);
    double attendue = 0.0;
    // Only CR LF ends a line. The row with a lone CR checks that it stays inside its line instead
    // of starting a new one.
    const QStringList l = texte.split(QStringLiteral("\r\n"));
    for (const QString& ligne : l)
        attendue = std::max(attendue, fm.horizontalAdvance(ligne));
    LignesTravail lignes;
    lignes.prend(texte);
    QCOMPARE(lignes.nombre(), l.size());
    for (qsizetype i = 0; i < l.size(); ++i)
        QCOMPARE(lignes.ligne(i).toString(), l[i]);
    QVERIFY2(
        qAbs(lignes.largeurMax(f, &surface) - attendue) < 1e-6,
        qPrintable(QStringLiteral("%1 pour %2").arg(lignes.largeurMax(f, &surface)).arg(attendue)));
    // The width was asked for with the same font and surface each time, and must have been
    // measured only once.
    QCOMPARE(lignes.mesuresFaites(), 1);
}

void TestKopi::partieVisible_data() {
    QTest::addColumn<QFont>("police");
    QTest::addColumn<QString>("ligne");
    QTest::addColumn<double>("x");
    // Each repetition starts with its own number, so a part drawn from the wrong repetition
    // differs from the right one. Accented letters are mixed in to go beyond plain ASCII.
    QString longue;
    for (int i = 0; i < 400; ++i)
        longue += QStringLiteral("%1/\\_/\\ ( o.o ) > ^ < éà€ ").arg(i);
    const QFont fixe = kopi::policeFixe(QStringLiteral("Courier New"), 14);
    QFont proportionnelle(QStringLiteral("DejaVu Sans"));
    proportionnelle.setPointSizeF(13);
    // x is where the line would begin, here far to the left of the image. The fraction matters: a
    // visible part placed at a rounded position would be antialiased differently and fail the
    // comparison.
    QTest::newRow("chasse fixe, milieu de la ligne") << fixe << longue << -12345.3;
    QTest::newRow("chasse fixe, début de la ligne") << fixe << longue << 170.6;
    QTest::newRow("chasse fixe, fin de la ligne") << fixe << longue << -(longue.size() * 8.4) + 300;
    QTest::newRow("proportionnelle, milieu") << proportionnelle << longue << -9876.5;
    QTest::newRow("proportionnelle, début") << proportionnelle << longue << 160.25;
    QTest::newRow("tabulations") << fixe << QString(longue).replace(u'/', u'\t') << -4321.7;
}

void TestKopi::partieVisible() {
    // The part of a long line that is drawn lies pixel for pixel where the whole line puts it.
    QFETCH(QFont, police);
    QFETCH(QString, ligne);
    QFETCH(double, x);
    // Only the columns from 150 to 350 are shown in an image 500 wide. Margins on both sides would
    // reveal drawing that escapes the clip.
    const QRectF montre(150, 0, 200, 40);
    // Both pictures are made with the same image format, font, pen and clip, so the only
    // difference between them is the call under test. The font is resolved for the image, not for
    // the screen.
    auto peint = [&](auto&& dessine) {
        QImage image(500, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        const QFont f(police, &image);
        p.setFont(f);
        p.setPen(Qt::black);
        p.setClipRect(montre);
        dessine(p, f);
        p.end();
        return image;
    };
    LignesTravail lignes;
    lignes.prend(ligne);
    const QImage partie = peint([&](QPainter& p, const QFont& f) {
        lignes.dessineLigne(p, f, 0, x, 30, montre.left(), montre.right());
    });
    const QImage entiere =
        peint([&](QPainter& p, const QFont&) { p.drawText(QPointF(x, 30), ligne); });
    int encreVue = 0;
    for (int py = 0; py < partie.height(); ++py)
        for (int px = 0; px < partie.width(); ++px)
            encreVue += qGray(entiere.pixel(px, py)) < 128;
    // Two blank pictures would be equal as well. Requiring some ink in the reference first makes
    // the comparison below prove something.
    QVERIFY(encreVue > 100);
    QCOMPARE(partie, entiere);
}

namespace {
// Whether the printable ASCII characters have one advance in the face `f` resolves to, read
// from the font file's own tables rather than through a layout.
bool avancesEgales(const QFont& f) {
    QString ascii;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        ascii.append(QChar(c));
    const QRawFont brute = QRawFont::fromFont(f);
    // A glyph index of 0 means the face lacks the character. Such a face is rejected, because the
    // advance of the placeholder glyph says nothing about real text.
    const QList<quint32> glyphes = brute.glyphIndexesForString(ascii);
    if (glyphes.size() != ascii.size() || glyphes.contains(0))
        return false;
    const QList<QPointF> avances = brute.advancesForGlyphIndexes(glyphes);
    // The advances are compared exactly, and must be positive: one character that is slightly
    // wider would add up to a visible shift over thousands of characters.
    return std::all_of(avances.cbegin(), avances.cend(),
                       [&](QPointF a) { return a.x() > 0 && a.x() == avances.first().x(); });
}
} // namespace

void TestKopi::voieRapideSelonLesAvances_data() {
    // Every face installed whose advances are equal, whatever fontconfig's flag says (Noto Sans
    // Mono has none), the job's faces, and proportional faces.
    QTest::addColumn<QFont>("police");
    QTest::addColumn<bool>("fixe");
    for (const char* nom : {"Lucida Console", "Courier New"}) {
        const QFont f = kopi::policeFixe(nom, 8);
        QVERIFY2(avancesEgales(f), qPrintable(QFontInfo(f).family()));
        QTest::newRow(nom) << f << true;
    }
    for (const QString& famille : QFontDatabase::families()) {
        QFont f(famille);
        f.setPointSizeF(8);
        // Asking for a family can resolve to a different face. Comparing the resolved name keeps
        // out such substitutes, which would test another face under the wrong label.
        if (QFontInfo(f).family() == famille && avancesEgales(f))
            QTest::newRow(qPrintable(famille)) << f << true;
    }
    // The counter-examples: these faces must not take the path that places one character at a
    // time, since a common advance would misplace their letters.
    for (const char* nom : {"DejaVu Sans", "Liberation Sans"}) {
        QFont f(nom);
        f.setPointSizeF(8);
        QTest::addRow("%s (proportionnelle)", nom) << f << false;
    }
}

void TestKopi::voieRapideSelonLesAvances() {
    // A face with equal advances is laid out a character at a time, and the visible part of a
    // long line it draws lies pixel for pixel where the whole line puts it.
    QFETCH(QFont, police);
    QFETCH(bool, fixe);
    QString longue;
    for (int i = 0; i < 300; ++i)
        longue += QStringLiteral("%1/\\_/\\ ( o.o ) > ^ < |_|-=#@*+.:~ ").arg(i);
    const QRectF montre(150, 0, 200, 40);
    const double x = -4321.7;
    QImage image(500, 40, QImage::Format_ARGB32_Premultiplied);
    const QFont f(police, &image);
    LignesTravail lignes;
    lignes.prend(longue);
    // Checks which path is chosen before comparing the pictures. Both paths can draw correctly, so
    // equal pictures alone would not show that the quick one was used.
    QCOMPARE(lignes.parCaractere(f, &image), fixe);
    auto peint = [&](auto&& dessine) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.setFont(f);
        p.setPen(Qt::black);
        p.setClipRect(montre);
        dessine(p);
        p.end();
        // A copy is returned because the same image is painted again for the second picture. It is
        // one image throughout, as the font was resolved for it.
        return image.copy();
    };
    const QImage partie = peint(
        [&](QPainter& p) { lignes.dessineLigne(p, f, 0, x, 30, montre.left(), montre.right()); });
    const QImage entiere = peint([&](QPainter& p) { p.drawText(QPointF(x, 30), longue); });
    QCOMPARE(partie, entiere);
}

void TestKopi::textesEntiers_data() {
    textesentiers::ajouteEchelles();
}

void TestKopi::textesEntiers() {
    QFETCH(double, echelle);
    TEXTESENTIERS_A_L_ECHELLE(echelle);
    LanceurApercu lanceur;
    FenetreApercu* f = ouvre(lanceur, "x");
    QVERIFY(f);
    QVERIFY(QTest::qWaitForWindowExposed(f));
    // Confirms that the scale really took effect; without this, the search for cut texts could
    // pass while still running at a scale of 1.
    QCOMPARE(f->devicePixelRatio(), echelle);
    const QList<textesentiers::TexteCoupe> coupes = textesentiers::chercheTextesCoupes(f);
    QVERIFY2(coupes.isEmpty(), qPrintable(textesentiers::decrit(coupes)));
    // Sized to their text, and still where they were placed.
    QCOMPARE(controleApercu<QLabel>(f, "etiquetteTaille")->size(),
             controleApercu<QLabel>(f, "etiquetteTaille")->sizeHint());
    QCOMPARE(controleApercu<QLabel>(f, "etiquetteOrientation")->size(),
             controleApercu<QLabel>(f, "etiquetteOrientation")->sizeHint());
    // The labels grow with their text, but their top-left corners stay where etatInitial expects
    // them, so they keep their place beside the lists.
    QCOMPARE(controleApercu<QLabel>(f, "etiquetteTaille")->pos(), QPoint(136, 10));
    QCOMPARE(controleApercu<QLabel>(f, "etiquetteOrientation")->pos(), QPoint(296, 10));
}

void TestKopi::pageEntiereAtteinte() {
    // Also run at twice the scale on the offscreen screen (400 × 300 then): there the 40 %
    // page is taller than the workspace.
    LanceurApercu i;
    FenetreApercu* f = ouvre(i, lignes({10, 30, 20}), "Courier New", 12);
    QVERIFY(f);
    QVERIFY(QTest::qWaitForWindowExposed(f));
    laisseDisposer();
    const QByteArray echelle = qgetenv("QT_SCALE_FACTOR");
    // With the variable unset the text is empty and converts to 0, so this branch is skipped in an
    // ordinary run. In a scaled run it checks that the screen really is too small for the page,
    // the situation the run is there for.
    if (echelle.toDouble() > 1.0) {
        QCOMPARE(f->devicePixelRatio(), echelle.toDouble());
        QVERIFY2(pageDe(f)->height() > espaceDe(f)->height(), "the screen holds the whole page");
    }
    verifieBarres(f);
    if (QTest::currentTestFailed())
        return;
    // Larger and larger: the bars come when the page no longer fits, and reach all of it.
    for (int n = 0; n < 40; ++n) {
        controleApercu<QPushButton>(f, "boutonZoomAvant")->click();
        laisseDisposer();
        verifieBarres(f);
        if (QTest::currentTestFailed())
            return;
    }
    // After 40 clicks the zoom is 240%. These two checks make sure that the loop really passed the
    // point where the page outgrows the view in both directions.
    QVERIFY(pageDe(f)->width() > espaceDe(f)->width());
    QVERIFY(pageDe(f)->height() > espaceDe(f)->height());
    // Back down to 15 %, which the view holds: brought into it, no bar is left.
    for (int n = 0; n < 50; ++n)
        controleApercu<QPushButton>(f, "boutonZoomArriere")->click();
    // From 240%, 45 clicks reach the floor of 15% and the other five change nothing. The events
    // are handled once at the end, since only the final state is checked.
    laisseDisposer();
    QCOMPARE(controleApercu<QLabel>(f, "etiquetteZoom")->text(), QStringLiteral("15%"));
    verifieBarres(f);
    if (QTest::currentTestFailed())
        return;
    // The corner of the page may still lie outside the view after all the zooming. Taking both
    // bars to their minimum brings it in, and then neither bar has anything left to reach.
    barre(f, Qt::Horizontal)->setValue(barre(f, Qt::Horizontal)->minimum());
    barre(f, Qt::Vertical)->setValue(barre(f, Qt::Vertical)->minimum());
    laisseDisposer();
    QVERIFY(espaceDe(f)->rect().contains(pageDe(f)->geometry()));
    QVERIFY(!barre(f, Qt::Horizontal)->isVisible());
    QVERIFY(!barre(f, Qt::Vertical)->isVisible());
    // A page dragged half out of the view can be scrolled back.
    pageDe(f)->move(-pageDe(f)->width() / 2, espaceDe(f)->height() - pageDe(f)->height() / 2);
    laisseDisposer();
    // The page was put across the left and bottom edges, so both bars are needed even though it is
    // far smaller than the view.
    QVERIFY(barre(f, Qt::Horizontal)->isVisible());
    QVERIFY(barre(f, Qt::Vertical)->isVisible());
    verifieBarres(f);
    if (QTest::currentTestFailed())
        return;
    // The sheet draws only what shows, at any zoom.
    QCOMPARE(pageDe(f)->zoomPapier(), f->zoom);
}

void TestKopi::defilementALaMolette() {
    LanceurApercu i;
    FenetreApercu* f = ouvre(i, "x");
    QVERIFY(f);
    QVERIFY(QTest::qWaitForWindowExposed(f));
    while (pageDe(f)->width() <= espaceDe(f)->width() + 400 ||
           pageDe(f)->height() <= espaceDe(f)->height() + 400) {
        controleApercu<QPushButton>(f, "boutonZoomAvant")->click();
        laisseDisposer();
    }
    QScrollBar* travers = barre(f, Qt::Horizontal);
    QScrollBar* bas = barre(f, Qt::Vertical);
    QVERIFY(travers && travers->isVisible());
    QVERIFY(bas && bas->isVisible());
    // One notch of a wheel is an angle of 120 and scrolls the number of lines set in the system,
    // each one single step of the bar. The loop above leaves more than 400 pixels of excess both
    // ways, so that a notch has room to move.
    const int pas = QApplication::wheelScrollLines() * bas->singleStep();
    QVERIFY(pas > 0);
    QWidget* feuille = papierDe(f);
    const QPoint avant = pageDe(f)->pos();
    const int valeurBas = bas->value(), valeurTravers = travers->value();
    // Towards the user: down the page, which goes up.
    QVERIFY(tourneMolette(feuille, QPoint(0, -120)));
    QCOMPARE(bas->value(), valeurBas + pas);
    // The bar's value and the page's position move in opposite directions by the same amount, in
    // pixels: scrolling down by pas lifts the page by pas.
    QCOMPARE(pageDe(f)->pos(), avant - QPoint(0, pas));
    QVERIFY(tourneMolette(feuille, QPoint(0, 120)));
    QCOMPARE(pageDe(f)->pos(), avant);
    // Shift: sideways.
    QVERIFY(tourneMolette(feuille, QPoint(0, -120), Qt::ShiftModifier));
    QCOMPARE(travers->value(), valeurTravers + pas);
    QCOMPARE(bas->value(), valeurBas);
    QCOMPARE(pageDe(f)->pos(), avant - QPoint(pas, 0));
    // A wheel that turns sideways itself.
    QVERIFY(tourneMolette(espaceDe(f), QPoint(120, 0)));
    QCOMPARE(pageDe(f)->pos(), avant);
    // The wheel goes as far as the page's bottom edge, and back to where the page was put.
    for (int n = 0; n < 200; ++n)
        QVERIFY(tourneMolette(feuille, QPoint(0, -120)));
    // 200 notches go well past the end, so the scroll must have stopped at the limit: the page's
    // bottom edge on the view's bottom edge, with no empty strip below.
    QCOMPARE(pageDe(f)->y() + pageDe(f)->height(), espaceDe(f)->height());
    QCOMPARE(bas->value(), bas->maximum());
    for (int n = 0; n < 200; ++n)
        QVERIFY(tourneMolette(feuille, QPoint(0, 120)));
    // Going back up ends where the page was, or at 0 if its top had been above the view. The bar's
    // minimum thus depends on where the page was put, not on the top of the sheet alone.
    QCOMPARE(pageDe(f)->pos(), QPoint(avant.x(), std::max(avant.y(), 0)));
    QCOMPARE(bas->value(), bas->minimum());
    // The zoom did not change.
    QCOMPARE(pageDe(f)->zoomPapier(), f->zoom);
}

void TestKopi::zoomALaMolette_data() {
    QTest::addColumn<QList<int>>("angles");
    QTest::addColumn<QStringList>("etiquettes");
    QTest::newRow("un cran") << QList<int>{120} << QStringList{"45%"};
    QTest::newRow("deux crans d'un coup") << QList<int>{240} << QStringList{"50%"};
    QTest::newRow("vers soi") << QList<int>{-120, -120} << QStringList{"35%", "30%"};
    // Fine wheels send part of a notch at a time. The first 60 changes nothing, the second
    // completes 120 and gives 45%, and the third is kept as the start of the next notch.
    QTest::newRow("par moitiés") << QList<int>{60, 60, 60} << QStringList{"40%", "45%", "45%"};
    // The limit of "-": 15 %, and further notches leave it there.
    QTest::newRow("plancher") << QList<int>{-600, -120} << QStringList{"15%", "15%"};
}

void TestKopi::zoomALaMolette() {
    QFETCH(QList<int>, angles);
    QFETCH(QStringList, etiquettes);
    LanceurApercu i;
    FenetreApercu* f = ouvre(i, "X");
    QVERIFY(f);
    QVERIFY(QTest::qWaitForWindowExposed(f));
    // The same steps through the buttons, in a second window, give the same zoom.
    LanceurApercu j;
    FenetreApercu* g = ouvre(j, "X");
    QVERIFY(g);
    const QPoint coin = pageDe(f)->pos();
    for (qsizetype n = 0; n < angles.size(); ++n) {
        // The angles are sent one by one and the label is checked after each, so a part of a notch
        // has to be remembered from one event to the next.
        QVERIFY(tourneMolette(papierDe(f), QPoint(0, angles[n]), Qt::ControlModifier));
        QCOMPARE(controleApercu<QLabel>(f, "etiquetteZoom")->text(), etiquettes[n]);
        QCOMPARE(pageDe(f)->zoomPapier(), f->zoom);
    }
    // The whole notches in the sum, with the unfinished part dropped: 60 + 60 + 60 = 180 gives 1
    // click. For the floor row, -720 gives 6 clicks on "-", the last of which changes nothing.
    const int crans = std::accumulate(angles.begin(), angles.end(), 0) / 120;
    for (int n = 0; n < std::abs(crans); ++n)
        (crans > 0 ? controleApercu<QPushButton>(g, "boutonZoomAvant")
                   : controleApercu<QPushButton>(g, "boutonZoomArriere"))
            ->click();
    // The wheel and the buttons must reach the same zoom and the same paper size, including at the
    // floor, so that the two can be mixed freely.
    QCOMPARE(f->zoom, g->zoom);
    QCOMPARE(papierDe(f)->size(), papierDe(g)->size());
    // As with "+" and "-", the page keeps its top-left corner and nothing scrolls.
    QCOMPARE(pageDe(f)->pos(), coin);
}

LUMENAR_TEST_MAIN(TestKopi)
#include "test_kopi.moc"
