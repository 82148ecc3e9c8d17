// SPDX-License-Identifier: GPL-3.0-or-later
#include "banc.h"
#include "drawing/cadrecommentaires.h"
#include "drawing/fenetredessin.h"
#include "formatsaffiches.h"
#include "gallery/fichiers.h"
#include "gallery/serveur.h"
#include "platform/etiquettecliquable.h"
#include "platform/plateforme.h"
#include "statistics/fenetrestatistiques.h"
#include "testmain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QTextCursor>
#include <QTextEdit>
#include <QtTest>

using plateforme::px;

namespace {

// A value of a query as the server reads it back: percent-decoded Windows-1252.
QString valeur(const QString& requete, const QString& cle) {
    // Splitting comes before decoding, so an "&" that was sent as %26 stays inside its value.
    // Decoding the whole query first would cut "Chats %26 chiens" in two.
    for (const QString& paire : requete.split(QLatin1Char('&'))) {
        // The cut is at the first "=" of the pair, so a later one stays in the value. A pair
        // without "=" gives -1, and left(-1) then returns the whole pair, which is compared with
        // the key as it stands.
        const qsizetype egal = paire.indexOf(QLatin1Char('='));
        if (paire.left(egal) == cle)
            return texte::depuisAnsi(
                QByteArray::fromPercentEncoding(paire.mid(egal + 1).toLatin1()));
    }
    // A marker rather than an empty string: "nom=" reads back as an empty value, and a key that
    // was not sent must not look the same.
    return QStringLiteral("<absent>");
}

// The pictures ship beside the program; a test's program folder is private.
void copieImages(const Banc& b) {
    // The six pictures match the ratings 0 to 5, and tests that need a missing picture ask for a
    // number outside that range. QFile::copy reports failure only by its result, which is dropped
    // here, so a failed copy shows up later as an unexpected message box or an empty label. The
    // name is appended directly to dossier(), which must therefore end with a separator.
    for (int n = 0; n <= 5; ++n) {
        const QString nom = QStringLiteral("doigt%1.gif").arg(n);
        QFile::copy(lumenar::test::dossierBinaires() + QLatin1Char('/') + nom, b.dossier() + nom);
    }
}

// The statistics window's box.
QTextEdit* zoneStatistiques(QWidget* f) {
    return f->findChild<QTextEdit*>(QStringLiteral("zoneStatistiques"));
}

// Fills a drawing window first, then hands it to the main window's host. After that
// f->parentWidget() is the frame that a test can resize. The default path is the one expected
// after "filename=" in the requests and between quotes in the log lines.
FenetreDessin* ouvreDessin(Banc& b,
                           const QString& fichier = QStringLiteral("Animaux/Chats/7.txt")) {
    auto* f = new FenetreDessin();
    f->affiche({}, {.fichier = fichier});
    hote(b.f()).ajouteEnfant(f);
    return f;
}

// Log lines added since `avant`.
QString journalDepuis(Banc& b, qsizetype avant) {
    // Callers take the log's size just before the action they test, so lines written while the
    // window was being opened do not count. This holds as long as the log is only appended to.
    return b.f().texteJournal().mid(avant);
}

// Whether the first character of `mot` is drawn in bold.
bool gras(QTextEdit* boite, const QString& mot) {
    // Looks only at the first occurrence. A word that is absent gives false, the same as a word
    // that is not bold, so compare the whole text before relying on !gras().
    const qsizetype i = boite->toPlainText().indexOf(mot);
    if (i < 0)
        return false;
    return lumenar::test::formatAffiche(boite->document(), int(i)).fontWeight() >= QFont::Bold;
}

// The tail expected on the requests. The tm value is the one the clock set in init() returns, so
// both must change together; client is expected to be empty.
const QString kCommun = QStringLiteral("&tm=45296&protocole=1.2&client=");

// One digit per character of the box as drawn: 1 bold, 2 italic, 4 underline, added up; "|"
// after each line.
QString formats(QTextEdit* boite) {
    // The mask only puts "|" between lines, so the one after the last line is added here.
    // "<s>a</s>b" thus reads "40|": an underlined a, a plain b, the end of the line.
    return lumenar::test::masqueAffiche(boite->document(), u"|") + QLatin1Char('|');
}

} // namespace

// Each test builds its own Banc, with a server that gives prepared answers and records the
// queries, and a responder that answers and records message boxes. The usual order is: set the
// server's answer, open the window, note the log's size, call repond() for the box to come, act,
// then compare boxes, queries and log. A slot ending in _data supplies the rows of the slot it is
// named after. Since this Q_OBJECT class lives in a .cpp, its .moc must be included at the end.
class TestNotesComms : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row. A fixed clock makes the tm
    // value predictable, so whole queries can be compared with kCommun.
    void init() {
        serveur::remplaceHorloge([] { return 45296; });
    }
    // Runs after a failed test as well, so the replaced clock does not outlive the test that
    // needed it.
    void cleanup() { serveur::remplaceHorloge({}); }

    void imageDeNote_data();
    void imageDeNote();
    void imageManquante();
    void imageIllisible();
    void vote_data();
    void vote();
    void nomDeFichierIntact();
    void voteJournalImpossible();

    void basculeDuPanneau();
    void champsObligatoires_data();
    void champsObligatoires();
    void commentaireSurUneLigne_data();
    void commentaireSurUneLigne();
    void valeursIntactes();
    void commentaireAccepte();
    void commentaireLimite();
    void commentairesEchec();
    void commentairesRecharges_data();
    void commentairesRecharges();
    void refusAvecRaison_data();
    void refusAvecRaison();

    void statsAvantConnexion();
    void statsDeuxFenetres();
    void statsRedimensionnee();
    void statsParMenuEtBouton();
    void statsEchec();
};

// One row per rating, named "0" to "5", so a failure names the picture concerned.
void TestNotesComms::imageDeNote_data() {
    QTest::addColumn<int>("note");
    for (int n = 0; n <= 5; ++n)
        QTest::addRow("%d", n) << n;
}

void TestNotesComms::imageDeNote() {
    QFETCH(int, note);
    Banc b;
    copieImages(b);
    FenetreDessin* f = ouvreDessin(b);
    f->afficheNote(note);
    // No answer was prepared with repond(), because a rating that has its picture must not open
    // any box.
    QVERIFY(b.repondeur.vues().isEmpty());
    QVERIFY(!controle<QLabel>(f, "imageNote")->pixmap().isNull());
    QCOMPARE(controle<QLabel>(f, "imageNote")->size(), QSize(104, 18));
    QCOMPARE(controle<QLabel>(f, "imageNote")->toolTip(), QStringLiteral("Note : %1/5").arg(note));
    // Each rating has a picture of its own.
    const QImage attendue(b.dossier() + QStringLiteral("doigt%1.gif").arg(note));
    // Both sides are brought to one pixel format first: a QPixmap may hold its pixels in another
    // format than the file, and QImage's comparison could then differ for the same picture.
    QCOMPARE(
        controle<QLabel>(f, "imageNote")->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
        attendue.convertToFormat(QImage::Format_ARGB32));
    // Guards against identical files, with which the comparison above would pass whatever rating
    // was drawn. Each picture is compared with the one before it, 3 with 2 for instance, so 0 has
    // nothing to compare with.
    if (note > 0) {
        const QImage precedente(b.dossier() + QStringLiteral("doigt%1.gif").arg(note - 1));
        QVERIFY(precedente != attendue);
    }
}

void TestNotesComms::imageManquante() {
    Banc b;
    copieImages(b);
    FenetreDessin* f = ouvreDessin(b);
    // The answer is prepared before the call because the box opens during afficheNote().
    b.repondeur.repond();
    f->afficheNote(7);
    QCOMPARE(b.repondeur.vues().size(), 1);
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Critical);
    QCOMPARE(b.repondeur.derniere().titre, QStringLiteral("Erreur n°53"));
    QVERIFY(b.repondeur.derniere().texte.contains(QStringLiteral("doigt7.gif")));
    // No rating had been shown yet, so after the failure the label still has neither picture nor
    // tooltip.
    QVERIFY(controle<QLabel>(f, "imageNote")->pixmap().isNull());
    QCOMPARE(controle<QLabel>(f, "imageNote")->toolTip(), QString());
    // A shown rating stays when the next picture is missing.
    f->afficheNote(3);
    b.repondeur.repond();
    // The number goes into the file name unchanged, hence "doigt-1.gif". The count of 2 below also
    // shows that the valid rating 3 opened no box in between.
    f->afficheNote(-1);
    QCOMPARE(b.repondeur.vues().size(), 2);
    QVERIFY(b.repondeur.derniere().texte.contains(QStringLiteral("doigt-1.gif")));
    QVERIFY(!controle<QLabel>(f, "imageNote")->pixmap().isNull());
    QCOMPARE(controle<QLabel>(f, "imageNote")->toolTip(), QStringLiteral("Note : 3/5"));
}

void TestNotesComms::imageIllisible() {
    Banc b;
    QFile abimee(b.dossier() + QStringLiteral("doigt2.gif"));
    QVERIFY(abimee.open(QIODevice::WriteOnly));
    // The file exists and starts with a GIF signature, but no image follows. This takes the path
    // where the file is found and its decoding fails, unlike imageManquante.
    abimee.write("GIF89a pas une image");
    abimee.close();
    FenetreDessin* f = ouvreDessin(b);
    b.repondeur.repond();
    f->afficheNote(2);
    QCOMPARE(b.repondeur.vues().size(), 1);
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Critical);
    // Only the start of the title is checked, whereas a missing file must give number 53 exactly.
    QVERIFY(b.repondeur.derniere().titre.startsWith(QStringLiteral("Erreur n°")));
    QCOMPARE(controle<QLabel>(f, "imageNote")->toolTip(), QString());
}

void TestNotesComms::vote_data() {
    QTest::addColumn<QByteArray>("reponse");
    QTest::addColumn<bool>("accepte");
    // The rows fix how the answer's text is judged: "OK" is accepted, and so is the token message
    // although it begins with "Refus". Any other sentence is a refusal, and so is an empty answer.
    // Accents are Windows-1252 bytes, as the server sends them.
    QTest::newRow("OK") << QByteArray("OK") << true;
    QTest::newRow("token") << QByteArray("Refus : token invalide") << true;
    QTest::newRow("refus") << QByteArray("Vous avez d\xe9j\xe0 not\xe9 ce dessin.") << false;
    QTest::newRow("vide") << QByteArray() << false;
}

void TestNotesComms::vote() {
    QFETCH(QByteArray, reponse);
    QFETCH(bool, accepte);
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=vote"), reponse);
    FenetreDessin* f = ouvreDessin(b);
    const qsizetype debutJournal = b.f().texteJournal().size();
    b.repondeur.repond();
    QTest::mouseClick(controle<QRadioButton>(f, "boutonVote3"), Qt::LeftButton);
    // Comparing the complete list checks two things at once: the exact query, with the slashes of
    // the path left as they are, and that nothing else was sent.
    QCOMPARE(b.serveur.requetes(),
             QStringList{QStringLiteral("aff=vote&note=3&filename=Animaux/Chats/7.txt") + kCommun});
    // The same two lines are expected for a refusal: "Terminé." says that the exchange ended, not
    // that the vote was taken.
    QCOMPARE(
        journalDepuis(b, debutJournal),
        QStringLiteral(">Envoi de la note '3' pour 'Animaux/Chats/7.txt'...\r\n>Terminé.\r\n"));
    QCOMPARE(b.repondeur.vues().size(), 1);
    const BoiteVue vue = b.repondeur.derniere();
    QCOMPARE(vue.titre, QStringLiteral("Evaluation"));
    if (accepte) {
        QCOMPARE(vue.icone, QMessageBox::Information);
        QCOMPARE(vue.texte, QStringLiteral("Merci d'avoir voté pour ce dessin !"));
    } else {
        QCOMPARE(vue.icone, QMessageBox::Critical);
        QCOMPARE(vue.texte, QStringLiteral("Erreur lors du vote : ") + texte::depuisAnsi(reponse));
    }
    QCOMPARE(f->aVote(), accepte);
    // The chosen button stays checked even when the server refused the vote.
    QVERIFY(controle<QRadioButton>(f, "boutonVote3")->isChecked());

    // A second vote from the same window.
    b.serveur.effaceRequetes();
    // The queries were just cleared and the log's size is taken again, so the checks below see
    // only what the second click does.
    const qsizetype avantSecond = b.f().texteJournal().size();
    b.repondeur.repond();
    QTest::mouseClick(controle<QRadioButton>(f, "boutonVote5"), Qt::LeftButton);
    QCOMPARE(b.repondeur.vues().size(), 2);
    // An accepted vote locks the window: the second click gives a warning before anything is
    // logged or sent. After a refusal the window is still free, so the click on 5 sends a new
    // query.
    if (accepte) {
        QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Warning);
        QCOMPARE(b.repondeur.derniere().titre, QStringLiteral("Evaluation"));
        QCOMPARE(b.repondeur.derniere().texte,
                 QStringLiteral("Vous avez déjà voté pour ce dessin !"));
        QVERIFY(b.serveur.requetes().isEmpty());
        QCOMPARE(journalDepuis(b, avantSecond), QString());
    } else {
        QCOMPARE(
            b.serveur.requetes(),
            QStringList{QStringLiteral("aff=vote&note=5&filename=Animaux/Chats/7.txt") + kCommun});
    }
}

void TestNotesComms::nomDeFichierIntact() {
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=vote"), "ok");
    const QString fichier = QStringLiteral("Mes dessins/Chats & chiens/12.txt");
    FenetreDessin* f = ouvreDessin(b, fichier);
    b.repondeur.repond();
    controle<QRadioButton>(f, "boutonVote1")->click();
    QCOMPARE(b.serveur.requetes().size(), 1);
    const QString q = b.serveur.requetes().first();
    // Spaces become %20 and "&" becomes %26, while "/" stays readable. The prefix runs up to
    // "&tm=", which proves that the file name ends where it should and that no stray "&" cuts it
    // short.
    QVERIFY(q.startsWith(
        QStringLiteral("aff=vote&note=1&filename=Mes%20dessins/Chats%20%26%20chiens/12.txt&tm=")));
    QCOMPARE(valeur(q, QStringLiteral("filename")), fichier);
    QCOMPARE(valeur(q, QStringLiteral("note")), QStringLiteral("1"));
}

void TestNotesComms::voteJournalImpossible() {
    Banc b;
    // A directory that takes the log's name makes it impossible to open a file there for writing,
    // whatever rights the test runs with.
    QVERIFY(QDir(b.dossier()).mkdir(QStringLiteral("Galeries.log")));
    FenetreDessin* f = ouvreDessin(b);
    b.repondeur.repond();
    controle<QRadioButton>(f, "boutonVote2")->click();
    QCOMPARE(b.repondeur.vues().size(), 1);
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Critical);
    QVERIFY(b.repondeur.derniere().titre.startsWith(QStringLiteral("Erreur n°")));
    // The log line comes before the query, so when it cannot be written the vote stops there:
    // nothing is sent, and the window does not count as having voted.
    QVERIFY(b.serveur.requetes().isEmpty());
    QVERIFY(!f->aVote());
}

void TestNotesComms::basculeDuPanneau() {
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=comm"),
                             "<g>Zo\xe9</g> (21/12/2003) :\nJoli <i>chat</i> !\n"
                             "<g>Max</g> (22/12/2003) :\nBravo\n");
    FenetreDessin* f = ouvreDessin(b);
    // The label is given a text by hand so that the last check can show that opening, closing and
    // loading leave it alone.
    controle<QLabel>(f, "etiquetteCommentaires")->setText(QStringLiteral("Commentaires (2) :"));
    // A fixed frame size makes the widths below comparable. The drawing's width is read only after
    // the resize, since closing the panel must bring back exactly that value.
    f->parentWidget()->resize(px(10155), px(6000));
    const int largeurDessin = controle<QTextEdit>(f, "zoneDessin")->width();
    const qsizetype debutJournal = b.f().texteJournal().size();
    QTest::mouseClick(controle<EtiquetteCliquable>(f, "lienCommentaires"), Qt::LeftButton);
    QVERIFY(!controle<QGroupBox>(f, "cadreCommentaires")->isHidden());
    // The drawing gives up the panel's width plus px(150). The panel then stands px(75) from the
    // right edge, as checked below.
    QCOMPARE(controle<QTextEdit>(f, "zoneDessin")->width(),
             f->width() - controle<QGroupBox>(f, "cadreCommentaires")->width() - px(150));
    QVERIFY(controle<QTextEdit>(f, "zoneDessin")->width() < largeurDessin);
    QCOMPARE(controle<QGroupBox>(f, "cadreCommentaires")->x(),
             f->width() - controle<QGroupBox>(f, "cadreCommentaires")->width() - px(75));
    // The tags are gone from the text and the byte \xe9 has become "é". Formatting is checked
    // separately, after the text, because gras() cannot tell a missing word from a plain one.
    QCOMPARE(controle<QTextEdit>(f, "zoneCommentaires")->toPlainText(),
             QStringLiteral("Zoé (21/12/2003) :\nJoli chat !\nMax (22/12/2003) :\nBravo\n"));
    QVERIFY(gras(controle<QTextEdit>(f, "zoneCommentaires"), QStringLiteral("Zoé")));
    QVERIFY(!gras(controle<QTextEdit>(f, "zoneCommentaires"), QStringLiteral("Joli")));
    // characterCount() includes the final paragraph mark, so one less is the last position a caret
    // can take: the panel opens scrolled to the newest text at the end.
    QCOMPARE(controle<QTextEdit>(f, "zoneCommentaires")->textCursor().position(),
             controle<QTextEdit>(f, "zoneCommentaires")->document()->characterCount() - 1);

    // The link toggles the panel. This call closes it and the next one opens it again. Three
    // activations give only two queries and two pairs of log lines, since closing loads nothing
    // and each opening loads afresh.
    controle<EtiquetteCliquable>(f, "lienCommentaires")->active();
    QVERIFY(controle<QGroupBox>(f, "cadreCommentaires")->isHidden());
    QCOMPARE(controle<QTextEdit>(f, "zoneDessin")->width(), largeurDessin);
    controle<EtiquetteCliquable>(f, "lienCommentaires")->active();
    const QString requete = QStringLiteral("aff=comm&filename=Animaux/Chats/7.txt") + kCommun;
    QCOMPARE(b.serveur.requetes(), QStringList({requete, requete}));
    const QString paire = QStringLiteral(
        ">Chargement des commentaires pour 'Animaux/Chats/7.txt'...\r\n>Terminé.\r\n");
    QCOMPARE(journalDepuis(b, debutJournal), paire + paire);
    QCOMPARE(controle<QLabel>(f, "etiquetteCommentaires")->text(),
             QStringLiteral("Commentaires (2) :"));
}

void TestNotesComms::champsObligatoires_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("commentaire");
    // A field made only of spaces or line breaks counts as empty, and one such field is enough to
    // stop the sending.
    QTest::newRow("nom d'espaces") << "   "
                                   << "Joli";
    QTest::newRow("commentaire d'espaces") << "Zoé"
                                           << "    ";
    QTest::newRow("vides") << ""
                           << "";
    QTest::newRow("commentaire de sauts de ligne") << "Zoé"
                                                   << "\n \n";
}

void TestNotesComms::champsObligatoires() {
    QFETCH(QString, nom);
    QFETCH(QString, commentaire);
    Banc b;
    FenetreDessin* f = ouvreDessin(b);
    controle<QLineEdit>(f, "champNom")->setText(nom);
    controle<QPlainTextEdit>(f, "champCommentaire")->setPlainText(commentaire);
    const qsizetype debutJournal = b.f().texteJournal().size();
    b.repondeur.repond();
    QTest::mouseClick(controle<QPushButton>(f, "boutonEnvoyer"), Qt::LeftButton);
    QCOMPARE(b.repondeur.vues().size(), 1);
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Critical);
    QCOMPARE(b.repondeur.derniere().titre, QStringLiteral("Erreur"));
    QCOMPARE(b.repondeur.derniere().texte, QStringLiteral("Tous les champs sont obligatoires !"));
    // The check comes before the log and the query, so neither shows a trace. The typed text stays
    // as it was, blanks included.
    QVERIFY(b.serveur.requetes().isEmpty());
    QCOMPARE(journalDepuis(b, debutJournal), QString());
    QCOMPARE(controle<QPlainTextEdit>(f, "champCommentaire")->toPlainText(), commentaire);
}

void TestNotesComms::commentaireSurUneLigne_data() {
    QTest::addColumn<QString>("saisi");
    QTest::addColumn<QString>("envoye");
    // Each line break and each "#" becomes one space, so the length does not change: "#1 et #2#"
    // has nine characters and so has " 1 et  2 ". Spaces typed at either end are kept, even though
    // they are ignored when deciding whether the field is empty.
    QTest::newRow("trois lignes") << "un\ndeux\ntrois"
                                  << "un deux trois";
    QTest::newRow("dièses") << "#1 et #2#"
                            << " 1 et  2 ";
    QTest::newRow("espaces gardés") << "  beau  "
                                    << "  beau  ";
}

void TestNotesComms::commentaireSurUneLigne() {
    QFETCH(QString, saisi);
    QFETCH(QString, envoye);
    Banc b;
    // A refusal is chosen on purpose: an accepted comment empties the box, and the text as sent
    // could no longer be read there.
    b.serveur.definitReponse(QStringLiteral("aff=pcomm"), "Message refus\xe9.");
    FenetreDessin* f = ouvreDessin(b);
    controle<QLineEdit>(f, "champNom")->setText(QStringLiteral("Zoé"));
    controle<QPlainTextEdit>(f, "champCommentaire")->setPlainText(saisi);
    const qsizetype debutJournal = b.f().texteJournal().size();
    b.repondeur.repond();
    controle<QPushButton>(f, "boutonEnvoyer")->click();
    QCOMPARE(b.serveur.requetes().size(), 1);
    const QString q = b.serveur.requetes().first();
    // "é" travels as the single byte %E9 of Windows-1252, not as the two bytes of UTF-8. The
    // message is built with the program's own encoder, which is why the next check reads it back
    // with valeur().
    QVERIFY(q.startsWith(QStringLiteral("aff=pcomm&filename=Animaux/Chats/7.txt&nom=Zo%E9&mess=") +
                         serveur::encodeValeur(envoye) + kCommun));
    QCOMPARE(valeur(q, QStringLiteral("mess")), envoye);
    QCOMPARE(
        journalDepuis(b, debutJournal),
        QStringLiteral(">Envoi d'un commentaire pour 'Animaux/Chats/7.txt'...\r\n>Terminé.\r\n"));
    // Refused: the box keeps the text as it was sent, so it can be sent again.
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Critical);
    QCOMPARE(b.repondeur.derniere().titre, QStringLiteral("Evaluation"));
    QCOMPARE(b.repondeur.derniere().texte, QStringLiteral("Erreur : Message refusé."));
    QCOMPARE(controle<QPlainTextEdit>(f, "champCommentaire")->toPlainText(), envoye);
    QCOMPARE(controle<QLineEdit>(f, "champNom")->text(), QStringLiteral("Zoé"));
}

void TestNotesComms::valeursIntactes() {
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=pcomm"), "");
    FenetreDessin* f = ouvreDessin(b, QStringLiteral("A&B/C=D/1.txt"));
    // These values contain the query's own signs. The "%" must itself be encoded, or "%20" would
    // come back as a space and "%41" as "A"; an unencoded "+" might be read as a space by a
    // server.
    controle<QLineEdit>(f, "champNom")->setText(QStringLiteral("a&b=c+d%20"));
    controle<QPlainTextEdit>(f, "champCommentaire")
        ->setPlainText(QStringLiteral("x&mess=y+z%41 é"));
    b.repondeur.repond();
    controle<QPushButton>(f, "boutonEnvoyer")->click();
    QCOMPARE(b.serveur.requetes().size(), 1);
    const QString q = b.serveur.requetes().first();
    QCOMPARE(valeur(q, QStringLiteral("filename")), QStringLiteral("A&B/C=D/1.txt"));
    QCOMPARE(valeur(q, QStringLiteral("nom")), QStringLiteral("a&b=c+d%20"));
    QCOMPARE(valeur(q, QStringLiteral("mess")), QStringLiteral("x&mess=y+z%41 é"));
    // The typed text contains "&mess=" too. Finding it only once shows that the typed one was
    // encoded and did not become a second parameter.
    QCOMPARE(q.count(QStringLiteral("&mess=")), 1);
    // An empty answer is a refusal.
    QCOMPARE(b.repondeur.derniere().texte, QStringLiteral("Erreur : "));
}

void TestNotesComms::commentaireAccepte() {
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=pcomm"), "OK");
    // Two answers are needed: one for the post, and one for the reload of the comments that
    // follows an accepted post.
    b.serveur.definitReponse(QStringLiteral("aff=comm"), "<g>Zo\xe9</g> : Joli");
    FenetreDessin* f = ouvreDessin(b);
    controle<QLabel>(f, "etiquetteCommentaires")->setText(QStringLiteral("Commentaires (0) :"));
    controle<EtiquetteCliquable>(f, "lienCommentaires")->active();
    // Opening the panel has already loaded the comments once. That query is dropped so that the
    // list below holds only the post and its reload, in that order.
    b.serveur.effaceRequetes();
    controle<QLineEdit>(f, "champNom")->setText(QStringLiteral("Zoé"));
    controle<QPlainTextEdit>(f, "champCommentaire")->setPlainText(QStringLiteral("Joli"));
    b.repondeur.repond();
    controle<QPushButton>(f, "boutonEnvoyer")->click();
    QCOMPARE(b.repondeur.vues().size(), 1);
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Information);
    QCOMPARE(b.repondeur.derniere().titre, QStringLiteral("Commentaire"));
    QCOMPARE(b.repondeur.derniere().texte, QStringLiteral("Commentaire ajouté"));
    const QStringList requetes = b.serveur.requetes();
    QCOMPARE(requetes.size(), 2);
    QVERIFY(requetes[0].startsWith(QStringLiteral("aff=pcomm&")));
    QCOMPARE(requetes[1], QStringLiteral("aff=comm&filename=Animaux/Chats/7.txt") + kCommun);
    // Only the message is emptied; the name stays for the next comment.
    QCOMPARE(controle<QPlainTextEdit>(f, "champCommentaire")->toPlainText(), QString());
    // The focus the window gives back once it is active again.
    QCOMPARE(b.f().focusWidget(), controle<QPlainTextEdit>(f, "champCommentaire"));
    QCOMPARE(controle<QLineEdit>(f, "champNom")->text(), QStringLiteral("Zoé"));
    QCOMPARE(controle<QTextEdit>(f, "zoneCommentaires")->toPlainText(),
             QStringLiteral("Zoé : Joli"));
    // The reload brought a comment, yet the label still says 0: posting does not update the count.
    QCOMPARE(controle<QLabel>(f, "etiquetteCommentaires")->text(),
             QStringLiteral("Commentaires (0) :"));
}

void TestNotesComms::commentaireLimite() {
    Banc b;
    FenetreDessin* f = ouvreDessin(b);
    // The panel is opened first, since a field inside a hidden panel cannot take the focus.
    controle<EtiquetteCliquable>(f, "lienCommentaires")->active();
    controle<QPlainTextEdit>(f, "champCommentaire")->setFocus();
    QTest::keyClicks(controle<QPlainTextEdit>(f, "champCommentaire"),
                     QString(300, QLatin1Char('a')));
    QCOMPARE(controle<QPlainTextEdit>(f, "champCommentaire")->toPlainText(),
             QString(255, QLatin1Char('a')));

    // A paste keeps what was there and takes only what fits, where it was pasted.
    controle<QPlainTextEdit>(f, "champCommentaire")->setPlainText(QString(250, QLatin1Char('a')));
    QTextCursor c = controle<QPlainTextEdit>(f, "champCommentaire")->textCursor();
    c.setPosition(10);
    controle<QPlainTextEdit>(f, "champCommentaire")->setTextCursor(c);
    QApplication::clipboard()->setText(QStringLiteral("0123456789"));
    controle<QPlainTextEdit>(f, "champCommentaire")->paste();
    QCOMPARE(controle<QPlainTextEdit>(f, "champCommentaire")->toPlainText(),
             QString(10, QLatin1Char('a')) + QStringLiteral("01234") +
                 QString(240, QLatin1Char('a')));
    QCOMPARE(controle<QPlainTextEdit>(f, "champCommentaire")->textCursor().position(), 15);
    // Exactly 255 is taken whole.
    controle<QPlainTextEdit>(f, "champCommentaire")->setPlainText(QString(255, QLatin1Char('b')));
    QCOMPARE(controle<QPlainTextEdit>(f, "champCommentaire")->toPlainText().size(), 255);
}

void TestNotesComms::commentairesEchec() {
    Banc b;
    FenetreDessin* f = ouvreDessin(b);
    // The log is blocked only after the window is open, so the failure can come only from loading
    // the comments.
    QVERIFY(QDir(b.dossier()).mkdir(QStringLiteral("Galeries.log")));
    b.repondeur.repond();
    controle<EtiquetteCliquable>(f, "lienCommentaires")->active();
    QCOMPARE(b.repondeur.vues().size(), 1);
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Critical);
    QVERIFY(b.repondeur.derniere().titre.startsWith(QStringLiteral("Erreur n°")));
    // The waiting text is put in place before the log line is written, so it stays there when that
    // step fails. The panel stays open too.
    QCOMPARE(controle<QTextEdit>(f, "zoneCommentaires")->toPlainText(),
             QStringLiteral("Chargement..."));
    QVERIFY(!controle<QGroupBox>(f, "cadreCommentaires")->isHidden());
}

void TestNotesComms::commentairesRecharges_data() {
    QTest::addColumn<QByteArray>("corps");
    QTest::addColumn<int>("caret"); // where the caret rests before the second load; -1 the end
    QTest::addColumn<QString>("attendus");
    // The caret is left at the end, right after italic text. A load that took over the format at
    // the caret would turn the whole new text italic; the mask expects 11 plain characters, then
    // the 6 of "dessin".
    QTest::newRow("fin en italique")
        << QByteArray("Max : Joli <i>dessin</i>") << -1 << "00000000000222222|";
    // Position 1 lies inside the bold name, the same risk at the start of the text. "Zoé : Joli"
    // gives three 1s and seven 0s.
    QTest::newRow("nom en gras au début")
        << QByteArray("<g>Zo\xe9</g> : Joli\n<i>chat</i>") << 1 << "1110000000|2222|";
    QTest::newRow("souligné") << QByteArray("<s>a</s>b") << 1 << "40|";
}

void TestNotesComms::commentairesRecharges() {
    // A second load in the same window (after a post, or "Voir/Déposer" again) formats only
    // the tagged characters, wherever the caret rested.
    QFETCH(QByteArray, corps);
    QFETCH(int, caret);
    QFETCH(QString, attendus);
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=comm"), corps);
    FenetreDessin* f = ouvreDessin(b);
    controle<EtiquetteCliquable>(f, "lienCommentaires")->active();
    QCOMPARE(formats(controle<QTextEdit>(f, "zoneCommentaires")), attendus);
    // The first pass reloads through actualise(), the second by closing and reopening the panel.
    // Both must give the mask of the first load.
    for (int essai = 0; essai < 2; ++essai) {
        if (caret >= 0) {
            QTextCursor c(controle<QTextEdit>(f, "zoneCommentaires")->document());
            c.setPosition(caret);
            controle<QTextEdit>(f, "zoneCommentaires")->setTextCursor(c);
        }
        if (essai == 0) {
            controle<CadreCommentaires>(f, "cadreCommentaires")->actualise();
        } else {
            controle<EtiquetteCliquable>(f, "lienCommentaires")->active();
            // Two activations in a row: the first hides the panel, the second shows it and loads
            // the comments again.
            controle<EtiquetteCliquable>(f, "lienCommentaires")->active();
        }
        QCOMPARE(formats(controle<QTextEdit>(f, "zoneCommentaires")), attendus);
    }
}

// A refusal that gives its reason: the box as without it, the reason on its own line of the
// log (pane, status bar, Navigation.log) between the request's line and "Terminé.", as plain
// text on one line however the server wrote it.
void TestNotesComms::refusAvecRaison_data() {
    QTest::addColumn<bool>("vote"); // else a comment
    QTest::addColumn<QByteArray>("reponse");
    QTest::addColumn<QString>("boite");
    QTest::addColumn<QString>("raison");
    // The literal is cut after \xe9 because a hexadecimal escape takes every hex digit that
    // follows: the "e" of "essayez" would be read as part of it.
    const QByteArray occupe = "Le serveur n'a pas pu enregistrer votre demande, r\xe9"
                              "essayez plus tard.\n";
    // The line that starts with "Motif : " leaves the box and goes to the log without that prefix.
    // The other lines keep their line breaks in the box.
    QTest::newRow("vote déjà compté")
        << true
        << QByteArray("Vous avez d\xe9j\xe0 vot\xe9 pour ce dessin.\n"
                      "Motif : Un vote de votre adresse compte d\xe9j\xe0 pour ce dessin.\n")
        << QStringLiteral("Erreur lors du vote : Vous avez déjà voté pour ce dessin.\n")
        << QStringLiteral("Un vote de votre adresse compte déjà pour ce dessin.");
    QTest::newRow("commentaire, limite par minute")
        << false
        << occupe + "Motif : Limite de 5 commentaires par minute atteinte pour votre adresse.\n"
        << QStringLiteral("Erreur : ") + texte::depuisAnsi(occupe)
        << QStringLiteral("Limite de 5 commentaires par minute atteinte pour votre adresse.");
    // The answer ends in "\r\n", and neither character may remain in the reason.
    QTest::newRow("vote, base indisponible")
        << true
        << occupe + "Motif : Base de donn\xe9"
                    "es indisponible.\r\n"
        << QStringLiteral("Erreur lors du vote : ") + texte::depuisAnsi(occupe)
        << QStringLiteral("Base de données indisponible.");
    // A hostile server: markup, terminal escapes, line breaks and a reason without end.
    const QString debut = QStringLiteral("<b>gras</b> <img src=x> [2J fin");
    // Runs of control characters become one space: "\x01\x1b[2J" gives " [2J" and "\r\r" a single
    // space, while only "\n" ends the reason, so "Suite" returns to the box. The result is cut to
    // kLongueurMaxRaison characters in all: debut, one space, the é's, then "…". The two
    // subtractions of 1 are for that space and the ellipsis.
    QTest::newRow("serveur hostile")
        << false
        << "Refus.\nMotif : <b>gras</b>\t<img src=x>\x01\x1b[2J\r\rfin " +
               QByteArray(100000, '\xe9') + "\nSuite\n"
        << QStringLiteral("Erreur : Refus.\nSuite\n")
        << debut + QString(serveur::kLongueurMaxRaison - 1 - debut.size() - 1, u'é').prepend(u' ') +
               u'…';
}

void TestNotesComms::refusAvecRaison() {
    QFETCH(bool, vote);
    QFETCH(QByteArray, reponse);
    QFETCH(QString, boite);
    QFETCH(QString, raison);
    Banc b;
    b.serveur.definitReponse(vote ? QStringLiteral("aff=vote") : QStringLiteral("aff=pcomm"),
                             reponse);
    FenetreDessin* f = ouvreDessin(b);
    const qsizetype debutJournal = b.f().texteJournal().size();
    b.repondeur.repond();
    if (vote) {
        controle<QRadioButton>(f, "boutonVote2")->click();
    } else {
        controle<QLineEdit>(f, "champNom")->setText(QStringLiteral("Zoé"));
        controle<QPlainTextEdit>(f, "champCommentaire")->setPlainText(QStringLiteral("Joli"));
        controle<QPushButton>(f, "boutonEnvoyer")->click();
    }
    // A single query also shows that a refused comment does not reload the list.
    QCOMPARE(b.serveur.requetes().size(), 1);
    QCOMPARE(b.repondeur.vues().size(), 1);
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Critical);
    QCOMPARE(b.repondeur.derniere().titre, QStringLiteral("Evaluation"));
    QCOMPARE(b.repondeur.derniere().texte, boite);
    const QString envoi =
        vote ? QStringLiteral(">Envoi de la note '2' pour 'Animaux/Chats/7.txt'...\r\n")
             : QStringLiteral(">Envoi d'un commentaire pour 'Animaux/Chats/7.txt'...\r\n");
    // In the log the reason has the plain prefix "Erreur : " for votes as well, although the
    // vote's box says "Erreur lors du vote : ".
    const QString ligne = QStringLiteral("Erreur : ") + raison;
    QCOMPARE(journalDepuis(b, debutJournal),
             envoi + u'>' + ligne + QStringLiteral("\r\n>Terminé.\r\n"));
    // The pane gives back its line breaks as "\n", while texteJournal() and the file use "\r\n".
    QVERIFY(controle<QPlainTextEdit>(&b.f(), "zoneJournal")
                ->toPlainText()
                .endsWith(u'>' + ligne + QStringLiteral("\n>Terminé.\n")));
    // The status bar shows every message as text, never as HTML.
    QCOMPARE(controle<QLabel>(&b.f(), "kEtat")->textFormat(), Qt::PlainText);
    const QStringList fichier =
        b.litFichier(QStringLiteral("Navigation.log")).split(QStringLiteral("\r\n"));
    // The file ends with a line break, so the last piece of the split is empty: "Terminé." is at
    // size - 2 and the reason at size - 3. Without three pieces those indexes would be out of
    // range. endsWith() is used because something precedes the ">" on each line.
    QVERIFY(fichier.size() >= 3);
    QVERIFY2(fichier[fichier.size() - 3].endsWith(u'>' + ligne),
             qPrintable(fichier[fichier.size() - 3]));
    QVERIFY(fichier[fichier.size() - 2].endsWith(QStringLiteral(">Terminé.")));
    // Refused: the window may try again.
    QVERIFY(!f->aVote());
}

void TestNotesComms::statsAvantConnexion() {
    Banc b;
    // No client name is set yet, so this shows that the statistics can be read before any
    // connection.
    QVERIFY(serveur::nomClient().isEmpty());
    b.serveur.definitReponse(QStringLiteral("aff=cpt&complet=1"),
                             "<g>Galeries</g>\nDessins : 12\r\n<s>Votes</s> : 3\n");
    FenetreStatistiques* f = ouvreStatistiques(b.f());
    QVERIFY(f);
    QVERIFY(b.repondeur.vues().isEmpty());
    QCOMPARE(b.serveur.requetes(), QStringList{QStringLiteral("aff=cpt&complet=1") + kCommun});
    auto* sw = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    QVERIFY(sw);
    QCOMPARE(sw->windowTitle(),
             QStringLiteral("Statistiques et infos sur le serveur des galeries"));
    QCOMPARE(sw->size(), QSize(px(13200), px(7800)));
    // No toolbar: the box is the window's only control.
    QVERIFY(f->findChildren<QAbstractButton*>().isEmpty());
    QTextEdit* zone = zoneStatistiques(f);
    QVERIFY(zone);
    QCOMPARE(zone->palette().color(QPalette::Base),
             QApplication::palette().color(QPalette::Button));
    QCOMPARE(zone->geometry(), f->rect());
    // Three lines plus the empty block after the last line break. The "\r\n" in the answer must
    // count as one break, otherwise there would be a fifth block.
    QCOMPARE(zone->document()->blockCount(), 4);
    QCOMPARE(zone->toPlainText(), QStringLiteral("Galeries\nDessins : 12\nVotes : 3\n"));
    QVERIFY(gras(zone, QStringLiteral("Galeries")));
    QVERIFY(!gras(zone, QStringLiteral("Dessins")));
    QTextCursor c(zone->document());
    // charFormat() describes the character before the cursor, so the position must be one past the
    // "V" of "Votes".
    c.setPosition(zone->toPlainText().indexOf(QStringLiteral("Votes")) + 1);
    QVERIFY(c.charFormat().fontUnderline());
    // The caret goes back to the start, so the statistics are read from the top, unlike the
    // comments, which are shown from their end.
    QCOMPARE(zone->textCursor().position(), 0);
    // Not a drawing: nothing to rate, comment, copy or keep.
    QVERIFY(!qobject_cast<FenetreDessin*>(f));
}

void TestNotesComms::statsDeuxFenetres() {
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=cpt&complet=1"), "Stats");
    FenetreStatistiques* un = ouvreStatistiques(b.f());
    FenetreStatistiques* deux = ouvreStatistiques(b.f());
    // A second call opens another window with a query of its own instead of bringing the first one
    // forward.
    QVERIFY(un && deux && un != deux);
    QCOMPARE(controle<QMdiArea>(&b.f(), "zoneMdi")->subWindowList().size(), 2);
    QCOMPARE(b.serveur.requetesCommencantPar(QStringLiteral("aff=cpt&complet=1")).size(), 2);
    QCOMPARE(zoneStatistiques(deux)->toPlainText(), QStringLiteral("Stats"));
}

void TestNotesComms::statsRedimensionnee() {
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=cpt&complet=1"), "Stats");
    FenetreStatistiques* f = ouvreStatistiques(b.f());
    auto* sw = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    sw->resize(px(6000), px(3000));
    // The new geometry may arrive only through the event loop, so the comparison is retried.
    // Shrinking and then enlarging shows that the box follows in both directions.
    QTRY_COMPARE(zoneStatistiques(f)->geometry(), f->rect());
    sw->resize(px(15000), px(9000));
    QTRY_COMPARE(zoneStatistiques(f)->geometry(), f->rect());
    QVERIFY(f->findChildren<QAbstractButton*>().isEmpty());
}

void TestNotesComms::statsParMenuEtBouton() {
    Banc b;
    b.serveur.definitReponse(QStringLiteral("aff=cpt&complet=1"), "Stats");
    b.action(QStringLiteral("actionStatistiques"))->trigger();
    QTest::mouseClick(controle<QPushButton>(&b.f(), "boutonStatistiques"), Qt::LeftButton);
    // The menu action and the button each open one window; the titles below show that both lead to
    // the same command.
    QCOMPARE(controle<QMdiArea>(&b.f(), "zoneMdi")->subWindowList().size(), 2);
    for (QMdiSubWindow* sw : controle<QMdiArea>(&b.f(), "zoneMdi")->subWindowList())
        QCOMPARE(sw->windowTitle(),
                 QStringLiteral("Statistiques et infos sur le serveur des galeries"));
}

void TestNotesComms::statsEchec() {
    Banc b;
    // The log is blocked before the window is opened, so its very first load fails.
    QVERIFY(QDir(b.dossier()).mkdir(QStringLiteral("Galeries.log")));
    b.repondeur.repond();
    FenetreStatistiques* f = ouvreStatistiques(b.f());
    QCOMPARE(b.repondeur.vues().size(), 1);
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Critical);
    QVERIFY(b.repondeur.derniere().titre.startsWith(QStringLiteral("Erreur n°")));
    // The failure does not cancel the opening: the window is still returned and keeps its waiting
    // text.
    QVERIFY(f);
    QCOMPARE(zoneStatistiques(f)->toPlainText(), QStringLiteral("Chargement..."));
    // The program goes on: the next command works once the log can be written.
    QVERIFY(QDir(b.dossier()).rmdir(QStringLiteral("Galeries.log")));
    b.serveur.definitReponse(QStringLiteral("aff=cpt&complet=1"), "Stats");
    // Success is checked in a newly opened window; the first one is not reloaded here.
    QCOMPARE(zoneStatistiques(ouvreStatistiques(b.f()))->toPlainText(), QStringLiteral("Stats"));
}

LUMENAR_TEST_MAIN(TestNotesComms)
#include "test_notes_comms.moc"
