// SPDX-License-Identifier: GPL-3.0-or-later
#include "banc.h"
#include "drawing/fenetredessin.h"
#include "gallery/serveur.h"
#include "platform/plateforme.h"
#include "resources/icones.h"
#include "search/fenetrerecherche.h"
#include "testmain.h"

#include <QHeaderView>
#include <QMdiSubWindow>
#include <QSettings>
#include <QtTest>

namespace {
// A search window of a connected browser.
FenetreRecherche* nouvelleRecherche(Banc& b) {
    // The browser is connected before the window is made, and the window is then handed to the
    // main window's host. The tests use the returned pointer but don't delete it. Each call adds
    // another window, even on the same bench.
    connecte(b.f());
    auto* r = new FenetreRecherche;
    hote(b.f()).ajouteEnfant(r);
    return r;
}

// Gives the rows from top to bottom as they are shown, so it reflects the sort order. The three
// columns are joined by bars, as in "chat01|Dessin|Animaux/Chats", and an empty column leaves its
// bar: "Recherche en cours...||".
QStringList rangs(const FenetreRecherche* r) {
    QStringList l;
    for (int i = 0; i < controle<QTreeWidget>(r, "listeResultats")->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = controle<QTreeWidget>(r, "listeResultats")->topLevelItem(i);
        l << it->text(0) + QLatin1Char('|') + it->text(1) + QLatin1Char('|') + it->text(2);
    }
    return l;
}

// QIcon has no comparison of its own, so both are drawn at 16 by 16 and compared pixel by pixel.
// Two icons made separately from one picture count as the same here.
bool memeIcone(const QIcon& a, const QIcon& b) {
    return a.pixmap(16, 16).toImage() == b.pixmap(16, 16).toImage();
}

// Lists the search requests the stub server received, cut before "&tm=" so that the tests can
// compare the part that depends on the query. A request without that parameter would be kept
// whole.
QStringList requetesRech(const Banc& b) {
    QStringList l;
    for (const QString& q : b.serveur.requetesCommencantPar(QStringLiteral("aff=rech")))
        l << q.left(q.indexOf(QLatin1String("&tm=")));
    return l;
}

// Sends a real mouse click to the middle of a header section, so the header's own handling runs as
// it does for a user. The position is relative to the viewport and so takes scrolling into
// account.
void cliqueEntete(FenetreRecherche* r, int colonne) {
    QHeaderView* h = controle<QTreeWidget>(r, "listeResultats")->header();
    const QPoint p(h->sectionViewportPosition(colonne) + h->sectionSize(colonne) / 2,
                   h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
}
} // namespace

// Except for ligne(), which calls the line parser directly, the tests drive a whole browser
// against a stub server: a canned "aff=rech" reply goes in, and the rows, the count, the log and
// the recorded requests are read back.
class TestRecherche : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Set once for the whole run: the clock stays at 100, so nothing taken from it differs
        // between two requests.
        serveur::remplaceHorloge([] { return 100; });
    }
    // Runs before every test and every data row, so no setting saved by one can change the window
    // of the next.
    void init() { Banc::effaceReglages(QStringLiteral("Lumenar")); }

    void ligne_data();
    void ligne();
    void fenetre();
    void reponse_data();
    void reponse();
    void comptes_data();
    void comptes();
    void requeteRognee();
    void requeteVide();
    void caracteresReserves();
    void tri();
    void triGardePourNouvelleRecherche();
    void doubleClic_data();
    void doubleClic();
    void disposition();
    void entree();
    void depuisLaFenetrePrincipale();
};

// A reply line is a path, a comma and a kind: 0 for a category, 1 for a subcategory, 2 for a
// drawing. "rang" holds the expected name, type and parent joined by bars, "lien" the path that
// the row opens.
void TestRecherche::ligne_data() {
    QTest::addColumn<QString>("ligne");
    QTest::addColumn<QString>("rang"); // "" when the line gives no row
    QTest::addColumn<int>("icone");
    QTest::addColumn<QString>("lien");
    QTest::newRow("categorie") << "Animaux,0"
                               << "Animaux|Catégorie|-" << 1 << "Animaux";
    QTest::newRow("sous-categorie") << "Animaux/Chats,1"
                                    << "Chats|Sous-catégorie|Animaux" << 1 << "Animaux/Chats";
    // The path is cut at its last bar into "Animaux/Chats" and "chat01.txt", the name loses its
    // last four characters, and the link joins the two again without the extension.
    QTest::newRow("dessin") << "Animaux/Chats/chat01.txt,2"
                            << "chat01|Dessin|Animaux/Chats" << 2 << "Animaux/Chats/chat01";
    QTest::newRow("A/B/nom.txt") << "A/B/nom.txt,2"
                                 << "nom|Dessin|A/B" << 2 << "A/B/nom";
    // Replies may end their lines with CR LF. If the parser gets a line with its CR still on, the
    // CR must not count as part of it.
    QTest::newRow("CR final") << "A,0\r"
                              << "A|Catégorie|-" << 1 << "A";
    // A kind with a fraction is rounded, and a half goes to the even neighbour: 1.5 and 2.5 both
    // give 2, while 0.5 gives 0.
    QTest::newRow("1.5 est un dessin") << "A/B/dessin.txt,1.5"
                                       << "dessin|Dessin|A/B" << 2 << "A/B/dessin";
    QTest::newRow("0.5 est une categorie") << "A,0.5"
                                           << "A|Catégorie|-" << 1 << "A";
    QTest::newRow("2.5 est un dessin") << "A/B/x.txt,2.5"
                                       << "x|Dessin|A/B" << 2 << "A/B/x";
    QTest::newRow("blancs devant le genre") << "A/B,  1"
                                            << "B|Sous-catégorie|A" << 1 << "A/B";
    // A kind that is no number counts as 0, so the line is still a row: a category.
    QTest::newRow("texte: genre 0") << "A,abc"
                                    << "A|Catégorie|-" << 1 << "A";
    // The second comma ends the kind. Taken for a decimal comma, it would give 0.9, rounded to 1:
    // a subcategory, which without a bar would be refused.
    QTest::newRow("seconde virgule") << "A,0,9"
                                     << "A|Catégorie|-" << 1 << "A";
    QTest::newRow("derniere barre") << "A/B/C,1"
                                    << "C|Sous-catégorie|A/B" << 1 << "A/B/C";
    // Four characters are just enough: taking them off leaves an empty name, and the line still
    // counts. The link then ends in a bar. The three characters of "x.t" further down are too few.
    QTest::newRow("nom de 4 caracteres") << "A/B/.txt,2"
                                         << "|Dessin|A/B" << 2 << "A/B/";
    // Blanks belong to the name and are not trimmed, although a line made of blanks alone gives no
    // row.
    QTest::newRow("espaces gardes") << " A ,0"
                                    << " A |Catégorie|-" << 1 << " A ";
    QTest::newRow("vide") << ""
                          << "" << 0 << "";
    QTest::newRow("espaces") << "   "
                             << "" << 0 << "";
    QTest::newRow("sans virgule") << "Animaux"
                                  << "" << 0 << "";
    QTest::newRow("CR seul") << "\r"
                             << "" << 0 << "";
    // Subcategories and drawings need a parent, which is what stands before the last bar. Without
    // a bar the line is refused, while a category does without one.
    QTest::newRow("sous-categorie sans barre") << "Animaux,1"
                                               << "" << 0 << "";
    QTest::newRow("dessin sans barre") << "chat.txt,2"
                                       << "" << 0 << "";
    QTest::newRow("nom trop court") << "A/B/x.t,2"
                                    << "" << 0 << "";
    // From here on the kinds lie outside 0 to 2 and give no row. 1e300 fits in no integer type, so
    // its range matters before any conversion.
    QTest::newRow("genre 3") << "A,3"
                             << "" << 0 << "";
    QTest::newRow("genre -1") << "A,-1"
                              << "" << 0 << "";
    QTest::newRow("genre enorme") << "A,1e300"
                                  << "" << 0 << "";
}

void TestRecherche::ligne() {
    QFETCH(QString, ligne);
    QFETCH(QString, rang);
    QFETCH(int, icone);
    QFETCH(QString, lien);
    const std::optional<LigneResultat> r = lisLigneResultat(ligne);
    // An empty "rang" stands for a refused line, and the test ends there; the icon and link
    // columns of such rows are only fillers.
    QCOMPARE(r.has_value(), !rang.isEmpty());
    if (!r)
        return;
    QCOMPARE(r->nom + QLatin1Char('|') + r->type + QLatin1Char('|') + r->parent, rang);
    QCOMPARE(r->icone, icone);
    // The link is put together from the parts. For a category the parent shown is "-", which must
    // not find its way into it.
    QCOMPARE(r->lien(), lien);
}

void TestRecherche::fenetre() {
    Banc b;
    FenetreRecherche* r = nouvelleRecherche(b);
    QCOMPARE(r->windowTitle(), QStringLiteral("Recherche"));
    QCOMPARE(controle<QPushButton>(r, "boutonRecherche")->text(), QStringLiteral("OK"));
    QCOMPARE(controle<QLabel>(r, "compteResultats")->text(), QString());
    QCOMPARE(controle<QTreeWidget>(r, "listeResultats")->headerItem()->text(0),
             QStringLiteral("Nom"));
    QCOMPARE(controle<QTreeWidget>(r, "listeResultats")->headerItem()->text(1),
             QStringLiteral("Type"));
    QCOMPARE(controle<QTreeWidget>(r, "listeResultats")->headerItem()->text(2),
             QStringLiteral("Catégorie/Sous Catégorie"));
    // The expected sizes go through plateforme::px() like those of the window, so the test doesn't
    // depend on the scale of the screen.
    for (int c = 0; c < 3; ++c)
        QCOMPARE(controle<QTreeWidget>(r, "listeResultats")->columnWidth(c), plateforme::px(3000));
    QCOMPARE(
        controle<QLineEdit>(r, "champRecherche")->geometry(),
        QRect(plateforme::px(120), plateforme::px(120), plateforme::px(2775), plateforme::px(285)));
    // Sorting stays off until a header is clicked, which is why a first search shows the server's
    // order.
    QVERIFY(!controle<QTreeWidget>(r, "listeResultats")->isSortingEnabled());
    QVERIFY(!controle<QLineEdit>(r, "champRecherche")->accessibleName().isEmpty());
}

void TestRecherche::reponse_data() {
    QTest::addColumn<QByteArray>("corps");
    QTest::addColumn<QStringList>("attendu");
    // Several bodies must give these same three rows: the line endings and the bad lines between
    // them make no difference.
    const QStringList trois{"Animaux|Catégorie|-", "Chats|Sous-catégorie|Animaux",
                            "chat01|Dessin|Animaux/Chats"};
    QTest::newRow("LF") << QByteArray("Animaux,0\nAnimaux/Chats,1\nAnimaux/Chats/chat01.txt,2\n")
                        << trois;
    QTest::newRow("CR LF") << QByteArray(
                                  "Animaux,0\r\nAnimaux/Chats,1\r\nAnimaux/Chats/chat01.txt,2\r\n")
                           << trois;
    // Blank lines, a line without a comma and the unknown kind 7 are passed over one by one; the
    // lines after them are still read.
    QTest::newRow("lignes blanches et fautives")
        << QByteArray("\n   \nAnimaux,0\n\r\nsans virgule\nAnimaux/Chats,1\nX,7\n"
                      "Animaux/Chats/chat01.txt,2\n\n")
        << trois;
    QTest::newRow("sans LF final") << QByteArray("Animaux,0") << QStringList{"Animaux|Catégorie|-"};
    // Byte EA is "ê" in Windows-1252 and would not be valid UTF-8 here. In the literal, each
    // escape ends by itself because "t" and "n" are not hexadecimal digits.
    QTest::newRow("Windows-1252") << QByteArray("For\xeats/Ch\xeanes,1\n")
                                  << QStringList{"Chênes|Sous-catégorie|Forêts"};
}

void TestRecherche::reponse() {
    QFETCH(QByteArray, corps);
    QFETCH(QStringList, attendu);
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=rech"), corps);
    FenetreRecherche* r = nouvelleRecherche(b);
    // What the window shows while the request runs.
    QStringList pendant;
    // The timer can only fire in an event loop, which here is the one that runs while the search
    // waits for its reply. It therefore records the rows in the middle of the click below.
    QTimer::singleShot(0, r, [&] { pendant = rangs(r); });
    controle<QLineEdit>(r, "champRecherche")->setText(QStringLiteral("chat"));
    // click() returns once the search is over, so both the recorded rows and the final ones can be
    // checked at once.
    controle<QPushButton>(r, "boutonRecherche")->click();
    QCOMPARE(pendant, QStringList{"Recherche en cours...||"});
    QCOMPARE(rangs(r), attendu);
    for (int i = 0; i < controle<QTreeWidget>(r, "listeResultats")->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = controle<QTreeWidget>(r, "listeResultats")->topLevelItem(i);
        // Picture 2 is for drawings, picture 1 for both kinds of category. "3 - image" is then the
        // other one: comparing with it shows that the two pictures really differ.
        const int image = it->text(1) == QLatin1String("Dessin") ? 2 : 1;
        QVERIFY(memeIcone(it->icon(0), icones::liste(image)));
        QVERIFY(!memeIcone(it->icon(0), icones::liste(3 - image)));
        // Made once: every row shows the very picture of its kind, none is drawn again.
        QCOMPARE(it->icon(0).cacheKey(), icones::liste(image).cacheKey());
    }
}

// French uses the singular for 0 as well as for 1, so the plural begins at 2, in the label and in
// the log alike.
void TestRecherche::comptes_data() {
    QTest::addColumn<QByteArray>("corps");
    QTest::addColumn<QString>("resultats");
    QTest::addColumn<QString>("journal");
    QTest::newRow("0") << QByteArray("\n") << "0 élément trouvé !"
                       << "Recherche terminée (0 rép.)";
    QTest::newRow("1") << QByteArray("A,0\n") << "1 élément trouvé !"
                       << "Recherche terminée (1 rép.)";
    QTest::newRow("2") << QByteArray("A,0\nB,0\n") << "2 éléments trouvés !"
                       << "Recherche terminée (2 réps.)";
    // The same line twelve times gives twelve: repeated results are counted, not merged.
    QTest::newRow("12") << QByteArray("A,0\n").repeated(12) << "12 éléments trouvés !"
                        << "Recherche terminée (12 réps.)";
}

void TestRecherche::comptes() {
    QFETCH(QByteArray, corps);
    QFETCH(QString, resultats);
    QFETCH(QString, journal);
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=rech"), corps);
    FenetreRecherche* r = nouvelleRecherche(b);
    // The log already holds the lines of the connection. Remembering its length lets the check
    // look at what the search itself has added, to the last character.
    const qsizetype avant = b.f().texteJournal().size();
    controle<QLineEdit>(r, "champRecherche")->setText(QStringLiteral("chat"));
    r->cherche();
    QCOMPARE(controle<QLabel>(r, "compteResultats")->text(), resultats);
    // The text gets longer with the result, so the label must have grown with it or the end would
    // be cut off.
    QVERIFY(controle<QLabel>(r, "compteResultats")->width() >=
            controle<QLabel>(r, "compteResultats")->sizeHint().width());
    QCOMPARE(b.f().texteJournal().mid(avant),
             QStringLiteral(">Recherche de 'chat' en cours...\r\n>") + journal +
                 QStringLiteral("\r\n"));
}

void TestRecherche::requeteRognee() {
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=rech"), "A,0\n");
    FenetreRecherche* r = nouvelleRecherche(b);
    // The trimmed text goes to the server and is also written back into the field, so the user
    // sees what was really searched for.
    controle<QLineEdit>(r, "champRecherche")->setText(QStringLiteral("  chat  "));
    r->cherche();
    QCOMPARE(controle<QLineEdit>(r, "champRecherche")->text(), QStringLiteral("chat"));
    QCOMPARE(requetesRech(b), QStringList{"aff=rech&req=chat"});
}

void TestRecherche::requeteVide() {
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=rech"), "A,0\nB,0\n");
    FenetreRecherche* r = nouvelleRecherche(b);
    controle<QLineEdit>(r, "champRecherche")->setText(QStringLiteral("chat"));
    r->cherche();
    const QString journal = b.f().texteJournal();
    // A query of blanks is emptied in the field and goes no further: the one request counted below
    // is that of the first search, and its rows, its count and the log stay as they were.
    controle<QLineEdit>(r, "champRecherche")->setText(QStringLiteral("    "));
    r->cherche();
    QCOMPARE(controle<QLineEdit>(r, "champRecherche")->text(), QString());
    QCOMPARE(requetesRech(b).size(), 1);
    QCOMPARE(b.f().texteJournal(), journal);
    QCOMPARE(rangs(r).size(), 2);
    QCOMPARE(controle<QLabel>(r, "compteResultats")->text(),
             QStringLiteral("2 éléments trouvés !"));
}

void TestRecherche::caracteresReserves() {
    Banc b;
    FenetreRecherche* r = nouvelleRecherche(b);
    // Nothing fetched: no rows, the same words as a search without matches.
    b.serveur.definitReponse(QStringLiteral("aff=rech"), "", 500);
    controle<QLineEdit>(r, "champRecherche")->setText(QStringLiteral("a&b#c=d e"));
    r->cherche();
    // Unescaped, "&" would begin another parameter and "#" would cut the address short. The blank
    // is sent as "%20", not as "+". The field keeps the text as it was typed.
    QCOMPARE(requetesRech(b), QStringList{"aff=rech&req=a%26b%23c%3Dd%20e"});
    QCOMPARE(controle<QLineEdit>(r, "champRecherche")->text(), QStringLiteral("a&b#c=d e"));
    QCOMPARE(controle<QLabel>(r, "compteResultats")->text(), QStringLiteral("0 élément trouvé !"));
}

void TestRecherche::tri() {
    Banc b;
    // The reply is out of order in each column, so the server's order can't be mistaken for a
    // sorted one.
    b.serveur.definitReponse(QStringLiteral("aff=rech"), "B/x/m.txt,2\nA,0\nC/y,1\n");
    FenetreRecherche* r = nouvelleRecherche(b);
    controle<QLineEdit>(r, "champRecherche")->setText(QStringLiteral("x"));
    r->cherche();
    QCOMPARE(rangs(r), (QStringList{"m|Dessin|B/x", "A|Catégorie|-", "y|Sous-catégorie|C"}));
    QHeaderView* h = controle<QTreeWidget>(r, "listeResultats")->header();

    // The first click on "Nom" finds it already the sort column: descending.
    cliqueEntete(r, 0);
    QVERIFY(controle<QTreeWidget>(r, "listeResultats")->isSortingEnabled());
    QCOMPARE(rangs(r), (QStringList{"y|Sous-catégorie|C", "m|Dessin|B/x", "A|Catégorie|-"}));
    QCOMPARE(h->sortIndicatorSection(), 0);
    QCOMPARE(h->sortIndicatorOrder(), Qt::DescendingOrder);
    cliqueEntete(r, 0);
    QCOMPARE(rangs(r), (QStringList{"A|Catégorie|-", "m|Dessin|B/x", "y|Sous-catégorie|C"}));
    QCOMPARE(h->sortIndicatorOrder(), Qt::AscendingOrder);

    // Another column starts ascending, a second click makes it descending.
    cliqueEntete(r, 1);
    // Type sorts as Catégorie, Dessin, Sous-catégorie, which gives the same order as the names
    // did. The next click, to descending, is what tells the two orders apart from the rows.
    QCOMPARE(rangs(r), (QStringList{"A|Catégorie|-", "m|Dessin|B/x", "y|Sous-catégorie|C"}));
    QCOMPARE(h->sortIndicatorSection(), 1);
    QCOMPARE(h->sortIndicatorOrder(), Qt::AscendingOrder);
    cliqueEntete(r, 1);
    QCOMPARE(rangs(r), (QStringList{"y|Sous-catégorie|C", "m|Dessin|B/x", "A|Catégorie|-"}));
    QCOMPARE(h->sortIndicatorOrder(), Qt::DescendingOrder);
    cliqueEntete(r, 2);
    // In the last column "-" comes before the letters, so the category, which has no parent, is
    // first.
    QCOMPARE(rangs(r), (QStringList{"A|Catégorie|-", "m|Dessin|B/x", "y|Sous-catégorie|C"}));
    QCOMPARE(r->colonneTri(), 2);
    QCOMPARE(r->ordreTri(), Qt::AscendingOrder);
}

void TestRecherche::triGardePourNouvelleRecherche() {
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=rech"), "A,0\nB,0\n");
    FenetreRecherche* r = nouvelleRecherche(b);
    controle<QLineEdit>(r, "champRecherche")->setText(QStringLiteral("x"));
    r->cherche();
    // One click leaves this window sorted by name, descending, which is the state that must
    // outlive the next search.
    cliqueEntete(r, 0);
    // Each window has its own sort state.
    FenetreRecherche* autre = nouvelleRecherche(b);
    QVERIFY(!autre->triActif());
    QCOMPARE(autre->ordreTri(), Qt::AscendingOrder);
    b.serveur.definitReponse(QStringLiteral("aff=rech"), "C,0\nD,0\nA,0\n");
    // The server sends C, D, A and the rows show D, C, A: new results are put in the order chosen
    // before, without another click.
    r->cherche();
    QCOMPARE(rangs(r), (QStringList{"D|Catégorie|-", "C|Catégorie|-", "A|Catégorie|-"}));
}

void TestRecherche::doubleClic_data() {
    QTest::addColumn<int>("rang");
    QTest::addColumn<QString>("corps");
    QTest::addColumn<QString>("dessin");
    QTest::newRow("categorie") << 0 << "A"
                               << "";
    QTest::newRow("sous-categorie") << 1 << "A/B"
                                    << "";
    QTest::newRow("dessin") << 2 << "A/B/nom"
                            << "A > B > nom";
}

void TestRecherche::doubleClic() {
    QFETCH(int, rang);
    QFETCH(QString, corps);
    QFETCH(QString, dessin);
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=rech"), "A,0\nA/B,1\nA/B/nom.txt,2\n");
    b.serveur.definitReponse(QStringLiteral("aff=dessin"), "1|2|3|[F]x");
    FenetreRecherche* r = nouvelleRecherche(b);
    controle<QLineEdit>(r, "champRecherche")->setText(QStringLiteral("x"));
    r->cherche();
    const QString avant = b.f().texteJournal();

    // Nothing selected: nothing happens.
    controle<QTreeWidget>(r, "listeResultats")->clearSelection();
    r->ouvreResultat();
    QCOMPARE(b.f().texteJournal(), avant);

    QTreeWidgetItem* it = controle<QTreeWidget>(r, "listeResultats")->topLevelItem(rang);
    // The rectangle is in viewport coordinates, so the clicks below have to go to the viewport and
    // not to the list itself.
    const QRect zone = controle<QTreeWidget>(r, "listeResultats")->visualItemRect(it);
    // A real double-click: press, release, then the double-click press and its release.
    QTest::mouseClick(controle<QTreeWidget>(r, "listeResultats")->viewport(), Qt::LeftButton, {},
                      zone.center());
    QTest::mouseDClick(controle<QTreeWidget>(r, "listeResultats")->viewport(), Qt::LeftButton, {},
                       zone.center());
    // Only the first and the last line logged since the click are checked; what is logged between
    // them is left open.
    QVERIFY(b.f()
                .texteJournal()
                .mid(avant.size())
                .startsWith(QStringLiteral(">Exécution du lien 'zaq://") + corps +
                            QStringLiteral("'...\r\n")));
    QVERIFY(b.f().texteJournal().endsWith(QStringLiteral(">Lien exécuté.\r\n")));
    QStringList dessins;
    // The search window is in the same area. The cast gives null for any window that is not a
    // drawing, so only drawings are collected.
    for (QMdiSubWindow* s : controle<QMdiArea>(&b.f(), "zoneMdi")->subWindowList())
        if (auto* g = qobject_cast<FenetreDessin*>(s->widget()))
            dessins << g->chemin();
    QCOMPARE(dessins, dessin.isEmpty() ? QStringList{} : QStringList{dessin});
    // The rows stay as they were.
    QCOMPARE(rangs(r).size(), 3);
}

void TestRecherche::disposition() {
    Banc b;
    FenetreRecherche* r = nouvelleRecherche(b);
    r->resize(700, 400);
    const int gauche = controle<QTreeWidget>(r, "listeResultats")->x();
    // The left margin is repeated on the right and at the bottom. With a left edge of 8, the list
    // would be 700 - 16 = 684 wide, and its height would stop 8 above the window's edge.
    QCOMPARE(controle<QTreeWidget>(r, "listeResultats")->geometry(),
             QRect(gauche, controle<QTreeWidget>(r, "listeResultats")->y(), 700 - 2 * gauche,
                   400 - controle<QTreeWidget>(r, "listeResultats")->y() - gauche));
    // Too small: the list keeps its size.
    const QSize avant = controle<QTreeWidget>(r, "listeResultats")->size();
    // At this size the same sum can't work: with a left edge of 8 the width would be 10 - 16 = -6.
    r->resize(10, 10);
    QCOMPARE(controle<QTreeWidget>(r, "listeResultats")->size(), avant);
}

void TestRecherche::entree() {
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=rech"), "A,0\n");
    FenetreRecherche* r = nouvelleRecherche(b);
    controle<QLineEdit>(r, "champRecherche")->setFocus();
    // The button is the default one only while the field has the focus. The focus may take a turn
    // of the event loop to arrive, so the check waits, and the keys are sent after it.
    QTRY_VERIFY(controle<QPushButton>(r, "boutonRecherche")->isDefault());
    QTest::keyClicks(controle<QLineEdit>(r, "champRecherche"), QStringLiteral("chat"));
    QTest::keyClick(controle<QLineEdit>(r, "champRecherche"), Qt::Key_Return);
    QCOMPARE(requetesRech(b), QStringList{"aff=rech&req=chat"});
    controle<QTreeWidget>(r, "listeResultats")->setFocus();
    QTRY_VERIFY(!controle<QPushButton>(r, "boutonRecherche")->isDefault());
    // With the focus in the list, Return belongs to the list: the number of requests must stay at
    // one.
    QTest::keyClick(controle<QTreeWidget>(r, "listeResultats"), Qt::Key_Return);
    QCOMPARE(requetesRech(b).size(), 1);
}

void TestRecherche::depuisLaFenetrePrincipale() {
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=rech"), "A,0\nA/B,1\n");
    connecte(b.f());
    // The main window has a search field of its own, with the same object name as the one in the
    // search window, so the parent given to controle() decides which is meant.
    controle<QLineEdit>(&b.f(), "champRecherche")->setText(QStringLiteral(" chat "));
    cherche(b.f());
    controle<QLineEdit>(&b.f(), "champRecherche")->setText(QStringLiteral("chien"));
    cherche(b.f());
    QList<FenetreRecherche*> fenetres;
    // Creation order makes the first entry the window of the first search. Every sub-window is
    // added, whatever its kind, so one that had no business here would upset the count.
    for (QMdiSubWindow* s :
         controle<QMdiArea>(&b.f(), "zoneMdi")->subWindowList(QMdiArea::CreationOrder))
        fenetres << qobject_cast<FenetreRecherche*>(s->widget());
    QCOMPARE(fenetres.size(), 2);
    // The second search has opened a window of its own instead of reusing the first, whose query
    // and results are still there. The blanks around "chat" are gone, as for a search typed in the
    // window.
    QCOMPARE(controle<QLineEdit>(fenetres[0], "champRecherche")->text(), QStringLiteral("chat"));
    QCOMPARE(controle<QLineEdit>(fenetres[1], "champRecherche")->text(), QStringLiteral("chien"));
    QCOMPARE(controle<QLabel>(fenetres[0], "compteResultats")->text(),
             QStringLiteral("2 éléments trouvés !"));
    QCOMPARE(requetesRech(b), (QStringList{"aff=rech&req=chat", "aff=rech&req=chien"}));
}

LUMENAR_TEST_MAIN(TestRecherche)
#include "test_recherche.moc"
