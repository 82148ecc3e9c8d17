// SPDX-License-Identifier: GPL-3.0-or-later
// Large drawings: the grid that places a text's characters in cells, and the read-only view
// that shows a drawing too large for the rich-text box, inside the real drawing window.
#include "banc.h"
#include "drawing/fenetredessin.h"
#include "platform/grilletexte.h"
#include "platform/plateforme.h"
#include "platform/vuegrandtexte.h"
#include "testmain.h"

#include <QClipboard>
#include <QMdiSubWindow>
#include <QPainter>
#include <QtTest>

namespace {

FenetreDessin* ouvre(Banc& b, const QByteArray& dessin) {
    b.serveur.definitReponse(QStringLiteral("aff=dessin"), "4|10|3|[F]" + dessin);
    return ouvreDessin(b.f(), QStringLiteral("C/S"), QStringLiteral("001"));
}

} // namespace

class TestGrandDessin : public QObject {
    Q_OBJECT
private slots:
    void grille_data();
    void grille();
    void grilleCoherente_data();
    void grilleCoherente();
    void seuil_data();
    void seuil();
    void ligneImmense();
    void dessineCeQuiSeVoit();
    void selectionEtCopie();
};

// Rows: the text; a line; cells [de, a) of it; what they show; the lines, the widest line.
void TestGrandDessin::grille_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<int>("ligne");
    QTest::addColumn<int>("de");
    QTest::addColumn<int>("a");
    QTest::addColumn<QString>("vu");
    QTest::addColumn<int>("lignes");
    QTest::addColumn<int>("largeur");
    QTest::newRow("vide") << QString() << 0 << 0 << 10 << QString() << 1 << 0;
    QTest::newRow("une ligne, milieu")
        << QStringLiteral("abcdef") << 0 << 2 << 4 << QStringLiteral("cd") << 1 << 6;
    QTest::newRow("CR LF, CR, LF")
        << QStringLiteral("ab\r\ncde\rf\nghij") << 3 << 0 << 9 << QStringLiteral("ghij") << 4 << 4;
    QTest::newRow("CR LF final: une ligne vide")
        << QStringLiteral("ab\r\n") << 1 << 0 << 5 << QString() << 2 << 2;
    QTest::newRow("tabulation jusqu'au multiple de 8")
        << QStringLiteral("ab\tc\td") << 0 << 0 << 20 << QStringLiteral("ab      c       d") << 1
        << 17;
    QTest::newRow("tabulation vue en partie")
        << QStringLiteral("ab\tc") << 0 << 5 << 9 << QStringLiteral("   c") << 1 << 9;
    QTest::newRow("tabulations d'une autre ligne sans effet")
        << QStringLiteral("\t\t\r\nabc") << 1 << 1 << 3 << QStringLiteral("bc") << 2 << 16;
    QTest::newRow("contrôles en blanc, trait d'union conditionnel visible")
        << (QStringLiteral("a") + QChar(0) + QChar(0x1B) + QChar(0x81) + QChar(0xAD) +
            QStringLiteral("b"))
        << 0 << 0 << 6 << QStringLiteral("a   -b") << 1 << 6;
}

void TestGrandDessin::grille() {
    QFETCH(QString, texte);
    QFETCH(int, ligne);
    QFETCH(int, de);
    QFETCH(int, a);
    QFETCH(QString, vu);
    QFETCH(int, lignes);
    QFETCH(int, largeur);
    GrilleTexte g;
    g.prend(texte);
    QCOMPARE(g.nombreLignes(), qsizetype(lignes));
    QCOMPARE(g.colonnesMax(), qsizetype(largeur));
    QCOMPARE(g.cellules(ligne, de, a), vu);
}

// On texts mixing every kind of line end, tabs and controls: each character is found again
// from its cell, the cells of any window of a line are that window of the whole line, and
// the extract of the whole text is the text with one LF per line break.
void TestGrandDessin::grilleCoherente_data() {
    QTest::addColumn<QString>("texte");
    QTest::newRow("mélange") << QStringLiteral(
        "\tab\tcdefghij\t\r\n\r\rx\ty\n\n\t\t\tz\r\nfin\x01\t-");
    QString t;
    quint32 graine = 12345;
    const QString alphabet = QStringLiteral("ab \t\t\r\n\r\x01\xe9");
    for (int i = 0; i < 3000; ++i) {
        graine = graine * 1103515245 + 12345;
        t += alphabet.at((graine >> 16) % alphabet.size());
    }
    QTest::newRow("pseudo-aléatoire") << t;
}

void TestGrandDessin::grilleCoherente() {
    QFETCH(QString, texte);
    GrilleTexte g;
    g.prend(texte);
    qsizetype largeur = 0;
    QString lignes;
    for (qsizetype l = 0; l < g.nombreLignes(); ++l) {
        const QString entiere = g.cellules(l, 0, 1 << 20);
        largeur = std::max(largeur, entiere.size());
        for (qsizetype de = 0; de <= entiere.size() + 1; de += 3)
            QCOMPARE(g.cellules(l, de, de + 5), entiere.mid(de, 5));
        for (qsizetype p = g.debut(l); p <= g.fin(l); ++p) {
            QCOMPARE(g.ligneDe(p), l);
            QCOMPARE(g.position(l, g.colonne(p)), p);
            if (p < g.fin(l) && texte.at(p) != u'\t')
                QCOMPARE(entiere.size() > g.colonne(p), true);
        }
        QCOMPARE(g.colonne(g.fin(l)), entiere.size());
        lignes += QStringView(texte).mid(g.debut(l), g.fin(l) - g.debut(l));
        if (l + 1 < g.nombreLignes())
            lignes += QLatin1Char('\n');
    }
    QCOMPARE(g.colonnesMax(), largeur);
    QCOMPARE(g.extrait(0, texte.size()), lignes);
}

// The rich-text box keeps the drawings it lays out quickly; a longer line or a larger text
// goes to the large view.
void TestGrandDessin::seuil_data() {
    QTest::addColumn<qsizetype>("longueur");
    QTest::addColumn<int>("lignes");
    QTest::addColumn<bool>("grand");
    QTest::newRow("ligne à la limite") << FenetreDessin::kLigneMax << 3 << false;
    QTest::newRow("ligne au-delà") << FenetreDessin::kLigneMax + 1 << 1 << true;
    QTest::newRow("dernière ligne au-delà") << FenetreDessin::kLigneMax + 1 << -1 << true;
    QTest::newRow("texte au-delà")
        << qsizetype(80) << int(FenetreDessin::kTexteMax / 81 + 1) << true;
}

void TestGrandDessin::seuil() {
    QFETCH(qsizetype, longueur);
    QFETCH(int, lignes);
    QFETCH(bool, grand);
    QString t;
    if (lignes < 0)
        t = QStringLiteral("court\r\n") + dessinUneLigne(longueur);
    else
        for (int i = 0; i < lignes; ++i)
            t += dessinUneLigne(longueur) + QStringLiteral("\r\n");
    FenetreDessin g;
    g.afficheDessin(t);
    QCOMPARE(boiteDessin(&g) == controle<VueGrandTexte>(&g, "grandDessin"), grand);
    QCOMPARE(controle<QTextEdit>(&g, "zoneDessin")->isHidden(), grand);
    QCOMPARE(controle<VueGrandTexte>(&g, "grandDessin")->isHidden(), !grand);
    QCOMPARE(g.texte(), t);
    // Back to a small drawing: the box again, the large text let go.
    g.afficheDessin(QStringLiteral("ab"));
    QCOMPARE(boiteDessin(&g), controle<QTextEdit>(&g, "zoneDessin"));
    QVERIFY(controle<VueGrandTexte>(&g, "grandDessin")->isHidden());
    QVERIFY(controle<VueGrandTexte>(&g, "grandDessin")->texte().isEmpty());
}

// A one-line drawing of 3 MB opens through the server in the large view: its text whole for
// the actions, placed, zoomed and laid out as the box would be.
void TestGrandDessin::ligneImmense() {
    Banc b;
    const QString dessin = dessinUneLigne(3 << 20);
    FenetreDessin* g = ouvre(b, dessin.toLatin1());
    QVERIFY(g);
    QCOMPARE(boiteDessin(g), controle<VueGrandTexte>(g, "grandDessin"));
    QVERIFY(controle<VueGrandTexte>(g, "grandDessin")->isVisible());
    QVERIFY(controle<QTextEdit>(g, "zoneDessin")->toPlainText().isEmpty());
    QCOMPARE(g->texte(), dessin);
    QCOMPARE(controle<VueGrandTexte>(g, "grandDessin")->accessibleName(), QStringLiteral("Dessin"));
    QTRY_VERIFY(controle<VueGrandTexte>(g, "grandDessin")->hasFocus());
    QCOMPARE(controle<VueGrandTexte>(g, "grandDessin")->horizontalScrollBar()->maximum() +
                 controle<VueGrandTexte>(g, "grandDessin")->horizontalScrollBar()->pageStep(),
             int(dessin.size()) + 1);

    controle<QPushButton>(g, "boutonZoomPlus")->click();
    QCOMPARE(controle<VueGrandTexte>(g, "grandDessin")->font().pointSizeF(), 9.25);
    QCOMPARE(controle<QTextEdit>(g, "zoneDessin")->font(),
             controle<VueGrandTexte>(g, "grandDessin")->font());

    controle<EtiquetteCliquable>(g, "lienCommentaires")->active();
    QCOMPARE(controle<VueGrandTexte>(g, "grandDessin")->geometry(),
             controle<QTextEdit>(g, "zoneDessin")->geometry());
    QCOMPARE(controle<VueGrandTexte>(g, "grandDessin")->width(),
             g->width() - controle<QGroupBox>(g, "cadreCommentaires")->width() -
                 plateforme::px(150));

    // "Copier" of the actions menu takes the whole text.
    controle<QAction>(g, "actionCopier")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text().size(), dessin.size());
}

// Scrolled far into long lines, the view shows what drawing the lines' tails from its
// margin shows: the characters sit in the cells the whole lines give them.
void TestGrandDessin::dessineCeQuiSeVoit() {
    const QString ligne = dessinUneLigne(1 << 20);
    const qsizetype loin = ligne.size() - 300;
    QString texte;
    QStringList queues;
    for (int i = 0; i < 40; ++i) {
        const QString l = QString::number(i % 10) + ligne;
        texte += l + QStringLiteral("\r\n");
        queues << l.mid(loin);
    }
    VueGrandTexte vue;
    vue.setFont(plateforme::police(QStringLiteral("Lucida Console"), 12));
    vue.resize(500, 300);
    vue.show();
    vue.definitTexte(texte);
    QVERIFY(QTest::qWaitForWindowExposed(&vue));
    vue.horizontalScrollBar()->setValue(int(loin));
    vue.verticalScrollBar()->setValue(3);
    const QImage vu = vue.viewport()->grab().toImage();

    QImage attendu(vu.size(), vu.format());
    attendu.fill(vue.palette().color(QPalette::Base));
    {
        QPainter p(&attendu);
        p.setFont(vue.font());
        p.setPen(vue.palette().color(QPalette::Text));
        const QFontMetricsF fm(vue.font(), vue.viewport());
        for (int i = 0; 4 + i * fm.height() < vu.height(); ++i)
            p.drawText(QPointF(4, 4 + i * fm.height() + fm.ascent()), queues.value(3 + i));
    }
    QCOMPARE(vu, attendu);
}

// A drag selects from the cell under the press to the cell under the release, across lines;
// Select All and Copy put the text on the clipboard with LF line breaks.
void TestGrandDessin::selectionEtCopie() {
    VueGrandTexte vue;
    vue.setFont(plateforme::police(QStringLiteral("Lucida Console"), 10));
    vue.resize(400, 200);
    vue.show();
    vue.definitTexte(QStringLiteral("abcdef\r\nghijkl\r\nmnopqr"));
    QVERIFY(QTest::qWaitForWindowExposed(&vue));
    const QFontMetricsF fm(vue.font());
    const double pas = fm.horizontalAdvance(QLatin1Char('M'));
    const auto cellule = [&](int colonne, int ligne) {
        return QPoint(int(4 + colonne * pas), int(4 + (ligne + 0.5) * fm.height()));
    };
    QWidget* v = vue.viewport();
    QTest::mousePress(v, Qt::LeftButton, {}, cellule(2, 0));
    QTest::mouseMove(v, cellule(3, 1));
    QTest::mouseRelease(v, Qt::LeftButton, {}, cellule(3, 1));
    QCOMPARE(vue.texteSelectionne(), QStringLiteral("cdef\nghi"));
    QTest::keyClick(&vue, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("cdef\nghi"));
    QTest::keyClick(&vue, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&vue, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abcdef\nghijkl\nmnopqr"));
    // A new text starts with nothing selected.
    vue.definitTexte(QStringLiteral("xyz"));
    QCOMPARE(vue.texteSelectionne(), QString());
}

LUMENAR_TEST_MAIN(TestGrandDessin)
#include "test_grand_dessin.moc"
