// SPDX-License-Identifier: GPL-3.0-or-later
// The interface's language as the system sets it: run under several LANG by ctest, each run
// saying which language it expects (LUMENAR_LANGUE_ATTENDUE).
#include "testmain.h"
#include "traduction.h"

#include <QCoreApplication>
#include <QTest>

class TestLangues : public QObject {
    Q_OBJECT
private slots:
    void choixSelonLesPreferences_data();
    void choixSelonLesPreferences();
    void langueDuSysteme();
};

void TestLangues::choixSelonLesPreferences_data() {
    QTest::addColumn<QStringList>("preferences");
    QTest::addColumn<QString>("attendue");
    const QStringList aucune;
    QTest::newRow("anglais américain") << QStringList{"en-US", "en-Latn-US", "en"} << "en";
    QTest::newRow("anglais britannique") << QStringList{"en-GB", "en-Latn-GB"} << "en";
    QTest::newRow("français") << QStringList{"fr-FR", "fr-Latn-FR", "fr"} << "fr";
    QTest::newRow("français du Canada") << QStringList{"fr-CA"} << "fr";
    QTest::newRow("C") << QStringList{"C"} << "fr";
    QTest::newRow("POSIX") << QStringList{"POSIX"} << "fr";
    QTest::newRow("rien") << aucune << "fr";
    QTest::newRow("allemand seul") << QStringList{"de-DE", "de"} << "fr";
    // LANGUAGE=de:en: the first language with a translation.
    QTest::newRow("allemand puis anglais") << QStringList{"de-DE", "de", "en"} << "en";
    QTest::newRow("français puis anglais") << QStringList{"fr", "en"} << "fr";
    QTest::newRow("soulignés") << QStringList{"en_US"} << "en";
}

void TestLangues::choixSelonLesPreferences() {
    QFETCH(QStringList, preferences);
    QFETCH(QString, attendue);
    QCOMPARE(traduction::choisitLangue(preferences, {"fr", "en"}), attendue);
}

void TestLangues::langueDuSysteme() {
    QVERIFY(traduction::languesDisponibles().contains(QStringLiteral("en")));
    const QString attendue = qEnvironmentVariable("LUMENAR_LANGUE_ATTENDUE");
    if (attendue.isEmpty())
        QSKIP("lancé hors de ctest : langue attendue inconnue");
    QCOMPARE(traduction::installeLangue(*QCoreApplication::instance()), attendue);
    // What the program then shows: ours in that language, Qt's buttons too.
    const QString ok = QCoreApplication::translate("QPlatformTheme", "Cancel");
    QCOMPARE(ok, attendue == QLatin1String("fr") ? QStringLiteral("Annuler")
                                                 : QStringLiteral("Cancel"));
}

LUMENAR_TEST_MAIN(TestLangues)
#include "test_langues.moc"
