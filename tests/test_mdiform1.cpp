/*
 * Drives the main window MDIForm1 through its public controls, menu actions and methods, and
 * checks what it shows, logs, stores and sends. In most tests a Banc supplies the window, its
 * folder, a server that records requests and a responder for message boxes, whose answer has to be
 * set before the step that opens the box. State that outlives a window goes through the settings:
 * pane visibility under EXP and LOG, and a link waiting to be opened under Ouvrir. Since a timer
 * does part of the work, sizes and pending links are polled rather than read once.
 */
#include "banc.h"
#include "formgal.h"
#include "formrech.h"
#include "globaux.h"
#include "labelcliquable.h"
#include "plateforme.h"
#include "reglages.h"
#include "testmain.h"

#include <QDir>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

namespace {
const QString kL = QStringLiteral("Lumenar");
QString lire(const QString& cle) {
    return reglages::lire(kL, cle);
}
// Blanks the three values through the same reglages functions that the tests read with, then
// clears the rest through the Banc.
void effaceReglages() {
    for (const char* c : {"Ouvrir", "EXP", "LOG"})
        reglages::ecrire(kL, QString::fromLatin1(c), QString());
    Banc::effaceReglages(kL);
}
} // namespace

class TestMDIForm1 : public QObject {
    Q_OBJECT
private slots:
    // Fixes the default locale for the whole program, so that results do not follow the language
    // of the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }
    // Needed before every test, because settings outlast a window: panneauxBasculesEtRetenus
    // leaves LOG at 0, and a later test would start with the journal pane hidden.
    void init() { effaceReglages(); }

    void etatInitial();
    void menus();
    void journalTronque();
    void journalLigneDeFichier();
    void journalMessageVide();
    void journalNonInscriptible();
    void demarrageLigneDeCommande_data();
    void demarrageLigneDeCommande();
    void passageAInstanceEnCours();
    void passageEntreDeuxProcessus();
    void panneauxBasculesEtRetenus();
    void expLettresCacheExplorateur();
    void fermerTout();
    void quitterNonPuisOui();
    void zoneRecherche();
    void lienSaisiVide();
    void aPropos();
};

// Describes a window that has been loaded but not connected, with blank settings: both panes show
// and both of their menu entries are checked.
void TestMDIForm1::etatInitial() {
    Banc b;
    QCOMPARE(b.f().windowTitle(), QStringLiteral("Lumenar ASCII"));
    QCOMPARE(b.f().panneaux[0]->text(), QStringLiteral("Cliquez sur Connexion..."));
    QCOMPARE(b.f().panneaux[1]->text(), QStringLiteral("Déconnecté."));
    QVERIFY(!b.f().panneaux[2]->text().isEmpty());
    QVERIFY(!b.f().F1->isHidden());
    QVERIFY(!b.f().F2->isHidden());
    QVERIFY(b.f().aff_menu[0]->isChecked() && b.f().aff_menu[1]->isChecked());
    QCOMPARE(b.f().Text1->text(), QStringLiteral("Recherche"));
    QVERIFY(b.f().ResizeTm->isActive());
    QCOMPARE(b.f().ResizeTm->interval(), 10);
    QCOMPARE(sCheminProgramme, b.dossier());
    // Controls keep their design places, in twips.
    QCOMPARE(b.f().Command1->geometry(), QRect(plateforme::px(120), plateforme::px(200),
                                               plateforme::px(1575), plateforme::px(315)));
    QCOMPARE(b.f().F1->width(), plateforme::px(3615));
    // The tree follows the explorer's height, 50 twips above its bottom.
    QTRY_COMPARE(b.f().TreeView1->height(),
                 b.f().F1->height() - b.f().TreeView1->y() - plateforme::px(50));
    // Measured from the right edge, so the button sits 50 twips inside the pane whatever its
    // width.
    QCOMPARE(b.f().FermeLOG->x(), b.f().F2->width() - b.f().FermeLOG->width() - plateforme::px(50));
}

void TestMDIForm1::menus() {
    Banc b;
    QStringList titres;
    for (QAction* a : b.f().menuBar()->actions())
        titres << a->text();
    QCOMPARE(titres, QStringList({QStringLiteral("&Serveur"), QStringLiteral("&Affichage"),
                                  QStringLiteral("Fe&nêtre"), QStringLiteral("&?")}));
    QCOMPARE(b.f().serveur_mnu[0]->text(), QStringLiteral("&Connexion"));
    QCOMPARE(b.f().serveur_mnu[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    QCOMPARE(b.f().serveur_mnu[1]->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
    QCOMPARE(b.f().serveur_mnu[5]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    QCOMPARE(b.f().serveur_mnu[3]->text(), QStringLiteral("&Executer un lien..."));
    // The separator takes an index like any other entry, which is why quitting is number 5.
    QVERIFY(b.f().serveur_mnu[4]->isSeparator());
    QCOMPARE(b.f().journaux_mnu[1]->text(), QStringLiteral("Galeries.log"));
    QCOMPARE(b.f().fen_mnu[3]->text(), QStringLiteral("Réorganiser les icônes"));
    QCOMPARE(b.f().action_mnu[6]->text(), QStringLiteral("Ouvrir avec le bloc-notes..."));
    // The drawing actions menu never shows in the menu bar.
    QVERIFY(!b.f().menuBar()->actions().contains(b.f().gal_action->menuAction()));
    b.f().action_mnu[4]->trigger();
    // Triggering a drawing action records its index in the window; the value is a long, hence the
    // suffix on the constant.
    QCOMPARE(b.f().lMenuActionIndex, 4L);

    // A journal opens in the text editor, on the file's full path.
    b.f().journaux_mnu[0]->trigger();
    // The Banc notes the start instead of leaving it unseen, so the argument can be compared. The
    // folder already ends with its separator, as the file name is added directly.
    QCOMPARE(b.demarres.size(), 1);
    QCOMPARE(b.demarres[0].arguments, QStringList{b.dossier() + QStringLiteral("Navigation.log")});
    // From here a start reports failure, and the window must answer with an error box. Only the
    // beginning of its title is compared, leaving the number open.
    b.demarrageReussi = false;
    b.repondeur.repondre();
    b.f().journaux_mnu[1]->trigger();
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Critical);
    QVERIFY(b.repondeur.derniere().titre.startsWith(QStringLiteral("Erreur n°")));
}

void TestMDIForm1::journalTronque() {
    Banc b;
    MDIForm1& f = b.f();
    // The text grows by three characters for each message: the > in front and the two of the line
    // end. 29997 + 3 gives exactly 30000, and the next message of one letter adds 4.
    f.LOG(QString(29997, QLatin1Char('a')));
    QCOMPARE(f.texteJournal().size(), 30000);
    f.LOG(QStringLiteral("b")); // exactly 30000: appended
    QCOMPARE(f.texteJournal().size(), 30004);
    QVERIFY(f.texteJournal().endsWith(QStringLiteral(">b\r\n")));
    f.LOG(QStringLiteral("c")); // more than 30000: emptied first
    QCOMPARE(f.texteJournal(), QStringLiteral(">c\r\n"));
    // A Qt text widget returns its lines separated by a single line feed, whereas texteJournal()
    // keeps the carriage returns.
    QCOMPARE(f.LOGTxt->toPlainText(), QStringLiteral(">c\n"));
    QCOMPARE(f.panneaux[0]->text(), QStringLiteral("c"));
    // The file is never shortened.
    QCOMPARE(b.lireFichier(QStringLiteral("Navigation.log")).count(QStringLiteral("\r\n")), 3);
}

void TestMDIForm1::journalLigneDeFichier() {
    Banc b;
    b.f().F2->hide(); // still logged while the pane is hidden
    b.f().LOG(QStringLiteral("Connexion..."));
    b.f().LOG(QStringLiteral("Réception du dessin..."));
    const QStringList lignes =
        b.lireFichier(QStringLiteral("Navigation.log")).split(QStringLiteral("\r\n"));
    // Two messages make three pieces, since each line is closed by a line end and the last piece
    // is what follows the second one.
    QCOMPARE(lignes.size(), 3);
    QCOMPARE(lignes[2], QString());
    // The anchors make the date, the time and the > account for everything before the message, so
    // nothing else may slip in. The group then holds the message alone.
    static const QRegularExpression forme(
        QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d>(.*)$"));
    const auto m0 = forme.match(lignes[0]);
    const auto m1 = forme.match(lignes[1]);
    QVERIFY2(m0.hasMatch(), qPrintable(lignes[0]));
    QCOMPARE(m0.captured(1), QStringLiteral("Connexion..."));
    QCOMPARE(m1.captured(1), QStringLiteral("Réception du dessin..."));
    // Read as raw bytes to check the encoding: é is the single byte E9, not the two bytes of
    // UTF-8. The literal is split because the "c" that follows would be read as part of the
    // escape.
    QVERIFY(b.lireOctets(QStringLiteral("Navigation.log"))
                .contains("R\xe9"
                          "ception"));
    QCOMPARE(b.f().texteJournal(), QStringLiteral(">Connexion...\r\n>Réception du dessin...\r\n"));
}

// An empty message is not skipped: it makes a line of its own in the pane and the file, and it
// clears the first panel of the status bar.
void TestMDIForm1::journalMessageVide() {
    Banc b;
    b.f().LOG(QString());
    QCOMPARE(b.f().texteJournal(), QStringLiteral(">\r\n"));
    QCOMPARE(b.f().panneaux[0]->text(), QString());
    QVERIFY(b.lireFichier(QStringLiteral("Navigation.log")).endsWith(QStringLiteral(">\r\n")));
}

void TestMDIForm1::journalNonInscriptible() {
    Banc b;
    // A directory under the log's name makes opening the file for writing fail, even for a user
    // whom file permissions would not stop.
    QVERIFY(QDir(b.dossier()).mkdir(QStringLiteral("Navigation.log")));
    b.repondeur.repondre();
    b.f().LOG(QStringLiteral("un"));
    QCOMPARE(b.repondeur.vues().size(), 1);
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Critical);
    QVERIFY(b.repondeur.derniere().titre.startsWith(QStringLiteral("Erreur n°")));
    // Said once; the pane and the status bar go on.
    b.f().LOG(QStringLiteral("deux"));
    // Leaves time for a second box to turn up late before the count is checked again.
    QTest::qWait(100);
    QCOMPARE(b.repondeur.vues().size(), 1);
    QCOMPARE(b.f().texteJournal(), QStringLiteral(">un\r\n>deux\r\n"));
    QCOMPARE(b.f().panneaux[0]->text(), QStringLiteral("deux"));
}

void TestMDIForm1::demarrageLigneDeCommande_data() {
    QTest::addColumn<QString>("ligne");
    QTest::addColumn<QString>("ouvrir");
    QTest::newRow("vide") << ""
                          << "";
    // A line made only of quotes and blanks counts as no link, so nothing is left waiting.
    QTest::newRow("guillemets et blancs") << "  \"\" \" "
                                          << "";
    QTest::newRow("lien") << "zaq://Animaux/Chats/007"
                          << "zaq://Animaux/Chats/007";
    // Quotes and blanks go from both ends only; the blank inside the link stays.
    QTest::newRow("lien entre guillemets") << " \"zaq://A B/C\" "
                                           << "zaq://A B/C";
}

void TestMDIForm1::demarrageLigneDeCommande() {
    QFETCH(QString, ligne);
    QFETCH(QString, ouvrir);
    // The window is loaded but not yet shown, so the link from the command line is still waiting
    // under Ouvrir when the next lines read it.
    Banc b(ligne, false);
    QVERIFY(b.chargee);
    QCOMPARE(lire(QStringLiteral("Ouvrir")), ouvrir);
    // Once shown and activated, this instance's timer takes its own link.
    b.f().show();
    // Called directly, so the test does not depend on the window system activating the window. An
    // empty setting afterwards means that the link has been taken.
    b.f().Form_Activate();
    QTRY_COMPARE(lire(QStringLiteral("Ouvrir")), QString());
}

// The Banc's window plays the running instance and the second one is loaded in the same process.
// Form_Load returns false when it hands its link over, and that window must then stay hidden.
void TestMDIForm1::passageAInstanceEnCours() {
    Banc b;
    MDIForm1 seconde;
    QVERIFY(!seconde.Form_Load(QStringLiteral("\"zaq://Paysages/Montagnes/7\""), b.dossier()));
    QVERIFY(seconde.bSansConfirmation);
    QVERIFY(!seconde.isVisible());
    // The running instance takes the link within a tick.
    QTRY_COMPARE(lire(QStringLiteral("Ouvrir")), QString());
}

// The same handover between two real processes, where the settings and the lock file are all they
// share.
void TestMDIForm1::passageEntreDeuxProcessus() {
    QTemporaryDir dossier;
    const QString exe = dossier.filePath(QStringLiteral("lumenar-ascii"));
    // QFile::copy also copies the permissions, so the copy can be run. The folder goes away with
    // the QTemporaryDir at the end.
    QVERIFY(QFile::copy(lumenar::test::dossierBinaires() + QStringLiteral("/lumenar-ascii"), exe));
    QProcess premiere;
    premiere.start(exe, {});
    QVERIFY(premiere.waitForStarted());
    const QString verrou = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
                           QStringLiteral("/lumenar-ascii.lock");
    // The second process must not start before the lock exists, or it could find no running
    // instance and become the first one itself.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(verrou), 30000);

    QProcess seconde;
    seconde.start(exe, {QStringLiteral("zaq://Animaux/Chats/7")});
    QVERIFY(seconde.waitForFinished(30000));
    // Comes before the exit code, which has no meaning after a crash.
    QCOMPARE(seconde.exitStatus(), QProcess::NormalExit);
    QCOMPARE(seconde.exitCode(), 0);
    // A loaded machine (the sanitizer suite runs many programs at once) may take seconds.
    QTRY_COMPARE_WITH_TIMEOUT(lire(QStringLiteral("Ouvrir")), QString(), 30000);
    // The setting is empty, so the link was taken; the first process must have survived taking it.
    QCOMPARE(premiere.state(), QProcess::Running);
    // Ends the process without the question that closing the window asks. The wait lets it finish
    // before its folder is removed.
    premiere.kill();
    premiere.waitForFinished();
}

void TestMDIForm1::panneauxBasculesEtRetenus() {
    {
        // The inner block destroys this window before the next one is made, so whatever the next
        // one knows about the panes comes from the settings.
        Banc b;
        const int avant = b.f().TreeView1->height();
        QTest::mouseClick(b.f().FermeLOG, Qt::LeftButton);
        QVERIFY(b.f().F2->isHidden());
        QVERIFY(!b.f().aff_menu[1]->isChecked());
        // Both values are stored as 1 or 0, so the pane that was not touched has its state on
        // record too.
        QCOMPARE(lire(QStringLiteral("LOG")), QStringLiteral("0"));
        QCOMPARE(lire(QStringLiteral("EXP")), QStringLiteral("1"));
        // The tree grows to the explorer's new height within a tick.
        QTRY_VERIFY(b.f().TreeView1->height() > avant);
        QTRY_COMPARE(b.f().TreeView1->height(),
                     b.f().F1->height() - b.f().TreeView1->y() - plateforme::px(50));
        b.f().aff_menu[0]->trigger();
        QVERIFY(b.f().F1->isHidden());
        QCOMPARE(lire(QStringLiteral("EXP")), QStringLiteral("0"));
        b.f().aff_menu[0]->trigger();
        QVERIFY(!b.f().F1->isHidden());
        QVERIFY(b.f().aff_menu[0]->isChecked());
    }
    Banc suivant;
    // The explorer was hidden and shown again, so its last state counts, while the journal pane
    // comes back hidden.
    QVERIFY(suivant.f().F2->isHidden());
    QVERIFY(!suivant.f().F1->isHidden());
    QVERIFY(!suivant.f().aff_menu[1]->isChecked());
}

void TestMDIForm1::expLettresCacheExplorateur() {
    // Text that is not a number hides the explorer, unlike the blank value left by init(), which
    // shows it. LOG is still blank here, so the journal pane stays.
    reglages::ecrire(kL, QStringLiteral("EXP"), QStringLiteral("abc"));
    Banc b;
    QVERIFY(b.f().F1->isHidden());
    QVERIFY(!b.f().aff_menu[0]->isChecked());
    QVERIFY(!b.f().F2->isHidden());
}

void TestMDIForm1::fermerTout() {
    Banc b;
    for (int i = 0; i < 3; ++i)
        b.f().ajouteEnfant(new FormGal);
    b.f().ajouteEnfant(new FormRech);
    QCOMPARE(b.f().zoneMdi()->subWindowList().size(), 4);
    b.f().fen_mnu[1]->trigger();
    const auto fenetres = b.f().zoneMdi()->subWindowList();
    // After this entry the windows lie one above the other, each as wide as the area; a side by
    // side layout would fail both checks.
    QCOMPARE(fenetres[0]->width(), b.f().zoneMdi()->viewport()->width());
    QVERIFY(fenetres[1]->y() > fenetres[0]->y());
    b.f().fen_mnu[5]->trigger();
    // Waits, because sub-windows may leave the list only after the event loop has run. The main
    // window itself has to remain.
    QTRY_COMPARE(b.f().zoneMdi()->subWindowList().size(), 0);
    QVERIFY(b.f().isVisible());
}

void TestMDIForm1::quitterNonPuisOui() {
    Banc b;
    b.repondeur.repondre(QMessageBox::No);
    // close() returns false when the close event was refused, which is how the No answer shows.
    QVERIFY(!b.f().close());
    QVERIFY(b.f().isVisible());
    const BoiteVue v = b.repondeur.derniere();
    QCOMPARE(v.titre, QStringLiteral("Quitter ?"));
    QCOMPARE(v.texte, QStringLiteral("Êtes-vous sûr ?"));
    QCOMPARE(v.icone, QMessageBox::Question);
    QCOMPARE(v.boutons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(v.defaut, QMessageBox::No);
    // A refused close must leave the timer running, as the window goes on working; only the
    // accepted one below stops it.
    QVERIFY(b.f().ResizeTm->isActive());
    b.repondeur.repondre(QMessageBox::Yes);
    b.f().serveur_mnu[5]->trigger();
    QVERIFY(!b.f().isVisible());
    QVERIFY(!b.f().ResizeTm->isActive());
}

void TestMDIForm1::zoneRecherche() {
    Banc b;
    b.f().activateWindow();
    b.f().Text1->setFocus();
    QTRY_VERIFY(b.f().Text1->hasFocus());
    // Taking the focus selects the whole text, so the typed letters replace "Recherche" instead of
    // being added to it. Typing before the selection is made would give a mixed text.
    QTRY_COMPARE(b.f().Text1->selectedText(), QStringLiteral("Recherche"));
    // Enter starts a search because this button is the default one, and it is so only while the
    // search field has the focus.
    QVERIFY(b.f().Command4->isDefault());
    QTest::keyClicks(b.f().Text1, QStringLiteral("chat"));
    QCOMPARE(b.f().Text1->text(), QStringLiteral("chat"));

    // Not connected: the box, nothing created.
    b.repondeur.repondre();
    QTest::keyClick(b.f().Text1, Qt::Key_Return);
    QCOMPARE(b.repondeur.derniere().texte, QStringLiteral("Vous devez être connecté."));
    QCOMPARE(b.repondeur.derniere().titre, QStringLiteral("Lumenar ASCII"));
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Critical);
    QCOMPARE(b.f().zoneMdi()->subWindowList().size(), 0);

    // Connected: each search opens a window of its own.
    b.f().bConnecte = true;
    // Return and the keypad's Enter are two different keys in Qt. Both must work, and the second
    // search opens another window instead of reusing the first.
    QTest::keyClick(b.f().Text1, Qt::Key_Return);
    QTest::keyClick(b.f().Text1, Qt::Key_Enter);
    QCOMPARE(b.f().zoneMdi()->subWindowList().size(), 2);
    auto* r = qobject_cast<FormRech*>(b.f().zoneMdi()->subWindowList().first()->widget());
    QVERIFY(r);
    QCOMPARE(r->TxtRech->text(), QStringLiteral("chat"));

    // Enter elsewhere starts nothing.
    b.f().TreeView1->setFocus();
    // The button loses its default state along with the focus, so Return in the tree leaves the
    // count at 2.
    QTRY_VERIFY(!b.f().Command4->isDefault());
    QTest::keyClick(b.f().TreeView1, Qt::Key_Return);
    QCOMPARE(b.f().zoneMdi()->subWindowList().size(), 2);
}

void TestMDIForm1::lienSaisiVide() {
    Banc b;
    b.repondeur.repondreSaisie(QString());
    b.f().serveur_mnu[3]->trigger();
    const BoiteVue v = b.repondeur.derniere();
    QCOMPARE(v.texte, QStringLiteral("Entrez le lien :"));
    QCOMPARE(v.titre, QStringLiteral("&Executer un lien..."));
    QCOMPARE(v.saisie, QStringLiteral("zaq://"));
    // No Connexion, no request.
    QVERIFY(!b.f().bConnecte);
    QCOMPARE(b.serveur.requetes().size(), 0);
    // This answer does carry a link but is given with false, and the window must again stay
    // unconnected.
    b.repondeur.repondreSaisie(QStringLiteral("zaq://x"), false);
    b.f().serveur_mnu[3]->trigger();
    QVERIFY(!b.f().bConnecte);
}

void TestMDIForm1::aPropos() {
    Banc b;
    b.repondeur.repondre();
    b.f().propos_mnu->trigger();
    QCOMPARE(b.repondeur.derniere().titre, QStringLiteral("A propos de..."));
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Information);
    // Only the first line of the text is compared, so what follows it may change freely.
    QVERIFY(b.repondeur.derniere().texte.startsWith(QStringLiteral("Lumenar ASCII\r\n")));
}

LUMENAR_TEST_MAIN(TestMDIForm1)
#include "test_mdiform1.moc"
