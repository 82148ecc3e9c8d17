// SPDX-License-Identifier: GPL-3.0-or-later
#include "banc.h"
#include "chasse.h"
#include "drawing/fenetredessin.h"
#include "gallery/fichiers.h"
#include "langues.h"
#include "platform/activation.h"
#include "platform/etiquettecliquable.h"
#include "platform/plateforme.h"
#include "platform/reglages.h"
#include "platform/verrouinstance.h"
#include "resources/icones.h"
#include "search/fenetrerecherche.h"
#include "testmain.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QLockFile>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QSysInfo>
#include <QtTest>

namespace {
// The settings group. reveilParLeFichierDesReglages spells the same group out in its key,
// "Lumenar/Ouvrir", so the two have to agree.
const QString kL = QStringLiteral("Lumenar");
// The tests compare the result with QString(), which equals an empty string too, so an emptied
// setting and an absent one look alike.
QString litReglage(const QString& cle) {
    return reglages::lit(kL, cle);
}
// Empties the link and token handed between instances and the state of the two panes, then lets
// the bench clear its own part. Without it a pane hidden by one test would start hidden in the
// next.
void effaceReglages() {
    for (const char* c : {"Ouvrir", "OuvrirActivation", "EXP", "LOG"})
        reglages::ecrit(kL, QString::fromLatin1(c), QString());
    Banc::effaceReglages(kL);
}
// The height of a child window's title bar.
int hauteurTitre(QMdiSubWindow* s) {
    // The style is asked with the window itself, as the height can differ from one style or widget
    // to another.
    return s->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, s);
}
} // namespace

// Drives the main window through its menus, panes, log, child windows and settings, and checks how
// one instance hands a link to another. A Banc supplies a started window, a server that records
// requests, and a box answerer whose replies are readied before the action. A second start writes
// the link to the settings, and the running window's timers pick it up and empty it. Whatever
// those timers, or the window system, do later is awaited with the QTRY macros rather than checked
// at once.
class TestFenetrePrincipale : public QObject {
    Q_OBJECT
private slots:
    // Set once for the whole program, so that formatting through the default QLocale does not
    // depend on the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }
    void init() { effaceReglages(); }

    void etatInitial();
    void menus();
    void policesFixes_data();
    void policesFixes();
    void finDuDemarrage();
    void journalTronque();
    void journalLigneDeFichier();
    void journalMessageVide();
    void journalSautsDeLigne();
    void journalNonInscriptible();
    void demarrageLigneDeCommande_data();
    void demarrageLigneDeCommande();
    void passageAInstanceEnCours();
    void passageAmeneLaFenetre_data();
    void passageAmeneLaFenetre();
    void tempsDuJeton_data();
    void tempsDuJeton();
    void verrouDUneInstance();
    void reveilParLeFichierDesReglages();
    void passageEntreDeuxProcessus();
    void panneauxBasculesEtRetenus();
    void expLettresCacheExplorateur();
    void fermeTout();
    void arrangementFenetres();
    void quitteNonPuisOui();
    void zoneRecherche();
    void lienSaisiVide();
    void choixDeLaGalerie();
    void premiereConnexionRefusee();
    void aPropos();
};

void TestFenetrePrincipale::etatInitial() {
    Banc b;
    QCOMPARE(b.f().windowTitle(), QStringLiteral("Lumenar ASCII"));
    QCOMPARE(controle<QLabel>(&b.f(), "kEtat")->text(), QStringLiteral("Cliquez sur Connexion..."));
    QCOMPARE(controle<QLabel>(&b.f(), "kInfos")->text(), QStringLiteral("Déconnecté."));
    QVERIFY(!controle<QLabel>(&b.f(), "kTps")->text().isEmpty());
    QVERIFY(!controle<QWidget>(&b.f(), "panneauExplorateur")->isHidden());
    QVERIFY(!controle<QWidget>(&b.f(), "panneauJournal")->isHidden());
    QVERIFY(b.action(QStringLiteral("actionExplorateur"))->isChecked() &&
            b.action(QStringLiteral("actionJournal"))->isChecked());
    QCOMPARE(controle<QLineEdit>(&b.f(), "champRecherche")->text(), QStringLiteral("Recherche"));
    // Ten milliseconds: the tick that the tests wait for when a link is taken or the tree resized.
    QCOMPARE(controle<QTimer>(&b.f(), "minuterie")->interval(), 10);
    // Nothing handed over: the tick sleeps, only the slow safety poll is left.
    QTRY_VERIFY(!controle<QTimer>(&b.f(), "minuterie")->isActive());
    QVERIFY(controle<QTimer>(&b.f(), "filetReglages")->isActive());
    // Both sides have to agree on the trailing separator as well, since the tests append file
    // names straight to dossier().
    QCOMPARE(cheminProgramme(), b.dossier());
    // Controls keep their design places, in twips.
    QCOMPARE(
        controle<QPushButton>(&b.f(), "boutonConnexion")->geometry(),
        QRect(plateforme::px(120), plateforme::px(200), plateforme::px(1575), plateforme::px(315)));
    // A twip is 1/1440 of an inch; at 96 dots per inch that makes 15 to the pixel, so 3615 twips
    // come to 241 pixels.
    QCOMPARE(controle<QWidget>(&b.f(), "panneauExplorateur")->width(), plateforme::px(3615));
    // The tree follows the explorer's height, 50 twips above its bottom.
    QTRY_COMPARE(controle<QTreeView>(&b.f(), "arbre")->height(),
                 controle<QWidget>(&b.f(), "panneauExplorateur")->height() -
                     controle<QTreeView>(&b.f(), "arbre")->y() - plateforme::px(50));
    // The cross sits against the right edge: pane width, less its own width, less a margin of 50
    // twips.
    QCOMPARE(controle<EtiquetteCliquable>(&b.f(), "croixJournal")->x(),
             controle<QWidget>(&b.f(), "panneauJournal")->width() -
                 controle<EtiquetteCliquable>(&b.f(), "croixJournal")->width() -
                 plateforme::px(50));
}

void TestFenetrePrincipale::menus() {
    Banc b;
    QStringList titres;
    for (QAction* a : b.f().menuBar()->actions())
        titres << a->text();
    // The "&" marks are compared too, so a changed keyboard mnemonic fails here.
    QCOMPARE(titres, QStringList({QStringLiteral("&Serveur"), QStringLiteral("&Affichage"),
                                  QStringLiteral("Fe&nêtre"), QStringLiteral("&?")}));
    QCOMPARE(b.action(QStringLiteral("actionConnexion"))->text(), QStringLiteral("&Connexion"));
    QCOMPARE(b.action(QStringLiteral("actionConnexion"))->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+C")));
    QCOMPARE(b.action(QStringLiteral("actionStatistiques"))->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+T")));
    QCOMPARE(b.action(QStringLiteral("actionQuitter"))->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+Q")));
    QCOMPARE(b.action(QStringLiteral("actionExecuterLien"))->text(),
             QStringLiteral("&Executer un lien..."));
    // Index 4 is the fifth entry: the separator after the first group of the menu.
    QVERIFY(b.controle<QMenu>(QStringLiteral("menuServeur"))->actions()[4]->isSeparator());
    QCOMPARE(b.action(QStringLiteral("actionJournalGaleries"))->text(),
             QStringLiteral("Galeries.log"));
    QCOMPARE(b.action(QStringLiteral("actionReorganiseIcones"))->text(),
             QStringLiteral("Réorganiser les icônes"));
    // Each drawing window has its own actions menu (made when first used), which never shows
    // in the menu bar.
    auto* g = new FenetreDessin;
    hote(b.f()).ajouteEnfant(g);
    auto* menuDessin = controle<QMenu>(g, "menuActions");
    QVERIFY(menuDessin);
    // The count matters because the last item is reached by its index, 6, below.
    QCOMPARE(menuDessin->actions().size(), 7);
    QCOMPARE(menuDessin->actions()[6]->text(), QStringLiteral("Ouvrir avec le bloc-notes..."));
    QVERIFY(!b.f().menuBar()->actions().contains(menuDessin->menuAction()));
    // Its last item runs its own action: the drawing saved, then opened in the text editor.
    menuDessin->actions()[6]->trigger();
    QCOMPARE(b.demarres.size(), 1);
    // A drawing that was never given a name is written as "Dessin ASCII.txt" in the program's
    // folder, and that full path goes to the editor.
    QCOMPARE(b.demarres[0].arguments,
             QStringList{b.dossier() + QStringLiteral("Dessin ASCII.txt")});
    controle<QPushButton>(g, "boutonFermer")->click();
    // Emptied so that the next count of 1 concerns the journal only.
    b.demarres.clear();

    // A journal opens in the text editor, on the file's full path.
    b.action(QStringLiteral("actionJournalNavigation"))->trigger();
    QCOMPARE(b.demarres.size(), 1);
    QCOMPARE(b.demarres[0].arguments, QStringList{b.dossier() + QStringLiteral("Navigation.log")});
    // From here launches are reported as failed, and the user has to be told with an error box.
    b.demarrageReussi = false;
    b.repondeur.repond();
    b.action(QStringLiteral("actionJournalGaleries"))->trigger();
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Critical);
    QVERIFY(b.repondeur.derniere().titre.startsWith(QStringLiteral("Erreur n°")));
}

void TestFenetrePrincipale::policesFixes_data() {
    QTest::addColumn<QString>("nom");
    QTest::newRow("Courier New") << "Courier New";
    QTest::newRow("Lucida Console") << "Lucida Console";
}

void TestFenetrePrincipale::policesFixes() {
    QFETCH(QString, nom);
    // The face the desktop gives that name, asked as a fixed-pitch face.
    QFont demande(nom);
    demande.setStyleHint(QFont::TypeWriter);
    demande.setFixedPitch(true);
    // The fixed font of the system comes second, so on a machine without the named font the
    // expected face is that replacement.
    demande.setFamilies({nom, QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    const QFont f = plateforme::police(nom, 8.25);
    // QFontInfo tells the face really used; QFont alone would only give back the name that was
    // asked.
    QCOMPARE(QFontInfo(f).family(), QFontInfo(demande).family());
    // Measured: fontconfig leaves the fixed-pitch flag off some monospace faces.
    QVERIFY2(chasse::fixe(f), qPrintable(QFontInfo(f).family()));
    // The fractional size must survive and not be rounded to 8.
    QCOMPARE(f.pointSizeF(), 8.25);
}

void TestFenetrePrincipale::finDuDemarrage() {
    // The reference for both halves of the test: the log has to end up in this very font,
    // whichever way it gets it.
    const QFont fixe = plateforme::police(QStringLiteral("Courier New"), 8.25);
    {
        // Shown: the log's face and the window's icon come just after the first frame; the
        // start ends once.
        Banc b({}, false);
        // Set up before show(), so that a signal sent with the first frame is not missed.
        QSignalSpy acheve(&b.f(), &FenetrePrincipale::demarrageAcheve);
        b.f().show();
        b.f().initialisePanneaux();
        QTRY_COMPARE(acheve.count(), 1);
        QCOMPARE(controle<QPlainTextEdit>(&b.f(), "zoneJournal")->font(), fixe);
        QCOMPARE(b.f().windowIcon().availableSizes(), icones::programme().availableSizes());
        // Equal size lists would also be true of two empty icons, so one real picture is asked for
        // as well.
        QVERIFY(!b.f().windowIcon().pixmap(32).isNull());
        // Another frame and a short wait give a second signal the chance to come; the count has to
        // stay at 1.
        b.f().repaint();
        QTest::qWait(50);
        QCOMPARE(acheve.count(), 1);
    }
    // Never shown: the log's first line comes in its face all the same.
    Banc b({}, false);
    // Checks that the face is really absent beforehand; otherwise the comparison after journalise
    // would prove nothing.
    QVERIFY(controle<QPlainTextEdit>(&b.f(), "zoneJournal")->font() != fixe);
    hote(b.f()).journalise(QStringLiteral("Connexion..."));
    QCOMPARE(controle<QPlainTextEdit>(&b.f(), "zoneJournal")->font(), fixe);
    QVERIFY(chasse::fixe(controle<QPlainTextEdit>(&b.f(), "zoneJournal")->font()));
}

void TestFenetrePrincipale::journalTronque() {
    Banc b;
    FenetrePrincipale& f = b.f();
    // The log adds ">" in front and "\r\n" behind, three characters: 29997 + 3 makes exactly
    // 30000.
    hote(f).journalise(QString(29997, QLatin1Char('a')));
    QCOMPARE(f.texteJournal().size(), 30000);
    // The limit is tested before the text is added, so one more line of four characters takes the
    // log to 30004.
    hote(f).journalise(QStringLiteral("b")); // exactly 30000: appended
    QCOMPARE(f.texteJournal().size(), 30004);
    QVERIFY(f.texteJournal().endsWith(QStringLiteral(">b\r\n")));
    // 30004 is over the limit, so the old text goes and only the new line of four characters
    // remains.
    hote(f).journalise(QStringLiteral("c")); // more than 30000: emptied first
    QCOMPARE(f.texteJournal(), QStringLiteral(">c\r\n"));
    // The control gives its line ends back as "\n", while texteJournal keeps "\r\n"; both views
    // have to be emptied together.
    QCOMPARE(controle<QPlainTextEdit>(&f, "zoneJournal")->toPlainText(), QStringLiteral(">c\n"));
    QCOMPARE(controle<QLabel>(&f, "kEtat")->text(), QStringLiteral("c"));
    // The file is never shortened.
    QCOMPARE(b.litFichier(QStringLiteral("Navigation.log")).count(QStringLiteral("\r\n")), 3);
}

void TestFenetrePrincipale::journalLigneDeFichier() {
    Banc b;
    controle<QWidget>(&b.f(), "panneauJournal")->hide(); // still logged while the pane is hidden
    hote(b.f()).journalise(QStringLiteral("Connexion..."));
    hote(b.f()).journalise(QStringLiteral("Réception du dessin..."));
    const QStringList lignes =
        b.litFichier(QStringLiteral("Navigation.log")).split(QStringLiteral("\r\n"));
    // Two messages give three pieces: the last line ends with "\r\n" as well, which leaves an
    // empty string after it.
    QCOMPARE(lignes.size(), 3);
    QCOMPARE(lignes[2], QString());
    // Date, time, ">" and the message; the capture takes the message alone, since the time changes
    // from run to run.
    static const QRegularExpression forme(
        QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d>(.*)$"));
    const auto m0 = forme.match(lignes[0]);
    const auto m1 = forme.match(lignes[1]);
    QVERIFY2(m0.hasMatch(), qPrintable(lignes[0]));
    QCOMPARE(m0.captured(1), QStringLiteral("Connexion..."));
    QCOMPARE(m1.captured(1), QStringLiteral("Réception du dessin..."));
    // Looks for "é" as the single byte E9, not as UTF-8. The literal is cut after \xe9 because "c"
    // and "e" are hexadecimal digits and would be taken into the escape.
    QVERIFY(b.litOctets(QStringLiteral("Navigation.log"))
                .contains("R\xe9"
                          "ception"));
    // The pane shows the same messages without the date and time.
    QCOMPARE(b.f().texteJournal(), QStringLiteral(">Connexion...\r\n>Réception du dessin...\r\n"));
}

void TestFenetrePrincipale::journalMessageVide() {
    Banc b;
    hote(b.f()).journalise(QString());
    // An empty message is not dropped: it makes a line with nothing after ">", and the status bar
    // is emptied.
    QCOMPARE(b.f().texteJournal(), QStringLiteral(">\r\n"));
    QCOMPARE(controle<QLabel>(&b.f(), "kEtat")->text(), QString());
    QVERIFY(b.litFichier(QStringLiteral("Navigation.log")).endsWith(QStringLiteral(">\r\n")));
}

void TestFenetrePrincipale::journalSautsDeLigne() {
    Banc b;
    // Holds the three kinds of line break: "\n", "\r\n" and "\r" alone.
    const QString message = QStringLiteral("zaq://a\nNomEXE=x\r\nb\rc");
    hote(b.f()).journalise(message);
    hote(b.f()).journalise(QStringLiteral("suite"));
    // One time-stamped line per message in the file; the pane keeps the message as it is.
    const QStringList lignes =
        b.litFichier(QStringLiteral("Navigation.log")).split(QStringLiteral("\r\n"));
    // Two messages and the empty end: a break left inside the first one would split it and raise
    // this count.
    QCOMPARE(lignes.size(), 3);
    static const QRegularExpression forme(
        QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d>(.*)$"));
    // Each break becomes one space, "\r\n" included, which gives one space after "x" and not two.
    QCOMPARE(forme.match(lignes[0]).captured(1), QStringLiteral("zaq://a NomEXE=x b c"));
    QCOMPARE(forme.match(lignes[1]).captured(1), QStringLiteral("suite"));
    // Here the message is untouched, its breaks included; only the ">" and the final "\r\n" are
    // added.
    QCOMPARE(b.f().texteJournal(), QLatin1Char('>') + message + QStringLiteral("\r\n>suite\r\n"));
    QVERIFY(controle<QPlainTextEdit>(&b.f(), "zoneJournal")
                ->toPlainText()
                .startsWith(QStringLiteral(">zaq://a\nNomEXE=x\n")));
}

void TestFenetrePrincipale::journalNonInscriptible() {
    Banc b;
    // A folder under the log's name makes opening it fail, whoever runs the tests.
    QVERIFY(QDir(b.dossier()).mkdir(QStringLiteral("Navigation.log")));
    // A single answer is readied, as a single box is expected for the two messages.
    b.repondeur.repond();
    hote(b.f()).journalise(QStringLiteral("un"));
    QCOMPARE(b.repondeur.vues().size(), 1);
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Critical);
    QVERIFY(b.repondeur.derniere().titre.startsWith(QStringLiteral("Erreur n°")));
    // Said once; the pane and the status bar go on.
    hote(b.f()).journalise(QStringLiteral("deux"));
    // Leaves time for a late second box to show before the boxes are counted again.
    QTest::qWait(100);
    QCOMPARE(b.repondeur.vues().size(), 1);
    // A message that cannot be written to the file still reaches the pane, in order.
    QCOMPARE(b.f().texteJournal(), QStringLiteral(">un\r\n>deux\r\n"));
    QCOMPARE(controle<QLabel>(&b.f(), "kEtat")->text(), QStringLiteral("deux"));
}

void TestFenetrePrincipale::demarrageLigneDeCommande_data() {
    QTest::addColumn<QString>("ligne");
    QTest::addColumn<QString>("ouvrir");
    QTest::newRow("vide") << ""
                          << "";
    // Nothing is left once blanks and quotes are stripped, so no link is stored.
    QTest::newRow("guillemets et blancs") << "  \"\" \" "
                                          << "";
    QTest::newRow("lien") << "zaq://Animaux/Chats/007"
                          << "zaq://Animaux/Chats/007";
    // Only the outside is stripped: the blank in "A B" belongs to the link and stays.
    QTest::newRow("lien entre guillemets") << " \"zaq://A B/C\" "
                                           << "zaq://A B/C";
}

void TestFenetrePrincipale::demarrageLigneDeCommande() {
    QFETCH(QString, ligne);
    QFETCH(QString, ouvrir);
    // The window is not shown yet, so the link stays in the settings long enough to be read below.
    Banc b(ligne, false);
    // No other instance is running, so the start goes through and the link is meant for this very
    // window.
    QVERIFY(b.chargee);
    QCOMPARE(litReglage(QStringLiteral("Ouvrir")), ouvrir);
    // Once shown and activated, this instance's timer takes its own link.
    b.f().show();
    // Needed for the link to be taken, along with show(): until then it waits in the settings. In
    // the rows without a link the setting is empty from the start.
    b.f().initialisePanneaux();
    QTRY_COMPARE(litReglage(QStringLiteral("Ouvrir")), QString());
}

void TestFenetrePrincipale::passageAInstanceEnCours() {
    Banc b;
    FenetrePrincipale seconde;
    // False means that the start stops there: the first window already runs, and the link has been
    // left for it in the settings.
    QVERIFY(!seconde.demarre(QStringLiteral("\"zaq://Paysages/Montagnes/7\""), b.dossier()));
    // An instance that did not start has nothing to lose, so it must not ask whether to quit.
    QVERIFY(!seconde.demandeConfirmation());
    QVERIFY(!seconde.isVisible());
    // The running instance takes the link within a tick.
    QTRY_COMPARE(litReglage(QStringLiteral("Ouvrir")), QString());
}

// A link handed over from a web browser brings the running window to the front with the
// focus, and the launcher's proof of the user's action goes along with the link.
void TestFenetrePrincipale::passageAmeneLaFenetre_data() {
    // The environment variable that carries the token; empty when the launcher gives none.
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QString>("jeton");
    QTest::addColumn<bool>("reduite");
    QTest::newRow("jeton d'activation")
        << QByteArray("XDG_ACTIVATION_TOKEN") << QStringLiteral("kwin-4242") << false;
    QTest::newRow("identifiant de lancement")
        << QByteArray("DESKTOP_STARTUP_ID")
        << QStringLiteral("firefox-1234-hote-xdg_open-0_TIME98765") << false;
    // Without any token the window still has to come forward; only the stored token is empty.
    QTest::newRow("sans jeton") << QByteArray() << QString() << false;
    // A minimised window has to be restored as well as activated.
    QTest::newRow("fenêtre réduite")
        << QByteArray("XDG_ACTIVATION_TOKEN") << QStringLiteral("kwin-4343") << true;
}

void TestFenetrePrincipale::passageAmeneLaFenetre() {
    QFETCH(QByteArray, variable);
    QFETCH(QString, jeton);
    QFETCH(bool, reduite);
    Banc b;
    // The main window is active once before it loses the focus, so that its return to the front
    // below is a real change.
    QVERIFY(QTest::qWaitForWindowActive(&b.f()));
    // The web browser the link is clicked in has the focus.
    QWidget navigateurWeb;
    // An ordinary window of the same process plays the browser; it only has to hold the focus.
    navigateurWeb.setWindowTitle(QStringLiteral("Navigateur web"));
    navigateurWeb.show();
    navigateurWeb.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&navigateurWeb));
    if (reduite) {
        b.f().showMinimized();
        QTRY_VERIFY(b.f().isMinimized());
    }
    // Checks the starting point, as the test would prove nothing if the main window were still
    // active.
    QCOMPARE(QApplication::activeWindow(), &navigateurWeb);

    // Both variables are removed first, since the session running the tests may have set them
    // itself.
    const char* variables[] = {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"};
    for (const char* v : variables)
        qunsetenv(v);
    if (!variable.isEmpty())
        qputenv(variable.constData(), jeton.toUtf8());
    // Has to come before the variables are removed again: the token is read here and kept for the
    // hand-over.
    activation::retiensJeton();
    // As the window system's connection does once made: only the kept one is left.
    for (const char* v : variables)
        qunsetenv(v);
    FenetrePrincipale seconde;
    QVERIFY(!seconde.demarre(QStringLiteral("zaq://Paysages/Montagnes/7"), b.dossier()));
    // Read before the test goes back to the event loop, where the running window's tick takes the
    // link and the token away.
    QCOMPARE(litReglage(QStringLiteral("OuvrirActivation")), jeton);

    QTRY_COMPARE(QApplication::activeWindow(), &b.f());
    QVERIFY(!b.f().isMinimized());
    QCOMPARE(litReglage(QStringLiteral("Ouvrir")), QString());
    // The token is used up with its link, so that an old one does not go along with a later link.
    QCOMPARE(litReglage(QStringLiteral("OuvrirActivation")), QString());
    // Called again with both variables gone, so that the token of this row is not kept for the
    // next.
    activation::retiensJeton();
}

// The time is the number after "_TIME" at the very end of the token; 0 stands for no usable time.
void TestFenetrePrincipale::tempsDuJeton_data() {
    QTest::addColumn<QString>("jeton");
    QTest::addColumn<qulonglong>("temps");
    QTest::newRow("lancement") << QStringLiteral("firefox-1234-hote-xdg_open-0_TIME98765")
                               << qulonglong(98765);
    QTest::newRow("sans temps") << QStringLiteral("kwin-4242") << qulonglong(0);
    QTest::newRow("temps vide") << QStringLiteral("id_TIME") << qulonglong(0);
    // The digits are followed by a letter, so the number does not end the token and does not
    // count.
    QTest::newRow("au milieu") << QStringLiteral("a_TIME12b") << qulonglong(0);
    // 2^32, one more than 32 bits can hold: it gives 0 and is neither cut nor wrapped.
    QTest::newRow("trop grand") << QStringLiteral("a_TIME4294967296") << qulonglong(0);
    // 2^32 - 1, the largest value still accepted.
    QTest::newRow("le plus grand") << QStringLiteral("a_TIME4294967295") << qulonglong(4294967295u);
    QTest::newRow("vide") << QString() << qulonglong(0);
}

void TestFenetrePrincipale::tempsDuJeton() {
    QFETCH(QString, jeton);
    QFETCH(qulonglong, temps);
    // The cast matches the column's type, as QCOMPARE wants the same type on both sides.
    QCOMPARE(qulonglong(activation::tempsDuJeton(jeton)), temps);
}

void TestFenetrePrincipale::verrouDUneInstance() {
    QTemporaryDir d;
    const QString chemin = d.filePath(QStringLiteral("lumenar-ascii.lock"));
    // Reads the file afresh on each call; one that cannot be opened gives an empty array, which
    // never equals the expected lines.
    const auto contenu = [&chemin] {
        QFile f(chemin);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The lines of this process, as QLockFile reads them.
    const QByteArray attendu =
        QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
        QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
        QSysInfo::machineHostName().toUtf8() + '\n';
    // A longer file left by a process that died holds nothing: it is taken over, rewritten.
    {
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Longer than what this process writes, so that lines written over it without cutting the
        // file would leave a tail, which the comparison of the contents shows.
        f.write("999999\nlumenar-ascii\nune-machine-au-nom-bien-plus-long-que-le-sien\n");
    }
    VerrouInstance premier;
    // What the file says does not count, only whether a live process holds it: the leftover does
    // not stop the lock from being taken.
    QVERIFY(premier.prend(chemin));
    QCOMPARE(contenu(), attendu);
    qint64 pid = 0;
    QString hote, appli;
    // Reads the file through Qt's own class, to check that the format is one QLockFile
    // understands.
    QVERIFY(QLockFile(chemin).getLockInfo(&pid, &hote, &appli));
    QCOMPARE(pid, QCoreApplication::applicationPid());
    VerrouInstance second;
    // Refused even within one process: the lock belongs to the object that took it, not to the
    // process.
    QVERIFY(!second.prend(chemin));
    premier.libere();
    // Releasing removes the file, so the next taker starts from nothing and has to write the same
    // lines.
    QVERIFY(!QFile::exists(chemin));
    QVERIFY(second.prend(chemin));
    QCOMPARE(contenu(), attendu);
    second.libere();
}

void TestFenetrePrincipale::reveilParLeFichierDesReglages() {
    Banc b;
    // Waits for the tick to fall asleep; while it still runs, it could take the link without being
    // woken.
    QTRY_VERIFY(!controle<QTimer>(&b.f(), "minuterie")->isActive());
    // Only the file watch may wake it here.
    controle<QTimer>(&b.f(), "filetReglages")->stop();
    // The second round shows that the watch still works after the settings file has been
    // rewritten, by the other writer and by the window emptying the link.
    for (int tour = 0; tour < 2; ++tour) {
        {
            // Another process's view of the store, as a second start writes it.
            QSettings autre(QSettings::NativeFormat, QSettings::UserScope,
                            QStringLiteral("ZaqStudio"), QStringLiteral("ZaqStudio"));
            // Written through QSettings and not reglages, with the group in the key. The link ends
            // in 1, then 2, so each round stores a new value.
            autre.setValue(QStringLiteral("Lumenar/Ouvrir"),
                           QStringLiteral("zaq://Animaux/Chats/%1").arg(tour + 1));
            // Puts the change on disk at once, where the watch can see it.
            autre.sync();
        }
        QTRY_COMPARE_WITH_TIMEOUT(litReglage(QStringLiteral("Ouvrir")), QString(), 1000);
        // Back to sleep before the next round, which has to wake it again.
        QTRY_VERIFY(!controle<QTimer>(&b.f(), "minuterie")->isActive());
    }
}

void TestFenetrePrincipale::passageEntreDeuxProcessus() {
    QTemporaryDir dossier;
    // The program runs as a copy in a temporary folder, which is removed when the test ends.
    const QString exe = dossier.filePath(QStringLiteral("lumenar-ascii"));
    QVERIFY(QFile::copy(lumenar::test::dossierBinaires() + QStringLiteral("/lumenar-ascii"), exe));
    // Both in French, as the tests read the program, whatever the developer's language.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("fr"));
    QProcess premiere;
    premiere.setProcessEnvironment(env);
    premiere.start(exe, {});
    QVERIFY(premiere.waitForStarted());
    // The lock lies in the user's runtime folder under a set name, not beside the program, so
    // copies in different folders share it.
    const QString verrou = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
                           QStringLiteral("/lumenar-ascii.lock");
    // The lock file is the sign that the first process has gone far enough to receive a link;
    // starting the second one earlier would let it win the lock.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(verrou), 30000);

    QProcess seconde;
    seconde.setProcessEnvironment(env);
    seconde.start(exe, {QStringLiteral("zaq://Animaux/Chats/7")});
    // The second process has to end by itself: it passes its link on and leaves without a window
    // to close.
    QVERIFY(seconde.waitForFinished(30000));
    QCOMPARE(seconde.exitStatus(), QProcess::NormalExit);
    // Handing a link over is a success, so the exit code is 0.
    QCOMPARE(seconde.exitCode(), 0);
    // A loaded machine (the sanitizer suite runs many programs at once) may take seconds.
    QTRY_COMPARE_WITH_TIMEOUT(litReglage(QStringLiteral("Ouvrir")), QString(), 30000);
    // Taking the link must not have ended the first process.
    QCOMPARE(premiere.state(), QProcess::Running);
    // Its lock is held while it runs and free once it is killed.
    VerrouInstance v;
    // Asked from a third process, this one, while the first still runs.
    QVERIFY(!v.prend(verrou));
    // On Unix this is SIGKILL: the process has no chance to release its lock, which has to come
    // free all the same.
    premiere.kill();
    // Waits until the process is really gone, as the lock is held until then.
    premiere.waitForFinished();
    QVERIFY(v.prend(verrou));
}

void TestFenetrePrincipale::panneauxBasculesEtRetenus() {
    {
        Banc b;
        // Kept to show below that the tree grows once the journal pane leaves its room.
        const int avant = controle<QTreeView>(&b.f(), "arbre")->height();
        QTest::mouseClick(controle<EtiquetteCliquable>(&b.f(), "croixJournal"), Qt::LeftButton);
        QVERIFY(controle<QWidget>(&b.f(), "panneauJournal")->isHidden());
        QVERIFY(!b.action(QStringLiteral("actionJournal"))->isChecked());
        // Both states are stored when one pane changes: LOG turns to 0, and EXP is written as 1
        // although the explorer was not touched.
        QCOMPARE(litReglage(QStringLiteral("LOG")), QStringLiteral("0"));
        QCOMPARE(litReglage(QStringLiteral("EXP")), QStringLiteral("1"));
        // The tree grows to the explorer's new height within a tick.
        QTRY_VERIFY(controle<QTreeView>(&b.f(), "arbre")->height() > avant);
        QTRY_COMPARE(controle<QTreeView>(&b.f(), "arbre")->height(),
                     controle<QWidget>(&b.f(), "panneauExplorateur")->height() -
                         controle<QTreeView>(&b.f(), "arbre")->y() - plateforme::px(50));
        // The menu action works as a switch: the first trigger hides the pane, the second brings
        // it back.
        b.action(QStringLiteral("actionExplorateur"))->trigger();
        QVERIFY(controle<QWidget>(&b.f(), "panneauExplorateur")->isHidden());
        QCOMPARE(litReglage(QStringLiteral("EXP")), QStringLiteral("0"));
        b.action(QStringLiteral("actionExplorateur"))->trigger();
        QVERIFY(!controle<QWidget>(&b.f(), "panneauExplorateur")->isHidden());
        QVERIFY(b.action(QStringLiteral("actionExplorateur"))->isChecked());
    }
    // The first bench is gone and init() does not run in between, so this window starts from the
    // settings left: journal hidden, explorer shown.
    Banc suivant;
    QVERIFY(controle<QWidget>(&suivant.f(), "panneauJournal")->isHidden());
    QVERIFY(!controle<QWidget>(&suivant.f(), "panneauExplorateur")->isHidden());
    QVERIFY(!suivant.action(QStringLiteral("actionJournal"))->isChecked());
}

void TestFenetrePrincipale::expLettresCacheExplorateur() {
    // Stored before the bench is built, since the panes take their state at the start. Text that
    // is not a number hides the explorer, while an absent LOG leaves the journal shown.
    reglages::ecrit(kL, QStringLiteral("EXP"), QStringLiteral("abc"));
    Banc b;
    QVERIFY(controle<QWidget>(&b.f(), "panneauExplorateur")->isHidden());
    QVERIFY(!b.action(QStringLiteral("actionExplorateur"))->isChecked());
    QVERIFY(!controle<QWidget>(&b.f(), "panneauJournal")->isHidden());
}

void TestFenetrePrincipale::fermeTout() {
    Banc b;
    for (int i = 0; i < 3; ++i)
        hote(b.f()).ajouteEnfant(new FenetreDessin);
    hote(b.f()).ajouteEnfant(new FenetreRecherche);
    // Three drawings and one search window: closing all has to cover both types.
    QCOMPARE(controle<QMdiArea>(&b.f(), "zoneMdi")->subWindowList().size(), 4);
    b.action(QStringLiteral("actionMosaiqueHorizontale"))->trigger();
    const auto fenetres = controle<QMdiArea>(&b.f(), "zoneMdi")->subWindowList();
    // Horizontal tiles take the whole width and are stacked downwards, hence the larger y of the
    // second one.
    QCOMPARE(fenetres[0]->width(), controle<QMdiArea>(&b.f(), "zoneMdi")->viewport()->width());
    QVERIFY(fenetres[1]->y() > fenetres[0]->y());
    b.action(QStringLiteral("actionFermeTout"))->trigger();
    // Waited for, since a closed child may leave the workspace only once the event loop runs.
    QTRY_COMPARE(controle<QMdiArea>(&b.f(), "zoneMdi")->subWindowList().size(), 0);
    QVERIFY(b.f().isVisible());
}

// Cascade keeps each window's size, or the largest that fits; the tiles fill the workspace;
// the icons line up along its bottom.
void TestFenetrePrincipale::arrangementFenetres() {
    Banc b;
    b.f().resize(1600, 1200);
    // The window system may apply a resize later, and the workspace has to be measured after it.
    QTRY_COMPARE(b.f().width(), 1600);
    for (int i = 0; i < 3; ++i)
        hote(b.f()).ajouteEnfant(new FenetreDessin);
    hote(b.f()).ajouteEnfant(new FenetreRecherche);
    QMdiArea* mdi = controle<QMdiArea>(&b.f(), "zoneMdi");
    const QList<QMdiSubWindow*> fenetres = mdi->subWindowList(QMdiArea::CreationOrder);
    // The sizes before any arrangement, the reference for both cascades.
    QList<QSize> tailles;
    for (QMdiSubWindow* s : fenetres)
        tailles << s->size();
    const QRect zone = mdi->viewport()->rect();

    b.action(QStringLiteral("actionCascade"))->trigger();
    // Starts outside the workspace, so that a first window placed at (0, 0) passes the strict
    // comparison below.
    QPoint avant(-1, -1);
    for (int i = 0; i < fenetres.size(); ++i) {
        QMdiSubWindow* s = fenetres[i];
        QCOMPARE(s->size(), tailles[i]);
        QVERIFY(zone.contains(s->geometry()));
        // Each window has to be further right and further down than the one before, so the cascade
        // does not wrap back to the corner.
        QVERIFY(s->x() > avant.x() && s->y() > avant.y());
        avant = s->pos();
    }
    // Each title bar stays in view below the one before.
    const int pas = fenetres[1]->y() - fenetres[0]->y();
    QVERIFY(pas >= hauteurTitre(fenetres[0]));

    // A workspace smaller than the windows: the largest size that fits.
    b.f().resize(700, 500);
    QTRY_COMPARE(b.f().width(), 700);
    const QRect petite = mdi->viewport()->rect();
    b.action(QStringLiteral("actionCascade"))->trigger();
    for (int i = 0; i < fenetres.size(); ++i) {
        QMdiSubWindow* s = fenetres[i];
        QVERIFY(petite.contains(s->geometry()));
        // The windows may shrink to fit the small workspace but must not grow past their own size.
        QVERIFY(s->width() <= tailles[i].width() && s->height() <= tailles[i].height());
        // Fitting is not enough: more than three title bars of height leaves some content in view.
        QVERIFY2(s->height() > hauteurTitre(s) * 3, qPrintable(QString::number(s->height())));
    }

    b.f().resize(1600, 1200);
    QTRY_COMPARE(b.f().width(), 1600);
    b.action(QStringLiteral("actionMosaiqueVerticale"))->trigger();
    // Measured again, because the workspace has changed size twice since the first rectangle.
    const QRect grande = mdi->viewport()->rect();
    int largeurs = 0;
    for (QMdiSubWindow* s : fenetres) {
        QCOMPARE(s->height(), grande.height());
        largeurs += s->width();
    }
    // The widths have to add up exactly. Four windows in 1381 pixels, for instance, cannot all be
    // 345 wide, which makes 1380: the odd pixel must go to one of them.
    QCOMPARE(largeurs, grande.width());

    // The first and third windows are minimised, leaving an open one between them in the list.
    fenetres[0]->showMinimized();
    fenetres[2]->showMinimized();
    b.action(QStringLiteral("actionReorganiseIcones"))->trigger();
    QCOMPARE(fenetres[0]->geometry().bottom(), grande.bottom());
    QCOMPARE(fenetres[2]->geometry().bottom(), grande.bottom());
    QCOMPARE(fenetres[0]->x(), 0);
    // The second icon starts where the first ends: the open window between them takes no place in
    // the row.
    QCOMPARE(fenetres[2]->x(), fenetres[0]->width());
}

void TestFenetrePrincipale::quitteNonPuisOui() {
    Banc b;
    // The answer is readied first, because close() only returns once the question has been
    // answered.
    b.repondeur.repond(QMessageBox::No);
    QVERIFY(!b.f().close());
    QVERIFY(b.f().isVisible());
    const BoiteVue v = b.repondeur.derniere();
    QCOMPARE(v.titre, QStringLiteral("Quitter ?"));
    QCOMPARE(v.texte, QStringLiteral("Êtes-vous sûr ?"));
    QCOMPARE(v.icone, QMessageBox::Question);
    QCOMPARE(v.boutons, QMessageBox::Yes | QMessageBox::No);
    // No is the default, so pressing Enter by reflex does not quit.
    QCOMPARE(v.defaut, QMessageBox::No);
    // Qt's own buttons speak French too, whatever the system's language.
    QStringList textes = v.textesBoutons;
    // The "&" marks go and the texts are sorted, as mnemonics and button order vary with the
    // desktop.
    for (QString& t : textes)
        t.remove(QLatin1Char('&'));
    textes.sort();
    QCOMPARE(textes, QStringList({"Non", "Oui"}));
    // After a refusal the window goes on listening for links.
    QVERIFY(controle<QTimer>(&b.f(), "filetReglages")->isActive());
    b.repondeur.repond(QMessageBox::Yes);
    // Quitting by the menu asks the same question as closing the window.
    b.action(QStringLiteral("actionQuitter"))->trigger();
    QVERIFY(!b.f().isVisible());
    // Both timers stop with the window; a closed one still polling could take a link meant for the
    // next instance.
    QVERIFY(!controle<QTimer>(&b.f(), "minuterie")->isActive());
    QVERIFY(!controle<QTimer>(&b.f(), "filetReglages")->isActive());
}

void TestFenetrePrincipale::zoneRecherche() {
    Banc b;
    // A field can only get the keyboard focus in an active window.
    b.f().activateWindow();
    controle<QLineEdit>(&b.f(), "champRecherche")->setFocus();
    QTRY_VERIFY(controle<QLineEdit>(&b.f(), "champRecherche")->hasFocus());
    // Taking the focus selects the whole word, so the letters typed next replace "Recherche"
    // instead of adding to it.
    QTRY_COMPARE(controle<QLineEdit>(&b.f(), "champRecherche")->selectedText(),
                 QStringLiteral("Recherche"));
    // With the focus in the field the button is the default one, which is how Enter starts a
    // search.
    QVERIFY(controle<QPushButton>(&b.f(), "boutonRecherche")->isDefault());
    QTest::keyClicks(controle<QLineEdit>(&b.f(), "champRecherche"), QStringLiteral("chat"));
    QCOMPARE(controle<QLineEdit>(&b.f(), "champRecherche")->text(), QStringLiteral("chat"));

    // Not connected: the box, nothing created.
    b.repondeur.repond();
    // The answer is readied just above, as the key press raises the box before it returns.
    QTest::keyClick(controle<QLineEdit>(&b.f(), "champRecherche"), Qt::Key_Return);
    QCOMPARE(b.repondeur.derniere().texte, QStringLiteral("Vous devez être connecté."));
    QCOMPARE(b.repondeur.derniere().titre, QStringLiteral("Lumenar ASCII"));
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Critical);
    QCOMPARE(controle<QMdiArea>(&b.f(), "zoneMdi")->subWindowList().size(), 0);

    // Connected: each search opens a window of its own.
    connecte(b.f());
    // Return and the keypad's Enter are separate keys in Qt; both have to search, which gives two
    // windows.
    QTest::keyClick(controle<QLineEdit>(&b.f(), "champRecherche"), Qt::Key_Return);
    QTest::keyClick(controle<QLineEdit>(&b.f(), "champRecherche"), Qt::Key_Enter);
    QCOMPARE(controle<QMdiArea>(&b.f(), "zoneMdi")->subWindowList().size(), 2);
    auto* r = qobject_cast<FenetreRecherche*>(
        controle<QMdiArea>(&b.f(), "zoneMdi")->subWindowList().first()->widget());
    QVERIFY(r);
    // The new window takes the searched text over from the main window's field.
    QCOMPARE(controle<QLineEdit>(r, "champRecherche")->text(), QStringLiteral("chat"));

    // Enter elsewhere starts nothing.
    controle<QTreeView>(&b.f(), "arbre")->setFocus();
    // The button stops being the default when the focus leaves the field, so the key pressed in
    // the tree starts no search.
    QTRY_VERIFY(!controle<QPushButton>(&b.f(), "boutonRecherche")->isDefault());
    QTest::keyClick(controle<QTreeView>(&b.f(), "arbre"), Qt::Key_Return);
    QCOMPARE(controle<QMdiArea>(&b.f(), "zoneMdi")->subWindowList().size(), 2);
}

using lumenar::test::adresseFermee;

// "Galerie...", just above "Quitter": the address asked, checked against the server before it
// is kept, then a Connexion to it.
void TestFenetrePrincipale::choixDeLaGalerie() {
    Banc b;
    const QList<QAction*> actions = b.controle<QMenu>(QStringLiteral("menuServeur"))->actions();
    QAction* galerie = b.action(QStringLiteral("actionGalerie"));
    QVERIFY(galerie);
    // The last action is "Quitter", so the gallery choice is the one before it.
    QCOMPARE(actions[actions.size() - 2], galerie);
    QCOMPARE(galerie->text(), QStringLiteral("&Galerie..."));
    // The address of the bench's server, used below as the one that answers.
    const QString bouchon = b.serveur.hote();
    // The reply to the counter request sent to check an address, with "é" as one byte.
    b.serveur.definitReponse(QStringLiteral("aff=cpt"), "2 cat\xe9gories, 3 sous-cat\xe9gories\n");
    const QString fermee = adresseFermee();
    QVERIFY(!fermee.isEmpty());
    // What is seen in the box is collected here and compared after it closes: a failing QCOMPARE
    // inside the lambda would only leave the lambda.
    QStringList vu;
    // Queued before the trigger, which blocks while the box is open; the box's own event loop then
    // runs this.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) {
            vu << QStringLiteral("pas de boîte");
            return;
        }
        vu << d->windowTitle();
        auto* champ = controle<QLineEdit>(d, "champAdresseGalerie");
        vu << champ->accessibleName() << champ->text();
        // Refused: the reason in the box, which stays, and nothing kept.
        champ->setText(fermee);
        // The address has been tried by the time click() returns, so the error text can be read on
        // the next line.
        controle<QPushButton>(d, "boutonOk")->click();
        auto* erreur = controle<QLabel>(d, "erreurGalerie");
        vu << (erreur->isVisible() ? erreur->text() : QStringLiteral("aucune erreur montrée"));
        vu << (d->isVisible() ? QStringLiteral("ouverte") : QStringLiteral("fermée"));
        // Still empty after the refusal: an address that did not answer is not stored.
        vu << reglages::lit(kL, QStringLiteral("Serveur"));
        // Answered: kept, and the box closes.
        champ->setText(bouchon);
        controle<QPushButton>(d, "boutonOk")->click();
        // Were the box still open, its error text would be recorded instead and show up in the
        // comparison.
        vu << (d->isVisible() ? erreur->text() : QStringLiteral("fermée"));
    });
    // A box left open (a fault) is closed, so that the test fails rather than hangs.
    QTimer garde;
    garde.setSingleShot(true);
    QObject::connect(&garde, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->reject();
    });
    // Three seconds, counted by a timer that the box's event loop also serves.
    garde.start(3000);
    galerie->trigger();
    // Seven records in order: title, field label, address first offered, the refusal, the box
    // still open, nothing stored, then the box closed.
    QCOMPARE(vu,
             (QStringList{
                 QStringLiteral("Galerie"), QStringLiteral("Adresse du serveur :"), bouchon,
                 QStringLiteral("Erreur : Connexion refusée par ") + fermee + QStringLiteral("."),
                 QStringLiteral("ouverte"), QString(), QStringLiteral("fermée")}));
    QCOMPARE(litReglage(QStringLiteral("Serveur")), bouchon);
    // The counters were asked, then the Connexion ran.
    QVERIFY(connectee(b.f()));
    QStringList commandes;
    // Keeps what comes before the first "&", that is the command; endsWith then allows for
    // whatever precedes it in the request.
    for (const QString& r : b.serveur.requetes())
        commandes << r.section(QLatin1Char('&'), 0, 0);
    QVERIFY2(commandes.size() >= 2 && commandes[0].endsWith(QLatin1String("aff=cpt")) &&
                 commandes[1].endsWith(QLatin1String("aff=cat")),
             qPrintable(commandes.join(u' ')));

    // Cancelled: nothing kept, no request.
    const qsizetype avant = b.serveur.requetes().size();
    // Another address is typed before cancelling, so that a box keeping its field's text anyway
    // would be noticed.
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            controle<QLineEdit>(d, "champAdresseGalerie")->setText(fermee);
            controle<QPushButton>(d, "boutonAnnuler")->click();
        }
    });
    galerie->trigger();
    QCOMPARE(litReglage(QStringLiteral("Serveur")), bouchon);
    QCOMPARE(b.serveur.requetes().size(), avant);
}

// The first Connexion refused says where to choose another gallery; the next ones do not.
void TestFenetrePrincipale::premiereConnexionRefusee() {
    const QString fermee = adresseFermee();
    QVERIFY(!fermee.isEmpty());
    Banc b;
    // Set once the bench exists, so that the next Connexion goes to the closed address and not to
    // the bench's server.
    qputenv("LUMENAR_SERVEUR", fermee.toLatin1());
    const QString refus =
        QStringLiteral("Erreur : Connexion refusée par ") + fermee + QStringLiteral(".");
    const QString conseil =
        QStringLiteral(" Pour choisir une autre galerie : menu Serveur, Galerie...");
    connecte(b.f());
    // The advice has to follow the refusal directly, in the same message.
    QVERIFY2(b.f().texteJournal().contains(refus + conseil), qPrintable(b.f().texteJournal()));
    QCOMPARE(b.f().texteJournal().count(conseil), 1);
    // One Connexion may log more than one refusal, so the test compares counts before and after
    // instead of expecting a set number.
    const qsizetype refusAvant = b.f().texteJournal().count(refus);
    connecte(b.f());
    QVERIFY(b.f().texteJournal().count(refus) > refusAvant);
    // Still one: the second refusal was logged without the advice.
    QCOMPARE(b.f().texteJournal().count(conseil), 1);
}

void TestFenetrePrincipale::lienSaisiVide() {
    Banc b;
    // Accepted, but with an empty text: this has to end quietly, without trying to open anything.
    b.repondeur.repondSaisie(QString());
    b.action(QStringLiteral("actionExecuterLien"))->trigger();
    const BoiteVue v = b.repondeur.derniere();
    QCOMPARE(v.texte, QStringLiteral("Entrez le lien :"));
    // The title is the menu entry's text as it stands, "&" and dots included.
    QCOMPARE(v.titre, QStringLiteral("&Executer un lien..."));
    // The field opens with the start of a link already typed.
    QCOMPARE(v.saisie, QStringLiteral("zaq://"));
    // No Connexion, no request.
    QVERIFY(!connectee(b.f()));
    QCOMPARE(b.serveur.requetes().size(), 0);
    // Here a link is typed but the box is cancelled, so the text has to be ignored.
    b.repondeur.repondSaisie(QStringLiteral("zaq://x"), false);
    b.action(QStringLiteral("actionExecuterLien"))->trigger();
    QVERIFY(!connectee(b.f()));
}

void TestFenetrePrincipale::aPropos() {
    Banc b;
    b.repondeur.repond();
    b.action(QStringLiteral("actionAPropos"))->trigger();
    QCOMPARE(b.repondeur.derniere().titre, QStringLiteral("A propos de..."));
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Information);
    // Only the first line is compared; what follows it is free to change.
    QVERIFY(b.repondeur.derniere().texte.startsWith(QStringLiteral("Lumenar ASCII\r\n")));
}

// The class is declared in a .cpp file, so its moc output has to be included at the end for the
// signals and slots to link.
LUMENAR_TEST_MAIN(TestFenetrePrincipale)
#include "test_fenetreprincipale.moc"
