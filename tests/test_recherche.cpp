#include "accesgaleries.h"
#include "banc.h"
#include "formgal.h"
#include "formrech.h"
#include "icones.h"
#include "plateforme.h"
#include "testmain.h"

#include <QHeaderView>
#include <QMdiSubWindow>
#include <QSettings>
#include <QtTest>

namespace {
// A search window of a connected browser.
FormRech* nouvelleRecherche(Banc& b) {
    b.f().bConnecte = true;
    auto* r = new FormRech;
    b.f().ajouteEnfant(r);
    return r;
}

QStringList rangs(const FormRech* r) {
    QStringList l;
    for (int i = 0; i < r->ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = r->ListView1->topLevelItem(i);
        l << it->text(0) + QLatin1Char('|') + it->text(1) + QLatin1Char('|') + it->text(2);
    }
    return l;
}

bool memeIcone(const QIcon& a, const QIcon& b) {
    return a.pixmap(16, 16).toImage() == b.pixmap(16, 16).toImage();
}

QStringList requetesRech(const Banc& b) {
    QStringList l;
    for (const QString& q : b.serveur.requetesCommencantPar(QStringLiteral("aff=rech")))
        l << q.left(q.indexOf(QLatin1String("&tm=")));
    return l;
}

void cliqueEntete(FormRech* r, int colonne) {
    QHeaderView* h = r->ListView1->header();
    const QPoint p(h->sectionViewportPosition(colonne) + h->sectionSize(colonne) / 2,
                   h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
}
} // namespace

class TestRecherche : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        AccesGaleries::remplacerHorloge([] { return 100; });
    }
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

void TestRecherche::ligne_data() {
    QTest::addColumn<QString>("ligne");
    QTest::addColumn<QString>("rang"); // "" when the line gives no row
    QTest::addColumn<int>("icone");
    QTest::addColumn<QString>("lien");
    QTest::newRow("categorie") << "Animaux,0"
                               << "Animaux|Catégorie|-" << 1 << "Animaux";
    QTest::newRow("sous-categorie") << "Animaux/Chats,1"
                                    << "Chats|Sous-catégorie|Animaux" << 1 << "Animaux/Chats";
    QTest::newRow("dessin") << "Animaux/Chats/chat01.txt,2"
                            << "chat01|Dessin|Animaux/Chats" << 2 << "Animaux/Chats/chat01";
    QTest::newRow("A/B/nom.txt") << "A/B/nom.txt,2"
                                 << "nom|Dessin|A/B" << 2 << "A/B/nom";
    QTest::newRow("CR final") << "A,0\r"
                              << "A|Catégorie|-" << 1 << "A";
    QTest::newRow("1.5 est un dessin") << "A/B/dessin.txt,1.5"
                                       << "dessin|Dessin|A/B" << 2 << "A/B/dessin";
    QTest::newRow("0.5 est une categorie") << "A,0.5"
                                           << "A|Catégorie|-" << 1 << "A";
    QTest::newRow("2.5 est un dessin") << "A/B/x.txt,2.5"
                                       << "x|Dessin|A/B" << 2 << "A/B/x";
    QTest::newRow("blancs devant le genre") << "A/B,  1"
                                            << "B|Sous-catégorie|A" << 1 << "A/B";
    QTest::newRow("texte: genre 0") << "A,abc"
                                    << "A|Catégorie|-" << 1 << "A";
    QTest::newRow("seconde virgule") << "A,0,9"
                                     << "A|Catégorie|-" << 1 << "A";
    QTest::newRow("derniere barre") << "A/B/C,1"
                                    << "C|Sous-catégorie|A/B" << 1 << "A/B/C";
    QTest::newRow("nom de 4 caracteres") << "A/B/.txt,2"
                                         << "|Dessin|A/B" << 2 << "A/B/";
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
    QTest::newRow("sous-categorie sans barre") << "Animaux,1"
                                               << "" << 0 << "";
    QTest::newRow("dessin sans barre") << "chat.txt,2"
                                       << "" << 0 << "";
    QTest::newRow("nom trop court") << "A/B/x.t,2"
                                    << "" << 0 << "";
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
    QCOMPARE(r.has_value(), !rang.isEmpty());
    if (!r)
        return;
    QCOMPARE(r->nom + QLatin1Char('|') + r->type + QLatin1Char('|') + r->parent, rang);
    QCOMPARE(r->icone, icone);
    QCOMPARE(r->lien(), lien);
}

void TestRecherche::fenetre() {
    Banc b;
    FormRech* r = nouvelleRecherche(b);
    QCOMPARE(r->windowTitle(), QStringLiteral("Recherche"));
    QCOMPARE(r->ValideRech->text(), QStringLiteral("OK"));
    QCOMPARE(r->Resultats->text(), QString());
    QCOMPARE(r->ListView1->headerItem()->text(0), QStringLiteral("Nom"));
    QCOMPARE(r->ListView1->headerItem()->text(1), QStringLiteral("Type"));
    QCOMPARE(r->ListView1->headerItem()->text(2), QStringLiteral("Catégorie/Sous Catégorie"));
    for (int c = 0; c < 3; ++c)
        QCOMPARE(r->ListView1->columnWidth(c), plateforme::px(3000));
    QCOMPARE(r->TxtRech->geometry(), QRect(plateforme::px(120), plateforme::px(120),
                                           plateforme::px(2775), plateforme::px(285)));
    QVERIFY(!r->ListView1->isSortingEnabled());
    QVERIFY(!r->TxtRech->accessibleName().isEmpty());
}

void TestRecherche::reponse_data() {
    QTest::addColumn<QByteArray>("corps");
    QTest::addColumn<QStringList>("attendu");
    const QStringList trois{"Animaux|Catégorie|-", "Chats|Sous-catégorie|Animaux",
                            "chat01|Dessin|Animaux/Chats"};
    QTest::newRow("LF") << QByteArray("Animaux,0\nAnimaux/Chats,1\nAnimaux/Chats/chat01.txt,2\n")
                        << trois;
    QTest::newRow("CR LF") << QByteArray(
                                  "Animaux,0\r\nAnimaux/Chats,1\r\nAnimaux/Chats/chat01.txt,2\r\n")
                           << trois;
    QTest::newRow("lignes blanches et fautives")
        << QByteArray("\n   \nAnimaux,0\n\r\nsans virgule\nAnimaux/Chats,1\nX,7\n"
                      "Animaux/Chats/chat01.txt,2\n\n")
        << trois;
    QTest::newRow("sans LF final") << QByteArray("Animaux,0") << QStringList{"Animaux|Catégorie|-"};
    QTest::newRow("Windows-1252") << QByteArray("For\xeats/Ch\xeanes,1\n")
                                  << QStringList{"Chênes|Sous-catégorie|Forêts"};
}

void TestRecherche::reponse() {
    QFETCH(QByteArray, corps);
    QFETCH(QStringList, attendu);
    Banc b;
    b.serveur.definirReponse(QStringLiteral("aff=rech"), corps);
    FormRech* r = nouvelleRecherche(b);
    // What the window shows while the request runs.
    QStringList pendant;
    QTimer::singleShot(0, r, [&] { pendant = rangs(r); });
    r->TxtRech->setText(QStringLiteral("chat"));
    r->ValideRech->click();
    QCOMPARE(pendant, QStringList{"Recherche en cours...||"});
    QCOMPARE(rangs(r), attendu);
    for (int i = 0; i < r->ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = r->ListView1->topLevelItem(i);
        const int image = it->text(1) == QLatin1String("Dessin") ? 2 : 1;
        QVERIFY(memeIcone(it->icon(0), icones::liste(image)));
        QVERIFY(!memeIcone(it->icon(0), icones::liste(3 - image)));
    }
}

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
    QTest::newRow("12") << QByteArray("A,0\n").repeated(12) << "12 éléments trouvés !"
                        << "Recherche terminée (12 réps.)";
}

void TestRecherche::comptes() {
    QFETCH(QByteArray, corps);
    QFETCH(QString, resultats);
    QFETCH(QString, journal);
    Banc b;
    b.serveur.definirReponse(QStringLiteral("aff=rech"), corps);
    FormRech* r = nouvelleRecherche(b);
    r->TxtRech->setText(QStringLiteral("chat"));
    r->ValideRech_Click();
    QCOMPARE(r->Resultats->text(), resultats);
    QVERIFY(r->Resultats->width() >= r->Resultats->sizeHint().width());
    QCOMPARE(b.f().texteJournal(), QStringLiteral(">Recherche de 'chat' en cours...\r\n>") +
                                       journal + QStringLiteral("\r\n"));
}

void TestRecherche::requeteRognee() {
    Banc b;
    b.serveur.definirReponse(QStringLiteral("aff=rech"), "A,0\n");
    FormRech* r = nouvelleRecherche(b);
    r->TxtRech->setText(QStringLiteral("  chat  "));
    r->ValideRech_Click();
    QCOMPARE(r->TxtRech->text(), QStringLiteral("chat"));
    QCOMPARE(requetesRech(b), QStringList{"aff=rech&req=chat"});
}

void TestRecherche::requeteVide() {
    Banc b;
    b.serveur.definirReponse(QStringLiteral("aff=rech"), "A,0\nB,0\n");
    FormRech* r = nouvelleRecherche(b);
    r->TxtRech->setText(QStringLiteral("chat"));
    r->ValideRech_Click();
    const QString journal = b.f().texteJournal();
    r->TxtRech->setText(QStringLiteral("    "));
    r->ValideRech_Click();
    QCOMPARE(r->TxtRech->text(), QString());
    QCOMPARE(requetesRech(b).size(), 1);
    QCOMPARE(b.f().texteJournal(), journal);
    QCOMPARE(rangs(r).size(), 2);
    QCOMPARE(r->Resultats->text(), QStringLiteral("2 éléments trouvés !"));
}

void TestRecherche::caracteresReserves() {
    Banc b;
    FormRech* r = nouvelleRecherche(b);
    // Nothing fetched: no rows, the same words as a search without matches.
    b.serveur.definirReponse(QStringLiteral("aff=rech"), "", 500);
    r->TxtRech->setText(QStringLiteral("a&b#c=d e"));
    r->ValideRech_Click();
    QCOMPARE(requetesRech(b), QStringList{"aff=rech&req=a%26b%23c%3Dd%20e"});
    QCOMPARE(r->TxtRech->text(), QStringLiteral("a&b#c=d e"));
    QCOMPARE(r->Resultats->text(), QStringLiteral("0 élément trouvé !"));
}

void TestRecherche::tri() {
    Banc b;
    b.serveur.definirReponse(QStringLiteral("aff=rech"), "B/x/m.txt,2\nA,0\nC/y,1\n");
    FormRech* r = nouvelleRecherche(b);
    r->TxtRech->setText(QStringLiteral("x"));
    r->ValideRech_Click();
    QCOMPARE(rangs(r), (QStringList{"m|Dessin|B/x", "A|Catégorie|-", "y|Sous-catégorie|C"}));
    QHeaderView* h = r->ListView1->header();

    // The first click on "Nom" finds it already the sort column: descending.
    cliqueEntete(r, 0);
    QVERIFY(r->ListView1->isSortingEnabled());
    QCOMPARE(rangs(r), (QStringList{"y|Sous-catégorie|C", "m|Dessin|B/x", "A|Catégorie|-"}));
    QCOMPARE(h->sortIndicatorSection(), 0);
    QCOMPARE(h->sortIndicatorOrder(), Qt::DescendingOrder);
    cliqueEntete(r, 0);
    QCOMPARE(rangs(r), (QStringList{"A|Catégorie|-", "m|Dessin|B/x", "y|Sous-catégorie|C"}));
    QCOMPARE(h->sortIndicatorOrder(), Qt::AscendingOrder);

    // Another column starts ascending, a second click makes it descending.
    cliqueEntete(r, 1);
    QCOMPARE(rangs(r), (QStringList{"A|Catégorie|-", "m|Dessin|B/x", "y|Sous-catégorie|C"}));
    QCOMPARE(h->sortIndicatorSection(), 1);
    QCOMPARE(h->sortIndicatorOrder(), Qt::AscendingOrder);
    cliqueEntete(r, 1);
    QCOMPARE(rangs(r), (QStringList{"y|Sous-catégorie|C", "m|Dessin|B/x", "A|Catégorie|-"}));
    QCOMPARE(h->sortIndicatorOrder(), Qt::DescendingOrder);
    cliqueEntete(r, 2);
    QCOMPARE(rangs(r), (QStringList{"A|Catégorie|-", "m|Dessin|B/x", "y|Sous-catégorie|C"}));
    QCOMPARE(r->lColonneTri, 2);
    QCOMPARE(r->ordreTri, Qt::AscendingOrder);
}

void TestRecherche::triGardePourNouvelleRecherche() {
    Banc b;
    b.serveur.definirReponse(QStringLiteral("aff=rech"), "A,0\nB,0\n");
    FormRech* r = nouvelleRecherche(b);
    r->TxtRech->setText(QStringLiteral("x"));
    r->ValideRech_Click();
    cliqueEntete(r, 0);
    // Each window has its own sort state.
    FormRech* autre = nouvelleRecherche(b);
    QVERIFY(!autre->bTriActif);
    QCOMPARE(autre->ordreTri, Qt::AscendingOrder);
    b.serveur.definirReponse(QStringLiteral("aff=rech"), "C,0\nD,0\nA,0\n");
    r->ValideRech_Click();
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
    b.serveur.definirReponse(QStringLiteral("aff=rech"), "A,0\nA/B,1\nA/B/nom.txt,2\n");
    b.serveur.definirReponse(QStringLiteral("aff=dessin"), "1|2|3|[F]x");
    FormRech* r = nouvelleRecherche(b);
    r->TxtRech->setText(QStringLiteral("x"));
    r->ValideRech_Click();
    const QString avant = b.f().texteJournal();

    // Nothing selected: nothing happens.
    r->ListView1->clearSelection();
    r->ListView1_DblClick();
    QCOMPARE(b.f().texteJournal(), avant);

    QTreeWidgetItem* it = r->ListView1->topLevelItem(rang);
    const QRect zone = r->ListView1->visualItemRect(it);
    // A real double-click: press, release, then the double-click press and its release.
    QTest::mouseClick(r->ListView1->viewport(), Qt::LeftButton, {}, zone.center());
    QTest::mouseDClick(r->ListView1->viewport(), Qt::LeftButton, {}, zone.center());
    QVERIFY(b.f()
                .texteJournal()
                .mid(avant.size())
                .startsWith(QStringLiteral(">Exécution du lien 'zaq://") + corps +
                            QStringLiteral("'...\r\n")));
    QVERIFY(b.f().texteJournal().endsWith(QStringLiteral(">Lien exécuté.\r\n")));
    QStringList dessins;
    for (QMdiSubWindow* s : b.f().zoneMdi()->subWindowList())
        if (auto* g = qobject_cast<FormGal*>(s->widget()))
            dessins << g->Tag;
    QCOMPARE(dessins, dessin.isEmpty() ? QStringList{} : QStringList{dessin});
    // The rows stay as they were.
    QCOMPARE(rangs(r).size(), 3);
}

void TestRecherche::disposition() {
    Banc b;
    FormRech* r = nouvelleRecherche(b);
    r->resize(700, 400);
    const int gauche = r->ListView1->x();
    QCOMPARE(r->ListView1->geometry(),
             QRect(gauche, r->ListView1->y(), 700 - 2 * gauche, 400 - r->ListView1->y() - gauche));
    // Too small: the list keeps its size.
    const QSize avant = r->ListView1->size();
    r->resize(10, 10);
    QCOMPARE(r->ListView1->size(), avant);
}

void TestRecherche::entree() {
    Banc b;
    b.serveur.definirReponse(QStringLiteral("aff=rech"), "A,0\n");
    FormRech* r = nouvelleRecherche(b);
    r->TxtRech->setFocus();
    QTRY_VERIFY(r->ValideRech->isDefault());
    QTest::keyClicks(r->TxtRech, QStringLiteral("chat"));
    QTest::keyClick(r->TxtRech, Qt::Key_Return);
    QCOMPARE(requetesRech(b), QStringList{"aff=rech&req=chat"});
    r->ListView1->setFocus();
    QTRY_VERIFY(!r->ValideRech->isDefault());
    QTest::keyClick(r->ListView1, Qt::Key_Return);
    QCOMPARE(requetesRech(b).size(), 1);
}

void TestRecherche::depuisLaFenetrePrincipale() {
    Banc b;
    b.serveur.definirReponse(QStringLiteral("aff=rech"), "A,0\nA/B,1\n");
    b.f().bConnecte = true;
    b.f().Text1->setText(QStringLiteral(" chat "));
    b.f().Command4_Click();
    b.f().Text1->setText(QStringLiteral("chien"));
    b.f().Command4_Click();
    QList<FormRech*> fenetres;
    for (QMdiSubWindow* s : b.f().zoneMdi()->subWindowList(QMdiArea::CreationOrder))
        fenetres << qobject_cast<FormRech*>(s->widget());
    QCOMPARE(fenetres.size(), 2);
    QCOMPARE(fenetres[0]->TxtRech->text(), QStringLiteral("chat"));
    QCOMPARE(fenetres[1]->TxtRech->text(), QStringLiteral("chien"));
    QCOMPARE(fenetres[0]->Resultats->text(), QStringLiteral("2 éléments trouvés !"));
    QCOMPARE(requetesRech(b), (QStringList{"aff=rech&req=chat", "aff=rech&req=chien"}));
}

LUMENAR_TEST_MAIN(TestRecherche)
#include "test_recherche.moc"
