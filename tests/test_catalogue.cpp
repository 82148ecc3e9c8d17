// SPDX-License-Identifier: GPL-3.0-or-later
#include "gallery/catalogue.h"
#include "gallery/serveur.h"
#include "testmain.h"

#include <QtTest>

using namespace catalogue;

class TestCatalogue : public QObject {
    Q_OBJECT
private slots:
    void listeCategories();
    void parcourtCategories_data();
    void parcourtCategories();
    void ligneCategorie_data();
    void ligneCategorie();
    void ligneDessin_data();
    void ligneDessin();
    void parcourtDessins_data();
    void parcourtDessins();
    void compteurs_data();
    void compteurs();
    void finsDeLigne_data();
    void finsDeLigne();
    void supprimeZeros_data();
    void supprimeZeros();
    void tailleKo_data();
    void tailleKo();
    void entete_data();
    void entete();
    void rogneEspaces();
    void accord_data();
    void accord();
    void raisonDuRefus_data();
    void raisonDuRefus();
};

void TestCatalogue::listeCategories() {
    // A category, a sub-category, a category and the closing LF.
    const QStringList l = lignes(QStringLiteral("A\n |_B:P\nC\n"));
    QCOMPARE(l.size(), 4);
    QList<QPair<QString, QString>> recus;
    for (const QString& s : l) {
        // The namespace is spelled out because a test slot has the same name, and inside the class
        // the slot would hide the function.
        const Entree e = catalogue::ligneCategorie(s);
        recus.append({e.nom, e.identifiant});
    }
    const QList<QPair<QString, QString>> attendus{
        {"A", "BASE"}, {" |_B", "P"}, {"C", "BASE"}, {"", "BASE"}};
    QCOMPARE(recus, attendus);
    // A text with no characters gives no line at all, whereas a final LF gives one more, empty
    // line.
    QCOMPARE(lignes(QString()), QStringList());
    QCOMPARE(lignes(QStringLiteral("a\r\nb")), QStringList({"a\r", "b"}));
}

// The one-pass reading of a list gives what cutting it into lines, then each line, gives.
void TestCatalogue::parcourtCategories_data() {
    QTest::addColumn<QString>("reponse");
    QTest::newRow("liste") << "A\n |_B:P\nC\n";
    QTest::newRow("vide") << "";
    QTest::newRow("LF seul") << "\n";
    QTest::newRow("LF à la suite") << "\n\n\na:b\n\n";
    QTest::newRow("sans LF final") << "_A\n |_B:A/B";
    QTest::newRow("CR LF") << "_A\r\n |_B:A/B\r\n";
    // Counting from 0, the first colon is character 7, the last of its block, and the second is
    // character 9, just inside the next.
    QTest::newRow("deux-points aux bords de huit")
        << "1234567:\n:2345678\nabcdefg:hijklmno:pqrstuvwxyz\n12345678:\n";
    QTest::newRow("LF aux bords de huit") << "1234567\n12345678\n123456789\n";
    QTest::newRow("plusieurs deux-points") << "a:b:c:d:e:f:g:h:i:j:k\n::\n:\n";
    // U+3A0A and U+0A3A are made of the byte values of the colon and LF, 3A and 0A. A search
    // matching bytes instead of whole UTF-16 units would cut there.
    QTest::newRow("hors ASCII") << QString::fromUtf8("_Été\n |_Fête:Été/€\n\u3A0A\u0A3A:x\n");
    QTest::newRow("longue ligne") << QString(500, u'x') + u':' + QString(498, u'y') + u':' + u'\n' +
                                         QString(1001, u'z');
    // Random lines of random lengths: every place of LF and ":" in a block of eight.
    QString hasard;
    quint32 graine = 12345;
    for (int i = 0; i < 20000; ++i) {
        graine = graine * 1103515245u + 12345u;
        const char16_t c[] = {u'a', u'b', u':', u'\n', u' ', u'|', u'_', u'\r'};
        // Bits 16 to 18 choose the character, because the low bits of such a generator repeat
        // after a short cycle. The first step gives 3554416254, upper half 54236, modulo 8 equal
        // to 4: a space.
        hasard += QChar(c[(graine >> 16) % 8]);
    }
    QTest::newRow("au hasard") << hasard;
}

// The lists are compared element by element, so order, empty names and repeated entries count.
// toString copies the views, which own no characters.
void TestCatalogue::parcourtCategories() {
    QFETCH(QString, reponse);
    QList<QPair<QString, QString>> attendus, recus;
    for (const QString& l : lignes(reponse)) {
        const Entree e = catalogue::ligneCategorie(l);
        attendus.append({e.nom, e.identifiant});
    }
    catalogue::parcourtCategories(reponse, [&](const EntreeVue& e) {
        recus.append({e.nom.toString(), e.identifiant.toString()});
    });
    QCOMPARE(recus, attendus);
}

// The name is what stands before the first colon, the identifier what follows the last: a:b:c
// loses its b. The prefixes of categories and sub-categories stay in the name here.
void TestCatalogue::ligneCategorie_data() {
    QTest::addColumn<QString>("ligne");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("id");
    QTest::newRow("catégorie") << "_Paysages"
                               << "_Paysages"
                               << "BASE";
    QTest::newRow("sous-catégorie") << " |_Montagnes:Paysages/Montagnes"
                                    << " |_Montagnes"
                                    << "Paysages/Montagnes";
    QTest::newRow("a:b:c") << "a:b:c"
                           << "a"
                           << "c";
    QTest::newRow(":x") << ":x"
                        << ""
                        << "x";
    // An empty identifier is not replaced by BASE, which is for lines with no colon.
    QTest::newRow("x:") << "x:"
                        << "x"
                        << "";
    QTest::newRow("cr final") << " |_B:P\r"
                              << " |_B"
                              << "P\r";
}

void TestCatalogue::ligneCategorie() {
    QFETCH(QString, ligne);
    QFETCH(QString, nom);
    QFETCH(QString, id);
    const Entree e = catalogue::ligneCategorie(ligne);
    QCOMPARE(e.nom, nom);
    QCOMPARE(e.identifiant, id);
}

// The name is the text before the first point, padded on the left with zeros to three characters;
// 1234 is longer and stays whole. Without a point the line is not counted.
void TestCatalogue::ligneDessin_data() {
    QTest::addColumn<QString>("ligne");
    QTest::addColumn<bool>("compte");
    QTest::addColumn<QString>("nom");
    QTest::newRow("7") << "7.txt" << true << "007";
    QTest::newRow("12") << "12.txt" << true << "012";
    QTest::newRow("123") << "123.txt" << true << "123";
    QTest::newRow("1234") << "1234.txt" << true << "1234";
    QTest::newRow("1.2") << "1.2.txt" << true << "001";
    QTest::newRow(".txt") << ".txt" << true << "000";
    QTest::newRow("lisezmoi") << "lisezmoi" << false << "";
    QTest::newRow("vide") << "" << false << "";
}

void TestCatalogue::ligneDessin() {
    QFETCH(QString, ligne);
    QFETCH(bool, compte);
    QFETCH(QString, nom);
    // The flag starts at the opposite of the expected value, so the comparison fails unless the
    // function writes it.
    bool c = !compte;
    QCOMPARE(catalogue::ligneDessin(ligne, &c), nom);
    QCOMPARE(c, compte);
    // The view gives the same name, whether it points into the line or into the padding.
    std::array<char16_t, 3> tampon{u'x', u'x', u'x'};
    c = !compte;
    QCOMPARE(catalogue::vueDessin(ligne, tampon, &c).toString(), nom);
    QCOMPARE(c, compte);
}

// The one-pass reading of a sub-category's content names what cutting it into lines, then each
// line, names.
void TestCatalogue::parcourtDessins_data() {
    QTest::addColumn<QString>("reponse");
    QTest::newRow("liste") << "1.txt\n2.txt\n10.txt\n1234.txt\n";
    QTest::newRow("vide") << "";
    QTest::newRow("LF seul") << "\n";
    QTest::newRow("sans point") << "lisezmoi\n\nabc";
    QTest::newRow("sans LF final") << "7.txt\n8.txt";
    QTest::newRow("CR LF") << "7.txt\r\n8.txt\r\n";
    QTest::newRow("points aux bords de huit")
        << "1234567.\n.2345678\nabcdefg.hijklmno.pqrstuvwxyz\n12345678.\n1.2.txt\n";
    QTest::newRow("LF aux bords de huit") << "1234567\n12.45678\n1234567.9\n";
    QTest::newRow("deux-points") << "1:2.txt\n |_B:A/B\n";
    QTest::newRow("longue ligne") << QString(700, u'9') + u'.' + QString(300, u'x') + u'\n' +
                                         QString(1001, u'z') + u'.';
    QString hasard;
    // Same generator as for the categories with another seed: the first step gives 3488053014,
    // upper half 53223, modulo 8 equal to 7, so the text starts with a CR.
    quint32 graine = 54321;
    for (int i = 0; i < 20000; ++i) {
        graine = graine * 1103515245u + 12345u;
        const char16_t c[] = {u'1', u'2', u'.', u'\n', u't', u'x', u':', u'\r'};
        hasard += QChar(c[(graine >> 16) % 8]);
    }
    QTest::newRow("au hasard") << hasard;
}

// The reference leaves out the lines ligneDessin does not count; parcourtDessins hands its
// callback no flag, so it must skip them itself.
void TestCatalogue::parcourtDessins() {
    QFETCH(QString, reponse);
    QStringList attendus, recus;
    catalogue::parcourtLignes(reponse, [&](QStringView ligne) {
        bool compte = false;
        const QString nom = catalogue::ligneDessin(ligne, &compte);
        if (compte)
            attendus << nom;
    });
    catalogue::parcourtDessins(reponse, [&](QStringView nom) { recus << nom.toString(); });
    QCOMPARE(recus, attendus);
}

// The first three lines are joined with commas. A fourth is dropped, and two give an empty result
// rather than a partial one.
void TestCatalogue::compteurs_data() {
    QTest::addColumn<QString>("reponse");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("trois") << "12\n40\n1500\n"
                           << "12,40,1500";
    QTest::newRow("deux") << "12\n40"
                          << "";
    QTest::newRow("quatre") << "1\n2\n3\n4"
                            << "1,2,3";
    QTest::newRow("vide") << ""
                          << "";
}

void TestCatalogue::compteurs() {
    QFETCH(QString, reponse);
    QFETCH(QString, attendu);
    QCOMPARE(catalogue::compteurs(reponse), attendu);
}

// A CR is put before an LF that lacks one. An existing CR LF is not doubled, and a CR on its own
// stays as it is.
void TestCatalogue::finsDeLigne_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("mélange") << "a\nb\r\nc"
                             << "a\r\nb\r\nc";
    QTest::newRow("cr seul") << "a\rb"
                             << "a\rb";
    QTest::newRow("cr cr lf") << "\r\r\n"
                              << "\r\r\n";
    QTest::newRow("lf final") << "x\n"
                              << "x\r\n";
    QTest::newRow("vide") << ""
                          << "";
}

void TestCatalogue::finsDeLigne() {
    QFETCH(QString, texte);
    QFETCH(QString, attendu);
    QCOMPARE(normaliseFinsDeLigne(texte), attendu);
}

// Undoes the padding ligneDessin adds, 007 back to 7. Only leading zeros go: 070 keeps its last
// one, and 000 leaves nothing.
void TestCatalogue::supprimeZeros_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("007") << "007"
                         << "7";
    QTest::newRow("070") << "070"
                         << "70";
    QTest::newRow("000") << "000"
                         << "";
    QTest::newRow("abc") << "abc"
                         << "abc";
}

void TestCatalogue::supprimeZeros() {
    QFETCH(QString, texte);
    QFETCH(QString, attendu);
    QCOMPARE(catalogue::supprimeZeros(texte), attendu);
}

// The size is characters / 1024 to two decimals, without trailing zeros or thousands separators: 5
// / 1024 = 0.0049 gives 0.
void TestCatalogue::tailleKo_data() {
    QTest::addColumn<qlonglong>("caracteres");
    QTest::addColumn<QString>("fr");
    QTest::addColumn<QString>("en");
    QTest::newRow("0") << 0LL << "0"
                       << "0";
    // 128 / 1024 is exactly 0.125 and 384 / 1024 exactly 0.375, so these are true ties and the
    // even digit wins. Rounding halves up would give 0.13 here.
    QTest::newRow("128 moitié vers pair") << 128LL << "0,12"
                                          << "0.12";
    QTest::newRow("384 moitié vers pair") << 384LL << "0,38"
                                          << "0.38";
    QTest::newRow("1024") << 1024LL << "1"
                          << "1";
    QTest::newRow("1536") << 1536LL << "1,5"
                          << "1.5";
    QTest::newRow("1000") << 1000LL << "0,98"
                          << "0.98";
    QTest::newRow("5") << 5LL << "0"
                       << "0";
    QTest::newRow("2 Mo") << 2097152LL << "2048"
                          << "2048";
}

void TestCatalogue::tailleKo() {
    QFETCH(qlonglong, caracteres);
    QFETCH(QString, fr);
    QFETCH(QString, en);
    QCOMPARE(catalogue::tailleKo(caracteres, QLocale(QLocale::French, QLocale::France)), fr);
    QCOMPARE(catalogue::tailleKo(caracteres, QLocale(QLocale::English, QLocale::UnitedStates)), en);
}

void TestCatalogue::entete_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<bool>("present");
    QTest::addColumn<double>("note");
    QTest::addColumn<QString>("votes");
    QTest::addColumn<QString>("comms");
    QTest::addColumn<QString>("dessin");
    QTest::newRow("usuel") << "3.7|12|4|[F]\r\n/\\_/\\" << true << 3.0 << "12"
                           << "4"
                           << "\r\n/\\_/\\";
    QTest::newRow("votes pas un nombre") << "2|abc|1|[F]x" << true << 2.0 << "0"
                                         << "1"
                                         << "x";
    QTest::newRow("deux barres") << "a|b|[F]x" << false << 0.0 << ""
                                 << ""
                                 << "a|b|[F]x";
    QTest::newRow("minuscules") << "1|2|3|[f]x" << false << 0.0 << ""
                                << ""
                                << "1|2|3|[f]x";
    QTest::newRow("barre de plus") << "1|2|3|4|[F]x|y" << true << 1.0 << "2"
                                   << "3"
                                   << "x|y";
    // A header needs a capital F, but the drawing starts after the first [f] in either case. Here
    // that is the start of the text, so the drawing still contains the later [F], and the rating
    // field "[f]a 1" reads as 0.
    QTest::newRow("[f] plus tôt") << "[f]a 1|2|3|[F]x" << true << 0.0 << "2"
                                  << "3"
                                  << "a 1|2|3|[F]x";
    QTest::newRow("négatif") << "-1.5|-3|0|[F]" << true << -2.0 << "-3"
                             << "0"
                             << "";
    // 1e400 is beyond a double and is brought back to the largest one. Twenty nines have no exact
    // double; the nearest is 10^20, which entier writes without an exponent.
    QTest::newRow("énorme") << "1e400|99999999999999999999|5|[F]x" << true
                            << std::numeric_limits<double>::max() << "100000000000000000000"
                            << "5"
                            << "x";
    QTest::newRow("vide") << "" << false << 0.0 << ""
                          << ""
                          << "";
}

void TestCatalogue::entete() {
    QFETCH(QString, texte);
    QFETCH(bool, present);
    QFETCH(double, note);
    QFETCH(QString, votes);
    QFETCH(QString, comms);
    QFETCH(QString, dessin);
    const Entete e = catalogue::entete(texte);
    QCOMPARE(e.present, present);
    QCOMPARE(e.dessin, dessin);
    // Rows without a header hold mere fillers in these three columns, so they are not compared.
    if (present) {
        QCOMPARE(e.note, note);
        QCOMPARE(entier(e.votes), votes);
        QCOMPARE(entier(e.comms), comms);
    }
}

// Only the space character is removed, at both ends. A tab is kept, and blanc follows the same
// rule.
void TestCatalogue::rogneEspaces() {
    QCOMPARE(catalogue::rogneEspaces(QStringLiteral("  BASE  ")), QStringLiteral("BASE"));
    QCOMPARE(catalogue::rogneEspaces(QStringLiteral("\tBASE")), QStringLiteral("\tBASE"));
    QCOMPARE(catalogue::rogneEspaces(QStringLiteral("   ")), QString());
    // Blank: nothing left once the spaces are removed.
    QVERIFY(catalogue::blanc(u""));
    QVERIFY(catalogue::blanc(u"   "));
    QVERIFY(!catalogue::blanc(u"  a "));
    QVERIFY(!catalogue::blanc(u"\t"));
}

// The answer to a vote or a comment: "ok" anywhere, in any case, accepts; the whole answer is
// kept as received for the refusal box.
void TestCatalogue::accord_data() {
    QTest::addColumn<QString>("reponse");
    QTest::addColumn<bool>("accepte");
    QTest::newRow("ok") << QStringLiteral("ok") << true;
    QTest::newRow("OK") << QStringLiteral("OK") << true;
    QTest::newRow("oK dans une phrase") << QStringLiteral("Vote oK, merci.\r\n") << true;
    QTest::newRow("dans un autre mot") << QStringLiteral("Jeton invalide (token)") << true;
    QTest::newRow("vide") << QString() << false;
    QTest::newRow("refus") << QStringLiteral("Erreur : dessin inconnu") << false;
    QTest::newRow("o et k séparés") << QStringLiteral("o k") << false;
    QTest::newRow("majuscule accentuée") << QStringLiteral("ÔK") << false;
}

void TestCatalogue::accord() {
    QFETCH(QString, reponse);
    QFETCH(bool, accepte);
    const serveur::Accord a = serveur::lisAccord(reponse);
    QCOMPARE(a.accepte, accepte);
    QCOMPARE(a.reponse, reponse);
}

// A refusal's reason: a later line that begins with "Motif : ", taken out of what the box shows
// and made fit for one line of the log, whatever the server put in it.
void TestCatalogue::raisonDuRefus_data() {
    QTest::addColumn<QString>("reponse");
    QTest::addColumn<bool>("accepte");
    QTest::addColumn<QString>("boite");
    QTest::addColumn<QString>("raison");
    const QString refus = QStringLiteral("Refusé.\n");
    QTest::newRow("raison") << QStringLiteral("Refusé.\nMotif : Base de données indisponible.\n")
                            << false << refus << QStringLiteral("Base de données indisponible.");
    QTest::newRow("CR LF") << QStringLiteral("Refusé.\r\nMotif : Limite atteinte.\r\n") << false
                           << QStringLiteral("Refusé.\r\n") << QStringLiteral("Limite atteinte.");
    QTest::newRow("sans fin de ligne") << QStringLiteral("Refusé.\nMotif : Limite atteinte.")
                                       << false << refus << QStringLiteral("Limite atteinte.");
    QTest::newRow("lignes après") << QStringLiteral("Refusé.\nMotif : x\nSuite\n") << false
                                  << QStringLiteral("Refusé.\nSuite\n") << QStringLiteral("x");
    QTest::newRow("sans motif") << QStringLiteral("Refusé.\nAutre ligne\n") << false
                                << QStringLiteral("Refusé.\nAutre ligne\n") << QString();
    QTest::newRow("motif en première ligne") << QStringLiteral("Motif : rien\n") << false
                                             << QStringLiteral("Motif : rien\n") << QString();
    QTest::newRow("autre casse") << QStringLiteral("Refusé.\nmotif : x\n") << false
                                 << QStringLiteral("Refusé.\nmotif : x\n") << QString();
    QTest::newRow("motif vide") << QStringLiteral("Refusé.\nMotif : \t \n") << false << refus
                                << QString();
    QTest::newRow("espaces") << QStringLiteral("Refusé.\nMotif :    deux    mots   \n") << false
                             << refus << QStringLiteral("deux mots");
    QTest::newRow("contrôles") << QStringLiteral("Refusé.\nMotif : a\tb\x01"
                                                 "c\x1b[31md\x7f e\u0081f\u202eg\r\n")
                               << false << refus << QStringLiteral("a b c [31md e f g");
    QTest::newRow("HTML") << QStringLiteral("Refusé.\nMotif : <b>gras</b> &amp; <img src=x>\n")
                          << false << refus << QStringLiteral("<b>gras</b> &amp; <img src=x>");
    QTest::newRow("trop long") << refus + QStringLiteral("Motif : ") + QString(5000, u'x') << false
                               << refus << QString(serveur::kLongueurMaxRaison - 1, u'x') + u'…';
    QTest::newRow("juste assez") << refus + QStringLiteral("Motif : ") +
                                        QString(serveur::kLongueurMaxRaison, u'y') + u'\n'
                                 << false << refus << QString(serveur::kLongueurMaxRaison, u'y');
    // An answer holding "ok" is a success, whatever follows.
    QTest::newRow("accepté") << QStringLiteral("OK\nMotif : rien\n") << true
                             << QStringLiteral("OK\nMotif : rien\n") << QString();
}

void TestCatalogue::raisonDuRefus() {
    QFETCH(QString, reponse);
    QFETCH(bool, accepte);
    QFETCH(QString, boite);
    QFETCH(QString, raison);
    const serveur::Accord a = serveur::lisAccord(reponse);
    QCOMPARE(a.accepte, accepte);
    QCOMPARE(a.reponse, boite);
    QCOMPARE(a.raison, raison);
}

LUMENAR_TEST_MAIN(TestCatalogue)
#include "test_catalogue.moc"
