// SPDX-License-Identifier: GPL-3.0-or-later
#include "banc.h"
#include "drawing/fenetredessin.h"
#include "gallery/fichiers.h"
#include "gallery/serveur.h"
#include "platform/reglages.h"
#include "testmain.h"
#include "texte.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QtTest>

#include <functional>

namespace {
// Settings group under which the tests store the ZAQ editor's folder (Chemin) and program name
// (NomEXE); init clears it before each test.
const QString kG = QStringLiteral("General");

// Runs `action` on the next modal dialog or popup of kind T, from the event loop.
template <typename T> void quand(std::function<void(T*)> action) {
    // The timer has no parent because it must outlive this call: a test arms it first, then
    // triggers the action that blocks inside a menu's or dialog's own event loop, where the
    // timeouts still arrive. Lambdas may capture the test's locals by reference as long as that
    // blocking call returns before they go out of scope.
    auto* minuterie = new QTimer;
    minuterie->setInterval(20);
    QObject::connect(minuterie, &QTimer::timeout, minuterie, [minuterie, action] {
        // The popup is looked up first because a QMenu is not reported as a modal widget, and one
        // opened over a dialog is the widget the user is facing.
        QWidget* w = QApplication::activePopupWidget();
        if (!w)
            w = QApplication::activeModalWidget();
        // qobject_cast gives null for a null widget or one of another kind, so the timer keeps
        // polling every 20 ms until a T is on top.
        if (auto* t = qobject_cast<T*>(w)) {
            // Stopped before `action` runs, since the action can spin the event loop again with
            // key presses and a further tick would run it twice. Deletion is deferred because the
            // timer is still emitting its timeout.
            minuterie->stop();
            minuterie->deleteLater();
            action(t);
        }
    });
    minuterie->start();
}

// Creates a do-nothing shell script at `chemin`, parent folders included, that passes for an
// installed program. QVERIFY returns from this helper only, so a failed open marks the test as
// failed but the caller continues.
void executable(const QString& chemin) {
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nexit 0\n");
    f.close();
    // The execute bit is added to the existing permissions rather than replacing them, which keeps
    // the file readable.
    f.setPermissions(f.permissions() | QFile::ExeOwner);
}

// Builds the drawing window most tests start from. The default text has CR LF line ends and an
// accented letter so that line-end conversion and Windows-1252 encoding both show in what is
// copied, saved or printed.
FenetreDessin* fenetre(Banc& b, const QString& texte = QStringLiteral("  /\\_/\\\r\n ( é.o )")) {
    auto* g = new FenetreDessin;
    hote(b.f()).ajouteEnfant(g);
    // The label carries the padded number 007 while the file name carries 7; the link tests depend
    // on the two being kept apart.
    g->affiche(QStringLiteral("Paysages > Montagnes > 007"),
               {.fichier = QStringLiteral("Paysages/Montagnes/7.txt")});
    controle<QTextEdit>(g, "zoneDessin")->setPlainText(texte);
    return g;
}

// Writes `contenu` as another program would, dated `secondes` ahead so that a store caching
// the file by date sees the change.
bool remplace(QFile& f, const QByteArray& contenu, int secondes) {
    // `f` must arrive closed, because QFile refuses to open a file twice; it is closed again on
    // each way out.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool ecrit = f.write(contenu) == contenu.size();
    f.close();
    // Closed and reopened so that buffered bytes are flushed before the date is set; a later flush
    // would overwrite it with the current time. ReadWrite without Truncate keeps the contents, and
    // setFileTime needs an open file.
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const bool date = f.setFileTime(QDateTime::currentDateTime().addSecs(secondes),
                                    QFileDevice::FileModificationTime);
    f.close();
    return ecrit && date;
}

// Gives each test a start with no editor configured. The "absent" row of etatDuMenu and
// editeurZaqSansNomExe write nothing for the key they expect to be missing, so they depend on
// this.
void effaceReglagesEditeur() {
    Banc::effaceReglages(kG);
    Banc::effaceReglages(QStringLiteral("Lumenar/BlocNotes"));
}
} // namespace

// Drives the entries of a drawing window's actions menu and checks what each leaves behind:
// clipboard text, files in the bench's folder, recorded program starts and message boxes. Each
// test builds its own Banc and window, prepares the reply to an expected message with repond()
// before triggering the action, then reads the results. Dialogs and menus block the trigger, so
// their handler is armed through quand beforehand. Slots ending in _data supply the rows of the
// slot of the same name.
class TestActions : public QObject {
    Q_OBJECT
private slots:
    void init() {
        effaceReglagesEditeur();
        // A clock stuck at 3600 makes print job names predictable (3600.kopi) and puts two jobs of
        // one test in the same second.
        serveur::remplaceHorloge([] { return 3600; });
    }
    // Runs after each row even when it failed, so the fixed clock does not carry over.
    void cleanup() { serveur::remplaceHorloge({}); }

    void liens_data();
    void liens();
    void lienNomTropCourt();
    void etatDuMenu_data();
    void etatDuMenu();
    void choixDansLeMenu();
    void copieTexteApresZoom();
    void copieEnFinsDeLigneLF_data();
    void copieEnFinsDeLigneLF();
    void enregistre();
    void enregistreExtension_data();
    void enregistreExtension();
    void enregistreAnnule();
    void fichierTemporaireEchoue();
    void imprime();
    void imprimeSansKopi();
    void editeurZaq();
    void editeurZaqSansNomExe();
    void editeurZaqReglagesDeLEditeur_data();
    void editeurZaqReglagesDeLEditeur();
    void blocNotes();
};

void TestActions::liens_data() {
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("lien");
    QTest::addColumn<QString>("html");
    // The link is the file path without its .txt; the HTML label is the last part of the tag, here
    // 007 from "Paysages > Montagnes > 007".
    QTest::newRow("usuel") << "Paysages/Montagnes/7.txt"
                           << "Paysages > Montagnes > 007"
                           << "zaq://Paysages/Montagnes/7"
                           << "<a href=\"zaq://Paysages/Montagnes/7\">007</a>";
    // Without a " > " the whole tag becomes the label, trimmed of its outer spaces.
    QTest::newRow("tag sans chevron") << "a/b/1.txt"
                                      << "  Mon dessin  "
                                      << "zaq://a/b/1"
                                      << "<a href=\"zaq://a/b/1\">Mon dessin</a>";
    // The plain link keeps its characters raw, while the HTML form must escape &, <, > and quotes
    // in both the href and the label: x&y"<z becomes x&amp;y&quot;&lt;z.
    QTest::newRow("entités")
        << "A&B/\"C\"/<1>.txt"
        << "A&B > \"C\" > x&y\"<z"
        << "zaq://A&B/\"C\"/<1>"
        << "<a href=\"zaq://A&amp;B/&quot;C&quot;/&lt;1&gt;\">x&amp;y&quot;&lt;z</a>";
}

void TestActions::liens() {
    QFETCH(QString, fichier);
    QFETCH(QString, tag);
    QFETCH(QString, lien);
    QFETCH(QString, html);
    Banc b;
    FenetreDessin* g = fenetre(b);
    // Replaces the path and file set by fenetre with those of the row, so both links must come
    // from the latest call.
    g->affiche(tag, {.fichier = fichier});
    b.repondeur.repond();
    controle<QAction>(g, "actionCopierLien")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), lien);
    // The message repeats exactly what went to the clipboard, so it is built from the same
    // expected string.
    QCOMPARE(b.repondeur.derniere().texte, QStringLiteral("Copié. (") + lien + QLatin1Char(')'));
    QCOMPARE(b.repondeur.derniere().titre, QStringLiteral("Lumenar ASCII"));
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Information);
    b.repondeur.repond();
    controle<QAction>(g, "actionCopierLienHtml")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), html);
    QCOMPARE(b.repondeur.derniere().texte, QStringLiteral("Copié. (") + html + QLatin1Char(')'));
}

void TestActions::lienNomTropCourt() {
    Banc b;
    FenetreDessin* g = fenetre(b);
    // "abc" has three characters, fewer than the four of ".txt", so there is no extension to take
    // off and the copy must end in error 5 instead of a link.
    g->affiche(g->chemin(), {.fichier = QStringLiteral("abc")});
    b.repondeur.repond();
    controle<QAction>(g, "actionCopierLien")->trigger();
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Critical);
    QCOMPARE(b.repondeur.derniere().titre, QStringLiteral("Erreur n°5"));
}

void TestActions::etatDuMenu_data() {
    QTest::addColumn<int>("chemin"); // 0 missing, 1 empty, 2 set
    QTest::addColumn<bool>("zaq");
    // A missing path and an empty one must both leave the ZAQ entry disabled; only a non-empty one
    // enables it. The row "défini" names a folder the test does not create.
    QTest::newRow("absent") << 0 << false;
    QTest::newRow("vide") << 1 << false;
    QTest::newRow("défini") << 2 << true;
}

void TestActions::etatDuMenu() {
    QFETCH(int, chemin);
    QFETCH(bool, zaq);
    if (chemin > 0)
        reglages::ecrit(kG, QStringLiteral("Chemin"),
                        chemin == 2 ? QStringLiteral("/opt/zaq/") : QString());
    Banc b;
    FenetreDessin* g = fenetre(b);
    QGuiApplication::clipboard()->setText(QStringLiteral("avant"));
    // zaqActif starts as the opposite of the expected value, so the later comparison cannot pass
    // unless the menu handler really read the entry.
    bool vu = false, zaqActif = !zaq, enregistrerActif = false, memeMenu = false;
    QPoint position;
    // Armed before the click, because the menu is open while click() runs. The handler gathers
    // values and the checks come after, once Escape has closed the menu.
    quand<QMenu>([&](QMenu* m) {
        vu = true;
        position = m->pos();
        // The menu on screen must be the window's own menuActions, the one whose entries other
        // tests trigger directly.
        memeMenu = m == g->findChild<QMenu*>(QStringLiteral("menuActions"));
        zaqActif = m->findChild<QAction*>(QStringLiteral("actionOuvrirZaq"))->isEnabled();
        enregistrerActif = m->findChild<QAction*>(QStringLiteral("actionEnregistrer"))->isEnabled();
        QTest::keyClick(m, Qt::Key_Escape);
    });
    controle<QPushButton>(g, "boutonActions")->click();
    QVERIFY(vu);
    QVERIFY(memeMenu);
    QCOMPARE(zaqActif, zaq);
    QVERIFY(enregistrerActif);
    // Escape chooses nothing and runs nothing.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("avant"));
    QCOMPARE(b.repondeur.vues().size(), 0);
    // The menu opens at the button's lower left corner: point (0, height) of the button, mapped to
    // the screen.
    QCOMPARE(position,
             controle<QPushButton>(g, "boutonActions")
                 ->mapToGlobal(QPoint(0, controle<QPushButton>(g, "boutonActions")->height())));
}

void TestActions::choixDansLeMenu() {
    Banc b;
    FenetreDessin* g = fenetre(b);
    quand<QMenu>([&](QMenu* m) {
        // Return runs the highlighted entry, so the entry is made active first.
        m->setActiveAction(m->findChild<QAction*>(QStringLiteral("actionCopierLien")));
        QTest::keyClick(m, Qt::Key_Return);
    });
    b.repondeur.repond();
    controle<QPushButton>(g, "boutonActions")->click();
    // The message is waited for, since the chosen entry may run after the click has returned.
    QTRY_COMPARE(b.repondeur.vues().size(), 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("zaq://Paysages/Montagnes/7"));
}

void TestActions::copieTexteApresZoom() {
    Banc b;
    FenetreDessin* g = fenetre(b);
    // Two zoom steps change how the drawing is shown; the copied text must keep its spaces and
    // characters, and no message may appear.
    controle<QPushButton>(g, "boutonZoomPlus")->click();
    controle<QPushButton>(g, "boutonZoomPlus")->click();
    controle<QAction>(g, "actionCopier")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("  /\\_/\\\n ( é.o )"));
    QCOMPARE(b.repondeur.vues().size(), 0);
}

// "Copier..." ends the lines with LF, as the programs the text is pasted into expect, from the
// rich-text box and from the large view; the drawing saved keeps CR LF.
void TestActions::copieEnFinsDeLigneLF_data() {
    QTest::addColumn<QString>("dessin");
    QTest::newRow("dessin") << QStringLiteral(" /\\\r\n/__\\\r\n\r\nfin");
    // One character more than kLigneMax, the shortest line that goes past the limit and so selects
    // the large view. Both rows also hold an empty line, which must survive the copy.
    QTest::newRow("grand dessin") << QString(FenetreDessin::kLigneMax + 1, u'x') +
                                         QStringLiteral("\r\n/__\\\r\n\r\nfin");
}

void TestActions::copieEnFinsDeLigneLF() {
    QFETCH(QString, dessin);
    Banc b;
    FenetreDessin* g = fenetre(b);
    g->afficheDessin(dessin);
    // The window itself still gives back CR LF; the conversion to LF belongs to the copy alone.
    QCOMPARE(g->texte(), dessin);
    controle<QAction>(g, "actionCopier")->trigger();
    QString attendu = dessin;
    attendu.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(QGuiApplication::clipboard()->text(), attendu);
    // Also catches a CR left without its LF, whatever the replacement above did to the expected
    // text.
    QVERIFY(!QGuiApplication::clipboard()->text().contains(u'\r'));
    QCOMPARE(g->sauveDessin(b.dossier() + QStringLiteral("copie.txt")),
             b.dossier() + QStringLiteral("copie.txt"));
    // Saving ends the file with a CR LF: the last line "fin" has none in the drawing and gets one
    // in the file.
    QCOMPARE(b.litOctets(QStringLiteral("copie.txt")),
             texte::versAnsi(dessin + QStringLiteral("\r\n")));
}

void TestActions::enregistre() {
    Banc b;
    FenetreDessin* g = fenetre(b);
    const QString cible = b.dossier() + QStringLiteral("mon dessin");
    QString titre;
    QStringList filtres;
    bool enregistrement = false, confirme = false;
    QString suffixe = QStringLiteral("?");
    QStringList boutons;
    // The handler only records the dialog's properties. Comparing inside it would return from the
    // lambda with the dialog still open and the test blocked.
    quand<QFileDialog>([&](QFileDialog* d) {
        titre = d->windowTitle();
        // Mnemonic ampersands are removed from the button texts so that they compare as the user
        // reads them.
        if (auto* boite = d->findChild<QDialogButtonBox*>())
            for (QAbstractButton* bouton : boite->buttons())
                boutons << bouton->text().remove(QLatin1Char('&'));
        filtres = d->nameFilters();
        enregistrement = d->acceptMode() == QFileDialog::AcceptSave;
        // The option is a negative one: when it is off, the dialog asks before replacing a file.
        confirme = !d->testOption(QFileDialog::DontConfirmOverwrite);
        suffixe = d->defaultSuffix();
        // Typed into the dialog's own name box, as a user would.
        auto* nom = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Without the name box nothing could be typed, so the dialog is closed to let trigger()
        // return and the checks fail normally.
        if (!nom) {
            d->reject();
            return;
        }
        nom->setText(cible);
        QTest::keyClick(nom, Qt::Key_Return);
        // If Return did not get the name accepted, the dialog is still up and would block the test
        // for good.
        if (d->isVisible())
            d->reject();
    });
    controle<QAction>(g, "actionEnregistrer")->trigger();
    QCOMPARE(titre, QStringLiteral("Fichier texte destination..."));
    QCOMPARE(filtres, QStringList{QStringLiteral("Fichier TXT (*.txt)")});
    QVERIFY(enregistrement);
    QVERIFY(confirme);
    QCOMPARE(suffixe, QStringLiteral("txt"));
    // Qt's own dialog speaks French.
    boutons.sort();
    // Button order depends on the platform's layout, hence the sort before comparing.
    QCOMPARE(boutons, QStringList({"Annuler", "Enregistrer"}));
    // Typed without an extension: the filter's is added; Windows-1252 and CR LF.
    QCOMPARE(b.litOctets(QStringLiteral("mon dessin.txt")),
             QByteArray("  /\\_/\\\r\n ( \xe9.o )\r\n"));
    // The extension must be in the one file written, with no second file under the bare name.
    QVERIFY(!QFile::exists(cible));
}

// A name typed without an extension takes the filter's; one typed with an extension keeps
// it, whichever it is.
void TestActions::enregistreExtension_data() {
    QTest::addColumn<QString>("tape");
    QTest::addColumn<QString>("ecrit");
    QTest::newRow("sans") << QStringLiteral("minou") << QStringLiteral("minou.txt");
    QTest::newRow(".txt") << QStringLiteral("minou.txt") << QStringLiteral("minou.txt");
    QTest::newRow("autre") << QStringLiteral("minou.asc") << QStringLiteral("minou.asc");
}

void TestActions::enregistreExtension() {
    QFETCH(QString, tape);
    QFETCH(QString, ecrit);
    Banc b;
    FenetreDessin* g = fenetre(b);
    quand<QFileDialog>([&](QFileDialog* d) {
        // The row's name is relative, so the dialog is first moved to the bench's folder, where
        // the result is looked for.
        d->setDirectory(b.dossier());
        auto* nom = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!nom) {
            d->reject();
            return;
        }
        nom->setText(tape);
        QTest::keyClick(nom, Qt::Key_Return);
        if (d->isVisible())
            d->reject();
    });
    controle<QAction>(g, "actionEnregistrer")->trigger();
    QCOMPARE(b.litOctets(ecrit), QByteArray("  /\\_/\\\r\n ( \xe9.o )\r\n"));
    // The wildcard would also show a doubled extension such as minou.asc.txt; exactly one file may
    // match.
    const QStringList presents = QDir(b.dossier()).entryList({QStringLiteral("minou*")});
    QCOMPARE(presents, QStringList{ecrit});
}

void TestActions::enregistreAnnule() {
    Banc b;
    FenetreDessin* g = fenetre(b);
    // Cancelling is an ordinary choice: no message and no text file may follow.
    quand<QFileDialog>([](QFileDialog* d) { d->reject(); });
    controle<QAction>(g, "actionEnregistrer")->trigger();
    QCOMPARE(b.repondeur.vues().size(), 0);
    QCOMPARE(QDir(b.dossier()).entryList({QStringLiteral("*.txt")}), QStringList());
}

void TestActions::fichierTemporaireEchoue() {
    Banc b;
    FenetreDessin* g = fenetre(b);
    // A folder bearing the temporary file's name makes opening that file for writing fail,
    // whatever rights the user has.
    QVERIFY(QDir(b.dossier()).mkdir(QStringLiteral("Dessin ASCII.txt")));
    b.repondeur.repond();
    // An empty path means the temporary file "Dessin ASCII.txt" in the bench's folder; on failure
    // the returned path is empty, after an error message.
    QCOMPARE(g->sauveDessin(QString()), QString());
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Critical);
    QVERIFY(b.repondeur.derniere().titre.startsWith(QStringLiteral("Erreur n°")));
}

void TestActions::imprime() {
    Banc b;
    executable(b.dossier() + QStringLiteral("kopi"));
    FenetreDessin* g = fenetre(b);
    controle<QPushButton>(g, "boutonZoomPlus")->click(); // the job is the same whatever the zoom
    controle<QAction>(g, "actionImprimer")->trigger();
    controle<QTextEdit>(g, "zoneDessin")->setPlainText(QStringLiteral("second"));
    controle<QAction>(g, "actionImprimer")->trigger();
    const QString j1 = b.dossier() + QStringLiteral("3600.kopi");
    const QString j2 = b.dossier() + QStringLiteral("3600-2.kopi");
    // A job is a font header followed directly by the drawing in Windows-1252 (é is byte E9), with
    // CR LF ends and a final one added.
    QCOMPARE(b.litOctets(QStringLiteral("3600.kopi")),
             QByteArray("[Lucida Console:8]  /\\_/\\\r\n ( \xe9.o )\r\n"));
    // Both jobs fall in second 3600, so the second takes the suffix -2 instead of overwriting the
    // first, whose contents are checked just above.
    QCOMPARE(b.litOctets(QStringLiteral("3600-2.kopi")),
             QByteArray("[Lucida Console:8]second\r\n"));
    QCOMPARE(b.demarres.size(), 2);
    QCOMPARE(b.demarres[0].programme, b.dossier() + QStringLiteral("kopi"));
    QCOMPARE(b.demarres[0].arguments, QStringList{j1});
    QCOMPARE(b.demarres[1].arguments, QStringList{j2});
    QCOMPARE(b.repondeur.vues().size(), 0);
}

void TestActions::imprimeSansKopi() {
    Banc b;
    FenetreDessin* g = fenetre(b);
    // No kopi program is created here, so the start has to fail and a warning is expected.
    b.repondeur.repond();
    controle<QAction>(g, "actionImprimer")->trigger();
    QCOMPARE(b.repondeur.derniere().texte, QStringLiteral("Impossible de lancer l'impression !"));
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Warning);
    QVERIFY(b.repondeur.derniere().titre.startsWith(QStringLiteral("Erreur n°")));
    // The job already written stays.
    QVERIFY(QFile::exists(b.dossier() + QStringLiteral("3600.kopi")));
    QCOMPARE(b.demarres.size(), 0);
}

void TestActions::editeurZaq() {
    Banc b;
    executable(b.dossier() + QStringLiteral("zaq/Editeur ZAQ"));
    // The path ends with a slash because the program is Chemin followed by NomEXE. The name
    // contains a space, which must stay inside the program name and not split into arguments.
    reglages::ecrit(kG, QStringLiteral("Chemin"), b.dossier() + QStringLiteral("zaq/"));
    reglages::ecrit(kG, QStringLiteral("NomEXE"), QStringLiteral("Editeur ZAQ"));
    FenetreDessin* g = fenetre(b);
    controle<QAction>(g, "actionOuvrirZaq")->trigger();
    QCOMPARE(b.demarres.size(), 1);
    QCOMPARE(b.demarres[0].programme, b.dossier() + QStringLiteral("zaq/Editeur ZAQ"));
    // The editor opens the temporary copy of the drawing, given as its one argument; the file must
    // be written by the time it starts.
    QCOMPARE(b.demarres[0].arguments,
             QStringList{b.dossier() + QStringLiteral("Dessin ASCII.txt")});
    QCOMPARE(b.litOctets(QStringLiteral("Dessin ASCII.txt")),
             QByteArray("  /\\_/\\\r\n ( \xe9.o )\r\n"));
}

void TestActions::editeurZaqSansNomExe() {
    Banc b;
    // The folder exists but no program name is set, so the error comes from the missing NomEXE and
    // nothing may be started.
    QVERIFY(QDir(b.dossier()).mkdir(QStringLiteral("zaq")));
    reglages::ecrit(kG, QStringLiteral("Chemin"), b.dossier() + QStringLiteral("zaq/"));
    FenetreDessin* g = fenetre(b);
    b.repondeur.repond();
    controle<QAction>(g, "actionOuvrirZaq")->trigger();
    QCOMPARE(b.demarres.size(), 0);
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Critical);
    QVERIFY(b.repondeur.derniere().titre.startsWith(QStringLiteral("Erreur n°")));
}

void TestActions::editeurZaqReglagesDeLEditeur_data() {
    QTest::addColumn<QByteArray>("groupe");
    // What the editor writes, and what the settings store itself writes for "General".
    QTest::newRow("[General]") << QByteArray("[General]");
    // QSettings keeps [General] for keys without a group and writes a group really called General
    // as [%General]; both spellings must be read as the same group.
    QTest::newRow("[%General]") << QByteArray("[%General]");
}

// The editor writes its keys into the file itself, while the browser runs.
void TestActions::editeurZaqReglagesDeLEditeur() {
    QFETCH(QByteArray, groupe);
    Banc b;
    executable(b.dossier() + QStringLiteral("zaq/Editeur ZAQ"));
    // Asks QSettings for the location of its native user file, so the test edits the very file the
    // settings are kept in.
    const QString fichier = QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                      QStringLiteral("ZaqStudio"), QStringLiteral("ZaqStudio"))
                                .fileName();
    QFile f(fichier);
    // Earlier contents are kept to be put back at the end; they stay empty when the file does not
    // exist yet.
    QByteArray avant;
    if (f.open(QIODevice::ReadOnly))
        avant = f.readAll();
    f.close();
    QVERIFY(QDir().mkpath(QFileInfo(fichier).absolutePath()));
    // The leading newline keeps the group header on a line of its own even if the earlier contents
    // do not end with one. The folder is encoded as the file system does, since the file is
    // written as raw bytes.
    const QByteArray ecrit = avant + "\n" + groupe + "\nChemin=" + QFile::encodeName(b.dossier()) +
                             "zaq/\nNomEXE=Editeur ZAQ\n";
    // Dated 5 seconds ahead; the restoring write at the end uses 10, so the two never share a date
    // and each is seen as a change.
    QVERIFY(remplace(f, ecrit, 5));

    QCOMPARE(reglages::lit(kG, QStringLiteral("Chemin")), b.dossier() + QStringLiteral("zaq/"));
    QCOMPARE(reglages::lit(kG, QStringLiteral("NomEXE")), QStringLiteral("Editeur ZAQ"));
    FenetreDessin* g = fenetre(b);
    controle<QAction>(g, "actionOuvrirZaq")->trigger();
    QCOMPARE(b.demarres.size(), 1);
    QCOMPARE(b.demarres[0].programme, b.dossier() + QStringLiteral("zaq/Editeur ZAQ"));
    // Reading wrote nothing.
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), ecrit);
    f.close();
    // A setting of the browser's own, written after, leaves the editor's keys readable.
    reglages::ecrit(QStringLiteral("Lumenar"), QStringLiteral("EXP"), QStringLiteral("1"));
    QCOMPARE(reglages::lit(kG, QStringLiteral("NomEXE")), QStringLiteral("Editeur ZAQ"));

    // The editor's keys are the editor's: gone from the file before the next test.
    QVERIFY(remplace(f, avant, 10));
    // An empty value shows that the store read the restored file again and kept nothing of the
    // editor's path.
    QCOMPARE(reglages::lit(kG, QStringLiteral("Chemin")), QString());
}

void TestActions::blocNotes() {
    Banc b;
    executable(b.dossier() + QStringLiteral("editeur"));
    // Here one setting holds the program's full path, unlike the ZAQ editor's folder and name
    // pair.
    reglages::ecrit(QStringLiteral("Lumenar"), QStringLiteral("BlocNotes"),
                    b.dossier() + QStringLiteral("editeur"));
    FenetreDessin* g = fenetre(b);
    controle<QAction>(g, "actionOuvrirBlocNotes")->trigger();
    QCOMPARE(b.demarres.size(), 1);
    QCOMPARE(b.demarres[0].programme, b.dossier() + QStringLiteral("editeur"));
    QCOMPARE(b.demarres[0].arguments,
             QStringList{b.dossier() + QStringLiteral("Dessin ASCII.txt")});
}

LUMENAR_TEST_MAIN(TestActions)
#include "test_actions.moc"
