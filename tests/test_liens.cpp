// SPDX-License-Identifier: GPL-3.0-or-later
#include "banc.h"
#include "drawing/fenetredessin.h"
#include "gallery/serveur.h"
#include "links/liens.h"
#include "search/fenetrerecherche.h"
#include "statistics/fenetrestatistiques.h"
#include "testmain.h"

#include <QMdiSubWindow>
#include <QSettings>
#include <QtTest>

namespace {
// "_" opens a category and " |_" a sub-category, as name:path. The content is chosen for arbre():
// "Divers" stands under two categories, "Animaux" and "animaux" differ by case alone, and one
// sub-category's name ends in ".txt".
const QByteArray kCategories = "_Animaux\n"
                               " |_Chats:Animaux/Chats\n"
                               " |_Divers:Animaux/Divers\n"
                               "_Paysages\n"
                               " |_Divers:Paysages/Divers\n"
                               "_animaux\n"
                               " |_chats.txt:animaux/chats.txt\n";

// Connects the way the server menu does, then types the link into its box.
void lienTape(Banc& b, const QString& lien) {
    // The replies come first, because the action triggered below sends the connection's requests
    // as well as the link's.
    b.serveur.definitReponse(QStringLiteral("aff=cat"), kCategories);
    // Two drawings, the number arbre() finds under the sub-category it opened.
    b.serveur.definitReponse(QStringLiteral("aff=aff_cat"), "1.txt\n2.txt\n");
    b.serveur.definitReponse(QStringLiteral("aff=dessin"), "1|2|3|[F]dessin");
    b.serveur.definitReponse(QStringLiteral("aff=rech"), "Animaux,0\n");
    // Queued before the trigger: the input box is modal, so nothing written after trigger() could
    // answer it.
    b.repondeur.repondSaisie(lien);
    b.action(QStringLiteral("actionExecuterLien"))->trigger();
}

// The requests a link sent: everything but the Connexion's own.
QStringList requetesDuLien(const Banc& b) {
    // Cuts each request at "&tm=", so expected values hold no time: a search for "a" gives
    // "aff=rech&req=a". The connection's counter request starts with "aff=cpt&tm=" and is dropped,
    // while the statistics' "aff=cpt&complet=1" passes the filter.
    QStringList l;
    for (const QString& r : b.serveur.requetes())
        if (!r.startsWith(QLatin1String("aff=cat&")) && !r.startsWith(QLatin1String("aff=cpt&tm=")))
            l << r.left(r.indexOf(QLatin1String("&tm=")));
    return l;
}

// Describes the inner windows as "kind:content", for example "dessin:Animaux > Chats > 007".
// Creation order keeps the list independent of which window is active; a window of another kind is
// left out.
QStringList fenetres(FenetrePrincipale& f) {
    QStringList l;
    for (QMdiSubWindow* s :
         controle<QMdiArea>(&f, "zoneMdi")->subWindowList(QMdiArea::CreationOrder)) {
        if (auto* g = qobject_cast<FenetreDessin*>(s->widget()))
            l << QStringLiteral("dessin:") + g->chemin();
        else if (auto* r = qobject_cast<FenetreRecherche*>(s->widget()))
            l << QStringLiteral("recherche:") + controle<QLineEdit>(r, "champRecherche")->text();
        else if (qobject_cast<FenetreStatistiques*>(s->widget()))
            l << QStringLiteral("statistiques");
    }
    return l;
}
} // namespace

// The tests go from the text inwards: corps() for reading the link, formes() for sorting its body,
// then execution() and arbre() for the effect in a real window, and the special cases last.
class TestLiens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The clock is fixed for the whole run, so nothing that reads it varies from one test to
        // the next.
        serveur::remplaceHorloge([] { return 100; });
    }
    // Runs before each data row too: some rows of arbre() hide the explorer, and the next row has
    // to find it shown.
    void init() {
        // Pane visibility is remembered between starts.
        Banc::effaceReglages(QStringLiteral("Lumenar"));
    }

    void corps_data();
    void corps();
    void formes_data();
    void formes();
    void execution_data();
    void execution();
    void arbre_data();
    void arbre();
    void syntaxeIncorrecte_data();
    void syntaxeIncorrecte();
    void lienAvantConnexion();
    void rechercheDirecteSansConnexion();
    void controlesDansLeJournal();
};

// Shows what is removed from a link and what is left as typed. When "valide" is false the expected
// body isn't compared.
void TestLiens::corps_data() {
    QTest::addColumn<QString>("lien");
    QTest::addColumn<bool>("valide");
    QTest::addColumn<QString>("corps");
    // The scheme is read without regard to case, but the body keeps its capitals and its leading
    // zeros.
    QTest::newRow("majuscules") << "ZAQ://Animaux/Chats/007" << true << "Animaux/Chats/007";
    QTest::newRow("sans barres") << "zaq:animaux/chats/7" << true << "animaux/chats/7";
    QTest::newRow("Zaq: mixte") << "Zaq:a" << true << "a";
    QTest::newRow("contre-obliques") << "zaq://animaux\\chats\\7" << true << "animaux/chats/7";
    QTest::newRow("contre-obliques du schema") << "zaq:\\\\a\\b\\c" << true << "a/b/c";
    // The final slash goes first and ".txt" after it; in the other order ".txt" would not be at
    // the end and would stay.
    QTest::newRow("barre puis .txt")
        << "zaq://animaux/chats/007.txt/" << true << "animaux/chats/007";
    // With only two fields the ".txt" belongs to the sub-category's name and is kept; it is
    // dropped from the drawing of a longer link.
    QTest::newRow(".txt d'une sous-categorie")
        << "zaq://animaux/chats.txt" << true << "animaux/chats.txt";
    // The suffix is recognised in lower case only.
    QTest::newRow(".TXT garde") << "zaq://animaux/chats/007.TXT" << true << "animaux/chats/007.TXT";
    // A single slash is removed from the end, so "a/b//" still has an empty third field.
    QTest::newRow("une seule barre finale") << "zaq://a/b//" << true << "a/b/";
    QTest::newRow("quatre champs") << "zaq://a/b/c/d" << true << "a/b/c/d";
    QTest::newRow("recherche") << "zaq://|RECH|chat noir" << true << "|RECH|chat noir";
    QTest::newRow("encodé par un navigateur web")
        << "zaq://F%C3%AAtes%20et%20saisons/No%C3%ABl/1" << true
        << QStringLiteral("Fêtes et saisons/Noël/1");
    QTest::newRow("encodé, minuscules et .txt")
        << "zaq:a%2fb/c%c3%a9/7.txt" << true << QStringLiteral("a/b/cé/7");
    QTest::newRow("recherche encodée") << "zaq:|rech|chat%20noir" << true << "|rech|chat noir";
    QTest::newRow("pour-cent sans échappement")
        << "zaq://100% coton/a/1" << true << "100% coton/a/1";
    // %EA alone is not valid UTF-8, so the text is left undecoded rather than losing a character.
    QTest::newRow("échappement hors UTF-8") << "zaq://F%EAtes/a/1" << true << "F%EAtes/a/1";
    // Shows the order: decoding comes first and turns %5C into a backslash, which then becomes a
    // slash like one typed directly.
    QTest::newRow("barre inverse échappée") << "zaq://a%5Cb/c/1" << true << "a/b/c/1";
    // A link with nothing after the scheme is still a link, with an empty body; that differs from
    // the rows below, which give no body at all.
    QTest::newRow("seul") << "zaq://" << true << "";
    QTest::newRow("zaq: seul") << "zaq:" << true << "";
    QTest::newRow("http") << "http://exemple.org/a" << false << "";
    QTest::newRow("sans deux-points") << "zaq" << false << "";
    QTest::newRow("zaqx") << "zaqx://a" << false << "";
    // Blanks in front are not trimmed, so the scheme is not found.
    QTest::newRow("blanc devant") << " zaq://a" << false << "";
    QTest::newRow("vide") << "" << false << "";
}

void TestLiens::corps() {
    QFETCH(QString, lien);
    QFETCH(bool, valide);
    QFETCH(QString, corps);
    const std::optional<QString> c = liens::corpsDuLien(lien);
    QCOMPARE(c.has_value(), valide);
    // The body is read only when one is expected, as an empty optional must not be dereferenced;
    // the line above has already checked that it is there.
    if (valide)
        QCOMPARE(*c, corps);
}

// The form travels as an int, and "champs" holds what that form uses: the text for a search, the
// path and the drawing for a drawing, the names for a category or sub-category, nothing otherwise.
void TestLiens::formes_data() {
    QTest::addColumn<QString>("corps");
    QTest::addColumn<int>("forme");
    QTest::addColumn<QStringList>("champs");
    using A = liens::ActionLien;
    QTest::newRow("stats") << "|stats_serveur" << int(A::Statistiques) << QStringList{};
    // The keyword ignores case, and whatever follows a second bar is ignored.
    QTest::newRow("STATS") << "|STATS_Serveur|x" << int(A::Statistiques) << QStringList{};
    QTest::newRow("RECH") << "|RECH|chat noir" << int(A::Recherche) << QStringList{"chat noir"};
    // The text searched for ends at the next bar, so "b" is lost.
    QTest::newRow("rech a|b") << "|rech|a|b" << int(A::Recherche) << QStringList{"a"};
    // The second bar makes the difference: with it this is a search for an empty text, without it,
    // in the next row, the body asks for nothing.
    QTest::newRow("rech vide") << "|rech|" << int(A::Recherche) << QStringList{""};
    QTest::newRow("rech sans texte") << "|rech" << int(A::Aucune) << QStringList{};
    QTest::newRow("inconnu") << "|inconnu" << int(A::Aucune) << QStringList{};
    QTest::newRow("barre seule") << "|" << int(A::Aucune) << QStringList{};
    QTest::newRow("dessin") << "Animaux/Chats/007" << int(A::Dessin)
                            << QStringList{"Animaux/Chats", "007"};
    // Only three fields count: "a/b" and "c" are kept and "d" is dropped.
    QTest::newRow("quatre") << "a/b/c/d" << int(A::Dessin) << QStringList{"a/b", "c"};
    // The slash at the end is enough to make it a drawing, with an empty name.
    QTest::newRow("dessin vide") << "a/b/" << int(A::Dessin) << QStringList{"a/b", ""};
    QTest::newRow("sous-categorie")
        << "Animaux/Chats" << int(A::SousCategorie) << QStringList{"Animaux", "Chats"};
    QTest::newRow("categorie") << "Animaux" << int(A::Categorie) << QStringList{"Animaux"};
    // An empty body counts as a category with an empty name, not as an unknown form.
    QTest::newRow("vide") << "" << int(A::Categorie) << QStringList{""};
}

void TestLiens::formes() {
    QFETCH(QString, corps);
    QFETCH(int, forme);
    QFETCH(QStringList, champs);
    using A = liens::ActionLien;
    const A a = liens::analyseCorps(corps);
    // Compared before the switch, which picks the fields to read from the form that was found.
    QCOMPARE(int(a.forme), forme);
    switch (a.forme) {
    case A::Recherche:
        QCOMPARE(QStringList{a.texte}, champs);
        break;
    case A::Dessin:
        // The extra parentheses are needed because QCOMPARE is a macro: the comma inside the
        // braces would otherwise split its arguments. A list of one element does without them.
        QCOMPARE((QStringList{a.rubrique, a.dessin}), champs);
        break;
    case A::SousCategorie:
        QCOMPARE((QStringList{a.categorie, a.sousCategorie}), champs);
        break;
    case A::Categorie:
        QCOMPARE(QStringList{a.categorie}, champs);
        break;
    // Reached by the statistics and by bodies that ask for nothing; neither has a field to
    // compare.
    default:
        QVERIFY(champs.isEmpty());
    }
}

// Each row gives the link as typed, its body as the log must show it, the requests sent and the
// windows opened.
void TestLiens::execution_data() {
    QTest::addColumn<QString>("lien");
    QTest::addColumn<QString>("corps");
    QTest::addColumn<QStringList>("requetes");
    QTest::addColumn<QStringList>("fenetres");
    // The request drops the leading zeros, "007" becoming "7.txt", while the window keeps the name
    // as the link wrote it.
    QTest::newRow("ZAQ://") << "ZAQ://Animaux/Chats/007"
                            << "Animaux/Chats/007"
                            << QStringList{"aff=dessin&filename=Animaux/Chats/7.txt"}
                            << QStringList{"dessin:Animaux > Chats > 007"};
    QTest::newRow("zaq:") << "zaq:animaux/chats/7"
                          << "animaux/chats/7"
                          << QStringList{"aff=dessin&filename=animaux/chats/7.txt"}
                          << QStringList{"dessin:animaux > chats > 7"};
    QTest::newRow("contre-obliques")
        << "zaq://animaux\\chats\\7"
        << "animaux/chats/7" << QStringList{"aff=dessin&filename=animaux/chats/7.txt"}
        << QStringList{"dessin:animaux > chats > 7"};
    QTest::newRow(".txt/") << "zaq://animaux/chats/007.txt/"
                           << "animaux/chats/007"
                           << QStringList{"aff=dessin&filename=animaux/chats/7.txt"}
                           << QStringList{"dessin:animaux > chats > 007"};
    // ".TXT" isn't taken as a suffix, so it stays in the name, the zeros still go and ".txt" is
    // added: "7.TXT.txt".
    QTest::newRow(".TXT") << "zaq://animaux/chats/007.TXT"
                          << "animaux/chats/007.TXT"
                          << QStringList{"aff=dessin&filename=animaux/chats/7.TXT.txt"}
                          << QStringList{"dessin:animaux > chats > 007.TXT"};
    QTest::newRow("a/b/c/d") << "zaq://a/b/c/d"
                             << "a/b/c/d" << QStringList{"aff=dessin&filename=a/b/c.txt"}
                             << QStringList{"dessin:a > b > c"};
    // The blank is encoded in the request but shown plainly in the search field.
    QTest::newRow("|RECH|") << "zaq://|RECH|chat noir"
                            << "|RECH|chat noir" << QStringList{"aff=rech&req=chat%20noir"}
                            << QStringList{"recherche:chat noir"};
    QTest::newRow("|rech|a|b") << "zaq:|rech|a|b"
                               << "|rech|a|b" << QStringList{"aff=rech&req=a"}
                               << QStringList{"recherche:a"};
    QTest::newRow("stats") << "zaq://|stats_serveur"
                           << "|stats_serveur" << QStringList{"aff=cpt&complet=1"}
                           << QStringList{"statistiques"};
    QTest::newRow("STATS, zaq:") << "zaq:|STATS_SERVEUR"
                                 << "|STATS_SERVEUR" << QStringList{"aff=cpt&complet=1"}
                                 << QStringList{"statistiques"};
    // This row and the two after it send nothing and open nothing, yet execution() still expects
    // both log lines for them.
    QTest::newRow("|rech") << "zaq://|rech"
                           << "|rech" << QStringList{} << QStringList{};
    QTest::newRow("|inconnu") << "zaq://|inconnu"
                              << "|inconnu" << QStringList{} << QStringList{};
    QTest::newRow("zaq:// seul") << "zaq://"
                                 << "" << QStringList{} << QStringList{};
}

void TestLiens::execution() {
    QFETCH(QString, lien);
    QFETCH(QString, corps);
    QFETCH(QStringList, requetes);
    QFETCH(QStringList, fenetres);
    Banc b;
    lienTape(b, lien);
    QVERIFY(connectee(b.f()));
    QCOMPARE(requetesDuLien(b), requetes);
    // The :: is needed because QFETCH has declared a local variable with the function's name.
    QCOMPARE(::fenetres(b.f()), fenetres);
    // Both lines, always in the zaq:// form.
    const QString journal = b.f().texteJournal();
    // Built from the expected body, not from the link typed, so "zaq:a" and a link with
    // backslashes are both logged in the one normal form.
    const QString debut =
        QStringLiteral(">Exécution du lien 'zaq://") + corps + QStringLiteral("'...\r\n");
    QVERIFY2(journal.contains(debut), qPrintable(journal));
    QVERIFY(journal.endsWith(QStringLiteral(">Lien exécuté.\r\n")));
    QVERIFY(journal.indexOf(debut) < journal.lastIndexOf(QStringLiteral(">Lien exécuté.")));
    QCOMPARE(b.repondeur.vues().size(), 1); // the input box alone
}

// Links to categories and sub-categories, which act on the tree. For a sub-category the selection
// is still its category, the node it is found under.
void TestLiens::arbre_data() {
    QTest::addColumn<QString>("lien");
    QTest::addColumn<bool>("explorateur");
    QTest::addColumn<QStringList>("requetes");
    QTest::addColumn<QString>("selection"); // "categorie/noeud", "" when nothing is selected
    QTest::newRow("sous-categorie")
        << "zaq://Animaux/Chats" << true << QStringList{"aff=aff_cat&cat=Animaux/Chats"}
        << "Galeries ZAQ/Animaux";
    // "Divers" also exists under Animaux, so the category must be matched as well as the name.
    QTest::newRow("meme nom, autre categorie")
        << "zaq://Paysages/Divers" << true << QStringList{"aff=aff_cat&cat=Paysages/Divers"}
        << "Galeries ZAQ/Paysages";
    QTest::newRow(".txt garde") << "zaq://animaux/chats.txt" << true
                                << QStringList{"aff=aff_cat&cat=animaux/chats.txt"}
                                << "Galeries ZAQ/animaux";
    // Names are matched by exact case. The category exists, but since the sub-category isn't found
    // nothing is selected, not even the category.
    QTest::newRow("casse differente") << "zaq://Animaux/chats" << true << QStringList{} << "";
    QTest::newRow("barre finale") << "zaq://Animaux/" << true << QStringList{}
                                  << "Galeries ZAQ/Animaux";
    QTest::newRow("categorie") << "zaq://Paysages" << true << QStringList{}
                               << "Galeries ZAQ/Paysages";
    QTest::newRow("categorie, casse exacte")
        << "zaq://animaux" << true << QStringList{} << "Galeries ZAQ/animaux";
    QTest::newRow("une sous-categorie n'est pas BASE")
        << "zaq://Chats" << true << QStringList{} << "";
    QTest::newRow("racine n'est pas BASE") << "zaq://Galeries ZAQ" << true << QStringList{} << "";
    // With the explorer hidden the link leaves the tree alone: no request and no selection, though
    // the log still says it was executed.
    QTest::newRow("explorateur cache, sous-categorie")
        << "zaq://Animaux/Chats" << false << QStringList{} << "";
    QTest::newRow("explorateur cache, categorie")
        << "zaq://Animaux" << false << QStringList{} << "";
}

void TestLiens::arbre() {
    QFETCH(QString, lien);
    QFETCH(bool, explorateur);
    QFETCH(QStringList, requetes);
    QFETCH(QString, selection);
    Banc b;
    // The explorer starts out shown, so one trigger hides it. This comes before the link, whose
    // effect depends on it.
    if (!explorateur)
        b.action(QStringLiteral("actionExplorateur"))->trigger();
    QCOMPARE(controle<QWidget>(&b.f(), "panneauExplorateur")->isHidden(), !explorateur);
    // Makes the main window the active one, since the focus is checked further down.
    b.f().activateWindow();
    lienTape(b, lien);
    QCOMPARE(requetesDuLien(b), requetes);
    QTreeView* arbre = controle<QTreeView>(&b.f(), "arbre");
    const QModelIndex choisi = arbre->currentIndex();
    // An item with no parent, such as the root, reads as an empty selection, just like no item at
    // all.
    const QString vu = choisi.parent().isValid()
                           ? texteNoeud(choisi.parent()) + QLatin1Char('/') + texteNoeud(choisi)
                           : QString();
    QCOMPARE(vu, selection);
    if (choisi.parent().isValid()) {
        QVERIFY(arbre->isExpanded(choisi));
        // The keyboard goes to the tree, in the main window.
        QTRY_COMPARE(b.f().focusWidget(), static_cast<QWidget*>(arbre));
    }
    if (!requetes.isEmpty()) {
        // The sub-category received its drawings, under the category that matched.
        const QString sousCategorie = lien.section(QLatin1Char('/'), -1);
        QModelIndex n;
        // Searched among the selected category's children only, so a namesake elsewhere in the
        // tree can't be mistaken for it.
        for (int i = 0; i < nombreEnfants(choisi); ++i)
            if (texteNoeud(enfantNoeud(choisi, i)) == sousCategorie)
                n = enfantNoeud(choisi, i);
        QVERIFY(n.isValid());
        QCOMPARE(nombreEnfants(n), 2);
    }
    // These links work in the tree alone and open no inner window.
    QCOMPARE(::fenetres(b.f()), QStringList{});
    QVERIFY(b.f().texteJournal().endsWith(QStringLiteral(">Lien exécuté.\r\n")));
}

void TestLiens::syntaxeIncorrecte_data() {
    QTest::addColumn<QString>("lien");
    QTest::newRow("http") << "http://exemple.org/Animaux";
    QTest::newRow("zaq sans deux-points") << "zaq//Animaux";
    QTest::newRow("mot seul") << "zaq";
}

// Connects first, so that the log and the request count are settled; any change after that can
// only come from the link.
void TestLiens::syntaxeIncorrecte() {
    QFETCH(QString, lien);
    Banc b;
    connecte(b.f());
    const QString avant = b.f().texteJournal();
    const int requetes = int(b.serveur.requetes().size());
    // Prepared before the call because the error box is modal and ouvreLien() returns only once it
    // is answered.
    b.repondeur.repond();
    liens::ouvreLien(lien);
    const BoiteVue v = b.repondeur.derniere();
    QCOMPARE(v.texte, QStringLiteral("Syntaxe du lien incorrecte !"));
    QCOMPARE(v.titre, QStringLiteral("Lumenar ASCII"));
    QCOMPARE(v.icone, QMessageBox::Critical);
    QCOMPARE(v.boutons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Nothing logged, nothing sent.
    QCOMPARE(b.f().texteJournal(), avant);
    QCOMPARE(int(b.serveur.requetes().size()), requetes);
}

void TestLiens::lienAvantConnexion() {
    // A link from the command line: this instance connects first, then opens it.
    Banc b(QStringLiteral("\"zaq://Animaux/Chats/7\""), false);
    // The replies are set before the window is shown, since showing it and its panes is what
    // starts the connection and then the link.
    b.serveur.definitReponse(QStringLiteral("aff=cat"), kCategories);
    b.serveur.definitReponse(QStringLiteral("aff=dessin"), "1|2|3|[F]dessin");
    b.f().show();
    b.f().initialisePanneaux();
    // Polls instead of comparing once: the connection and the link run from the event loop, after
    // the calls above have returned.
    QTRY_COMPARE(::fenetres(b.f()), QStringList{"dessin:Animaux > Chats > 7"});
    QVERIFY(connectee(b.f()));
    const QStringList r = b.serveur.requetes();
    // The first request is the list and the last the drawing, which shows that the link waited for
    // the connection.
    QVERIFY(r.first().startsWith(QLatin1String("aff=cat")));
    QVERIFY(r.last().startsWith(QLatin1String("aff=dessin&filename=Animaux/Chats/7.txt&")));
}

void TestLiens::rechercheDirecteSansConnexion() {
    // A body that reaches the execution directly still meets the search box's own check.
    Banc b;
    b.repondeur.repond();
    // Skips ouvreLien() and so makes no connection. The text still reaches the search field, but
    // the check made there stops the search before any request.
    liens::executeLien(QStringLiteral("|rech|chat"));
    QCOMPARE(b.repondeur.derniere().texte, QStringLiteral("Vous devez être connecté."));
    QCOMPARE(controle<QLineEdit>(&b.f(), "champRecherche")->text(), QStringLiteral("chat"));
    QCOMPARE(b.serveur.requetes().size(), 0);
    QVERIFY(b.f().texteJournal().endsWith(QStringLiteral(">Lien exécuté.\r\n")));
}

// A link holding %00 and other control characters: each is a space in the log and in
// Navigation.log, which keeps one line per message and no control byte at all.
void TestLiens::controlesDansLeJournal() {
    Banc b;
    // The escapes stand for NUL, ESC, BEL, a CR LF pair and DEL. ESC followed by "[2J" would clear
    // a terminal that displays the file.
    liens::ouvreLien(QStringLiteral("zaq://|inconnu%00%1B[2J%07%0D%0Afin%7F"));
    // The two blanks replace NUL and ESC and the last one BEL. What follows differs: the window
    // keeps the line break before "fin", while the file has one blank for the CR LF pair. DEL
    // becomes the blank before the quote.
    const QString message = QStringLiteral("Exécution du lien 'zaq://|inconnu  [2J ");
    const QString journal = b.f().texteJournal();
    QVERIFY2(journal.contains(QLatin1Char('>') + message + QStringLiteral("\r\nfin '...\r\n")),
             qPrintable(journal));
    // Read as bytes, not text, so that no decoding can hide a control byte.
    const QByteArray fichier = b.litOctets(QStringLiteral("Navigation.log"));
    const QList<QByteArray> lignes = fichier.split('\n');
    // A line break let through from the link would add a piece here.
    QCOMPARE(lignes.size(), 3); // two messages, then the end of the last line
    for (const QByteArray& l : lignes.first(2)) {
        QVERIFY(l.endsWith('\r'));
        // The cast matters where char is signed: the byte 0xE9 of an accented letter would be
        // negative and wrongly fail the test. The final CR is left out because it belongs to the
        // line's end.
        for (char c : l.chopped(1))
            QVERIFY2(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, l.constData());
    }
    QVERIFY(texte::depuisAnsi(lignes[0]).endsWith(QLatin1Char('>') + message +
                                                  QStringLiteral(" fin '...\r")));
    // Checks the file's encoding, one byte 0xE9 for "é". The literal is cut in two because "c" is
    // a hexadecimal digit and would be read as part of the escape.
    QVERIFY(lignes[1].endsWith(">Lien ex\xe9"
                               "cut\xe9.\r"));
}

LUMENAR_TEST_MAIN(TestLiens)
#include "test_liens.moc"
