// SPDX-License-Identifier: GPL-3.0-or-later
// The gallery's web pages, built without a network: escaping, the comments' markup (against
// the browser's own reading of it), addresses, statuses and headers.
#include "protocole/balises.h"
#include "protocole/reponses.h"
#include "stockage/sqlite/basesqlite.h"
// The browser's reading of the same markup; its header shares the server's file name.
#include "cp1252.h"
#include "fichiersdetest.h"
#include "galerie/catalogue.h"
#include "gzipdetest.h"
#include "links/balises.h"
#include "stockage/sqlite/connexion.h"
#include "testmain.h"
#include "web/pagesweb.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>
#include <set>

using namespace galeries;

namespace {
// The length is passed explicitly, so a NUL byte inside the text survives the conversion and a
// failed QCOMPARE shows the whole value.
QByteArray b(const std::string& t) {
    return QByteArray(t.data(), qsizetype(t.size()));
}

// Compares the header name exactly, case included, and returns the first match. An absent header
// gives a null QString, which compares equal to an empty one, so a test that expects "" also
// accepts a missing header.
QString entete(const PageWeb& p, const std::string& nom) {
    for (const auto& [n, v] : p.entetes)
        if (n == nom)
            return QString::fromStdString(v);
    return {};
}

// Back from our HTML to the text and the formatting of each character (bits as in
// balises::FormatBalise: 1 bold, 2 italic, 4 underline). Knows only what htmlDesBalises writes.
struct Lu {
    // The text holds UTF-16 units and the vector one byte of bits per unit, so both have the same
    // size. The exception is the error result of relis(), which has a message and no formats.
    QString texte;
    std::vector<std::uint8_t> formats;
};
// Walks the HTML once with f as the set of formats open at position i: a tag changes f and adds no
// text, while an entity or plain character is appended together with a copy of f. "<b>a</b>&lt;"
// gives the text "a<" and the formats 1, 0.
Lu relis(const QString& html) {
    static const QList<std::pair<QString, QString>> kEntites{
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}};
    // The bits must stay those of balises::FormatBalise, because the result is compared unit by
    // unit with what commeLeNavigateur() builds from p.format.
    static const QList<std::pair<QString, std::uint8_t>> kElements{{"b", 1}, {"i", 2}, {"u", 4}};
    Lu l;
    std::uint8_t f = 0;
    qsizetype i = 0;
    while (i < html.size()) {
        bool lu = false;
        // i moves inside this loop, so one pass can consume adjacent opening tags of different
        // kinds: on "<b><i>x" the first entry takes "<b>" and the second takes "<i>".
        for (const auto& [e, bit] : kElements) {
            if (html.mid(i, e.size() + 2) == "<" + e + ">") {
                f |= bit;
                i += e.size() + 2;
                lu = true;
            } else if (html.mid(i, e.size() + 3) == "</" + e + ">") {
                f &= std::uint8_t(~bit);
                i += e.size() + 3;
                lu = true;
            }
        }
        // The test on lu allows one entity per turn and none after a tag. The text an entity
        // yields is not read again, so "&amp;lt;" comes back as "&lt;", the way a browser decodes
        // it.
        for (const auto& [e, c] : kEntites)
            if (!lu && html.mid(i, e.size()) == e) {
                l.texte += c;
                l.formats.push_back(f);
                i += e.size();
                lu = true;
            }
        if (lu)
            continue;
        // Anything special left here is a tag or an entity that the tables above do not know. The
        // message takes the place of the text, so the caller's comparison fails and prints the
        // position.
        if (html[i] == '<' || html[i] == '>' || html[i] == '&')
            return {QStringLiteral("<balisage inattendu à %1>").arg(i), {}};
        l.texte += html[i++];
        l.formats.push_back(f);
    }
    return l;
}

// Turns the ranges of balises::calcule() into one set of bits per character, which does not depend
// on how the ranges are cut. Overlapping ranges are combined with OR: bold over 0 to 3 and italic
// over 2 to 3 give 1, 1, 3, 3.
Lu commeLeNavigateur(const QString& texte) {
    const balises::TexteFormate t = balises::calcule(texte);
    Lu l{t.texte, std::vector<std::uint8_t>(size_t(t.texte.size()), 0)};
    for (const auto& p : t.plages)
        for (int k = p.debut; k < p.debut + p.longueur; ++k)
            l.formats[size_t(k)] |= p.format;
    return l;
}

using lumenar::test::ecrit;
} // namespace

// Qt Test runs the private slots in the order of declaration, after initTestCase(), and calls a
// slot once per row of its _data() partner. All of them share the catalogue and the base built at
// the start. pageDessin() adds votes and commentaires() adds comments to that base, so a new test
// that counts either should use a drawing of its own or a separate base, as baseEnPanne() does.
class TestPagesWeb : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void echappement_data();
    void echappement();
    void echappementDeLongsTextes();
    void dessinHorsDeWindows1252();
    void balises_data();
    void balises();
    void balisesCommeLeNavigateur();
    void encodage_data();
    void encodage();
    void adressesEtLiens();
    void statuts_data();
    void statuts();
    void entetes_data();
    void entetes();
    void pages_data();
    void pages();
    void pageDessin();
    void commentaires();
    void commentairesCommeLaMiseEnForme_data();
    void commentairesCommeLaMiseEnForme();
    void recherche_data();
    void recherche();
    void baseEnPanne();
    void favicon();
    void feuilleDeStyleVersionnee();
    void descriptions_data();
    void descriptions();
    void robots();
    void planDuSite_data();
    void planDuSite();
    void origines_data();
    void origines();
    void datesW3c_data();
    void datesW3c();
    void codagesAcceptes_data();
    void codagesAcceptes();
    void compression();

private:
    // Asks for a page through the same entry point for each test, with the shared catalogue and
    // base, so routing, status and headers are exercised along with the body.
    PageWeb page(const char* cible) { return pageWeb(catalogue_, *base_, cible); }

    // Members are destroyed in reverse order of declaration. The folder comes first so that base_,
    // whose file lies in it, is gone before the folder is removed.
    QTemporaryDir dossier_;
    Catalogue catalogue_;
    // A pointer, because the base can only be created in initTestCase(), once the folder is there
    // to hold its file.
    std::unique_ptr<BaseSqlite> base_;
};

// Order matters here: the files are written and dated first, then the gallery is read from disk,
// and then the base indexes the catalogue that came out of it. A file added after lisGalerie()
// would be missing from the pages and from the search.
void TestPagesWeb::initTestCase() {
    const QString g = dossier_.filePath("galerie");
    ecrit(g + "/Animaux/Chats/1.txt", " /\\_/\\\n( o.o )\n");
    {
        // Qt sets a file's time through an open file. The block closes it again before the gallery
        // is read. planDuSite() expects this very instant as the drawing's lastmod, so the two
        // must change together.
        QFile f(g + "/Animaux/Chats/1.txt");
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), QTimeZone::utc()),
                              QFileDevice::FileModificationTime));
    }
    // This drawing holds bold markup, quotes, CRLF and a closing pre followed by a script.
    // pageDessin() expects all of it as escaped text, and commentaires() relies on it when it
    // checks that the page has no script element.
    ecrit(g + "/Animaux/Chats/12.txt", "<b>chat noir</b> & \"co\"\r\n</pre><script>x</script>\n");
    // Begins with two line breaks and holds a CR without LF, both of which an HTML parser would
    // alter unless the page takes care of them. The accent is UTF-8 here, whereas the next file
    // has a Windows-1252 byte.
    ecrit(g + "/Animaux/Chats/13.txt", "\n\ndébut blanc\rCR seul");
    ecrit(g + QStringLiteral("/Fêtes et saisons/Noël/3.txt"), "No\xEBl en Windows-1252\n");
    // A file that does not count as a drawing. planDuSite() counts three sub-categories, Chats,
    // Noël and Nombreux, so Vide must not appear in the catalogue.
    ecrit(g + "/Motifs/Vide/lisezmoi", "pas un dessin");
    // At 48 drawings to a page, 100 of them make two full pages and a last one of four, which is
    // what pages_data() expects. planDuSite() counts them too: 3 + 1 + 100 = 104 drawings.
    for (int n = 1; n <= 100; ++n)
        ecrit(g + QStringLiteral("/Motifs/Nombreux/%1.txt").arg(n), "motif\n");
    catalogue_ = lisGalerie(g.toStdString());
    base_ = std::make_unique<BaseSqlite>(dossier_.filePath("base.sqlite").toStdString(), 2);
    base_->indexe(catalogue_);
}

void TestPagesWeb::echappement_data() {
    QTest::addColumn<QByteArray>("texte");
    QTest::addColumn<QByteArray>("html");
    QTest::newRow("balises") << QByteArray("<script>alert(1)</script>")
                             << QByteArray("&lt;script&gt;alert(1)&lt;/script&gt;");
    // The ampersand of an entity already in the text is escaped again, so the visitor sees "&amp;"
    // exactly as it was written.
    QTest::newRow("entités") << QByteArray("a & b &amp; \"c\" 'd'")
                             << QByteArray("a &amp; b &amp;amp; &quot;c&quot; &#39;d&#39;");
    QTest::newRow("lignes et tabulation") << QByteArray("a\n\tb\n") << QByteArray("a\n\tb\n");
    // A browser turns a raw CR in the markup into a line feed. Only the numeric reference gets the
    // character itself through the parser.
    QTest::newRow("CR seul") << QByteArray("a\rb") << QByteArray("a&#13;b");
    QTest::newRow("contrôles") << QByteArray("\x01\x1b\x7f", 3) << QByteArray("&#1;&#27;&#127;");
    // The length is given because a C string would stop at the NUL. HTML has no way to carry
    // U+0000, so the replacement character is written in its place.
    QTest::newRow("NUL") << QByteArray("a\0b", 3) << QByteArray("a&#xFFFD;b");
    // These bytes are the UTF-8 of U+0081 and U+009D, hence 129 and 157. Windows-1252 assigns no
    // character to the bytes 0x81 and 0x9D.
    QTest::newRow("C1 de Windows-1252")
        << QByteArray("\xc2\x81\xc2\x9d") << QByteArray("&#129;&#157;");
    // Characters beyond ASCII stay as UTF-8, the no-break space included; nothing is turned into a
    // named entity.
    QTest::newRow("accents et symboles gardés")
        << QByteArray("Noël ‹g› € \xc2\xa0") << QByteArray("Noël ‹g› € \xc2\xa0");
}

void TestPagesWeb::echappement() {
    QFETCH(QByteArray, texte);
    QFETCH(QByteArray, html);
    QCOMPARE(b(echappeHtml(texte.toStdString())), html);
}

// Long texts are looked at many bytes at a time: every byte, at every place of such a block,
// comes out as it does alone; a drawing's Windows-1252 bytes as echappeHtml() of their UTF-8.
void TestPagesWeb::echappementDeLongsTextes() {
    // The text is 41 bytes long each time, since z fills up what a leaves. With 0 to 33 bytes in
    // front, the byte under test lands on each place of a 16-byte or a 32-byte block and also just
    // past its end.
    for (int octet = 0; octet < 256; ++octet) {
        const std::string seul(1, static_cast<char>(octet));
        for (std::size_t avant = 0; avant < 34; ++avant) {
            const std::string a(avant, 'a'), z(40 - avant, 'z');
            // The expected value calls echappeHtml() on the lone byte, so this only proves that
            // position and neighbours do not matter. The values themselves are fixed by the rows
            // of echappement().
            QCOMPARE(b(echappeHtml(a + seul + z)), b(a + echappeHtml(seul) + z));
        }
    }
    // A two-byte character can straddle two blocks: with 15 bytes in front, 0xC2 ends the first 16
    // bytes and 0x9D begins the next ones.
    for (std::size_t avant = 0; avant < 34; ++avant) {
        const std::string a(avant, 'a');
        QCOMPARE(b(echappeHtml(a + "\xc2\x9d" + a)), b(a + "&#157;" + a));
    }

    QTemporaryDir dossier;
    QByteArray octets;
    // The growing filler shifts each run of the 255 values: they start at 0, 260 and 525, which
    // are places 0, 4 and 13 of a 16-byte block. NUL is left out of the runs.
    for (int tour = 0; tour < 3; ++tour) {
        octets += QByteArray(tour * 5, 'x');
        for (int octet = 1; octet < 256; ++octet)
            octets += static_cast<char>(octet);
    }
    ecrit(dossier.filePath("Motifs/Octets/1.txt"), octets);
    const Catalogue catalogue = lisGalerie(dossier.path().toStdString());
    const Dessin* d = catalogue.dessin("Motifs/Octets/1.txt");
    QVERIFY(d);
    // 780 bytes were written. The bound shows that the drawing was not cut short, so the
    // comparison below does cover a long text.
    QVERIFY(d->texte.size() > 700);
    // The namespace is spelled out because the test slot pageDessin() of this class hides the free
    // function of the same name.
    const std::string corps = galeries::pageDessin(catalogue, *d, FicheDessin{}).corps;
    // The whole element is compared, so the attributes belong to the expectation and must follow
    // any change of the page. The number is shown with three digits: 1 becomes 001.
    const std::string attendu = "<pre class=\"dessin\" id=\"dessin\" tabindex=\"0\" "
                                "role=\"region\" aria-label=\"Dessin 001\">\n" +
                                echappeHtml(cp1252::versUtf8(d->texte)) + "</pre>";
    QVERIFY(corps.find(attendu) != std::string::npos);
}

// A drawing Windows-1252 cannot hold is shown on its page as its file has it, escaped; the
// browser's text has stand-ins.
void TestPagesWeb::dessinHorsDeWindows1252() {
    QTemporaryDir dossier;
    // The file starts with a UTF-8 byte order mark and has CRLF line ends. Neither may show in the
    // results below.
    ecrit(dossier.filePath("Motifs/Cadres/1.txt"), "\xef\xbb\xbf┌─┐\r\n│<│ → é\r\n└─┘\r\n");
    const Catalogue catalogue = lisGalerie(dossier.path().toStdString());
    const Dessin* d = catalogue.dessin("Motifs/Cadres/1.txt");
    QVERIFY(d);
    // In the Windows-1252 text the corners become "+", the lines "-" and "|", and the arrow, for
    // which there is no lookalike, "?". The accent exists in that code page and becomes the single
    // byte 0xE9.
    QCOMPARE(b(d->texte), QByteArray("+-+\n|<| ? \xe9\n+-+\n"));
    const std::string corps = galeries::pageDessin(catalogue, *d, FicheDessin{}).corps;
    // The page keeps the original characters with LF line ends, and "<" is still escaped: taking
    // the text from the file does not bypass the escaping.
    QVERIFY2(corps.find("\n┌─┐\n│&lt;│ → é\n└─┘\n</pre>") != std::string::npos, corps.c_str());
    QVERIFY(corps.find("+-+") == std::string::npos);
}

// The gallery's tags g, i and s become the elements b, i and u. Each row pins one rule of the
// parsing, written out by hand, so that a mistake common to both implementations compared in
// balisesCommeLeNavigateur() would still show.
void TestPagesWeb::balises_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("html");
    QTest::newRow("trois styles") << "<g>a</g> b <i>c</i> <s>d</s>"
                                  << "<b>a</b> b <i>c</i> <u>d</u>";
    // Each run of characters with the same formats is written as a complete group of elements.
    // Bold is therefore closed after "a" and opened again around the italic "b", and elements
    // never overlap here.
    QTest::newRow("imbriqués") << "<g>a<i>b</i></g>"
                               << "<b>a</b><b><i>b</i></b>";
    // An opening tag without a partner formats everything up to the end of the text, and the
    // element is still closed in the HTML.
    QTest::newRow("sans fermeture") << "x<g>ab"
                                    << "x<b>ab</b>";
    QTest::newRow("majuscules seules") << "<G>a</G>"
                                       << "&lt;G&gt;a&lt;/G&gt;";
    // The tags are recognised whatever their case once the text holds a lower-case one: the same
    // upper-case pair that stayed text in the row above disappears here and makes "a" bold.
    QTest::newRow("majuscules après minuscule") << "<G>a</G><g>b</g>"
                                                << "<b>ab</b>";
    // Taking out the inner "<g>" leaves the characters "<g>x", which form a tag again. That one is
    // taken out as well, so no stray "<" or "g>" is left in the output.
    QTest::newRow("balise reformée") << "<<g>g>x"
                                     << "<b>x</b>";
    // A closing tag that precedes any opening one stays as text. The later "<g>" is removed, yet
    // "b" is not bold, unlike in the row without any closing tag.
    QTest::newRow("fermeture avant ouverture") << "</g>a<g>b"
                                               << "&lt;/g&gt;ab";
    QTest::newRow("script en texte") << "<script>x</script> <g>y</g>"
                                     << "&lt;script&gt;x&lt;/script&gt; <b>y</b>";
    // Only the bare tag is recognised. With an attribute it is ordinary text, so no attribute of a
    // visitor can reach the HTML.
    QTest::newRow("attribut refusé") << "<g onclick=\"x\">a</g>"
                                     << "&lt;g onclick=&quot;x&quot;&gt;a&lt;/g&gt;";
    // neutraliseBalises() replaces the "<" of a tag with "‹" and leaves its ">" alone, which is
    // why the output pairs "‹g" with an escaped "&gt;". The tags placed around the name by the
    // caller keep working.
    QTest::newRow("balise neutralisée du visiteur")
        << QString::fromStdString("<g>Zoé</g> : " + neutraliseBalises("<g>gras</g>"))
        << QStringLiteral("<b>Zoé</b> : ‹g&gt;gras‹/g&gt;");
    QTest::newRow("sans balise") << "a < b > c"
                                 << "a &lt; b &gt; c";
}

void TestPagesWeb::balises() {
    QFETCH(QString, texte);
    QFETCH(QString, html);
    QCOMPARE(QString::fromStdString(htmlDesBalises(texte.toStdString())), html);
}

// The page and the browser's comment box format the same characters the same way.
void TestPagesWeb::balisesCommeLeNavigateur() {
    // Angle brackets and slashes are repeated to raise their odds: 8 of the 17 characters belong
    // to the syntax of a tag, so random texts often hold whole, nested or broken tags.
    static const QString kAlphabet = QStringLiteral("<<<>>//gGiIsSaé&");
    // The fixed seed produces the same 3000 texts on each run, so a failure can be reproduced.
    QRandomGenerator alea(19);
    for (int essai = 0; essai < 3000; ++essai) {
        QString texte;
        // The upper bound is exclusive: lengths go from 1 to 39.
        const int longueur = int(alea.bounded(1, 40));
        for (int k = 0; k < longueur; ++k)
            texte += kAlphabet[int(alea.bounded(kAlphabet.size()))];
        const Lu page = relis(QString::fromStdString(htmlDesBalises(texte.toStdString())));
        const Lu navigateur = commeLeNavigateur(texte);
        // Text and formats are compared per character, not as HTML, because the two sides may cut
        // their runs differently. On failure the message gives the input and both readings; if
        // relis() gave up, its own message stands as the page's text.
        QVERIFY2(page.texte == navigateur.texte && page.formats == navigateur.formats,
                 qPrintable(texte + " -> " + page.texte + " / " + navigateur.texte));
    }
}

// The boolean tells whether "/" is kept, as in a whole path, or encoded, as inside a single name.
// The other reserved characters are encoded in either case, as the row "réservés" shows with the
// slash kept.
void TestPagesWeb::encodage_data() {
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<bool>("barres");
    QTest::addColumn<QByteArray>("encode");
    QTest::newRow("accents et espaces")
        << QByteArray("Fêtes et saisons") << false << QByteArray("F%C3%AAtes%20et%20saisons");
    QTest::newRow("non réservés") << QByteArray("Az09-._~") << false << QByteArray("Az09-._~");
    QTest::newRow("barre encodée") << QByteArray("a/b") << false << QByteArray("a%2Fb");
    QTest::newRow("barre gardée") << QByteArray("a/b c") << true << QByteArray("a/b%20c");
    QTest::newRow("réservés") << QByteArray("%?#&=+:|@") << true
                              << QByteArray("%25%3F%23%26%3D%2B%3A%7C%40");
    // The character is U+201A, a low quotation mark that looks like a comma. Its three UTF-8 bytes
    // are encoded one by one.
    QTest::newRow("virgule du nom public")
        << QByteArray("Sable\xe2\x80\x9a mer") << false << QByteArray("Sable%E2%80%9A%20mer");
}

void TestPagesWeb::encodage() {
    QFETCH(QByteArray, octets);
    QFETCH(bool, barres);
    QFETCH(QByteArray, encode);
    QCOMPARE(b(encodePourcent(octets.toStdString(), barres)), encode);
}

// Pins the exact spelling of addresses and links first, then follows the addresses of the
// catalogue back through pageWeb().
void TestPagesWeb::adressesEtLiens() {
    const Dessin* chat = catalogue_.dessin("Animaux/Chats/12.txt");
    const Dessin* noel = catalogue_.dessin("Fêtes et saisons/Noël/3.txt");
    QVERIFY(chat && noel);
    // The address drops ".txt" and writes the number without leading zeros, although headings and
    // labels show 012. The row "zéros devant" of statuts_data() redirects the padded form here.
    QCOMPARE(b(adresseDessin(*chat)), QByteArray("/dessin/Animaux/Chats/12"));
    QCOMPARE(b(adresseDessin(*noel)), QByteArray("/dessin/F%C3%AAtes%20et%20saisons/No%C3%ABl/3"));
    QCOMPARE(b(adresseSousCategorie(*catalogue_.sousCategorie("Fêtes et saisons/Noël"))),
             QByteArray("/categorie/F%C3%AAtes%20et%20saisons/No%C3%ABl/"));
    QCOMPARE(b(adresseCategorie(catalogue_.categories.front())), QByteArray("/categorie/Animaux/"));
    // The browser's own link of a drawing: its file name without ".txt".
    QCOMPARE(b(lienZaq(*chat, false)), QByteArray("zaq://Animaux/Chats/12"));
    QCOMPARE(b(lienZaq(*chat, true)), QByteArray("zaq://Animaux/Chats/12"));
    // Without encoding the link keeps spaces and accents as they are; with it, the bytes are
    // percent-encoded as in the web address. The two forms are equal for plain ASCII names such as
    // those of chat.
    QCOMPARE(b(lienZaq(*noel, false)), QByteArray("zaq://Fêtes et saisons/Noël/3"));
    QCOMPARE(b(lienZaq(*noel, true)), QByteArray("zaq://F%C3%AAtes%20et%20saisons/No%C3%ABl/3"));
    // Every address of a page leads back to that page.
    for (const auto& c : catalogue_.categories) {
        // 200 and not 301: the address built for a link must already be the final one, or each
        // click would cost a redirect.
        QCOMPARE(page(adresseCategorie(c).c_str()).statut, 200);
        for (const auto& sc : c.sous) {
            QCOMPARE(page(adresseSousCategorie(sc).c_str()).statut, 200);
            for (const auto& d : sc.dessins) {
                const PageWeb p = page(adresseDessin(d).c_str());
                QCOMPARE(p.statut, 200);
                // The status alone would not notice an address that leads to another drawing, so
                // the heading must name this one.
                QVERIFY(p.corps.find("<h1>" + echappeHtml(cheminAffiche(d)) + "</h1>") !=
                        std::string::npos);
            }
        }
    }
}

// A null QByteArray in the last column means that no Location is expected; statuts() compares it
// with the empty value that entete() returns for a missing header.
void TestPagesWeb::statuts_data() {
    QTest::addColumn<QByteArray>("cible");
    QTest::addColumn<int>("statut");
    QTest::addColumn<QByteArray>("vers"); // Location of a redirect
    QTest::newRow("accueil") << QByteArray("/") << 200 << QByteArray();
    QTest::newRow("accueil avec requête") << QByteArray("/?x=1") << 200 << QByteArray();
    QTest::newRow("recherche vide") << QByteArray("/recherche") << 200 << QByteArray();
    QTest::newRow("feuille de style") << QByteArray("/style.css") << 200 << QByteArray();
    QTest::newRow("dessin") << QByteArray("/dessin/Animaux/Chats/1") << 200 << QByteArray();
    // The hexadecimal digits of an escape may be in either case; this spelling is served directly,
    // without a redirect to the upper-case one.
    QTest::newRow("dessin encodé en minuscules")
        << QByteArray("/dessin/F%c3%aates%20et%20saisons/No%c3%abl/3") << 200 << QByteArray();
    // Different spellings of one number would give a drawing several addresses, so the padded form
    // is sent to the single one that the links use.
    QTest::newRow("zéros devant") << QByteArray("/dessin/Animaux/Chats/012") << 301
                                  << QByteArray("/dessin/Animaux/Chats/12");
    // A list's address ends with a slash, and its absence is repaired by a redirect. A drawing's
    // address has none, and there a final slash is an error, as a row below shows.
    QTest::newRow("sous-catégorie sans barre")
        << QByteArray("/categorie/Animaux/Chats") << 301 << QByteArray("/categorie/Animaux/Chats/");
    QTest::newRow("catégorie sans barre")
        << QByteArray("/categorie/Motifs") << 301 << QByteArray("/categorie/Motifs/");
    QTest::newRow("dessin inconnu")
        << QByteArray("/dessin/Animaux/Chats/99") << 404 << QByteArray();
    QTest::newRow("dessin avec barre finale")
        << QByteArray("/dessin/Animaux/Chats/1/") << 404 << QByteArray();
    QTest::newRow("dessin avec extension")
        << QByteArray("/dessin/Animaux/Chats/1.txt") << 404 << QByteArray();
    // A number is digits only: a sign is refused even though a usual conversion function would
    // read "+1" as 1.
    QTest::newRow("numéro signé") << QByteArray("/dessin/Animaux/Chats/+1") << 404 << QByteArray();
    QTest::newRow("sous-catégorie inconnue")
        << QByteArray("/categorie/Animaux/Lions/") << 404 << QByteArray();
    QTest::newRow("casse différente") << QByteArray("/categorie/animaux/") << 404 << QByteArray();
    QTest::newRow("barre encodée dans un nom")
        << QByteArray("/dessin/Animaux%2FChats/x/1") << 404 << QByteArray();
    // The target is looked up among the catalogue's names, in which ".." does not occur, so
    // encoded parent folders end in the ordinary 404.
    QTest::newRow("remontée") << QByteArray("/dessin/..%2F..%2F..%2Fetc/passwd/1") << 404
                              << QByteArray();
    QTest::newRow("segment vide") << QByteArray("/dessin/Animaux//1") << 404 << QByteArray();
    QTest::newRow("échappement cassé")
        << QByteArray("/dessin/Animaux/Chats%zz/1") << 404 << QByteArray();
    // 0xEA is "ê" in Windows-1252, but followed by "t" it is not valid UTF-8. It must not be taken
    // for "Fêtes et saisons".
    QTest::newRow("UTF-8 invalide")
        << QByteArray("/categorie/F%EAtes%20et%20saisons/") << 404 << QByteArray();
    QTest::newRow("trop de segments")
        << QByteArray("/dessin/Animaux/Chats/1/2") << 404 << QByteArray();
    QTest::newRow("inconnue") << QByteArray("/index.html") << 404 << QByteArray();
    // Even a target without its leading slash gets a complete 404 page, checked by its heading in
    // statuts().
    QTest::newRow("vide") << QByteArray("") << 404 << QByteArray();
}

void TestPagesWeb::statuts() {
    QFETCH(QByteArray, cible);
    QFETCH(int, statut);
    QFETCH(QByteArray, vers);
    const PageWeb p = page(cible.constData());
    QCOMPARE(p.statut, statut);
    QCOMPARE(entete(p, "Location").toUtf8(), vers);
    if (statut == 404)
        QVERIFY(p.corps.find("<h1>Page introuvable</h1>") != std::string::npos);
    // A drawing's page made from its one read alone: exactly the drawings' pages served
    // whole, the same bytes from the same read.
    const Dessin* d = dessinDeLaPage(catalogue_, cible.constData());
    // dessinDeLaPage() must give null for redirects, unknown drawings and other pages alike. A
    // caller can then take a non-null result as leave to build the page straight from the drawing,
    // without asking pageWeb().
    QCOMPARE(d != nullptr, statut == 200 && cible.startsWith("/dessin/"));
    if (d) {
        // Here the caller does the single read of the base and passes its result on. Both ways
        // must give the same body, file and scope, or the answer would depend on the path taken.
        const PageWeb lue = galeries::pageDessin(catalogue_, *d, base_->fiche(d->fichier));
        QCOMPARE(lue.statut, 200);
        QCOMPARE(lue.corps, p.corps);
        QCOMPARE(lue.fichier, p.fichier);
        QVERIFY(lue.portee == p.portee);
    }
}

void TestPagesWeb::entetes_data() {
    QTest::addColumn<QByteArray>("cible");
    QTest::addColumn<QByteArray>("type");
    QTest::newRow("page") << QByteArray("/dessin/Animaux/Chats/1")
                          << QByteArray("text/html; charset=utf-8");
    QTest::newRow("404") << QByteArray("/nulle/part") << QByteArray("text/html; charset=utf-8");
    QTest::newRow("style") << QByteArray("/style.css") << QByteArray("text/css; charset=utf-8");
}

void TestPagesWeb::entetes() {
    QFETCH(QByteArray, cible);
    QFETCH(QByteArray, type);
    const PageWeb p = page(cible.constData());
    QCOMPARE(b(p.type), type);
    QCOMPARE(entete(p, "X-Content-Type-Options"), QStringLiteral("nosniff"));
    // The stylesheet has only the type and nosniff to check; the policy and the markup below
    // concern HTML, error pages included.
    if (!type.startsWith("text/html"))
        return;
    const QString politique = entete(p, "Content-Security-Policy");
    QVERIFY(politique.contains(QStringLiteral("default-src 'none'")));
    QVERIFY(politique.contains(QStringLiteral("style-src 'self'")));
    QVERIFY(politique.contains(QStringLiteral("form-action 'self'")));
    // Rules out both 'unsafe-inline' and 'unsafe-eval', either of which would weaken the policy
    // for the whole page.
    QVERIFY(!politique.contains(QStringLiteral("unsafe")));
    // Without script-src, browsers apply default-src to scripts, and 'none' then blocks them all.
    // A script-src directive could only loosen this.
    QVERIFY(!politique.contains(QStringLiteral("script-src")));
    const QString corps = QString::fromStdString(p.corps);
    // The doctype must be the very first thing in the body, since a browser without it falls back
    // to quirks mode.
    QVERIFY(corps.startsWith(QStringLiteral("<!DOCTYPE html>\n<html lang=\"fr\">")));
    QVERIFY(corps.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    QVERIFY(corps.contains(QStringLiteral("name=\"viewport\"")));
    // Nothing the policy would have to refuse: no script, no inline style or handler.
    QVERIFY(!corps.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
    QVERIFY(!corps.contains(QStringLiteral("style=")));
    // Finds attributes such as " onclick=" by a blank, "on", letters and "=". The search covers
    // the drawing's text as well, so a drawing used in these rows must not hold such a sequence
    // itself.
    QVERIFY(!corps.contains(QRegularExpression(QStringLiteral("\\son[a-z]+="))));
    QCOMPARE(corps.count(QStringLiteral("<link rel=\"stylesheet\"")), 1);
}

void TestPagesWeb::pages_data() {
    QTest::addColumn<QByteArray>("requete");
    QTest::addColumn<int>("statut");
    QTest::addColumn<int>("premier"); // first drawing on the page
    QTest::addColumn<int>("dernier");
    QTest::addColumn<QByteArray>("precedente");
    QTest::addColumn<QByteArray>("suivante");
    // A page holds 48 drawings: page 2 runs from 2 × 48 - 47 = 49 to 96. On the rows with status
    // 404 the other columns are not read.
    QTest::newRow("première") << QByteArray() << 200 << 1 << 48 << QByteArray()
                              << QByteArray("?page=2");
    // The link back from page 2 is the plain address of the sub-category and not "?page=1", since
    // page 1 has only that address.
    QTest::newRow("milieu") << QByteArray("?page=2") << 200 << 49 << 96
                            << QByteArray("/categorie/Motifs/Nombreux/") << QByteArray("?page=3");
    QTest::newRow("dernière") << QByteArray("?page=3") << 200 << 97 << 100 << QByteArray("?page=2")
                              << QByteArray();
    QTest::newRow("au-delà") << QByteArray("?page=4") << 404 << 0 << 0 << QByteArray()
                             << QByteArray();
    QTest::newRow("zéro") << QByteArray("?page=0") << 404 << 0 << 0 << QByteArray() << QByteArray();
    QTest::newRow("pas un nombre")
        << QByteArray("?page=deux") << 404 << 0 << 0 << QByteArray() << QByteArray();
}

void TestPagesWeb::pages() {
    QFETCH(QByteArray, requete);
    QFETCH(int, statut);
    QFETCH(int, premier);
    QFETCH(int, dernier);
    QFETCH(QByteArray, precedente);
    QFETCH(QByteArray, suivante);
    const PageWeb p = page(("/categorie/Motifs/Nombreux/" + requete).constData());
    QCOMPARE(p.statut, statut);
    if (statut != 200)
        return;
    const QByteArray corps = b(p.corps);
    // Counts the links to drawings in the body. Each card must hold exactly one, or the count
    // compared below would no longer match the number of drawings.
    static const QRegularExpression kCarte(
        QStringLiteral("href=\"/dessin/Motifs/Nombreux/(\\d+)\""));
    QList<int> numeros;
    for (const auto& m : kCarte.globalMatch(QString::fromUtf8(corps)))
        numeros.append(m.captured(1).toInt());
    QCOMPARE(numeros.size(), dernier - premier + 1);
    QCOMPARE(numeros.first(), premier);
    QCOMPARE(numeros.last(), dernier);
    // Returns the link from its rel attribute up to the ">", so the result ends with the address
    // and its closing quote. It is empty when there is no such link.
    const auto lien = [&](const char* rel) {
        const qsizetype i = corps.indexOf(QByteArray("rel=\"") + rel + "\" href=\"");
        return i < 0 ? QByteArray() : corps.mid(i, corps.indexOf('>', i) - i);
    };
    // One comparison covers both cases. With an address expected, the link must end with it. With
    // none expected, the suffix is a lone quote, which a link that is there would match, so the
    // comparison succeeds only if the link is absent.
    QCOMPARE(lien("prev").endsWith(precedente + "\""), !precedente.isEmpty());
    QCOMPARE(lien("next").endsWith(suivante + "\""), !suivante.isEmpty());
    // Page 1 has one address.
    const PageWeb un = page("/categorie/Motifs/Nombreux/?page=1");
    QCOMPARE(un.statut, 301);
    QCOMPARE(entete(un, "Location"), QStringLiteral("/categorie/Motifs/Nombreux/"));
}

void TestPagesWeb::pageDessin() {
    const PageWeb p = page("/dessin/Animaux/Chats/12");
    QCOMPARE(p.statut, 200);
    // The drawing is text, whatever it holds, and right after the break the parser drops.
    // It takes the keyboard's focus, named, so a wide one scrolls without a mouse.
    QVERIFY(p.corps.find("<pre class=\"dessin\" id=\"dessin\" tabindex=\"0\" role=\"region\" "
                         "aria-label=\"Dessin 012\">\n&lt;b&gt;chat noir&lt;/b&gt; "
                         "&amp; &quot;co&quot;\n&lt;/pre&gt;&lt;script&gt;x&lt;/script&gt;\n"
                         "</pre>") != std::string::npos);
    QVERIFY(p.corps.find("href=\"zaq://Animaux/Chats/12\">Ouvrir dans Lumenar ASCII</a>") !=
            std::string::npos);
    QVERIFY(p.corps.find("Pas encore de note") != std::string::npos);

    // Leading line breaks and a lone CR are kept.
    const PageWeb blanc = page("/dessin/Animaux/Chats/13");
    // Three line breaks stand in the page for the two of the drawing, because the HTML parser
    // drops the one right after the pre tag.
    QVERIFY(blanc.corps.find("aria-label=\"Dessin 013\">\n\n\ndébut blanc&#13;CR seul</pre>") !=
            std::string::npos);
    // A Windows-1252 file is shown in UTF-8.
    const PageWeb noel = page("/dessin/F%C3%AAtes%20et%20saisons/No%C3%ABl/3");
    QVERIFY(noel.corps.find("aria-label=\"Dessin 003\">\nNoël en Windows-1252\n</pre>") !=
            std::string::npos);
    QVERIFY(noel.corps.find("href=\"zaq://F%C3%AAtes%20et%20saisons/No%C3%ABl/3\"") !=
            std::string::npos);

    // Votes: the cut average, the count, neighbours in the sub-category.
    QVERIFY(base_->vote("Animaux/Chats/1.txt", "10.0.0.1", 4, 1));
    // Each vote comes from another address, so all three count. They go to drawing 1, since the
    // check above needs drawing 12 to be without votes.
    QVERIFY(base_->vote("Animaux/Chats/1.txt", "10.0.0.2", 5, 1));
    QVERIFY(base_->vote("Animaux/Chats/1.txt", "10.0.0.3", 5, 1));
    const PageWeb note = page("/dessin/Animaux/Chats/1");
    // (4 + 5 + 5) / 3 = 4.666…, shown as 4,66 with a decimal comma; rounding would give 4,67. The
    // stars are cut the same way: four full ones, not five.
    QVERIFY(note.corps.find("Note : <strong>4,66</strong> sur 5") != std::string::npos);
    QVERIFY(note.corps.find("★★★★☆") != std::string::npos);
    QVERIFY(note.corps.find("(basé sur 3 votes)") != std::string::npos);
    // The neighbours are the existing drawings in numerical order, so 12 follows 1. The first
    // drawing has no previous link at all.
    QVERIFY(note.corps.find("rel=\"next\" href=\"/dessin/Animaux/Chats/12\"") != std::string::npos);
    QVERIFY(note.corps.find("rel=\"prev\"") == std::string::npos);
}

// Comments go through the base and come back on the page. The first has tags of the gallery in
// both the name and the message, an unclosed one, and real HTML, so each kind can be told apart in
// the output.
void TestPagesWeb::commentaires() {
    const std::string fichier = "Animaux/Chats/12.txt";
    base_->commente({fichier, "<g>Zoé</g> & Cie", "<script>alert(1)</script> <g>gras</g> <i>", 1},
                    "10.0.0.1");
    base_->commente({fichier, "Léo", "<s>deux</s>", 2}, "10.0.0.2");
    const std::string corps = page("/dessin/Animaux/Chats/12").corps;
    QVERIFY(corps.find("Commentaires (2)") != std::string::npos);
    // The author in bold as the server lays a comment out; the visitor's own tags stay text.
    QVERIFY(corps.find("<p class=\"commentaire\"><b>‹g&gt;Zoé‹/g&gt; &amp; Cie</b>, le ") !=
            std::string::npos);
    // The script tag is merely escaped, as it is no tag of the gallery. The gallery's own tags
    // have their "<" replaced, the unclosed "<i>" included.
    QVERIFY(corps.find(" :\n&lt;script&gt;alert(1)&lt;/script&gt; ‹g&gt;gras‹/g&gt; ‹i&gt;</p>") !=
            std::string::npos);
    QVERIFY(corps.find("<b>Léo</b>") != std::string::npos);
    QVERIFY(corps.find("‹s&gt;deux‹/s&gt;") != std::string::npos);
    // Searches the whole page, and the drawing 12 shown on it has a script tag of its own, so the
    // drawing and the comments are checked together.
    QVERIFY(corps.find("<script") == std::string::npos);
    // The second comment asks for underlining with "<s>", which would come out as this element if
    // a visitor's tag took effect.
    QVERIFY(corps.find("<u>") == std::string::npos);
}

// The page writes a comment straight away: what the browser's layout of it (the answer to its
// request) gives through htmlDesBalises(), its last line break left out.
void TestPagesWeb::commentairesCommeLaMiseEnForme_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("message");
    QTest::newRow("simple") << "Léo"
                            << "Joli <g>chat</g> n°1";
    QTest::newRow("balises de toute casse") << "<G>Zoé</g> & <i>Cie"
                                            << "</g>avant<g>après <I>x</S>";
    // The name ends in the middle of a tag and the message begins with one. The name and the
    // message must not join across the text between them into markup that the layout would not
    // show.
    QTest::newRow("début de balise au bout du nom") << "fin<g"
                                                    << "<g>";
    // The opposite case: the message begins with what could complete the tag left open by the
    // name, and itself ends in an unfinished tag.
    QTest::newRow("fin de balise au bout du nom") << "x</g"
                                                  << "g>début </s> <s";
    QTest::newRow("chevrons seuls") << "<"
                                    << "<<<>>> °<g> \u00A0< <b>x</b>";
    // Mixes a tab, both kinds of line end, the two controls unassigned in Windows-1252, quotes and
    // a final line break, to check that the direct way escapes and trims exactly like the detour.
    QTest::newRow("contrôles et guillemets")
        << "Tab\tnom"
        << "ligne1\r\nligne2\n'a' \"b\" \u0081\u009D <script>x</script>\n";
    QTest::newRow("nom vide") << ""
                              << "<i>sans auteur";
    QTest::newRow("long") << QString(64, 'n') << QString(120, 'a') + "<g>" + QString(120, 'b');
}

void TestPagesWeb::commentairesCommeLaMiseEnForme() {
    QFETCH(QString, nom);
    QFETCH(QString, message);
    // The comment goes to both sides directly, not through base_, so the two see identical fields,
    // time included, whatever an earlier test stored.
    const Commentaire c{"Animaux/Chats/1.txt", nom.toStdString(), message.toStdString(),
                        1766678400};
    std::string miseEnForme = reponseCommentaires({c});
    QVERIFY(miseEnForme.ends_with('\n'));
    // The protocol's answer ends each comment with a line break, which the page does not write.
    // The check before it also keeps pop_back() from touching an empty string.
    miseEnForme.pop_back();
    const Dessin* d = catalogue_.dessin(c.fichier);
    QVERIFY(d);
    const std::string corps = galeries::pageDessin(catalogue_, *d, FicheDessin{{}, {c}}).corps;
    const std::string debut = "<p class=\"commentaire\">";
    const std::size_t i = corps.find(debut);
    QVERIFY(i != std::string::npos);
    // Cuts out the content of the one comment paragraph. The first "</p>" after its start is the
    // real end, since one typed in the message would be escaped.
    const std::size_t fin = corps.find("</p>\n", i);
    QVERIFY(fin != std::string::npos);
    QCOMPARE(b(corps.substr(i + debut.size(), fin - i - debut.size())),
             b(htmlDesBalises(miseEnForme)));
}

void TestPagesWeb::recherche_data() {
    // Each row has a fragment the page must hold and one it must not. An empty last column skips
    // the second check.
    QTest::addColumn<QByteArray>("cible");
    QTest::addColumn<QByteArray>("trouve");
    QTest::addColumn<QByteArray>("absent");
    // The "+" of a form's query stands for a space, so the search is for two words. Drawing 12
    // holds both and drawing 1 neither.
    QTest::newRow("mot d'un dessin, + pour espace")
        << QByteArray("/recherche?q=chat+noir") << QByteArray("href=\"/dessin/Animaux/Chats/12\"")
        << QByteArray("href=\"/dessin/Animaux/Chats/1\"");
    QTest::newRow("accent encodé en UTF-8")
        << QByteArray("/recherche?q=d%C3%A9but") << QByteArray("href=\"/dessin/Animaux/Chats/13\"")
        << QByteArray("href=\"/dessin/Animaux/Chats/12\"");
    // The query text is found even when another parameter comes first. A sub-category is found by
    // its name and linked as a list, not as a drawing.
    QTest::newRow("nom de sous-catégorie")
        << QByteArray("/recherche?x=1&q=No%C3%ABl")
        << QByteArray("href=\"/categorie/F%C3%AAtes%20et%20saisons/No%C3%ABl/\"") << QByteArray();
    // The searched text is repeated in the page, so it has to pass through the escaping like any
    // other text from outside.
    QTest::newRow("texte de la recherche échappé")
        << QByteArray("/recherche?q=%3Cscript%3E") << QByteArray("Recherche : &lt;script&gt;")
        << QByteArray("<script>");
    // OR, NOT and the quote would be syntax to a full-text engine. They count as ordinary words
    // here, and no drawing has them all: the result is an empty list, not an error of the engine.
    QTest::newRow("opérateurs du moteur sans effet")
        << QByteArray("/recherche?q=chat+OR+NOT+%22") << QByteArray("0 élément trouvé")
        << QByteArray("/dessin/");
    // A query that cannot be decoded is treated like a missing one: status 200 and the invitation
    // to type a word.
    QTest::newRow("échappement cassé")
        << QByteArray("/recherche?q=%zz") << QByteArray("Tapez un mot") << QByteArray("/dessin/");
}

void TestPagesWeb::recherche() {
    QFETCH(QByteArray, cible);
    QFETCH(QByteArray, trouve);
    QFETCH(QByteArray, absent);
    const PageWeb p = page(cible.constData());
    QCOMPARE(p.statut, 200);
    const QByteArray corps = b(p.corps);
    QVERIFY2(corps.contains(trouve), corps.constData());
    if (!absent.isEmpty())
        QVERIFY2(!corps.contains(absent), corps.constData());
}

// A base that cannot answer gives a page that says so; the pages without it still work.
void TestPagesWeb::baseEnPanne() {
    const std::string chemin = dossier_.filePath("panne.sqlite").toStdString();
    // A base of its own, because the damage done below would break the tests that follow if it hit
    // the shared one. It is indexed first, so the only thing wrong with it is the missing tables.
    BaseSqlite panne(chemin, 1);
    panne.indexe(catalogue_);
    // The table is dropped over a second connection while the base is open, so the failure shows
    // up on a later read and not when the base is opened.
    sqlite::Connexion(chemin).executeSql("DROP TABLE votes");
    // The search index lives in a file of its own beside the base.
    sqlite::Connexion(chemin + "-recherche").executeSql("DROP TABLE recherche");
    // Each address needs one of the two dropped tables: the drawing's page reads the votes, the
    // search its index.
    for (const char* cible : {"/dessin/Animaux/Chats/1", "/recherche?q=chat"}) {
        const PageWeb p = pageWeb(catalogue_, panne, cible);
        QCOMPARE(p.statut, 503);
        QCOMPARE(b(p.type), QByteArray("text/html; charset=utf-8"));
        QVERIFY(p.corps.find("réessayez plus tard") != std::string::npos);
        // SQLite's message would name the missing table. Its absence shows that the error's
        // details are not passed on to the visitor.
        QVERIFY(p.corps.find("votes") == std::string::npos);
    }
    // The home page and the lists come from the catalogue alone and must not touch the base.
    QCOMPARE(pageWeb(catalogue_, panne, "/").statut, 200);
    QCOMPARE(pageWeb(catalogue_, panne, "/categorie/Animaux/Chats/").statut, 200);
}

// The program's icon at the address every browser asks for: an ICO of PNG images.
void TestPagesWeb::favicon() {
    const PageWeb p = page("/favicon.ico");
    QCOMPARE(p.statut, 200);
    QCOMPARE(b(p.type), QByteArray("image/x-icon"));
    QVERIFY(estPageConstante("/favicon.ico"));
    const QByteArray ico = b(p.corps);
    QVERIFY(ico.size() > 6);
    // An ICO file starts with a zero word, then the type 1 for icons, both little-endian. The
    // length is given because the bytes include NULs.
    QCOMPARE(ico.left(4), QByteArray("\0\0\1\0", 4));
    // Reads n bytes as a little-endian number, starting from the highest one: the bytes 02 00 give
    // 2. The cast to unsigned keeps bytes from 0x80 up from being sign-extended.
    const auto mot = [&](qsizetype i, int n) {
        quint32 v = 0;
        for (int k = n - 1; k >= 0; --k)
            v = (v << 8) | static_cast<unsigned char>(ico[i + k]);
        return v;
    };
    const quint32 images = mot(4, 2);
    QVERIFY(images >= 1);
    QSet<int> cotes;
    for (quint32 k = 0; k < images; ++k) {
        // The directory follows the 6-byte header with 16 bytes per image: entry 1 starts at 22.
        // The width is its first byte, the data's size is at +8 and its position at +12.
        const qsizetype entree = 6 + 16 * qsizetype(k);
        const int cote = static_cast<unsigned char>(ico[entree]);
        const quint32 taille = mot(entree + 8, 4), position = mot(entree + 12, 4);
        // Checked before the slice is taken, as mid() would silently return fewer bytes for an
        // entry that points past the end.
        QVERIFY(position + taille <= quint32(ico.size()));
        QImage image;
        // Naming the format makes Qt refuse an image stored as a bitmap, which the ICO format
        // would also allow.
        QVERIFY(image.loadFromData(ico.mid(position, taille), "PNG"));
        QCOMPARE(image.width(), cote);
        QCOMPARE(image.height(), cote);
        cotes.insert(cote);
    }
    QVERIFY(cotes.contains(16));
    QVERIFY(cotes.contains(32));
}

// The pages link the stylesheet at an address of its text, kept a year; the old address
// still answers, kept an hour.
void TestPagesWeb::feuilleDeStyleVersionnee() {
    const std::string adresse(adresseStyle());
    QVERIFY2(QRegularExpression(QStringLiteral("^/style\\.[0-9a-f]{16}\\.css$"))
                 .match(QString::fromStdString(adresse))
                 .hasMatch(),
             adresse.c_str());
    const PageWeb versionnee = page(adresse.c_str());
    const PageWeb ancienne = page("/style.css");
    QCOMPARE(versionnee.statut, 200);
    QCOMPARE(ancienne.statut, 200);
    QCOMPARE(versionnee.corps, ancienne.corps);
    QCOMPARE(b(versionnee.type), QByteArray("text/css; charset=utf-8"));
    // 31536000 seconds are 365 days, and "immutable" tells the browser not to ask again. This
    // works only because a changed stylesheet gets another address.
    QCOMPARE(entete(versionnee, "Cache-Control"), QStringLiteral("max-age=31536000, immutable"));
    QCOMPARE(entete(ancienne, "Cache-Control"), QStringLiteral("max-age=3600"));
    QVERIFY(estPageConstante(adresse));
    // A well-formed address with another fingerprint must not get the current text: it would then
    // be cached for a year under the wrong name.
    QCOMPARE(page("/style.0123456789abcdef.css").statut, 404);
    for (const char* cible : {"/", "/dessin/Animaux/Chats/1", "/categorie/Animaux/Chats/"})
        QVERIFY(page(cible).corps.find("<link rel=\"stylesheet\" href=\"" + adresse + "\">") !=
                std::string::npos);
}

void TestPagesWeb::descriptions_data() {
    QTest::addColumn<QByteArray>("cible");
    QTest::addColumn<QString>("debut"); // the title the description starts with
    QTest::newRow("accueil") << QByteArray("/") << QStringLiteral("Accueil");
    QTest::newRow("catégorie") << QByteArray("/categorie/Animaux/") << QStringLiteral("Animaux");
    // The separator between the names is itself a ">", so it appears escaped in the attribute, and
    // so does the searched text in a row below.
    QTest::newRow("sous-catégorie")
        << QByteArray("/categorie/Animaux/Chats/") << QStringLiteral("Animaux &gt; Chats");
    QTest::newRow("dessin") << QByteArray("/dessin/Animaux/Chats/12")
                            << QStringLiteral("Animaux &gt; Chats &gt; 012");
    QTest::newRow("recherche") << QByteArray("/recherche?q=%3Cchat%3E")
                               << QStringLiteral("Recherche : &lt;chat&gt;");
    QTest::newRow("introuvable") << QByteArray("/nulle/part") << QStringLiteral("Page introuvable");
}

// Every page describes itself to search engines, in one meta element of the head.
void TestPagesWeb::descriptions() {
    QFETCH(QByteArray, cible);
    QFETCH(QString, debut);
    const QString corps = QString::fromStdString(page(cible.constData()).corps);
    // The content must not be empty and may hold neither quotes nor angle brackets, so an
    // unescaped name inside it makes the match fail.
    static const QRegularExpression kDescription(
        QStringLiteral("<meta name=\"description\" content=\"([^\"<>]+)\">"));
    const QRegularExpressionMatch m = kDescription.match(corps);
    QVERIFY2(m.hasMatch(), qPrintable(corps.left(600)));
    // The title is followed by " : " and more text, so a description that merely repeats the title
    // does not pass.
    QVERIFY2(m.captured(1).startsWith(debut + " : "), qPrintable(m.captured(1)));
    QVERIFY(m.capturedStart() < corps.indexOf(QStringLiteral("</head>")));
    QCOMPARE(corps.count(QStringLiteral("name=\"description\"")), 1);
}

void TestPagesWeb::robots() {
    const PageWeb avec = pagePlan(catalogue_, "/robots.txt", "https://galerie.example.org");
    QCOMPARE(avec.statut, 200);
    QCOMPARE(b(avec.type), QByteArray("text/plain; charset=utf-8"));
    const QByteArray texte = b(avec.corps);
    QVERIFY2(texte.startsWith("User-agent: *\n"), texte.constData());
    QVERIFY(texte.contains("\nDisallow: /zaq/\n"));
    // The origin is put in front of the path, because the Sitemap line of a robots.txt takes a
    // full address.
    QVERIFY(texte.endsWith("\nSitemap: https://galerie.example.org/sitemap.xml\n"));
    // The pages themselves are open to crawlers.
    for (const char* ferme :
         {"Disallow: /\n", "Disallow: /dessin", "Disallow: /categorie", "Disallow: /recherche"})
        QVERIFY(!texte.contains(ferme));
    // Without a known origin, no sitemap is named, and there is none.
    const PageWeb sans = pagePlan(catalogue_, "/robots.txt", "");
    QCOMPARE(sans.statut, 200);
    QVERIFY(!b(sans.corps).contains("Sitemap"));
    // The addresses in a sitemap must be absolute, so without an origin there is nothing valid to
    // write.
    QCOMPARE(pagePlan(catalogue_, "/sitemap.xml", "").statut, 404);
    QVERIFY(estPagePlan("/robots.txt"));
}

void TestPagesWeb::planDuSite_data() {
    QTest::addColumn<int>("parFichier");
    QTest::newRow("le maximum du protocole") << int(kAdressesParPlanMax);
    // The zero is replaced in the test by the number of addresses, 111. This is the boundary: a
    // single full file, with no empty second one behind it.
    QTest::newRow("un fichier juste plein") << 0; // as many as there are addresses
    // 111 addresses make 15 files of 7 and a last one of 6.
    QTest::newRow("sept par fichier") << 7;
    QTest::newRow("une par fichier") << 1;
}

// The index names files of at most the limit each; together they hold every page of a list
// or a drawing once, absolute, and a drawing's date is its file's.
void TestPagesWeb::planDuSite() {
    QFETCH(int, parFichier);
    const std::string origine = "https://galerie.example.org";
    const QString o = QString::fromStdString(origine);
    const QString espace = QStringLiteral("http://www.sitemaps.org/schemas/sitemap/0.9");
    // Built from the catalogue with the same address functions the pages use; a set, because the
    // order inside the files is not part of the requirement.
    std::set<QString> attendues{o + "/"};
    for (const auto& c : catalogue_.categories) {
        attendues.insert(o + QString::fromStdString(adresseCategorie(c)));
        for (const auto& sc : c.sous) {
            attendues.insert(o + QString::fromStdString(adresseSousCategorie(sc)));
            for (const auto& d : sc.dessins)
                attendues.insert(o + QString::fromStdString(adresseDessin(d)));
        }
    }
    // Home page, categories, sub-categories and drawings: 111 in all. Stating the number guards
    // against a gallery that was read incompletely, where both sides would agree on too little.
    QCOMPARE(attendues.size(), std::size_t(1 + 3 + 3 + 104));
    if (parFichier == 0)
        parFichier = int(attendues.size());
    // Division rounded up: (111 + 7 - 1) / 7 = 16.
    const int fichiersAttendus = (int(attendues.size()) + parFichier - 1) / parFichier;

    // Reads one file: the root's name, what the listed elements hold.
    struct Lu {
        // Local to this test, it hides the structure of the same name used for the markup.
        QString racine;
        QList<std::pair<QString, QString>> elements; // loc, lastmod
        QString erreur;
    };
    // Reads a file of either kind, since the index and the lists share one shape: a root, entries
    // named by the parameter, and loc and lastmod inside them. Problems are returned as text
    // because QVERIFY works only in a function that returns nothing.
    const auto lis = [&](const PageWeb& p, const QString& element) {
        Lu l;
        if (p.statut != 200 || b(p.type) != "application/xml; charset=utf-8") {
            l.erreur = QStringLiteral("statut %1, type %2").arg(p.statut).arg(b(p.type));
            return l;
        }
        QXmlStreamReader x(b(p.corps));
        // Depth 1 is the root, 2 an entry and 3 its fields. readElementText() also consumes the
        // closing tag, so no end element is reported for that field and the depth has to be
        // lowered by hand.
        int profondeur = 0;
        std::pair<QString, QString> courant;
        // atEnd() also becomes true on malformed XML, so the loop stops there, and hasError()
        // below tells the two cases apart.
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartDocument() && x.documentEncoding() != QStringLiteral("UTF-8"))
                l.erreur = QStringLiteral("encodage ") + x.documentEncoding().toString();
            if (x.isStartElement()) {
                ++profondeur;
                if (x.namespaceUri() != espace)
                    l.erreur = QStringLiteral("espace de noms ") + x.namespaceUri().toString();
                const QString nom = x.name().toString();
                if (profondeur == 1)
                    l.racine = nom;
                else if (profondeur == 2 && nom != element)
                    l.erreur = QStringLiteral("élément inattendu ") + nom;
                else if (profondeur == 3 && nom == QStringLiteral("loc"))
                    courant.first = x.readElementText(), --profondeur;
                else if (profondeur == 3 && nom == QStringLiteral("lastmod"))
                    courant.second = x.readElementText(), --profondeur;
                else if (profondeur == 3)
                    l.erreur = QStringLiteral("élément inattendu ") + nom;
            } else if (x.isEndElement()) {
                // An entry is complete at its closing tag. Clearing the pair keeps a date from
                // being carried over to an entry without one.
                if (profondeur == 2) {
                    l.elements.append(courant);
                    courant = {};
                }
                --profondeur;
            }
        }
        if (x.hasError())
            l.erreur = x.errorString();
        return l;
    };

    const Lu index =
        lis(pagePlan(catalogue_, "/sitemap.xml", origine, parFichier), QStringLiteral("sitemap"));
    QVERIFY2(index.erreur.isEmpty(), qPrintable(index.erreur));
    QCOMPARE(index.racine, QStringLiteral("sitemapindex"));
    QCOMPARE(index.elements.size(), fichiersAttendus);
    std::set<QString> vues;
    std::size_t total = 0;
    // UTC with whole seconds and a final Z, the form dateW3c() gives; a date without a time does
    // not pass.
    static const QRegularExpression kDate(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"));
    for (int k = 0; k < index.elements.size(); ++k) {
        const QString loc = index.elements[k].first;
        QCOMPARE(loc, o + QStringLiteral("/sitemap-%1.xml").arg(k + 1));
        // The address in the index is cut back to its path and requested, so the files are reached
        // the way a crawler reaches them.
        const Lu f = lis(pagePlan(catalogue_, loc.mid(o.size()).toStdString(), origine, parFichier),
                         QStringLiteral("url"));
        QVERIFY2(f.erreur.isEmpty(), qPrintable(f.erreur));
        QCOMPARE(f.racine, QStringLiteral("urlset"));
        QVERIFY(!f.elements.isEmpty());
        QVERIFY(f.elements.size() <= parFichier);
        // All files full but the last.
        if (k + 1 < index.elements.size())
            QCOMPARE(f.elements.size(), parFichier);
        for (const auto& [adresse, date] : f.elements) {
            // The set spans all files: a refused insertion reveals an address listed twice, even
            // in two different files.
            QVERIFY2(vues.insert(adresse).second, qPrintable(adresse));
            QVERIFY2(kDate.match(date).hasMatch(), qPrintable(adresse + " " + date));
            ++total;
        }
        // This drawing is the one whose file time was set in initTestCase(). It is in only one of
        // the files, so the others skip the check.
        if (const auto i = std::find_if(
                f.elements.begin(), f.elements.end(),
                [&](const auto& e) { return e.first == o + "/dessin/Animaux/Chats/1"; });
            i != f.elements.end())
            QCOMPARE(i->second, QStringLiteral("2021-03-04T05:06:07Z"));
    }
    QCOMPARE(total, attendues.size());
    QVERIFY(vues == attendues);
    // Past the last file, and names that are none.
    for (const std::string& cible : {"/sitemap-" + std::to_string(fichiersAttendus + 1) + ".xml",
                                     std::string("/sitemap-0.xml")})
        QCOMPARE(pagePlan(catalogue_, cible, origine, parFichier).statut, 404);
    // These names are not recognised as sitemap files at all, so one file has one name: the number
    // has no leading zero, cannot be missing and is followed by exactly ".xml".
    for (const char* autre : {"/sitemap-01.xml", "/sitemap-.xml", "/sitemap-1.xml.gz", "/sitemap"})
        QVERIFY2(!estPagePlan(autre), autre);
}

void TestPagesWeb::origines_data() {
    QTest::addColumn<QString>("hote");
    QTest::addColumn<QString>("hoteTransmis");
    QTest::addColumn<QString>("protocole");
    QTest::addColumn<QString>("origine");
    // The columns are the Host header, the forwarded host, the forwarded protocol and the expected
    // origin. An empty origin means that the host is refused. Without a forwarded protocol the
    // scheme is http.
    QTest::newRow("nom") << "galerie.example.org"
                         << ""
                         << ""
                         << "http://galerie.example.org";
    QTest::newRow("casse et port") << "Galerie.Example.ORG:8080"
                                   << ""
                                   << ""
                                   << "http://galerie.example.org:8080";
    QTest::newRow("IPv4") << "192.0.2.7:8642"
                          << ""
                          << ""
                          << "http://192.0.2.7:8642";
    QTest::newRow("IPv6") << "[2001:db8::1]:8642"
                          << ""
                          << ""
                          << "http://[2001:db8::1]:8642";
    QTest::newRow("point final") << "galerie.example.org."
                                 << ""
                                 << ""
                                 << "http://galerie.example.org.";
    // Behind a proxy the direct host is only the local address, so the forwarded one takes
    // precedence.
    QTest::newRow("mandataire") << "127.0.0.1:8642"
                                << "galerie.example.org"
                                << "https"
                                << "https://galerie.example.org";
    // Each proxy appends to the list, so the last value is the one added by the nearest. It is
    // used for both host and protocol, and the protocol is read in any case.
    QTest::newRow("plusieurs mandataires") << "127.0.0.1:8642"
                                           << "ailleurs.example, galerie.example.org"
                                           << "http, HTTPS"
                                           << "https://galerie.example.org";
    // An unknown protocol does not make the origin empty; it falls back to http and is not copied
    // into the result.
    QTest::newRow("protocole inconnu") << "127.0.0.1"
                                       << "galerie.example.org"
                                       << "gopher"
                                       << "http://galerie.example.org";
    QTest::newRow("balise") << "<script>"
                            << ""
                            << ""
                            << "";
    QTest::newRow("chemin") << "galerie.example.org/autre"
                            << ""
                            << ""
                            << "";
    QTest::newRow("guillemet") << "galerie.example.org\""
                               << ""
                               << ""
                               << "";
    QTest::newRow("esperluette") << "a&b.example"
                                 << ""
                                 << ""
                                 << "";
    QTest::newRow("identifiants") << "moi@galerie.example.org"
                                  << ""
                                  << ""
                                  << "";
    QTest::newRow("espace") << "galerie example"
                            << ""
                            << ""
                            << "";
    QTest::newRow("vide") << ""
                          << ""
                          << ""
                          << "";
    // One more than the largest port, 65535.
    QTest::newRow("port trop grand") << "galerie.example.org:65536"
                                     << ""
                                     << ""
                                     << "";
    QTest::newRow("port vide") << "galerie.example.org:"
                               << ""
                               << ""
                               << "";
    QTest::newRow("tiret au bord") << "-galerie.example.org"
                                   << ""
                                   << ""
                                   << "";
    QTest::newRow("étiquette vide") << "galerie..example.org"
                                    << ""
                                    << ""
                                    << "";
    QTest::newRow("IPv6 ouverte") << "[2001:db8::1"
                                  << ""
                                  << ""
                                  << "";
    // A malformed forwarded host gives no origin at all, even though the direct host is well
    // formed. The line break would otherwise let a header's text into the addresses.
    QTest::newRow("mandataire douteux") << "galerie.example.org"
                                        << "x\r\nSet-Cookie: a"
                                        << ""
                                        << "";
}

// The origin the sitemaps are written with: a DNS name or an IP literal, nothing a request
// could slip markup or another address into.
void TestPagesWeb::origines() {
    QFETCH(QString, hote);
    QFETCH(QString, hoteTransmis);
    QFETCH(QString, protocole);
    QFETCH(QString, origine);
    QCOMPARE(QString::fromStdString(origineDemandee(hote.toStdString(), hoteTransmis.toStdString(),
                                                    protocole.toStdString())),
             origine);
    // The address configured by the operator does not depend on forwarded headers, so these rows
    // end here.
    if (!hoteTransmis.isEmpty())
        return;
    // The operator's address, the same way, with its scheme and an optional "/".
    for (const QString& schema : {QStringLiteral("http://"), QStringLiteral("https://")}) {
        const QString attendue = origine.isEmpty() ? QString() : schema + origine.mid(7);
        QCOMPARE(QString::fromStdString(origineConfiguree((schema + hote).toStdString())),
                 attendue);
        QCOMPARE(QString::fromStdString(origineConfiguree((schema + hote + "/").toStdString())),
                 attendue);
    }
    // Only http and https are accepted, and the scheme must be written out.
    QCOMPARE(QString::fromStdString(origineConfiguree(("ftp://" + hote).toStdString())), QString());
    QCOMPARE(QString::fromStdString(origineConfiguree(hote.toStdString())), QString());
}

void TestPagesWeb::datesW3c_data() {
    QTest::addColumn<qint64>("secondes");
    QTest::addColumn<QString>("date");
    QTest::newRow("origine") << qint64(0) << "1970-01-01T00:00:00Z";
    QTest::newRow("fichier du test") << qint64(1614834367) << "2021-03-04T05:06:07Z";
    // The last second of a leap day in a century year: 2000 is a leap year because it is divisible
    // by 400.
    QTest::newRow("29 février") << qint64(951868799) << "2000-02-29T23:59:59Z";
    // A division that truncates towards zero would put -1 on the wrong day; it has to round down.
    QTest::newRow("avant 1970") << qint64(-1) << "1969-12-31T23:59:59Z";
    // 2100 is not a leap year, so February 28 is followed by March 1.
    QTest::newRow("2100, sans 29 février") << qint64(4107542400) << "2100-03-01T00:00:00Z";
}

void TestPagesWeb::datesW3c() {
    QFETCH(qint64, secondes);
    QFETCH(QString, date);
    QCOMPARE(QString::fromStdString(dateW3c(secondes)), date);
    // A reader of the format finds the same instant.
    QCOMPARE(QDateTime::fromString(date, Qt::ISODate).toSecsSinceEpoch(), secondes);
}

void TestPagesWeb::codagesAcceptes_data() {
    QTest::addColumn<QByteArray>("champ");
    QTest::addColumn<bool>("gzip");
    QTest::newRow("absent") << QByteArray() << false;
    QTest::newRow("gzip") << QByteArray("gzip") << true;
    QTest::newRow("navigateur") << QByteArray("gzip, deflate, br, zstd") << true;
    // The name is compared without regard to case, and blanks around the comma and before the
    // semicolon are ignored.
    QTest::newRow("casse et blancs") << QByteArray("deflate ,  GZip ;q=0.5") << true;
    QTest::newRow("x-gzip") << QByteArray("x-gzip") << true;
    // A weight of zero means refused, however many decimals it is written with, while 0.001 still
    // accepts, as the following rows show.
    QTest::newRow("refusé") << QByteArray("gzip;q=0, deflate") << false;
    QTest::newRow("refusé en décimales") << QByteArray("gzip; q=0.000") << false;
    QTest::newRow("poids faible") << QByteArray("gzip;q=0.001") << true;
    QTest::newRow("identité seule") << QByteArray("identity") << false;
    QTest::newRow("autre seul") << QByteArray("br") << false;
    QTest::newRow("tout") << QByteArray("*") << true;
    // The entry that names gzip prevails over the star, even though the star comes first.
    QTest::newRow("tout sauf gzip") << QByteArray("*, gzip;q=0") << false;
    QTest::newRow("tout refusé") << QByteArray("*;q=0") << false;
    // The whole name has to match, not just its beginning.
    QTest::newRow("nom plus long") << QByteArray("gzipped") << false;
}

void TestPagesWeb::codagesAcceptes() {
    QFETCH(QByteArray, champ);
    QFETCH(bool, gzip);
    QCOMPARE(accepteGzip(champ.toStdString()), gzip);
}

// What is sent compressed decodes to the same bytes, for a page as for a long drawing's.
void TestPagesWeb::compression() {
    std::string grand;
    auto* hasard = QRandomGenerator::global();
    // Printable characters from the space to "~", drawn at random: they compress poorly, so the
    // compressed result is long too.
    for (int i = 0; i < 300000; ++i)
        grand += static_cast<char>(' ' + hasard->bounded(95));
    // The order counts: the first two entries are markup and CSS, which must shrink, while the
    // random text and the empty one only have to survive the round trip.
    const std::vector<std::string> corps{page("/").corps, page("/style.css").corps, grand, {}};
    for (std::size_t i = 0; i < corps.size(); ++i) {
        const std::string gz = compresseGzip(corps[i]);
        // A gzip file has at least a 10-byte header and an 8-byte trailer, even for an empty text.
        // The two bytes checked next are its signature.
        QVERIFY(gz.size() >= 18);
        QCOMPARE(gz.substr(0, 2), std::string("\x1f\x8b"));
        QCOMPARE(decompresseGzip(gz), corps[i]);
        // Text and markup shrink.
        if (i < 2)
            QVERIFY(gz.size() < corps[i].size() / 2);
    }
}

LUMENAR_TEST_MAIN(TestPagesWeb)
#include "test_pagesweb.moc"
