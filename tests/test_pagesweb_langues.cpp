// SPDX-License-Identifier: GPL-3.0-or-later
// The server in two languages: the web pages chosen by the visitor's Accept-Language or by
// their address (/en/…), every text of every kind of page translated, the French pages as
// they were, the answers kept apart per language by the server and by a front cache; --help
// in the language of the environment, as Qt reads it, while the log stays French.
#include "fichiersdetest.h"
#include "gzipdetest.h"
#include "langues.h"
#include "serveurreel.h"
#include "testmain.h"
#include "traduction.h"

#include "langues/langues.h"
#include "stockage/sqlite/basesqlite.h"
#include "stockage/sqlite/connexion.h"
#include "web/pagesweb.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The size is passed on its own, so a body holding a zero byte is not cut there. The bytes are
// copied, so the result may outlive the page it came from, as in b(page("/").corps).
QByteArray b(const std::string& t) {
    return QByteArray(t.data(), qsizetype(t.size()));
}

using lumenar::test::ecrit;

using lumenar::test::messagesTraduits;
using lumenar::test::MessageTraduit;

// The messages of one context of the English translation file: French source, English.
QList<MessageTraduit> messagesDe(const QString& contexte) {
    // The order of the translation file is kept. An unknown context gives an empty list, over
    // which a loop of checks would pass without checking anything; this is why callers test
    // isEmpty() first, or rely on initTestCase having done so for PagesWeb.
    QList<MessageTraduit> liste;
    for (const MessageTraduit& m : messagesTraduits())
        if (m.contexte == contexte)
            liste.append(m);
    return liste;
}

// Turns the five HTML entities back into characters. &amp; comes last so that a text is decoded
// once: "&amp;lt;" becomes "&lt;" and stays so, whereas with &amp; first it would go on to become
// "<".
QString entites(QString t) {
    static const QList<std::pair<QString, QString>> kEntites{
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    // The list is walked in its written order, on which the single decoding depends.
    for (const auto& [e, c] : kEntites)
        t.replace(e, c);
    return t;
}

// What a person reads of a page, in order: text between tags, and the values of the
// attributes that are read out or shown (aria-label, placeholder, the description). Left
// out: the drawings and previews, the zaq: links (data), and the links to the other
// languages, each written in its own language.
QStringList textesLus(const QByteArray& page) {
    QString html = QString::fromUtf8(page);
    // The dot has to match line ends too, since a drawing spans several lines. The non-greedy .*?
    // stops at the first closing tag; a greedy one would swallow the text between two drawings.
    static const QRegularExpression kDonnees(
        QStringLiteral("<pre [^>]*>.*?</pre>|<code>.*?</code>|<a class=\"langue\"[^>]*>.*?</a>"),
        QRegularExpression::DotMatchesEverythingOption);
    html.remove(kDonnees);
    QStringList textes;
    // Cuts the page into whole tags and the runs of text between them: "<b>Kim</b>, le" gives
    // "<b>", "Kim", "</b>" and ", le".
    static const QRegularExpression kMorceau(QStringLiteral("<[^>]*>|[^<]+"));
    static const QRegularExpression kAttribut(
        QStringLiteral("(?:aria-label|placeholder|content)=\"([^\"]*)\""));
    for (auto it = kMorceau.globalMatch(html); it.hasNext();) {
        const QString m = it.next().captured();
        // Only a real tag can start with "<" here: entities are still encoded at this point and
        // are decoded piece by piece when a text is kept. The viewport's content attribute holds
        // settings, not words, so that tag is passed over.
        if (m.startsWith('<')) {
            if (m.startsWith(QLatin1String("<meta name=\"viewport\"")) ||
                m.startsWith(QLatin1String("<meta charset")))
                continue;
            // An attribute keeps its place in the list even when its value is empty, while a blank
            // text between tags is dropped. Both languages are read in the same way, so their
            // lists can be compared index by index.
            for (auto a = kAttribut.globalMatch(m); a.hasNext();)
                textes.append(entites(a.next().captured(1)));
        } else if (const QString t = m.trimmed(); !t.isEmpty()) {
            textes.append(entites(t));
        }
    }
    return textes;
}

// The French page without what was added to it for the other languages.
QByteArray sansLiensDeLangue(QByteArray page) {
    // Each link to another language stands on a line of its own, and the pattern takes the line
    // end with it. Without that, a blank line would remain and the byte for byte comparison in
    // francaisInchange would fail.
    static const QRegularExpression kLignes(
        QStringLiteral("^(?:<link rel=\"alternate\" hreflang=[^\n]*|<a class=\"langue\"[^\n]*)\n"),
        QRegularExpression::MultilineOption);
    return QString::fromUtf8(page).remove(kLignes).toUtf8();
}

// The pieces of a source text around its %1…%9, of at least three letters.
QStringList morceaux(const QString& source) {
    QStringList liste;
    static const QRegularExpression kArguments(QStringLiteral("%[1-9]"));
    // A text such as "Page %1 sur %2" gives "Page" and "sur", which can be looked for in a
    // finished page where the arguments have been replaced by numbers.
    for (QString m : source.split(kArguments)) {
        m = m.trimmed();
        // Letters are counted, not characters: a leftover like "(" or " : " is in both languages
        // and would say nothing about which one is used.
        qsizetype lettres = 0;
        for (const QChar c : m)
            lettres += c.isLetter();
        if (lettres >= 3)
            liste.append(m);
    }
    return liste;
}

// The process's --help, started with exactly these language variables.
QByteArray aide(const QStringList& variables, QByteArray* erreurs = nullptr,
                const QStringList& arguments = {QStringLiteral("--help")}) {
    QProcess p;
    // The rest of the environment is kept, but the four language variables are removed first, so
    // the outcome does not depend on the machine that runs the tests.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* nom : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        env.remove(QString::fromLatin1(nom));
    // Each entry reads NAME=value and is split at its first "=" only, so a value may hold another
    // one.
    for (const QString& v : variables)
        env.insert(v.section('=', 0, 0), v.section('=', 1));
    p.setProcessEnvironment(env);
    p.start(lumenar::test::dossierBinaires() + QStringLiteral("/galeries-serveur"), arguments);
    // False also when the program could not be started. The text returned matches none of the
    // expected starts, so the caller's checks fail on it and show what happened.
    if (!p.waitForFinished(30000))
        return "<pas fini>";
    // Written only when the caller asked for it and the process has ended; on a timeout the
    // caller's array stays as it was.
    if (erreurs)
        *erreurs = p.readAllStandardError();
    return p.readAllStandardOutput();
}

// Sorted and without duplicates, so two help texts can be compared by the options they name,
// whatever the order or the number of mentions in each language.
QStringList options(const QByteArray& texte) {
    static const QRegularExpression kOption(QStringLiteral("--[a-z][a-z-]*"));
    QStringList liste;
    for (auto it = kOption.globalMatch(QString::fromUtf8(texte)); it.hasNext();)
        liste.append(it.next().captured());
    liste.removeDuplicates();
    liste.sort();
    return liste;
}

// The French pages before the other languages were added, as that server made them.
constexpr const char* kAvant404 =
    "<!DOCTYPE html>\n"
    "<html lang=\"fr\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>Page introuvable — Galerie ASCII</title>\n"
    "<meta name=\"description\" content=\"Page introuvable : des dessins faits de caractères, à "
    "regarder ici et à ouvrir dans Lumenar ASCII pour les noter, les commenter et les "
    "imprimer.\">\n"
    "<link rel=\"stylesheet\" href=\"%STYLE%\">\n"
    "</head>\n"
    "<body>\n"
    "<header class=\"bandeau\">\n"
    "<a class=\"marque\" href=\"/\">Galerie ASCII</a>\n"
    "<form class=\"recherche\" role=\"search\" action=\"/recherche\" method=\"get\">\n"
    "<label class=\"invisible\" for=\"q\">Rechercher dans la galerie</label>\n"
    "<input id=\"q\" name=\"q\" type=\"search\" maxlength=\"200\" required placeholder=\"Un mot, "
    "un nom…\" value=\"\">\n"
    "<button type=\"submit\">Rechercher</button>\n"
    "</form>\n"
    "</header>\n"
    "<nav class=\"fil\" aria-label=\"Vous êtes ici\"><ol>\n"
    "<li><a href=\"/\">Accueil</a></li>\n"
    "<li aria-current=\"page\">Page introuvable</li>\n"
    "</ol></nav>\n"
    "<main>\n"
    "<h1>Page introuvable</h1>\n"
    "<p>Cette adresse ne mène à aucune page de la galerie. Le dessin a peut-être été retiré.</p>\n"
    "<p><a href=\"/\">Retour à l'accueil</a></p>\n"
    "</main>\n"
    "<footer>Noter et commenter les dessins, les imprimer : ouvrez-les dans Lumenar "
    "ASCII.</footer>\n"
    "</body>\n"
    "</html>\n";
// This page depends on the gallery made by initTestCase: drawing 2 holds "lion 2", has neighbours
// 1 and 3, and has neither vote nor comment. A vote or comment added there for Zoo/Lions/2 would
// break the comparison. %STYLE% is replaced by the stylesheet's address before comparing.
constexpr const char* kAvantDessin =
    "<!DOCTYPE html>\n"
    "<html lang=\"fr\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>Zoo &gt; Lions &gt; 002 — Galerie ASCII</title>\n"
    "<meta name=\"description\" content=\"Zoo &gt; Lions &gt; 002 : des dessins faits de "
    "caractères, à regarder ici et à ouvrir dans Lumenar ASCII pour les noter, les commenter et "
    "les imprimer.\">\n"
    "<link rel=\"stylesheet\" href=\"%STYLE%\">\n"
    "</head>\n"
    "<body>\n"
    "<header class=\"bandeau\">\n"
    "<a class=\"marque\" href=\"/\">Galerie ASCII</a>\n"
    "<form class=\"recherche\" role=\"search\" action=\"/recherche\" method=\"get\">\n"
    "<label class=\"invisible\" for=\"q\">Rechercher dans la galerie</label>\n"
    "<input id=\"q\" name=\"q\" type=\"search\" maxlength=\"200\" required placeholder=\"Un mot, "
    "un nom…\" value=\"\">\n"
    "<button type=\"submit\">Rechercher</button>\n"
    "</form>\n"
    "</header>\n"
    "<nav class=\"fil\" aria-label=\"Vous êtes ici\"><ol>\n"
    "<li><a href=\"/\">Accueil</a></li>\n"
    "<li><a href=\"/categorie/Zoo/\">Zoo</a></li>\n"
    "<li><a href=\"/categorie/Zoo/Lions/\">Lions</a></li>\n"
    "<li aria-current=\"page\">002</li>\n"
    "</ol></nav>\n"
    "<main>\n"
    "<h1>Zoo &gt; Lions &gt; 002</h1>\n"
    "<pre class=\"dessin\" id=\"dessin\" tabindex=\"0\" role=\"region\" aria-label=\"Dessin "
    "002\">\n"
    "lion 2\n"
    "</pre>\n"
    "<p class=\"note\">Pas encore de note (aucun vote).</p>\n"
    "<p class=\"lien-zaq\"><a class=\"ouvrir\" href=\"zaq://Zoo/Lions/2\">Ouvrir dans Lumenar "
    "ASCII</a> <code>zaq://Zoo/Lions/2</code></p>\n"
    "<section aria-labelledby=\"titre-commentaires\">\n"
    "<h2 id=\"titre-commentaires\">Commentaires (0)</h2>\n"
    "<p class=\"doux\">Aucun commentaire pour ce dessin.</p>\n"
    "</section>\n"
    "<nav class=\"voisins\" aria-label=\"Dessins voisins\"><span><a rel=\"prev\" "
    "href=\"/dessin/Zoo/Lions/1\">← 001</a></span><span><a rel=\"next\" "
    "href=\"/dessin/Zoo/Lions/3\">003 →</a></span></nav>\n"
    "</main>\n"
    "<footer>Noter et commenter les dessins, les imprimer : ouvrez-les dans Lumenar "
    "ASCII.</footer>\n"
    "</body>\n"
    "</html>\n";

} // namespace

// Two kinds of test share this class. Some call the page code directly through page(), on the
// gallery and database filled once by initTestCase, which the tests after it only read. The others
// start the real program, with a gallery and a database of their own when they need one. Qt Test
// runs the slots in the order declared and repeats a test for each row of the slot of the same
// name ending in _data.
class TestPagesWebLangues : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void languesAcceptees_data();
    void languesAcceptees();
    void toutEstTraduit_data();
    void toutEstTraduit();
    void francaisInchange();
    void adresseQuiNommeLaLangue_data();
    void adresseQuiNommeLaLangue();
    void redirections_data();
    void redirections();
    void nombresEtDates();
    void baseEnPanne();
    void traductionsSansBalisage();
    void serveur();
    void troisCentVingtNeuf();
    void aideSelonLEnvironnement_data();
    void aideSelonLEnvironnement();
    void aideEntiere();
    void journalEnFrancais();
    void langueDuSysteme_data();
    void langueDuSysteme();
    void commeQtLaLit();

private:
    // Asks for a page without any HTTP in between. The second argument is the text of the
    // Accept-Language field as a browser would send it; the empty default stands for a visitor who
    // sends none.
    galeries::PageWeb page(const QByteArray& cible, const char* langues = "") {
        return galeries::pageWeb(catalogue_, *base_, cible.toStdString(), langues);
    }
    // Words of the gallery itself, which toutEstTraduit accepts as identical in both languages.
    QStringList donnees_;
    // Declared before base_, hence destroyed after it: the database is closed before its directory
    // is removed.
    QTemporaryDir dossier_;
    galeries::Catalogue catalogue_;
    // A pointer because the database can only be opened in initTestCase, once the path of its file
    // is known.
    std::unique_ptr<galeries::BaseSqlite> base_;
};

void TestPagesWebLangues::initTestCase() {
    // Without any message, the loops of toutEstTraduit would have nothing to look for and would
    // pass.
    QVERIFY2(!messagesDe(QStringLiteral("PagesWeb")).isEmpty(), LUMENAR_TS_ANGLAIS);
    const QString g = dossier_.filePath("galerie");
    // The counts expected in nombresEtDates come from these files: 3 lions, 1 bear and the 60
    // drawings below make 64, in 2 categories and 3 subcategories.
    ecrit(g + "/Zoo/Lions/1.txt", " /\\_/\\\n( o o )\n");
    ecrit(g + "/Zoo/Lions/2.txt", "lion 2\n");
    ecrit(g + "/Zoo/Lions/3.txt", "lion 3\n");
    ecrit(g + "/Zoo/Ours/1.txt", "ours\n");
    // Enough drawings to spread one subcategory over exactly two pages: the tests ask for page 2,
    // expect "Page 2 sur 2", and expect a 404 for page 9.
    for (int n = 1; n <= 60; ++n)
        ecrit(g + QStringLiteral("/Grand/Nombreux/%1.txt").arg(n), "x\n");
    catalogue_ = galeries::lisGalerie(g.toStdString());
    base_ =
        std::make_unique<galeries::BaseSqlite>(dossier_.filePath("base.sqlite").toStdString(), 2);
    base_->indexe(catalogue_);
    // Two voters give 4 and 5, so the mean is 4.5 and its decimal sign can be checked in each
    // language. The bear gets a single vote, for the singular. Lion 2 gets none, as kAvantDessin
    // needs.
    QVERIFY(base_->vote("Zoo/Lions/1.txt", "10.0.0.1", 4, 1));
    QVERIFY(base_->vote("Zoo/Lions/1.txt", "10.0.0.2", 5, 1));
    QVERIFY(base_->vote("Zoo/Ours/1.txt", "10.0.0.1", 3, 1));
    // A fixed moment, so that the French and the English page show the same date and
    // nombresEtDates can compare them part by part.
    base_->commente({"Zoo/Lions/1.txt", "Kim", "Wow", 1767225600}, "10.0.0.3");
    // What the pages show of the gallery and its visitors, never translated.
    donnees_ = QStringList{"Zoo", "Lions", "Ours", "Grand", "Nombreux", "Kim", "Wow", "lion"};
}

void TestPagesWebLangues::languesAcceptees_data() {
    QTest::addColumn<QByteArray>("champ");
    QTest::addColumn<QString>("langue");
    // A null QByteArray still gives a pointer to an empty string through constData(), so this row
    // is the visitor without the field.
    QTest::newRow("aucun") << QByteArray() << "fr";
    QTest::newRow("en") << QByteArray("en") << "en";
    QTest::newRow("en-GB") << QByteArray("en-GB") << "en";
    QTest::newRow("majuscules") << QByteArray("EN-us") << "en";
    QTest::newRow("en-US, en;q=0.9") << QByteArray("en-US,en;q=0.9") << "en";
    // The weights decide: 0.8 for English against 0.5 for French.
    QTest::newRow("en;q=0.8, fr;q=0.5") << QByteArray("en;q=0.8,fr;q=0.5") << "en";
    QTest::newRow("fr;q=0.9, en;q=0.8") << QByteArray("fr;q=0.9, en;q=0.8") << "fr";
    QTest::newRow("fr-CA, fr, en") << QByteArray("fr-CA,fr;q=0.9,en;q=0.8") << "fr";
    // A language without q weighs 1, so English wins over the 0.4 of French although it comes
    // second.
    QTest::newRow("q plus haut ensuite") << QByteArray("fr;q=0.4, en") << "en";
    // At equal weights the order of the field decides, as the next row shows the other way round.
    QTest::newRow("égalité : le premier") << QByteArray("en, fr") << "en";
    QTest::newRow("égalité : le premier, fr") << QByteArray("fr, en") << "fr";
    QTest::newRow("allemand seul") << QByteArray("de-DE,de;q=0.9") << "fr";
    // German has no translation and is passed over. English, even at 0.5, is something the visitor
    // asked for and so wins over the French default.
    QTest::newRow("allemand puis anglais") << QByteArray("de-DE,de;q=0.9,en;q=0.5") << "en";
    QTest::newRow("espagnol, en-GB, fr") << QByteArray("es,en-GB;q=0.3,fr;q=0.2") << "en";
    // The star accepts any language, so the default is kept.
    QTest::newRow("étoile") << QByteArray("*") << "fr";
    QTest::newRow("étoile après allemand") << QByteArray("de, *;q=0.5") << "fr";
    QTest::newRow("en refusé") << QByteArray("en;q=0") << "fr";
    // A weight of 0 refuses a language, and the star that follows does not bring it back: French
    // is left.
    QTest::newRow("en refusé, étoile") << QByteArray("en;q=0, *") << "fr";
    // The reverse case: French is refused, so the star covers only English, and even its weight of
    // 0.1 is enough to leave the default.
    QTest::newRow("fr refusé, étoile") << QByteArray("fr;q=0, *;q=0.1") << "en";
    // A weight lies between 0 and 1. With 2, the entry is not taken as a wish for English, and the
    // default applies; the next row does the same with a word in place of the number.
    QTest::newRow("q illisible") << QByteArray("en;q=2") << "fr";
    QTest::newRow("q pas un nombre") << QByteArray("en;q=beaucoup") << "fr";
    QTest::newRow("espaces") << QByteArray(" en ; q=0.7 , fr ; q=0.6 ") << "en";
    // HTTP allows up to three decimals in a weight: 0.501 is more than 0.5, so French wins.
    QTest::newRow("q à trois décimales") << QByteArray("fr;q=0.501,en;q=0.5") << "fr";
    // The language is the whole part before the dash, not a prefix: "en-GB" is English, "eng" is
    // not.
    QTest::newRow("eng n'est pas en") << QByteArray("eng") << "fr";
    // Empty entries are passed over and do not end the reading of the field.
    QTest::newRow("vide entre virgules") << QByteArray(",,en,,") << "en";
    QTest::newRow("autre paramètre") << QByteArray("en;x=1;q=0.9,fr;q=0.8") << "en";
}

// Every page says its language; the French one is the default.
void TestPagesWebLangues::languesAcceptees() {
    QFETCH(QByteArray, champ);
    QFETCH(QString, langue);
    // The choice is checked first on its own, then through whole pages, so a failure tells whether
    // the reading of the field or its use in the pages is at fault.
    QCOMPARE(QString::fromLatin1(galeries::langues::langueAcceptee(champ.toStdString()).code()),
             langue);
    // An ordinary page, a drawing and an error page: the 404 has to follow the visitor's language
    // as well.
    for (const char* cible : {"/", "/dessin/Zoo/Lions/1", "/nulle/part"}) {
        const QByteArray corps = b(page(cible, champ.constData()).corps);
        QVERIFY2(corps.contains("<html lang=\"" + langue.toLatin1() + "\">"), cible);
    }
}

void TestPagesWebLangues::toutEstTraduit_data() {
    QTest::addColumn<QByteArray>("cible");
    QTest::addColumn<int>("statut");
    // The address the other languages' links name ("/" for an error page).
    QTest::addColumn<QByteArray>("adresse");
    QTest::newRow("accueil") << QByteArray("/") << 200 << QByteArray("/");
    QTest::newRow("catégorie") << QByteArray("/categorie/Zoo/") << 200
                               << QByteArray("/categorie/Zoo/");
    QTest::newRow("sous-catégorie")
        << QByteArray("/categorie/Zoo/Lions/") << 200 << QByteArray("/categorie/Zoo/Lions/");
    // The page number is part of the address to keep: the link to the other language must lead to
    // page 2, not back to the first.
    QTest::newRow("sous-catégorie, page 2")
        << QByteArray("/categorie/Grand/Nombreux/?page=2") << 200
        << QByteArray("/categorie/Grand/Nombreux/?page=2");
    QTest::newRow("sous-catégorie, page 1 de 2") << QByteArray("/categorie/Grand/Nombreux/") << 200
                                                 << QByteArray("/categorie/Grand/Nombreux/");
    // The drawing with two votes and a comment brings out the texts for the rating, the plural and
    // the comment's date; the two rows after it cover a single vote and none.
    QTest::newRow("dessin noté et commenté")
        << QByteArray("/dessin/Zoo/Lions/1") << 200 << QByteArray("/dessin/Zoo/Lions/1");
    QTest::newRow("dessin noté une fois")
        << QByteArray("/dessin/Zoo/Ours/1") << 200 << QByteArray("/dessin/Zoo/Ours/1");
    QTest::newRow("dessin sans note")
        << QByteArray("/dessin/Zoo/Lions/2") << 200 << QByteArray("/dessin/Zoo/Lions/2");
    // The search rows expect their query in the link, so changing language repeats the same
    // search.
    QTest::newRow("recherche vide") << QByteArray("/recherche") << 200 << QByteArray("/recherche");
    QTest::newRow("recherche") << QByteArray("/recherche?q=lion") << 200
                               << QByteArray("/recherche?q=lion");
    QTest::newRow("recherche, une sous-catégorie")
        << QByteArray("/recherche?q=ours") << 200 << QByteArray("/recherche?q=ours");
    QTest::newRow("recherche, une catégorie")
        << QByteArray("/recherche?q=zoo") << 200 << QByteArray("/recherche?q=zoo");
    QTest::newRow("recherche sans résultat")
        << QByteArray("/recherche?q=zzzz") << 200 << QByteArray("/recherche?q=zzzz");
    // An address that leads nowhere is not worth repeating in the other language, so the link goes
    // to the home page.
    QTest::newRow("introuvable") << QByteArray("/nulle/part") << 404 << QByteArray("/");
    QTest::newRow("page hors des pages")
        << QByteArray("/categorie/Grand/Nombreux/?page=9") << 404 << QByteArray("/");
    // Without its final slash a category is redirected. The short page sent with the 301 is
    // checked like the others.
    QTest::newRow("déplacée") << QByteArray("/categorie/Zoo") << 301 << QByteArray("/");
}

// Each kind of page in English has no French text left: none of the French sources of the
// translation file, and nothing that stayed the same in both languages but the gallery's own
// names and numbers. Each links to itself in the other language.
void TestPagesWebLangues::toutEstTraduit() {
    QFETCH(QByteArray, cible);
    QFETCH(int, statut);
    QFETCH(QByteArray, adresse);
    // The same page three ways: French by default, English by the field, and English by the
    // address while the field asks for French, so that the address has to win.
    const galeries::PageWeb fr = page(cible);
    const galeries::PageWeb en = page(cible, "en-GB,en;q=0.8,fr;q=0.5");
    const galeries::PageWeb enParAdresse = page("/en" + cible, "fr");
    QCOMPARE(fr.statut, statut);
    QCOMPARE(en.statut, statut);
    QCOMPARE(enParAdresse.statut, statut);
    const QByteArray corpsFr = b(fr.corps), corpsEn = b(en.corps);
    QVERIFY(corpsFr.startsWith("<!DOCTYPE html>\n<html lang=\"fr\">\n"));
    QVERIFY(corpsEn.startsWith("<!DOCTYPE html>\n<html lang=\"en\">\n"));
    QVERIFY(b(enParAdresse.corps).startsWith("<!DOCTYPE html>\n<html lang=\"en\">\n"));
    // The link to the other language, named in that language, at an address that names it.
    const QByteArray versAnglais =
        "<a class=\"langue\" href=\"/en" + adresse + "\" hreflang=\"en\" lang=\"en\">English</a>\n";
    const QByteArray versFrancais = "<a class=\"langue\" href=\"/fr" + adresse +
                                    "\" hreflang=\"fr\" lang=\"fr\">Français</a>\n";
    QVERIFY2(corpsFr.contains(versAnglais), corpsFr.constData());
    QVERIFY2(corpsEn.contains(versFrancais), corpsEn.constData());
    QVERIFY(b(enParAdresse.corps).contains(versFrancais));
    // Exactly one link: there are two languages, and a page does not link to its own.
    QCOMPARE(corpsFr.count("class=\"langue\""), 1);
    QCOMPARE(corpsEn.count("class=\"langue\""), 1);
    // Search engines learn of the other languages from a gallery page.
    QCOMPARE(
        corpsEn.contains("<link rel=\"alternate\" hreflang=\"fr\" href=\"/fr" + adresse + "\">\n"),
        statut == 200);
    // Checked both ways: present on a page with status 200, absent from an error or a redirection.
    // x-default names the address without a language, the one where the server chooses from
    // Accept-Language.
    QCOMPARE(corpsFr.contains("<link rel=\"alternate\" hreflang=\"x-default\" href=\"" + adresse +
                              "\">\n"),
             statut == 200);

    const QStringList textesFr = textesLus(corpsFr), textesEn = textesLus(corpsEn);
    // The loop below pairs the texts by their index, which only makes sense if both pages have the
    // same number of them.
    QCOMPARE(textesEn.size(), textesFr.size());
    // Whichever way English was chosen, the reader gets the same words; only the links differ.
    QCOMPARE(textesLus(b(enParAdresse.corps)), textesEn);
    // What stayed the same is the gallery's: names, numbers, signs.
    QStringList memes;
    // Some messages are rightly written the same in French and English. They are gathered here so
    // that the loop below does not report them as untranslated.
    for (const MessageTraduit& m : messagesDe(QStringLiteral("PagesWeb")))
        if (m.traduction == m.source)
            memes.append(m.source);
    // Only the pairs that are identical in both languages are of interest: a text that differs has
    // been translated.
    for (qsizetype i = 0; i < textesFr.size(); ++i) {
        if (textesFr[i] != textesEn[i] || memes.contains(textesEn[i]))
            continue;
        QString reste = textesEn[i];
        // For example "Zoo > Lions > 002" loses Zoo and Lions here, then its signs, spaces and
        // digits below, and nothing is left. A forgotten French word would remain and fail the
        // test.
        for (const QString& d : donnees_)
            reste.remove(d);
        reste.remove(QRegularExpression(QStringLiteral("[\\d\\s>()←→★☆,.:]")));
        QVERIFY2(reste.isEmpty(),
                 qPrintable(QStringLiteral("non traduit : « %1 »").arg(textesEn[i])));
    }
    // No French source text left anywhere, in a word of its own.
    const QString toutEn = textesEn.join('\n');
    for (const MessageTraduit& m : messagesDe(QStringLiteral("PagesWeb"))) {
        if (m.traduction == m.source)
            continue;
        // The texts in the page have their arguments filled in, so the whole source would not be
        // found; its fixed pieces are looked for instead.
        for (const QString& morceau : morceaux(m.source)) {
            // A piece that the translation holds too proves nothing when it is found in the
            // English page.
            if (m.traduction.contains(morceau))
                continue;
            // The piece must stand as a word of its own: "sur" must not be found inside "measure".
            // The Unicode option makes accented letters count as letters in \w, and escape() is
            // needed for pieces with signs such as "(basé sur", whose parenthesis would otherwise
            // open a group.
            const QRegularExpression mot(QStringLiteral("(?<!\\w)") +
                                             QRegularExpression::escape(morceau) +
                                             QStringLiteral("(?!\\w)"),
                                         QRegularExpression::UseUnicodePropertiesOption);
            QVERIFY2(!toutEn.contains(mot),
                     qPrintable(QStringLiteral("reste en français : « %1 »").arg(morceau)));
        }
    }
    // Nor the other way round: the French page has none of the English texts.
    const QString toutFr = textesFr.join('\n');
    // A simpler search is used here, without word limits, so pieces under five characters are left
    // out: a short English word may well sit inside a French one.
    for (const MessageTraduit& m : messagesDe(QStringLiteral("PagesWeb")))
        for (const QString& morceau : morceaux(m.traduction))
            if (!m.source.contains(morceau) && morceau.size() > 4)
                QVERIFY2(!toutFr.contains(morceau), qPrintable(morceau));
}

// French, asked as before (no Accept-Language, or French, or a language without a
// translation), is the page it was, but for the links to the other languages.
void TestPagesWebLangues::francaisInchange() {
    // The address comes from the server's own code instead of being written into the expected
    // pages. It is built from pointer and size, so nothing relies on a zero byte at its end.
    const QString style = QString::fromLatin1(galeries::adresseStyle().data(),
                                              qsizetype(galeries::adresseStyle().size()));
    const struct {
        const char* cible;
        const char* avant;
    } cas[] = {{"/nulle/part", kAvant404}, {"/dessin/Zoo/Lions/2", kAvantDessin}};
    for (const auto& [cible, avant] : cas) {
        const QByteArray attendu = QString::fromUtf8(avant).replace("%STYLE%", style).toUtf8();
        // Five fields that must all lead to French: none, French alone, French preferred to
        // English, a language without a translation, and the star.
        for (const char* langues : {"", "fr", "fr-FR,fr;q=0.9,en;q=0.8", "de", "*"}) {
            const QByteArray corps = b(page(cible, langues).corps);
            QCOMPARE(sansLiensDeLangue(corps), attendu);
            // The complete page must differ from the old one. This shows that sansLiensDeLangue
            // really had links to remove, and that the line above did not pass because they were
            // absent.
            QVERIFY(corps != attendu);
        }
    }
}

void TestPagesWebLangues::adresseQuiNommeLaLangue_data() {
    QTest::addColumn<QByteArray>("cible");
    QTest::addColumn<QString>("langue");
    QTest::newRow("/en/") << QByteArray("/en/") << "en";
    QTest::newRow("/en/dessin") << QByteArray("/en/dessin/Zoo/Lions/1") << "en";
    // The language comes off the front of the path while the query stays, so page 2 is still page
    // 2.
    QTest::newRow("/en/sous-catégorie, page 2")
        << QByteArray("/en/categorie/Grand/Nombreux/?page=2") << "en";
    QTest::newRow("/en/recherche") << QByteArray("/en/recherche?q=lion") << "en";
    QTest::newRow("/fr/") << QByteArray("/fr/") << "fr";
    QTest::newRow("/fr/dessin") << QByteArray("/fr/dessin/Zoo/Lions/1") << "fr";
    QTest::newRow("/fr/catégorie") << QByteArray("/fr/categorie/Zoo/") << "fr";
}

// An address that names its language wins over Accept-Language, and every link of its page
// (home, trail, cards, neighbours, pages, the search form) keeps it.
void TestPagesWebLangues::adresseQuiNommeLaLangue() {
    QFETCH(QByteArray, cible);
    QFETCH(QString, langue);
    const QByteArray prefixe = "/" + langue.toLatin1();
    // The field is varied under the same address, including one that asks for the other language,
    // and the result must not move.
    for (const char* champ : {"", "en", "fr", "de"}) {
        const galeries::PageWeb p = page(cible, champ);
        QCOMPARE(p.statut, 200);
        const QByteArray corps = b(p.corps);
        QVERIFY(corps.contains("<html lang=\"" + langue.toLatin1() + "\">"));
        // The search form is not a link, so the loop below would miss it: without the prefix, a
        // search would drop the language named by the address.
        QVERIFY(corps.contains("action=\"" + prefixe + "/recherche\""));
        // Group 2 holds the attributes written before href, group 3 the address itself.
        static const QRegularExpression kLien(QStringLiteral("<(a|link) ([^>]*)href=\"([^\"]*)\""));
        int liens = 0;
        for (auto it = kLien.globalMatch(QString::fromUtf8(corps)); it.hasNext();) {
            const auto m = it.next();
            const QString href = m.captured(3);
            // Links into the program and links to the other languages are not meant to keep the
            // prefix. The last kind is recognised in two ways, because hreflang stands before href
            // in a link tag but after it in the visible link, where only the class comes before.
            if (href.startsWith(QLatin1String("zaq:")) || m.captured(2).contains("hreflang") ||
                m.captured(2).contains("class=\"langue\"") ||
                href == QString::fromLatin1(galeries::adresseStyle().data()).left(27))
                continue;
            QVERIFY2(href.startsWith(prefixe + "/"), qPrintable(href));
            ++liens;
        }
        // Guards against a loop that matched nothing, which would otherwise count as a success.
        QVERIFY(liens >= 2);
    }
    // The same page asked without the language: the links as they are.
    const QByteArray sans = b(page(cible.mid(3), langue.toLatin1()).corps);
    QVERIFY(sans.contains("action=\"/recherche\""));
    // Only the trail is looked at, and only for the page's own language: the link to the other
    // language rightly holds a prefix.
    QVERIFY(!sans.contains("<li><a href=\"" + prefixe + "/"));
}

void TestPagesWebLangues::redirections_data() {
    QTest::addColumn<QByteArray>("cible");
    QTest::addColumn<QByteArray>("langues");
    QTest::addColumn<QByteArray>("vers");
    QTest::addColumn<QString>("langue");
    QTest::newRow("catégorie sans barre") << QByteArray("/en/categorie/Zoo") << QByteArray()
                                          << QByteArray("/en/categorie/Zoo/") << "en";
    // The number has a single address: 001 leads to 1. The field asks for French, yet the target
    // keeps /en.
    QTest::newRow("dessin 001") << QByteArray("/en/dessin/Zoo/Lions/001") << QByteArray("fr")
                                << QByteArray("/en/dessin/Zoo/Lions/1") << "en";
    // The first page is the address without a query, so ?page=1 is redirected there.
    QTest::newRow("page 1") << QByteArray("/fr/categorie/Grand/Nombreux/?page=1")
                            << QByteArray("en") << QByteArray("/fr/categorie/Grand/Nombreux/")
                            << "fr";
    QTest::newRow("/en") << QByteArray("/en") << QByteArray() << QByteArray("/en/") << "en";
    // The bare prefix leads to the home page of its language, and the query is not carried over.
    QTest::newRow("/fr?x") << QByteArray("/fr?x=1") << QByteArray("en") << QByteArray("/fr/")
                           << "fr";
    // Nothing in the address names the language here, so the target has no prefix either, though
    // the page sent with the redirection is in English.
    QTest::newRow("choisie par Accept-Language") << QByteArray("/categorie/Zoo") << QByteArray("en")
                                                 << QByteArray("/categorie/Zoo/") << "en";
}

// A page moved keeps the language its address named.
void TestPagesWebLangues::redirections() {
    QFETCH(QByteArray, cible);
    QFETCH(QByteArray, langues);
    QFETCH(QByteArray, vers);
    QFETCH(QString, langue);
    const galeries::PageWeb p = page(cible, langues.constData());
    QCOMPARE(p.statut, 301);
    QByteArray location;
    // If the header is absent, location stays empty and the comparison below fails.
    for (const auto& [nom, valeur] : p.entetes)
        if (nom == "Location")
            location = b(valeur);
    QCOMPARE(location, vers);
    QVERIFY(b(p.corps).contains("<html lang=\"" + langue.toLatin1() + "\">"));
    // The body repeats the target as a link, for a client that does not follow the redirection by
    // itself.
    QVERIFY(b(p.corps).contains("<p><a href=\"" + vers + "\">"));
}

// The words around numbers follow each language's rules: its plural, its decimal point, its
// dates.
void TestPagesWebLangues::nombresEtDates() {
    // Two categories (Zoo, Grand), three subcategories (Lions, Ours, Nombreux) and 3 + 1 + 60 = 64
    // drawings.
    const QByteArray accueilFr = b(page("/").corps), accueilEn = b(page("/", "en").corps);
    QVERIFY(accueilFr.contains("2 catégories, 3 sous-catégories, 64 dessins"));
    QVERIFY(accueilEn.contains("2 categories, 3 subcategories, 64 drawings"));
    const QByteArray zooFr = b(page("/categorie/Zoo/").corps);
    const QByteArray zooEn = b(page("/categorie/Zoo/", "en").corps);
    // The signs around the text pin it on both sides: ">1 dessin<" is not found in ">1 dessins<",
    // nor in ">11 dessin<".
    QVERIFY(zooFr.contains(">3 dessins<") && zooFr.contains(">1 dessin<"));
    QVERIFY(zooEn.contains(">3 drawings<") && zooEn.contains(">1 drawing<"));
    // Nothing found: singular in French, plural in English.
    QVERIFY(b(page("/recherche?q=zzzz").corps).contains(">0 élément trouvé<"));
    QVERIFY(b(page("/recherche?q=zzzz", "en").corps).contains(">0 items found<"));
    QVERIFY(b(page("/categorie/Grand/Nombreux/?page=2").corps).contains("Page 2 sur 2"));
    QVERIFY(b(page("/categorie/Grand/Nombreux/?page=2", "en").corps).contains("Page 2 of 2"));

    const QByteArray lionFr = b(page("/dessin/Zoo/Lions/1").corps);
    const QByteArray lionEn = b(page("/dessin/Zoo/Lions/1", "en").corps);
    // The mean of 4 and 5, with a comma in French and a point in English.
    QVERIFY(lionFr.contains("Note : <strong>4,5</strong> sur 5"));
    QVERIFY(lionFr.contains("(basé sur 2 votes)"));
    QVERIFY(lionEn.contains("Rating: <strong>4.5</strong> out of 5"));
    QVERIFY(lionEn.contains("(from 2 votes)"));
    // The single vote given to the bear, for the singular in both languages.
    QVERIFY(b(page("/dessin/Zoo/Ours/1", "en").corps).contains("(from 1 vote)"));
    QVERIFY(b(page("/dessin/Zoo/Ours/1").corps).contains("(basé sur 1 vote)"));
    // The comment's date: the same moment, in each language's words and order.
    const QRegularExpression dateFr(
        QStringLiteral("<b>Kim</b>, le (\\d\\d)/(\\d\\d)/(\\d{4}) à (\\d\\d):(\\d\\d) :\nWow</p>"));
    const QRegularExpression dateEn(
        QStringLiteral("<b>Kim</b>, on (\\d{4})-(\\d\\d)-(\\d\\d) at (\\d\\d):(\\d\\d):\nWow</p>"));
    const auto fr = dateFr.match(QString::fromUtf8(lionFr));
    const auto en = dateEn.match(QString::fromUtf8(lionEn));
    QVERIFY2(fr.hasMatch(), lionFr.constData());
    QVERIFY2(en.hasMatch(), lionEn.constData());
    // French writes day, month, year and English year, month, day, so groups 1 and 3 trade places.
    // The values are compared with each other and not with a written date, so the test does not
    // depend on the time zone of the machine.
    QCOMPARE(en.captured(1), fr.captured(3));
    QCOMPARE(en.captured(2), fr.captured(2));
    QCOMPARE(en.captured(3), fr.captured(1));
    QCOMPARE(en.captured(4) + en.captured(5), fr.captured(4) + fr.captured(5));
    QVERIFY(lionEn.contains("aria-label=\"Drawing 001\""));
    QVERIFY(lionFr.contains("aria-label=\"Dessin 001\""));
}

// The storage down: the page that says so is in the visitor's language too.
void TestPagesWebLangues::baseEnPanne() {
    // A database file of its own: the table dropped below would otherwise be lost to the tests
    // that share base_.
    const std::string chemin = dossier_.filePath("panne.sqlite").toStdString();
    galeries::BaseSqlite panne(chemin, 1);
    panne.indexe(catalogue_);
    // The table is removed through a second connection, after the database was opened and indexed
    // normally, so the failure appears only when the page reads the drawing's votes.
    sqlite::Connexion(chemin).executeSql("DROP TABLE votes");
    const galeries::PageWeb fr = galeries::pageWeb(catalogue_, panne, "/dessin/Zoo/Lions/1", "");
    const galeries::PageWeb en = galeries::pageWeb(catalogue_, panne, "/dessin/Zoo/Lions/1", "en");
    QCOMPARE(fr.statut, 503);
    QCOMPARE(en.statut, 503);
    QVERIFY(b(fr.corps).contains("<h1>Service indisponible</h1>"));
    QVERIFY(b(en.corps).contains("<html lang=\"en\">"));
    QVERIFY(b(en.corps).contains("<h1>Service unavailable</h1>"));
    QVERIFY(b(en.corps).contains("try again later"));
    // The translated words being there does not prove that the French ones are gone, so both are
    // checked.
    QVERIFY(!b(en.corps).contains("réessayez"));
    QVERIFY(b(en.corps).contains("href=\"/fr/\" hreflang=\"fr\" lang=\"fr\">Français</a>"));
}

// The translations go into the pages as they are: none may hold what HTML reads as markup,
// and each keeps its source's arguments. Every server text has its translation.
void TestPagesWebLangues::traductionsSansBalisage() {
    for (const QString& contexte : {QStringLiteral("PagesWeb"), QStringLiteral("AideServeur")}) {
        const QList<MessageTraduit> messages = messagesDe(contexte);
        // An empty context would make the loop below pass without checking a single text.
        QVERIFY(!messages.isEmpty());
        for (const MessageTraduit& m : messages) {
            QVERIFY2(!m.traduction.isEmpty(), qPrintable(m.source));
            for (int n = 1; n <= 9; ++n) {
                // Only the "%1" at the end is replaced, so n = 3 gives "%3". Counting each number
                // apart catches a translation that leaves out an argument, repeats it or writes
                // another one.
                const QString argument = QStringLiteral("%%1").arg(n);
                QVERIFY2(m.traduction.count(argument) == m.source.count(argument),
                         qPrintable(m.source));
            }
            // Only the web pages read these characters as markup; the help is plain text for a
            // terminal and may use them. A quotation mark matters as well, since some texts go
            // inside attributes such as aria-label, which it would close.
            if (contexte == QLatin1String("PagesWeb"))
                for (const QChar c : {u'<', u'>', u'&', u'"'})
                    QVERIFY2(!m.traduction.contains(c), qPrintable(m.traduction));
        }
    }
}

// Through the real server: each language its own tag and its own copy in the answer cache,
// compressed or not, and a front told the pages vary with the language (but for the pages
// whose address names it, and what has no words: robots.txt, the sitemaps, the stylesheet).
void TestPagesWebLangues::serveur() {
    QTemporaryDir d;
    ecrit(d.filePath("g/Zoo/Lions/1.txt"), "lion\n");
    ecrit(d.filePath("g/Zoo/Lions/2.txt"), "lion 2\n");
    QProcess processus;
    QString erreur;
    // A port of 0 means the server did not start, and erreur then says why.
    const quint16 port = lanceGaleriesServeur(
        processus, {"--galerie", d.filePath("g"), "--base", d.filePath("b.sqlite")}, &erreur);
    QVERIFY2(port != 0, qPrintable(erreur));
    // The field lines are passed as they go on the wire, so each caller ends them with \r\n.
    const auto get = [&](const QByteArray& cible, const QByteArray& entetes) {
        return getHttp(port, cible, QStringLiteral("127.0.0.1"), 10000, entetes);
    };
    const QByteArray anglais = "Accept-Language: en-GB,en;q=0.8,fr;q=0.5\r\n";
    const QByteArray gzip = "Accept-Encoding: gzip\r\n";
    for (const QByteArray& cible : {QByteArray("/"), QByteArray("/dessin/Zoo/Lions/1"),
                                    QByteArray("/categorie/Zoo/Lions/")}) {
        QByteArray etiquetteFr, etiquetteEn;
        // Made, then from memory, each language between two of the other's.
        for (int tour = 0; tour < 3; ++tour) {
            // English comes first in each round, plain then compressed, followed by French in the
            // same way. A cache that took no account of language or compression would hand one of
            // them the answer kept for another.
            for (const bool enAnglais : {true, false}) {
                for (const bool compresse : {false, true}) {
                    const ::ReponseHttp r = get(cible, (enAnglais ? anglais : QByteArray()) +
                                                           (compresse ? gzip : QByteArray()));
                    // A compressed body is unpacked before its language is checked, as the words
                    // cannot be found in it as sent.
                    QCOMPARE(r.statut, 200);
                    const QByteArray corps =
                        compresse ? QByteArray::fromStdString(decompresseGzip(
                                        std::string_view(r.corps.constData(), r.corps.size())))
                                  : r.corps;
                    QVERIFY2(
                        corps.contains(enAnglais ? "<html lang=\"en\">" : "<html lang=\"fr\">"),
                        cible.constData());
                    // A cache in front must tell the copies apart by both fields, since each of
                    // them changes the answer.
                    QCOMPARE(champHttp(r, "Vary"), QByteArray("Accept-Encoding, Accept-Language"));
                    // The tags are compared on the plain answers only.
                    if (compresse)
                        continue;
                    QByteArray& etiquette = enAnglais ? etiquetteEn : etiquetteFr;
                    // The first round notes the tag of each language; the comparison below counts
                    // from the second round on, when the answer must still carry the same tag.
                    if (tour == 0)
                        etiquette = champHttp(r, "ETag");
                    QCOMPARE(champHttp(r, "ETag"), etiquette);
                }
            }
        }
        QVERIFY(!etiquetteFr.isEmpty());
        QVERIFY(etiquetteFr != etiquetteEn);
        // A tag revalidates its own language only.
        QCOMPARE(get(cible, anglais + "If-None-Match: " + etiquetteEn + "\r\n").statut, 304);
        // The French tag sent with a request for English must bring the whole English page. A 304
        // here would leave the visitor with the French copy.
        const ::ReponseHttp autre = get(cible, anglais + "If-None-Match: " + etiquetteFr + "\r\n");
        QCOMPARE(autre.statut, 200);
        QVERIFY(autre.corps.contains("<html lang=\"en\">"));
        QCOMPARE(get(cible, "If-None-Match: " + etiquetteFr + "\r\n").statut, 304);
        // Named by the address: the same whatever the visitor's browser asks.
        for (const QByteArray& champ :
             {QByteArray(), anglais, QByteArray("Accept-Language: fr\r\n")}) {
            const ::ReponseHttp en = get("/en" + cible, champ);
            QCOMPARE(en.statut, 200);
            QVERIFY(en.corps.contains("<html lang=\"en\">"));
            // The address alone decides the language, so a front cache may give one copy to all
            // visitors, whatever their Accept-Language.
            QCOMPARE(champHttp(en, "Vary"), QByteArray("Accept-Encoding"));
            const ::ReponseHttp fr = get("/fr" + cible, champ);
            QVERIFY(fr.corps.contains("<html lang=\"fr\">"));
            QCOMPARE(champHttp(fr, "Vary"), QByteArray("Accept-Encoding"));
        }
    }
    // A vote forgets the drawing's page kept in each language.
    for (const QByteArray& champ : {anglais, QByteArray()})
        QVERIFY(!get("/dessin/Zoo/Lions/1", champ).corps.contains("1 vote"));
    QCOMPARE(get("/zaq/galeries/?aff=vote&note=5&filename=Zoo/Lions/1.txt", {}).corps,
             QByteArray("OK\n"));
    QVERIFY(get("/dessin/Zoo/Lions/1", anglais).corps.contains("(from 1 vote)"));
    QVERIFY(get("/dessin/Zoo/Lions/1", {}).corps.contains("(bas\xc3\xa9 sur 1 vote)"));
    // The copy under /en was also kept, by the loop above, and must be forgotten in the same way.
    QVERIFY(get("/en/dessin/Zoo/Lions/1", {}).corps.contains("(from 1 vote)"));
    const ::ReponseHttp introuvable = get("/nulle/part", anglais);
    QCOMPARE(introuvable.statut, 404);
    QVERIFY(introuvable.corps.contains("<h1>Page not found</h1>"));
    // The error page varies with the language only: compression is not named, unlike for the
    // gallery pages.
    QCOMPARE(champHttp(introuvable, "Vary"), QByteArray("Accept-Language"));
    QCOMPARE(get("/en", {}).statut, 301);
    QCOMPARE(champHttp(get("/en", {}), "Location"), QByteArray("/en/"));
    // The prefix is for pages. The stylesheet has no words and keeps a single address.
    QCOMPARE(get("/en/style.css", {}).statut, 404);
    // Words of no language.
    for (const QByteArray& cible :
         {QByteArray("/robots.txt"), QByteArray("/sitemap.xml"), QByteArray("/sitemap-1.xml"),
          QByteArray("/style.css"), QByteArray("/zaq/galeries/?aff=cat")}) {
        const ::ReponseHttp sans = get(cible, {});
        const ::ReponseHttp en = get(cible, anglais);
        QCOMPARE(en.statut, 200);
        // The bodies must be identical, and the language must not be named in Vary, or a front
        // cache would keep useless copies of the same bytes.
        QCOMPARE(en.corps, sans.corps);
        QVERIFY(!champHttp(en, "Vary").contains("Accept-Language"));
    }
    // The sitemap names the pages at their addresses as they were.
    QVERIFY(!get("/sitemap-1.xml", anglais).corps.contains("/en/"));
    processus.terminate();
    // The server must have ended before its temporary directory, with the database in it, is
    // removed.
    QVERIFY(processus.waitForFinished(20000));
}

// A visitor slowed down is told so in its language; the log line stays French.
void TestPagesWebLangues::troisCentVingtNeuf() {
    QTemporaryDir d;
    ecrit(d.filePath("g/Zoo/Lions/1.txt"), "lion\n");
    QProcess processus;
    QString erreur;
    const quint16 port = lanceGaleriesServeur(processus,
                                              {"--galerie", d.filePath("g"), "--base",
                                               d.filePath("b.sqlite"), "--pages-par-seconde", "1"},
                                              &erreur);
    QVERIFY2(port != 0, qPrintable(erreur));
    ::ReponseHttp refus;
    // The refusal comes once requests outrun the limit of one page per second. How many that takes
    // is not fixed, so the loop goes on until the first 429 and gives up after 100.
    for (int i = 0; i < 100 && refus.statut != 429; ++i)
        refus = getHttp(port, "/", QStringLiteral("127.0.0.1"), 10000, "Accept-Language: en\r\n");
    QCOMPARE(refus.statut, 429);
    QCOMPARE(refus.corps, QByteArray("Too many pages asked for at once, try again in a moment.\n"));
    QCOMPARE(champHttp(refus, "Vary"), QByteArray("Accept-Language"));
    // Sent at once after the refusal, while the limit still holds, but without a language: the
    // same refusal must now come in French.
    const ::ReponseHttp fr = getHttp(port, "/", QStringLiteral("127.0.0.1"), 10000, {});
    QCOMPARE(fr.statut, 429);
    // This plain text is in Latin-1, where é is the single byte e9, unlike the log below, which is
    // in UTF-8. The literal is cut after \xe9 because the "e" that follows is a hexadecimal digit
    // and would be read as part of the escape.
    QCOMPARE(fr.corps, QByteArray("Trop de pages demand\xe9"
                                  "es \xe0 la fois, r\xe9"
                                  "essayez dans un moment.\n"));
    processus.terminate();
    QVERIFY(processus.waitForFinished(20000));
    // Read after the process has ended, so the log is complete.
    const QByteArray journal = processus.readAllStandardError();
    QVERIFY2(journal.contains("page refus\xc3\xa9"
                              "e : limite de pages par seconde"),
             journal.constData());
}

void TestPagesWebLangues::aideSelonLEnvironnement_data() {
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("langue");
    QTest::newRow("LANG anglais") << QStringList{"LANG=en_US.UTF-8"} << "en";
    QTest::newRow("LANG britannique") << QStringList{"LANG=en_GB.UTF-8"} << "en";
    QTest::newRow("LANG français") << QStringList{"LANG=fr_FR.UTF-8"} << "fr";
    // C and POSIX name no language, so the program keeps French, as it does for German, which has
    // no translation.
    QTest::newRow("LANG C") << QStringList{"LANG=C"} << "fr";
    QTest::newRow("LANG POSIX") << QStringList{"LANG=POSIX"} << "fr";
    QTest::newRow("LANG allemand") << QStringList{"LANG=de_DE.UTF-8"} << "fr";
    QTest::newRow("rien") << QStringList{} << "fr";
    QTest::newRow("LANGUAGE avant LANG") << QStringList{"LANGUAGE=en", "LANG=fr_FR.UTF-8"} << "en";
    // LANGUAGE is a list in order of preference: German is passed over for lack of a translation,
    // and English comes next, before LANG is looked at.
    QTest::newRow("LANGUAGE de:en") << QStringList{"LANGUAGE=de:en", "LANG=fr_FR.UTF-8"} << "en";
    QTest::newRow("LANGUAGE fr:en") << QStringList{"LANGUAGE=fr:en", "LANG=en_US.UTF-8"} << "fr";
    QTest::newRow("LC_ALL avant LANG")
        << QStringList{"LC_ALL=en_US.UTF-8", "LANG=fr_FR.UTF-8"} << "en";
    // LC_ALL wins over LANG even when its value names no language.
    QTest::newRow("LC_ALL C") << QStringList{"LC_ALL=C", "LANG=en_US.UTF-8"} << "fr";
    QTest::newRow("LC_MESSAGES avant LANG")
        << QStringList{"LC_MESSAGES=en_US.UTF-8", "LANG=fr_FR.UTF-8"} << "en";
    QTest::newRow("LC_ALL avant LC_MESSAGES")
        << QStringList{"LC_ALL=fr_FR.UTF-8", "LC_MESSAGES=en_US.UTF-8"} << "fr";
}

// The real program's --help, in the environment's language: every text of one language and
// nothing else, the same options in both.
void TestPagesWebLangues::aideSelonLEnvironnement() {
    QFETCH(QStringList, variables);
    QFETCH(QString, langue);
    const QByteArray texte = aide(variables);
    // The French help serves as the reference, and its first words are checked so that two empty
    // or failed outputs cannot pass for equal.
    const QByteArray francais = aide({"LANG=fr_FR.UTF-8"});
    QVERIFY(francais.startsWith("Usage : galeries-serveur [--galerie DOSSIER]"));
    if (langue == QLatin1String("fr")) {
        QCOMPARE(texte, francais);
        return;
    }
    QVERIFY2(texte.startsWith("Usage: galeries-serveur [--galerie DIR]"), texte.constData());
    // The words differ, but an option left out of one of the two languages would show here.
    QCOMPARE(options(texte), options(francais));
}

// Each help is exactly the texts of its language, each once: nothing left out, nothing left
// untranslated.
void TestPagesWebLangues::aideEntiere() {
    const QList<MessageTraduit> messages = messagesDe(QStringLiteral("AideServeur"));
    QVERIFY(!messages.isEmpty());
    const QString fr = QString::fromUtf8(aide({"LANG=fr_FR.UTF-8"}));
    const QString en = QString::fromUtf8(aide({"LANG=en_US.UTF-8"}));
    // The lengths are added up to prove that the help holds nothing else: with texts of 10 and 12
    // characters, each found exactly once, the whole must be 22 characters long.
    qsizetype longueurFr = 0, longueurEn = 0;
    for (const MessageTraduit& m : messages) {
        // Exactly once: 0 would be a text left out, 2 a text repeated or contained in another.
        QCOMPARE(fr.count(m.source), 1);
        QCOMPARE(en.count(m.traduction), 1);
        QVERIFY2(m.traduction == m.source || !en.contains(m.source), qPrintable(m.source));
        longueurFr += m.source.size();
        longueurEn += m.traduction.size();
    }
    QCOMPARE(fr.size(), longueurFr);
    QCOMPARE(en.size(), longueurEn);
    // Each line fits a terminal of 80 columns, as the French does but for its first.
    const QStringList lignes = en.split('\n');
    // Starts at 1 because the first line is allowed to be longer.
    for (qsizetype i = 1; i < lignes.size(); ++i)
        QVERIFY2(lignes[i].size() <= 80, qPrintable(lignes[i]));
}

// What operators' tools read stays French whatever the language: the log and the errors.
void TestPagesWebLangues::journalEnFrancais() {
    QByteArray erreurs;
    // The message goes to the error output and the standard output stays empty, so a script that
    // reads the latter does not take an error for a result.
    const QByteArray sortie = aide({"LANG=en_US.UTF-8"}, &erreurs, {QStringLiteral("--inconnue")});
    QVERIFY(sortie.isEmpty());
    QCOMPARE(erreurs, QByteArray("Option inconnue : --inconnue (voir --help)\n"));
    QTemporaryDir d;
    ecrit(d.filePath("g/Zoo/Lions/1.txt"), "lion\n");
    QProcess processus;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LANG", "en_US.UTF-8");
    // LANG alone could be overruled by an LC_ALL inherited from the caller; LANGUAGE comes before
    // both, so the server really does run in an English environment.
    env.insert("LANGUAGE", "en");
    processus.setProcessEnvironment(env);
    QString erreur;
    QByteArray suite;
    const quint16 port = lanceGaleriesServeur(
        processus, {"--galerie", d.filePath("g"), "--base", d.filePath("b.sqlite")}, &erreur,
        &suite);
    QVERIFY2(port != 0, qPrintable(erreur));
    getHttp(port, "/nulle/part", QStringLiteral("127.0.0.1"), 10000, "Accept-Language: en\r\n");
    processus.terminate();
    QVERIFY(processus.waitForFinished(20000));
    // The launcher has already read part of the output while waiting for the port and returns it
    // in suite. The line about the gallery may be in that part, so both are joined before
    // searching.
    const QByteArray journal = suite + processus.readAllStandardError();
    QVERIFY2(journal.contains("Galerie : 1 cat\xc3\xa9gories"), journal.constData());
    QVERIFY2(journal.contains("Arr\xc3\xaat demand\xc3\xa9."), journal.constData());
    QVERIFY(journal.contains(" 404 "));
}

void TestPagesWebLangues::langueDuSysteme_data() {
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QByteArray>("lcAll");
    QTest::addColumn<QByteArray>("lcMessages");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QString>("langue");
    // A null array stands for a variable that is not set, and QByteArray("") for one that is set
    // but empty; the test keeps the two apart.
    const QByteArray rien;
    QTest::newRow("rien") << rien << rien << rien << rien << "fr";
    QTest::newRow("LANG en") << rien << rien << rien << QByteArray("en_US.UTF-8") << "en";
    // What follows the language and country, an encoding or a modifier such as @euro, plays no
    // part in the choice.
    QTest::newRow("LANG en@euro") << rien << rien << rien << QByteArray("en_IE@euro") << "en";
    QTest::newRow("LANG C.UTF-8") << rien << rien << rien << QByteArray("C.UTF-8") << "fr";
    QTest::newRow("LANG de") << rien << rien << rien << QByteArray("de_DE.UTF-8") << "fr";
    // An empty variable counts as absent: LANG is read next. The same goes for the empty LC_ALL
    // further down.
    QTest::newRow("LANGUAGE vide") << QByteArray("") << rien << rien << QByteArray("en_US") << "en";
    QTest::newRow("LANGUAGE de:en:fr")
        << QByteArray("de:en:fr") << rien << rien << QByteArray("fr_FR") << "en";
    // C is not passed over like an unknown language: it ends the search, and the en after it is
    // not used.
    QTest::newRow("LANGUAGE C:en") << QByteArray("C:en") << rien << rien << rien << "fr";
    // LANGUAGE is read first, so LC_ALL=C does not cancel it.
    QTest::newRow("LANGUAGE malgré LC_ALL C")
        << QByteArray("en") << QByteArray("C") << rien << rien << "en";
    QTest::newRow("LC_ALL vide, LC_MESSAGES")
        << rien << QByteArray("") << QByteArray("en_US") << QByteArray("fr_FR") << "en";
    QTest::newRow("LC_ALL avant tout")
        << rien << QByteArray("fr_FR") << QByteArray("en_US") << QByteArray("en_US") << "fr";
}

void TestPagesWebLangues::langueDuSysteme() {
    QFETCH(QByteArray, language);
    QFETCH(QByteArray, lcAll);
    QFETCH(QByteArray, lcMessages);
    QFETCH(QByteArray, lang);
    QFETCH(QString, langue);
    // Turns a null array into a null pointer, as getenv does for a variable that is not set, while
    // an empty value stays a pointer to an empty string. The pointers remain valid because the
    // arrays live until the end of the test.
    const auto ou = [](const QByteArray& v) { return v.isNull() ? nullptr : v.constData(); };
    QCOMPARE(QString::fromLatin1(galeries::langues::langueDuSysteme(ou(language), ou(lcAll),
                                                                    ou(lcMessages), ou(lang))
                                     .code()),
             langue);
}

// Run under several languages by ctest: the server picks the language Qt picks for the
// desktop programs in the same environment, and its --help is in it.
void TestPagesWebLangues::commeQtLaLit() {
    const QString attendue = qEnvironmentVariable("LUMENAR_LANGUE_ATTENDUE");
    // Only ctest knows which language goes with the environment it has set; without that value
    // there is nothing to compare with.
    if (attendue.isEmpty())
        QSKIP("lancé hors de ctest : langue attendue inconnue");
    QCOMPARE(QString::fromLatin1(galeries::langues::langueDuSysteme().code()), attendue);
    // The choice made by the desktop programs, from Qt's own list of the user's languages, is
    // compared with the same expected value, which ties the two ways of choosing together.
    QCOMPARE(traduction::choisitLangue(QLocale::system().uiLanguages(),
                                       traduction::languesDisponibles()),
             attendue);
    QProcess p;
    // Started directly and not through aide(), which would remove the language variables under
    // test.
    p.start(lumenar::test::dossierBinaires() + QStringLiteral("/galeries-serveur"), {"--help"});
    QVERIFY(p.waitForFinished(30000));
    // French puts a space before the colon and English does not, so "Usage : " is enough to tell
    // the two helps apart.
    QCOMPARE(p.readAllStandardOutput().startsWith("Usage : "), attendue == QLatin1String("fr"));
}

// The class with Q_OBJECT is declared in this source file and not in a header, so the code moc
// generates for it has to be included here, after the class.
LUMENAR_TEST_MAIN(TestPagesWebLangues)
#include "test_pagesweb_langues.moc"
