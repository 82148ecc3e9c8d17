// SPDX-License-Identifier: GPL-3.0-or-later
#include "balisesparetapes.h"
#include "formatsaffiches.h"
#include "links/balises.h"
#include "testmain.h"

#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>

namespace {

// One digit per character of the text: 1 bold, 2 italic, 4 underline, added up.
QString masqueDePlages(const balises::TexteFormate& r) {
    // Characters that no range covers keep the digit 0.
    QString m(r.texte.size(), QLatin1Char('0'));
    // The digit is written, not added, so where passages overlap the range itself must already
    // carry the sum: for `<g>a<i>b</g>c</i>` to read 132, the range over `b` needs format 3.
    for (const auto& p : r.plages)
        for (int i = p.debut; i < p.debut + p.longueur; ++i)
            m[i] = QLatin1Char(char('0' + p.format));
    return m;
}

// The same digits, read back from what the box draws.
QString masqueDeBoite(QTextEdit* boite) {
    return lumenar::test::masqueAffiche(boite->document(), u"0"); // the line break: 0
}

// Reads the raw text because toPlainText would turn no-break spaces into ordinary ones. One
// separator becomes one line feed, so an index in this string is also a cursor position in the
// document; formateParSelections relies on that.
QString texteDeBoite(QTextEdit* boite) {
    return boite->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// The procedure done literally on the box, one selection at a time: the yardstick for the
// one-pass computation.
void formateParSelections(QTextEdit* boite) {
    QTextDocument* doc = boite->document();
    // One letter is exhausted before the next begins, and the order shows in the result: `<<g>i>`
    // leaves `<i>` for the italic pass to consume, while `<<i>g>` leaves `<g>` too late for the
    // bold pass.
    const std::pair<QChar, int> passes[] = {{u'g', 1}, {u'i', 2}, {u's', 4}};
    for (const auto& [l, bit] : passes) {
        const QString ouvrante = QStringLiteral("<") + l + QStringLiteral(">");
        const QString fermante = QStringLiteral("</") + l + QStringLiteral(">");
        // The loop condition is case-sensitive but the search inside it is not. Capitals alone
        // never start a turn, yet while one lower-case opening tag remains, a capital one standing
        // before it is taken first. Each turn removes at least three characters, so the loop ends.
        while (texteDeBoite(boite).contains(ouvrante)) {
            QTextCursor c(doc);
            const int p = int(texteDeBoite(boite).indexOf(ouvrante, 0, Qt::CaseInsensitive));
            c.setPosition(p);
            c.setPosition(p + 3, QTextCursor::KeepAnchor);
            c.removeSelectedText();
            // Read again after the removal, because everything behind the opening tag has moved
            // three places to the left.
            const QString t = texteDeBoite(boite);
            // The search starts at 0, not at p, so a stray closing tag further up is the one
            // found.
            const int q = int(t.indexOf(fermante, 0, Qt::CaseInsensitive));
            int fin = int(t.size());
            if (q >= 0) {
                // The opening tag is already gone, but nothing is formatted and the closing tag
                // stays. In `</g>a<g>b</g>`, p is 5 and q is 0, which leaves `</g>ab</g>` in plain
                // weight.
                if (q < p)
                    continue;
                c.setPosition(q);
                c.setPosition(q + 4, QTextCursor::KeepAnchor);
                c.removeSelectedText();
                // The passage stops where the closing tag stood. Without a closing tag, fin stays
                // at the end of the text, across line breaks.
                fin = q;
            }
            // Only one property is set, so that merging adds it to what earlier passes left. In
            // `<g>a<i>b</i></g>` the `b` is already bold when italic arrives, giving 1 + 2 = 3;
            // replacing the format would lose the bold.
            QTextCharFormat f;
            if (bit == 1)
                f.setFontWeight(QFont::Bold);
            if (bit == 2)
                f.setFontItalic(true);
            if (bit == 4)
                f.setFontUnderline(true);
            c.setPosition(p);
            c.setPosition(fin, QTextCursor::KeepAnchor);
            c.mergeCharFormat(f);
        }
    }
}

// Whole tags are mixed with loose pieces that can join into tags, such as `<`, `g`, `>`, so tags
// also appear where a removal brings their parts together.
QString hasard(QRandomGenerator& g, int longueur) {
    static const QString morceaux[] = {
        QStringLiteral("<g>"),  QStringLiteral("</g>"), QStringLiteral("<i>"),
        QStringLiteral("</i>"), QStringLiteral("<s>"),  QStringLiteral("</s>"),
        QStringLiteral("<G>"),  QStringLiteral("</S>"), QStringLiteral("<"),
        QStringLiteral(">"),    QStringLiteral("/"),    QStringLiteral("g"),
        QStringLiteral("i"),    QStringLiteral("s"),    QStringLiteral("a"),
        QStringLiteral("\n"),   QStringLiteral("I"),    QStringLiteral(" ")};
    QString t;
    // The length is a minimum: the last piece may overshoot it by up to three characters, as when
    // `</g>` is drawn for a length of 1.
    while (t.size() < longueur)
        t += morceaux[g.bounded(int(std::size(morceaux)))];
    return t;
}

} // namespace

// Qt Test fills the table from a `_data` slot before running the slot of the same name once per
// row. casDansLaBoite borrows the table of cas, so the computed ranges and the box answer to the
// same expectations.
class TestBalises : public QObject {
    Q_OBJECT
private slots:
    void cas_data();
    void cas();
    void casDansLaBoite_data() { cas_data(); }
    void casDansLaBoite();
    void commeParSelections();
    void textesLongs();
    void espaceInsecableGarde();
    void afficheCommeLaBoite();
    void saisieDansUneBoiteModifiable();
    void lectureSeuleApresUneMiseEnPage();
};

void TestBalises::cas_data() {
    // The column names must match the variable names given to QFETCH, which looks them up by name.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("masque");
    QTest::newRow("gras puis italique") << "<g>a</g> b <i>c</i>"
                                        << "a b c"
                                        << "10002";
    QTest::newRow("imbriqués") << "<g>a<i>b</i></g>"
                               << "ab"
                               << "13";
    QTest::newRow("sans fermante") << "x<g>ab"
                                   << "xab"
                                   << "011";
    QTest::newRow("deux passages") << "<g>a</g>x<g>b</g>"
                                   << "axb"
                                   << "101";
    QTest::newRow("majuscules seules") << "<G>a</G>"
                                       << "<G>a</G>"
                                       << "00000000";
    // The lower-case `<g>` keeps the loop going, so the first turn consumes `<G>` and `</G>`
    // around `a`, and the second handles `b`.
    QTest::newRow("majuscules puis minuscules") << "<G>a</G><g>b</g>"
                                                << "ab"
                                                << "11";
    // Removing the inner `<g>` brings `<` and `g>` together into a new opening tag, which the next
    // turn takes.
    QTest::newRow("balise formée") << "<<g>g>x"
                                   << "x"
                                   << "1";
    // The first turn removes `<G>` and, finding no closing tag, makes everything after it bold;
    // the second only has `<g>` left to remove.
    QTest::newRow("ouvrante majuscule d'abord") << "<G>a<g>b"
                                                << "ab"
                                                << "11";
    QTest::newRow("chevauchement") << "<g>a<i>b</g>c</i>"
                                   << "abc"
                                   << "132";
    QTest::newRow("souligné") << "<s>u</s>"
                              << "u"
                              << "4";
    QTest::newRow("trois lettres") << "<s><i><g>x</g></i></s>"
                                   << "x"
                                   << "7";
    // The computed mask counts the line break inside the passage: `un`, the break and `deux` make
    // seven 1s. casDansLaBoite resets that digit before comparing.
    QTest::newRow("lignes") << "<g>un\ndeux</g>\ntrois"
                            << "un\ndeux\ntrois"
                            << "1111111000000";
    QTest::newRow("ouvrante finale") << "ab<g>"
                                     << "ab"
                                     << "00";
    QTest::newRow("sans balise") << "a <b> </x>"
                                 << "a <b> </x>"
                                 << "0000000000";
    QTest::newRow("vide") << ""
                          << ""
                          << "";
    // A closing tag before its opening one stays; that turn formats nothing.
    QTest::newRow("fermante égarée") << "</g>a<g>b</g>"
                                     << "</g>ab</g>"
                                     << "0000000000";
    // The bold pass has no opening tag to start from, and the italic pass looks only for `</i>`,
    // so `</g>` remains as text.
    QTest::newRow("égarée sans effet sur les autres lettres") << "</g><i>x</i>"
                                                              << "</g>x"
                                                              << "00002";
    // The first turn finds no closing tag and makes the rest bold. Removing the second `<g>`, at
    // position 3, forms `</g>` at position 1; being before the opening tag, it stays, still bold.
    QTest::newRow("fermante formée avant l'ouvrante") << "<g>a</<g>g>b"
                                                      << "a</g>b"
                                                      << "111111";
}

void TestBalises::cas() {
    QFETCH(QString, source);
    QFETCH(QString, texte);
    QFETCH(QString, masque);
    const auto r = balises::calcule(source);
    QCOMPARE(r.texte, texte);
    QCOMPARE(masqueDePlages(r), masque);
}

void TestBalises::casDansLaBoite() {
    QFETCH(QString, source);
    QFETCH(QString, texte);
    QFETCH(QString, masque);
    // A line break shows no formatting: the box's reading gives it none.
    for (qsizetype i = 0; i < texte.size(); ++i)
        if (texte[i] == QLatin1Char('\n'))
            masque[i] = QLatin1Char('0');
    for (const bool lectureSeule : {false, true}) {
        QTextEdit boite;
        boite.setReadOnly(lectureSeule);
        boite.setPlainText(source);
        // The cursor starts at the end so that finding it at 0 afterwards is the work of formate,
        // not the initial state.
        QTextCursor fin(boite.document());
        fin.movePosition(QTextCursor::End);
        boite.setTextCursor(fin);
        balises::formate(&boite);
        QCOMPARE(boite.toPlainText(), texte);
        QCOMPARE(masqueDeBoite(&boite), masque);
        QCOMPARE(boite.textCursor().position(), 0);
        QVERIFY(!boite.textCursor().hasSelection());
        // With no undo step left, the removed tags cannot be brought back by undoing.
        QVERIFY(!boite.document()->isUndoAvailable());
    }
}

void TestBalises::commeParSelections() {
    // A fixed seed gives the same series of texts on each run, so a failure can be reproduced.
    QRandomGenerator g(20031221);
    for (int essai = 0; essai < 1500; ++essai) {
        const QString source = hasard(g, 1 + g.bounded(60));
        QTextEdit lente;
        lente.setPlainText(source);
        formateParSelections(&lente);
        const QString ml = masqueDeBoite(&lente);
        for (const bool lectureSeule : {false, true}) {
            QTextEdit rapide;
            rapide.setReadOnly(lectureSeule);
            rapide.setPlainText(source);
            balises::formate(&rapide);
            QCOMPARE(texteDeBoite(&rapide), texteDeBoite(&lente));
            const QString mr = masqueDeBoite(&rapide);
            // Printed before the comparison, because a failing QCOMPARE leaves the function and
            // would show the masks without the text behind them.
            if (mr != ml)
                qWarning() << "source" << source << "lecture seule" << lectureSeule;
            QCOMPARE(mr, ml);
        }
    }
}

void TestBalises::textesLongs() {
    QRandomGenerator g(7);
    for (int essai = 0; essai < 60; ++essai) {
        const QString source = hasard(g, 500 + g.bounded(4000));
        const auto rapide = balises::calcule(source);
        const auto lent = lumenar::test::balisesParEtapes(source);
        QCOMPARE(rapide.texte, lent.texte);
        // Masks are compared rather than lists of ranges, so two results that cut the same
        // formatting into different pieces still agree.
        QCOMPARE(masqueDePlages(rapide), masqueDePlages(lent));
    }
}

void TestBalises::espaceInsecableGarde() {
    QTextEdit boite;
    boite.setPlainText(QStringLiteral("a\u00a0<g>b</g>"));
    balises::formate(&boite);
    // Compared through the raw text, since toPlainText would show an ordinary space whether or not
    // the no-break space had survived.
    QCOMPARE(boite.document()->toRawText(), QStringLiteral("a\u00a0b"));
}

void TestBalises::afficheCommeLaBoite() {
    // A text given directly reads its line ends as the box does: CR LF, a lone CR and the
    // paragraph separator each end one line.
    QRandomGenerator g(1252);
    const QString fins[] = {QStringLiteral("\r\n"), QStringLiteral("\r"),
                            QString(QChar::ParagraphSeparator), QStringLiteral("\n")};
    for (int essai = 0; essai < 300; ++essai) {
        QString source = hasard(g, 1 + g.bounded(60));
        // Zero to three line ends go in at random places, the very end included, so one may also
        // fall inside a tag and break it.
        for (int k = g.bounded(4); k > 0; --k)
            source.insert(g.bounded(int(source.size()) + 1), fins[g.bounded(4)]);
        for (const bool lectureSeule : {false, true}) {
            QTextEdit directe, boite;
            directe.setReadOnly(lectureSeule);
            boite.setReadOnly(lectureSeule);
            // Earlier bold content is put in first, so that any text or format affiche left behind
            // would show up in the comparison.
            directe.setPlainText(QStringLiteral("<g>avant</g>"));
            balises::affiche(&directe, source);
            boite.setPlainText(source);
            balises::formate(&boite);
            QCOMPARE(texteDeBoite(&directe), texteDeBoite(&boite));
            QCOMPARE(masqueDeBoite(&directe), masqueDeBoite(&boite));
        }
    }
}

void TestBalises::saisieDansUneBoiteModifiable() {
    // The characters carry the formats: what is typed takes the format of the passage it goes
    // into, and the rest keeps its own.
    QTextEdit boite;
    balises::affiche(&boite, QStringLiteral("<g>ab</g>cd\n<i>ef</i>"));
    QTextCursor c(boite.document());
    c.setPosition(1);
    boite.setTextCursor(c);
    QTest::keyClicks(&boite, QStringLiteral("X"));
    // The position is looked up again because the typed `X` moved `e` one place to the right.
    c.setPosition(int(boite.toPlainText().indexOf(u'e')));
    boite.setTextCursor(c);
    QTest::keyClicks(&boite, QStringLiteral("Y"));
    QCOMPARE(boite.toPlainText(), QStringLiteral("aXbcd\nYef"));
    QCOMPARE(masqueDeBoite(&boite), QStringLiteral("111000222"));
    // Lines joined: the second line's formats come along.
    c.setPosition(int(boite.toPlainText().indexOf(u'Y')));
    boite.setTextCursor(c);
    // At the start of the second line, Backspace removes the line break, so the mask loses only
    // that 0: 111000222 becomes 11100222.
    QTest::keyClick(&boite, Qt::Key_Backspace);
    QCOMPARE(masqueDeBoite(&boite), QStringLiteral("11100222"));
}

void TestBalises::lectureSeuleApresUneMiseEnPage() {
    // Laid out again for another font and another width, a read-only box still draws the
    // passages where they are.
    const QString source =
        QStringLiteral("<g>Auteur</g> : un <i>long</i> commentaire sur <s>plusieurs "
                       "lignes</s> de la bo\u00eete\n<g>Autre</g> : fin");
    QTextEdit boite;
    boite.setReadOnly(true);
    boite.resize(160, 120);
    boite.show();
    QVERIFY(QTest::qWaitForWindowExposed(&boite));
    balises::affiche(&boite, source);
    QTest::qWait(20);
    const balises::TexteFormate r = balises::calcule(source);
    // No passage in this source spans the line break, so the computed mask already has 0 there and
    // can be compared with the box unchanged.
    const QString attendu = masqueDePlages(r);
    QCOMPARE(masqueDeBoite(&boite), attendu);
    QFont f = boite.font();
    // Doubling the font and narrowing the box from 160 to 90 moves the line wraps, while the
    // character positions of the passages stay the same.
    f.setPointSizeF(f.pointSizeF() * 2);
    boite.setFont(f);
    boite.resize(90, 300);
    boite.viewport()->repaint();
    QTest::qWait(20);
    // Makes sure the first paragraph really wraps, otherwise the second mask would not cover
    // passages over several drawn lines.
    QVERIFY(boite.document()->begin().layout()->lineCount() > 1);
    QCOMPARE(masqueDeBoite(&boite), attendu);
}

LUMENAR_TEST_MAIN(TestBalises)
#include "test_balises.moc"
