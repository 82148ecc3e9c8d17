// SPDX-License-Identifier: GPL-3.0-or-later
#include "banc.h"
#include "drawing/fenetredessin.h"
#include "gallery/serveur.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QSettings>
#include <QtTest>

namespace {
// Reads the items by index, so comparing the result checks their order and any duplicates, not
// only which entries are there.
QStringList entrees(const QComboBox* c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

// The file is opened without QIODevice::Text and its old content is dropped, so the octets reach
// the disk exactly as written in the test, "\r\n" included. It is closed when f goes out of scope.
// A failed QVERIFY marks the test as failed but returns from this helper only: the caller carries
// on.
void ecrit(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(octets);
}

// Gives the paths in the order the windows were created. Child windows of another type, such as a
// search window, fail the qobject_cast and are left out.
QStringList dessinsOuverts(FenetrePrincipale& f) {
    QStringList l;
    for (QMdiSubWindow* s :
         controle<QMdiArea>(&f, "zoneMdi")->subWindowList(QMdiArea::CreationOrder))
        if (auto* g = qobject_cast<FenetreDessin*>(s->widget()))
            l << g->chemin();
    return l;
}

// The list as a fresh start on `dossier` loads it.
QStringList auDemarrage(const QString& dossier, int* selection = nullptr) {
    FenetrePrincipale m;
    m.demarre({}, dossier);
    // The index is read while m still exists; -1 is Qt's value for a list with nothing selected.
    if (selection)
        *selection = controle<QComboBox>(&m, "favoris")->currentIndex();
    return entrees(controle<QComboBox>(&m, "favoris"));
}
} // namespace

// Checks the favourites list and the history list from file to screen and back. Most tests build a
// Banc, fill a list through chargeFavoris or remplitListes, act on the controls, then look at the
// requests the server received, the message boxes seen and the drawings open. Answers to boxes are
// readied before the action that raises them.
class TestFavoris : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // A constant clock keeps anything the server code takes from the time the same on each
        // run.
        serveur::remplaceHorloge([] { return 100; });
    }
    // Qt Test calls this before each test and before each data row, so settings stored by one do
    // not reach the next.
    void init() { Banc::effaceReglages(QStringLiteral("Lumenar")); }

    void chargementDansLOrdreDuFichier();
    void allerRetourGardeLOrdre();
    void sansFichier();
    void fichierNonInscriptible();
    void ouverture_data();
    void ouverture();
    void avantConnexion();
    void choixPendantRemplissage();
};

void TestFavoris::chargementDansLOrdreDuFichier() {
    QTemporaryDir d;
    // Five lines for three entries: the empty line and the one holding only blanks are skipped,
    // the blanks around B are trimmed, and \xe2 and \xea are read as single-byte "â" and "ê".
    ecrit(d.filePath(QStringLiteral("favoris.ini")),
          "A > a > 1\r\n\r\n   \r\n  B > b > 2  \r\nCh\xe2teau > F\xeat > 3\r\n");
    // Starts at -1 so that the 0 expected below can only come from the loaded window.
    int selection = -1;
    QCOMPARE(auDemarrage(d.path(), &selection),
             (QStringList{"A > a > 1", "B > b > 2", "Château > Fêt > 3"}));
    QCOMPARE(selection, 0);
}

void TestFavoris::allerRetourGardeLOrdre() {
    Banc b;
    ecrit(b.dossier() + QStringLiteral("favoris.ini"), "A\r\n\r\nB\r\n  C \r\n");
    // The file is written once the bench has already started its window, so the list has to be
    // loaded again by hand.
    listes(b.f()).chargeFavoris();
    QCOMPARE(entrees(controle<QComboBox>(&b.f(), "favoris")), (QStringList{"A", "B", "C"}));
    // The filling mark has to be down again after a load, since a choice made while it is up opens
    // nothing.
    QVERIFY(!listes(b.f()).listesEnRemplissage());
    // Loading opens nothing.
    QCOMPARE(dessinsOuverts(b.f()), QStringList{});

    auto* g = new FenetreDessin;
    hote(b.f()).ajouteEnfant(g);
    g->affiche(QStringLiteral("Forêts > Chênes > 007"), {});
    controle<QPushButton>(g, "boutonAjoutFavoris")->click();
    QCOMPARE(entrees(controle<QComboBox>(&b.f(), "favoris")),
             (QStringList{"Forêts > Chênes > 007", "A", "B", "C"}));
    // The save normalises the file: the blank line is gone, "  C " comes back as "C", accents take
    // one byte each and the last line ends with "\r\n" too.
    QCOMPARE(b.litOctets(QStringLiteral("favoris.ini")),
             QByteArray("For\xeats > Ch\xeanes > 007\r\nA\r\nB\r\nC\r\n"));
    // The next start shows the list as the user left it.
    const QString dossier = b.dossier();
    // Only the window goes; b keeps the folder, so the next start can read nothing but what was
    // saved on disk.
    b.fenetre.reset();
    int selection = -1;
    QCOMPARE(auDemarrage(dossier, &selection),
             (QStringList{"Forêts > Chênes > 007", "A", "B", "C"}));
    QCOMPARE(selection, 0);
    // And so does the start after it: nothing flips.
    QCOMPARE(auDemarrage(dossier), (QStringList{"Forêts > Chênes > 007", "A", "B", "C"}));
}

void TestFavoris::sansFichier() {
    Banc b;
    QCOMPARE(controle<QComboBox>(&b.f(), "favoris")->count(), 0);
    // A missing file is an ordinary first start: an empty list and no error box.
    QCOMPARE(b.repondeur.vues().size(), 0);
    QVERIFY(!listes(b.f()).listesEnRemplissage());
    // The first addition creates it.
    auto* g = new FenetreDessin;
    hote(b.f()).ajouteEnfant(g);
    g->affiche(QStringLiteral("A > B > 1"), {});
    controle<QPushButton>(g, "boutonAjoutFavoris")->click();
    QCOMPARE(b.litOctets(QStringLiteral("favoris.ini")), QByteArray("A > B > 1\r\n"));
}

void TestFavoris::fichierNonInscriptible() {
    Banc b;
    ecrit(b.dossier() + QStringLiteral("favoris.ini"), "A\r\n");
    listes(b.f()).chargeFavoris();
    QFile::remove(b.dossier() + QStringLiteral("favoris.ini"));
    // A folder now bears the file's name, so opening it for writing fails whatever rights the user
    // running the tests has.
    QVERIFY(QDir(b.dossier()).mkdir(QStringLiteral("favoris.ini")));
    b.repondeur.repond();
    listes(b.f()).sauveFavoris();
    const BoiteVue v = b.repondeur.derniere();
    QCOMPARE(v.icone, QMessageBox::Critical);
    // Only the start of the title is compared, as the number depends on the error met.
    QVERIFY(v.titre.startsWith(QStringLiteral("Erreur n°")));
    QVERIFY(!v.texte.isEmpty());
    // A failed save leaves the list on screen as it was.
    QCOMPARE(entrees(controle<QComboBox>(&b.f(), "favoris")), QStringList{"A"});
}

void TestFavoris::ouverture_data() {
    QTest::addColumn<QString>("liste"); // the list's objectName
    QTest::addColumn<QString>("entree");
    QTest::addColumn<bool>("parBouton");
    QTest::addColumn<QString>("requete"); // "" when the opening fails with the index error
    QTest::addColumn<QString>("dessin");
    // The last piece is asked as a number, "007" giving 7.txt, while the drawing's title keeps its
    // zeros.
    QTest::newRow("favori") << "favoris"
                            << "Paysages > Montagnes > 007" << false
                            << "aff=dessin&filename=Paysages/Montagnes/7.txt"
                            << "Paysages > Montagnes > 007";
    QTest::newRow("historique, bouton OK")
        << "historique"
        << "Paysages > Montagnes > 007" << true << "aff=dessin&filename=Paysages/Montagnes/7.txt"
        << "Paysages > Montagnes > 007";
    // A fourth piece is dropped from both the request and the title; "c", which is not a number,
    // goes into the file name unchanged.
    QTest::newRow("quatre morceaux") << "favoris"
                                     << "a > b > c > d" << true << "aff=dessin&filename=a/b/c.txt"
                                     << "a > b > c";
    QTest::newRow("deux morceaux") << "favoris"
                                   << "a > b" << true << ""
                                   << "";
    // Slashes do not separate: "a/b/c" counts as one piece and fails as the two-piece entry does.
    QTest::newRow("sans separateur") << "favoris"
                                     << "a/b/c" << false << ""
                                     << "";
}

void TestFavoris::ouverture() {
    QFETCH(QString, liste);
    QFETCH(QString, entree);
    QFETCH(bool, parBouton);
    QFETCH(QString, requete);
    QFETCH(QString, dessin);
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=dessin"), "1|2|3|[F]x");
    connecte(b.f());
    QComboBox* c = b.controle<QComboBox>(liste);
    QVERIFY(c);
    // The extra entry comes first because Qt selects the first item added to an empty list. The
    // tested one is then at index 1, and choosing it is a real change that emits the signal.
    listes(b.f()).remplitListes([&] {
        c->addItem(QStringLiteral("autre > x > 1"));
        c->addItem(entree);
    });
    // Connecting sends requests of its own; they are forgotten so that the counts below concern
    // the opening alone.
    b.serveur.effaceRequetes();
    if (parBouton) {
        // Selected as part of a filling, the entry opens nothing by itself, which leaves the
        // opening to the button.
        listes(b.f()).remplitListes([&] { c->setCurrentIndex(1); });
        QCOMPARE(b.serveur.requetes().size(), 0);
    }
    if (requete.isEmpty())
        b.repondeur.repond(); // the index error
    if (parBouton)
        b.controle<QPushButton>(liste == QLatin1String("historique")
                                    ? QStringLiteral("boutonHistorique")
                                    : QStringLiteral("boutonFavoris"))
            ->click();
    else
        c->setCurrentIndex(1); // the user's choice
    // No readied answer may be left over: in the failing rows this shows that the box did appear.
    QCOMPARE(b.repondeur.enAttente(), 0);
    const QStringList r = b.serveur.requetesCommencantPar(QStringLiteral("aff=dessin"));
    if (requete.isEmpty()) {
        QCOMPARE(r.size(), 0);
        QCOMPARE(b.repondeur.derniere().titre, QStringLiteral("Erreur n°9"));
        QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Critical);
        QCOMPARE(dessinsOuverts(b.f()), QStringList{});
        QCOMPARE(c->currentText(), entree);
    } else {
        QCOMPARE(r.size(), 1);
        // The "&" marks the end of the file name, so a longer name starting the same way would not
        // pass.
        QVERIFY(r[0].startsWith(requete + QLatin1Char('&')));
        QCOMPARE(dessinsOuverts(b.f()), QStringList{dessin});
        // The opening goes on top of the history once more.
        QCOMPARE(controle<QComboBox>(&b.f(), "historique")->itemText(0), dessin);
        QCOMPARE(controle<QComboBox>(&b.f(), "historique")->currentIndex(), 0);
    }
}

void TestFavoris::avantConnexion() {
    Banc b;
    listes(b.f()).remplitListes([&] {
        controle<QComboBox>(&b.f(), "historique")->addItem(QStringLiteral("x > y > 1"));
        controle<QComboBox>(&b.f(), "historique")
            ->addItem(QStringLiteral("Paysages > Montagnes > 007"));
    });
    b.repondeur.repond();
    // Moves from index 0 to 1 outside any filling, so it counts as the user's choice and meets the
    // connection check.
    controle<QComboBox>(&b.f(), "historique")->setCurrentIndex(1);
    const BoiteVue v = b.repondeur.derniere();
    QCOMPARE(v.texte, QStringLiteral("Vous devez être connecté."));
    QCOMPARE(v.titre, QStringLiteral("Erreur n°99"));
    QCOMPARE(v.icone, QMessageBox::Critical);
    QCOMPARE(b.serveur.requetes().size(), 0);
    QCOMPARE(dessinsOuverts(b.f()), QStringList{});
    // The list keeps the user's choice.
    QCOMPARE(controle<QComboBox>(&b.f(), "historique")->currentIndex(), 1);
}

void TestFavoris::choixPendantRemplissage() {
    Banc b;
    // Connected first, so that the lack of a request below is due to the filling and not to a
    // refusal.
    connecte(b.f());
    listes(b.f()).remplitListes([&] {
        controle<QComboBox>(&b.f(), "favoris")->addItem(QStringLiteral("a > b > 1"));
        controle<QComboBox>(&b.f(), "favoris")->addItem(QStringLiteral("a > b > 2"));
        controle<QComboBox>(&b.f(), "favoris")->setCurrentIndex(1);
    });
    QCOMPARE(b.serveur.requetesCommencantPar(QStringLiteral("aff=dessin")).size(), 0);
    QCOMPARE(b.repondeur.vues().size(), 0);
}

LUMENAR_TEST_MAIN(TestFavoris)
#include "test_favoris.moc"
