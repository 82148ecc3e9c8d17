// SPDX-License-Identifier: GPL-3.0-or-later
#include "cp1252.h"
#include "molette.h"
#include "nombre.h"
#include "testmain.h"
#include "texte.h"

#include <QtTest>

class TestCommun : public QObject {
    Q_OBJECT
private slots:
    void codecAllerRetour();
    void codecNonRepresentable();
    void litDebut_data();
    void litDebut();
    void arrondiPair_data();
    void arrondiPair();
    void cransDeMolette_data();
    void cransDeMolette();
};

void TestCommun::codecAllerRetour() {
    // Every byte decodes to one character and encodes back to itself.
    QByteArray tous;
    for (int i = 0; i < 256; ++i)
        tous.append(char(i));
    const QString t = texte::depuisAnsi(tous);
    QCOMPARE(t.size(), 256);
    QCOMPARE(texte::versAnsi(t), tous);
    QCOMPARE(t.at(0x80), QChar(0x20AC));
    QCOMPARE(t.at(0xE9), QChar(u'é'));
    // The length is passed because the first byte is 0; from the pointer alone the string would
    // end there and be empty.
    const std::string s(tous.constData(), tous.size());
    QCOMPARE(cp1252::depuisUtf8(cp1252::versUtf8(s)), s);
}

void TestCommun::codecNonRepresentable() {
    // The emoji takes two UTF-16 units but gives a single question mark. The expected literal is
    // split because b is a hex digit and would otherwise be read as part of \x80.
    QCOMPARE(texte::versAnsi(QStringLiteral("a€bœ→c😀")), QByteArray("a\x80"
                                                                    "b\x9c?c?"));
    QCOMPARE(cp1252::depuisUtf8("\xff\xc3"), std::string("??"));
}

// Reading stops at the first character that cannot continue the number: 1.000.5 gives 1 and 4e
// gives 4. With no number the result is 0, and 1e999 gives the largest double, not infinity.
void TestCommun::litDebut_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<double>("attendu");
    QTest::newRow("entier") << "8" << 8.0;
    QTest::newRow("point") << "8.5" << 8.5;
    QTest::newRow("blancs") << "  12abc" << 12.0;
    QTest::newRow("second point") << "1.000.5" << 1.0;
    QTest::newRow("rien") << "abc" << 0.0;
    QTest::newRow("vide") << "" << 0.0;
    QTest::newRow("signe") << "-3.7|" << -3.7;
    QTest::newRow("cr final") << "2\r" << 2.0;
    QTest::newRow("exposant") << "1e3x" << 1000.0;
    QTest::newRow("e sans chiffre") << "4e" << 4.0;
    QTest::newRow("point seul") << "." << 0.0;
    QTest::newRow(".5") << ".5" << 0.5;
    QTest::newRow("enorme") << "1e999" << std::numeric_limits<double>::max();
    QTest::newRow("minuscule") << "1e-999" << 0.0;
}

void TestCommun::litDebut() {
    QFETCH(QString, texte);
    QFETCH(double, attendu);
    QCOMPARE(nombre::litDebut(texte.toStdString()), attendu);
}

// Halves go to the even neighbour, so 1.5 and 2.5 both give 2. They are exact in binary, hence
// true ties.
void TestCommun::arrondiPair_data() {
    QTest::addColumn<double>("valeur");
    QTest::addColumn<qlonglong>("attendu");
    QTest::newRow("0.5") << 0.5 << 0LL;
    QTest::newRow("1.5") << 1.5 << 2LL;
    QTest::newRow("2.5") << 2.5 << 2LL;
    QTest::newRow("7.5") << 7.5 << 8LL;
    QTest::newRow("8.4") << 8.4 << 8LL;
    QTest::newRow("-0.5") << -0.5 << 0LL;
}

void TestCommun::arrondiPair() {
    QFETCH(double, valeur);
    QFETCH(qlonglong, attendu);
    QCOMPARE(nombre::arrondiPair(valeur), attendu);
}

void TestCommun::cransDeMolette_data() {
    QTest::addColumn<QList<int>>("angles");
    QTest::addColumn<QList<int>>("crans");
    QTest::newRow("un cran") << QList<int>{120} << QList<int>{1};
    QTest::newRow("vers soi") << QList<int>{-120, -240} << QList<int>{-1, -2};
    QTest::newRow("par quarts") << QList<int>{30, 30, 30, 30, 30} << QList<int>{0, 0, 0, 1, 0};
    QTest::newRow("un cran et demi") << QList<int>{180, 60} << QList<int>{1, 1};
    // A part of a notch one way is forgotten when the wheel turns the other way.
    QTest::newRow("retour") << QList<int>{90, -60, -60} << QList<int>{0, 0, -1};
    QTest::newRow("rien") << QList<int>{0, 60, 0, 60} << QList<int>{0, 0, 0, 1};
}

void TestCommun::cransDeMolette() {
    QFETCH(QList<int>, angles);
    QFETCH(QList<int>, crans);
    molette::Crans c;
    QList<int> obtenus;
    for (int a : angles)
        obtenus.append(c.ajoute(a));
    QCOMPARE(obtenus, crans);
}

LUMENAR_TEST_MAIN(TestCommun)
#include "test_common.moc"
