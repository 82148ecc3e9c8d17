// SPDX-License-Identifier: GPL-3.0-or-later
// The gallery's web pages in a real web browser: the real galeries-serveur on the sample
// gallery, Debian's chromium driven through chromedriver's WebDriver interface. The zaq: link
// of a page is then opened in the real Lumenar ASCII window.
#include "banc.h"
#include "drawing/fenetredessin.h"
#include "exige.h"
#include "links/liens.h"
#include "serveurreel.h"
#include "testmain.h"
#include "texte.h"

#include <QDirIterator>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiSubWindow>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace {

// Both sides of the comparisons come from this folder: the server is started on it, and the tests
// read the expected names, counts and texts from it. The literal figures 5, 12 and 42 in the tests
// hold only for its present content, so adding a drawing means updating them.
const QString kGalerie = QStringLiteral(LUMENAR_GALERIE_EXEMPLE);

// The outcome of one request, success or failure. A request that got no HTTP answer leaves statut
// at 0, so a test against 200 also catches network errors.
struct ReponseBrute {
    int statut = 0;
    QByteArray corps;
    QNetworkReply::NetworkError erreur = QNetworkReply::NoError;
    // Keys are lower case, because HTTP header names are case-insensitive; look them up as
    // "content-type". When a name comes twice, the later value replaces the earlier one.
    QMap<QByteArray, QByteArray> entetes;
};

// Sends one request and blocks until it ends, by running a local event loop that keeps serving
// this process's other events. The network manager is created on the first call and shared by the
// later ones, so the first call must come after the application object exists.
ReponseBrute http(const QByteArray& methode, const QUrl& url, const QByteArray& corps = {}) {
    static QNetworkAccessManager reseau;
    QNetworkRequest r(url);
    r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    // Ends the request after 120 seconds without any transfer. The reply then emits finished like
    // any other, so the loop below cannot wait forever on a silent peer.
    r.setTransferTimeout(120000);
    std::unique_ptr<QNetworkReply> reponse(
        reseau.sendCustomRequest(r, methode, corps.isNull() ? QByteArray() : corps));
    QEventLoop boucle;
    QObject::connect(reponse.get(), &QNetworkReply::finished, &boucle, &QEventLoop::quit);
    boucle.exec();
    ReponseBrute h;
    h.statut = reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    h.corps = reponse->readAll();
    h.erreur = reponse->error();
    for (const auto& [nom, valeur] : reponse->rawHeaderPairs())
        h.entetes.insert(nom.toLower(), valeur);
    return h;
}

// A drawing file of the gallery as a reader sees it: UTF-8 (BOM dropped) or Windows-1252,
// LF line ends.
QString texteDuFichier(const QString& chemin) {
    QFile f(chemin);
    // An unreadable file gives a text naming its path instead of an empty string, so the
    // comparison with the page fails and shows which file was at fault.
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<illisible : %1>").arg(chemin);
    QByteArray octets = f.readAll();
    if (octets.startsWith("\xEF\xBB\xBF"))
        octets.remove(0, 3);
    // Stateless makes a sequence cut off at the end of the data count as an error. Otherwise a
    // Windows-1252 file whose last byte is E9 (é), which starts a three-byte sequence in UTF-8,
    // would leave that byte pending and pass for valid UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion happens when the result becomes a QString, so the type must stay explicit:
    // with auto, hasError() would be asked before any byte had been decoded.
    QString t = utf8.decode(octets);
    if (utf8.hasError())
        t = texte::depuisAnsi(octets);
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// One drawing, identified by its two folder names and its number. The number is an int, so leading
// zeros of the file name are lost; the places that show three digits pad it again, 1 giving 001.
struct DessinExemple {
    QString categorie, sousCategorie;
    int numero = 0;
    QString fichier; // on disk
    // Each name is encoded by itself, so that the slashes between the parts stay separators.
    // Drawing 1 of Paysages/Forêts gives /dessin/Paysages/For%C3%AAts/1, with the number unpadded.
    QString adresse() const {
        return QStringLiteral("/dessin/") +
               QString::fromLatin1(QUrl::toPercentEncoding(categorie)) + '/' +
               QString::fromLatin1(QUrl::toPercentEncoding(sousCategorie)) + '/' +
               QString::number(numero);
    }
    // How Lumenar ASCII names it in a link: its server file name without ".txt".
    QString lien() const {
        return QStringLiteral("zaq://%1/%2/%3").arg(categorie, sousCategorie).arg(numero);
    }
};

// Folder names only, in name order; a folder that doesn't exist gives an empty list. accueil()
// relies on this order when it compares the categories without sorting the expected ones.
QStringList dossiers(const QString& parent) {
    return QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Walks the two folder levels and takes the .txt files of the second. The number is the file name
// without its extension, read as an integer, and a name that isn't a number would give 0.
QList<DessinExemple> dessinsExemple() {
    QList<DessinExemple> liste;
    for (const QString& c : dossiers(kGalerie))
        for (const QString& s : dossiers(kGalerie + '/' + c))
            for (const QFileInfo& f :
                 QDir(kGalerie + '/' + c + '/' + s).entryInfoList({"*.txt"}, QDir::Files))
                liste.append({c, s, f.completeBaseName().toInt(), f.filePath()});
    return liste;
}

// chromedriver and one chromium session, headless, with a profile of its own, asking for
// pages in `langue` (Accept-Language), whatever the system's: the pages follow it.
class Pilote {
public:
    // Starts the driver, then opens the session; both must succeed or an exception leaves the
    // constructor. ~Pilote doesn't run in that case, but the destructor of driver_ still kills the
    // process. A non-empty `mobile` is passed on as chromium's device emulation, which is fixed
    // for the whole session.
    Pilote(const QString& chromium, const QString& chromedriver, const QJsonObject& mobile = {},
           const QString& langue = QStringLiteral("fr-FR")) {
        driver_.setProgram(chromedriver);
        driver_.setArguments({QStringLiteral("--port=0")});
        // Given port 0, chromedriver takes a free IPv6 port and then wants the same number on
        // IPv4, which another program may hold: it then gives up ("IPv4 port not available").
        // A new start draws another port.
        QByteArray sortie;
        for (int essai = 0; essai < 5 && port_ == 0; ++essai) {
            // QProcess refuses to start while its previous process is still running, so a new
            // attempt first waits for the old one to end.
            if (essai > 0)
                driver_.waitForFinished(5000);
            sortie = demarreDriver();
        }
        if (port_ == 0)
            throw std::runtime_error("chromedriver ne démarre pas : " + sortie.toStdString());
        // The profile folder belongs to this object, which lets a desktop and a phone browser run
        // side by side without sharing any state. The language is given both as switches here and
        // as a preference below.
        QJsonArray arguments{"--headless",
                             "--disable-gpu",
                             "--disable-quic",
                             "--no-first-run",
                             "--disable-background-networking",
                             "--disable-component-update",
                             "--disable-sync",
                             "--lang=" + langue,
                             "--accept-lang=" + langue,
                             "--user-data-dir=" + profil_.path()};
        // chromium's sandbox refuses root; anyone else keeps it.
        if (geteuid() == 0)
            arguments.append(QStringLiteral("--no-sandbox"));
        QJsonObject options{{"binary", chromium},
                            {"args", arguments},
                            {"prefs", QJsonObject{{"intl.accept_languages", langue}}}};
        if (!mobile.isEmpty())
            options.insert(QStringLiteral("mobileEmulation"), mobile);
        const QJsonObject capacites{{"alwaysMatch", QJsonObject{{"browserName", "chrome"},
                                                                {"goog:chromeOptions", options}}}};
        // The path is written out because session() needs the identifier this very call returns. A
        // refused session makes commande() throw, so session_ is then still empty.
        session_ = commande("POST", "/session", QJsonObject{{"capabilities", capacites}})
                       .toObject()
                       .value("sessionId")
                       .toString();
    }
    // Ends the session first, while the driver is still there to close its browser, then the
    // driver itself. It calls http() rather than commande(), which throws on an error status: an
    // exception leaving a destructor would end the program.
    ~Pilote() {
        if (!session_.isEmpty())
            http("DELETE", base() + "/session/" + session_);
        driver_.terminate();
        if (!driver_.waitForFinished(10000))
            driver_.kill();
    }

    // WebDriver answers a navigation once the page has loaded, so callers may look for elements
    // straight afterwards.
    void va(const QString& url) { commande("POST", session("/url"), QJsonObject{{"url", url}}); }
    QString url() { return commande("GET", session("/url")).toString(); }
    // The elements a CSS selector finds, in document order.
    QStringList elements(const QString& css) {
        QStringList ids;
        // The plural endpoint answers an empty array when nothing matches, where the singular one
        // would be an error. That lets a test assert that a page has no such element.
        const QJsonArray trouves = commande("POST", session("/elements"),
                                            QJsonObject{{"using", "css selector"}, {"value", css}})
                                       .toArray();
        // Each element comes as an object with a single key fixed by the WebDriver standard;
        // taking its first value gives the identifier without spelling out that key. Identifiers
        // are tied to the page they came from and must be fetched again after a navigation.
        for (const auto& e : trouves)
            ids.append(e.toObject().begin().value().toString());
        return ids;
    }
    // The first match in document order. No match throws with the selector and the current
    // address, instead of passing an empty identifier on to the next command.
    QString element(const QString& css) {
        const QStringList ids = elements(css);
        if (ids.isEmpty())
            throw std::runtime_error("aucun élément " + css.toStdString() + " sur " +
                                     url().toStdString());
        return ids.first();
    }
    // Reads the live DOM property, while attribut() reads what the markup holds. For a link, the
    // href property is the full address as the browser resolved it, even when the markup has a
    // relative one.
    QJsonValue propriete(const QString& id, const QString& nom) {
        return commande("GET", session("/element/" + id + "/property/" + nom));
    }
    // textContent keeps each space and line break as it is in the document. WebDriver's own text
    // command returns the text as rendered, which would not do for an exact comparison of
    // drawings.
    QString texte(const QString& id) { return propriete(id, "textContent").toString(); }
    QString attribut(const QString& id, const QString& nom) {
        return commande("GET", session("/element/" + id + "/attribute/" + nom)).toString();
    }
    // The computed value, after the stylesheets have been applied: bold reads as "700", whichever
    // way the rule was written.
    QString style(const QString& id, const QString& nom) {
        return commande("GET", session("/element/" + id + "/css/" + nom)).toString();
    }
    void tape(const QString& id, const QString& t) {
        commande("POST", session("/element/" + id + "/value"), QJsonObject{{"text", t}});
    }
    void clique(const QString& id) {
        commande("POST", session("/element/" + id + "/click"), QJsonObject{});
    }
    // A script run in the page (WebDriver's execute/sync or, with `asynchrone`, execute/async:
    // it then calls its last argument with the result).
    QJsonValue execute(const QString& script, bool asynchrone = false) {
        // No arguments are ever passed, so in an asynchronous script the callback added by
        // WebDriver is the only one, and arguments[arguments.length - 1] finds it.
        return commande("POST", session(asynchrone ? "/execute/async" : "/execute/sync"),
                        QJsonObject{{"script", script}, {"args", QJsonArray()}});
    }
    QByteArray capture() {
        return QByteArray::fromBase64(
            commande("GET", session("/screenshot")).toString().toLatin1());
    }

private:
    // One start of chromedriver; port_ is set once it listens. What it printed.
    QByteArray demarreDriver() {
        driver_.start();
        const QByteArray marque = "ChromeDriver was started successfully on port ";
        QByteArray sortie;
        QElapsedTimer t;
        t.start();
        // Stops at the first of three events: the port is known, 30 seconds have passed, or the
        // process has ended, as it does when the port is taken. The short wait inside keeps all
        // three conditions checked regularly.
        while (port_ == 0 && t.elapsed() < 30000 && driver_.state() != QProcess::NotRunning) {
            driver_.waitForReadyRead(100);
            sortie += driver_.readAllStandardOutput();
            const qsizetype i = sortie.indexOf(marque);
            // Output may arrive in pieces, so the number is read only once its line is complete;
            // otherwise "port 40" could be taken for the start of "port 40123.". From "port
            // 40123." the text before the dot gives 40123.
            if (i >= 0 && sortie.indexOf('\n', i) > 0)
                port_ = sortie.mid(i + marque.size()).split('.').first().toUShort();
        }
        // A process that is alive but never announced its port is killed and waited for, so that
        // the constructor can start it again.
        if (port_ == 0 && driver_.state() != QProcess::NotRunning) {
            driver_.kill();
            driver_.waitForFinished(5000);
        }
        return sortie;
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    QString session(const QString& suite) const { return "/session/" + session_ + suite; }
    // Every WebDriver exchange but the closing of the session goes through here. The result sits
    // under "value" in the answer, but so do the details of an error, so the status alone tells
    // them apart. Anything but 200, including the 0 of a failed connection, throws with the first
    // 600 bytes of the answer.
    QJsonValue commande(const QByteArray& methode, const QString& chemin,
                        const QJsonObject& corps = {}) {
        // WebDriver wants a JSON object as the body of each POST, even for a command without
        // parameters, which therefore sends {}.
        const ReponseBrute r = http(
            methode, base() + chemin,
            methode == "POST" ? QJsonDocument(corps).toJson(QJsonDocument::Compact) : QByteArray());
        const QJsonValue valeur = QJsonDocument::fromJson(r.corps).object().value("value");
        if (r.statut != 200)
            throw std::runtime_error(QStringLiteral("WebDriver %1 %2 : %3 %4")
                                         .arg(QString::fromLatin1(methode), chemin)
                                         .arg(r.statut)
                                         .arg(QString::fromUtf8(r.corps.left(600)))
                                         .toStdString());
        return valeur;
    }

    QProcess driver_;
    QTemporaryDir profil_;
    // Zero means that no driver is listening yet; both the start loop and the constructor's check
    // depend on it.
    quint16 port_ = 0;
    QString session_;
};

} // namespace

// One server and one French desktop browser, both started by initTestCase(), are shared by the
// tests; those that need a phone or English open a further browser of their own. Each test loads
// the pages it needs itself, so none depends on where the previous one left the shared browser.
class TestPagesWebNavigateur : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void accueil();
    void dessinsExacts();
    void commentaire();
    void rechercheParLeFormulaire_data();
    void rechercheParLeFormulaire();
    void lienZaq();
    void surUnTelephone();
    void axeSurChaquePage();
    void enAnglais();

private:
    QString adresse(const QString& chemin) const {
        return QStringLiteral("http://127.0.0.1:%1").arg(port_) + chemin;
    }

    // Members are destroyed in reverse order, so this folder, declared before the server process,
    // outlives it: the database is not removed while the server may still have it open.
    QTemporaryDir dossier_;
    QProcess serveur_;
    quint16 port_ = 0;
    QString chromium_, chromedriver_;
    std::unique_ptr<Pilote> pilote_;
};

// Brings up the server on a new database, gives it one comment and one vote, then opens the
// browser. The order matters: commentaire() and enAnglais() expect exactly one comment on
// Animaux/Chats/1, which holds because the database starts in a new temporary folder.
void TestPagesWebNavigateur::initTestCase() {
    chromium_ = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    chromedriver_ = QStandardPaths::findExecutable(QStringLiteral("chromedriver"));
    if (chromium_.isEmpty() || chromedriver_.isEmpty())
        LUMENAR_EXIGE(QStringLiteral("chromium ou chromedriver introuvable dans le PATH "
                                     "(apt-get install chromium chromium-driver)"));
    QString erreur;
    port_ = lanceGaleriesServeur(
        serveur_, {"--galerie", kGalerie, "--base", dossier_.filePath("base.sqlite")}, &erreur);
    QVERIFY2(port_ > 0, qPrintable(erreur));
    // A comment and a vote through the browser's own protocol (Windows-1252 values).
    const ReponseBrute c = http(
        "GET", QUrl(adresse("/zaq/galeries/?aff=pcomm&filename=Animaux/Chats/1.txt&nom=Zo%E9"
                            "&mess=%3Cscript%3Ealert(1)%3C/script%3E%20et%20%3Cg%3Egras%3C/g%3E"
                            "&tm=1&protocole=1.2&client=Lumenar%20ASCII")));
    // The name went out as Zo%E9, where the byte E9 is é in Windows-1252 and not valid UTF-8 by
    // itself. commentaire() later finds "Zoé" on the page, which shows that the server decoded it
    // as intended.
    QCOMPARE(c.corps, QByteArray("OK\n"));
    const ReponseBrute v =
        http("GET", QUrl(adresse("/zaq/galeries/?aff=vote&note=4&filename=Animaux/Chats/1.txt")));
    QCOMPARE(v.corps, QByteArray("OK\n"));
    pilote_ = std::make_unique<Pilote>(chromium_, chromedriver_);
}

// The browser goes first, while its server is still running. After a failed initTestCase() the
// pointer may be null, and reset() then does nothing.
void TestPagesWebNavigateur::cleanupTestCase() {
    pilote_.reset();
    serveur_.terminate();
    serveur_.waitForFinished(10000);
}

void TestPagesWebNavigateur::accueil() {
    // The headers as they leave the real server, and the browser's answers untouched.
    const ReponseBrute brut = http("GET", QUrl(adresse("/")));
    QCOMPARE(brut.statut, 200);
    QCOMPARE(brut.entetes.value("content-type"), QByteArray("text/html; charset=utf-8"));
    QCOMPARE(brut.entetes.value("x-content-type-options"), QByteArray("nosniff"));
    QVERIFY(brut.entetes.value("content-security-policy").contains("default-src 'none'"));
    const ReponseBrute cpt = http("GET", QUrl(adresse("/zaq/galeries/?aff=cpt")));
    QCOMPARE(cpt.entetes.value("content-type"), QByteArray("text/plain; charset=windows-1252"));
    // Categories, sub-categories and drawings, one per line: the same figures that the page's
    // counter line must show below.
    QCOMPARE(cpt.corps, QByteArray("5\n12\n42\n"));
    const ReponseBrute ailleurs = http("GET", QUrl(adresse("/zaq/galeries/autre")));
    QCOMPARE(ailleurs.statut, 404);
    QCOMPARE(ailleurs.corps, QByteArray("Introuvable.\n"));

    Pilote& p = *pilote_;
    p.va(adresse("/"));
    QStringList categories, sousCategories, attendues, sousAttendues;
    // The child selectors keep the two levels apart: category links sit in a card's h2,
    // sub-category links in the list inside that card.
    for (const QString& id : p.elements(".grille > li.carte > h2 > a"))
        categories.append(p.texte(id));
    for (const QString& id : p.elements(".grille > li.carte > ul > li > a"))
        sousCategories.append(p.texte(id));
    int nbSous = 0;
    for (const QString& c : dossiers(kGalerie)) {
        attendues.append(c);
        for (const QString& s : dossiers(kGalerie + '/' + c)) {
            sousAttendues.append(s);
            ++nbSous;
        }
    }
    QCOMPARE(categories.size(), 5);
    // Both sides are put in name order, so the order on the page is not part of this check. The
    // expected sub-categories need sorting as well, since they were collected category by
    // category.
    categories.sort();
    sousCategories.sort();
    sousAttendues.sort();
    QCOMPARE(categories, attendues);
    QCOMPARE(sousCategories, sousAttendues);
    QCOMPARE(p.texte(p.element(".compteurs")),
             QStringLiteral("%1 catégories, %2 sous-catégories, %3 dessins")
                 .arg(attendues.size())
                 .arg(nbSous)
                 .arg(dessinsExemple().size()));
    // The one stylesheet was let in by the page's policy.
    p.va(adresse(dessinsExemple().first().adresse()));
    // The capital M matters: the comparison is case-sensitive, so a browser's default "monospace"
    // for a pre element doesn't match. Only a font named by the stylesheet does, and the policy's
    // default-src 'none' blocks any stylesheet it doesn't explicitly allow.
    QVERIFY(p.style(p.element("#dessin"), "font-family").contains(QStringLiteral("Mono")));
}

void TestPagesWebNavigateur::dessinsExacts() {
    Pilote& p = *pilote_;
    const QList<DessinExemple> dessins = dessinsExemple();
    // Without this count, an empty or misplaced gallery would make the loop below pass without
    // checking anything.
    QCOMPARE(dessins.size(), 42);
    for (const DessinExemple& d : dessins) {
        p.va(adresse(d.adresse()));
        const QString attendu = texteDuFichier(d.fichier);
        // An empty expected text would also match a page that shows nothing.
        QVERIFY(!attendu.isEmpty());
        const QString montre = p.texte(p.element("pre#dessin"));
        QVERIFY2(montre == attendu, qPrintable(d.fichier + ":\n" + montre + "\n---\n" + attendu));
        // The heading pads the number to three digits, unlike the address: drawing 1 of
        // Animaux/Chats reads "Animaux > Chats > 001".
        QCOMPARE(p.texte(p.element("h1")), QStringLiteral("%1 > %2 > %3")
                                               .arg(d.categorie, d.sousCategorie)
                                               .arg(d.numero, 3, 10, QLatin1Char('0')));
    }
}

void TestPagesWebNavigateur::commentaire() {
    Pilote& p = *pilote_;
    p.va(adresse("/dessin/Animaux/Chats/1"));
    QCOMPARE(p.texte(p.element("#titre-commentaires")), QStringLiteral("Commentaires (1)"));
    const QString commentaire = p.element("p.commentaire");
    // <script> is text, never an element; the comment's <g> is bold, as in the browser.
    QVERIFY(p.elements("script").isEmpty());
    QVERIFY(p.texte(commentaire).contains(QStringLiteral("\n<script>alert(1)</script> et ")));
    const QStringList gras = p.elements("p.commentaire b");
    // The single b element is the author's name, so the <g> typed by the visitor produced none.
    QCOMPARE(gras.size(), 1);
    QCOMPARE(p.texte(gras.first()), QStringLiteral("Zoé"));
    QCOMPARE(p.style(gras.first(), "font-weight"), QStringLiteral("700"));
    // A visitor's own tag formats nothing, here as in the browser's comment box.
    QVERIFY(p.texte(commentaire).endsWith(QStringLiteral("‹g>gras‹/g>")));
    QCOMPARE(p.texte(p.element(".note strong")), QStringLiteral("4"));
}

void TestPagesWebNavigateur::rechercheParLeFormulaire_data() {
    // The addresses are written percent-encoded, because the test compares them with paths taken
    // from the browser in encoded form.
    QTest::addColumn<QString>("mot");
    QTest::addColumn<QString>("dessin"); // its address
    QTest::newRow("mot simple") << "Minou"
                                << "/dessin/Animaux/Chats/1";
    QTest::newRow("mot accentué") << "forêt noire"
                                  << "/dessin/Paysages/For%C3%AAts/1";
}

void TestPagesWebNavigateur::rechercheParLeFormulaire() {
    QFETCH(QString, mot);
    QFETCH(QString, dessin);
    Pilote& p = *pilote_;
    p.va(adresse("/"));
    // The form as a visitor uses it: type the word, press its button.
    const QString champ = p.element("form[role=search] input[type=search]");
    p.tape(champ, mot);
    p.clique(p.element("form[role=search] button[type=submit]"));
    // The click may return before the new page is there, so the address is polled until it
    // changes.
    QTRY_VERIFY(QUrl(p.url()).path() == QStringLiteral("/recherche"));
    // A form sends a space as +, which QUrl leaves alone when decoding: "forêt noire" travels as
    // for%C3%AAt+noire, and the + has to be replaced by hand.
    QCOMPARE(QUrl(p.url()).query(QUrl::FullyDecoded).replace('+', ' '), "q=" + mot);
    QStringList liens;
    for (const QString& id : p.elements("#resultats-dessins a"))
        liens.append(QUrl(p.propriete(id, "href").toString()).path(QUrl::FullyEncoded));
    QVERIFY2(liens.contains(dessin), qPrintable(liens.join(' ')));
    // Read as an attribute, this is the value the server wrote into the results page, not
    // something typed into the field.
    QCOMPARE(p.attribut(p.element("#q"), "value"), mot);
    // The result leads to the drawing.
    p.clique(p.elements("#resultats-dessins a").at(liens.indexOf(dessin)));
    // The clicked link was chosen by its position in `liens`, which matches because both lists
    // come from the same selector on the same page.
    QTRY_COMPARE(QUrl(p.url()).path(QUrl::FullyEncoded), dessin);
    QVERIFY(p.texte(p.element("#dessin")).contains(mot.section(' ', 0, 0)));
}

void TestPagesWebNavigateur::lienZaq() {
    Pilote& p = *pilote_;
    Banc b;
    // Points the desktop program at this test's server, before any drawing is opened in it.
    qputenv("LUMENAR_SERVEUR", QStringLiteral("127.0.0.1:%1").arg(port_).toLatin1());
    for (const DessinExemple& d : dessinsExemple()) {
        p.va(adresse(d.adresse()));
        const QString a = p.element("a.ouvrir");
        QCOMPARE(p.texte(a), QStringLiteral("Ouvrir dans Lumenar ASCII"));
        // What the web browser would hand to the desktop: the parsed link.
        const QString href = p.propriete(a, "href").toString();
        QCOMPARE(QUrl::fromPercentEncoding(href.toUtf8()), d.lien());

        // The same drawing in Lumenar ASCII: its own link for it is the page's.
        FenetreDessin* g = ouvreDessin(b.f(), d.categorie + '/' + d.sousCategorie,
                                       QStringLiteral("%1").arg(d.numero, 3, 10, QLatin1Char('0')));
        QVERIFY(g);
        QCOMPARE(g->lienDessin(), d.lien());
        g->parentWidget()->close();
        // Opened through the link itself (percent-encoded when the names hold spaces or
        // accents), the window shows the file's drawing.
        const auto avant = controle<QMdiArea>(&b.f(), "zoneMdi")->subWindowList().size();
        liens::ouvreLien(href);
        QCOMPARE(controle<QMdiArea>(&b.f(), "zoneMdi")->subWindowList().size(), avant + 1);
        // subWindowList() gives the windows in order of creation by default, so the last one is
        // the window the link has just opened.
        auto* ouvert = qobject_cast<FenetreDessin*>(
            controle<QMdiArea>(&b.f(), "zoneMdi")->subWindowList().last()->widget());
        QVERIFY(ouvert);
        // The window's text has CRLF line ends, while texteDuFichier() reduces them to LF, so they
        // are restored before the comparison.
        QCOMPARE(ouvert->texte(),
                 texteDuFichier(d.fichier).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
        ouvert->parentWidget()->close();
    }
}

// Needs a browser of its own, because device emulation is chosen when a session is opened. With a
// pixel ratio of 3 the screen has more physical pixels, but the widths read below are in CSS
// pixels and stay at 390.
void TestPagesWebNavigateur::surUnTelephone() {
    // A phone's screen: 390 CSS pixels wide, the page laid out for that width.
    Pilote telephone(chromium_, chromedriver_,
                     QJsonObject{{"deviceMetrics", QJsonObject{{"width", 390},
                                                               {"height", 844},
                                                               {"pixelRatio", 3},
                                                               {"mobile", true},
                                                               {"touch", true}}}});
    const QStringList pages{"/", "/categorie/Paysages/For%C3%AAts/",
                            "/dessin/Paysages/For%C3%AAts/1", "/recherche?q=sapin", "/nulle/part"};
    for (const QString& chemin : pages) {
        telephone.va(adresse(chemin));
        const QString racine = telephone.element("html");
        // Without the viewport declaration the layout would be 980 pixels wide.
        QCOMPARE(telephone.propriete(racine, "clientWidth").toInt(), 390);
        // Nothing wider than the screen: a wide drawing scrolls inside its own block.
        QVERIFY2(telephone.propriete(racine, "scrollWidth").toInt() <= 390, qPrintable(chemin));
        // Screenshots are saved only when this variable names a folder, which must already exist.
        // The files are numbered by position in `pages`, so "/" gives telephone-0.png.
        const QByteArray dossierCaptures = qgetenv("LUMENAR_CAPTURES");
        if (!dossierCaptures.isEmpty()) {
            QFile f(QString::fromLocal8Bit(dossierCaptures) + "/telephone-" +
                    QString::number(pages.indexOf(chemin)) + ".png");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(telephone.capture());
        }
    }
}

// axe-core (npm ci in tests/axe) on every page of the sample gallery, searches and a 404, on
// a desktop's screen and a phone's: no violation of any rule.
void TestPagesWebNavigateur::axeSurChaquePage() {
    QFile fichierAxe(QStringLiteral(LUMENAR_AXE));
    if (!fichierAxe.open(QIODevice::ReadOnly))
        LUMENAR_EXIGE(
            QStringLiteral("axe-core absent : npm ci --prefix tests/axe (" LUMENAR_AXE ")"));
    const QString axe = QString::fromUtf8(fichierAxe.readAll());
    // Every page of the sample gallery, its lists and its drawings.
    QStringList pages{QStringLiteral("/")};
    const auto encode = [](const QString& nom) {
        return QString::fromLatin1(QUrl::toPercentEncoding(nom));
    };
    for (const QString& c : dossiers(kGalerie)) {
        pages.append("/categorie/" + encode(c) + '/');
        for (const QString& sc : dossiers(kGalerie + '/' + c))
            pages.append("/categorie/" + encode(c) + '/' + encode(sc) + '/');
    }
    for (const DessinExemple& d : dessinsExemple())
        pages.append(d.adresse());
    // One home page, 5 categories, 12 sub-categories and 42 drawings: 60 pages. A list left short
    // by a wrong folder fails here instead of quietly checking less.
    QCOMPARE(pages.size(), 1 + 5 + 12 + 42);
    pages << "/recherche?q=chat"
          << "/recherche?q=zzzz"
          << "/recherche"
          << "/nulle/part";
    Pilote telephone(chromium_, chromedriver_,
                     QJsonObject{{"deviceMetrics", QJsonObject{{"width", 390},
                                                               {"height", 844},
                                                               {"pixelRatio", 3},
                                                               {"mobile", true},
                                                               {"touch", true}}}});
    // Turns each violation into one line, the rule's name followed by the elements concerned. If
    // axe itself fails, the catch also answers with a non-empty array, so the test fails with that
    // message instead of waiting for the script to time out.
    const QString lance =
        QStringLiteral("const fin = arguments[arguments.length - 1];"
                       "axe.run(document).then(r => fin(r.violations.map(v => v.id + ' (' + "
                       "v.nodes.map(n => n.target.join(' ')).join(', ') + ')')))"
                       ".catch(e => fin(['erreur : ' + e]));");
    for (Pilote* p : {pilote_.get(), &telephone}) {
        for (const QString& chemin : pages) {
            p->va(adresse(chemin));
            // Each navigation discards the page's globals, so axe is loaded again on every page;
            // it stays defined for the next call. The line break before return keeps a trailing
            // line comment in the library from swallowing it.
            QCOMPARE(p->execute(axe + QStringLiteral("\nreturn typeof axe;")).toString(),
                     QStringLiteral("object"));
            const QJsonValue violations = p->execute(lance, true);
            // Must come before the list is read: any other kind of value would convert to an empty
            // array and look like a page without violations.
            QVERIFY2(violations.isArray(), qPrintable(chemin));
            QStringList liste;
            for (const auto& v : violations.toArray())
                liste.append(v.toString());
            QVERIFY2(liste.isEmpty(),
                     qPrintable(chemin + " : " + liste.join(QStringLiteral("; "))));
        }
    }
}

// A browser asking for English gets the pages in English, which pass axe-core too, on a
// desktop's screen (the language chosen by Accept-Language) and on a phone's (by the address,
// /en/…), and fit the phone's width; the link to the French page leads to it.
void TestPagesWebNavigateur::enAnglais() {
    QFile fichierAxe(QStringLiteral(LUMENAR_AXE));
    if (!fichierAxe.open(QIODevice::ReadOnly))
        LUMENAR_EXIGE(
            QStringLiteral("axe-core absent : npm ci --prefix tests/axe (" LUMENAR_AXE ")"));
    const QString axe = QString::fromUtf8(fichierAxe.readAll());
    const QStringList pages{"/",
                            "/categorie/Paysages/",
                            "/categorie/Paysages/For%C3%AAts/",
                            "/dessin/Paysages/For%C3%AAts/1",
                            "/dessin/Animaux/Chats/1",
                            "/recherche?q=chat",
                            "/recherche?q=zzzz",
                            "/recherche",
                            "/nulle/part"};
    Pilote bureau(chromium_, chromedriver_, {}, QStringLiteral("en-GB"));
    // This one keeps the default fr-FR, so only the /en prefix of the address can bring it English
    // pages. Together with `bureau`, which asks for en-GB at plain addresses, it tests the two
    // ways of choosing the language separately.
    Pilote telephone(chromium_, chromedriver_,
                     QJsonObject{{"deviceMetrics", QJsonObject{{"width", 390},
                                                               {"height", 844},
                                                               {"pixelRatio", 3},
                                                               {"mobile", true},
                                                               {"touch", true}}}});
    const QString lance =
        QStringLiteral("const fin = arguments[arguments.length - 1];"
                       "axe.run(document).then(r => fin(r.violations.map(v => v.id + ' (' + "
                       "v.nodes.map(n => n.target.join(' ')).join(', ') + ')')))"
                       ".catch(e => fin(['erreur : ' + e]));");
    for (const QString& chemin : pages) {
        for (Pilote* p : {&bureau, &telephone}) {
            p->va(adresse(p == &bureau ? chemin : "/en" + chemin));
            const QString racine = p->element("html");
            QCOMPARE(p->propriete(racine, "lang").toString(), QStringLiteral("en"));
            QCOMPARE(p->execute(axe + QStringLiteral("\nreturn typeof axe;")).toString(),
                     QStringLiteral("object"));
            const QJsonValue violations = p->execute(lance, true);
            QVERIFY2(violations.isArray(), qPrintable(chemin));
            QStringList liste;
            for (const auto& v : violations.toArray())
                liste.append(v.toString());
            QVERIFY2(liste.isEmpty(),
                     qPrintable(chemin + " : " + liste.join(QStringLiteral("; "))));
            if (p == &telephone)
                QVERIFY2(p->propriete(racine, "scrollWidth").toInt() <= 390, qPrintable(chemin));
        }
    }
    bureau.va(adresse("/dessin/Animaux/Chats/1"));
    QCOMPARE(bureau.texte(bureau.element("#titre-commentaires")), QStringLiteral("Comments (1)"));
    bureau.clique(bureau.element("a.langue"));
    // This browser still asks for English, so a French page here shows that the link's address
    // takes precedence over Accept-Language.
    QCOMPARE(bureau.propriete(bureau.element("html"), "lang").toString(), QStringLiteral("fr"));
    QCOMPARE(bureau.texte(bureau.element("#titre-commentaires")),
             QStringLiteral("Commentaires (1)"));
}

LUMENAR_TEST_MAIN(TestPagesWebNavigateur)
#include "test_pagesweb_navigateur.moc"
