// SPDX-License-Identifier: GPL-3.0-or-later
#include "banc.h"
#include "gallery/serveur.h"
#include "links/protocole.h"
#include "platform/reglages.h"
#include "serveurbouchon.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>

namespace {
// Reads an Exec value back the way a desktop does: the string escapes first, then the
// quoting, then "%%".
QStringList litExec(const QString& valeur) {
    // The string escapes must be undone in a pass of their own, since the quoting has backslash
    // escapes too. In the "reserves" row the file holds four backslashes before "e": this pass
    // leaves two, the quoting pass below leaves one.
    QString s;
    for (qsizetype i = 0; i < valeur.size(); ++i) {
        // A backslash at the very end has nothing to escape, so it falls to the other branch and
        // is kept as it is.
        if (valeur[i] == QLatin1Char('\\') && i + 1 < valeur.size()) {
            const QChar c = valeur[++i];
            s += c == QLatin1Char('s')   ? QChar(' ')
                 : c == QLatin1Char('n') ? QChar('\n')
                 : c == QLatin1Char('t') ? QChar('\t')
                 : c == QLatin1Char('r') ? QChar('\r')
                                         : c;
        } else {
            s += valeur[i];
        }
    }
    QStringList args;
    QString courant;
    // "dedans" is true between double quotes. "enCours" says an argument has begun even if it
    // holds no character yet, so a quoted empty string still counts as an argument while a run of
    // blanks does not.
    bool dedans = false, enCours = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (dedans) {
            // Between quotes a backslash escapes just the double quote, the backquote, the dollar
            // sign and the backslash. Before any other character it is ordinary text and stays.
            if (c == QLatin1Char('\\') && i + 1 < s.size() &&
                QStringLiteral("\"`$\\").contains(s[i + 1]))
                courant += s[++i];
            else if (c == QLatin1Char('"'))
                dedans = false;
            else
                courant += c;
        } else if (c == QLatin1Char(' ')) {
            if (enCours)
                args << courant;
            courant.clear();
            enCours = false;
        } else if (c == QLatin1Char('"')) {
            // An opening quote may also come in the middle of a word; what it encloses is joined
            // to the text already gathered.
            dedans = enCours = true;
        } else {
            courant += c;
            enCours = true;
        }
    }
    // The last argument has no blank after it to push it into the list.
    if (enCours)
        args << courant;
    // Percent signs come last, once the arguments are apart: "/tmp/100%%/x" reads back as
    // "/tmp/100%/x". The field code "%u" stays, so that a test can see it as an argument of its
    // own.
    for (QString& a : args)
        if (a != QLatin1String("%u"))
            a.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return args;
}

// A file that can't be opened reads as an empty string, so a missing file shows up in the tests as
// a text that differs, not as a separate error.
QString litFichier(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The path is built from the environment at each call, so it follows the XDG_DATA_HOME of the test
// process, which must be set: without it the path would start at "/applications/".
QString entree() {
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/") +
           protocole::nomEntreeBureau();
}

QString cheminMimeapps() {
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list");
}

// Gives what follows "Exec=" on the first line that starts with it, still escaped and quoted;
// litExec() decodes it. Without such a line the result is empty.
QString ligneExec(const QString& contenu) {
    for (const QString& l : contenu.split(QLatin1Char('\n')))
        if (l.startsWith(QLatin1String("Exec=")))
            return l.mid(5);
    return {};
}

// The browser's own log, in the folder of a copy of the program.
QString journalDe(const QString& dossier) {
    // While the browser has not written its log yet, this gives an empty text, so xdgOpen() can
    // call it again and again until the expected line turns up.
    QFile f(dossier + QStringLiteral("/Navigation.log"));
    return f.open(QIODevice::ReadOnly) ? texte::depuisAnsi(f.readAll()) : QString();
}

// xdgOpen() takes the presence of this file as the sign that a browser is running, and termine()
// reads the process id from it.
QString verrou() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/lumenar-ascii.lock");
}

// Tells whether a process has ended, from its state in /proc. No readable entry means it is gone.
// A zombie counts as ended too: it is not our child, so we can't reap it and its entry may stay
// for a while.
bool processusFini(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return true;
    const QByteArray stat = f.readAll();
    // The program name stands in parentheses and may itself hold blanks or parentheses, so the
    // search is for the last one. In "42 (a b) Z 1" the state letter is two characters after it.
    const qsizetype fin = stat.lastIndexOf(')');
    return fin >= 0 && stat.mid(fin + 2, 1) == "Z";
}

// Ends the browser the desktop started (not our child): its id is in its lock.
void termine() {
    // This object is just a reader: getLockInfo() looks into the file without taking the lock.
    QLockFile l(verrou());
    qint64 pid = 0;
    QString hote, appli;
    // The id must be positive: given 0, kill() would signal the whole process group of the test,
    // and given a negative number another group.
    if (!l.getLockInfo(&pid, &hote, &appli) || pid <= 0)
        return;
    ::kill(pid_t(pid), SIGKILL);
    QTRY_VERIFY_WITH_TIMEOUT(processusFini(pid), 5000);
    // A process ended by SIGKILL can't remove its own lock. Left behind, the file would make the
    // next row believe that a browser is already running.
    QFile::remove(verrou());
}

// Copies the program into a subfolder of the temporary folder and returns the path of the copy, or
// an empty string as soon as one file can't be copied. With a folder of its own, each row also
// begins with a fresh log.
QString copieDuNavigateur(const QTemporaryDir& d, const QString& sousDossier) {
    QDir().mkpath(d.filePath(sousDossier));
    const QString exe = d.filePath(sousDossier + QStringLiteral("/lumenar-ascii"));
    // The program ships as one folder: the rating pictures go with it.
    const QDir binaires(lumenar::test::dossierBinaires());
    QStringList fichiers = binaires.entryList({QStringLiteral("doigt*.gif")}, QDir::Files);
    fichiers << QStringLiteral("lumenar-ascii");
    for (const QString& f : fichiers)
        if (!QFile::copy(binaires.filePath(f), d.filePath(sousDossier + QLatin1Char('/') + f)))
            return {};
    return exe;
}
} // namespace

// The tests go from the inside out: first the functions that turn text into text, then the files
// that registration writes, then a real desktop tool opening a link. QtTest calls the private
// slots in the order of their declaration and feeds each test the rows of its "_data" partner.
class TestProtocole : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test and every data row, so each one starts with no registered scheme,
    // whatever the one before has written.
    void init() {
        Banc::effaceReglages(QStringLiteral("Lumenar"));
        QFile::remove(cheminMimeapps());
        QFile::remove(entree());
    }

    void argument_data();
    void argument();
    void contenuEntree();
    void mimeapps_data();
    void mimeapps();
    void enregistrement();
    void aChaqueDemarrage();
    void silencieuxSiImpossible();
    void xdgOpen_data();
    void xdgOpen();
};

// Each row pairs a program path with the exact Exec value expected. A plain path stays bare; a
// blank, a tab, an apostrophe or a reserved character brings quotes around it; a percent sign
// alone is just doubled.
void TestProtocole::argument_data() {
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("exec");
    QTest::newRow("simple") << "/opt/lumenar/lumenar-ascii"
                            << "/opt/lumenar/lumenar-ascii %u";
    QTest::newRow("espaces") << "/home/léa/Jeux ASCII/lumenar-ascii"
                             << "\"/home/léa/Jeux ASCII/lumenar-ascii\" %u";
    // Two layers of escaping add up. The double quote in the path gets a backslash from the
    // quoting, which the string escapes then double; a backslash in the path becomes two, then
    // four.
    QTest::newRow("reserves") << "/tmp/a\"b$c`d\\e/x"
                              << "\"/tmp/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e/x\" %u";
    QTest::newRow("pourcent") << "/tmp/100%/x"
                              << "/tmp/100%%/x %u";
    QTest::newRow("apostrophe et pourcent") << "/tmp/l'été 50%/x"
                                            << "\"/tmp/l'été 50%%/x\" %u";
    // The tab is written as a backslash and a "t" by the string escapes, and the quotes keep it
    // inside the argument once it is read back.
    QTest::newRow("tabulation") << "/tmp/a\tb/x"
                                << "\"/tmp/a\\tb/x\" %u";
}

void TestProtocole::argument() {
    QFETCH(QString, chemin);
    QFETCH(QString, exec);
    const QString valeur = ligneExec(protocole::entreeBureau(chemin));
    QCOMPARE(valeur, exec);
    // The comparison above fixes the spelling; this one shows that the spelling means the right
    // thing: the path comes back whole as one argument, followed by the field code.
    QCOMPARE(litExec(valeur), (QStringList{chemin, QStringLiteral("%u")}));
}

void TestProtocole::contenuEntree() {
    // The whole text is compared, so a new key, another order or a lost final line break must be
    // matched here.
    QCOMPARE(protocole::entreeBureau(QStringLiteral("/opt/l/lumenar-ascii")),
             QStringLiteral("[Desktop Entry]\nType=Application\nName=Lumenar ASCII\n"
                            "Exec=/opt/l/lumenar-ascii %u\nMimeType=x-scheme-handler/zaq;\n"
                            "NoDisplay=true\nStartupNotify=true\n"));
}

void TestProtocole::mimeapps_data() {
    // Each row gives a mimeapps.list before and after. The default for the scheme must end up in
    // the [Default Applications] group, and the other lines must come through unchanged and in
    // their order.
    QTest::addColumn<QString>("ancien");
    QTest::addColumn<QString>("nouveau");
    const QString l = QStringLiteral("x-scheme-handler/zaq=lumenar-ascii.desktop;");
    QTest::newRow("vide") << ""
                          << "[Default Applications]\n" + l + "\n";
    QTest::newRow("autre groupe") << "[Added Associations]\ntext/plain=vi.desktop;\n"
                                  << "[Added Associations]\ntext/plain=vi.desktop;\n\n"
                                     "[Default Applications]\n" +
                                         l + "\n";
    // Without an earlier default the new line goes right below the group's header. The same key
    // under [Removed Associations] belongs to another group and must stay.
    QTest::newRow("groupe existant")
        << "# mine\n[Default Applications]\ntext/html=firefox.desktop\n\n[Removed Associations]\n"
           "x-scheme-handler/zaq=vieux.desktop\n"
        << "# mine\n[Default Applications]\n" + l +
               "\ntext/html=firefox.desktop\n\n[Removed Associations]\n"
               "x-scheme-handler/zaq=vieux.desktop\n";
    // An earlier default is replaced where it stands, not moved to the top, and blanks around the
    // equals sign don't hide it.
    QTest::newRow("remplace l'ancien")
        << "[Default Applications]\na/b=c.desktop\nx-scheme-handler/zaq = vieux.desktop;\nd/e=f\n"
        << "[Default Applications]\na/b=c.desktop\n" + l + "\nd/e=f\n";
    // The line ending in use is kept, so the line put in gets CR LF like its neighbours.
    QTest::newRow("CR LF") << "[Default Applications]\r\nx-scheme-handler/zaq=vieux;\r\na=b\r\n"
                           << "[Default Applications]\r\n" + l + "\r\na=b\r\n";
    QTest::newRow("sans saut final") << "[Default Applications]\na=b"
                                     << "[Default Applications]\n" + l + "\na=b\n";
    QTest::newRow("deja fait") << "[Default Applications]\n" + l + "\n"
                               << "[Default Applications]\n" + l + "\n";
}

void TestProtocole::mimeapps() {
    QFETCH(QString, ancien);
    QFETCH(QString, nouveau);
    QCOMPARE(protocole::mimeappsAvecDefaut(ancien), nouveau);
}

void TestProtocole::enregistrement() {
    {
        // The inner block closes the file, so that its text is on disk before enregistre() reads
        // it.
        QFile f(cheminMimeapps());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Default Applications]\ntext/html=firefox.desktop\n");
    }
    // The program need not exist at this path: symLinkTarget() reads where the link points, even
    // if nothing is there.
    const QString exe = QStringLiteral("/tmp/Jeux ASCII/lumenar-ascii");
    protocole::enregistre(exe);
    // A path with a blank is named through the link, which has none.
    const QString lien = protocole::cheminLien();
    QVERIFY(!lien.contains(QLatin1Char(' ')));
    QCOMPARE(litFichier(entree()), protocole::entreeBureau(lien));
    QCOMPARE(ligneExec(litFichier(entree())), lien + QStringLiteral(" %u"));
    QCOMPARE(QFileInfo(lien).symLinkTarget(), exe);
    QCOMPARE(litFichier(cheminMimeapps()),
             QStringLiteral("[Default Applications]\n"
                            "x-scheme-handler/zaq=lumenar-ascii.desktop;\n"
                            "text/html=firefox.desktop\n"));
    // A second start writes the same content.
    const QString e1 = litFichier(entree()), m1 = litFichier(cheminMimeapps());
    protocole::enregistre(exe);
    QCOMPARE(litFichier(entree()), e1);
    QCOMPARE(litFichier(cheminMimeapps()), m1);
    // A moved program points the scheme at its new place: the link follows it.
    protocole::enregistre(QStringLiteral("/tmp/Autres jeux/lumenar-ascii"));
    // The entry names the link and not the program, so a move changes the link's target and leaves
    // the entry's text alone.
    QCOMPARE(litFichier(entree()), e1);
    QCOMPARE(QFileInfo(lien).symLinkTarget(), QStringLiteral("/tmp/Autres jeux/lumenar-ascii"));
    // A path without a blank needs no detour: the entry now names the program itself. The mimeapps
    // line names the entry, not the program, so it stays the same.
    protocole::enregistre(QStringLiteral("/opt/ailleurs/lumenar-ascii"));
    QCOMPARE(ligneExec(litFichier(entree())), QStringLiteral("/opt/ailleurs/lumenar-ascii %u"));
    QCOMPARE(litFichier(cheminMimeapps()), m1);
}

void TestProtocole::aChaqueDemarrage() {
    // Building the bench is all that happens between init(), which removed both files, and the
    // checks: starting the browser is enough to register the running program.
    Banc b;
    QCOMPARE(litExec(ligneExec(litFichier(entree()))),
             (QStringList{QCoreApplication::applicationFilePath(), QStringLiteral("%u")}));
    QVERIFY(litFichier(cheminMimeapps())
                .contains(QStringLiteral("\nx-scheme-handler/zaq=lumenar-ascii.desktop;\n")));
}

void TestProtocole::silencieuxSiImpossible() {
    const QString applications =
        qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
    // The folder has to go first, since a file can't be created under the name of an existing
    // folder.
    QDir(applications).removeRecursively();
    {
        QFile f(applications); // a file where the folder should be
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    Banc b;
    // The browser must load as usual, and the responder must have seen nothing: a registration
    // that fails is not brought up to the user.
    QVERIFY(b.chargee);
    QCOMPARE(b.repondeur.vues().size(), 0);
    // The rest of the registration is still made.
    QVERIFY(litFichier(cheminMimeapps()).contains(QStringLiteral("x-scheme-handler/zaq=")));
    // Later tests need a real folder here, and init() would not clear this file away: it only
    // removes the entry inside the folder.
    QFile::remove(applications);
}

void TestProtocole::xdgOpen_data() {
    QTest::addColumn<QString>("outil");  // the command that opens the link
    QTest::addColumn<QString>("bureau"); // XDG_CURRENT_DESKTOP for xdg-open
    QTest::addColumn<QString>("dossier");
    QTest::addColumn<bool>("dejaOuvert");
    // A GNOME session opens through gio.
    QTest::newRow("gio, espaces, pas ouvert") << "xdg-open"
                                              << "GNOME"
                                              << "dossier avec espace" << false;
    QTest::newRow("gio, espaces, deja ouvert") << "xdg-open"
                                               << "GNOME"
                                               << "dossier avec espace" << true;
    // The generic mode of xdg-utils splits Exec at every blank, quotes or not.
    QTest::newRow("generique, pas ouvert") << "xdg-open"
                                           << ""
                                           << "dossier" << false;
    QTest::newRow("generique, deja ouvert") << "xdg-open"
                                            << ""
                                            << "dossier" << true;
    // These rows depend on the link that enregistre() makes: with the real path in Exec, the
    // blanks in the folder's name would cut it into pieces.
    QTest::newRow("generique, espaces, pas ouvert") << "xdg-open"
                                                    << ""
                                                    << "dossier avec espace" << false;
    QTest::newRow("generique, espaces, deja ouvert") << "xdg-open"
                                                     << ""
                                                     << "dossier avec espace" << true;
    QTest::newRow("gio open, espaces, pas ouvert") << "gio"
                                                   << ""
                                                   << "dossier avec espace" << false;
}

void TestProtocole::xdgOpen() {
    QFETCH(QString, outil);
    QFETCH(QString, bureau);
    QFETCH(QString, dossier);
    QFETCH(bool, dejaOuvert);
    // gio is needed when a row calls it directly and when a desktop name leads xdg-open to it. A
    // machine without the tools skips the row instead of failing it.
    const bool gio = outil == QLatin1String("gio") || !bureau.isEmpty();
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty() ||
        (gio && QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty()))
        QSKIP("xdg-utils or gio missing");
    ServeurBouchon serveur;
    serveur.definitReponse(QStringLiteral("aff=cat"), "_Animaux\n |_Chats:Animaux/Chats\n");
    serveur.definitReponse(QStringLiteral("aff=dessin"), "1|2|3|[F]x");
    // Declared before both processes, so it is destroyed after them: the folder is not removed
    // until their QProcess objects are gone.
    QTemporaryDir d;
    const QString exe = copieDuNavigateur(d, dossier);
    QVERIFY(!exe.isEmpty());
    const QString dossierExe = QFileInfo(exe).absolutePath();
    protocole::enregistre(exe);

    // Starting from our own environment hands down the XDG folders, so the desktop tool finds the
    // entry and the default that enregistre() has just written.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LUMENAR_SERVEUR"), serveur.hote());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Its log is read in French, whatever language the developer's session is in.
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("fr"));
    // xdg-open can fall back on the command in BROWSER, which would hide a registration that
    // doesn't work.
    env.remove(QStringLiteral("BROWSER"));
    if (bureau.isEmpty()) {
        env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        // With XDG_CURRENT_DESKTOP gone, a DE that is already set keeps xdg-open from guessing the
        // desktop by other signs.
        env.insert(QStringLiteral("DE"), QStringLiteral("generic"));
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":99")); // any display will do
    } else {
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), bureau);
    }

    QProcess premiere;
    if (dejaOuvert) {
        premiere.setProcessEnvironment(env);
        premiere.start(exe, {});
        QVERIFY(premiere.waitForStarted());
        // The link must not be opened before the first browser holds its lock, or the second start
        // would find nobody to hand the link to.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(verrou()), 10000);
    }
    QProcess ouvre;
    ouvre.setProcessEnvironment(env);
    // The browser the desktop starts keeps xdg-open's output: it must not be a pipe that
    // closes under it.
    ouvre.setProcessChannelMode(QProcess::ForwardedChannels);
    const QString lien = QStringLiteral("zaq://Animaux/Chats/7");
    if (outil == QLatin1String("gio"))
        ouvre.start(QStringLiteral("gio"), {QStringLiteral("open"), lien});
    else
        ouvre.start(QStringLiteral("xdg-open"), {lien});
    QVERIFY(ouvre.waitForStarted());
    // The generic mode waits for the program it starts; gio and a hand-off return at once.
    const bool attendFin = dejaOuvert || gio;
    // In the remaining case xdg-open lives as long as the browser it started, so waiting here
    // would only run into the timeout. It is dealt with at the end.
    if (attendFin) {
        QVERIFY(ouvre.waitForFinished(20000));
        QCOMPARE(ouvre.exitCode(), 0);
    }

    // The browser is another process, so its progress can only be polled: first the log must show
    // the link taken up, then done, then the stub server must have received the request, with "7"
    // turned into "7.txt".
    QTRY_VERIFY_WITH_TIMEOUT(
        journalDe(dossierExe)
            .contains(QStringLiteral(">Exécution du lien 'zaq://Animaux/Chats/7'...")),
        15000);
    QTRY_VERIFY_WITH_TIMEOUT(journalDe(dossierExe).contains(QStringLiteral(">Lien exécuté.")),
                             15000);
    QTRY_VERIFY_WITH_TIMEOUT(
        !serveur.requetesCommencantPar(QStringLiteral("aff=dessin&filename=Animaux/Chats/7.txt"))
             .isEmpty(),
        15000);
    QCOMPARE(reglages::lit(QStringLiteral("Lumenar"), QStringLiteral("Ouvrir")), QString());
    if (dejaOuvert) {
        // The running browser took it; the second start only handed it over.
        QCOMPARE(premiere.state(), QProcess::Running);
        // Both starts use the same folder and so the same log. Had the second one run the link
        // itself, the line would appear twice.
        QCOMPARE(journalDe(dossierExe).count(QStringLiteral(">Exécution du lien")), 1);
        premiere.kill();
        premiere.waitForFinished();
        // Killed, the first browser leaves its lock behind, so it is removed by hand as in
        // termine().
        QFile::remove(verrou());
    } else {
        termine();
    }
    // xdg-open itself is our child: end it if it still waits.
    if (!ouvre.waitForFinished(5000)) {
        ouvre.kill();
        ouvre.waitForFinished();
    }
}

// A class with Q_OBJECT in a .cpp file needs its moc output included here, after the class is
// complete.
LUMENAR_TEST_MAIN(TestProtocole)
#include "test_protocole.moc"
