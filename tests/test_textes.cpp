// SPDX-License-Identifier: GPL-3.0-or-later
// Every caption of every browser window shows whole, at 96 dpi and on screens scaled by 1.5
// and 2, and no control left its place for it.
#include "banc.h"
#include "drawing/fenetredessin.h"
#include "platform/etiquettecliquable.h"
#include "platform/plateforme.h"
#include "search/fenetrerecherche.h"
#include "statistics/fenetrestatistiques.h"
#include "testmain.h"
#include "textesentiers.h"

#include <QMdiSubWindow>
#include <QtTest>

namespace {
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

enum class Vue { Cadre, Dessin, Commentaires, Statistiques, Recherche };

// Opens the window the way a user does, checks every text of it, and the places of a few
// controls whose width may have grown.
void verifie(Vue quoi, double echelle) {
    using plateforme::px;
    Banc b;
    prepare(b);
    b.f().showMaximized();
    QWidget* vue = nullptr;
    FenetreDessin* g = nullptr;
    FenetreRecherche* r = nullptr;
    switch (quoi) {
    case Vue::Cadre:
        connecte(b.f());
        vue = &b.f();
        break;
    case Vue::Statistiques:
        vue = ouvreStatistiques(b.f());
        break;
    case Vue::Recherche:
        connecte(b.f());
        hote(b.f()).cherche(QStringLiteral("chat"));
        for (QMdiSubWindow* s : controle<QMdiArea>(&b.f(), "zoneMdi")->subWindowList())
            if (auto* w = qobject_cast<FenetreRecherche*>(s->widget()))
                vue = r = w;
        break;
    case Vue::Dessin:
    case Vue::Commentaires:
        b.repondeur.repond(); // a missing rating picture may be reported
        vue = g = ouvreDessin(b.f(), QStringLiteral("Paysages/Montagnes"), QStringLiteral("007"));
        if (g && quoi == Vue::Commentaires)
            controle<EtiquetteCliquable>(g, "lienCommentaires")->active();
        break;
    }
    QVERIFY(vue);
    QVERIFY(QTest::qWaitForWindowExposed(b.f().windowHandle()));
    QCOMPARE(vue->devicePixelRatio(), echelle);
    const QList<textesentiers::TexteCoupe> coupes = textesentiers::chercheTextesCoupes(vue);
    QVERIFY2(coupes.isEmpty(), qPrintable(textesentiers::decrit(coupes)));

    if (g) {
        QCOMPARE(controle<EtiquetteCliquable>(g, "lienCommentaires")->pos(),
                 QPoint(px(6720), px(660)));
        QCOMPARE(controle<QPushButton>(g, "boutonAjoutFavoris")->pos(), QPoint(px(1680), px(120)));
        QCOMPARE(controle<QRadioButton>(g, "boutonVote5")->pos(), QPoint(px(7800), px(360)));
        QCOMPARE(controle<QPushButton>(g, "boutonEnvoyer")->pos(), QPoint(px(3000), px(1680)));
        // The labels sized to their text are.
        QCOMPARE(controle<QLabel>(g, "etiquetteNote")->size(),
                 controle<QLabel>(g, "etiquetteNote")->sizeHint());
        QCOMPARE(controle<QLabel>(g, "etiquetteVotes")->size(),
                 controle<QLabel>(g, "etiquetteVotes")->sizeHint());
    } else if (r) {
        QCOMPARE(controle<QPushButton>(r, "boutonRecherche")->pos(), QPoint(px(3000), px(120)));
        QCOMPARE(controle<QLabel>(r, "compteResultats")->size(),
                 controle<QLabel>(r, "compteResultats")->sizeHint());
    } else if (quoi == Vue::Cadre) {
        QCOMPARE(controle<QPushButton>(&b.f(), "boutonRecherche")->pos(),
                 QPoint(px(2880), px(600)));
        QCOMPARE(controle<QPushButton>(&b.f(), "boutonHistorique")
                     ->mapTo(controle<QWidget>(&b.f(), "panneauJournal"), QPoint()),
                 QPoint(px(10200), px(240)));
    }
}
} // namespace

// Each function runs its rows again in a child process at the row's scale.
class TestTextes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }
    void cadre_data() { textesentiers::ajouteEchelles(); }
    void cadre() { verifieA(Vue::Cadre); }
    void dessin_data() { textesentiers::ajouteEchelles(); }
    void dessin() { verifieA(Vue::Dessin); }
    void commentaires_data() { textesentiers::ajouteEchelles(); }
    void commentaires() { verifieA(Vue::Commentaires); }
    void statistiques_data() { textesentiers::ajouteEchelles(); }
    void statistiques() { verifieA(Vue::Statistiques); }
    void recherche_data() { textesentiers::ajouteEchelles(); }
    void recherche() { verifieA(Vue::Recherche); }

private:
    void verifieA(Vue quoi) {
        QFETCH(double, echelle);
        TEXTESENTIERS_A_L_ECHELLE(echelle);
        verifie(quoi, echelle);
    }
};

LUMENAR_TEST_MAIN(TestTextes)
#include "test_textes.moc"
