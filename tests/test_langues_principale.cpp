// SPDX-License-Identifier: GPL-3.0-or-later
// The main window, its panes, menus and boxes, the log's lines and the download's failures, in
// the language the system asks for (ctest runs this under English, French, C and German): in
// English nothing is left in French, nothing is cut and no two items of a menu share a letter;
// in French (C and an untranslated language too) every text reads exactly as it always did.
#include "banc.h"
#include "controles.h"
#include "gallery/catalogue.h"
#include "gallery/recherche.h"
#include "gallery/serveur.h"
#include "langues.h"
#include "mainwindow/choixgalerie.h"
#include "platform/reglages.h"
#include "serveurreel.h"
#include "testmain.h"
#include "texte.h"
#include "traduction.h"

#include <QAbstractButton>
#include <QInputDialog>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QtTest>

#include <functional>

using namespace lumenar::test;

namespace {

// The settings name that init() clears and reponseTropGrande() writes under. Both go through this
// one constant, so a limit written by one test is wiped before the next test starts.
const QString kL = QStringLiteral("Lumenar");

// The language the program picks for this system, as main() picks it.
QString langueDuSysteme() {
    // Matches the system's languages, in their order of preference, against the translations the
    // program has. It is worked out again at each call and nothing is cached, so init() and the
    // expected texts both follow the same rule.
    return traduction::choisitLangue(QLocale::system().uiLanguages(),
                                     traduction::languesDisponibles());
}

// True for "en" alone. Each other result takes the French side of every comparison, which is how
// the C and German runs come to expect French.
bool anglais() {
    return langueDuSysteme() == QLatin1String("en");
}

// Picks the expected text for this run. Both literals are read as UTF-8, since they hold accents
// and typographic quotes. A text with %1 gets its arg() afterwards, on the side that was picked.
QString selon(const char* francais, const char* english) {
    return QString::fromUtf8(anglais() ? english : francais);
}

// A modal box as it showed: its texts, those still in French, those cut.
struct BoiteVueEnEntier {
    // Stays false when no box came up, leaving the other fields empty; a caller checks it before
    // it compares any text.
    bool vue = false;
    QString titre;
    QString texte;
    // In the order the box gives its buttons, which can vary with the platform's style, so
    // boitesDeLaFenetre() sorts them before comparing.
    QStringList boutons;
    QStringList restesEnFrancais;
    QStringList coupes;
};

// Runs `action`, which opens one modal box; the box is read whole, then answered: `bouton` for
// a message box, cancelled for any other box.
BoiteVueEnEntier litBoite(const std::function<void()>& action,
                          QMessageBox::StandardButton bouton = QMessageBox::Ok) {
    // A modal box keeps `action` from returning, so the reading can't simply follow the call. A
    // timer started beforehand fires inside the box's own event loop, reads the box and closes it,
    // and that lets `action` come back.
    BoiteVueEnEntier r;
    QTimer guet;
    guet.setInterval(10);
    // The lambda captures r and bouton by reference, which holds because the timer is a local of
    // the same function and is stopped before r is returned.
    QObject::connect(&guet, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        // Ticks that come before the box is on screen do nothing and leave it to a later tick, 10
        // ms on; once a box has been read, the remaining ticks do nothing either.
        if (r.vue || !m || !m->isVisible())
            return;
        // Set before the box is answered, so that a tick arriving while the answer is being
        // handled doesn't read and answer a second time.
        r.vue = true;
        r.titre = m->windowTitle();
        // Texts and cuts are taken while the box is still open and laid out; after the click or
        // the reject there would be nothing left to measure.
        r.restesEnFrancais = textesRestesEnFrancais(textesVus(m));
        r.coupes = textesCoupes(m);
        if (auto* b = qobject_cast<QMessageBox*>(m)) {
            r.texte = b->text();
            for (QAbstractButton* x : b->buttons())
                r.boutons << x->text();
            // button() gives null when the box doesn't have the standard button asked for. The
            // first button is then clicked, or the box closed if it has none, because a box left
            // open would block `action` and the whole test.
            QAbstractButton* choisi = b->button(bouton);
            if (!choisi && !b->buttons().isEmpty())
                choisi = b->buttons().first();
            if (choisi)
                choisi->click();
            else
                b->close();
            // A QMessageBox is a QDialog too: without this return its buttons would be listed a
            // second time below and the box rejected after its answer.
            return;
        }
        // For an input box the label stands for the text. Any other dialog leaves the text empty,
        // which is what the "Galerie..." case of boitesDeLaFenetre() expects.
        if (auto* d = qobject_cast<QInputDialog*>(m))
            r.texte = d->labelText();
        for (QAbstractButton* x : m->findChildren<QPushButton*>())
            r.boutons << x->text();
        // reject() ends the dialog as a cancel would, whatever `bouton` says.
        if (auto* d = qobject_cast<QDialog*>(m))
            d->reject();
    });
    guet.start();
    action();
    guet.stop();
    return r;
}

// Gives the text an object displays, whatever its kind: QAction, QMenu, button, label and line
// edit have no common text accessor, so each is tried in turn. For a menu this is its title, and
// mnemonics are kept, "&Serveur" staying "&Serveur".
QString texteDe(QObject* o) {
    if (auto* a = qobject_cast<QAction*>(o))
        return a->text();
    if (auto* m = qobject_cast<QMenu*>(o))
        return m->title();
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(o))
        return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(o))
        return e->text();
    // Returned for a kind that isn't handled above. It equals no expected text, so the comparison
    // fails and shows why, where an empty string would say nothing.
    return QStringLiteral("(pas de texte)");
}

// The log as shown, its sizes written "N": the figures follow the system's regional settings,
// not the language.
QString sansTailles(QString journal) {
    // One non-digit is allowed between two groups of digits, so any decimal sign matches: "(1,5
    // Ko)" becomes "(N Ko)" and "(12 KB)" becomes "(N KB)". The unit is put back through \2,
    // because it does change with the language and must still be compared.
    static const QRegularExpression taille(QStringLiteral("\\(\\d+(\\D\\d+)? (Ko|KB)\\)"));
    return journal.replace(taille, QStringLiteral("(N \\2)"));
}

} // namespace

// Qt Test calls initTestCase() once, then init() before each test function and each data row, so
// every window is built with cleared settings and the run's language in place.
class TestLanguesPrincipale : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void langueChoisie();
    void textesDeLaFenetre_data();
    void textesDeLaFenetre();
    void fenetreEntiere();
    void menusSansMnemoniqueEnDouble();
    void journalDUneConnexion();
    void connexionRefusee();
    void reponseTropGrande();
    void boiteGalerie();
    void boitesDeLaFenetre();
    void descriptions_data();
    void descriptions();

private:
    // One server for the whole run, started in initTestCase(). journalDUneConnexion() connects to
    // it through LUMENAR_SERVEUR, whereas reponseTropGrande() uses the bench's own prepared
    // replies.
    ServeurReel serveur_;
};

void TestLanguesPrincipale::initTestCase() {
    // The bench puts Qt's French in place once, at its first window: before the language of
    // the run replaces it.
    { Banc amorce(QString(), false); }
    // The gallery's entire content: one category, one sub-category and one drawing. The totals and
    // the single child checked in journalDUneConnexion() come from here, so adding a drawing means
    // changing them too.
    serveur_.ajouteDessin(QStringLiteral("Animaux"), QStringLiteral("Chats"), 7,
                          QStringLiteral(" /\\_/\\\n( o.o )\n"));
    // When this fails, Qt Test runs none of the test functions, and the server's own error is what
    // gets printed.
    QVERIFY2(serveur_.demarre(), qPrintable(serveur_.erreur));
}

// If the language can't be put in place the check fails here and the test function is not run,
// rather than comparing texts in the wrong language.
void TestLanguesPrincipale::init() {
    Banc::effaceReglages(kL);
    QVERIFY(choisitLangueDesTests(langueDuSysteme()));
}

// The other tests take their expected texts from langueDuSysteme() itself: an English run that
// wrongly fell back to French would pass them all. Here the choice is compared with a value given
// from outside, by the environment.
void TestLanguesPrincipale::langueChoisie() {
    const QString attendue = qEnvironmentVariable("LUMENAR_LANGUE_ATTENDUE");
    if (attendue.isEmpty())
        QSKIP("lancé hors de ctest : langue attendue inconnue");
    QCOMPARE(langueDuSysteme(), attendue);
}

// One row per text: the object's name, whether to read its accessible name or its displayed text,
// then the two languages. Menu texts include their "&", so moving a mnemonic breaks the row.
void TestLanguesPrincipale::textesDeLaFenetre_data() {
    QTest::addColumn<QString>("objet");
    QTest::addColumn<bool>("nomAccessible");
    QTest::addColumn<QString>("francais");
    QTest::addColumn<QString>("english");
    const auto ligne = [](const char* objet, const char* fr, const char* en,
                          bool accessible = false) {
        // The suffix keeps row names apart when one object is checked twice: "champRecherche" for
        // its text and "champRecherche (nom accessible)" for what a screen reader is given.
        QTest::addRow("%s%s", objet, accessible ? " (nom accessible)" : "")
            << QString::fromLatin1(objet) << accessible << QString::fromUtf8(fr)
            << QString::fromUtf8(en);
    };
    ligne("menuServeur", "&Serveur", "&Server");
    ligne("actionConnexion", "&Connexion", "&Connect");
    ligne("actionStatistiques", "&Stats serveur", "Server &Statistics");
    ligne("menuJournaux", "&Journaux", "&Logs");
    // File names, so the same on both sides.
    ligne("actionJournalNavigation", "Navigation.log", "Navigation.log");
    ligne("actionJournalGaleries", "Galeries.log", "Galeries.log");
    ligne("actionExecuterLien", "&Executer un lien...", "&Open a Link...");
    ligne("actionGalerie", "&Galerie...", "&Gallery...");
    ligne("actionQuitter", "&Quitter", "&Quit");
    ligne("menuAffichage", "&Affichage", "&View");
    ligne("actionExplorateur", "Explorateur", "Explorer");
    ligne("actionJournal", "Journal", "Log");
    ligne("menuFenetre", "Fe&nêtre", "&Window");
    ligne("actionCascade", "Cascade", "Cascade");
    ligne("actionMosaiqueHorizontale", "Mosaïque horizontale", "Tile Horizontally");
    ligne("actionMosaiqueVerticale", "Mosaïque verticale", "Tile Vertically");
    ligne("actionReorganiseIcones", "Réorganiser les icônes", "Arrange Icons");
    ligne("actionFermeTout", "Fermer tout", "Close All");
    ligne("menuAide", "&?", "&Help");
    ligne("actionAPropos", "A &propos...", "&About...");
    ligne("boutonConnexion", "Connexion", "Connect");
    ligne("boutonStatistiques", "Stats serveur", "Server Stats");
    ligne("champRecherche", "Recherche", "Search");
    ligne("champRecherche", "Recherche", "Search", true);
    ligne("boutonRecherche", "OK", "OK");
    ligne("boutonRecherche", "OK (recherche)", "OK (search)", true);
    ligne("arbre", "Galeries", "Galleries", true);
    ligne("zoneJournal", "Journal", "Log", true);
    ligne("etiquetteHistorique", "Historique :", "History:");
    ligne("historique", "Historique :", "History:", true);
    ligne("boutonHistorique", "OK (historique)", "OK (history)", true);
    ligne("etiquetteFavoris", "Favoris :", "Favorites:");
    ligne("favoris", "Favoris :", "Favorites:", true);
    ligne("boutonFavoris", "OK (favoris)", "OK (favorites)", true);
    // The two labels as they stand before any connection; journalDUneConnexion() checks what
    // replaces them.
    ligne("kEtat", "Cliquez sur Connexion...", "Click Connect...");
    ligne("kInfos", "Déconnecté.", "Disconnected.");
}

// Builds a new window for each row and looks up a single object in it, so a wrong text is reported
// under that object's name.
void TestLanguesPrincipale::textesDeLaFenetre() {
    QFETCH(QString, objet);
    QFETCH(bool, nomAccessible);
    QFETCH(QString, francais);
    QFETCH(QString, english);
    Banc b;
    // Searched as a QObject, not a QWidget, since the table names actions as well.
    QObject* o = b.f().findChild<QObject*>(objet);
    QVERIFY2(o, qPrintable(objet));
    // The cast's result is used unchecked: a row that asks for the accessible name must name a
    // widget, not an action.
    const QString vu = nomAccessible ? qobject_cast<QWidget*>(o)->accessibleName() : texteDe(o);
    QCOMPARE(vu, anglais() ? english : francais);
    // The title is the program's name and doesn't follow the language.
    QCOMPARE(b.f().windowTitle(), QStringLiteral("Lumenar ASCII"));
}

// Looks at the window as a whole where textesDeLaFenetre() goes object by object, so a text that
// no row lists is caught too. Cut texts are looked for in every language, the rest in English
// only.
void TestLanguesPrincipale::fenetreEntiere() {
    Banc b;
    // At the size the window opens with before it is maximised: the narrowest it is drawn for.
    const QStringList coupes = textesCoupes(&b.f());
    QVERIFY2(coupes.isEmpty(), qPrintable(coupes.join(QLatin1Char('\n'))));
    if (!anglais())
        return;
    // Two different searches follow: this one looks for French among the texts shown, the next for
    // texts that have no translation, apart from those in `permis`.
    const QStringList restes = textesRestesEnFrancais(textesVus(&b.f()));
    QVERIFY2(restes.isEmpty(), qPrintable(restes.join(QLatin1Char('\n'))));
    // Names, file names, the clock and words English shares with French.
    const QStringList permis{QStringLiteral("Lumenar ASCII"),
                             QStringLiteral("Navigation.log"),
                             QStringLiteral("Galeries.log"),
                             QStringLiteral("Cascade"),
                             QStringLiteral("OK"),
                             QStringLiteral("X"),
                             controle<QLabel>(&b.f(), "kTps")->text()};
    const QStringList nonTraduits = textesNonTraduits(
        QStringLiteral("en"),
        [&] {
            // Brings up a second window with the steps in order: demarre(), show(), then
            // initialisePanneaux(). It works in the bench's temporary folder, so the bench must
            // outlive it.
            auto* f = new FenetrePrincipale;
            f->demarre(QString(), b.dossierTemporaire.path());
            f->show();
            f->initialisePanneaux();
            return f;
        },
        permis);
    QVERIFY2(nonTraduits.isEmpty(), qPrintable(nonTraduits.join(QLatin1Char('\n'))));
}

// A letter has to be unique only among items shown together, so the menu bar and each menu are
// checked separately; "&Quitter" in one menu doesn't clash with a Q elsewhere.
void TestLanguesPrincipale::menusSansMnemoniqueEnDouble() {
    Banc b;
    QStringList doubles = mnemoniquesEnDouble(b.f().menuBar()->actions());
    const QList<QMenu*> menus = b.f().findChildren<QMenu*>();
    // The menus for the server, the logs, the view, the windows and the help make five. With fewer
    // found, the loop below could pass without having looked at them.
    QVERIFY(menus.size() >= 5);
    for (const QMenu* m : menus)
        doubles << mnemoniquesEnDouble(m->actions());
    QVERIFY2(doubles.isEmpty(), qPrintable(doubles.join(QLatin1Char('\n'))));
}

// Follows one session from the connection to an opened drawing, and checks it in the log pane, the
// labels, the tree and the two files.
void TestLanguesPrincipale::journalDUneConnexion() {
    Banc b;
    // Must come before connecte(), so that the connection goes to the real server.
    qputenv("LUMENAR_SERVEUR", serveur_.hote().toLatin1());
    FenetrePrincipale& f = b.f();
    connecte(f);
    // The whole log is compared, not searched, so an extra, missing or misplaced line fails as
    // well.
    QCOMPARE(sansTailles(f.texteJournal()), selon(">Connexion...\r\n"
                                                  ">Connecté. Réception de la liste...\r\n"
                                                  ">Liste reçue (N Ko).\r\n"
                                                  ">Obtention des infos...\r\n"
                                                  ">Infos reçues.\r\n",
                                                  ">Connecting...\r\n"
                                                  ">Connected. Receiving the list...\r\n"
                                                  ">List received (N KB).\r\n"
                                                  ">Getting the figures...\r\n"
                                                  ">Figures received.\r\n"));
    // The size in the system's figures, whatever the language.
    const QString decimale = QRegularExpression::escape(QLocale().decimalPoint());
    // Works on the untouched log, since sansTailles() has removed the figures. The fraction is
    // optional: with a comma as decimal sign both "(2 Ko)." and "(1,5 Ko)." match, but "(1.5 Ko)."
    // does not.
    QVERIFY2(f.texteJournal().contains(QRegularExpression(
                 QStringLiteral("\\(\\d+(%1\\d+)? (Ko|KB)\\)\\.\r\n").arg(decimale))),
             qPrintable(f.texteJournal()));
    // The sentence has one form for all counts, hence "1 catégories" with a single category.
    QCOMPARE(controle<QLabel>(&f, "kInfos")->text(),
             selon("1 catégories et 1 sous catégories pour un total de 1 dessins !",
                   "1 categories and 1 subcategories, 1 drawings in all!"));
    QCOMPARE(controle<QLabel>(&f, "kEtat")->text(), selon("Infos reçues.", "Figures received."));
    // Our root, the gallery's own names.
    const QModelIndex racine = noeud(f, 1);
    // The root's label is the program's and is translated; the names below it come from the server
    // and read the same in every language.
    QCOMPARE(texteNoeud(racine), selon("Galeries ZAQ", "ZAQ Galleries"));
    QCOMPARE(texteNoeud(enfantNoeud(racine, 0)), QStringLiteral("Animaux"));
    const QModelIndex chats = enfantNoeud(enfantNoeud(racine, 0), 0);
    QCOMPARE(texteNoeud(chats), QStringLiteral("Chats"));

    // A sub-category and a drawing.
    ouvreNoeud(f, chats);
    // The one drawing that initTestCase() added.
    QCOMPARE(nombreEnfants(chats), 1);
    ouvreNoeud(f, enfantNoeud(chats, 0));
    const QString journal = sansTailles(f.texteJournal());
    // Each expected text is a pair of lines searched as one string, so the "received" line has to
    // follow its "receiving" line directly.
    for (const QString& ligne :
         {selon(">Réception de la liste...\r\n>Liste reçue (N Ko).\r\n",
                ">Receiving the list...\r\n>List received (N KB).\r\n"),
          selon(">Réception du dessin...\r\n>Dessin reçu (N Ko).\r\n",
                ">Receiving the drawing...\r\n>Drawing received (N KB).\r\n")})
        QVERIFY2(journal.contains(ligne), qPrintable(journal));
    // Nothing is cut once the pane and the status bar show what came.
    const QStringList coupes = textesCoupes(&f);
    QVERIFY2(coupes.isEmpty(), qPrintable(coupes.join(QLatin1Char('\n'))));

    // Navigation.log holds the lines the user read, each after its time stamp.
    const QStringList lignes =
        b.litFichier(QStringLiteral("Navigation.log")).split(QStringLiteral("\r\n"));
    // Five lines for the connection, two for the sub-category and two for the drawing make nine.
    // Checked first because the lines are then read by index.
    QVERIFY(lignes.size() >= 9);
    // section() from 1 keeps all that follows the first ">", which is the message; the part before
    // it is the time stamp, checked just below to be there.
    QCOMPARE(lignes[0].section(QLatin1Char('>'), 1), selon("Connexion...", "Connecting..."));
    QVERIFY(!lignes[0].section(QLatin1Char('>'), 0, 0).isEmpty());
    QCOMPARE(lignes[4].section(QLatin1Char('>'), 1), selon("Infos reçues.", "Figures received."));
    // The requests' log never changes with the language.
    const QString requetes = b.litFichier(QStringLiteral("Galeries.log"));
    // Parameter names belong to the exchange with the server, so the same French ones are expected
    // in an English run.
    QVERIFY2(requetes.contains(QStringLiteral("aff=cat&tm=")), qPrintable(requetes));
    QVERIFY2(requetes.contains(QStringLiteral("&protocole=1.2&client=Lumenar%20ASCII")),
             qPrintable(requetes));
}

// The refusal is checked word for word with the address it names, then against the real menu
// texts, so renaming a menu without its advice fails.
void TestLanguesPrincipale::connexionRefusee() {
    const QString fermee = adresseFermee();
    QVERIFY(!fermee.isEmpty());
    Banc b;
    qputenv("LUMENAR_SERVEUR", fermee.toLatin1());
    connecte(b.f());
    const QString attendu =
        selon("Erreur : Connexion refusée par %1. Pour choisir une autre galerie : menu "
              "Serveur, Galerie...",
              "Error: Connection refused by %1. To choose another gallery: Server menu, "
              "Gallery...")
            .arg(fermee);
    // With the ">" before and the line break after, nothing else can stand on that log line.
    QVERIFY2(b.f().texteJournal().contains(QLatin1Char('>') + attendu + QStringLiteral("\r\n")),
             qPrintable(b.f().texteJournal()));
    // The advice names the menu and its item as they read.
    QVERIFY(attendu.contains(
        sansMnemonique(b.controle<QMenu>(QStringLiteral("menuServeur"))->title())));
    // "&Galerie..." loses its "&" and gives "Galerie...", dots included, as the advice spells it.
    QVERIFY(attendu.contains(sansMnemonique(b.action(QStringLiteral("actionGalerie"))->text())));
    // Written to the file exactly once for one refused connection.
    QCOMPARE(b.litFichier(QStringLiteral("Navigation.log")).count(attendu), 1);
}

// The limit is set to 1 MB and the list's reply to 2 * 1024 * 1024 bytes, hence the "2" and the
// "1" in the message. The unit is translated along with the words: "Mo" or "MB".
void TestLanguesPrincipale::reponseTropGrande() {
    Banc b;
    // Written before connecte(), so that it is in force when the list is requested; init() clears
    // it again before the next test.
    reglages::ecrit(kL, QStringLiteral("TailleMaxReponse"), QStringLiteral("1"));
    b.serveur.definitReponse(QStringLiteral("aff=cat"), QByteArray(2 * 1024 * 1024, 'x'));
    connecte(b.f());
    const QString attendu = selon(">Erreur : Réponse trop grande : 2 Mo annoncés, la limite est "
                                  "de 1 Mo.\r\n",
                                  ">Error: Response too large: 2 MB announced, the limit is "
                                  "1 MB.\r\n");
    QVERIFY2(b.f().texteJournal().contains(attendu), qPrintable(b.f().texteJournal()));
}

void TestLanguesPrincipale::boiteGalerie() {
    const QString fermee = adresseFermee();
    QVERIFY(!fermee.isEmpty());
    Banc b;
    // Opened with show(), not exec(), so the call returns and the test can fill in and click the
    // box itself, with no need of litBoite().
    ChoixGalerie d(&b.f());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.windowTitle(), selon("Galerie", "Gallery"));
    // The field carries its label's words, since it has no text of its own to announce.
    QCOMPARE(controle<QLineEdit>(&d, "champAdresseGalerie")->accessibleName(),
             selon("Adresse du serveur :", "Server address:"));
    QCOMPARE(controle<QPushButton>(&d, "boutonOk")->text(), QStringLiteral("OK"));
    QCOMPARE(controle<QPushButton>(&d, "boutonAnnuler")->text(), selon("Annuler", "Cancel"));
    // Refused: the reason shows in the box, whole.
    controle<QLineEdit>(&d, "champAdresseGalerie")->setText(fermee);
    controle<QPushButton>(&d, "boutonOk")->click();
    // Lets pending events run, so the label and the layout have taken in the message before texts
    // are compared and cuts are measured.
    QApplication::processEvents();
    // An equality: unlike the main window's log, the box gives the reason without the advice to
    // choose another gallery, which the user is already doing.
    QCOMPARE(controle<QLabel>(&d, "erreurGalerie")->text(),
             selon("Erreur : Connexion refusée par %1.", "Error: Connection refused by %1.")
                 .arg(fermee));
    const QStringList coupes = textesCoupes(&d);
    QVERIFY2(coupes.isEmpty(), qPrintable(coupes.join(QLatin1Char('\n'))));
    if (!anglais())
        return;
    const QStringList restes = textesRestesEnFrancais(textesVus(&d));
    QVERIFY2(restes.isEmpty(), qPrintable(restes.join(QLatin1Char('\n'))));
    // "OK" reads the same in both languages and the gallery's address is data, so both may stay
    // untranslated.
    const QStringList nonTraduits =
        textesNonTraduits(QStringLiteral("en"), [&] { return new ChoixGalerie(&b.f()); },
                          {QStringLiteral("OK"), serveur::adresseGalerie()});
    QVERIFY2(nonTraduits.isEmpty(), qPrintable(nonTraduits.join(QLatin1Char('\n'))));
}

// Opens each box in turn from a single window, through the action or button a user would reach it
// by, and has litBoite() read and answer it.
void TestLanguesPrincipale::boitesDeLaFenetre() {
    Banc b;
    FenetrePrincipale& f = b.f();
    // One box to open: a name for failure messages, how to open it, the answer to give and what it
    // must show. `reponse` matters only for message boxes; the link and gallery boxes are
    // cancelled in any case.
    struct Attendue {
        const char* nom;
        std::function<void()> ouvre;
        QMessageBox::StandardButton reponse;
        QString titre, texte;
        QStringList boutons;
    };
    const QStringList ok{QStringLiteral("OK")};
    const QString cheminFavori = QStringLiteral("Animaux > Chats > 007");
    // The lambdas hold references to the bench, the window and the favourite's path, which all
    // outlive the loop. The cases share one window and run in this order, so what one changes
    // stays for those after it; the quit box is answered No to keep that window open.
    const QList<Attendue> boites{
        {"A propos", [&] { b.action(QStringLiteral("actionAPropos"))->trigger(); }, QMessageBox::Ok,
         selon("A propos de...", "About Lumenar ASCII"),
         QStringLiteral("Lumenar ASCII\r\n") +
             selon("Navigateur des galeries de dessins ASCII — ZaqStudio.",
                   "ASCII art gallery browser — ZaqStudio."),
         ok},
        {"Quitter", [&] { b.action(QStringLiteral("actionQuitter"))->trigger(); }, QMessageBox::No,
         selon("Quitter ?", "Quit?"), selon("Êtes-vous sûr ?", "Are you sure?"),
         anglais() ? QStringList{QStringLiteral("&Yes"), QStringLiteral("&No")}
                   : QStringList{QStringLiteral("&Oui"), QStringLiteral("&Non")}},
        {"lien", [&] { b.action(QStringLiteral("actionExecuterLien"))->trigger(); },
         QMessageBox::Cancel, selon("&Executer un lien...", "&Open a Link..."),
         selon("Entrez le lien :", "Enter the link:"),
         QStringList{QStringLiteral("OK"), selon("Annuler", "Cancel")}},
        {"recherche sans connexion", [&] { controle<QPushButton>(&f, "boutonRecherche")->click(); },
         QMessageBox::Ok, QStringLiteral("Lumenar ASCII"),
         selon("Vous devez être connecté.", "You must be connected."), ok},
        {"favori sans connexion",
         [&] {
             // The favourite is added first so that the button has something to open; with no
             // connection, the box must then be error 99.
             hote(f).ajouteFavori(cheminFavori);
             controle<QPushButton>(&f, "boutonFavoris")->click();
         },
         QMessageBox::Ok, selon("Erreur n°99", "Error 99"),
         selon("Vous devez être connecté.", "You must be connected."), ok},
        {"Galerie...", [&] { b.action(QStringLiteral("actionGalerie"))->trigger(); },
         QMessageBox::Cancel, selon("Galerie", "Gallery"), QString(),
         QStringList{QStringLiteral("OK"), selon("Annuler", "Cancel")}},
        {"journal sans éditeur",
         [&] {
             // Tells the bench to make the launch of an external program fail, which is what
             // brings up error 53. It stays set from here on, and this is the last case.
             b.demarrageReussi = false;
             b.action(QStringLiteral("actionJournalGaleries"))->trigger();
         },
         QMessageBox::Ok, selon("Erreur n°53", "Error 53"),
         selon("Impossible de lancer le programme « xdg-open ».",
               "Cannot start the program “xdg-open”."),
         ok},
    };
    for (const Attendue& a : boites) {
        const BoiteVueEnEntier v = litBoite(a.ouvre, a.reponse);
        // Without this check, a box that never opened would show up as a wrong title.
        QVERIFY2(v.vue, a.nom);
        QCOMPARE(v.titre, a.titre);
        QCOMPARE(v.texte, a.texte);
        // Both lists are sorted as copies: what counts is which buttons there are, not the order
        // the platform puts them in.
        QStringList boutons = v.boutons;
        boutons.sort();
        QStringList attendus = a.boutons;
        attendus.sort();
        QCOMPARE(boutons, attendus);
        QVERIFY2(v.coupes.isEmpty(), qPrintable(v.coupes.join(QLatin1Char('\n'))));
        if (anglais())
            QVERIFY2(v.restesEnFrancais.isEmpty(),
                     qPrintable(v.restesEnFrancais.join(QLatin1Char('\n'))));
    }
    // "Non": the window stays.
    QVERIFY(f.isVisible());
}

// "cas" is either a keyword for one of the erreurs:: functions or, in the last three rows, a whole
// search result line. The number after the comma gives the kind: 0 category, 1 sub-category, 2
// drawing.
void TestLanguesPrincipale::descriptions_data() {
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QString>("francais");
    QTest::addColumn<QString>("english");
    QTest::newRow("mémoire") << "memoire" << QStringLiteral("Mémoire insuffisante.")
                             << QStringLiteral("Out of memory.");
    QTest::newRow("indice") << "indice"
                            << QStringLiteral("L'indice n'appartient pas à la sélection.")
                            << QStringLiteral("Index out of range.");
    QTest::newRow("non connecté") << "nonConnecte" << QStringLiteral("Vous devez être connecté.")
                                  << QStringLiteral("You must be connected.");
    QTest::newRow("fichier") << "fichier"
                             << QStringLiteral("Erreur d'accès au fichier « /tmp/a b » : refusé")
                             << QStringLiteral("Cannot access the file “/tmp/a b”: refusé");
    QTest::newRow("catégorie trouvée")
        << "Animaux,0" << QStringLiteral("Catégorie") << QStringLiteral("Category");
    QTest::newRow("sous-catégorie trouvée")
        << "Animaux/Chats,1" << QStringLiteral("Sous-catégorie") << QStringLiteral("Subcategory");
    QTest::newRow("dessin trouvé")
        << "Animaux/Chats/7.txt,2" << QStringLiteral("Dessin") << QStringLiteral("Drawing");
}

void TestLanguesPrincipale::descriptions() {
    QFETCH(QString, cas);
    QFETCH(QString, francais);
    QFETCH(QString, english);
    QString vu;
    // Keywords are tried first and anything else is read as a result line. If that reading gives
    // nothing, the text stays empty and the comparison below fails.
    if (cas == QLatin1String("memoire"))
        vu = erreurs::memoireInsuffisante().description;
    else if (cas == QLatin1String("indice"))
        vu = erreurs::indiceHorsLimites().description;
    else if (cas == QLatin1String("nonConnecte"))
        vu = erreurs::nonConnecte().description;
    else if (cas == QLatin1String("fichier"))
        // The system's words stay the system's.
        vu = erreurs::fichier(QStringLiteral("/tmp/a b"), QStringLiteral("refusé")).description;
    else if (const auto r = lisLigneResultat(cas))
        vu = r->type;
    QCOMPARE(vu, anglais() ? english : francais);
}

// The test class is declared in this source file, so the code moc generates for it is included
// here, after the class.
LUMENAR_TEST_MAIN(TestLanguesPrincipale)
#include "test_langues_principale.moc"
