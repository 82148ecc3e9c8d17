// SPDX-License-Identifier: GPL-3.0-or-later
// The category tree's model against a QTreeWidget filled the same way: the same rows, texts,
// pictures, tags and order, the same node indices, the same accessible items; one insertion
// per parent for a lot; Qt's model checker throughout.
#include "mainwindow/modelearbre.h"
#include "resources/icones.h"
#include "testmain.h"
#include "texte.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QSignalSpy>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

namespace {

// One step of a filling: "parent|texte|etiquette|image", or "[" and "]" around a lot.
// "{long:N}" in a text stands for N characters; "{genere:C}" for C categories of three
// sub-categories, the first of which gets 3,000 drawings in a lot of its own.
QStringList developpe(const QStringList& script) {
    QStringList etapes;
    for (const QString& e : script) {
        if (!e.startsWith(QLatin1String("{genere:"))) {
            etapes << e;
            continue;
        }
        // The prefix "{genere:" is eight characters long and chopped(1) drops the closing brace,
        // so "{genere:2000}" gives 2000.
        const int categories = e.mid(8).chopped(1).toInt();
        etapes << QStringLiteral("0|Galeries ZAQ|GalZAQ|3") << QStringLiteral("[");
        // n follows the index the model will hand out, so the steps can name their parents in
        // advance: the root is 1, the first category 2, its sub-categories 3 to 5, the next
        // category 6. This holds only while the marker is the first step of its script.
        long n = 1;
        for (int c = 0; c < categories; ++c) {
            const long cat = ++n;
            etapes << QStringLiteral("1|Catégorie n°%1|BASE|1").arg(c);
            for (int s = 0; s < 3; ++s) {
                etapes << QStringLiteral("%1|Sous %2 € %3|C%2/S%3|2").arg(cat).arg(c).arg(s);
                ++n;
            }
        }
        // The lot is closed before the drawings start, so their parent, node 3, is already known
        // to the views when the second lot adds to it.
        etapes << QStringLiteral("]") << QStringLiteral("[");
        // Node 3 is the first sub-category of the first category. Numbers are padded to three
        // digits, so 7 becomes "007" while 3000 stays as it is.
        for (int d = 1; d <= 3000; ++d)
            etapes << QStringLiteral("3|%1|DESSIN|4").arg(d, 3, 10, QLatin1Char('0'));
        etapes << QStringLiteral("]");
    }
    return etapes;
}

// Only the text field goes through here: a tag written "{long:3}" stays those eight characters.
// "{long:70000}" loses its six-character prefix and its brace and gives 70,000 times "é".
QString texteEtape(const QString& t) {
    if (t.startsWith(QLatin1String("{long:")))
        return QString(t.mid(6).chopped(1).toInt(), QChar(u'é'));
    return t;
}

// The reference tree: the same nodes as bare items, their tag in Qt::UserRole.
struct Reference {
    // Owns the items once they are added, so the pointers in noeuds are valid only as long as this
    // tree.
    QTreeWidget arbre;
    // In the order added: node i of the model is noeuds[i - 1].
    QList<QTreeWidgetItem*> noeuds;
};

// Plays the script on both sides at once. Lots concern the model alone; the reference takes its
// items one by one, which must not change the final result. A failed comparison leaves this
// function but not its caller, which has to look at currentTestFailed().
void remplit(const QStringList& script, ModeleArbre& m, Reference& r) {
    for (const QString& e : developpe(script)) {
        if (e == QLatin1String("[")) {
            m.commenceLot();
            continue;
        }
        if (e == QLatin1String("]")) {
            m.termineLot();
            continue;
        }
        // Empty fields are kept by split, so "2||Vide/Texte|2" still gives four parts, the second
        // one empty.
        const QStringList c = e.split(QLatin1Char('|'));
        const long parent = c[0].toLong();
        const QString texte = texteEtape(c[1]);
        const int image = c[3].toInt();
        // The expected index is taken before the item joins noeuds: with three nodes present, the
        // new one must be 4. In a lot too, the index is returned at once.
        QCOMPARE(m.ajoute(parent, texte, c[2], image), long(r.noeuds.size() + 1));
        auto* n = new QTreeWidgetItem(QStringList{texte});
        n->setIcon(0, icones::arbre(image));
        n->setData(0, Qt::UserRole, c[2]);
        // Parent 0 stands for the invisible root. Any other parent must come from an earlier step,
        // since it is looked up in noeuds.
        if (parent == 0)
            r.arbre.addTopLevelItem(n);
        else
            r.noeuds[parent - 1]->addChild(n);
        r.noeuds << n;
    }
}

// The rows from the top to the node.
QList<int> chemin(QModelIndex i) {
    // Climbs to the top and prepends each row, so {0, 1, 0} reads as first root, its second child,
    // that one's first child.
    QList<int> c;
    for (; i.isValid(); i = i.parent())
        c.prepend(i.row());
    return c;
}
// The same path for an item. A top-level item has no parent item, so its row is asked of the tree
// widget instead.
QList<int> chemin(const QTreeWidgetItem* n) {
    QList<int> c;
    for (; n; n = n->parent())
        c.prepend(n->parent()
                      ? n->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(n))
                      : n->treeWidget()->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(n)));
    return c;
}

// Every row of both, side by side, depth first.
void compareRangs(const ModeleArbre& m, const QModelIndex& parent, const QAbstractItemModel& ref,
                  const QModelIndex& parentRef) {
    // The row counts must agree before the loop: a mismatch returns here, and no row is then
    // looked up on a side that lacks it.
    QCOMPARE(m.rowCount(parent), ref.rowCount(parentRef));
    QCOMPARE(m.hasChildren(parent), ref.hasChildren(parentRef));
    for (int rang = 0; rang < ref.rowCount(parentRef); ++rang) {
        const QModelIndex a = m.index(rang, 0, parent), b = ref.index(rang, 0, parentRef);
        QCOMPARE(a.data().toString(), b.data().toString());
        QCOMPARE(a.data(Qt::EditRole).toString(), b.data(Qt::EditRole).toString());
        // Equal cache keys mean that both icons share the same data, which spares a comparison of
        // pixels.
        QCOMPARE(a.data(Qt::DecorationRole).value<QIcon>().cacheKey(),
                 b.data(Qt::DecorationRole).value<QIcon>().cacheKey());
        // The model gives its tag through the node's index and etiquette(), whereas the reference
        // keeps it in Qt::UserRole.
        QCOMPARE(m.etiquette(m.indice(a)), b.data(Qt::UserRole).toString());
        QCOMPARE(a.data(Qt::ToolTipRole), QVariant());
        QCOMPARE(a.parent(), parent);
        compareRangs(m, a, ref, b);
        // QCOMPARE leaves only the innermost call, so each level has to test the flag for the
        // recursion to stop at the first difference.
        if (QTest::currentTestFailed())
            return;
    }
}

// As text, the flags of a row can be compared in one go, and a failure shows which one differs.
QString etat(QAccessible::State s) {
    return QStringLiteral("sel %1 foc %2 exp %3 ouv %4 inv %5 cochable %6")
        .arg(s.selected)
        .arg(s.focused)
        .arg(s.expandable)
        .arg(s.expanded)
        .arg(s.invisible)
        .arg(s.checkable);
}

// What a screen reader reads of each row.
QStringList lecture(QWidget* vue) {
    QStringList l;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(vue);
    // The view itself comes first, so its own role and name are compared too, then one line for
    // each accessible child.
    l << QString::number(int(a->role())) + a->text(QAccessible::Name);
    for (int i = 0; i < a->childCount(); ++i) {
        QAccessibleInterface* c = a->child(i);
        l << QStringLiteral("%1 %2 [%3] %4")
                 .arg(int(c->role()))
                 .arg(c->text(QAccessible::Name), etat(c->state()))
                 .arg(c->childCount());
    }
    return l;
}

} // namespace

class TestModeleArbre : public QObject {
    Q_OBJECT
private slots:
    // QtTest pairs this with memeArbre by the "_data" suffix and runs that test once per row.
    void memeArbre_data();
    void memeArbre();
    void uneInsertionParParentConnu();
    void nouveauTexte();
    void vide();
    void indicesHorsLimites();
};

void TestModeleArbre::memeArbre_data() {
    QTest::addColumn<QStringList>("script");
    // Indices run on across lots: Paysages is 2, Montagnes 3, Mers 4, Animaux 5. The second lot
    // adds to node 3, which was new in the first.
    QTest::newRow("connexion puis sous-catégorie")
        << QStringList{"0|Galeries ZAQ|GalZAQ|3",
                       "[",
                       "1|Paysages|BASE|1",
                       "2|Montagnes|Paysages/Montagnes|2",
                       "2|Mers|Paysages/Mers|2",
                       "1|Animaux|BASE|1",
                       "5|Chats|Animaux/Chats|2",
                       "1|Paysages_|BASE|1",
                       "]",
                       "[",
                       "3|007|DESSIN|4",
                       "3|012|DESSIN|4",
                       "3|1234|DESSIN|4",
                       "]"};
    // The categories come between their sub-categories: the root's children are not in a row.
    QTest::newRow("sous-catégorie sous la racine") << QStringList{"0|Galeries ZAQ|GalZAQ|3",
                                                                  "[",
                                                                  "1|X|a/b|2",
                                                                  "1|A|BASE|1",
                                                                  "3|Y|A/Y|2",
                                                                  "1|B|BASE|1",
                                                                  "]",
                                                                  "3|Z|A/Z|2",
                                                                  "2|001|DESSIN|4",
                                                                  "3|W|A/W|2"};
    // Without a lot each node is announced as it comes. The children of "Un" are nodes 3 and 5,
    // with node 4 between them belonging to "Deux".
    QTest::newRow("hors lot, plusieurs racines")
        << QStringList{"0|Un|GalZAQ|3", "0|Deux|GalZAQ|3", "1|a|BASE|1",      "2|b|BASE|1",
                       "1|c|BASE|1",    "3|d|x|2",         "0|Trois|GalZAQ|3"};
    // One lot serves two known parents in turn: nodes 3 and 5 go under Q (2), node 4 under R (1),
    // and node 6 under 3, itself new in the lot.
    QTest::newRow("lot sous deux nœuds connus")
        << QStringList{"0|R|GalZAQ|3", "0|Q|GalZAQ|3", "[",          "2|q1|BASE|1",
                       "1|r1|BASE|1",  "2|q2|BASE|1",  "3|sous|s|2", "]"};
    // Odd values of each field: empty text, empty tag, a drawing's tag on a sub-category, a
    // picture number used nowhere else here, and texts longer than 65,535 characters. Short nodes
    // follow the long ones, so a wrong length would show in their texts. Parent 8 in the last step
    // is "Après".
    QTest::newRow("textes vides, longs, étiquettes réservées")
        << QStringList{"0|Galeries ZAQ|GalZAQ|3",
                       "1|{long:70000}|BASE|1",
                       "2||Vide/Texte|2",
                       "2|Étiquette vide||2",
                       "2|DESSIN pour étiquette|DESSIN|2",
                       "2|Image inconnue|x/y|9",
                       "1|{long:65536}|{long:3}|1",
                       "1|Après|BASE|1",
                       "8|€ œ Ÿ|Après/€|2"};
    // 1 root, 2000 × 4 categories and sub-categories and 3000 drawings make 11,001 nodes.
    QTest::newRow("blocs pleins") << QStringList{"{genere:2000}"};
}

// Fills both trees from one script, then compares them three ways: by walking the rows, by node
// index, and, for small trees, through two shown views.
void TestModeleArbre::memeArbre() {
    QFETCH(QStringList, script);
    ModeleArbre m;
    // Attached while the model is still empty, so it follows every insertion, and its complaints
    // count as test failures.
    QAbstractItemModelTester verificateur(&m,
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    QTreeView vue;
    // The view is connected before the filling and so builds its rows from the model's signals,
    // not from a finished tree.
    vue.setModel(&m);
    Reference r;
    remplit(script, m, r);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m.nombre(), long(r.noeuds.size()));
    compareRangs(m, {}, *r.arbre.model(), {});
    if (QTest::currentTestFailed())
        return;
    // Node indices follow the order added, whatever the tree's shape.
    for (long i = 1; i <= m.nombre(); ++i) {
        const QTreeWidgetItem* n = r.noeuds[i - 1];
        const QModelIndex x = m.indexNoeud(i);
        QCOMPARE(chemin(x), chemin(n));
        QCOMPARE(m.indice(x), i);
        QCOMPARE(m.texte(i), n->text(0));
        QVERIFY(m.texteVaut(i, n->text(0)));
        // One character too many must not match, which catches a comparison that stops at the end
        // of the stored text.
        QVERIFY(!m.texteVaut(i, n->text(0) + u'x'));
        QVERIFY(m.etiquetteVaut(i, n->data(0, Qt::UserRole).toString()));
        // The extra character comes first here, so even an empty tag is told apart from "x".
        QVERIFY(!m.etiquetteVaut(i, u'x' + n->data(0, Qt::UserRole).toString()));
        // A node without a parent item answers 0, the same value that ajoute() takes for the root.
        QCOMPARE(m.parentNoeud(i), n->parent() ? long(r.noeuds.indexOf(n->parent()) + 1) : 0L);
        QCOMPARE(m.nombreEnfants(i), n->childCount());
        // enfant() takes a rank from 0 among the children and returns a node index. Asking for the
        // last child exercises the longest walk.
        if (n->childCount())
            QCOMPARE(m.enfant(i, n->childCount() - 1),
                     long(r.noeuds.indexOf(n->child(n->childCount() - 1)) + 1));
    }

    // Of the rows above only "blocs pleins" is this large; it stops here rather than expand and
    // paint thousands of rows.
    if (m.nombre() > 1000)
        return;
    // Shown alike, both views read alike: role, name, state of each row.
    QTreeWidget& w = r.arbre;
    for (QTreeView* v : {&vue, static_cast<QTreeView*>(&w)}) {
        v->setHeaderHidden(true);
        v->setIconSize(QSize(16, 16));
        v->resize(300, 400);
        v->show();
        v->expandAll();
        // Closes the second child of the first root, so the states read below include a collapsed
        // row wherever that child has children of its own.
        v->collapse(v->model()->index(1, 0, v->model()->index(0, 0)));
        // The current row is set alike on both sides, as it shows in the selected and focused
        // states and in the painting.
        v->setCurrentIndex(v->model()->index(0, 0, v->model()->index(0, 0)));
    }
    QVERIFY(QTest::qWaitForWindowExposed(&vue));
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(lecture(&vue), lecture(&w));
    // The rows sit and paint in the same places.
    QCOMPARE(vue.grab().toImage(), w.grab().toImage());
}

void TestModeleArbre::uneInsertionParParentConnu() {
    ModeleArbre m;
    QTreeView vue;
    vue.setModel(&m);
    // The signal carries the parent, the first row and the last row, in that order.
    QSignalSpy insertions(&m, &QAbstractItemModel::rowsInserted);
    // Writes one signal as "parent:first-last", with the parent as a node index and 0 for the
    // root: "0:1-1" is a second top-level node.
    const auto insertion = [&](int i) {
        const QList<QVariant> a = insertions.at(i);
        return QStringLiteral("%1:%2-%3")
            .arg(m.indice(a[0].toModelIndex()))
            .arg(a[1].toInt())
            .arg(a[2].toInt());
    };
    m.ajoute(0, u"Galeries ZAQ", u"GalZAQ", 3);
    m.ajoute(0, u"Autre", u"GalZAQ", 3);
    QCOMPARE(insertions.size(), 2);
    QCOMPARE(insertion(1), QStringLiteral("0:1-1"));
    insertions.clear();

    // Known nodes 1 and 2 receive children in turn, and some of the new nodes receive children
    // themselves.
    m.commenceLot();
    m.ajoute(2, u"b1", u"BASE", 1);    // 3, under a known node
    m.ajoute(1, u"a1", u"BASE", 1);    // 4, under another known node
    m.ajoute(4, u"s1", u"a1/s1", 2);   // 5, under a new node
    m.ajoute(2, u"b2", u"BASE", 1);    // 6
    m.ajoute(1, u"a2", u"BASE", 1);    // 7
    m.ajoute(5, u"001", u"DESSIN", 4); // 8, two levels under new nodes
    // Meanwhile the view has been told nothing; the model knows them all.
    QCOMPARE(insertions.size(), 0);
    // The two counts differ while the lot is open: rowCount() gives what the views were told,
    // nombreEnfants() what has been added. A rowCount() ahead of its signal would break Qt's
    // contract with the views.
    QCOMPARE(m.rowCount(m.indexNoeud(1)), 0);
    QCOMPARE(m.nombreEnfants(1), 2);
    QCOMPARE(m.nombreEnfants(2), 2);
    QCOMPARE(m.enfant(2, 1), 6L);
    // Six nodes but two signals, in the order their parents first received a child: 2, then 1.
    // Nodes 5 and 8 hang from new nodes and need no signal of their own, as a view finds them when
    // it asks for their parent's rows.
    m.termineLot();
    QCOMPARE(insertions.size(), 2);
    QCOMPARE(insertion(0), QStringLiteral("2:0-1"));
    QCOMPARE(insertion(1), QStringLiteral("1:0-1"));
    QCOMPARE(m.rowCount(m.indexNoeud(1)), 2);
    QCOMPARE(m.rowCount(m.indexNoeud(4)), 1);
    QCOMPARE(m.rowCount(m.indexNoeud(5)), 1);
    insertions.clear();

    // An empty lot tells nothing; outside a lot each node is told at once.
    m.commenceLot();
    m.termineLot();
    QCOMPARE(insertions.size(), 0);
    // Node 5 already has "001" at row 0, so this one is row 1 of the same parent.
    m.ajoute(5, u"002", u"DESSIN", 4);
    QCOMPARE(insertions.size(), 1);
    QCOMPARE(insertion(0), QStringLiteral("5:1-1"));
}

void TestModeleArbre::nouveauTexte() {
    ModeleArbre m;
    QAbstractItemModelTester verificateur(&m,
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.ajoute(0, u"Galeries ZAQ", u"GalZAQ", 3);
    m.ajoute(1, u"X", u"a/b", 2);
    m.ajoute(1, u"A", u"BASE", 1);
    QSignalSpy changements(&m, &QAbstractItemModel::dataChanged);
    const QModelIndex x = m.indexNoeud(2);
    // Without a role, setData() means Qt::EditRole. The new text is as long as the old one here;
    // "Animaux" below is longer than the "A" it replaces.
    QVERIFY(m.setData(x, QStringLiteral("Z")));
    QCOMPARE(x.data().toString(), QStringLiteral("Z"));
    // A new text must leave the node's own tag and its neighbour's text alone.
    QCOMPARE(m.etiquette(2), QStringLiteral("a/b"));
    QCOMPARE(m.texte(3), QStringLiteral("A"));
    QCOMPARE(changements.size(), 1);
    QCOMPARE(changements.at(0).at(0).toModelIndex(), x);
    QVERIFY(m.setData(m.indexNoeud(3), QStringLiteral("Animaux"), Qt::DisplayRole));
    QCOMPARE(m.etiquette(3), QStringLiteral("BASE"));
    QCOMPARE(m.texte(3), QStringLiteral("Animaux"));
    // Other roles are not the node's to change.
    QVERIFY(!m.setData(x, QStringLiteral("bulle"), Qt::ToolTipRole));
    // No editable flag: the program can rename a node through setData(), but a view does not offer
    // to.
    QCOMPARE(m.flags(x), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

void TestModeleArbre::vide() {
    ModeleArbre m;
    QAbstractItemModelTester verificateur(&m,
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Watching from before the filling, the spy also proves that a lot of 10,000 nodes goes
    // through without a reset.
    QSignalSpy remises(&m, &QAbstractItemModel::modelReset);
    m.ajoute(0, u"Galeries ZAQ", u"GalZAQ", 3);
    m.commenceLot();
    for (int i = 0; i < 10000; ++i)
        m.ajoute(1, QString::number(i), u"BASE", 1);
    m.termineLot();
    // A persistent index is kept up to date by the model, so it must become invalid when the nodes
    // go.
    const QPersistentModelIndex garde = m.indexNoeud(500);
    m.vide();
    QCOMPARE(remises.size(), 1);
    QCOMPARE(m.nombre(), 0L);
    QCOMPARE(m.rowCount(), 0);
    QVERIFY(!m.indexNoeud(1).isValid());
    QVERIFY(!garde.isValid());
    // Filled again, it counts from 1.
    QCOMPARE(m.ajoute(0, u"Galeries ZAQ", u"GalZAQ", 3), 1L);
    QCOMPARE(m.ajoute(1, u"A", u"BASE", 1), 2L);
    QCOMPARE(m.texte(2), QStringLiteral("A"));
    QCOMPARE(m.rowCount(m.indexNoeud(1)), 1);
}

void TestModeleArbre::indicesHorsLimites() {
    ModeleArbre m;
    ModeleArbre autre;
    m.ajoute(0, u"Galeries ZAQ", u"GalZAQ", 3);
    autre.ajoute(0, u"Galeries ZAQ", u"GalZAQ", 3);
    // Gives the number of the error thrown, or 0 if nothing was thrown. The zero is written 0L
    // because both returns of the lambda must have the same type.
    const auto numero = [](auto&& f) {
        try {
            f();
        } catch (const Erreur& e) {
            return e.numero;
        }
        return 0L;
    };
    // With one node, the valid parents are 0 and 1, so 2 is the first index out of range.
    QCOMPARE(numero([&] { m.ajoute(2, u"x", u"BASE", 1); }), erreurs::kIndiceHorsLimites);
    QCOMPARE(numero([&] { m.ajoute(-1, u"x", u"BASE", 1); }), erreurs::kIndiceHorsLimites);
    QCOMPARE(numero([&] { m.texte(0); }), erreurs::kIndiceHorsLimites);
    QCOMPARE(numero([&] { m.etiquette(2); }), erreurs::kIndiceHorsLimites);
    // Node 1 exists but has no child, so here the rank is out of range, not the node.
    QCOMPARE(numero([&] { m.enfant(1, 0); }), erreurs::kIndiceHorsLimites);
    // The two refused additions left nothing behind.
    QCOMPARE(m.nombre(), 1L);
    // Unlike the readers above, indexNoeud() answers a bad index with an invalid QModelIndex and
    // does not throw.
    QVERIFY(!m.indexNoeud(0).isValid());
    QVERIFY(!m.indexNoeud(2).isValid());
    // An index of another model gives 0 although its row and column would fit this one.
    QCOMPARE(m.indice(autre.indexNoeud(1)), 0L);
    QCOMPARE(m.indice({}), 0L);
    QVERIFY(!m.index(0, 1).isValid());
    QVERIFY(!m.index(1, 0).isValid());
}

LUMENAR_TEST_MAIN(TestModeleArbre)
#include "test_modelearbre.moc"
