// SPDX-License-Identifier: GPL-3.0-or-later
// The browser against a server that misbehaves: the real Connexion and drawing opening,
// through the real transport, with a server of ours that stalls, cuts, fails or floods.
#include "banc.h"
#include "drawing/fenetredessin.h"
#include "gallery/catalogue.h"
#include "gallery/fichiers.h"
#include "gallery/serveur.h"
#include "platform/vuegrandtexte.h"
#include "serveurhostile.h"
#include "testmain.h"
#include "transport/telechargement.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QtTest>

namespace {
using Mode = ServeurHostile::Mode;

constexpr int kDelai = 1500; // idle time-out of the tests, in place of 60 s

QStringList fichiersDl(const Banc& b) {
    return QDir(b.dossier()).entryList({QStringLiteral("*.dl")}, QDir::Files);
}

// Puts the hostile server in the mode a row names.
void configure(ServeurHostile& s, const QString& cas) {
    if (cas == QLatin1String("silence"))
        s.definitMode(Mode::Silence);
    else if (cas == QLatin1String("coupure"))
        s.definitCoupure("_Animaux\n |_Chats:Animaux/Chats\n3.7|12|4|[F]\n", 100000);
    else if (cas == QLatin1String("500"))
        s.definitStatut(500, "_Panne\n3|4|5|[F]panne");
    else if (cas == QLatin1String("404"))
        s.definitStatut(404, "_Introuvable\n3|4|5|[F]introuvable");
    else if (cas == QLatin1String("redirection"))
        s.definitMode(Mode::Redirection);
    else if (cas == QLatin1String("goutte")) {
        // Well inside the idle limit, far beyond the whole-request limit.
        s.definitGoutte("_Animaux\n |_Chats:Animaux/Chats\n3.7|12|4|[F]\n", kDelai / 5);
        serveur::telechargeur().definitDelaiTotal(kDelai * 2);
    }
}

// Counts the paint events a widget receives.
class CompteurPeintures : public QObject {
public:
    int n = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++n;
        return false;
    }
};
} // namespace

class TestServeurHostile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); }
    void init() {
        serveur::remplaceHorloge([] { return 4242; });
        serveur::telechargeur().definitDelaiInactivite(kDelai);
    }
    void cleanup() {
        serveur::remplaceHorloge({});
        serveur::telechargeur().definitDelaiInactivite(60000);
        serveur::telechargeur().definitDelaiTotal(120000);
    }

    void connexionSansReponseUtile_data();
    void connexionSansReponseUtile();
    void dessinSansReponseUtile_data();
    void dessinSansReponseUtile();
    void silenceRepeintEtContinue();
    void redirectionSansFin();
    void reponseDe50Mo();
    void octetsBinairesEtNuls();
    void enteteAuxNombresEnormes();
    void listeDUneSeuleLongueLigne();
};

void TestServeurHostile::connexionSansReponseUtile_data() {
    QTest::addColumn<QString>("cas");
    // The transport's line, "%1" for the server's host:port.
    QTest::addColumn<QString>("raison");
    QTest::newRow("silence") << "silence"
                             << "Délai dépassé : %1 n'a rien envoyé pendant 1,5 s.";
    QTest::newRow("coupure") << "coupure"
                             << "Connexion fermée par %1 avant la fin de la réponse.";
    QTest::newRow("500") << "500"
                         << "Le serveur a répondu 500 Erreur.";
    QTest::newRow("404") << "404"
                         << "Le serveur a répondu 404 Erreur.";
    QTest::newRow("redirection") << "redirection"
                                 << "Trop de redirections (plus de 50).";
    QTest::newRow("goutte") << "goutte"
                            << "Délai dépassé : la requête a duré plus de 3 s.";
}

// Whatever went wrong, the user sees what an empty answer gives: an empty tree, the list
// logged with the size 0, and a browser that is connected and goes on; the transport says
// why in one line before the loader's own.
void TestServeurHostile::connexionSansReponseUtile() {
    QFETCH(QString, cas);
    QFETCH(QString, raison);
    Banc b;
    ServeurHostile hostile;
    configure(hostile, cas);
    qputenv("LUMENAR_SERVEUR", hostile.hote().toLatin1());

    connecte(b.f());

    QCOMPARE(nombreNoeuds(b.f()), 1L); // "Galeries ZAQ" alone
    const QString journal = b.f().texteJournal();
    const QString erreur =
        QStringLiteral(">Erreur : ") + raison.replace(QStringLiteral("%1"), hostile.hote());
    QVERIFY2(journal.endsWith(QStringLiteral(">Connexion...\r\n") + erreur +
                              QStringLiteral("\r\n>Connecté. Réception de la liste...\r\n"
                                             ">Liste reçue (0 Ko).\r\n"
                                             ">Obtention des infos...\r\n") +
                              erreur + QStringLiteral("\r\n>Infos reçues.\r\n")),
             qPrintable(journal));
    QVERIFY(connectee(b.f()));
    QCOMPARE(controle<QLabel>(&b.f(), "kInfos")->text(), QStringLiteral("Déconnecté."));
    QCOMPARE(fichiersDl(b), QStringList());
    QVERIFY(b.repondeur.vues().isEmpty());
    QVERIFY(!serveur::telechargeur().enCours());
    QVERIFY(hostile.requetes().value(0).startsWith(QStringLiteral("aff=cat&tm=4242")));
}

void TestServeurHostile::dessinSansReponseUtile_data() {
    connexionSansReponseUtile_data();
}

// A drawing that could not be fetched opens as an empty drawing: design labels, no rating,
// and the history entry all the same. Nothing of a half-received answer is shown.
void TestServeurHostile::dessinSansReponseUtile() {
    QFETCH(QString, cas);
    Banc b;
    ServeurHostile hostile;
    configure(hostile, cas);
    qputenv("LUMENAR_SERVEUR", hostile.hote().toLatin1());

    FenetreDessin* g = ouvreDessin(b.f(), QStringLiteral("Animaux/Chats"), QStringLiteral("007"));

    QVERIFY(g);
    QCOMPARE(controle<QTextEdit>(g, "zoneDessin")->toPlainText(), QString());
    QCOMPARE(controle<QLabel>(g, "etiquetteVotes")->text(), QStringLiteral("Chargement..."));
    QCOMPARE(controle<QLabel>(g, "etiquetteCommentaires")->text(),
             QStringLiteral("Commentaires (0) :"));
    QVERIFY(controle<QLabel>(g, "imageNote")->pixmap().isNull());
    QCOMPARE(controle<QComboBox>(&b.f(), "historique")->itemText(0),
             QStringLiteral("Animaux > Chats > 007"));
    QVERIFY(b.f().texteJournal().contains(QStringLiteral(">Dessin reçu (0 Ko).\r\n")));
    QVERIFY(b.repondeur.vues().isEmpty());
    QCOMPARE(fichiersDl(b), QStringList());
    QVERIFY(hostile.requetes().value(0).startsWith(
        QStringLiteral("aff=dessin&filename=Animaux/Chats/7.txt&tm=")));
}

// A server that never answers: the request ends after the idle time-out; meanwhile the
// windows repaint under a busy cursor, and afterwards the browser works as before.
void TestServeurHostile::silenceRepeintEtContinue() {
    Banc b;
    ServeurHostile hostile;
    hostile.definitMode(Mode::Silence);
    qputenv("LUMENAR_SERVEUR", hostile.hote().toLatin1());

    CompteurPeintures peintures;
    controle<QPlainTextEdit>(&b.f(), "zoneJournal")->viewport()->installEventFilter(&peintures);
    int tics = 0;
    int ticsOccupes = 0;
    int ticsEnAttente = 0;
    QTimer minuterie;
    minuterie.setInterval(100);
    connect(&minuterie, &QTimer::timeout, this, [&] {
        ++tics;
        if (QGuiApplication::overrideCursor() &&
            QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor)
            ++ticsOccupes;
        if (serveur::telechargeur().enCours())
            ++ticsEnAttente;
        controle<QPlainTextEdit>(&b.f(), "zoneJournal")->viewport()->update();
    });
    minuterie.start();
    const int peinturesAvant = peintures.n;
    QElapsedTimer chrono;
    chrono.start();
    const QString reponse = serveur::interroge(QStringLiteral("aff=cat"));
    const qint64 ecoule = chrono.elapsed();
    minuterie.stop();

    QCOMPARE(reponse, QString());
    QVERIFY2(ecoule >= kDelai - 100, qPrintable(QString::number(ecoule)));
    QVERIFY2(ticsEnAttente >= 5, qPrintable(QString::number(ticsEnAttente)));
    QCOMPARE(ticsOccupes, ticsEnAttente);
    QVERIFY2(peintures.n - peinturesAvant >= 5, qPrintable(QString::number(peintures.n)));
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(fichiersDl(b), QStringList());

    // The program goes on: the next request, to a server that answers, is served.
    qputenv("LUMENAR_SERVEUR", b.serveur.hote().toLatin1());
    b.serveur.definitReponse(QStringLiteral("aff=cat"), "_Animaux\n |_Chats:Animaux/Chats\n");
    b.serveur.definitReponse(QStringLiteral("aff=cpt"), "1\n1\n0\n");
    connecte(b.f());
    QCOMPARE(nombreNoeuds(b.f()), 3L);
    QCOMPARE(texteNoeud(noeud(b.f(), 3)), QStringLiteral("Chats"));
}

void TestServeurHostile::redirectionSansFin() {
    Banc b;
    ServeurHostile hostile;
    hostile.definitMode(Mode::Redirection);
    qputenv("LUMENAR_SERVEUR", hostile.hote().toLatin1());
    QCOMPARE(serveur::interroge(QStringLiteral("aff=cpt")), QString());
    // Followed up to the network layer's limit of 50 redirects, then given up.
    const qsizetype n = hostile.requetes().size();
    QVERIFY2(n > 50 && n < 1000, qPrintable(QString::number(n)));
    for (const QString& q : hostile.requetes())
        QVERIFY(q.startsWith(QStringLiteral("aff=cpt&tm=4242")));
}

// 50 MB of drawing: streamed to the temporary file, then shown whole, line ends normalised.
void TestServeurHostile::reponseDe50Mo() {
    Banc b;
    ServeurHostile hostile;
    const QByteArray motif = QByteArray(63, '#') + '\n';
    constexpr qint64 kTaille = 50LL * 1024 * 1024;
    hostile.definitEnorme(kTaille, motif);
    qputenv("LUMENAR_SERVEUR", hostile.hote().toLatin1());

    FenetreDessin* g = ouvreDessin(b.f(), QStringLiteral("Gros/Fichiers"), QStringLiteral("1"));

    QVERIFY(g);
    QCOMPARE(hostile.octetsEnvoyes(), kTaille);
    const qint64 lignes = kTaille / motif.size();
    // Too large for the rich-text box: the large view shows it, every line of it.
    QCOMPARE(boiteDessin(g), controle<VueGrandTexte>(g, "grandDessin"));
    const GrilleTexte& grille = controle<VueGrandTexte>(g, "grandDessin")->grille();
    QCOMPARE(grille.nombreLignes(), lignes + 1);
    QCOMPARE(grille.cellules(0, 0, 1000), QString(63, QLatin1Char('#')));
    QCOMPARE(grille.cellules(lignes, 0, 1000), QString());
    QCOMPARE(g->texte().size(), lignes * 65);
    // 64 Ki lines of 65 characters once LF became CR LF.
    QVERIFY(b.f().texteJournal().contains(QStringLiteral(">Dessin reçu (52 000 Ko).\r\n")) ||
            b.f().texteJournal().contains(QStringLiteral(">Dessin reçu (52000 Ko).\r\n")));
    QCOMPARE(fichiersDl(b), QStringList());
    QVERIFY(b.repondeur.vues().isEmpty());
}

// Every byte value, NULs included, arrives as the text of its Windows-1252 character.
void TestServeurHostile::octetsBinairesEtNuls() {
    Banc b;
    ServeurHostile hostile;
    QByteArray corps;
    for (int i = 0; i < 256; ++i)
        corps += char(i);
    corps += QByteArray(10, '\0') + "fin";
    hostile.definitCorps(corps);
    qputenv("LUMENAR_SERVEUR", hostile.hote().toLatin1());

    QCOMPARE(serveur::interroge(QStringLiteral("aff=cpt")), texte::depuisAnsi(corps));

    FenetreDessin* g = ouvreDessin(b.f(), QStringLiteral("Animaux/Chats"), QStringLiteral("1"));
    QVERIFY(g);
    const QString attendu = catalogue::normaliseFinsDeLigne(texte::depuisAnsi(corps));
    // The box keeps every character; its plain text writes line breaks as LF.
    QString vu = controle<QTextEdit>(g, "zoneDessin")->toPlainText();
    QCOMPARE(vu.size(), QString(attendu)
                            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                            .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                            .size());
    QVERIFY(vu.endsWith(QString(10, QChar(0)) + QStringLiteral("fin")));
    QCOMPARE(controle<QLabel>(g, "etiquetteVotes")->text(), QStringLiteral("Chargement..."));
    QVERIFY(b.repondeur.vues().isEmpty());

    connecte(b.f()); // the same bytes as a category list and as counters
    QVERIFY(connectee(b.f()));
    QVERIFY(b.f().texteJournal().contains(QStringLiteral(">Infos reçues.\r\n")));
}

// Numbers far beyond any counter: the labels show them in digits, the rating picture that
// does not exist is reported in the error box, the drawing is shown.
void TestServeurHostile::enteteAuxNombresEnormes() {
    Banc b;
    ServeurHostile hostile;
    hostile.definitCorps("99999999999999999999999999|1e999|-" + QByteArray(400, '9') + "|[F]\nX");
    qputenv("LUMENAR_SERVEUR", hostile.hote().toLatin1());
    b.repondeur.repond(QMessageBox::Ok);

    FenetreDessin* g = ouvreDessin(b.f(), QStringLiteral("Animaux/Chats"), QStringLiteral("1"));

    QVERIFY(g);
    QCOMPARE(controle<QTextEdit>(g, "zoneDessin")->toPlainText(), QStringLiteral("\nX"));
    const QString dbMax = QString::number(std::numeric_limits<double>::max(), 'f', 0);
    QCOMPARE(dbMax.size(), 309);
    QCOMPARE(controle<QLabel>(g, "etiquetteVotes")->text(),
             QStringLiteral("(basé sur ") + dbMax + QStringLiteral(" votes)"));
    QCOMPARE(controle<QLabel>(g, "etiquetteCommentaires")->text(),
             QStringLiteral("Commentaires (-") + dbMax + QStringLiteral(") :"));
    QTRY_COMPARE(b.repondeur.vues().size(), 1);
    const BoiteVue v = b.repondeur.derniere();
    QCOMPARE(v.icone, QMessageBox::Critical);
    QCOMPARE(v.titre, QStringLiteral("Erreur n°53"));
    QVERIFY(v.texte.contains(QStringLiteral("doigt2147483647.gif")));
    QCOMPARE(controle<QComboBox>(&b.f(), "historique")->itemText(0),
             QStringLiteral("Animaux > Chats > 1"));
}

// One category line of 1 MB, no line break: one category node holding it all.
void TestServeurHostile::listeDUneSeuleLongueLigne() {
    Banc b;
    ServeurHostile hostile;
    const QByteArray ligne = '_' + QByteArray(1024 * 1024, 'A');
    hostile.definitCorps(ligne);
    qputenv("LUMENAR_SERVEUR", hostile.hote().toLatin1());

    connecte(b.f());

    QCOMPARE(nombreNoeuds(b.f()), 2L);
    QCOMPARE(texteNoeud(noeud(b.f(), 2)).size(), ligne.size() - 1);
    QCOMPARE(etiquetteNoeud(noeud(b.f(), 2)), QStringLiteral("BASE"));
    QVERIFY(b.f().texteJournal().contains(QStringLiteral(">Liste reçue (1024 Ko).\r\n")));
    // The counters are one line too: not three, so nothing is shown.
    QCOMPARE(controle<QLabel>(&b.f(), "kInfos")->text(), QStringLiteral("Déconnecté."));
    QVERIFY(connectee(b.f()));
    QVERIFY(b.repondeur.vues().isEmpty());
}

LUMENAR_TEST_MAIN(TestServeurHostile)
#include "test_serveur_hostile.moc"
