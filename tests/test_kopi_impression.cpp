// SPDX-License-Identifier: GPL-3.0-or-later
// Prints through the "Imprimer" button to the CUPS queue "PDF" (cups-pdf) and reads the
// produced PDF back.
#include "fenetreapercu.h"
#include "kopi_fenetres.h"
#include "lanceurapercu.h"
#include "outils.h"
#include "pdfcups.h"
#include "repondeur.h"
#include "testmain.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

using pdfcups::kFile;
using pdfcups::lignesAlignees;

// Prints a small ASCII drawing from the preview window once in portrait and once in landscape,
// then checks the PDF that comes out. Each row selects the queue and orientation, clicks the
// button, checks the message box, and polls the output folder for a new file. The PDF's text, page
// count and one word's box are then compared with what was sent. The folder must be listed before
// the click, because the new file is found against that list.
class TestKopiImpression : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void imprime_data();
    void imprime();
};

void TestKopiImpression::initTestCase() {
    PDFCUPS_EXIGE_FILE();
}

void TestKopiImpression::cleanup() {
    fermeFenetresKopi();
}

void TestKopiImpression::imprime_data() {
    QTest::addColumn<int>("orientation");
    QTest::newRow("Portrait") << 0;
    QTest::newRow("Paysage") << 1;
}

void TestKopiImpression::imprime() {
    QFETCH(int, orientation);
    const QStringList dessin{
        QStringLiteral("   /\\_/\\    kopi"), QStringLiteral("  ( o.o )   ligne 2"),
        QStringLiteral("   > ^ <      |"),    QStringLiteral("  /     \\   __|__"),
        QStringLiteral(" (_______)  fin"),
    };
    QString texte = dessin.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QString police = QStringLiteral("Courier New");
    float taille = 12;
    LanceurApercu lanceur;
    lanceur.ouvre(texte, police, taille);
    FenetreApercu* f = lanceur.fenetre();
    QVERIFY(f);
    const int position = controleApercu<QComboBox>(f, "listeImprimantes")->findText(kFile);
    QVERIFY(position >= 0);
    controleApercu<QComboBox>(f, "listeImprimantes")->setCurrentIndex(position);
    controleApercu<QComboBox>(f, "listeOrientations")->setCurrentIndex(orientation);
    // setCurrentIndex emits no change signal when the index is already current, so the call is
    // made directly for both rows.
    f->changeOrientation();

    const QString dossier = pdfcups::dossier();
    const QStringList avant = pdfcups::pdfs(dossier);
    Repondeur r;
    // Set up before the click, since click() runs its slots before returning.
    r.repond();
    controleApercu<QPushButton>(f, "boutonImprimer")->click();
    QTRY_COMPARE(r.vues().size(), 1);
    QCOMPARE(r.derniere().icone, QMessageBox::Information);
    QCOMPARE(r.derniere().titre, QStringLiteral("Aperçu avant  impression"));
    QCOMPARE(r.derniere().texte, QStringLiteral("Impression lancée sur 'PDF' !"));
    QVERIFY(controleApercu<QPushButton>(f, "boutonImprimer")->isEnabled());
    QCOMPARE(f->imprimanteCourante(), kFile);

    // pdftotext keeps the columns when told the font's pitch, in points.
    QFont mesure = kopi::policeFixe(police, taille);
    mesure.setPixelSize(1000);
    // Measuring at 1000 pixels gives a fine ratio to scale: an advance of 600 would give 0.6 * 12
    // = 7.2 points.
    const double pas = QFontMetricsF(mesure).horizontalAdvance(u'X') / 1000.0 * taille;

    QString fichier;
    QByteArray texteLu;
    // Retried for up to 60 seconds, as the queue writes the file in its own time; success fills
    // fichier and texteLu.
    auto pret = [&] { return pdfcups::nouveau(dossier, avant, pas, &fichier, &texteLu); };
    QTRY_VERIFY2_WITH_TIMEOUT(pret(), qPrintable("no new PDF in " + dossier), 60000);

    const QStringList lu = lignesAlignees(QString::fromUtf8(texteLu).split(u'\n'));
    QCOMPARE(lu, lignesAlignees(dessin));

    // One sheet; in landscape the text runs across its long side, so the words stand upright
    // on the portrait sheet that comes out.
    const QString infos = QString::fromUtf8(pdfcups::execute(QStringLiteral("pdfinfo"), {fichier}));
    // The newline after the 1 keeps a count such as 10 from matching.
    QVERIFY2(infos.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))),
             qPrintable(infos));
    const QString boites = QString::fromUtf8(pdfcups::execute(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), fichier, QStringLiteral("-")}));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                                          "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">ligne<"))
            .match(boites);
    QVERIFY2(m.hasMatch(), qPrintable(boites));
    // Captures run xMin, yMin, xMax, yMax. A box from 100,50 to 136,62 is 36 wide and 12 high,
    // which passes only in portrait.
    const double largeur = m.captured(3).toDouble() - m.captured(1).toDouble();
    const double hauteur = m.captured(4).toDouble() - m.captured(2).toDouble();
    QVERIFY2(orientation == 1 ? hauteur > largeur : largeur > hauteur, qPrintable(boites));
    // A failed check returns earlier, so the PDF then stays on disk for inspection.
    QFile::remove(fichier);
}

LUMENAR_TEST_MAIN(TestKopiImpression)
#include "test_kopi_impression.moc"
