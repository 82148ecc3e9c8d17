// Every caption of every browser window shows whole, at 96 dpi and on screens scaled by 1.5
// and 2: each scale runs in a process of its own, since Qt takes the scale at start.
#include "banc.h"
#include "etiquettecliquable.h"
#include "fenetredessin.h"
#include "fenetrerecherche.h"
#include "plateforme.h"
#include "testmain.h"
#include "textestronques.h"

#include <QMdiSubWindow>
#include <QProcess>
#include <QtTest>

namespace {
const char* const kEchelles[] = {"1", "1.5", "2"};

void prepare(Banc& b) {
    b.serveur.definitReponse(QStringLiteral("aff=cat"),
                             "_Paysages\n |_Montagnes:Paysages/Montagnes\n");
    b.serveur.definitReponse(QStringLiteral("aff=cpt&complet=1"),
                             "<g>Statistiques</g>\nDessins : 3\n");
    b.serveur.definitReponse(QStringLiteral("aff=cpt"), "12\n40\n1500\n");
    b.serveur.definitReponse(QStringLiteral("aff=dessin"), "3.7|12|4|[F]\n /\\_/\\\n( o.o )\n");
    b.serveur.definitReponse(QStringLiteral("aff=comm"), "<g>Léa</g> : joli\n");
    b.serveur.definitReponse(QStringLiteral("aff=rech"), "Paysages/Montagnes/7.txt,2\n");
}

QString echelleCourante() {
    const QString e = qEnvironmentVariable("QT_SCALE_FACTOR");
    return e.isEmpty() ? QStringLiteral("1") : e;
}
} // namespace

class TestTextes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }
    void textesEntiers_data();
    void textesEntiers();
};

void TestTextes::textesEntiers_data() {
    QTest::addColumn<QString>("fenetre");
    QTest::addColumn<QString>("echelle");
    for (const char* f : {"cadre", "dessin", "commentaires", "statistiques", "recherche"})
        for (const char* e : kEchelles)
            QTest::addRow("%s@%s", f, e) << QString::fromLatin1(f) << QString::fromLatin1(e);
}

void TestTextes::textesEntiers() {
    QFETCH(QString, fenetre);
    QFETCH(QString, echelle);
    if (echelle != echelleCourante()) {
        // This very row again, in a process started at that scale.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), echelle);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("textesEntiers:") + QString::fromLatin1(QTest::currentDataTag())});
        QVERIFY(p.waitForFinished(120000));
        const QString sortie = QString::fromUtf8(p.readAll());
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(sortie));
        QVERIFY2(sortie.contains(QStringLiteral("Totals: 3 passed, 0 failed")), qPrintable(sortie));
        return;
    }

    Banc b;
    prepare(b);
    b.f().resize(1600, 1200);
    QWidget* vue = nullptr;
    if (fenetre == QLatin1String("cadre")) {
        b.f().connecte();
        vue = &b.f();
    } else if (fenetre == QLatin1String("statistiques")) {
        vue = b.f().ouvreStatistiques();
    } else if (fenetre == QLatin1String("recherche")) {
        b.f().connecte();
        b.f().cherche(QStringLiteral("chat"));
        for (QMdiSubWindow* s : b.f().zoneMdi()->subWindowList())
            if (qobject_cast<FenetreRecherche*>(s->widget()))
                vue = s->widget();
    } else {
        b.repondeur.repondre(); // a missing rating picture may be reported
        FenetreDessin* g =
            b.f().ouvreDessin(QStringLiteral("Paysages/Montagnes"), QStringLiteral("007"));
        if (g && fenetre == QLatin1String("commentaires"))
            g->basculeCommentaires();
        vue = g;
    }
    QVERIFY(vue);
    QVERIFY(QTest::qWaitForWindowExposed(b.f().windowHandle()));
    // The scale is really the one this row is about.
    QCOMPARE(vue->devicePixelRatioF(), echelle.toDouble());
    const QStringList tronques = textesTronques(vue);
    QVERIFY2(tronques.isEmpty(), qPrintable(tronques.join(QLatin1Char('\n'))));

    // Widths grew where a text needed it; no control left its place.
    using plateforme::px;
    if (auto* g = qobject_cast<FenetreDessin*>(vue)) {
        QCOMPARE(g->lienCommentaires->pos(), QPoint(px(6720), px(660)));
        QCOMPARE(g->boutonFavoris->pos(), QPoint(px(1680), px(120)));
        QCOMPARE(g->boutonsVote[4]->pos(), QPoint(px(7800), px(360)));
        QCOMPARE(g->boutonEnvoyer->pos(), QPoint(px(3000), px(1680)));
        // The labels sized to their text are.
        QCOMPARE(g->etiquetteNote->size(), g->etiquetteNote->sizeHint());
        QCOMPARE(g->etiquetteVotes->size(), g->etiquetteVotes->sizeHint());
    } else if (auto* r = qobject_cast<FenetreRecherche*>(vue)) {
        QCOMPARE(r->boutonRecherche->pos(), QPoint(px(3000), px(120)));
        QCOMPARE(r->compteResultats->size(), r->compteResultats->sizeHint());
    } else if (vue == &b.f()) {
        QCOMPARE(b.f().boutonRecherche->pos(), QPoint(px(2880), px(600)));
        QCOMPARE(b.f().boutonHistorique->pos(), QPoint(px(10200), px(240)));
    }
}

LUMENAR_TEST_MAIN(TestTextes)
#include "test_textes.moc"
