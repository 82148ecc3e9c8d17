// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing window, its comments panel, its boxes, the search and statistics windows and the
// links' boxes in English and in French, against the real galeries-serveur. Each language is
// chosen by the test itself, so the results never depend on the LANG of whoever runs it; ctest
// runs the program under several LANG, and the system's choice is checked against the one
// that run expects.
#include "banc.h"
#include "drawing/fenetredessin.h"
#include "langues.h"
#include "links/liens.h"
#include "platform/plateforme.h"
#include "search/fenetrerecherche.h"
#include "serveurreel.h"
#include "statistics/fenetrestatistiques.h"
#include "testmain.h"
#include "traduction.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTranslator>
#include <QtTest>

using lumenar::test::choisitLangueDesTests;
using lumenar::test::mnemoniquesEnDouble;
using lumenar::test::textesCoupes;
using lumenar::test::textesNonTraduits;
using lumenar::test::textesRestesEnFrancais;
using lumenar::test::textesVus;
using lumenar::test::TexteVu;

namespace {

// Text stored for the forty drawings of Animaux/Chats. They share it, so a test may take any of
// those numbers and still meet the same picture.
const QString kChat = QStringLiteral(" /\\_/\\\n( o.o )\n > ^ <   Félix\n");
// Category and subcategory joined by a slash. It must match the two names initTestCase gives
// separately to ajouteDessin, and it is also the start of the file paths expected in the log.
const QString kRubrique = QStringLiteral("Animaux/Chats");

// Texts the same in both languages: names, the program's title, words English shares.
const QStringList kPermis = {
    QStringLiteral("Actions..."), QStringLiteral("gal_action"),    QStringLiteral("OK"),
    QStringLiteral("Type"),       QStringLiteral("Lumenar ASCII"),
};

// The name the tree gives drawing number `n`.
QString nomDessin(int n) {
    // Pads with zeros to three digits: 7 gives "007" and 40 gives "040". A number with more digits
    // is kept whole.
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

// The box's texts as the checks read them.
QList<TexteVu> textesDesBoites(const QList<BoiteVue>& boites) {
    // One entry for the title, one for the text and one for each button, labelled with the box's
    // index. A failure message can then say "boite[2]" and point at the action that raised that
    // box.
    QList<TexteVu> textes;
    for (qsizetype i = 0; i < boites.size(); ++i) {
        const QString ici = QStringLiteral("boite[%1]").arg(i);
        textes.append({ici, QStringLiteral("titre"), boites[i].titre});
        textes.append({ici, QStringLiteral("texte"), boites[i].texte});
        for (const QString& b : boites[i].textesBoutons)
            textes.append({ici, QStringLiteral("bouton"), b});
    }
    return textes;
}

// The room a caption's text takes from the control's left edge.
QRect placeDuTexte(const QWidget* w) {
    // The rectangle is in the parent's coordinates, so two siblings can be compared directly. A
    // control is often wider than its words: a label 200 pixels wide whose size hint is 80 counts
    // for 80. The minimum of 1 keeps the rectangle non-empty, because an empty one would intersect
    // nothing.
    QRect r = w->geometry();
    r.setWidth(qMax(1, qMin(r.width(), w->sizeHint().width())));
    if (auto* l = qobject_cast<const QLabel*>(w); l && !l->pixmap().isNull())
        r = w->geometry();
    // For a label holding a picture, the shortened width has been dropped again: the picture
    // counts for the control's whole geometry.
    return r;
}

// Visible captions of one parent whose texts run into each other or into a neighbour (a box,
// a picture, another caption).
QStringList textesQuiSeChevauchent(const QWidget* racine) {
    // A label with neither text nor picture is not a caption. It can still be the neighbour a
    // caption runs into, and then counts with its full geometry.
    const auto estLegende = [](const QWidget* w) {
        auto* l = qobject_cast<const QLabel*>(w);
        return (l && (!l->text().isEmpty() || !l->pixmap().isNull())) ||
               qobject_cast<const QAbstractButton*>(w);
    };
    QStringList chevauchements;
    // findChildren returns the descendants but not the widget it is called on, so the root is put
    // in the list by hand. Each widget is then tried as a parent, which covers nested panels.
    QList<const QWidget*> parents{racine};
    for (const QWidget* w : racine->findChildren<QWidget*>())
        parents.append(w);
    for (const QWidget* parent : parents) {
        QList<const QWidget*> visibles;
        // Only direct children are compared, since they share one coordinate system. Hidden
        // controls take no room on screen, and a child that is a window of its own has a position
        // unrelated to its siblings.
        for (const QObject* o : parent->children())
            if (auto* w = qobject_cast<const QWidget*>(o); w && w->isVisible() && !w->isWindow())
                visibles.append(w);
        // j starts after i, so a pair is looked at once and an overlap is reported once, as "first
        // × second".
        for (qsizetype i = 0; i < visibles.size(); ++i)
            for (qsizetype j = i + 1; j < visibles.size(); ++j) {
                const QWidget* a = visibles[i];
                const QWidget* b = visibles[j];
                // Two controls that are both something other than captions may lie over each other
                // without being reported; at least one of the pair must carry a caption.
                if (!estLegende(a) && !estLegende(b))
                    continue;
                // A caption counts for the room its text takes, any other control for its whole
                // rectangle. A wide label whose words stop before the next box is therefore not an
                // overlap.
                const QRect ra = estLegende(a) ? placeDuTexte(a) : a->geometry();
                const QRect rb = estLegende(b) ? placeDuTexte(b) : b->geometry();
                if (ra.intersects(rb))
                    chevauchements.append(a->objectName() + QStringLiteral(" × ") +
                                          b->objectName());
            }
    }
    return chevauchements;
}

// The column titles of a list that do not fit their column.
QStringList entetesCoupes(const QTreeWidget* liste) {
    QStringList coupes;
    const QHeaderView* h = liste->header();
    for (int c = 0; c < liste->columnCount(); ++c) {
        const QString t = liste->headerItem()->text(c);
        // Room needed is the title's width in the header's font plus the style's margin on both
        // sides. A title of 60 pixels with a margin of 4 needs 68, so a section of 67 is reported
        // and one of 68 is not. The report gives the title, the width needed and the real one.
        const int besoin = h->fontMetrics().horizontalAdvance(t) +
                           2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin);
        if (besoin > h->sectionSize(c))
            coupes.append(QStringLiteral("%1 (%2 × %3)").arg(t).arg(besoin).arg(h->sectionSize(c)));
    }
    return coupes;
}

// The row texts of a list, column by column.
QStringList rangs(const QTreeWidget* liste) {
    QStringList lignes;
    for (int i = 0; i < liste->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* r = liste->topLevelItem(i);
        // Joins the first three columns, so a row reads like "001|Drawing|Paysages/Forêts" and can
        // be compared as a single string.
        lignes.append(r->text(0) + QLatin1Char('|') + r->text(1) + QLatin1Char('|') + r->text(2));
    }
    // Sorted so that the comparison does not depend on the order in which the list holds its rows.
    // Expected lists must be written in the same order: digits come before letters, so "001|..."
    // precedes "Forêts|...".
    lignes.sort();
    return lignes;
}

// The log lines written since `avant`, without their ">".
QStringList lignesJournal(Banc& b, qsizetype avant) {
    // `avant` is the log's length, which the caller takes just before the action it wants to
    // observe; what was written earlier is cut off here.
    QStringList lignes = b.f().texteJournal().mid(avant).split(QStringLiteral("\r\n"));
    // Splitting leaves an empty string after the last line break. It has to go before the loop
    // below, and the expected lists contain no empty line.
    lignes.removeAll(QString());
    // Takes off the first character whatever it is, so each log line is expected to begin with its
    // one-character mark.
    for (QString& l : lignes)
        l.remove(0, 1);
    return lignes;
}

// Runs `action`, which opens one file dialog; records its title, filter and the texts of its
// accept button, then cancels it.
struct DialogueVu {
    QString titre;
    QStringList filtres;
    // Stays empty when the dialog has no button box or no button with the accept role; the caller
    // checks for that.
    QString boutonAccepter;
    QList<TexteVu> textes;
};
// The action does not return while its dialog is open, so the dialog has to be read from inside
// the dialog's own event loop. The timer is started first and fires there. If no file dialog ever
// appears, the result comes back with its fields empty.
DialogueVu dialogueDe(const std::function<void()>& action) {
    DialogueVu vu;
    QTimer minuterie;
    minuterie.setInterval(20);
    QObject::connect(&minuterie, &QTimer::timeout, [&] {
        // Until the dialog is the active modal widget and on screen, a tick does nothing and the
        // next one, 20 ms later, looks again.
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        // Stopped before anything is read, so that a later tick cannot go through the dialog a
        // second time.
        minuterie.stop();
        vu.titre = d->windowTitle();
        vu.filtres = d->nameFilters();
        // The button is found by its role and not by its words, since the words are what changes
        // with the language.
        if (auto* boutons = d->findChild<QDialogButtonBox*>())
            for (QAbstractButton* b : boutons->buttons())
                if (boutons->buttonRole(b) == QDialogButtonBox::AcceptRole)
                    vu.boutonAccepter = b->text();
        vu.textes = textesVus(d);
        // Comes last: rejecting closes the dialog and lets the waiting action return, after which
        // there would be no visible text left to read.
        d->reject();
    });
    minuterie.start();
    action();
    return vu;
}

// A language whose captions of the drawing window are all much longer than French's.
class TraducteurBavard : public QTranslator {
public:
    // No translation file is loaded, so the base class would call itself empty and
    // installTranslator would report a failure. Answering false makes Qt treat this translator as
    // one that has content.
    bool isEmpty() const override { return false; }
    QString translate(const char* contexte, const char* source, const char* = nullptr,
                      int = -1) const override {
        const QString s = QString::fromUtf8(source);
        // A null string means "no translation here": Qt then asks the next installed translator
        // and ends with the source text. Contexts other than these two therefore keep their usual
        // wording.
        if (qstrcmp(contexte, "FenetreDessin") != 0 && qstrcmp(contexte, "CadreCommentaires") != 0)
            return {};
        static const QHash<QString, QString> longs = {
            {QStringLiteral("Ajouter favoris"), QStringLiteral("Add to my favorites list")},
            {QStringLiteral("Fermer"), QStringLiteral("Close the window")},
            {QStringLiteral("Zoom :"), QStringLiteral("Magnify:")},
            {QStringLiteral("Note actuelle :"), QStringLiteral("The current rating is:")},
            {QStringLiteral("Noter :"), QStringLiteral("Give your rating:")},
            {QStringLiteral("Commentaires (%1) :"), QStringLiteral("Comments so far (%1):")},
            {QStringLiteral("Nom/Email :"), QStringLiteral("Your name or email:")},
            {QStringLiteral("=> Ajouter"), QStringLiteral("=> Add this comment")},
        };
        // A source text that is not in the table also gives a null string, so it falls through in
        // the same way. The entry for the number of comments keeps its %1, which the window still
        // has to fill in.
        return longs.value(s);
    }
};

// The toolbar's controls and their design places, in twips from the left.
const std::pair<const char*, double> kPlaces[] = {
    {"boutonActions", 240},          {"boutonAjoutFavoris", 1680}, {"boutonFermer", 3120},
    {"etiquetteZoom", 240},          {"boutonZoomPlus", 960},      {"boutonZoomMoins", 1320},
    {"etiquetteNote", 5040},         {"imageNote", 6360},          {"etiquetteVotes", 8040},
    {"etiquetteNoter", 5040},        {"boutonVote1", 5880},        {"boutonVote2", 6360},
    {"boutonVote3", 6840},           {"boutonVote4", 7320},        {"boutonVote5", 7800},
    {"etiquetteCommentaires", 5040}, {"lienCommentaires", 6720},
};

} // namespace

// Runs the windows against one server that initTestCase starts and that lives for the whole
// program. A test chooses its language, builds a Banc, opens windows in it and compares captions,
// boxes or log lines with expected texts; cleanup then puts French back. Because votes and
// comments stay on the server, tests that need an untouched drawing take its number from
// prochainDessin_. Boxes are answered in advance through the bench's repondeur, and blocking menus
// and dialogs are read by a timer.
class TestLanguesDessin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void francaisReconnu_data();
    void francaisReconnu();
    void fenetreDessinSansFrancais();
    void fenetreDessinALaPlace_data();
    void fenetreDessinALaPlace();
    void placesFrancaises();
    void placeAuxLonguesLegendes();
    void boitesDuDessin();
    void menuActions();
    void dialogueEnregistrer();
    void journalDuDessin();
    void rechercheSansFrancais_data();
    void rechercheSansFrancais();
    void statistiques();
    void liens();
    void francaisInchange();
    void langueDuSysteme();

private:
    // A drawing window opened by the frame as the tree opens one: drawing `n` of kRubrique.
    FenetreDessin* ouvre(Banc& b, int n);
    // The boxes a drawing window shows, from a vote to a failed print, in `langue`; each run
    // takes fresh drawings so that its first vote is accepted.
    QList<BoiteVue> boitesDuDessinEn(const QString& langue);
    // The boxes shown for a link that cannot be understood, in `langue`; an empty list if that
    // language could not be chosen.
    QList<BoiteVue> boitesDesLiensEn(const QString& langue);
    // Shared by the tests, so what one of them sends is still there for the next: a drawing voted
    // for once refuses a second vote later.
    ServeurReel serveur_;
    // Number of the next drawing nobody has touched; a test takes it with ++ and never gives it
    // back. A full run takes 11 of the forty that initTestCase creates. A test that takes more
    // must leave the total within those forty.
    int prochainDessin_ = 1;
};

// The drawings are added before the server is started. A failure here stops the whole program,
// since Qt Test runs no test function once initTestCase has failed.
void TestLanguesDessin::initTestCase() {
    for (int n = 1; n <= 40; ++n)
        serveur_.ajouteDessin(QStringLiteral("Animaux"), QStringLiteral("Chats"), n, kChat);
    // The search tests count on this drawing being alone under Paysages: "forêts" must find the
    // subcategory and this drawing, two results, and "paysages" the category, one result. Another
    // drawing or name with these words changes the expected counts.
    serveur_.ajouteDessin(QStringLiteral("Paysages"), QStringLiteral("Forêts"), 1,
                          QStringLiteral("  /\\\n /  \\  Forêts\n  ||\n"));
    QVERIFY2(serveur_.demarre(), qPrintable(serveur_.erreur));
    // Both languages are tried once at the start, so that one that cannot be installed is reported
    // here and not as a series of wrong captions. French comes last, which is also the state
    // cleanup restores.
    QVERIFY(choisitLangueDesTests(QStringLiteral("en")));
    QVERIFY(choisitLangueDesTests(QStringLiteral("fr")));
}

void TestLanguesDessin::cleanup() {
    // Qt Test calls this after each test function and each data row, even when a check failed and
    // returned early. A test that stops halfway in English thus does not hand its language to the
    // next one.
    choisitLangueDesTests(QStringLiteral("fr"));
}

FenetreDessin* TestLanguesDessin::ouvre(Banc& b, int n) {
    // The variable names the server the windows talk to, so it is set before the drawing is
    // opened. The result may be null when opening fails, and callers check it before use.
    qputenv("LUMENAR_SERVEUR", serveur_.hote().toLatin1());
    return ouvreDessin(b.f(), kRubrique, nomDessin(n));
}

void TestLanguesDessin::francaisReconnu_data() {
    // A row is one displayed text and whether the detector must recognise it as French. The true
    // rows have their arguments already filled in, "Commentaires (12) :" for instance, because
    // that is how texts are read from a window.
    QTest::addColumn<QString>("texte");
    QTest::addColumn<bool>("francais");
    // Every entry of the translation file counts, those after a count's entry too.
    QTest::newRow("après un pluriel") << "Syntaxe du lien incorrecte !" << true;
    QTest::newRow("pluriel") << "2 éléments trouvés !" << true;
    QTest::newRow("argument") << "Commentaires (12) :" << true;
    QTest::newRow("deux arguments") << "Envoi de la note '3' pour 'a/b/1.txt'..." << true;
    QTest::newRow("anglais") << "Comments (12):" << false;
    // A French word that arrives as data inside an English sentence must not count, otherwise an
    // error message quoting the server would be reported as untranslated.
    QTest::newRow("anglais autour d'un mot français") << "Voting failed: Erreur" << false;
    // A text that is identical in both languages cannot be told apart, so it is not reported.
    QTest::newRow("même texte") << "Actions..." << false;
}

// Checks the checker. The other tests pass when textesRestesEnFrancais returns an empty list, so a
// detector that recognised nothing would let French through unnoticed.
void TestLanguesDessin::francaisReconnu() {
    QFETCH(QString, texte);
    QFETCH(bool, francais);
    // The text is wrapped in a list of one entry; a non-empty result means it was recognised as
    // French.
    QCOMPARE(!textesRestesEnFrancais({{QStringLiteral("ici"), QStringLiteral("texte"), texte}})
                  .isEmpty(),
             francais);
}

// Looks at the window in three ways: textesNonTraduits builds it through the function below and
// lists what was not translated, the English texts are searched for known French ones, and a few
// captions are compared word for word.
void TestLanguesDessin::fenetreDessinSansFrancais() {
    Banc b;
    // Taken once, outside the function that builds the window, so that each window built shows the
    // same drawing and its texts can be compared.
    const int n = prochainDessin_++;
    QList<TexteVu> anglais;
    const QStringList restes = textesNonTraduits(
        QStringLiteral("en"),
        [&]() -> QWidget* {
            // Standalone, so that the walk sees the window's own title.
            qputenv("LUMENAR_SERVEUR", serveur_.hote().toLatin1());
            auto* f = new FenetreDessin;
            f->show();
            if (!f->charge(kRubrique, nomDessin(n)))
                return nullptr;
            // The comments panel is opened before the texts are read; its title and field captions
            // are among those expected below.
            controle<EtiquetteCliquable>(f, "lienCommentaires")->active();
            // The function may be called more than once, in different languages. Only the texts of
            // the first call are kept, which is the English one.
            if (anglais.isEmpty())
                anglais = textesVus(f);
            return f;
        },
        kPermis);
    QVERIFY2(restes.isEmpty(), qPrintable(restes.join(QLatin1Char('\n'))));
    // An empty list would make the search for French below succeed without having looked at
    // anything.
    QVERIFY(!anglais.isEmpty());
    const QStringList francais = textesRestesEnFrancais(anglais);
    QVERIFY2(francais.isEmpty(), qPrintable(francais.join(QLatin1Char('\n'))));
    QStringList vus;
    // Kind and text are joined, as in "titre:Comments", so a right word found in the wrong place,
    // a tooltip instead of an accessible name for example, does not satisfy the check.
    for (const TexteVu& t : anglais)
        vus.append(t.sorte + QLatin1Char(':') + t.texte);
    // These texts must be present; others may be there too. The zeros (votes, comments, rating)
    // hold because the drawing is a fresh one. On failure the message prints what was seen.
    for (const QString& attendu :
         {QStringLiteral("titre:Viewing: Animaux > Chats > %1").arg(nomDessin(n)),
          QStringLiteral("texte:Add to Favorites"), QStringLiteral("texte:Close"),
          QStringLiteral("texte:Current rating:"), QStringLiteral("texte:(based on 0 votes)"),
          QStringLiteral("texte:Comments (0):"), QStringLiteral("texte:View/Add"),
          QStringLiteral("titre:Comments"), QStringLiteral("texte:Name/Email:"),
          QStringLiteral("nomAccessible:Rating: 0 out of 5"),
          QStringLiteral("infobulle:Rating: 0/5"), QStringLiteral("nomAccessible:Zoom In"),
          QStringLiteral("nomAccessible:Rate: 3"), QStringLiteral("nomAccessible:Drawing")})
        QVERIFY2(vus.contains(attendu),
                 qPrintable(attendu + QStringLiteral("\n") + vus.join(QLatin1Char('\n'))));
}

void TestLanguesDessin::fenetreDessinALaPlace_data() {
    QTest::addColumn<QString>("langue");
    QTest::newRow("anglais") << "en";
    QTest::newRow("français") << "fr";
}

void TestLanguesDessin::fenetreDessinALaPlace() {
    QFETCH(QString, langue);
    QVERIFY(choisitLangueDesTests(langue));
    Banc b;
    FenetreDessin* g = ouvre(b, prochainDessin_++);
    QVERIFY(g);
    // One vote: the count reads "1 vote", the longest caption it takes before thousands.
    b.repondeur.repond();
    // The answer to the box is prepared before the click, because the click shows the box and
    // would otherwise wait for it.
    controle<QRadioButton>(g, "boutonVote4")->click();
    // Opens the same drawing again after the vote, so that the second window loads a count of 1.
    // The path reads like "Animaux > Chats > 003"; the part from index 2 is "003", the name
    // ouvreDessin expects.
    FenetreDessin* g2 =
        ouvreDessin(b.f(), kRubrique, g->chemin().section(QStringLiteral(" > "), 2));
    QVERIFY(g2);
    // Both windows are measured: the one opened before the vote and the one that loaded its
    // result.
    for (FenetreDessin* f : {g, g2}) {
        controle<EtiquetteCliquable>(f, "lienCommentaires")->active();
        // Opening the panel may leave layout events waiting; they are handled here so that the
        // positions measured are the final ones.
        QApplication::processEvents();
        const QStringList coupes = textesCoupes(f);
        QVERIFY2(coupes.isEmpty(), qPrintable(coupes.join(QLatin1Char('\n'))));
        const QStringList chevauchements = textesQuiSeChevauchent(f);
        QVERIFY2(chevauchements.isEmpty(), qPrintable(chevauchements.join(QLatin1Char('\n'))));
        // The toolbar's captions stay inside the window's design width.
        for (const QWidget* w : controle<QWidget>(f, "barreOutils")->findChildren<QWidget*>())
            if (w->isVisible())
                QVERIFY2(placeDuTexte(w).right() < f->width(), qPrintable(w->objectName()));
    }
    // English has a separate singular, "1 vote", whereas the French caption keeps "votes" for 1 as
    // well. The text is read in the second window, which was loaded after the vote.
    if (langue == QLatin1String("en"))
        QCOMPARE(controle<QLabel>(g2, "etiquetteVotes")->text(),
                 QStringLiteral("(based on 1 vote)"));
    else
        QCOMPARE(controle<QLabel>(g2, "etiquetteVotes")->text(),
                 QStringLiteral("(basé sur 1 votes)"));
}

void TestLanguesDessin::placesFrancaises() {
    // French captions fit their design room: every control stays where it was drawn.
    QVERIFY(choisitLangueDesTests(QStringLiteral("fr")));
    Banc b;
    FenetreDessin* g = ouvre(b, prochainDessin_++);
    QVERIFY(g);
    // Exact equality, with no tolerance. Positions are relative to each control's parent, and the
    // table's twips go through the same conversion to pixels as the expected geometry below.
    for (const auto& [nom, gauche] : kPlaces)
        QVERIFY2(controle<QWidget>(g, nom)->x() == plateforme::px(gauche), nom);
    // Left 1440, top 360, width 2775, height 285: the name box ends at 1440 + 2775 = 4215 twips.
    // The test with long captions expects that right edge to stay when the left one moves.
    QCOMPARE(controle<QWidget>(g, "champNom")->geometry(),
             QRect(plateforme::px(1440), plateforme::px(360), plateforme::px(2775),
                   plateforme::px(285)));
    QCOMPARE(controle<QWidget>(g, "boutonEnvoyer")->pos(),
             QPoint(plateforme::px(3000), plateforme::px(1680)));
}

// Reads the layout under captions longer than either real language has. The window is given its
// data directly, without loading a drawing from the server, so the counts can be made as wide as
// wanted.
void TestLanguesDessin::placeAuxLonguesLegendes() {
    Banc b;
    TraducteurBavard bavard;
    // Installed before the window is created, so that its captions are already the long ones when
    // it is built. Qt asks the last installed translator first, so these win over the French ones.
    QCoreApplication::installTranslator(&bavard);
    auto* g = new FenetreDessin;
    hote(b.f()).ajouteEnfant(g);
    // Counts of seven digits make the votes and comments captions wide too, on top of the longer
    // words.
    g->affiche(QStringLiteral("Animaux > Chats > 001"),
               {.fichier = QStringLiteral("Animaux/Chats/1.txt"),
                .entete = true,
                .note = 3,
                .votes = 1234567,
                .commentaires = 1234567});
    controle<EtiquetteCliquable>(g, "lienCommentaires")->active();
    QApplication::processEvents();
    // Taken out as soon as the layout is done and before any check, so that a check that fails and
    // returns early does not do so with the long captions still installed.
    QCoreApplication::removeTranslator(&bavard);
    // Proves that the window really took the long captions and still has them now that the
    // translator is gone. With short ones, the checks for cut and overlapping texts would prove
    // nothing.
    QCOMPARE(controle<QPushButton>(g, "boutonFermer")->text(), QStringLiteral("Close the window"));
    const QStringList coupes = textesCoupes(g);
    QVERIFY2(coupes.isEmpty(), qPrintable(coupes.join(QLatin1Char('\n'))));
    const QStringList chevauchements = textesQuiSeChevauchent(g);
    QVERIFY2(chevauchements.isEmpty(), qPrintable(chevauchements.join(QLatin1Char('\n'))));
    // Moved right, never left of their places.
    for (const auto& [nom, gauche] : kPlaces)
        QVERIFY2(controle<QWidget>(g, nom)->x() >= plateforme::px(gauche), nom);
    // The loop above also accepts controls that did not move. These two must have: the close
    // button stands after the longer favourites caption, and the rating picture after the longer
    // rating caption.
    QVERIFY(controle<QWidget>(g, "boutonFermer")->x() > plateforme::px(3120));
    QVERIFY(controle<QWidget>(g, "imageNote")->x() > plateforme::px(6360));
    // In the comments panel, the name box and the button keep their right edges.
    QCOMPARE(controle<QWidget>(g, "champNom")->geometry().right() + 1, plateforme::px(1440 + 2775));
    // 3000 + 1215 and 1440 + 2775 are both 4215 twips, so the button and the name box end on the
    // same vertical. QRect::right() is left + width - 1, hence the + 1.
    QCOMPARE(controle<QWidget>(g, "boutonEnvoyer")->geometry().right() + 1,
             plateforme::px(3000 + 1215));
    // The five choices keep their spacing.
    for (int i = 2; i <= 5; ++i)
        QCOMPARE(
            controle<QWidget>(g, QStringLiteral("boutonVote%1").arg(i).toLatin1())->x() -
                controle<QWidget>(g, QStringLiteral("boutonVote%1").arg(i - 1).toLatin1())->x(),
            plateforme::px(480));
}

// The order of the actions is the order of the result, and boitesDuDessin relies on it by index: 0
// to 2 the votes, 3 to 5 the comments, 6 and 7 the copied links, 8 the print, 9 the window without
// a drawing, 10 the missing picture. An added action shifts those after it. An empty list is
// returned when the language or the drawing is not available.
QList<BoiteVue> TestLanguesDessin::boitesDuDessinEn(const QString& langue) {
    if (!choisitLangueDesTests(langue))
        return {};
    Banc b;
    const int n = prochainDessin_++;
    FenetreDessin* g = ouvre(b, n);
    if (!g)
        return {};
    // A vote accepted, then the second one refused by the window, then by the server.
    b.repondeur.repond();
    // repond() goes before each action that shows a box, one call for one box. Without it the
    // action would wait on a box nobody answers.
    controle<QRadioButton>(g, "boutonVote4")->click();
    b.repondeur.repond();
    controle<QRadioButton>(g, "boutonVote5")->click();
    // A second window on the same drawing has not seen the first vote, so it does not refuse by
    // itself: the vote goes to the server, which does.
    FenetreDessin* autre = ouvre(b, n);
    b.repondeur.repond();
    controle<QRadioButton>(autre, "boutonVote2")->click();
    // Comments: a field missing, one accepted, one refused by the server.
    controle<EtiquetteCliquable>(g, "lienCommentaires")->active();
    b.repondeur.repond();
    // Clicked while the name and the comment are still empty, which the window refuses without
    // sending anything.
    controle<QPushButton>(g, "boutonEnvoyer")->click();
    controle<QLineEdit>(g, "champNom")->setText(QStringLiteral("Zoé"));
    controle<QPlainTextEdit>(g, "champCommentaire")->setPlainText(QStringLiteral("Joli chat"));
    b.repondeur.repond();
    controle<QPushButton>(g, "boutonEnvoyer")->click();
    // A name of 100 letters passes the window's check for empty fields and is refused by the
    // server. Both fields are filled anew, so that this box cannot be the one about missing
    // fields.
    controle<QLineEdit>(g, "champNom")->setText(QString(100, QLatin1Char('z')));
    controle<QPlainTextEdit>(g, "champCommentaire")->setPlainText(QStringLiteral("Encore"));
    b.repondeur.repond();
    controle<QPushButton>(g, "boutonEnvoyer")->click();
    // The links copied, said in a box.
    b.repondeur.repond();
    controle<QAction>(g, "actionCopierLien")->trigger();
    b.repondeur.repond();
    controle<QAction>(g, "actionCopierLienHtml")->trigger();
    // A print whose preview program does not start.
    b.demarrageReussi = false;
    b.repondeur.repond();
    controle<QAction>(g, "actionImprimer")->trigger();
    // A window that has no drawing yet has no link.
    auto* vide = new FenetreDessin;
    // Put into the frame like an opened window, but given no drawing, so it has no path to build a
    // link from.
    hote(b.f()).ajouteEnfant(vide);
    b.repondeur.repond();
    controle<QAction>(vide, "actionCopierLien")->trigger();
    // The rating picture missing.
    QFile::remove(b.dossier() + QStringLiteral("doigt3.gif"));
    b.repondeur.repond();
    // Asks for the picture directly, without a vote, once its file has been removed; the box it
    // raises names doigt3.gif.
    g->afficheNote(3);
    return b.repondeur.vues();
}

void TestLanguesDessin::boitesDuDessin() {
    const QList<BoiteVue> anglais = boitesDuDessinEn(QStringLiteral("en"));
    const QList<BoiteVue> francais = boitesDuDessinEn(QStringLiteral("fr"));
    // Both sizes are checked before any box is read by index; with fewer boxes, the indexes up to
    // 10 below would run past the end.
    QCOMPARE(anglais.size(), 11);
    QCOMPARE(francais.size(), anglais.size());
    // The two last boxes are the common error box, whose title the platform's layer makes.
    QList<BoiteVue> nosBoites = anglais;
    // Cleared in a copy, so that titles the program does not translate itself are not searched for
    // French, while the original list keeps them.
    nosBoites[9].titre.clear();
    nosBoites[10].titre.clear();
    const QStringList restes = textesRestesEnFrancais(textesDesBoites(nosBoites));
    QVERIFY2(restes.isEmpty(), qPrintable(restes.join(QLatin1Char('\n'))));
    const QList<std::pair<QString, QString>> attendus = {
        {QStringLiteral("Rating"), QStringLiteral("Thank you for voting for this drawing!")},
        {QStringLiteral("Rating"), QStringLiteral("You have already voted for this drawing.")},
        {QStringLiteral("Rating"), QStringLiteral("Voting failed: ")},
        {QStringLiteral("Error"), QStringLiteral("All fields are required.")},
        {QStringLiteral("Comment"), QStringLiteral("Comment added.")},
        {QStringLiteral("Rating"), QStringLiteral("Error: ")},
        {QStringLiteral("Lumenar ASCII"),
         QStringLiteral("Copied to the clipboard: zaq://Animaux/Chats/")},
        {QStringLiteral("Lumenar ASCII"),
         QStringLiteral("Copied to the clipboard: <a href=\"zaq://Animaux/Chats/")},
        {QStringLiteral("Error "), QStringLiteral("Could not start printing.")},
        {QString(), QStringLiteral("Invalid procedure call or argument.")},
        {QString(), QString()},
    };
    // Beginnings are compared because the ends vary: drawing numbers, the server's words. A
    // QString() in the table therefore checks nothing in its column. For the two rows ending in ":
    // ", what follows the first separator is compared across languages: "Error: x" and "Erreur :
    // x" must both leave "x". The separators differ because French puts a space before the colon.
    for (qsizetype i = 0; i < attendus.size(); ++i) {
        QVERIFY2(anglais[i].titre.startsWith(attendus[i].first), qPrintable(anglais[i].titre));
        QVERIFY2(anglais[i].texte.startsWith(attendus[i].second), qPrintable(anglais[i].texte));
        // The server's own words and the links are data: the same in both languages.
        if (attendus[i].second.endsWith(QStringLiteral(": ")))
            QCOMPARE(anglais[i].texte.section(QStringLiteral(": "), 1),
                     francais[i].texte.section(QStringLiteral(" : "), 1));
    }
    // The missing picture: the file's name, then why, in the interface's language.
    QVERIFY2(anglais[10].texte.contains(QStringLiteral("doigt3.gif")) &&
                 anglais[10].texte.endsWith(QStringLiteral("file not found")),
             qPrintable(anglais[10].texte));

    // French: exactly the texts the program has always shown.
    QCOMPARE(francais[0].titre, QStringLiteral("Evaluation"));
    QCOMPARE(francais[0].texte, QStringLiteral("Merci d'avoir voté pour ce dessin !"));
    QCOMPARE(francais[1].titre, QStringLiteral("Evaluation"));
    QCOMPARE(francais[1].texte, QStringLiteral("Vous avez déjà voté pour ce dessin !"));
    QVERIFY(francais[2].texte.startsWith(QStringLiteral("Erreur lors du vote : ")));
    QCOMPARE(francais[3].titre, QStringLiteral("Erreur"));
    QCOMPARE(francais[3].texte, QStringLiteral("Tous les champs sont obligatoires !"));
    QCOMPARE(francais[4].titre, QStringLiteral("Commentaire"));
    QCOMPARE(francais[4].texte, QStringLiteral("Commentaire ajouté"));
    QCOMPARE(francais[5].titre, QStringLiteral("Evaluation"));
    QVERIFY(francais[5].texte.startsWith(QStringLiteral("Erreur : ")));
    // The drawing's number changes from run to run, so it is matched as digits; the anchors make
    // sure nothing else surrounds the expected text.
    QVERIFY2(QRegularExpression(QStringLiteral("^Copié\\. \\(zaq://Animaux/Chats/\\d+\\)$"))
                 .match(francais[6].texte)
                 .hasMatch(),
             qPrintable(francais[6].texte));
    QVERIFY(francais[7].texte.startsWith(QStringLiteral("Copié. (<a href=\"zaq://Animaux/Chats/")));
    // Only the start of the title is fixed, since an error number follows it.
    QVERIFY2(francais[8].titre.startsWith(QStringLiteral("Erreur n°")),
             qPrintable(francais[8].titre));
    QCOMPARE(francais[8].texte, QStringLiteral("Impossible de lancer l'impression !"));
    QCOMPARE(francais[9].texte, QStringLiteral("Argument ou appel de procédure incorrect."));
    QVERIFY2(francais[10].texte.endsWith(QStringLiteral("doigt3.gif » : fichier introuvable")),
             qPrintable(francais[10].texte));
}

void TestLanguesDessin::menuActions() {
    QVERIFY(choisitLangueDesTests(QStringLiteral("en")));
    Banc b;
    FenetreDessin* g = ouvre(b, prochainDessin_++);
    QVERIFY(g);
    const auto* menu = controle<QMenu>(g, "menuActions");
    QStringList textes;
    for (const QAction* a : menu->actions())
        textes.append(a->text());
    // The comparison covers the order of the entries as well as their words.
    QCOMPARE(textes, (QStringList{"Copy...", "Copy Link...", "Copy Link (HTML)...", "Save As...",
                                  "Print...", "Open with ZAQ...", "Open in Text Editor..."}));
    QVERIFY2(mnemoniquesEnDouble(menu->actions()).isEmpty(),
             qPrintable(mnemoniquesEnDouble(menu->actions()).join(QLatin1Char('\n'))));
    // Shown under "Actions...", as the user sees it.
    QList<TexteVu> vus;
    // The click on the button opens the menu and may not return until it is closed, so a timer
    // running meanwhile reads the texts and closes it.
    QTimer minuterie;
    minuterie.setInterval(20);
    connect(&minuterie, &QTimer::timeout, [&] {
        if (!menu->isVisible())
            return;
        minuterie.stop();
        vus = textesVus(menu);
        // The menu is held as a pointer to const because the rest of the test only reads it;
        // closing it needs the cast. This is also what lets the click below finish.
        const_cast<QMenu*>(menu)->close();
    });
    minuterie.start();
    controle<QPushButton>(g, "boutonActions")->click();
    // Still empty if the timer never found the menu visible, in which case the search for French
    // would pass without having read a text.
    QVERIFY(!vus.isEmpty());
    const QStringList restes = textesRestesEnFrancais(vus);
    QVERIFY2(restes.isEmpty(), qPrintable(restes.join(QLatin1Char('\n'))));
}

void TestLanguesDessin::dialogueEnregistrer() {
    DialogueVu vus[2];
    // Round 0 is English and round 1 French. Each has its own bench and drawing, and the language
    // is chosen before either exists, so the captions are created in it.
    for (int i = 0; i < 2; ++i) {
        QVERIFY(choisitLangueDesTests(i == 0 ? QStringLiteral("en") : QStringLiteral("fr")));
        Banc b;
        FenetreDessin* g = ouvre(b, prochainDessin_++);
        QVERIFY(g);
        vus[i] = dialogueDe([g] { controle<QAction>(g, "actionEnregistrer")->trigger(); });
    }
    QCOMPARE(vus[0].titre, QStringLiteral("Save Drawing As"));
    QCOMPARE(vus[0].filtres, QStringList{QStringLiteral("Text files (*.txt)")});
    QCOMPARE(vus[1].titre, QStringLiteral("Fichier texte destination..."));
    QCOMPARE(vus[1].filtres, QStringList{QStringLiteral("Fichier TXT (*.txt)")});
    // Qt's own dialog follows the same language.
    QVERIFY2(!vus[0].boutonAccepter.isEmpty() && vus[0].boutonAccepter != vus[1].boutonAccepter,
             qPrintable(vus[0].boutonAccepter + QStringLiteral(" / ") + vus[1].boutonAccepter));
    // Covers the dialog's own labels and buttons too, not just the title and filter the program
    // supplies.
    const QStringList restes = textesRestesEnFrancais(vus[0].textes);
    QVERIFY2(restes.isEmpty(), qPrintable(restes.join(QLatin1Char('\n'))));
}

void TestLanguesDessin::journalDuDessin() {
    QVERIFY(choisitLangueDesTests(QStringLiteral("en")));
    Banc b;
    const int n = prochainDessin_++;
    FenetreDessin* g = ouvre(b, n);
    QVERIFY(g);
    // Measured once the drawing is open, so that the lines written while loading it are left out
    // of the comparison.
    const qsizetype avant = b.f().texteJournal().size();
    b.repondeur.repond();
    controle<QRadioButton>(g, "boutonVote2")->click();
    controle<EtiquetteCliquable>(g, "lienCommentaires")->active();
    controle<QLineEdit>(g, "champNom")->setText(QStringLiteral("Zoé"));
    controle<QPlainTextEdit>(g, "champCommentaire")->setPlainText(QStringLiteral("Joli"));
    b.repondeur.repond();
    controle<QPushButton>(g, "boutonEnvoyer")->click();
    // The log names the file with its plain number, "Animaux/Chats/7.txt", whereas the window's
    // path shows "007"; nomDessin would give the wrong text here.
    const QString fichier = kRubrique + QStringLiteral("/%1.txt").arg(n);
    // Four requests, each followed by its "Done.": the vote, the comments loaded when the panel
    // opens, the comment sent, then the comments loaded again to show the new one. The whole list
    // is compared, so an extra or missing line fails.
    const QStringList attendues = {
        QStringLiteral("Sending the rating '2' for '%1'...").arg(fichier), QStringLiteral("Done."),
        QStringLiteral("Loading the comments for '%1'...").arg(fichier),   QStringLiteral("Done."),
        QStringLiteral("Sending a comment for '%1'...").arg(fichier),      QStringLiteral("Done."),
        QStringLiteral("Loading the comments for '%1'...").arg(fichier),   QStringLiteral("Done."),
    };
    const QStringList lignes = lignesJournal(b, avant);
    QCOMPARE(lignes, attendues);
}

void TestLanguesDessin::rechercheSansFrancais_data() {
    QTest::addColumn<QString>("requete");
    QTest::addColumn<QStringList>("rangsAttendus");
    QTest::addColumn<QString>("compte");
    QTest::addColumn<QString>("journal");
    // Two results: a plural in the counter and in the log. The rows are given in the sorted order
    // that rangs() returns.
    QTest::newRow("des résultats")
        << "forêts" << QStringList{"001|Drawing|Paysages/Forêts", "Forêts|Subcategory|Paysages"}
        << "2 items found"
        << "Search finished (2 results)";
    // One result takes the singular, "1 item" and "1 result". A category has nothing above it, so
    // its third column holds a dash.
    QTest::newRow("une catégorie")
        << "paysages" << QStringList{"Paysages|Category|-"} << "1 item found"
        << "Search finished (1 result)";
    // Zero takes the plural in English, "0 items found", where French keeps the singular;
    // francaisInchange checks that side.
    QTest::newRow("rien") << "introuvable" << QStringList{} << "0 items found"
                          << "Search finished (0 results)";
}

void TestLanguesDessin::rechercheSansFrancais() {
    QFETCH(QString, requete);
    QFETCH(QStringList, rangsAttendus);
    QFETCH(QString, compte);
    QFETCH(QString, journal);
    Banc b;
    qputenv("LUMENAR_SERVEUR", serveur_.hote().toLatin1());
    // Filled inside the function below while the window exists, and compared after
    // textesNonTraduits has finished with it.
    QStringList rangsVus, journalVu;
    QList<TexteVu> anglais;
    QStringList coupes, entetes;
    const QStringList restes = textesNonTraduits(
        QStringLiteral("en"),
        [&]() -> QWidget* {
            // Taken on each call, since the bench's log is shared by the windows built one after
            // the other and keeps growing.
            const qsizetype avant = b.f().texteJournal().size();
            auto* r = new FenetreRecherche;
            r->show();
            r->cherche(requete);
            // Everything is recorded during the first call, the English one; later calls only
            // provide a window to compare with.
            if (anglais.isEmpty()) {
                anglais = textesVus(r);
                rangsVus = rangs(controle<QTreeWidget>(r, "listeResultats"));
                journalVu = lignesJournal(b, avant);
                coupes = textesCoupes(r);
                entetes = entetesCoupes(controle<QTreeWidget>(r, "listeResultats"));
            }
            return r;
        },
        kPermis);
    QVERIFY2(restes.isEmpty(), qPrintable(restes.join(QLatin1Char('\n'))));
    const QStringList francais = textesRestesEnFrancais(anglais);
    QVERIFY2(francais.isEmpty(), qPrintable(francais.join(QLatin1Char('\n'))));
    QVERIFY2(coupes.isEmpty(), qPrintable(coupes.join(QLatin1Char('\n'))));
    QVERIFY2(entetes.isEmpty(), qPrintable(entetes.join(QLatin1Char('\n'))));
    QCOMPARE(rangsVus, rangsAttendus);
    QStringList vus;
    for (const TexteVu& t : anglais)
        vus.append(t.sorte + QLatin1Char(':') + t.texte);
    // The counter expected comes from the data row; the other texts are the same whatever was
    // searched for.
    for (const QString& attendu :
         {QStringLiteral("titre:Search"), QStringLiteral("texte:") + compte,
          QStringLiteral("entete:Name"), QStringLiteral("entete:Category/Subcategory"),
          QStringLiteral("nomAccessible:Results"), QStringLiteral("nomAccessible:OK (search)")})
        QVERIFY2(vus.contains(attendu),
                 qPrintable(attendu + QStringLiteral("\n") + vus.join(QLatin1Char('\n'))));
    // Exactly two lines for a search: the start, which quotes the request, and the end, which
    // gives the number of results.
    QCOMPARE(journalVu,
             (QStringList{QStringLiteral("Searching for '%1'...").arg(requete), journal}));
}

void TestLanguesDessin::statistiques() {
    Banc b;
    qputenv("LUMENAR_SERVEUR", serveur_.hote().toLatin1());
    QList<TexteVu> anglais;
    const QStringList restes = textesNonTraduits(
        QStringLiteral("en"),
        [&]() -> QWidget* {
            auto* s = new FenetreStatistiques;
            // Read before show() and charge(), because the loading text disappears once the page
            // has arrived.
            if (anglais.isEmpty())
                anglais = textesVus(s); // before the page comes: "Loading..."
            s->show();
            s->charge();
            return s;
        },
        kPermis);
    QVERIFY2(restes.isEmpty(), qPrintable(restes.join(QLatin1Char('\n'))));
    const QStringList francais = textesRestesEnFrancais(anglais);
    QVERIFY2(francais.isEmpty(), qPrintable(francais.join(QLatin1Char('\n'))));
    QVERIFY(choisitLangueDesTests(QStringLiteral("en")));
    // Neither shown nor loaded, so the text zone still holds its initial words when they are
    // compared. It has no parent, hence the delete further down.
    auto* s = new FenetreStatistiques;
    QCOMPARE(s->windowTitle(), QStringLiteral("Gallery Server Statistics and Information"));
    QCOMPARE(controle<QTextEdit>(s, "zoneStatistiques")->toPlainText(),
             QStringLiteral("Loading..."));
    QCOMPARE(controle<QTextEdit>(s, "zoneStatistiques")->accessibleName(),
             QStringLiteral("Drawing"));
    delete s;
    // Opened by the frame, its size as designed: the title is the frame's to elide.
    FenetreStatistiques* ouverte = ouvreStatistiques(b.f());
    QVERIFY(ouverte);
    QVERIFY(textesCoupes(ouverte).isEmpty());
}

QList<BoiteVue> TestLanguesDessin::boitesDesLiensEn(const QString& langue) {
    if (!choisitLangueDesTests(langue))
        return {};
    Banc b;
    b.repondeur.repond();
    liens::ouvreLien(QStringLiteral("http://exemple.org/Animaux"));
    return b.repondeur.vues();
}

void TestLanguesDessin::liens() {
    const QList<BoiteVue> anglais = boitesDesLiensEn(QStringLiteral("en"));
    // Checked before the first box is read, so that a link that raised none is reported as a wrong
    // count.
    QCOMPARE(anglais.size(), 1);
    QCOMPARE(anglais[0].texte, QStringLiteral("Invalid link syntax."));
    QCOMPARE(boitesDesLiensEn(QStringLiteral("fr"))[0].texte,
             QStringLiteral("Syntaxe du lien incorrecte !"));
    // A link carried out: its log lines in the interface's language.
    QVERIFY(choisitLangueDesTests(QStringLiteral("en")));
    Banc b;
    qputenv("LUMENAR_SERVEUR", serveur_.hote().toLatin1());
    connecte(b.f());
    // Taken after connecting, so that the lines of the connection itself are not counted as those
    // of the link.
    const qsizetype avant = b.f().texteJournal().size();
    liens::ouvreLien(QStringLiteral("zaq://Animaux/Chats/2"));
    const QStringList lignes = lignesJournal(b, avant);
    // The lines between the first and the last are not compared, so the steps in the middle may
    // change. At least two are needed so that first and last are different lines.
    QVERIFY(lignes.size() >= 2);
    QCOMPARE(lignes.first(), QStringLiteral("Opening the link 'zaq://Animaux/Chats/2'..."));
    QCOMPARE(lignes.last(), QStringLiteral("Link opened."));
}

// Holds the French texts to their exact wording, spaces before colons included, across the
// drawing, search and statistics windows. A change to a source text shows up here even when its
// translation is right.
void TestLanguesDessin::francaisInchange() {
    QVERIFY(choisitLangueDesTests(QStringLiteral("fr")));
    Banc b;
    const int n = prochainDessin_++;
    FenetreDessin* g = ouvre(b, n);
    QVERIFY(g);
    QCOMPARE(g->titre(),
             QStringLiteral("Visualisation de : Animaux > Chats > %1").arg(nomDessin(n)));
    const std::pair<const char*, const char*> legendes[] = {
        {"boutonActions", "Actions..."},
        {"boutonAjoutFavoris", "Ajouter favoris"},
        {"boutonFermer", "Fermer"},
        {"etiquetteZoom", "Zoom :"},
        {"etiquetteNote", "Note actuelle :"},
        {"etiquetteVotes", "(basé sur 0 votes)"},
        {"etiquetteNoter", "Noter :"},
        {"etiquetteCommentaires", "Commentaires (0) :"},
        {"lienCommentaires", "Voir/Déposer"},
        {"etiquetteNom", "Nom/Email :"},
        {"etiquetteCommentaire", "Commentaire :"},
        {"boutonEnvoyer", "=> Ajouter"},
    };
    for (const auto& [nom, texte] : legendes) {
        const QObject* c = controle<QWidget>(g, nom);
        // A caption is read from a label or, failing that, from a button. The second cast is used
        // without a check, so the table may name only controls of these two kinds.
        const QString vu = qobject_cast<const QLabel*>(c)
                               ? qobject_cast<const QLabel*>(c)->text()
                               : qobject_cast<const QAbstractButton*>(c)->text();
        QCOMPARE(vu, QString::fromUtf8(texte));
    }
    QCOMPARE(controle<QGroupBox>(g, "cadreCommentaires")->title(), QStringLiteral("Commentaires"));
    QCOMPARE(controle<QWidget>(g, "boutonAjoutFavoris")->toolTip(),
             QStringLiteral("Ajoute le dessin aux favoris..."));
    QCOMPARE(controle<QWidget>(g, "imageNote")->accessibleName(), QStringLiteral("Note : 0 sur 5"));
    QStringList actions;
    for (const QAction* a : controle<QMenu>(g, "menuActions")->actions())
        actions.append(a->text());
    QCOMPARE(actions, (QStringList{"Copier...", "Copier le lien...", "Copier le lien (HTML)...",
                                   "Enregistrer...", "Imprimer...", "Ouvrir avec ZAQ...",
                                   "Ouvrir avec le bloc-notes..."}));
    // The search window.
    qputenv("LUMENAR_SERVEUR", serveur_.hote().toLatin1());
    auto* r = new FenetreRecherche;
    hote(b.f()).ajouteEnfant(r);
    // Taken once for the three searches below, so the text read from it keeps growing: the first
    // search is compared as a whole, the next two by their last line.
    const qsizetype avant = b.f().texteJournal().size();
    r->cherche(QStringLiteral("forêts"));
    QCOMPARE(r->windowTitle(), QStringLiteral("Recherche"));
    QCOMPARE(controle<QLabel>(r, "compteResultats")->text(),
             QStringLiteral("2 éléments trouvés !"));
    QCOMPARE(rangs(controle<QTreeWidget>(r, "listeResultats")),
             (QStringList{"001|Dessin|Paysages/Forêts", "Forêts|Sous-catégorie|Paysages"}));
    QTreeWidgetItem* entete = controle<QTreeWidget>(r, "listeResultats")->headerItem();
    QCOMPARE((QStringList{entete->text(0), entete->text(1), entete->text(2)}),
             (QStringList{"Nom", "Type", "Catégorie/Sous Catégorie"}));
    QCOMPARE(lignesJournal(b, avant),
             (QStringList{"Recherche de 'forêts' en cours...", "Recherche terminée (2 réps.)"}));
    r->cherche(QStringLiteral("paysages"));
    // French uses the singular for 1 and also for 0, as the next search shows, and the plural from
    // 2 on.
    QCOMPARE(controle<QLabel>(r, "compteResultats")->text(), QStringLiteral("1 élément trouvé !"));
    QCOMPARE(lignesJournal(b, avant).last(), QStringLiteral("Recherche terminée (1 rép.)"));
    r->cherche(QStringLiteral("introuvable"));
    QCOMPARE(controle<QLabel>(r, "compteResultats")->text(), QStringLiteral("0 élément trouvé !"));
    QCOMPARE(lignesJournal(b, avant).last(), QStringLiteral("Recherche terminée (0 rép.)"));
    // The statistics window.
    auto* s = new FenetreStatistiques;
    QCOMPARE(s->windowTitle(), QStringLiteral("Statistiques et infos sur le serveur des galeries"));
    // charge() has not been called, so the zone still shows its initial text.
    QCOMPARE(controle<QTextEdit>(s, "zoneStatistiques")->toPlainText(),
             QStringLiteral("Chargement..."));
    delete s;
}

void TestLanguesDessin::langueDuSysteme() {
    // Set by the ctest runs, which know which language their LANG should lead to. Started by hand,
    // the program has nothing to compare with and the test is skipped.
    const QString attendue = qEnvironmentVariable("LUMENAR_LANGUE_ATTENDUE");
    if (attendue.isEmpty())
        QSKIP("lancé hors de ctest : la langue du système n'est pas celle d'un cas connu");
    // What main() does, with the LANG ctest set; the drawing window then speaks it.
    QCOMPARE(traduction::installeLangue(*QCoreApplication::instance()), attendue);
    // Created after the language is installed, so that its captions are taken in that language.
    FenetreDessin f;
    // Any expected value other than "en" is held to the French captions.
    QCOMPARE(controle<QPushButton>(&f, "boutonFermer")->text(),
             attendue == QLatin1String("en") ? QStringLiteral("Close") : QStringLiteral("Fermer"));
    QCOMPARE(controle<QGroupBox>(&f, "cadreCommentaires")->title(),
             attendue == QLatin1String("en") ? QStringLiteral("Comments")
                                             : QStringLiteral("Commentaires"));
}

// The class is declared in a .cpp file with Q_OBJECT, so the generated .moc has to be included at
// the end, after the class is complete.
LUMENAR_TEST_MAIN(TestLanguesDessin)
#include "test_langues_dessin.moc"
