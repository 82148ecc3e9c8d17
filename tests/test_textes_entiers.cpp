// SPDX-License-Identifier: GPL-3.0-or-later
// The check that every text of a window shows whole, on small windows made to fail it.
#include "testmain.h"
#include "textesentiers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

using Construction = std::function<void(QWidget* fenetre)>;
Q_DECLARE_METATYPE(Construction)

namespace {

QLabel* etiquette(QWidget* parent, const QString& texte, QPoint ou) {
    auto* l = new QLabel(texte, parent);
    l->move(ou);
    l->adjustSize();
    return l;
}

QComboBox* liste(QWidget* parent, const QStringList& elements, QRect ou, bool modifiable) {
    auto* c = new QComboBox(parent);
    c->setEditable(modifiable);
    c->addItems(elements);
    c->setGeometry(ou);
    return c;
}

} // namespace

class TestTextesEntiers : public QObject {
    Q_OBJECT
private slots:
    void textesCoupes_data();
    void textesCoupes();
    void echelle_data();
    void echelle();
};

void TestTextesEntiers::textesCoupes_data() {
    QTest::addColumn<Construction>("construit");
    QTest::addColumn<QString>("coupe"); // the one text reported, empty when none
    QTest::addColumn<QString>("raison");

    QTest::newRow("étiquette à sa taille") << Construction([](QWidget* f) {
        etiquette(f, "Taille de la police :", {10, 10});
    }) << ""
                                           << "";
    QTest::newRow("étiquette plus étroite que son texte") << Construction([](QWidget* f) {
        etiquette(f, "Taille de la police :", {10, 10})->resize(40, 20);
    }) << "Taille de la police :"
                                                          << "il lui faut";
    QTest::newRow("étiquette sous une liste créée après") << Construction([](QWidget* f) {
        etiquette(f, "Taille de la police :", {10, 10});
        liste(f, {"8"}, {50, 5, 60, 24}, true);
    }) << "Taille de la police :"
                                                          << "couvert par QComboBox";
    QTest::newRow("liste sous l'étiquette") << Construction([](QWidget* f) {
        liste(f, {"8"}, {50, 5, 60, 24}, true)->lower();
        etiquette(f, "Taille de la police :", {10, 10})->raise();
    }) << "8"
                                            << "couvert par QLabel";
    QTest::newRow("voisine cachée") << Construction([](QWidget* f) {
        etiquette(f, "Taille de la police :", {10, 10});
        liste(f, {"8"}, {50, 5, 60, 24}, true)->hide();
    }) << ""
                                    << "";
    QTest::newRow("étiquette qui dépasse de son parent") << Construction([](QWidget* f) {
        auto* barre = new QWidget(f);
        barre->setGeometry(0, 0, 60, 40);
        etiquette(barre, "Orientation :", {20, 10});
    }) << "Orientation :"
                                                         << "dépasse de QWidget";
    QTest::newRow("étiquette cachée trop étroite") << Construction([](QWidget* f) {
        auto* l = etiquette(f, "Orientation :", {10, 10});
        l->resize(10, 10);
        l->hide();
    }) << ""
                                                   << "";
    QTest::newRow("texte riche plus large que l'étiquette") << Construction([](QWidget* f) {
        auto* l = new QLabel("<b>Voir/Déposer</b>", f);
        l->setGeometry(10, 10, 30, 20);
    }) << "<b>Voir/Déposer</b>"
                                                            << "il lui faut";
    QTest::newRow("bouton plus étroit que son texte") << Construction([](QWidget* f) {
        auto* b = new QPushButton("Imprimer", f);
        b->setGeometry(10, 10, 30, 24);
    }) << "Imprimer"
                                                      << "il lui faut";
    QTest::newRow("bouton assez large") << Construction([](QWidget* f) {
        auto* b = new QPushButton("Imprimer", f);
        b->setGeometry(10, 10, b->sizeHint().width(), b->sizeHint().height());
    }) << ""
                                        << "";
    QTest::newRow("case à cocher trop étroite") << Construction([](QWidget* f) {
        auto* c = new QCheckBox("Afficher le journal", f);
        c->setGeometry(10, 10, 50, 24);
    }) << "Afficher le journal"
                                                << "il lui faut";
    QTest::newRow("élément de liste trop long") << Construction([](QWidget* f) {
        liste(f, {"Portrait", "Paysage très allongé"}, {10, 10, 80, 24}, false);
    }) << "Paysage très allongé"
                                                << "il lui faut";
    QTest::newRow("élément de liste modifiable trop long") << Construction([](QWidget* f) {
        liste(f, {"8", "123456789012345"}, {10, 10, 50, 24}, true);
    }) << "123456789012345"
                                                           << "il lui faut";
    QTest::newRow("titre de cadre plus large que le cadre") << Construction([](QWidget* f) {
        auto* g = new QGroupBox("Statistiques du serveur", f);
        g->setGeometry(10, 10, 50, 60);
    }) << "Statistiques du serveur"
                                                            << "il lui faut";
}

void TestTextesEntiers::textesCoupes() {
    QFETCH(Construction, construit);
    QFETCH(QString, coupe);
    QFETCH(QString, raison);
    auto fenetre = std::make_unique<QWidget>();
    fenetre->resize(300, 200);
    construit(fenetre.get());
    fenetre->show();
    QVERIFY(QTest::qWaitForWindowExposed(fenetre.get()));
    const QList<textesentiers::TexteCoupe> coupes =
        textesentiers::chercheTextesCoupes(fenetre.get());
    const QString rapport = textesentiers::decrit(coupes);
    if (coupe.isEmpty()) {
        QVERIFY2(coupes.isEmpty(), qPrintable(rapport));
        return;
    }
    QCOMPARE(coupes.size(), 1);
    QCOMPARE(coupes[0].texte, coupe);
    QVERIFY2(coupes[0].raison.startsWith(raison), qPrintable(rapport));
}

void TestTextesEntiers::echelle_data() {
    textesentiers::ajouteEchelles();
}

void TestTextesEntiers::echelle() {
    // The row runs again in a child at that scale, on a screen large enough for a window.
    QFETCH(double, echelle);
    TEXTESENTIERS_A_L_ECHELLE(echelle);
    QWidget fenetre;
    fenetre.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    QCOMPARE(fenetre.devicePixelRatio(), echelle);
    QCOMPARE(fenetre.screen()->geometry().size(), QSize(1600, 1200));
    QCOMPARE(fenetre.logicalDpiX(), 96);
}

LUMENAR_TEST_MAIN(TestTextesEntiers)
#include "test_textes_entiers.moc"
