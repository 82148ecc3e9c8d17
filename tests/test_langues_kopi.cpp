// SPDX-License-Identifier: GPL-3.0-or-later
// kopi, its boxes, the two programs' --help and the desktop files in the system's language: run
// under several LANG by ctest, each run saying which language it expects.
#include "demarrage.h"
#include "fenetreapercu.h"
#include "kopi_fenetres.h"
#include "lanceurapercu.h"
#include "langues.h"
#include "montage.h"
#include "outils.h"
#include "pdfcups.h"
#include "repondeur.h"
#include "testmain.h"
#include "traduction.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

#include <unistd.h>

using namespace lumenar::test;

namespace {

// Installed by initTestCase and put back by cleanup in place of the machine's own printers.
// "Bureau" also appears in the expected text of the "imprimante introuvable" row, and both names
// are exempted in toutEstTraduit, so renaming one or changing their order reaches beyond this
// line.
const QStringList kImprimantes{QStringLiteral("Bureau"), QStringLiteral("Atelier")};

// Empty when the variable is not set, which initTestCase takes as a run outside ctest.
QString langueAttendue() {
    return qEnvironmentVariable("LUMENAR_LANGUE_ATTENDUE");
}
// Exactly "en" selects the English column of the data tables; any other value selects the French
// one. A third language would need its own column as well as a new ctest run.
bool enAnglais() {
    return langueAttendue() == QLatin1String("en");
}

// The language the system asks for, as kopi's main() installs it: the tests' own translators
// taken out first.
QString installeLangueDuSysteme() {
    // A translator left installed would still be asked for each text the new language lacks, so a
    // French run could show English left over from an earlier test.
    retireTraductions();
    // Gives back the code of the language really installed. Callers compare it with
    // langueAttendue() before they read any text, so a wrong language fails there and not as a
    // puzzling text difference.
    return traduction::installeLangue(*QCoreApplication::instance());
}

// Opens the preview on a three-line drawing and returns the window the launcher holds. The result
// is null when no window came up, which boites() relies on for the case without printers; the
// other tests check it before use.
FenetreApercu* ouvreApercu(LanceurApercu& lanceur) {
    lanceur.ouvre(QStringLiteral("  /\\_/\\\r\n ( o.o )\r\n  > ^ <\r\n"),
                  QStringLiteral("Lucida Console"), 8.0f);
    return lanceur.fenetre();
}

// Combo box entries wider than the room their box gives the text.
QStringList elementsCoupes(const QWidget* racine) {
    // One line for each entry that is too wide. An entry that needs 72 pixels in a field of 60 is
    // reported as "name : « text » (72 × 60)"; an empty list means that everything fits.
    QStringList coupes;
    for (const QComboBox* c : racine->findChildren<QComboBox*>()) {
        if (!c->isVisible())
            continue;
        // The box's whole width is not what the text gets: the style keeps part of it for the
        // frame and the arrow. The option is filled by hand so that the style can be asked for the
        // text field alone; initFrom() sets only what all widgets share, so "editable" has to be
        // added.
        QStyleOptionComboBox option;
        option.initFrom(c);
        option.editable = c->isEditable();
        const int dispo =
            c->style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c)
                .width();
        // Goes through all the entries, not just the one showing, so that a long translation
        // nobody has selected is still found. An entry exactly as wide as the field counts as
        // fitting.
        for (int i = 0; i < c->count(); ++i) {
            const int besoin = c->fontMetrics().horizontalAdvance(c->itemText(i));
            if (besoin > dispo)
                coupes.append(QStringLiteral("%1 : « %2 » (%3 × %4)")
                                  .arg(c->objectName(), c->itemText(i))
                                  .arg(besoin)
                                  .arg(dispo));
        }
    }
    return coupes;
}

// Controls of the toolbar that overlap, but for the zoom's label between the "+" and "-"
// buttons, which the toolbar's plan lays a few pixels over both in every language.
QStringList chevauchements(const QWidget* barre) {
    // Direct children only: their geometries are all relative to the bar, so they can be compared
    // without mapping. Hidden controls are left out since they cover nothing on screen.
    QList<const QWidget*> controles;
    for (const QObject* o : barre->children())
        if (auto* w = qobject_cast<const QWidget*>(o); w && w->isVisible())
            controles.append(w);
    QStringList resultat;
    for (int i = 0; i < controles.size(); ++i)
        for (int j = i + 1; j < controles.size(); ++j) {
            // Both names go in one list so that the exemption below holds whichever of the two
            // controls comes first among the children.
            const QStringList noms{controles[i]->objectName(), controles[j]->objectName()};
            if (noms.contains(QLatin1String("etiquetteZoom")) &&
                (noms.contains(QLatin1String("boutonZoomAvant")) ||
                 noms.contains(QLatin1String("boutonZoomArriere"))))
                continue;
            // Two controls that merely touch do not intersect: one at x = 0 with width 10 and its
            // neighbour at x = 10 share no pixel.
            if (controles[i]->geometry().intersects(controles[j]->geometry()))
                resultat.append(noms.join(QLatin1String(" / ")));
        }
    return resultat;
}

// Two captions of one window that give the same Alt+letter.
QStringList mnemoniquesDeLaFenetre(const QWidget* racine) {
    // Only entries of the sort "texte" are compared; the other sorts textesVus() reports are
    // dropped before mnemoniquesEnDouble() looks for a shared letter.
    QStringList textes;
    for (const TexteVu& t : textesVus(racine))
        if (t.sorte == QLatin1String("texte"))
            textes.append(t.texte);
    return mnemoniquesEnDouble(textes);
}

// A program of the build started on an argument list with a chosen language and no window
// system: what it printed and how it ended.
struct Sortie {
    // False when the program did not start or did not end in time. The exit code and the outputs
    // mean nothing then, so tests check this field first.
    bool fini = false;
    int code = -1;
    // Raw bytes as the program wrote them; aide() decodes the first as UTF-8.
    QByteArray sortie, erreurs;
};
// The child gets the test's own environment with the language and display variables replaced, so
// the result depends on the arguments given here and not on the LANG of the current ctest run.
Sortie lance(const QString& programme, const QStringList& arguments, const QString& lang,
             const QString& language = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL and LC_MESSAGES take precedence over LANG, and LANGUAGE over all of them for
    // messages: one inherited from the caller would hide the language under test. Without the two
    // display variables, no window system can be reached.
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        env.remove(QLatin1String(v));
    // Forces the platform plugin that needs an X server, replacing a value the test run may itself
    // have set. With DISPLAY gone, a program that goes as far as creating its window fails, which
    // is how autreChoseQueLAide() tells that it tried.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("LANG"), lang);
    // Left unset when empty, so that LANG alone decides in those rows.
    if (!language.isEmpty())
        env.insert(QStringLiteral("LANGUAGE"), language);
    p.setProcessEnvironment(env);
    p.start(dossierBinaires() + QLatin1Char('/') + programme, arguments);
    Sortie s;
    // Waits 30 seconds at most. A program still running after that is killed when p is destroyed
    // at the end of this function.
    s.fini = p.waitForFinished(30000);
    s.code = p.exitCode();
    s.sortie = p.readAllStandardOutput();
    s.erreurs = p.readAllStandardError();
    return s;
}

// The values of one key of a desktop entry's group: "" for the untranslated one, then each
// "[xx]" language.
QMap<QString, QString> valeursDe(const QString& fichier, const QString& cle) {
    // Stays empty when the file cannot be opened; the comparison with the expected languages then
    // fails instead of passing on nothing. A key met twice for one language keeps its last value.
    QMap<QString, QString> valeurs;
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return valeurs;
    // "Comment[en]=Browse" gives "en" as group 2 and "Browse" as group 3; "Comment=Galerie" leaves
    // group 2 empty, which becomes the "" key. The ^ keeps "Name" from matching inside
    // "GenericName".
    const QRegularExpression ligne(QStringLiteral("^%1(\\[([^\\]]+)\\])?=(.*)$").arg(cle));
    while (!f.atEnd()) {
        // chopped(1) takes off the newline readLine() keeps, so each line, the last one included,
        // has to end with one.
        const auto m = ligne.match(QString::fromUtf8(f.readLine()).chopped(1));
        if (m.hasMatch())
            valeurs.insert(m.captured(2), m.captured(3));
    }
    return valeurs;
}

// What a text of the desktop files is given in: "" for the untranslated French, then each
// language the programs have a translation for.
QStringList languesDesFichiersDeBureau() {
    // With translations for "en" and "fr" the result is {"", "en"}: French leaves under its code
    // and comes back as the untranslated value. It is sorted because callers compare it, element
    // by element, with QMap keys or with a list they have sorted.
    QStringList langues = traduction::languesDisponibles();
    langues.removeAll(QStringLiteral("fr"));
    langues.append(QString());
    langues.sort();
    return langues;
}

} // namespace

// The tests that open windows or boxes each install the system's language again, since
// toutEstTraduit() takes the translators out along the way. The --help tests start separate
// programs with a LANG of their own, and the last two only read the packaging files, so those do
// not depend on the language of the run beyond the skip in initTestCase().
class TestLanguesKopi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void langueDuSysteme();
    void fenetre_data();
    void fenetre();
    void fenetreEntiere();
    void toutEstTraduit();
    void boites_data();
    void boites();
    void impressionLancee();
    void aide_data();
    void aide();
    void autreChoseQueLAide_data();
    void autreChoseQueLAide();
    void entreeDeBureau();
    void fichierAppStream();
};

void TestLanguesKopi::initTestCase() {
    // A skip here skips all the tests of the class: without an expected language there is nothing
    // to compare with.
    if (langueAttendue().isEmpty())
        QSKIP("lancé hors de ctest : langue attendue inconnue");
    // From here on the windows list two fixed printers, whatever the machine has.
    FenetreApercu::definitImprimantes([] { return kImprimantes; });
}

// Runs after each test and each data row, failed ones included. boites() installs an empty printer
// list and impressionLancee() the CUPS queue; without the reset, the next window would open with
// those, or not at all.
void TestLanguesKopi::cleanup() {
    fermeFenetresKopi();
    FenetreApercu::definitImprimantes([] { return kImprimantes; });
}

void TestLanguesKopi::langueDuSysteme() {
    QCOMPARE(installeLangueDuSysteme(), langueAttendue());
}

void TestLanguesKopi::fenetre_data() {
    // Object name of the control to read; empty for the window itself.
    QTest::addColumn<QString>("controle");
    // What to read from it: "titre", "nomAccessible", "texte", or a number, which is the index of
    // an entry in a combo box.
    QTest::addColumn<QString>("sorte");
    QTest::addColumn<QString>("francais");
    QTest::addColumn<QString>("anglais");
    // Compared character by character, with the two spaces between "avant" and "impression" in the
    // French title.
    QTest::newRow("titre") << ""
                           << "titre"
                           << "Aperçu avant  impression"
                           << "Print Preview";
    QTest::newRow("zoom avant") << "boutonZoomAvant"
                                << "nomAccessible"
                                << "Zoom avant"
                                << "Zoom in";
    QTest::newRow("zoom arrière") << "boutonZoomArriere"
                                  << "nomAccessible"
                                  << "Zoom arrière"
                                  << "Zoom out";
    QTest::newRow("étiquette de la taille") << "etiquetteTaille"
                                            << "texte"
                                            << "Taille de la police :"
                                            << "Font size:";
    QTest::newRow("liste des tailles") << "listeTailles"
                                       << "nomAccessible"
                                       << "Taille de la police :"
                                       << "Font size:";
    QTest::newRow("étiquette de l'orientation") << "etiquetteOrientation"
                                                << "texte"
                                                << "Orientation :"
                                                << "Orientation:";
    QTest::newRow("liste des orientations") << "listeOrientations"
                                            << "nomAccessible"
                                            << "Orientation :"
                                            << "Orientation:";
    // The same word in both languages, so this row only fixes which entry comes first; the next
    // one shows the translation.
    QTest::newRow("portrait") << "listeOrientations"
                              << "0"
                              << "Portrait"
                              << "Portrait";
    QTest::newRow("paysage") << "listeOrientations"
                             << "1"
                             << "Paysage"
                             << "Landscape";
    QTest::newRow("liste des imprimantes") << "listeImprimantes"
                                           << "nomAccessible"
                                           << "Imprimante"
                                           << "Printer";
    QTest::newRow("imprimer") << "boutonImprimer"
                              << "texte"
                              << "Imprimer"
                              << "Print";
    // No word to translate here: the row fixes the zoom shown when the window opens.
    QTest::newRow("zoom") << "etiquetteZoom"
                          << "texte"
                          << "40%"
                          << "40%";
}

void TestLanguesKopi::fenetre() {
    QFETCH(QString, controle);
    QFETCH(QString, sorte);
    QFETCH(QString, francais);
    QFETCH(QString, anglais);
    QCOMPARE(installeLangueDuSysteme(), langueAttendue());
    LanceurApercu lanceur;
    FenetreApercu* f = ouvreApercu(lanceur);
    QVERIFY(f);
    // An empty name stands for the window, which then goes through the same reading code as its
    // controls.
    QWidget* w = controle.isEmpty() ? f : controleApercu<QWidget>(f, qPrintable(controle));
    // Stays empty for a widget of a type not handled below, and the comparison then fails since no
    // row expects an empty text.
    QString vu;
    // The title and the accessible name are asked for by sort, whatever the widget's type. In the
    // other rows the type decides how to read, and the sort is used only as the entry's index: "1"
    // reads the second entry.
    if (sorte == QLatin1String("titre"))
        vu = w->windowTitle();
    else if (sorte == QLatin1String("nomAccessible"))
        vu = w->accessibleName();
    else if (auto* l = qobject_cast<QLabel*>(w))
        vu = l->text();
    else if (auto* b = qobject_cast<QPushButton*>(w))
        vu = b->text();
    else if (auto* c = qobject_cast<QComboBox*>(w))
        vu = c->itemText(sorte.toInt());
    QCOMPARE(vu, enAnglais() ? anglais : francais);
}

void TestLanguesKopi::fenetreEntiere() {
    // Every text of the window, in the system's language: none left in French under English,
    // none cut, no Alt+letter twice.
    QCOMPARE(installeLangueDuSysteme(), langueAttendue());
    LanceurApercu lanceur;
    FenetreApercu* f = ouvreApercu(lanceur);
    QVERIFY(f);
    // Lets the pending show and layout events be handled first: the checks below read visibility,
    // widths and positions.
    QApplication::processEvents();
    const QList<TexteVu> textes = textesVus(f);
    // With no text found, the checks for leftovers and shared letters would pass without having
    // looked at anything.
    QVERIFY(textes.size() > 10);
    // LUMENAR_CAPTURES=DIR: the window as it shows, to look at.
    const QString captures = qEnvironmentVariable("LUMENAR_CAPTURES");
    // Taken before the checks, so that a run that fails on a cut or overlapping text still leaves
    // its picture.
    if (!captures.isEmpty())
        QVERIFY(f->grab().save(
            QDir(captures).filePath(QStringLiteral("kopi-%1.png").arg(langueAttendue()))));
    // Under French, French texts are the expected ones, so the search makes sense only here.
    if (enAnglais()) {
        const QStringList restes = textesRestesEnFrancais(textes);
        QVERIFY2(restes.isEmpty(), qPrintable(restes.join(u'\n')));
    }
    // Cut texts, cut entries and overlaps are gathered in one list, so that a single failure
    // reports them all.
    QStringList coupes = textesCoupes(f) + elementsCoupes(f);
    coupes += chevauchements(controleApercu<QWidget>(f, "barreOutils"));
    QVERIFY2(coupes.isEmpty(), qPrintable(coupes.join(u'\n')));
    // The longest orientation shown in its box.
    controleApercu<QComboBox>(f, "listeOrientations")->setCurrentIndex(1);
    // Called by hand because setCurrentIndex() does not emit activated(), the signal a user's own
    // choice sends.
    f->changeOrientation();
    QApplication::processEvents();
    if (!captures.isEmpty())
        QVERIFY(f->grab().save(
            QDir(captures).filePath(QStringLiteral("kopi-%1-paysage.png").arg(langueAttendue()))));
    // Looked at in landscape, after the change of orientation above.
    const QStringList doubles = mnemoniquesDeLaFenetre(f);
    QVERIFY2(doubles.isEmpty(), qPrintable(doubles.join(u'\n')));
    // The one-sign buttons' captions are the text itself, in every language.
    for (const char* nom : {"boutonZoomAvant", "boutonZoomArriere"}) {
        // Strictly narrower than the button, so that the sign cannot be clipped.
        auto* b = controleApercu<QPushButton>(f, nom);
        QVERIFY(b->fontMetrics().horizontalAdvance(b->text()) < b->width());
    }
}

void TestLanguesKopi::toutEstTraduit() {
    // Built in English and in French, position by position: what stayed the same went
    // through no translation.
    if (!enAnglais())
        QSKIP("l'anglais seul se compare au français");
    // Starts from a state with no translation at all, so that nothing installed earlier takes part
    // in the comparison.
    retireTraductions();
    const QStringList restes = textesNonTraduits(
        QStringLiteral("en"),
        [] {
            // The launcher is deleted before the window is handed back: the window has to outlive
            // it, and the caller gets only the widget.
            auto* lanceur = new LanceurApercu;
            QWidget* f = ouvreApercu(*lanceur);
            delete lanceur;
            return f;
        },
        // The same word in both languages; the printers' names are data.
        QStringList{QStringLiteral("Portrait")} + kImprimantes);
    // Before the verdict, because a failing QVERIFY2 leaves the function at once and the system's
    // language would not be put back.
    installeLangueDuSysteme();
    QVERIFY2(restes.isEmpty(), qPrintable(restes.join(u'\n')));
}

void TestLanguesKopi::boites_data() {
    // Chooses the branch in boites(). It is also used as data: a name ending in .kopi or .txt is
    // the file to create, and a value no branch recognises is typed as the font size.
    QTest::addColumn<QString>("cas");
    QTest::addColumn<int>("icone");
    QTest::addColumn<QString>("titreFr");
    QTest::addColumn<QString>("texteFr");
    QTest::addColumn<QString>("titreEn");
    QTest::addColumn<QString>("texteEn");
    // Held as int because the column is one; boites() converts the icon of the box it saw in the
    // same way.
    const int avertissement = QMessageBox::Warning, arret = QMessageBox::Critical;
    // The texts of both languages are compared letter for letter with the box, spelling included:
    // they can change only together with the program's.
    QTest::newRow("aucune imprimante")
        << "aucune imprimante" << avertissement << "Aperçu avant  impression"
        << "Aucune imrimante trouvée !"
        << "Print Preview"
        << "No printer found.";
    QTest::newRow("taille incorrecte") << "abc" << avertissement << "Aperçu avant  impression"
                                       << "Taille incorrecte !"
                                       << "Print Preview"
                                       << "Invalid font size.";
    // "abc" is not a number and "0" is one that cannot serve as a size; both have to give the same
    // box.
    QTest::newRow("taille nulle") << "0" << avertissement << "Aperçu avant  impression"
                                  << "Taille incorrecte !"
                                  << "Print Preview"
                                  << "Invalid font size.";
    // The name in the text is the first entry of kImprimantes.
    QTest::newRow("imprimante introuvable") << "imprimante introuvable" << arret << "Erreur n°482"
                                            << "L'imprimante « Bureau » est introuvable."
                                            << "Error 482"
                                            << "The printer “Bureau” cannot be found.";
    // %1: the job's path.
    QTest::newRow("pas un travail")
        << "notes.txt" << arret << "Erreur n°52"
        << "Erreur d'accès au fichier « %1 » : ce n'est pas un travail d'impression (fichier "
           "« .kopi »)."
        << "Error 52"
        << "Cannot access the file “%1”: this is not a print job (a “.kopi” file).";
    QTest::newRow("dossier") << "dossier.kopi" << arret << "Erreur n°52"
                             << "Erreur d'accès au fichier « %1 » : c'est un dossier, pas un "
                                "travail d'impression."
                             << "Error 52"
                             << "Cannot access the file “%1”: this is a folder, not a print job.";
    // boites() makes the file one byte larger than the limit. The size is shown rounded up, so
    // that single byte already reads 1025 MB against 1024.
    QTest::newRow("trop volumineux")
        << "trop.kopi" << arret << "Erreur n°7"
        << "Erreur d'accès au fichier « %1 » : travail trop volumineux pour l'aperçu (1025 Mo, "
           "au plus 1024 Mo)."
        << "Error 7"
        << "Cannot access the file “%1”: job too large for the preview (1025 MB, at most "
           "1024 MB).";
    QTest::newRow("système de fichiers en lecture seule")
        << "lecture seule.kopi" << arret << "Erreur n°70"
        << "Erreur d'accès au fichier « %1 » : système de fichiers en lecture seule."
        << "Error 70"
        << "Cannot access the file “%1”: read-only file system.";
    QTest::newRow("illisible") << "illisible.kopi" << arret << "Erreur n°70"
                               << "Erreur d'accès au fichier « %1 » : permission refusée."
                               << "Error 70"
                               << "Cannot access the file “%1”: permission denied.";
}

void TestLanguesKopi::boites() {
    QFETCH(QString, cas);
    QFETCH(int, icone);
    QFETCH(QString, titreFr);
    QFETCH(QString, texteFr);
    QFETCH(QString, titreEn);
    QFETCH(QString, texteEn);
    QCOMPARE(installeLangueDuSysteme(), langueAttendue());
    // Declared before the mount made further down, so that the directory is removed only after the
    // mount is released.
    QTemporaryDir d;
    // Set only in the cases that work on a file; the end of the test uses it to know whether the
    // expected text has a path to fill in.
    QString chemin;
    Repondeur r;
    // Armed before anything is opened: a modal box would otherwise hold up the call that shows it,
    // with nobody to close it.
    r.repond();
    LanceurApercu lanceur;
    if (cas == QLatin1String("aucune imprimante")) {
        // With no printer, the box comes instead of the window, hence the null result expected on
        // the next line. cleanup() puts the list back.
        FenetreApercu::definitImprimantes([] { return QStringList(); });
        QVERIFY(!ouvreApercu(lanceur));
    } else if (cas == QLatin1String("imprimante introuvable")) {
        // "Bureau" is offered in the list but is no printer of the system, so the failure comes at
        // the click. A machine with a real queue of that name would break this case.
        FenetreApercu* f = ouvreApercu(lanceur);
        QVERIFY(f);
        controleApercu<QPushButton>(f, "boutonImprimer")->click();
    } else if (cas.endsWith(QLatin1String(".kopi")) || cas.endsWith(QLatin1String(".txt"))) {
        chemin = d.filePath(cas);
        if (cas == QLatin1String("dossier.kopi")) {
            QVERIFY(QDir(d.path()).mkdir(cas));
        } else {
            QFile f(chemin);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // All the file cases get the same content, so what differs between them is the name,
            // the size, the mount or the permissions.
            f.write("[Lucida Console:8]x\r\n");
            // Growing the file adds a hole and writes no data, so the case needs hardly any disk
            // space.
            if (cas == QLatin1String("trop.kopi"))
                QVERIFY(f.resize(demarrage::kTailleMaxTravail + 1)); // sparse
        }
        // Mounted after the file is written, since nothing could be created there afterwards. The
        // pointer's scope ends with this branch, which releases the mount before d removes its
        // directory.
        std::unique_ptr<Montage> montage;
        if (cas == QLatin1String("lecture seule.kopi")) {
            montage = std::make_unique<Montage>(d.path(), Montage::lectureSeule(d.path()));
            EXIGE_MONTAGE(*montage);
        }
        if (cas == QLatin1String("illisible.kopi")) {
            // Permissions do not stop root from reading, so the box would not appear.
            if (geteuid() == 0)
                QSKIP("root lit tout");
            // Takes away all rights on the file. d can still delete it, as that depends on the
            // rights of the directory.
            QFile::setPermissions(chemin, {});
        }
        // False means that the job was refused; the checks after the branches look at the box that
        // explains why.
        QVERIFY(!demarrage::demarre(chemin));
    } else {
        // A size typed in the box, then the focus leaves it.
        FenetreApercu* f = ouvreApercu(lanceur);
        QVERIFY(f);
        // setEditText() only changes the text, as typing does. valideTailleTapee() is then called
        // directly, so the test does not depend on the window really having the focus.
        controleApercu<QComboBox>(f, "listeTailles")->setEditText(cas);
        f->valideTailleTapee();
    }
    // Waits for the box, and asks for exactly one: a second box for the same error would fail too.
    QTRY_COMPARE(r.vues().size(), 1);
    QCOMPARE(int(r.derniere().icone), icone);
    QCOMPARE(r.derniere().titre, enAnglais() ? titreEn : titreFr);
    const QString texte = enAnglais() ? texteEn : texteFr;
    // arg() is left out when there is no path: on a text without %1 it would only print a Qt
    // warning.
    QCOMPARE(r.derniere().texte, chemin.isEmpty() ? texte : texte.arg(chemin));
    QCOMPARE(r.derniere().textesBoutons, QStringList{QStringLiteral("OK")});
}

void TestLanguesKopi::impressionLancee() {
    // The box after a real print to the CUPS queue "PDF", in the system's language.
    PDFCUPS_EXIGE_FILE();
    QCOMPARE(installeLangueDuSysteme(), langueAttendue());
    // The queue is the sole entry, so the print button has no other printer to use.
    FenetreApercu::definitImprimantes([] { return QStringList{pdfcups::kFile}; });
    LanceurApercu lanceur;
    FenetreApercu* f = ouvreApercu(lanceur);
    QVERIFY(f);
    const QString dossier = pdfcups::dossier();
    // Listed before the click: a page is recognised as new by comparison with this list, and PDFs
    // already in the folder must not be taken for it.
    const QStringList avant = pdfcups::pdfs(dossier);
    Repondeur r;
    r.repond();
    controleApercu<QPushButton>(f, "boutonImprimer")->click();
    QTRY_COMPARE(r.vues().size(), 1);
    QCOMPARE(r.derniere().icone, QMessageBox::Information);
    QCOMPARE(r.derniere().titre, enAnglais() ? QStringLiteral("Print Preview")
                                             : QStringLiteral("Aperçu avant  impression"));
    QCOMPARE(r.derniere().texte, enAnglais() ? QStringLiteral("Sent to the printer “PDF”.")
                                             : QStringLiteral("Impression lancée sur 'PDF' !"));
    // The page is left to no other test: it goes once it has come out.
    QString fichier;
    QByteArray texte;
    // The queue writes its file some time after the box has appeared, hence a wait of up to a
    // minute. nouveau() fills in the path, which the next line needs to delete the page.
    QTRY_VERIFY_WITH_TIMEOUT(pdfcups::nouveau(dossier, avant, 4.8, &fichier, &texte), 60000);
    QFile::remove(fichier);
}

void TestLanguesKopi::aide_data() {
    QTest::addColumn<QString>("programme");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("premiereLigne");
    // Empty in the --version rows, which tells aide() to expect a single line of output.
    QTest::addColumn<QString>("ligneAide");
    const QString aideEn = QStringLiteral("  -h, --help  show this help and exit");
    const QString aideFr = QStringLiteral("  -h, --help  affiche cette aide et s'arrête");
    for (const QString& programme : {QStringLiteral("kopi"), QStringLiteral("lumenar-ascii")}) {
        const bool k = programme == QLatin1String("kopi");
        // English has no space before the colon and French has one. aide() uses that difference to
        // recognise the English help.
        const QString en =
            k ? QStringLiteral("Usage: kopi JOB") : QStringLiteral("Usage: lumenar-ascii [LINK]");
        const QString fr = k ? QStringLiteral("Usage : kopi TRAVAIL")
                             : QStringLiteral("Usage : lumenar-ascii [LIEN]");
        const QString version = programme + QStringLiteral(" (Lumenar ASCII) 1.0");
        // Adds one row, its name prefixed with the program's because the same cases are run for
        // both programs and rows need distinct names. newRow() copies the name, so the temporary
        // string may go at the end of the statement.
        const auto ligne = [&](const char* nom, const char* option, const char* lang,
                               const char* language, const QString& premiere, const QString& aide) {
            QTest::newRow(qPrintable(programme + QLatin1Char(' ') + QLatin1String(nom)))
                << programme << option << lang << language << premiere << aide;
        };
        ligne("--help en anglais", "--help", "en_US.UTF-8", "", en, aideEn);
        ligne("-h en anglais britannique", "-h", "en_GB.UTF-8", "", en, aideEn);
        ligne("--help en français", "--help", "fr_FR.UTF-8", "", fr, aideFr);
        // French is the text written in the programs, so it is also what a locale without a
        // language gives.
        ligne("--help sous C", "--help", "C", "", fr, aideFr);
        // No translation for German: the fallback is French, not English.
        ligne("--help en allemand", "--help", "de_DE.UTF-8", "", fr, aideFr);
        // LANGUAGE is a list in order of preference: "de" has no translation, so "en" is taken,
        // although LANG alone would give French as in the row above.
        ligne("--help, LANGUAGE allemand puis anglais", "--help", "de_DE.UTF-8", "de:en", en,
              aideEn);
        // LANGUAGE comes before LANG, so the English locale is not used.
        ligne("--help, LANGUAGE français devant l'anglais", "--help", "en_US.UTF-8", "fr", fr,
              aideFr);
        // The version line is the same in every language.
        ligne("--version en anglais", "--version", "en_US.UTF-8", "", version, "");
        ligne("--version en français", "--version", "fr_FR.UTF-8", "", version, "");
    }
}

void TestLanguesKopi::aide() {
    QFETCH(QString, programme);
    QFETCH(QString, option);
    QFETCH(QString, lang);
    QFETCH(QString, language);
    QFETCH(QString, premiereLigne);
    QFETCH(QString, ligneAide);
    // No window system: usage and version must not need one.
    const Sortie s = lance(programme, {option}, lang, language);
    // Checked first, since the exit code and the outputs count only for a program that has ended.
    QVERIFY(s.fini);
    QCOMPARE(s.code, 0);
    // A warning from Qt about the missing display would show up here.
    QCOMPARE(s.erreurs, QByteArray());
    const QString texte = QString::fromUtf8(s.sortie);
    // The final newline is required, then taken off before the split; otherwise the list would end
    // with an empty line and the --version rows would count two.
    QVERIFY2(texte.endsWith(u'\n'), qPrintable(texte));
    const QStringList lignes = texte.chopped(1).split(u'\n');
    QCOMPARE(lignes.first(), premiereLigne);
    if (ligneAide.isEmpty()) {
        QCOMPARE(lignes.size(), 1);
        return;
    }
    QVERIFY2(lignes.contains(ligneAide), qPrintable(texte));
    // The row has no column for the --version line of the help: its language is deduced from the
    // expected --help line.
    QVERIFY2(lignes.contains(ligneAide.startsWith(QLatin1String("  -h, --help  show"))
                                 ? QStringLiteral("  --version   show the version and exit")
                                 : QStringLiteral("  --version   affiche la version et s'arrête")),
             qPrintable(texte));
    // As a terminal shows it: short lines, no French word left in English.
    for (const QString& l : lignes)
        QVERIFY2(l.size() <= 80, qPrintable(l));
    // The colon right after the word marks English, as the French line starts with "Usage :".
    if (premiereLigne.startsWith(QLatin1String("Usage: ")))
        for (const char* mot : {"affiche", "lien", "travail", "défaut", "dessins"})
            QVERIFY2(!texte.contains(QLatin1String(mot), Qt::CaseInsensitive), mot);
}

// Near misses of the two options: followed by another word, another spelling, capitals, or a value
// attached. Only the exact option alone on the command line may print the help or the version.
void TestLanguesKopi::autreChoseQueLAide_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("--help suivi d'un mot") << QStringList{"--help", "x"};
    QTest::newRow("-h suivi d'un mot") << QStringList{"-h", "x"};
    QTest::newRow("--aide") << QStringList{"--aide"};
    QTest::newRow("--HELP") << QStringList{"--HELP"};
    QTest::newRow("--version=1") << QStringList{"--version=1"};
}

void TestLanguesKopi::autreChoseQueLAide() {
    // kopi takes them for a path, with nothing there: it ends without a word. The browser takes
    // them for a link and needs its window: without a window system it cannot start.
    QFETCH(QStringList, arguments);
    // No LANGUAGE is given, so both programs run in plain English.
    const Sortie k = lance(QStringLiteral("kopi"), arguments, QStringLiteral("en_US.UTF-8"));
    QVERIFY(k.fini);
    QCOMPARE(k.code, 0);
    QCOMPARE(k.sortie, QByteArray());
    QCOMPARE(k.erreurs, QByteArray());
    const Sortie n =
        lance(QStringLiteral("lumenar-ascii"), arguments, QStringLiteral("en_US.UTF-8"));
    QVERIFY(n.fini);
    QVERIFY(n.code != 0);
    QCOMPARE(n.sortie, QByteArray());
    // Standard error is not required to be empty here: Qt itself reports there that it found no
    // display. It just must not hold the usage text.
    QVERIFY2(!n.erreurs.contains("Usage"), n.erreurs.constData());
}

void TestLanguesKopi::entreeDeBureau() {
    // Each text a menu shows, in French (the untranslated value, as the program's own default)
    // and in each language the programs are translated to.
    const QString fichier = QStringLiteral(LUMENAR_SOURCE_DIR "/packaging/lumenar-ascii.desktop");
    QVERIFY(QFile::exists(fichier));
    for (const char* cle : {"Name", "GenericName", "Comment", "Keywords"}) {
        const QMap<QString, QString> valeurs = valeursDe(fichier, QLatin1String(cle));
        // QMap gives its keys sorted, as the expected list is, so a plain comparison finds both a
        // missing language and one the programs do not have.
        QVERIFY2(valeurs.keys() == languesDesFichiersDeBureau(), cle);
        for (const QString& v : valeurs)
            QVERIFY2(!v.isEmpty(), cle);
    }
    // The translated texts really are: only the program's name is the same in every language.
    for (const char* cle : {"GenericName", "Comment", "Keywords"}) {
        const QMap<QString, QString> valeurs = valeursDe(fichier, QLatin1String(cle));
        // The French value is skipped, as it would be compared with itself. Any other language
        // that repeats it word for word is reported as "Comment[en]", for instance.
        for (auto v = valeurs.cbegin(); v != valeurs.cend(); ++v)
            QVERIFY2(v.key().isEmpty() || v.value() != valeurs.value(QString()),
                     qPrintable(QStringLiteral("%1[%2]").arg(QLatin1String(cle), v.key())));
    }
    // One English and one French text in full: the checks above would still pass if the two
    // languages had been swapped.
    QCOMPARE(valeursDe(fichier, QStringLiteral("Comment")).value(QStringLiteral("en")),
             QStringLiteral("Browse, rate and print the ASCII-art drawings of an on-line gallery"));
    QCOMPARE(valeursDe(fichier, QStringLiteral("GenericName")).value(QString()),
             QStringLiteral("Galerie de dessins ASCII"));
}

void TestLanguesKopi::fichierAppStream() {
    // Every text a software centre shows has each translated language beside the French.
    QFile f(
        QStringLiteral(LUMENAR_SOURCE_DIR "/packaging/org.zaqstudio.LumenarAscii.metainfo.xml"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    QMap<QString, QStringList> langues; // element path -> languages, "" untranslated
    // Names of the elements open at this point, outermost first; joined with "/" they make the
    // path used as key.
    QStringList pile;
    // For each parent, tag and language, how many such items have been seen so far.
    QMap<QString, int> rangs;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // Read before the element itself is pushed, so it holds only its ancestors.
            const QString parent = pile.join(u'/');
            QString nom = xml.name().toString();
            // Empty when the attribute is absent, which matches the "" used for the untranslated
            // French.
            const QString langue = xml.attributes().value(QStringLiteral("xml:lang")).toString();
            // The n-th item of a list is matched with the n-th of the other language.
            if (nom == QLatin1String("li") || nom == QLatin1String("p")) {
                // Counting by language pairs the items up. For p, p in "en", then p again, the
                // ranks are 0, 0 and 1: the first two both land on "p[0]", which gets "" and "en",
                // and the third opens "p[1]".
                const QString cleRang = parent + u'/' + nom + u'@' + langue;
                nom += QStringLiteral("[%1]").arg(rangs[cleRang]++);
            }
            // The name goes in with its rank, so items nested deeper also get a path of their own
            // under each item.
            pile.append(nom);
            const QString ici = pile.join(u'/');
            if (QStringList{"name", "summary", "caption", "p", "li"}.contains(
                    pile.last().section(u'[', 0, 0)))
                langues[ici].append(langue);
        } else if (xml.isEndElement()) {
            // Each start pushed one name, so each end takes one off, whether or not its language
            // was recorded.
            pile.removeLast();
        }
    }
    // atEnd() is also true after a parse error, so the loop stops on a broken file as on a
    // complete one; only this line tells them apart.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // These two paths must have been met, otherwise the loop below could pass over an empty or
    // misread map.
    QVERIFY(langues.contains(QStringLiteral("component/summary")));
    QVERIFY(langues.contains(QStringLiteral("component/description/p[0]")));
    for (auto i = langues.cbegin(); i != langues.cend(); ++i) {
        if (i.key() == QLatin1String("component/name") ||
            i.key() == QLatin1String("component/developer_name"))
            continue; // names, the same in every language
        // Sorted because the file may give its languages in any order. Duplicates are kept, so a
        // text given twice in one language fails as a missing one does.
        QStringList vues = i.value();
        vues.sort();
        QVERIFY2(vues == languesDesFichiersDeBureau(),
                 qPrintable(i.key() + QStringLiteral(" : ") + vues.join(u',')));
    }
}

LUMENAR_TEST_MAIN(TestLanguesKopi)
#include "test_langues_kopi.moc"
