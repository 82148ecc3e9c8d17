// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader gets, read through the accessibility layer as AT-SPI reads it: the
// comments box's runs and their attributes, the large view's text, lines, words, caret and
// keyboard selection, the clickable labels.
#include "banc.h"
#include "drawing/fenetredessin.h"
#include "formatsaffiches.h"
#include "links/balises.h"
#include "molettesouris.h"
#include "platform/etiquettecliquable.h"
#include "platform/grilletexte.h"
#include "platform/plateforme.h"
#include "platform/vuegrandtexte.h"
#include "testmain.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {

QAccessibleTextInterface* texteDe(QWidget* w) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    return i ? i->textInterface() : nullptr;
}

// "a:b;c:d;" as a table.
QMap<QString, QString> enTable(const QString& attributs) {
    QMap<QString, QString> t;
    for (const QString& paire : attributs.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype deux = paire.indexOf(QLatin1Char(':'));
        t.insert(paire.left(deux), paire.mid(deux + 1));
    }
    return t;
}

// 1 bold, 2 italic, 4 underline, as the attributes say.
int bitsDesAttributs(const QString& attributs) {
    const QMap<QString, QString> t = enTable(attributs);
    return (t.value(QStringLiteral("font-weight")) == u"bold" ? 1 : 0) |
           (t.value(QStringLiteral("font-style")) == u"italic" ? 2 : 0) |
           (t.value(QStringLiteral("text-underline-style")) == u"solid" ? 4 : 0);
}

// The keys of a row ("Shift+Right") pressed on `w`.
void tape(QWidget* w, const QStringList& touches) {
    for (const QString& t : touches) {
        const QKeyCombination k = QKeySequence(t)[0];
        QTest::keyClick(w, k.key(), k.keyboardModifiers());
    }
}

// Keys as the keyboard gives them: to whatever has the focus.
void clavier(Qt::Key touche, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClick(w, touche, m);
}

// Tab until `cible` has the focus, as a keyboard user does; false after a whole round.
bool tabulationVers(QWidget* cible, Qt::KeyboardModifiers m = Qt::NoModifier) {
    for (int i = 0; i < 60 && QApplication::focusWidget() != cible; ++i) {
        QWidget* w = QApplication::focusWidget();
        if (!w)
            return false;
        QTest::keyClick(w, m & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, m);
    }
    return QApplication::focusWidget() == cible;
}

FenetreDessin* ouvreDessin(Banc& b, const QString& dessin = QStringLiteral("001")) {
    b.serveur.definitReponse(QStringLiteral("aff=dessin"), "4|10|3|[F] /\\_/\\\r\n( o.o )");
    return ouvreDessin(b.f(), QStringLiteral("Animaux/Chats"), dessin);
}

// A value of a query, percent-decoded (the test's texts are ASCII).
QString valeur(const QString& requete, const QString& cle) {
    for (const QString& paire : requete.split(QLatin1Char('&')))
        if (paire.section(QLatin1Char('='), 0, 0) == cle)
            return QUrl::fromPercentEncoding(paire.section(QLatin1Char('='), 1).toLatin1());
    return QStringLiteral("<absent>");
}

} // namespace

class TestAccessibilite : public QObject {
    Q_OBJECT
private slots:
    void init();
    void attributsDesCommentaires_data();
    void attributsDesCommentaires();
    void commentairesDejaInterroges();
    void grandTexteCommeUneBoite_data();
    void grandTexteCommeUneBoite();
    void motsAvantApres_data();
    void motsAvantApres();
    void selectionAuClavier_data();
    void selectionAuClavier();
    void curseurEtReglages();
    void defilementEtEtendues();
    void etiquettesAuClavier();
    void noteDite();
    void commentaireAuClavier();
    void croixAuClavier();
    void fenetresAuClavier_data();
    void fenetresAuClavier();
    void fermetureAuClavier_data();
    void fermetureAuClavier();
    void zoomAuClavier_data();
    void zoomAuClavier();
    void zoomALaMolette_data();
    void zoomALaMolette();
};

void TestAccessibilite::init() {
    QAccessible::setActive(false);
}

// A read-only box filled by the markup, as the comments box, shown twice (another text first,
// then the same text again): each character's attributes say what the box draws there, in the
// runs Qt's own interface gives for the same formats held in the characters (an editable box,
// as the statistics box).
void TestAccessibilite::attributsDesCommentaires_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("gras");     // a bold run, as the box shows it
    QTest::addColumn<QString>("italique"); // an italic run
    QTest::newRow("commentaire") << QStringLiteral(
                                        "<g>Auteur</g> (21/12/2003) :\nJoli <i>dessin</i>, bravo "
                                        "!\n<g>Autre</g> : <s>vu</s>")
                                 << QStringLiteral("Auteur") << QStringLiteral("dessin");
    QTest::newRow("imbriqués, à travers les lignes")
        << QStringLiteral("a<g>b<i>c\r\nd</g>e</i>f<s>g<g>h</s>i") << QStringLiteral("b")
        << QStringLiteral("e");
    QTest::newRow("ouvrante seule jusqu'au bout")
        << QStringLiteral("x <i>y\nz") << QString() << QStringLiteral("y\nz");
    QTest::newRow("sans balise") << QStringLiteral("rien\nde plus") << QString() << QString();
}

void TestAccessibilite::attributsDesCommentaires() {
    QFETCH(QString, texte);
    QFETCH(QString, gras);
    QFETCH(QString, italique);
    QTextEdit boite, temoin;
    boite.setReadOnly(true);
    boite.setFont(QApplication::font());
    temoin.setFont(QApplication::font());
    balises::affiche(&boite, QStringLiteral("<i>Chargement...</i>"));
    balises::affiche(&temoin, texte);
    QAccessibleTextInterface* qt = texteDe(&temoin);
    QVERIFY(qt);
    for (int fois = 0; fois < 2; ++fois) {
        balises::affiche(&boite, texte);
        QAccessibleTextInterface* t = texteDe(&boite);
        QVERIFY(t);
        const int n = t->characterCount();
        QCOMPARE(n, qt->characterCount());
        QCOMPARE(t->text(0, n), qt->text(0, n));
        for (int o = 0; o < n; ++o) {
            int d = -1, f = -1, dq = -1, fq = -1;
            const QString a = t->attributes(o, &d, &f);
            QCOMPARE(bitsDesAttributs(a),
                     lumenar::test::bitsDe(lumenar::test::formatAffiche(boite.document(), o)));
            QCOMPARE(a, qt->attributes(o, &dq, &fq));
            QCOMPARE(std::pair(d, f), std::pair(dq, fq));
            QVERIFY(d <= o && o < f);
        }
        // The named runs, as a screen reader finds them.
        const QString tout = t->text(0, n);
        for (const auto& [passage, attendu] :
             {std::pair(gras, QStringLiteral("font-weight:bold;")),
              std::pair(italique, QStringLiteral("font-style:italic;"))}) {
            if (passage.isEmpty())
                continue;
            const int o = int(tout.indexOf(passage));
            QVERIFY(o >= 0);
            int d = -1, f = -1;
            QVERIFY2(t->attributes(o, &d, &f).contains(attendu), qPrintable(passage));
            QCOMPARE(d, o);
            QVERIFY(f <= o + passage.size());
            QVERIFY(t->attributes(o + int(passage.size()) - 1, &d, &f).contains(attendu));
        }
        // The text the box holds, and past its end nothing.
        int d = 0, f = 0;
        QVERIFY(t->attributes(n + 1, &d, &f).isEmpty());
        QCOMPARE(std::pair(d, f), std::pair(-1, -1));
    }
    // The box's own face is the one reported.
    boite.setFont(plateforme::police(QStringLiteral("Courier New"), 14));
    balises::affiche(&boite, texte);
    int d = 0, f = 0;
    const QMap<QString, QString> a = enTable(texteDe(&boite)->attributes(0, &d, &f));
    QCOMPARE(a.value(QStringLiteral("font-family")),
             QLatin1Char('"') + boite.font().family() + QLatin1Char('"'));
    QCOMPARE(a.value(QStringLiteral("font-size")), QStringLiteral("14pt"));
}

// A screen reader that asked about the box before its first markup got Qt's interface; the
// markup hands it ours.
void TestAccessibilite::commentairesDejaInterroges() {
    QAccessible::setActive(true);
    QTextEdit boite;
    boite.setReadOnly(true);
    QVERIFY(texteDe(&boite));
    balises::affiche(&boite, QStringLiteral("a <g>gras</g>"));
    int d = 0, f = 0;
    QVERIFY(texteDe(&boite)->attributes(3, &d, &f).contains(u"font-weight:bold;"));
    QCOMPARE(std::pair(d, f), std::pair(2, 6));
    QCOMPARE(QAccessible::queryAccessibleInterface(&boite)->role(), QAccessible::EditableText);
    QVERIFY(QAccessible::queryAccessibleInterface(&boite)->state().readOnly);
}

// The large view answers as the drawing's rich-text box answers for the same text: the text
// with one LF per line break, each character, word and line around every offset, and the
// lines before and after.
void TestAccessibilite::grandTexteCommeUneBoite_data() {
    QTest::addColumn<QString>("texte");
    QTest::newRow("CR LF") << QStringLiteral("  /\\_/\\  \r\n ( o.o ) chat\r\n  > ^ <\r\n");
    QTest::newRow("LF seuls") << QStringLiteral("un deux, trois\nquatre...cinq\n\nsix");
    QTest::newRow("mélange de fins")
        << QStringLiteral("ab\r\ncd\ref\ngh\r\n\r\n  ij kl\rmn") + QChar(0xE9);
    QTest::newRow("tabulations") << QStringLiteral("a\tb\t\tc\r\n\td e");
}

void TestAccessibilite::grandTexteCommeUneBoite() {
    QFETCH(QString, texte);
    VueGrandTexte vue;
    vue.definitTexte(texte);
    QTextEdit boite;
    boite.setReadOnly(true);
    boite.setLineWrapMode(QTextEdit::NoWrap);
    boite.setPlainText(texte);
    QAccessibleTextInterface* t = texteDe(&vue);
    QAccessibleTextInterface* qt = texteDe(&boite);
    QVERIFY(t);
    QVERIFY(qt);
    QCOMPARE(QAccessible::queryAccessibleInterface(&vue)->role(), QAccessible::EditableText);
    QVERIFY(QAccessible::queryAccessibleInterface(&vue)->state().readOnly);
    const int n = t->characterCount();
    QCOMPARE(n, qt->characterCount());
    QCOMPARE(t->text(0, n), qt->text(0, n));
    QCOMPARE(t->text(0, n), vue.grille().extrait(0, texte.size()));
    const QAccessible::TextBoundaryType sortes[] = {
        QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::LineBoundary};
    for (int o = 0; o <= n; ++o) {
        for (const QAccessible::TextBoundaryType s : sortes) {
            int d = -1, f = -1, dq = -1, fq = -1;
            const QString vu = t->textAtOffset(o, s, &d, &f);
            QCOMPARE(vu, qt->textAtOffset(o, s, &dq, &fq));
            QCOMPARE(std::pair(d, f), std::pair(dq, fq));
        }
        int d = -1, f = -1;
        // The line at an offset, and its neighbours.
        const QString ligne = t->textAtOffset(o, QAccessible::LineBoundary, &d, &f);
        QCOMPARE(ligne, t->text(0, n).mid(d, f - d));
        QVERIFY(!ligne.contains(QLatin1Char('\n')));
        const QString avant = t->textBeforeOffset(o, QAccessible::LineBoundary, &d, &f);
        const QString apres = t->textAfterOffset(o, QAccessible::LineBoundary, &d, &f);
        const QStringList lignes = t->text(0, n).split(QLatin1Char('\n'));
        const int l = int(t->text(0, o).count(QLatin1Char('\n')));
        QCOMPARE(ligne, lignes.at(l));
        QCOMPARE(avant, l > 0 ? lignes.at(l - 1) : QString());
        QCOMPARE(apres, lignes.value(l + 1));
    }
    int d = 0, f = 0;
    QVERIFY(t->textAtOffset(n + 1, QAccessible::CharBoundary, &d, &f).isEmpty());
    QCOMPARE(std::pair(d, f), std::pair(-1, -1));
    // One face for the whole text, said as a box says it.
    const QMap<QString, QString> a = enTable(t->attributes(1, &d, &f));
    QCOMPARE(std::pair(d, f), std::pair(0, n));
    QCOMPARE(a.value(QStringLiteral("font-family")),
             QLatin1Char('"') + vue.font().family() + QLatin1Char('"'));
    QCOMPARE(a.value(QStringLiteral("font-weight")), QStringLiteral("normal"));
}

// The words before and after an offset, across lines, blanks and punctuation.
void TestAccessibilite::motsAvantApres_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("avant");
    QTest::addColumn<QString>("apres");
    const QString t = QStringLiteral("un deux, trois\r\n\r\n   quatre...cinq  \r\nsix");
    QTest::newRow("premier mot") << t << 1 << QString() << QStringLiteral("deux");
    QTest::newRow("dans les blancs") << t << 2 << QString() << QStringLiteral("deux");
    QTest::newRow("ponctuation") << t << 7 << QStringLiteral("deux") << QStringLiteral("trois");
    QTest::newRow("fin de ligne, ligne vide après")
        << t << 14 << QStringLiteral(",") << QStringLiteral("quatre");
    QTest::newRow("ligne vide") << t << 15 << QStringLiteral("trois") << QStringLiteral("quatre");
    QTest::newRow("blancs en tête")
        << t << 17 << QStringLiteral("trois") << QStringLiteral("quatre");
    QTest::newRow("points") << t << 25 << QStringLiteral("quatre") << QStringLiteral("cinq");
    QTest::newRow("blancs en fin de ligne")
        << t << 33 << QStringLiteral("...") << QStringLiteral("six"); // the word there: "cinq"
    QTest::newRow("dernier mot") << t << 36 << QStringLiteral("cinq") << QString();
}

void TestAccessibilite::motsAvantApres() {
    QFETCH(QString, texte);
    QFETCH(int, position);
    QFETCH(QString, avant);
    QFETCH(QString, apres);
    VueGrandTexte vue;
    vue.definitTexte(texte);
    QAccessibleTextInterface* t = texteDe(&vue);
    int d = -1, f = -1;
    QCOMPARE(t->textBeforeOffset(position, QAccessible::WordBoundary, &d, &f), avant);
    QCOMPARE(t->text(d, f), avant);
    QCOMPARE(t->textAfterOffset(position, QAccessible::WordBoundary, &d, &f), apres);
    QCOMPARE(t->text(d, f), apres);
}

// Keys pressed in the view from its start; the selection a screen reader reads then, the
// caret's offset, and what Copy puts on the clipboard.
void TestAccessibilite::selectionAuClavier_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QStringList>("touches");
    QTest::addColumn<QString>("choisi");
    QTest::addColumn<int>("curseur");
    const QString trois = QStringLiteral("abcdef\r\nghijkl\r\nmnopqr");
    QTest::newRow("droite, Maj+droite")
        << trois << QStringList{"Right", "Right", "Shift+Right", "Shift+Right", "Shift+Right"}
        << QStringLiteral("cde") << 5;
    QTest::newRow("Maj+bas d'une ligne à l'autre")
        << trois << QStringList{"Right", "Right", "Shift+Down"} << QStringLiteral("cdef\ngh") << 9;
    QTest::newRow("Maj+Fin") << trois << QStringList{"Down", "Shift+End"}
                             << QStringLiteral("ghijkl") << 13;
    QTest::newRow("Maj+Début en arrière")
        << trois << QStringList{"Down", "End", "Left", "Shift+Home"} << QStringLiteral("ghijk")
        << 7;
    QTest::newRow("tout, à l'envers") << trois << QStringList{"Ctrl+End", "Shift+Ctrl+Home"}
                                      << QStringLiteral("abcdef\nghijkl\nmnopqr") << 0;
    QTest::newRow("mots") << QStringLiteral("un deux, trois")
                          << QStringList{"Ctrl+Right", "Shift+Ctrl+Right"} << QStringLiteral("deux")
                          << 7;
    QTest::newRow("mot en arrière") << QStringLiteral("un deux, trois")
                                    << QStringList{"End", "Shift+Ctrl+Left", "Shift+Ctrl+Left"}
                                    << QStringLiteral(", trois") << 7;
    QTest::newRow("colonne gardée par une ligne courte")
        << QStringLiteral("abcdef\r\nxy\r\nmnopqr")
        << QStringList{"Right", "Right", "Right", "Right", "Down", "Down", "Shift+Left"}
        << QStringLiteral("p") << 13;
    QTest::newRow("CR seul, un caractère")
        << QStringLiteral("ab\rcd") << QStringList{"Right", "Right", "Shift+Right", "Shift+Right"}
        << QStringLiteral("\nc") << 4;
    QTest::newRow("déplacement sans Maj: rien de choisi")
        << trois << QStringList{"Shift+Right", "Right"} << QString() << 2;
    QTest::newRow("bas sur la dernière ligne: sur place")
        << trois << QStringList{"Ctrl+End", "Shift+Down"} << QString() << 20;
}

void TestAccessibilite::selectionAuClavier() {
    QFETCH(QString, texte);
    QFETCH(QStringList, touches);
    QFETCH(QString, choisi);
    QFETCH(int, curseur);
    VueGrandTexte vue;
    vue.resize(300, 200);
    vue.show();
    vue.definitTexte(texte);
    QVERIFY(QTest::qWaitForWindowExposed(&vue));
    tape(&vue, touches);
    QAccessibleTextInterface* t = texteDe(&vue);
    QCOMPARE(t->cursorPosition(), curseur);
    int d = -1, f = -1;
    t->selection(0, &d, &f);
    QCOMPARE(t->selectionCount(), choisi.isEmpty() ? 0 : 1);
    QCOMPARE(t->text(d, f), choisi);
    QCOMPARE(vue.texteSelectionne(), choisi);
    if (!choisi.isEmpty()) {
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(&vue, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), choisi);
    }
}

// The caret shows once the keyboard moves it, not after a click: a mouse user sees the view as
// before. What a screen reader sets, the view does.
void TestAccessibilite::curseurEtReglages() {
    QWidget fenetre;
    auto* avant = new QLineEdit(&fenetre);
    auto* vue = new VueGrandTexte(&fenetre);
    auto* l = new QVBoxLayout(&fenetre);
    l->addWidget(avant);
    l->addWidget(vue);
    vue->setFont(plateforme::police(QStringLiteral("Lucida Console"), 10));
    fenetre.resize(300, 250);
    fenetre.show();
    vue->definitTexte(QStringLiteral("abcdef\r\nghijkl"));
    QVERIFY(QTest::qWaitForWindowActive(&fenetre));
    const auto image = [vue] { return vue->viewport()->grab().toImage(); };
    const QImage sansCurseur = image();
    // By the mouse: the focus, no caret.
    QTest::mouseClick(vue->viewport(), Qt::LeftButton, {}, QPoint(40, 8));
    QTRY_VERIFY(vue->hasFocus());
    QCOMPARE(image(), sansCurseur);
    QTest::keyClick(vue, Qt::Key_Home);
    QVERIFY(image() != sansCurseur);
    // By Tab: the caret at once.
    avant->setFocus();
    QCOMPARE(image(), sansCurseur);
    QTest::mouseClick(vue->viewport(), Qt::LeftButton, {}, QPoint(40, 8));
    avant->setFocus();
    QTest::keyClick(avant, Qt::Key_Tab);
    QVERIFY(vue->hasFocus());
    QVERIFY(image() != sansCurseur);
    // What the screen reader sets.
    QAccessibleTextInterface* t = texteDe(vue);
    t->setSelection(0, 2, 9);
    QCOMPARE(vue->texteSelectionne(), QStringLiteral("cdef\ngh"));
    t->setCursorPosition(4);
    QCOMPARE(vue->curseur(), 4);
    QCOMPARE(t->selectionCount(), 0);
    t->addSelection(1, 3);
    t->removeSelection(0);
    QCOMPARE(t->selectionCount(), 0);
    QCOMPARE(t->cursorPosition(), 3);
}

// Character extents match the cells drawn, through the scrolling; a point gives its character
// back; the page keys turn pages with the caret; the caret pulls the view along; a screen
// reader can ask for any part to show.
void TestAccessibilite::defilementEtEtendues() {
    QString texte;
    for (int i = 0; i < 200; ++i)
        texte += QStringLiteral("ligne %1\t|").arg(i, 3, 10, QLatin1Char('0')) +
                 (i == 5 ? QString(10000, QLatin1Char('x')) : QString()) + QStringLiteral("\r\n");
    VueGrandTexte vue;
    vue.setFont(plateforme::police(QStringLiteral("Lucida Console"), 10));
    vue.resize(400, 300);
    vue.show();
    vue.definitTexte(texte);
    QVERIFY(QTest::qWaitForWindowExposed(&vue));
    QAccessibleTextInterface* t = texteDe(&vue);
    const QFontMetricsF fm(vue.font(), vue.viewport());
    const double pas = fm.horizontalAdvance(QLatin1Char('M'));
    const QRect vu(vue.viewport()->mapToGlobal(QPoint(0, 0)), vue.viewport()->size());
    const auto verifieCellule = [&](int o, int colonne, int cellules) {
        const QRect r = t->characterRect(o);
        QVERIFY(vu.contains(r.center()));
        QVERIFY(qAbs(r.width() - cellules * pas) <= 1);
        QCOMPARE(t->offsetAtPoint(r.center()), o);
        QVERIFY(qAbs(r.left() - vu.left() - (4 + colonne * pas)) <= 1);
    };
    // "ligne 000\t|": the tab runs from cell 9 to 16.
    verifieCellule(2, 2, 1);
    verifieCellule(9, 9, 7);
    verifieCellule(10, 16, 1);
    QCOMPARE(t->offsetAtPoint(vu.topLeft() + QPoint(int(4 + 30 * pas), 5)), -1); // past the line

    // End of the long line: the view follows the caret far to the right.
    vue.setFocus();
    tape(&vue, {"Ctrl+Home", "Down", "Down", "Down", "Down", "Down", "End"});
    const int finLongue = 5 * 12 + 11 + 10000; // lines of 11 characters and a LF
    QCOMPARE(t->cursorPosition(), finLongue);
    QVERIFY(vue.premiereColonne() > 9000);
    QVERIFY(vu.contains(t->characterRect(finLongue - 1).center()));
    QCOMPARE(t->offsetAtPoint(t->characterRect(finLongue - 1).center()), finLongue - 1);
    tape(&vue, {"Home"});
    QCOMPARE(vue.premiereColonne(), 0);

    // A page down keeps the caret's row on the screen.
    const qsizetype rang = vue.grille().ligneDe(vue.curseur()) - vue.premiereLigne();
    tape(&vue, {"PgDown", "PgDown"});
    const qsizetype ligne = vue.grille().ligneDe(vue.curseur());
    QVERIFY(ligne > 10);
    QCOMPARE(ligne - vue.premiereLigne(), rang);
    tape(&vue, {"Shift+PgUp"});
    int d = -1, f = -1;
    t->selection(0, &d, &f);
    QVERIFY(t->text(d, f).count(QLatin1Char('\n')) > 5);
    tape(&vue, {"Ctrl+End"});
    QCOMPARE(t->cursorPosition(), t->characterCount());
    QCOMPARE(vue.premiereLigne(), vue.verticalScrollBar()->maximum());

    // Asked to show the long line's tail from the top.
    tape(&vue, {"Ctrl+Home"});
    QCOMPARE(vue.premiereLigne(), 0);
    t->scrollToSubstring(finLongue - 3, finLongue - 1);
    QVERIFY(vu.contains(t->characterRect(finLongue - 2).center()));
}

// The clickable labels take the focus from Tab, never from a click, act on Enter, the keypad's
// Enter and Space, and draw a focus frame only while they have the focus; a screen reader sees
// a button with its caption and can press it.
void TestAccessibilite::etiquettesAuClavier() {
    QWidget fenetre;
    auto* avant = new QLineEdit(&fenetre);
    auto* etiquette = new EtiquetteCliquable(QStringLiteral("Voir/Déposer"), &fenetre);
    auto* apres = new QLineEdit(&fenetre);
    auto* l = new QVBoxLayout(&fenetre);
    l->addWidget(avant);
    l->addWidget(etiquette);
    l->addWidget(apres);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowActive(&fenetre));
    QSignalSpy clics(etiquette, &EtiquetteCliquable::clic);
    const QImage sansFocus = etiquette->grab().toImage();

    QTest::mouseClick(etiquette, Qt::LeftButton);
    QCOMPARE(clics.count(), 1);
    QVERIFY(!etiquette->hasFocus());
    QCOMPARE(etiquette->grab().toImage(), sansFocus);

    avant->setFocus();
    QTest::keyClick(avant, Qt::Key_Tab);
    QVERIFY(etiquette->hasFocus());
    QVERIFY(etiquette->grab().toImage() != sansFocus);
    QTest::keyClick(etiquette, Qt::Key_Return);
    QTest::keyClick(etiquette, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(etiquette, Qt::Key_Space);
    QCOMPARE(clics.count(), 4);
    QTest::keyClick(etiquette, Qt::Key_A);
    QTest::keyClick(etiquette, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(clics.count(), 4);
    QTest::keyClick(etiquette, Qt::Key_Tab);
    QVERIFY(apres->hasFocus());
    QCOMPARE(etiquette->text(), QStringLiteral("Voir/Déposer"));

    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(etiquette);
    QCOMPARE(i->role(), QAccessible::Button);
    QCOMPARE(i->text(QAccessible::Name), QStringLiteral("Voir/Déposer"));
    QVERIFY(i->state().focusable);
    QVERIFY(i->actionInterface());
    QVERIFY(
        i->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clics.count(), 5);
}

// The rating picture says the rating, read from the server and set again.
void TestAccessibilite::noteDite() {
    Banc b;
    FenetreDessin* f = ouvreDessin(b);
    QVERIFY(f);
    QAccessibleInterface* image =
        QAccessible::queryAccessibleInterface(controle<QLabel>(f, "imageNote"));
    QCOMPARE(image->text(QAccessible::Name), QStringLiteral("Note : 4 sur 5"));
    for (int n = 0; n <= 5; ++n) {
        f->afficheNote(n);
        QCOMPARE(image->text(QAccessible::Name), QStringLiteral("Note : %1 sur 5").arg(n));
    }
    QCOMPARE(controle<QLabel>(f, "imageNote")->toolTip(), QStringLiteral("Note : 5/5"));
}

// With the keyboard alone: Tab to "Voir/Déposer", Space opens the panel and loads the
// comments, Tab through the name and the comment (Tab leaves the comment box), Space on the
// button sends them.
void TestAccessibilite::commentaireAuClavier() {
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=comm"), "<g>Zo\xe9</g> : Joli");
    b.serveur.definitReponse(QStringLiteral("aff=pcomm"), "OK");
    FenetreDessin* f = ouvreDessin(b);
    QVERIFY(f);
    QVERIFY(QTest::qWaitForWindowActive(b.fenetre.get()));
    auto* lien = controle<EtiquetteCliquable>(f, "lienCommentaires");
    auto* cadre = controle<QGroupBox>(f, "cadreCommentaires");
    QTRY_VERIFY(QApplication::focusWidget());
    QVERIFY(tabulationVers(lien, Qt::ShiftModifier));
    b.serveur.effaceRequetes();
    clavier(Qt::Key_Space);
    QVERIFY(cadre->isVisible());
    QVERIFY(b.serveur.requetes().value(0).contains(QStringLiteral("aff=comm")));
    int d = 0, e = 0;
    QVERIFY(texteDe(controle<QTextEdit>(f, "zoneCommentaires"))
                ->attributes(0, &d, &e)
                .contains(u"font-weight:bold;"));

    // The panel comes next.
    clavier(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), controle<QLineEdit>(f, "champNom"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Zoe"));
    clavier(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), controle<QPlainTextEdit>(f, "champCommentaire"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Joli chat"));
    clavier(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), controle<QPushButton>(f, "boutonEnvoyer"));
    QCOMPARE(controle<QPlainTextEdit>(f, "champCommentaire")->toPlainText(),
             QStringLiteral("Joli chat"));
    b.serveur.effaceRequetes();
    b.repondeur.repond();
    clavier(Qt::Key_Space);
    QCOMPARE(b.repondeur.vues().size(), 1);
    QCOMPARE(b.repondeur.derniere().texte, QStringLiteral("Commentaire ajouté"));
    const QString envoi = b.serveur.requetes().value(0);
    QVERIFY(envoi.contains(QStringLiteral("aff=pcomm")));
    QCOMPARE(valeur(envoi, QStringLiteral("nom")), QStringLiteral("Zoe"));
    QCOMPARE(valeur(envoi, QStringLiteral("mess")), QStringLiteral("Joli chat"));
    // Back on "Voir/Déposer", Enter closes the panel. (The offscreen platform gives the
    // window back its activation after the box only when asked.)
    b.fenetre->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(b.fenetre.get()));
    QVERIFY(f->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(tabulationVers(lien, Qt::ShiftModifier));
    clavier(Qt::Key_Return);
    QVERIFY(cadre->isHidden());
}

// The panes' "X" take the focus from Tab and close their pane on Enter or Space.
void TestAccessibilite::croixAuClavier() {
    Banc b;
    QVERIFY(QTest::qWaitForWindowActive(b.fenetre.get()));
    auto* explorateur = b.controle<QWidget>(QStringLiteral("panneauExplorateur"));
    auto* journal = b.controle<QWidget>(QStringLiteral("panneauJournal"));
    b.controle<QTreeView>(QStringLiteral("arbre"))->setFocus();
    QVERIFY(tabulationVers(b.controle<EtiquetteCliquable>(QStringLiteral("croixJournal"))));
    clavier(Qt::Key_Space);
    QVERIFY(journal->isHidden());
    QVERIFY(!b.action(QStringLiteral("actionJournal"))->isChecked());
    b.controle<QTreeView>(QStringLiteral("arbre"))->setFocus();
    QVERIFY(tabulationVers(b.controle<EtiquetteCliquable>(QStringLiteral("croixExplorateur"))));
    clavier(Qt::Key_Return);
    QVERIFY(explorateur->isHidden());
    QCOMPARE(b.controle<EtiquetteCliquable>(QStringLiteral("croixExplorateur"))->text(),
             QStringLiteral("X"));
    // The panes back, as the next tests' windows start with them.
    b.action(QStringLiteral("actionExplorateur"))->trigger();
    b.action(QStringLiteral("actionJournal"))->trigger();
    QVERIFY(explorateur->isVisible() && journal->isVisible());
}

// Next and previous child window, from the tree (which would take Ctrl+Tab for itself) and
// from inside a child, a box the user types in included.
void TestAccessibilite::fenetresAuClavier_data() {
    QTest::addColumn<QString>("depart"); // the control that has the focus
    QTest::addColumn<int>("touche");
    QTest::addColumn<int>("modificateurs");
    QTest::addColumn<int>("pas");
    const int ctrl = int(Qt::ControlModifier), maj = int(Qt::ShiftModifier);
    for (const QString& depart : {QStringLiteral("arbre"), QStringLiteral("zoneDessin"),
                                  QStringLiteral("champNom"), QStringLiteral("champCommentaire")}) {
        QTest::addRow("Ctrl+Tab, %s", qPrintable(depart))
            << depart << int(Qt::Key_Tab) << ctrl << 1;
        QTest::addRow("Ctrl+Maj+Tab, %s", qPrintable(depart))
            << depart << int(Qt::Key_Backtab) << (ctrl | maj) << -1;
        QTest::addRow("Ctrl+F6, %s", qPrintable(depart)) << depart << int(Qt::Key_F6) << ctrl << 1;
        QTest::addRow("Ctrl+Maj+F6, %s", qPrintable(depart))
            << depart << int(Qt::Key_F6) << (ctrl | maj) << -1;
    }
}

void TestAccessibilite::fenetresAuClavier() {
    QFETCH(QString, depart);
    QFETCH(int, touche);
    QFETCH(int, modificateurs);
    QFETCH(int, pas);
    Banc b;
    QVERIFY(QTest::qWaitForWindowActive(b.fenetre.get()));
    QList<FenetreDessin*> fenetres;
    for (const char* d : {"001", "002", "003"})
        fenetres << ouvreDessin(b, QLatin1String(d));
    auto* mdi = b.controle<QMdiArea>(QStringLiteral("zoneMdi"));
    const QList<QMdiSubWindow*> ordre = mdi->subWindowList();
    QCOMPARE(ordre.size(), 3);
    FenetreDessin* milieu = fenetres[1];
    mdi->setActiveSubWindow(ordre[1]);
    if (depart == u"arbre") {
        b.controle<QTreeView>(depart)->setFocus();
    } else {
        controle<QGroupBox>(milieu, "cadreCommentaires")->show();
        milieu->findChild<QWidget*>(depart)->setFocus();
    }
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), depart);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(touche),
                    Qt::KeyboardModifiers(modificateurs));
    QMdiSubWindow* attendue = ordre[(1 + pas + 3) % 3];
    QCOMPARE(mdi->activeSubWindow(), attendue);
    QVERIFY(attendue->isAncestorOf(QApplication::focusWidget()));
    // Nothing typed where the focus was.
    QCOMPARE(controle<QPlainTextEdit>(milieu, "champCommentaire")->toPlainText(), QString());
    QCOMPARE(controle<QLineEdit>(milieu, "champNom")->text(), QString());
}

// Ctrl+W and Ctrl+F4 close the active child, from the panes as from inside it; Ctrl+C stays
// Connexion there (where a box copies, the box takes it, as before).
void TestAccessibilite::fermetureAuClavier_data() {
    QTest::addColumn<QString>("depart");
    QTest::addColumn<int>("touche");
    for (const char* depart : {"arbre", "champRecherche", "zoneJournal", "zoneDessin", "champNom"})
        for (const int touche : {int(Qt::Key_W), int(Qt::Key_F4)})
            QTest::addRow("%s, %s", depart, touche == Qt::Key_W ? "Ctrl+W" : "Ctrl+F4")
                << QString::fromLatin1(depart) << touche;
}

void TestAccessibilite::fermetureAuClavier() {
    QFETCH(QString, depart);
    QFETCH(int, touche);
    Banc b;
    QVERIFY(QTest::qWaitForWindowActive(b.fenetre.get()));
    ouvreDessin(b, QStringLiteral("001"));
    FenetreDessin* active = ouvreDessin(b, QStringLiteral("002"));
    auto* mdi = b.controle<QMdiArea>(QStringLiteral("zoneMdi"));
    QCOMPARE(mdi->subWindowList().size(), 2);
    QPointer<QMdiSubWindow> cadre = mdi->subWindowList().at(1);
    mdi->setActiveSubWindow(cadre);
    if (depart == u"zoneDessin" || depart == u"champNom") {
        controle<QGroupBox>(active, "cadreCommentaires")->show();
        active->findChild<QWidget*>(depart)->setFocus();
    } else {
        b.controle<QWidget>(depart)->setFocus();
    }
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), depart);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(touche), Qt::ControlModifier);
    QTRY_VERIFY(!cadre);
    QCOMPARE(mdi->subWindowList().size(), 1);
    // Ctrl+C from the same place: still Connexion, but in a box that copies.
    b.serveur.definitReponse(QStringLiteral("aff=cat"), "_A\n |_B:A/B\n");
    b.serveur.effaceRequetes();
    mdi->subWindowList()
        .at(0)
        ->widget()
        ->findChild<QWidget*>(QStringLiteral("zoneDessin"))
        ->setFocus();
    if (depart != u"zoneDessin" && depart != u"champNom")
        b.controle<QWidget>(depart)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    const bool copie =
        depart == u"champRecherche" || depart == u"zoneDessin" || depart == u"champNom";
    QCOMPARE(b.serveur.requetes().join(u' ').contains(QStringLiteral("aff=cat")), !copie);
}

// Zoom keys anywhere in the drawing window: Ctrl++, Ctrl+=, Ctrl+- and the keypad's with Ctrl;
// the keypad's keys alone still type in the drawing.
void TestAccessibilite::zoomAuClavier_data() {
    QTest::addColumn<QString>("depart");
    QTest::addColumn<int>("touche");
    QTest::addColumn<int>("modificateurs");
    QTest::addColumn<int>("sens"); // +1 larger, -1 smaller, 0 unchanged
    const int ctrl = int(Qt::ControlModifier), pave = int(Qt::KeypadModifier);
    for (const char* depart : {"zoneDessin", "champNom"}) {
        QTest::addRow("Ctrl++, %s", depart)
            << QString::fromLatin1(depart) << int(Qt::Key_Plus) << ctrl << 1;
        QTest::addRow("Ctrl+=, %s", depart)
            << QString::fromLatin1(depart) << int(Qt::Key_Equal) << ctrl << 1;
        QTest::addRow("Ctrl+pavé +, %s", depart)
            << QString::fromLatin1(depart) << int(Qt::Key_Plus) << (ctrl | pave) << 1;
        QTest::addRow("Ctrl+-, %s", depart)
            << QString::fromLatin1(depart) << int(Qt::Key_Minus) << ctrl << -1;
        QTest::addRow("Ctrl+pavé -, %s", depart)
            << QString::fromLatin1(depart) << int(Qt::Key_Minus) << (ctrl | pave) << -1;
    }
    QTest::newRow("pavé + seul, dessin")
        << QStringLiteral("zoneDessin") << int(Qt::Key_Plus) << pave << 0;
    QTest::newRow("pavé - seul, dessin")
        << QStringLiteral("zoneDessin") << int(Qt::Key_Minus) << pave << 0;
}

void TestAccessibilite::zoomAuClavier() {
    QFETCH(QString, depart);
    QFETCH(int, touche);
    QFETCH(int, modificateurs);
    QFETCH(int, sens);
    Banc b;
    QVERIFY(QTest::qWaitForWindowActive(b.fenetre.get()));
    FenetreDessin* f = ouvreDessin(b);
    auto* dessin = controle<QTextEdit>(f, "zoneDessin");
    controle<QGroupBox>(f, "cadreCommentaires")->show();
    f->findChild<QWidget*>(depart)->setFocus();
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), depart);
    const double avant = dessin->font().pointSizeF();
    const QString texteAvant = dessin->toPlainText();
    const QString texte = touche == Qt::Key_Plus    ? QStringLiteral("+")
                          : touche == Qt::Key_Minus ? QStringLiteral("-")
                                                    : QStringLiteral("=");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(touche),
                    Qt::KeyboardModifiers(modificateurs));
    const double apres = dessin->font().pointSizeF();
    QCOMPARE(apres > avant ? 1 : apres < avant ? -1 : 0, sens);
    if (sens == 0)
        QVERIFY(dessin->toPlainText().contains(texte) && dessin->toPlainText() != texteAvant);
    else
        QCOMPARE(dessin->toPlainText(), texteAvant);
}

// Ctrl+wheel over the drawing, in the rich-text box or in the large view: the zoom buttons'
// step once per notch; the wheel alone leaves the zoom alone.
void TestAccessibilite::zoomALaMolette_data() {
    QTest::addColumn<bool>("grand");
    QTest::addColumn<QList<int>>("angles");
    QTest::addColumn<int>("touches");
    QTest::addColumn<double>("ecart"); // points
    const int ctrl = int(Qt::ControlModifier);
    for (bool grand : {false, true}) {
        const char* boite = grand ? "grand dessin" : "dessin";
        QTest::addRow("un cran, %s", boite) << grand << QList<int>{120} << ctrl << 1.0;
        QTest::addRow("deux crans vers soi, %s", boite)
            << grand << QList<int>{-120, -120} << ctrl << -2.0;
        QTest::addRow("demi-crans, %s", boite) << grand << QList<int>{60, 60, 60} << ctrl << 1.0;
        QTest::addRow("sans Ctrl, %s", boite) << grand << QList<int>{-120} << 0 << 0.0;
    }
}

void TestAccessibilite::zoomALaMolette() {
    QFETCH(bool, grand);
    QFETCH(QList<int>, angles);
    QFETCH(int, touches);
    QFETCH(double, ecart);
    Banc b;
    QVERIFY(QTest::qWaitForWindowExposed(b.fenetre.get()));
    FenetreDessin* f = ouvreDessin(b);
    QVERIFY(f);
    if (grand)
        f->afficheDessin(QString(FenetreDessin::kLigneMax + 1, u'x') + QStringLiteral("\r\n/\\"));
    auto* dessin = controle<QTextEdit>(f, "zoneDessin");
    auto* vue = controle<VueGrandTexte>(f, "grandDessin");
    QAbstractScrollArea* boite = grand ? static_cast<QAbstractScrollArea*>(vue) : dessin;
    QVERIFY(boite->isVisible());
    const QString texteAvant = f->texte();
    const double avant = dessin->font().pointSizeF();
    for (int angle : angles)
        QVERIFY(tourneMolette(boite->viewport(), QPoint(0, angle), Qt::KeyboardModifiers(touches)));
    QCOMPARE(dessin->font().pointSizeF(), avant + ecart);
    QCOMPARE(vue->font().pointSizeF(), avant + ecart);
    QCOMPARE(f->texte(), texteAvant);
}

LUMENAR_TEST_MAIN(TestAccessibilite)
#include "test_accessibilite.moc"
