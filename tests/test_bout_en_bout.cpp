// SPDX-License-Identifier: GPL-3.0-or-later
// The real browser windows against the real galeries-serveur, and a drawing printed from its
// window through kopi to the CUPS "PDF" queue.
#include "banc.h"
#include "demarrage.h"
#include "drawing/fenetredessin.h"
#include "fenetreapercu.h"
#include "formatsaffiches.h"
#include "gallery/fichiers.h"
#include "kopi_fenetres.h"
#include "outils.h"
#include "pdfcups.h"
#include "search/fenetrerecherche.h"
#include "serveurreel.h"
#include "statistics/fenetrestatistiques.h"
#include "testmain.h"

#include <QFontMetricsF>
#include <QMdiSubWindow>
#include <QTextBlock>
#include <QtTest>

namespace {
// Stored on the server with LF ends. Its accented "Félix" is the word searched for later, and the
// same text is compared with the printed PDF.
const QString kChat = QStringLiteral(" /\\_/\\\n( o.o )\n > ^ <   Félix\n");

// Looks among the direct children only and returns the first whose text matches. An invalid index
// means none was found, so callers test isValid() before going deeper.
QModelIndex enfant(const QModelIndex& n, const QString& texte) {
    for (int i = 0; i < nombreEnfants(n); ++i)
        if (texteNoeud(enfantNoeud(n, i)) == texte)
            return enfantNoeud(n, i);
    return {};
}

// Goes through each fragment of each paragraph and stops at the first one of bold weight or
// heavier.
bool contientGras(QTextEdit* t) {
    for (QTextBlock b = t->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().fontWeight() >= QFont::Bold)
                return true;
    return false;
}
// Whether the first occurrence of `mot` in the box is drawn in bold.
bool enGras(QTextEdit* t, const QString& mot) {
    // The search starts at the top of the document and a null cursor means the word is absent; the
    // answer is then false, the same as for a word in ordinary weight.
    const QTextCursor c = t->document()->find(mot);
    if (c.isNull())
        return false;
    return lumenar::test::formatAffiche(t->document(), c.selectionStart()).fontWeight() >=
           QFont::Bold;
}
} // namespace

// Follows a visitor through one session, from connecting to voting, commenting, searching and
// printing, with one server shared by all tests. The server starts once in initTestCase with three
// drawings and keeps what the tests send it: the vote and comment left by parcoursComplet are
// still there when the printing test runs. Each test points its own Banc at that server through
// LUMENAR_SERVEUR before connecting.
class TestBoutEnBout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Print windows opened during a test are closed after it, even a failed one, so the next
    // search of the top-level widgets does not find them.
    void cleanup() { fermeFenetresKopi(); }
    void parcoursComplet();
    void impressionDepuisLaFenetre();

private:
    ServeurReel serveur_;
};

void TestBoutEnBout::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // Three drawings in two categories with one sub-category each: the counter label checked after
    // connecting is worked out from these calls. Félix appears in this one alone, so the search
    // has a single result.
    serveur_.ajouteDessin(QStringLiteral("Animaux"), QStringLiteral("Chats"), 7, kChat);
    serveur_.ajouteDessin(QStringLiteral("Animaux"), QStringLiteral("Chats"), 12,
                          QStringLiteral("=^.^=\n"));
    serveur_.ajouteDessin(QStringLiteral("Paysages"), QStringLiteral("Forêts"), 1,
                          QStringLiteral("  /\\\n /  \\\n  ||\n"));
    // When initTestCase fails, Qt Test runs no test of the class; the server's own error is
    // printed as the reason.
    QVERIFY2(serveur_.demarre(), qPrintable(serveur_.erreur));
}

void TestBoutEnBout::parcoursComplet() {
    Banc b;
    // Must be set before the window connects, as it names the server to talk to.
    qputenv("LUMENAR_SERVEUR", serveur_.hote().toLatin1());
    FenetrePrincipale& f = b.f();

    // Connexion: the tree and the counters.
    connecte(f);
    const QModelIndex animaux = enfant(noeud(f, 1), QStringLiteral("Animaux"));
    QVERIFY(animaux.isValid());
    QVERIFY(enfant(noeud(f, 1), QStringLiteral("Paysages")).isValid());
    const QModelIndex chats = enfant(animaux, QStringLiteral("Chats"));
    QVERIFY(chats.isValid());
    QCOMPARE(etiquetteNoeud(chats), QStringLiteral("Animaux/Chats"));
    QCOMPARE(controle<QLabel>(&f, "kInfos")->text(),
             QStringLiteral("2 catégories et 2 sous catégories pour un total de 3 dessins !"));

    // A sub-category, then a drawing with its header.
    ouvreNoeud(f, chats);
    // Drawings 7 and 12 become children once the sub-category has been opened; the number is shown
    // padded to three digits, 7 as 007.
    QCOMPARE(nombreEnfants(chats), 2);
    QCOMPARE(texteNoeud(enfantNoeud(chats, 0)), QStringLiteral("007"));
    ouvreNoeud(f, enfantNoeud(chats, 0));
    // subWindowList gives windows in creation order by default, so the last one is the one just
    // opened. The cast gives null if it is of another kind.
    FenetreDessin* g = qobject_cast<FenetreDessin*>(
        controle<QMdiArea>(&f, "zoneMdi")->subWindowList().last()->widget());
    QVERIFY(g);
    QCOMPARE(g->titre(), QStringLiteral("Visualisation de : Animaux > Chats > 007"));
    // The server's text has LF ends and the window gives it back with CR LF.
    QCOMPARE(g->texte(), QString(kChat).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
    QCOMPARE(controle<QLabel>(g, "etiquetteVotes")->text(), QStringLiteral("(basé sur 0 votes)"));
    QCOMPARE(controle<QLabel>(g, "etiquetteCommentaires")->text(),
             QStringLiteral("Commentaires (0) :"));
    QCOMPARE(controle<QLabel>(g, "imageNote")->toolTip(), QStringLiteral("Note : 0/5"));

    // A vote, accepted once.
    b.repondeur.repond();
    controle<QRadioButton>(g, "boutonVote4")->click();
    QCOMPARE(b.repondeur.derniere().texte, QStringLiteral("Merci d'avoir voté pour ce dessin !"));
    b.repondeur.repond();
    // The second vote must be refused and leave no trace: after reopening, the count is 1 and the
    // rating 4/5, not an average with this 5.
    controle<QRadioButton>(g, "boutonVote5")->click();
    QCOMPARE(b.repondeur.derniere().texte, QStringLiteral("Vous avez déjà voté pour ce dessin !"));

    // A comment: the visitor's markup does not format the page.
    controle<EtiquetteCliquable>(g, "lienCommentaires")->active();
    // isHidden() looks at the frame's own state, whereas isVisible() would also be false if a
    // parent window were not shown.
    QVERIFY(!controle<QGroupBox>(g, "cadreCommentaires")->isHidden());
    controle<QLineEdit>(g, "champNom")->setText(QStringLiteral("Zoé"));
    // <g> is the markup that gives bold text in these pages, and the bare & would be damaged by
    // careless escaping.
    controle<QPlainTextEdit>(g, "champCommentaire")
        ->setPlainText(QStringLiteral("<g>Superbe</g> chat & co"));
    b.repondeur.repond();
    controle<QPushButton>(g, "boutonEnvoyer")->click();
    QCOMPARE(b.repondeur.derniere().texte, QStringLiteral("Commentaire ajouté"));
    const QString comms = controle<QTextEdit>(g, "zoneCommentaires")->toPlainText();
    QVERIFY2(comms.contains(QStringLiteral("Zoé")) && comms.contains(QStringLiteral("chat & co")),
             qPrintable(comms));
    // The page's own formatting still applies to the visitor's name, while the word the visitor
    // tagged stays in ordinary weight.
    QVERIFY(enGras(controle<QTextEdit>(g, "zoneCommentaires"), QStringLiteral("Zoé")));
    QVERIFY(!enGras(controle<QTextEdit>(g, "zoneCommentaires"), QStringLiteral("Superbe")));
    // The field is emptied once the comment is accepted, so a second press cannot send it again.
    QCOMPARE(controle<QPlainTextEdit>(g, "champCommentaire")->toPlainText(), QString());

    // Opened again: the new rating and counts.
    FenetreDessin* g2 = ouvreDessin(f, QStringLiteral("Animaux/Chats"), QStringLiteral("007"));
    QVERIFY(g2);
    QCOMPARE(controle<QLabel>(g2, "etiquetteVotes")->text(), QStringLiteral("(basé sur 1 votes)"));
    QCOMPARE(controle<QLabel>(g2, "etiquetteCommentaires")->text(),
             QStringLiteral("Commentaires (1) :"));
    QCOMPARE(controle<QLabel>(g2, "imageNote")->toolTip(), QStringLiteral("Note : 4/5"));

    // The statistics, formatted.
    FenetreStatistiques* s = ouvreStatistiques(f);
    QVERIFY(s);
    auto* zoneStats = s->findChild<QTextEdit*>(QStringLiteral("zoneStatistiques"));
    QVERIFY(zoneStats);
    const QString stats = zoneStats->toPlainText();
    QVERIFY(!stats.isEmpty());
    // The tags must be gone from the text and bold must be present, which together show that the
    // markup was interpreted rather than dropped.
    QVERIFY(!stats.contains(QStringLiteral("<g>")));
    QVERIFY(contientGras(zoneStats));

    // A search on a drawing's text, and its result opened.
    controle<QLineEdit>(&f, "champRecherche")->setText(QStringLiteral("  félix "));
    cherche(f);
    auto* r = qobject_cast<FenetreRecherche*>(
        controle<QMdiArea>(&f, "zoneMdi")->subWindowList().last()->widget());
    QVERIFY(r);
    QCOMPARE(controle<QLineEdit>(r, "champRecherche")->text(), QStringLiteral("félix"));
    QCOMPARE(controle<QTreeWidget>(r, "listeResultats")->topLevelItemCount(), 1);
    QTreeWidgetItem* ligne = controle<QTreeWidget>(r, "listeResultats")->topLevelItem(0);
    QCOMPARE(ligne->text(0), QStringLiteral("007"));
    QCOMPARE(ligne->text(1), QStringLiteral("Dessin"));
    QCOMPARE(ligne->text(2), QStringLiteral("Animaux/Chats"));
    QCOMPARE(controle<QLabel>(r, "compteResultats")->text(), QStringLiteral("1 élément trouvé !"));
    // Counted before the double click so that the check expects exactly one window more.
    const int fenetres = int(controle<QMdiArea>(&f, "zoneMdi")->subWindowList().size());
    controle<QTreeWidget>(r, "listeResultats")->setCurrentItem(ligne);
    const QRect zone = controle<QTreeWidget>(r, "listeResultats")->visualItemRect(ligne);
    // visualItemRect gives viewport coordinates, so the clicks go to the viewport; sent to the
    // tree itself, they would be off by its frame and header.
    QTest::mouseClick(controle<QTreeWidget>(r, "listeResultats")->viewport(), Qt::LeftButton, {},
                      zone.center());
    QTest::mouseDClick(controle<QTreeWidget>(r, "listeResultats")->viewport(), Qt::LeftButton, {},
                       zone.center());
    // Waited for, as the window may open after the click has been handled.
    QTRY_COMPARE(int(controle<QMdiArea>(&f, "zoneMdi")->subWindowList().size()), fenetres + 1);
    auto* ouvert = qobject_cast<FenetreDessin*>(
        controle<QMdiArea>(&f, "zoneMdi")->subWindowList().last()->widget());
    QVERIFY(ouvert);
    QCOMPARE(ouvert->titre(), QStringLiteral("Visualisation de : Animaux > Chats > 007"));

    // Nothing went wrong on the way.
    QVERIFY2(!f.texteJournal().contains(QStringLiteral("Erreur")), qPrintable(f.texteJournal()));
}

void TestBoutEnBout::impressionDepuisLaFenetre() {
    PDFCUPS_EXIGE_FILE();
    Banc b;
    qputenv("LUMENAR_SERVEUR", serveur_.hote().toLatin1());
    // The browser's start of kopi is recorded; kopi's own start-up then takes the job.
    QFile kopi(b.dossier() + QStringLiteral("kopi"));
    // An empty file with the execute bit is enough, because the bench records the start.
    QVERIFY(kopi.open(QIODevice::WriteOnly));
    kopi.close();
    kopi.setPermissions(kopi.permissions() | QFile::ExeOwner);
    FenetreDessin* g = ouvreDessin(b.f(), QStringLiteral("Animaux/Chats"), QStringLiteral("007"));
    QVERIFY(g);
    controle<QPushButton>(g, "boutonZoomPlus")->click(); // zoomed: the job does not change
    controle<QAction>(g, "actionImprimer")->trigger();
    QCOMPARE(b.demarres.size(), 1);
    QCOMPARE(b.demarres[0].programme, b.dossier() + QStringLiteral("kopi"));
    // kopi's own argument parsing is applied to the recorded arguments, which checks that the two
    // programs agree on how a job is passed.
    const QString job = demarrage::extraitChemin(b.demarres[0].arguments);
    QVERIFY(QFile::exists(job));

    QVERIFY(demarrage::demarre(job));
    // Starting on a job consumes it: the file is gone once its contents have been taken over.
    QVERIFY(!QFile::exists(job));
    FenetreApercu* k = nullptr;
    // demarre returns no window, so the preview is looked for among the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<FenetreApercu*>(w))
            k = m;
    QVERIFY(k);
    // findText returns -1 when the queue is not listed, which must stop the test before a wrong
    // printer is selected.
    const int position = controleApercu<QComboBox>(k, "listeImprimantes")->findText(pdfcups::kFile);
    QVERIFY(position >= 0);
    controleApercu<QComboBox>(k, "listeImprimantes")->setCurrentIndex(position);

    const QString dossier = pdfcups::dossier();
    // The list of PDFs is taken before printing, so that a file from an earlier run is not
    // mistaken for this one.
    const QStringList avant = pdfcups::pdfs(dossier);
    b.repondeur.repond();
    controleApercu<QPushButton>(k, "boutonImprimer")->click();
    QTRY_COMPARE(b.repondeur.derniere().texte, QStringLiteral("Impression lancée sur 'PDF' !"));

    QFont mesure = kopi::policeFixe(QStringLiteral("Lucida Console"), 8);
    // Measuring at 1000 pixels avoids rounding at small sizes; dividing by 1000 and multiplying by
    // 8 gives the character width at size 8. An advance of 600 would give 600 / 1000 * 8 = 4.8.
    mesure.setPixelSize(1000);
    const double pas = QFontMetricsF(mesure).horizontalAdvance(u'X') / 1000.0 * 8;
    QString fichier;
    QByteArray lu;
    // The print system works on its own time, so the folder is polled for up to a minute;
    // `fichier` and `lu` are filled for the steps below.
    QTRY_VERIFY_WITH_TIMEOUT(pdfcups::nouveau(dossier, avant, pas, &fichier, &lu), 60000);
    // Both sides go through the same alignment, so the comparison is about the drawing's lines and
    // not about where the page places them.
    QCOMPARE(pdfcups::lignesAlignees(QString::fromUtf8(lu).split(u'\n')),
             pdfcups::lignesAlignees(kChat.split(u'\n')));
    // Removes the PDF so that runs do not pile up files in the output folder.
    QFile::remove(fichier);
}

LUMENAR_TEST_MAIN(TestBoutEnBout)
#include "test_bout_en_bout.moc"
