// SPDX-License-Identifier: GPL-3.0-or-later
#include "banc.h"
#include "chasse.h"
#include "drawing/fenetredessin.h"
#include "gallery/catalogue.h"
#include "gallery/fichiers.h"
#include "gallery/serveur.h"
#include "platform/plateforme.h"
#include "resources/icones.h"
#include "testmain.h"

#include <QAccessible>
#include <QDir>
#include <QMdiSubWindow>
#include <QTcpServer>
#include <QtTest>

namespace {
// Three categories, three sub-categories, and lines that must add nothing: a blank one, a
// sub-category with a blank identifier, an empty one. The tree numbers its nodes 1 root, 2
// Paysages, 3 Montagnes, 4 Mers, 5 Animaux, 6 Chats, 7 Paysages_, and the tests that load this
// list look nodes up by these numbers.
const QByteArray kCategories = "_Paysages\n"
                               " |_Montagnes:Paysages/Montagnes\n"
                               " |_Mers:Paysages/Mers\n"
                               "_Animaux\n"
                               " |_Chats:Animaux/Chats\n"
                               "Paysages_\n"
                               "   \n"
                               " |_X:   \n"
                               "\n";

QStringList enfants(const QModelIndex& n) {
    QStringList l;
    for (int i = 0; i < nombreEnfants(n); ++i)
        l << texteNoeud(enfantNoeud(n, i));
    return l;
}

QTreeView* arbre(FenetrePrincipale& f) {
    return controle<QTreeView>(&f, "arbre");
}

// In order of creation, so that index 0 stays the first window opened whichever one is active.
// Sub-windows holding something other than a drawing are passed over.
QList<FenetreDessin*> fenetresDessin(FenetrePrincipale& f) {
    QList<FenetreDessin*> l;
    for (QMdiSubWindow* s :
         controle<QMdiArea>(&f, "zoneMdi")->subWindowList(QMdiArea::CreationOrder))
        if (auto* g = qobject_cast<FenetreDessin*>(s->widget()))
            l << g;
    return l;
}

// Replies are registered by the first parameter of the query, so different sub-categories get the
// same list of drawings. Its line lisezmoi has no point and gives no node.
void prepare(Banc& b) {
    b.serveur.definitReponse(QStringLiteral("aff=cat"), kCategories);
    b.serveur.definitReponse(QStringLiteral("aff=cpt"), "12\n40\n1500\n");
    b.serveur.definitReponse(QStringLiteral("aff=aff_cat"), "7.txt\n12.txt\nlisezmoi\n1234.txt\n");
    b.serveur.definitReponse(QStringLiteral("aff=dessin"), "3.7|12|4|[F]\n /\\_/\\\n( o.o )\n");
}
} // namespace

// Drives the main window against a test server with prepared replies, then reads back the tree,
// the drawing windows, the lists, the journal and the queries received. Each test builds its own
// Banc, which gives it the server and, through f(), the window. Replies have to be defined before
// connecte, ouvreNoeud or ouvreDessin asks for them. Data goes from the category list to nodes,
// from a sub-category node to its drawings, and from a drawing to its own window and the history.
class TestExplorateur : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the tests. The journal is expected to show sizes with a decimal comma, as
    // in 0,12 Ko, which comes from this default locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }
    // Runs before each test and each data row. The fixed clock makes tm=100 in the queries, so
    // they can be compared as whole strings.
    void init() {
        serveur::remplaceHorloge([] { return 100; });
    }

    void connexion();
    void connexionServeurInjoignable();
    void sousCategorieChargeeUneFois();
    void sousCategorieAvantToutCategorie();
    void sousCategorieSousLaRacine();
    void ouvertureDessin();
    void ouvertureDeuxFois();
    void sixDessinsDansLEspaceDeTravail();
    void ouvertureDoubleClic_data();
    void ouvertureDoubleClic();
    void dessinSansEntete();
    void dessinJournalNonInscriptible();
    void grandeListeEntiere();
    void dispositionFenetreDessin();
    void zoom();
    void ajouteFavoris();
    void lectureAccessible();
};

void TestExplorateur::connexion() {
    Banc b;
    prepare(b);
    connecte(b.f());
    FenetrePrincipale& f = b.f();
    QCOMPARE(arbre(f)->model()->rowCount(), 1);
    const QModelIndex racine = noeud(f, 1);
    QCOMPARE(texteNoeud(racine), QStringLiteral("Galeries ZAQ"));
    QCOMPARE(etiquetteNoeud(racine), QStringLiteral("GalZAQ"));
    QVERIFY(arbre(f)->isExpanded(racine));
    // Prefixes removed only where they stand; blank names or identifiers add nothing.
    QCOMPARE(enfants(racine), QStringList({"Paysages", "Animaux", "Paysages_"}));
    QCOMPARE(enfants(enfantNoeud(racine, 0)), QStringList({"Montagnes", "Mers"}));
    QCOMPARE(etiquetteNoeud(enfantNoeud(racine, 0)), QStringLiteral("BASE"));
    QCOMPARE(etiquetteNoeud(enfantNoeud(enfantNoeud(racine, 0), 0)),
             QStringLiteral("Paysages/Montagnes"));
    QCOMPARE(enfants(enfantNoeud(racine, 1)), QStringList({"Chats"}));
    // Node indices follow the order of insertion.
    QCOMPARE(nombreNoeuds(f), 7L);
    QCOMPARE(texteNoeud(noeud(f, 3)), QStringLiteral("Montagnes"));
    QCOMPARE(texteNoeud(noeud(f, 6)), QStringLiteral("Chats"));
    QCOMPARE(noeudDeReception(f), 7L);
    QVERIFY(connectee(f));
    QCOMPARE(serveur::nomClient(), QStringLiteral("Lumenar ASCII"));
    QCOMPARE(controle<QLabel>(&f, "kInfos")->text(),
             QStringLiteral("12 catégories et 40 sous catégories pour un total de 1500 dessins !"));
    QCOMPARE(f.texteJournal(), QStringLiteral(">Connexion...\r\n"
                                              ">Connecté. Réception de la liste...\r\n"
                                              ">Liste reçue (0,12 Ko).\r\n"
                                              ">Obtention des infos...\r\n"
                                              ">Infos reçues.\r\n"));
    QCOMPARE(b.serveur.requetes(),
             QStringList({"aff=cat&tm=100&protocole=1.2&client=Lumenar%20ASCII",
                          "aff=cpt&tm=100&protocole=1.2&client=Lumenar%20ASCII"}));
}

void TestExplorateur::connexionServeurInjoignable() {
    Banc b;
    QTcpServer ferme;
    QVERIFY(ferme.listen(QHostAddress::LocalHost, 0));
    qputenv("LUMENAR_SERVEUR", QByteArray("127.0.0.1:") + QByteArray::number(ferme.serverPort()));
    ferme.close();
    connecte(b.f());
    QCOMPARE(nombreNoeuds(b.f()), 1L);
    QVERIFY(connectee(b.f()));
    QCOMPARE(controle<QLabel>(&b.f(), "kInfos")->text(), QStringLiteral("Déconnecté."));
    QVERIFY(b.f().texteJournal().contains(QStringLiteral(">Liste reçue (0 Ko).\r\n")));
}

void TestExplorateur::sousCategorieChargeeUneFois() {
    Banc b;
    prepare(b);
    FenetrePrincipale& f = b.f();
    connecte(f);
    ouvreNoeud(f, noeud(f, 3));
    QCOMPARE(enfants(noeud(f, 3)), QStringList({"007", "012", "1234"}));
    QCOMPARE(etiquetteNoeud(enfantNoeud(noeud(f, 3), 0)), QStringLiteral("DESSIN"));
    QTRY_VERIFY(arbre(f)->isExpanded(noeud(f, 3)));
    ouvreNoeud(f, noeud(f, 3));
    QCOMPARE(b.serveur.requetesCommencantPar(QStringLiteral("aff=aff_cat")),
             QStringList{
                 "aff=aff_cat&cat=Paysages/Montagnes&tm=100&protocole=1.2&client=Lumenar%20ASCII"});
    QCOMPARE(nombreEnfants(noeud(f, 3)), 3);
    // A category click loads nothing; a new Connexion forgets what was loaded.
    ouvreNoeud(f, noeud(f, 2));
    connecte(f);
    ouvreNoeud(f, noeud(f, 3));
    QCOMPARE(b.serveur.requetesCommencantPar(QStringLiteral("aff=aff_cat")).size(), 2);
    QVERIFY(f.texteJournal().contains(
        QStringLiteral(">Réception de la liste...\r\n>Liste reçue (0,03 Ko).\r\n")));
}

void TestExplorateur::sousCategorieAvantToutCategorie() {
    // Entries before any category go under the current node; with none, the load stops.
    // The node the previous Connexion left current is gone with its tree.
    Banc b;
    prepare(b);
    connecte(b.f());
    QCOMPARE(noeudDeReception(b.f()), 7L);
    const qsizetype avant = b.f().texteJournal().size();
    b.serveur.definitReponse(QStringLiteral("aff=cat"), " |_Perdu:a/b\n_A\n");
    connecte(b.f());
    QCOMPARE(nombreNoeuds(b.f()), 1L);
    QVERIFY(b.f().texteJournal().mid(avant).contains(QStringLiteral(">Erreur : ")));
    QVERIFY(!b.f().texteJournal().mid(avant).contains(QStringLiteral("Liste reçue")));
}

void TestExplorateur::sousCategorieSousLaRacine() {
    // With the root as the current node, an entry before any category goes under the root,
    // in its place among the categories that follow; each node shows the picture of its kind.
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=cat"), " |_X:a/b\n_A\n |_Y:A/Y\n_B\n");
    b.serveur.definitReponse(QStringLiteral("aff=aff_cat"), "1.txt\n2.txt\n");
    FenetrePrincipale& f = b.f();
    // The root becomes the current node when it is opened with no child: after a list that
    // stopped at its first entry, it is loaded as a sub-category.
    connecte(f);
    QCOMPARE(nombreNoeuds(f), 1L);
    ouvreNoeud(f, noeud(f, 1));
    QCOMPARE(noeudDeReception(f), 1L);
    connecte(f);
    const QModelIndex racine = noeud(f, 1);
    QCOMPARE(enfants(racine), QStringList({"X", "A", "B"}));
    QCOMPARE(enfants(enfantNoeud(racine, 1)), QStringList({"Y"}));
    QCOMPARE(nombreNoeuds(f), 5L);
    QCOMPARE(texteNoeud(noeud(f, 2)), QStringLiteral("X"));
    QCOMPARE(noeud(f, 4).parent(), noeud(f, 3));
    for (long i = 1; i <= nombreNoeuds(f); ++i) {
        QCOMPARE(indiceNoeud(f, noeud(f, i)), i);
        QCOMPARE(noeud(f, i).model(), arbre(f)->model());
    }
    ouvreNoeud(f, noeud(f, 4));
    QCOMPARE(enfants(noeud(f, 4)), QStringList({"001", "002"}));
    const auto icone = [](const QModelIndex& n) {
        return n.data(Qt::DecorationRole).value<QIcon>();
    };
    const auto image = [&](const QModelIndex& n) { return icone(n).pixmap(16, 16).toImage(); };
    const int attendues[] = {3, 2, 1, 2, 1, 4, 4};
    for (long i = 1; i <= nombreNoeuds(f); ++i) {
        QCOMPARE(image(noeud(f, i)), icones::arbre(attendues[i - 1]).pixmap(16, 16).toImage());
        QCOMPARE(icone(noeud(f, i)).cacheKey(), icones::arbre(attendues[i - 1]).cacheKey());
    }
    QVERIFY(image(noeud(f, 1)) != image(noeud(f, 2)));
    // The view shows what the nodes hold.
    QAbstractItemModel* m = arbre(f)->model();
    const QModelIndex premier = m->index(0, 0, m->index(0, 0));
    QCOMPARE(premier.data().toString(), QStringLiteral("X"));
    m->setData(noeud(f, 2), QStringLiteral("Z"));
    QCOMPARE(premier.data().toString(), QStringLiteral("Z"));
}

void TestExplorateur::ouvertureDessin() {
    Banc b;
    prepare(b);
    FenetrePrincipale& f = b.f();
    connecte(f);
    ouvreNoeud(f, noeud(f, 3));
    b.repondeur.repond(); // a missing rating picture may be reported
    const QModelIndex dessin = enfantNoeud(noeud(f, 3), 0);
    arbre(f)->setCurrentIndex(dessin);
    ouvreNoeud(f, dessin);
    const QList<FenetreDessin*> fenetres = fenetresDessin(f);
    QCOMPARE(fenetres.size(), 1);
    FenetreDessin* g = fenetres[0];
    QCOMPARE(g->titre(), QStringLiteral("Visualisation de : Paysages > Montagnes > 007"));
    QCOMPARE(g->chemin(), QStringLiteral("Paysages > Montagnes > 007"));
    // The whole child window is 10155 twips wide; its height is the frame's default.
    QCOMPARE(g->parentWidget()->width(), plateforme::px(10155));
    QVERIFY(g->height() > controle<QWidget>(g, "barreOutils")->height() * 3);
    QCOMPARE(g->fichier(), QStringLiteral("Paysages/Montagnes/7.txt"));
    QCOMPARE(b.serveur.requetesCommencantPar(QStringLiteral("aff=dessin")),
             QStringList{"aff=dessin&filename=Paysages/Montagnes/"
                         "7.txt&tm=100&protocole=1.2&client=Lumenar%20ASCII"});
    QCOMPARE(controle<QLabel>(g, "etiquetteVotes")->text(), QStringLiteral("(basé sur 12 votes)"));
    QCOMPARE(controle<QLabel>(g, "etiquetteCommentaires")->text(),
             QStringLiteral("Commentaires (4) :"));
    // The line break after the header stays; LF came in, CR LF is shown.
    QCOMPARE(g->texte(), QStringLiteral("\r\n /\\_/\\\r\n( o.o )\r\n"));
    QVERIFY2(chasse::fixe(controle<QTextEdit>(g, "zoneDessin")->font()),
             qPrintable(QFontInfo(controle<QTextEdit>(g, "zoneDessin")->font()).family()));
    QCOMPARE(controle<QComboBox>(&f, "historique")->count(), 1);
    QCOMPARE(controle<QComboBox>(&f, "historique")->itemText(0),
             QStringLiteral("Paysages > Montagnes > 007"));
    QCOMPARE(controle<QComboBox>(&f, "historique")->currentIndex(), 0);
    QVERIFY(!listes(f).listesEnRemplissage());
    QTRY_VERIFY(arbre(f)->hasFocus());
    QVERIFY(f.texteJournal().contains(
        QStringLiteral(">Réception du dessin...\r\n>Dessin reçu (0,03 Ko).\r\n")));
}

void TestExplorateur::ouvertureDeuxFois() {
    Banc b;
    prepare(b);
    b.repondeur.repond();
    b.repondeur.repond();
    ouvreDessin(b.f(), QStringLiteral("Paysages/Montagnes"), QStringLiteral("007"));
    ouvreDessin(b.f(), QStringLiteral("Paysages/Montagnes"), QStringLiteral("007"));
    QCOMPARE(fenetresDessin(b.f()).size(), 2);
    QCOMPARE(controle<QComboBox>(&b.f(), "historique")->count(), 2);
    QCOMPARE(controle<QComboBox>(&b.f(), "historique")->itemText(1),
             controle<QComboBox>(&b.f(), "historique")->itemText(0));
    QCOMPARE(b.serveur.requetesCommencantPar(QStringLiteral("aff=dessin")).size(), 2);
}

void TestExplorateur::ouvertureDoubleClic_data() {
    QTest::addColumn<bool>("clavier");
    QTest::newRow("double-clic") << false;
    QTest::newRow("Entrée") << true;
}

// A double-click, as the system sends it (press, release, press, double-click, release), or
// Enter on the node: one window, one request, one history entry.
void TestExplorateur::ouvertureDoubleClic() {
    QFETCH(bool, clavier);
    Banc b;
    prepare(b);
    b.repondeur.repond();
    b.repondeur.repond();
    FenetrePrincipale& f = b.f();
    connecte(f);
    ouvreNoeud(f, noeud(f, 3));
    QTRY_VERIFY(arbre(f)->isExpanded(noeud(f, 3)));
    const QModelIndex dessin = enfantNoeud(noeud(f, 3), 0);
    arbre(f)->scrollTo(dessin);
    const QPoint p = arbre(f)->visualRect(dessin).center();
    QVERIFY(arbre(f)->indexAt(p) == dessin);
    if (clavier) {
        arbre(f)->setCurrentIndex(dessin);
        arbre(f)->setFocus();
        QTest::keyClick(arbre(f), Qt::Key_Return);
    } else {
        QWidget* vue = arbre(f)->viewport();
        QTest::mouseClick(vue, Qt::LeftButton, {}, p);
        QTest::mouseDClick(vue, Qt::LeftButton, {}, p);
        QTest::mouseRelease(vue, Qt::LeftButton, {}, p);
    }
    QTest::qWait(50);
    QCOMPARE(fenetresDessin(f).size(), 1);
    QCOMPARE(b.serveur.requetesCommencantPar(QStringLiteral("aff=dessin")).size(), 1);
    QCOMPARE(controle<QComboBox>(&f, "historique")->count(), 1);
}

// Each new window is placed at its final size: none reaches out of the workspace.
void TestExplorateur::sixDessinsDansLEspaceDeTravail() {
    Banc b;
    prepare(b);
    b.f().resize(1600, 1200);
    QTRY_COMPARE(b.f().width(), 1600);
    const QRect zone = controle<QMdiArea>(&b.f(), "zoneMdi")->viewport()->rect();
    for (int i = 0; i < 6; ++i) {
        b.repondeur.repond();
        QVERIFY(ouvreDessin(b.f(), QStringLiteral("Paysages/Montagnes"), QString::number(i + 1)));
    }
    const QList<QMdiSubWindow*> fenetres =
        controle<QMdiArea>(&b.f(), "zoneMdi")->subWindowList(QMdiArea::CreationOrder);
    QCOMPARE(fenetres.size(), 6);
    for (QMdiSubWindow* s : fenetres) {
        QCOMPARE(s->width(), plateforme::px(10155));
        QVERIFY2(zone.contains(s->geometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 hors de %5x%6")
                                .arg(s->x())
                                .arg(s->y())
                                .arg(s->width())
                                .arg(s->height())
                                .arg(zone.width())
                                .arg(zone.height())));
    }
}

void TestExplorateur::dessinSansEntete() {
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=dessin"), "a|b|[F]x\r\ny");
    FenetreDessin* g = ouvreDessin(b.f(), QStringLiteral("Animaux/Chats"), QStringLiteral("000"));
    QVERIFY(g);
    QCOMPARE(g->fichier(), QStringLiteral("Animaux/Chats/.txt"));
    QCOMPARE(controle<QLabel>(g, "etiquetteVotes")->text(), QStringLiteral("Chargement..."));
    QCOMPARE(controle<QLabel>(g, "etiquetteCommentaires")->text(),
             QStringLiteral("Commentaires (0) :"));
    QCOMPARE(g->texte(), QStringLiteral("a|b|[F]x\r\ny"));
    QVERIFY(controle<QLabel>(g, "imageNote")->pixmap().isNull());
}

void TestExplorateur::dessinJournalNonInscriptible() {
    // A failed download is no failure of the opening: an empty drawing, and its history entry.
    Banc b;
    QVERIFY(QDir(b.dossier()).mkdir(QStringLiteral("Galeries.log")));
    FenetreDessin* g = ouvreDessin(b.f(), QStringLiteral("A/B"), QStringLiteral("7"));
    QVERIFY(g);
    QCOMPARE(g->texte(), QString());
    QCOMPARE(controle<QComboBox>(&b.f(), "historique")->count(), 1);
    QVERIFY(b.f().texteJournal().contains(QStringLiteral(">Erreur : ")));
    QVERIFY(!b.f().texteJournal().contains(QStringLiteral("Dessin reçu")));
    QCOMPARE(b.repondeur.vues().size(), 0);
}

void TestExplorateur::grandeListeEntiere() {
    // No 16-bit line counter: a list of any length is loaded whole.
    Banc b;
    QByteArray liste = "_Grande\n";
    for (int i = 0; i < 40000; ++i)
        liste += " |_S" + QByteArray::number(i) + ":Grande/S" + QByteArray::number(i) + "\n";
    b.serveur.definitReponse(QStringLiteral("aff=cat"), liste);
    QByteArray dessins;
    for (int i = 1; i <= 33000; ++i)
        dessins += QByteArray::number(i) + ".txt\n";
    b.serveur.definitReponse(QStringLiteral("aff=aff_cat"), dessins);
    connecte(b.f());
    QCOMPARE(nombreEnfants(noeud(b.f(), 2)), 40000);
    QVERIFY(b.f().texteJournal().contains(QStringLiteral("Liste reçue")));
    ouvreNoeud(b.f(), noeud(b.f(), 40002));
    QCOMPARE(nombreEnfants(noeud(b.f(), 40002)), 33000);
    QCOMPARE(texteNoeud(enfantNoeud(noeud(b.f(), 40002), 32999)), QStringLiteral("33000"));
}

void TestExplorateur::dispositionFenetreDessin() {
    Banc b;
    auto* g = new FenetreDessin;
    hote(b.f()).ajouteEnfant(g);
    g->parentWidget()->resize(plateforme::px(10155), plateforme::px(7000));
    const int haut = controle<QWidget>(g, "barreOutils")->height();
    QCOMPARE(haut, plateforme::px(975));
    QCOMPARE(controle<QWidget>(g, "barreOutils")->width(), g->width());
    QCOMPARE(controle<QTextEdit>(g, "zoneDessin")->geometry(),
             QRect(0, haut, g->width(), g->height() - haut));

    controle<QGroupBox>(g, "cadreCommentaires")->show();
    QResizeEvent redimension(g->size(), g->size());
    QApplication::sendEvent(g, &redimension);
    QCOMPARE(controle<QGroupBox>(g, "cadreCommentaires")->x(),
             g->width() - controle<QGroupBox>(g, "cadreCommentaires")->width() -
                 plateforme::px(75));
    QCOMPARE(controle<QTextEdit>(g, "zoneDessin")->geometry(),
             QRect(0, haut,
                   g->width() - controle<QGroupBox>(g, "cadreCommentaires")->width() -
                       plateforme::px(150),
                   g->height() - haut));
    QCOMPARE(controle<QGroupBox>(g, "cadreCommentaires")->height(),
             controle<QTextEdit>(g, "zoneDessin")->height());
    QCOMPARE(controle<QTextEdit>(g, "zoneCommentaires")->height(),
             controle<QGroupBox>(g, "cadreCommentaires")->height() -
                 controle<QTextEdit>(g, "zoneCommentaires")->y() - plateforme::px(150));

    // Narrower than the panel: the drawing keeps its place, the panel still moves.
    const QRect avant = controle<QTextEdit>(g, "zoneDessin")->geometry();
    g->parentWidget()->resize(plateforme::px(3000), plateforme::px(7000));
    QCOMPARE(controle<QTextEdit>(g, "zoneDessin")->geometry(), avant);
    QCOMPARE(controle<QGroupBox>(g, "cadreCommentaires")->x(),
             g->width() - controle<QGroupBox>(g, "cadreCommentaires")->width() -
                 plateforme::px(75));
}

void TestExplorateur::zoom() {
    Banc b;
    auto* g = new FenetreDessin;
    hote(b.f()).ajouteEnfant(g);
    QCOMPARE(controle<QTextEdit>(g, "zoneDessin")->font().pointSizeF(), 8.25);
    controle<QTextEdit>(g, "zoneDessin")->setPlainText(QStringLiteral("ab\r\ncd"));
    controle<QPushButton>(g, "boutonZoomPlus")->click();
    controle<QPushButton>(g, "boutonZoomPlus")->click();
    QCOMPARE(controle<QTextEdit>(g, "zoneDessin")->font().pointSizeF(), 10.25);
    for (int i = 0; i < 15; ++i)
        controle<QPushButton>(g, "boutonZoomMoins")->click();
    // Sizes the font refuses leave the size as it was.
    QCOMPARE(controle<QTextEdit>(g, "zoneDessin")->font().pointSizeF(), 0.25);
    QCOMPARE(g->texte(), QStringLiteral("ab\r\ncd"));
}

void TestExplorateur::ajouteFavoris() {
    Banc b;
    auto* g = new FenetreDessin;
    hote(b.f()).ajouteEnfant(g);
    g->affiche(QStringLiteral("Paysages > Montagnes > 007"), {});
    // A change the program makes opens nothing only under remplitListes.
    listes(b.f()).remplitListes(
        [&] { controle<QComboBox>(&b.f(), "favoris")->addItem(QStringLiteral("ancien")); });
    controle<QPushButton>(g, "boutonAjoutFavoris")->click();
    controle<QPushButton>(g, "boutonAjoutFavoris")->click();
    QCOMPARE(controle<QComboBox>(&b.f(), "favoris")->count(), 3);
    QCOMPARE(controle<QComboBox>(&b.f(), "favoris")->itemText(0), g->chemin());
    QCOMPARE(controle<QComboBox>(&b.f(), "favoris")->itemText(1), g->chemin());
    QCOMPARE(controle<QComboBox>(&b.f(), "favoris")->currentIndex(), 0);
    QVERIFY(!listes(b.f()).listesEnRemplissage());
    // Adding opens nothing.
    QCOMPARE(b.serveur.requetes().size(), 0);
}

// What a screen reader is told of the tree: its name, then each row shown, by its text, with
// its role and whether it opens, is open, is chosen.
void TestExplorateur::lectureAccessible() {
    Banc b;
    prepare(b);
    FenetrePrincipale& f = b.f();
    connecte(f);
    QTreeView* vue = controle<QTreeView>(&f, "arbre");
    const QAbstractItemModel* m = vue->model();
    const QModelIndex paysages = m->index(0, 0, m->index(0, 0));
    vue->expand(paysages);
    vue->setCurrentIndex(m->index(1, 0, paysages));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(vue);
    QVERIFY(a);
    QCOMPARE(a->role(), QAccessible::Tree);
    QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Galeries"));
    QStringList lu;
    for (int i = 0; i < a->childCount(); ++i) {
        QAccessibleInterface* r = a->child(i);
        if (r->role() != QAccessible::TreeItem)
            continue;
        const QAccessible::State e = r->state();
        lu << QStringLiteral("%1%2%3%4")
                  .arg(r->text(QAccessible::Name), e.expandable ? QStringLiteral(" +") : QString(),
                       e.expanded ? QStringLiteral(" ouvert") : QString(),
                       e.selected ? QStringLiteral(" choisi") : QString());
    }
    QCOMPARE(lu, QStringList({"Galeries ZAQ + ouvert", "Paysages + ouvert", "Montagnes",
                              "Mers choisi", "Animaux +", "Paysages_"}));
}

LUMENAR_TEST_MAIN(TestExplorateur)
#include "test_explorateur.moc"
