#include "accesgaleries.h"
#include "banc.h"
#include "formgal.h"
#include "globaux.h"
#include "labelcliquable.h"
#include "plateforme.h"
#include "testmain.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QTextBlock>
#include <QtTest>

using plateforme::px;

namespace {

// A value of a query as the server reads it back: percent-decoded Windows-1252.
QString valeur(const QString& requete, const QString& cle) {
    for (const QString& paire : requete.split(QLatin1Char('&'))) {
        const qsizetype egal = paire.indexOf(QLatin1Char('='));
        if (paire.left(egal) == cle)
            return texte::depuisAnsi(
                QByteArray::fromPercentEncoding(paire.mid(egal + 1).toLatin1()));
    }
    return QStringLiteral("<absent>");
}

// The pictures ship beside the program; a test's program folder is private.
void copieImages(const Banc& b) {
    for (int n = 0; n <= 5; ++n) {
        const QString nom = QStringLiteral("doigt%1.gif").arg(n);
        QFile::copy(lumenar::test::dossierBinaires() + QLatin1Char('/') + nom, b.dossier() + nom);
    }
}

FormGal* ouvreDessin(Banc& b, const QString& fichier = QStringLiteral("Animaux/Chats/7.txt")) {
    auto* f = new FormGal();
    f->sFileName = fichier;
    b.f().ajouteEnfant(f);
    return f;
}

// Log lines added since `avant`.
QString journalDepuis(Banc& b, qsizetype avant) {
    return b.f().texteJournal().mid(avant);
}

bool gras(QTextEdit* boite, const QString& mot) {
    const qsizetype i = boite->toPlainText().indexOf(mot);
    if (i < 0)
        return false;
    QTextCursor c(boite->document());
    c.setPosition(int(i) + 1);
    return c.charFormat().fontWeight() >= QFont::Bold;
}

const QString kCommun = QStringLiteral("&tm=45296&protocole=1.2&client=");

} // namespace

class TestNotesComms : public QObject {
    Q_OBJECT
private slots:
    void init() {
        AccesGaleries::remplacerHorloge([] { return 45296; });
    }
    void cleanup() { AccesGaleries::remplacerHorloge({}); }

    void imageDeNote_data();
    void imageDeNote();
    void imageManquante();
    void imageIllisible();
    void vote_data();
    void vote();
    void nomDeFichierIntact();
    void voteJournalImpossible();

    void voirCacherVoir();
    void champsObligatoires_data();
    void champsObligatoires();
    void commentaireSurUneLigne_data();
    void commentaireSurUneLigne();
    void valeursIntactes();
    void commentaireAccepte();
    void commentaireLimite();
    void commentairesEchec();

    void statsAvantConnexion();
    void statsDeuxFenetres();
    void statsRedimensionnee();
    void statsParMenuEtBouton();
    void statsEchec();
};

void TestNotesComms::imageDeNote_data() {
    QTest::addColumn<int>("note");
    for (int n = 0; n <= 5; ++n)
        QTest::addRow("%d", n) << n;
}

void TestNotesComms::imageDeNote() {
    QFETCH(int, note);
    Banc b;
    copieImages(b);
    FormGal* f = ouvreDessin(b);
    f->Note(note);
    QVERIFY(b.repondeur.vues().isEmpty());
    QVERIFY(!f->NoteImg->pixmap().isNull());
    QCOMPARE(f->NoteImg->size(), QSize(104, 18));
    QCOMPARE(f->NoteImg->toolTip(), QStringLiteral("Note : %1/5").arg(note));
    // Each rating has a picture of its own.
    const QImage attendue(b.dossier() + QStringLiteral("doigt%1.gif").arg(note));
    QCOMPARE(f->NoteImg->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
             attendue.convertToFormat(QImage::Format_ARGB32));
    if (note > 0) {
        const QImage precedente(b.dossier() + QStringLiteral("doigt%1.gif").arg(note - 1));
        QVERIFY(precedente != attendue);
    }
}

void TestNotesComms::imageManquante() {
    Banc b;
    copieImages(b);
    FormGal* f = ouvreDessin(b);
    b.repondeur.repondre();
    f->Note(7);
    QCOMPARE(b.repondeur.vues().size(), 1);
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Critical);
    QCOMPARE(b.repondeur.derniere().titre, QStringLiteral("Erreur n°53"));
    QVERIFY(b.repondeur.derniere().texte.contains(QStringLiteral("doigt7.gif")));
    QVERIFY(f->NoteImg->pixmap().isNull());
    QCOMPARE(f->NoteImg->toolTip(), QString());
    // A shown rating stays when the next picture is missing.
    f->Note(3);
    b.repondeur.repondre();
    f->Note(-1);
    QCOMPARE(b.repondeur.vues().size(), 2);
    QVERIFY(b.repondeur.derniere().texte.contains(QStringLiteral("doigt-1.gif")));
    QVERIFY(!f->NoteImg->pixmap().isNull());
    QCOMPARE(f->NoteImg->toolTip(), QStringLiteral("Note : 3/5"));
}

void TestNotesComms::imageIllisible() {
    Banc b;
    QFile abimee(b.dossier() + QStringLiteral("doigt2.gif"));
    QVERIFY(abimee.open(QIODevice::WriteOnly));
    abimee.write("GIF89a pas une image");
    abimee.close();
    FormGal* f = ouvreDessin(b);
    b.repondeur.repondre();
    f->Note(2);
    QCOMPARE(b.repondeur.vues().size(), 1);
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Critical);
    QVERIFY(b.repondeur.derniere().titre.startsWith(QStringLiteral("Erreur n°")));
    QCOMPARE(f->NoteImg->toolTip(), QString());
}

void TestNotesComms::vote_data() {
    QTest::addColumn<QByteArray>("reponse");
    QTest::addColumn<bool>("accepte");
    QTest::newRow("OK") << QByteArray("OK") << true;
    QTest::newRow("token") << QByteArray("Refus : token invalide") << true;
    QTest::newRow("refus") << QByteArray("Vous avez d\xe9j\xe0 not\xe9 ce dessin.") << false;
    QTest::newRow("vide") << QByteArray() << false;
}

void TestNotesComms::vote() {
    QFETCH(QByteArray, reponse);
    QFETCH(bool, accepte);
    Banc b;
    b.serveur.definirReponse(QStringLiteral("aff=vote"), reponse);
    FormGal* f = ouvreDessin(b);
    const qsizetype debutJournal = b.f().texteJournal().size();
    b.repondeur.repondre();
    QTest::mouseClick(f->Vote[2], Qt::LeftButton);
    QCOMPARE(b.serveur.requetes(),
             QStringList{QStringLiteral("aff=vote&note=3&filename=Animaux/Chats/7.txt") + kCommun});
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
    QCOMPARE(f->bDejaVote, accepte);
    QVERIFY(f->Vote[2]->isChecked());

    // A second vote from the same window.
    b.serveur.effacerRequetes();
    const qsizetype avantSecond = b.f().texteJournal().size();
    b.repondeur.repondre();
    QTest::mouseClick(f->Vote[4], Qt::LeftButton);
    QCOMPARE(b.repondeur.vues().size(), 2);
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
    b.serveur.definirReponse(QStringLiteral("aff=vote"), "ok");
    const QString fichier = QStringLiteral("Mes dessins/Chats & chiens/12.txt");
    FormGal* f = ouvreDessin(b, fichier);
    b.repondeur.repondre();
    f->Vote_Click(0);
    QCOMPARE(b.serveur.requetes().size(), 1);
    const QString q = b.serveur.requetes().first();
    QVERIFY(q.startsWith(
        QStringLiteral("aff=vote&note=1&filename=Mes%20dessins/Chats%20%26%20chiens/12.txt&tm=")));
    QCOMPARE(valeur(q, QStringLiteral("filename")), fichier);
    QCOMPARE(valeur(q, QStringLiteral("note")), QStringLiteral("1"));
}

void TestNotesComms::voteJournalImpossible() {
    Banc b;
    QVERIFY(QDir(b.dossier()).mkdir(QStringLiteral("Galeries.log")));
    FormGal* f = ouvreDessin(b);
    b.repondeur.repondre();
    f->Vote_Click(1);
    QCOMPARE(b.repondeur.vues().size(), 1);
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Critical);
    QVERIFY(b.repondeur.derniere().titre.startsWith(QStringLiteral("Erreur n°")));
    QVERIFY(b.serveur.requetes().isEmpty());
    QVERIFY(!f->bDejaVote);
}

void TestNotesComms::voirCacherVoir() {
    Banc b;
    b.serveur.definirReponse(QStringLiteral("aff=comm"),
                             "<g>Zo\xe9</g> (21/12/2003) :\nJoli <i>chat</i> !\n"
                             "<g>Max</g> (22/12/2003) :\nBravo\n");
    FormGal* f = ouvreDessin(b);
    f->Label4->setText(QStringLiteral("Commentaires (2) :"));
    f->parentWidget()->resize(px(10155), px(6000));
    const int largeurDessin = f->Text1->width();
    const qsizetype debutJournal = b.f().texteJournal().size();
    QTest::mouseClick(f->Label5, Qt::LeftButton);
    QVERIFY(!f->Frame1->isHidden());
    QCOMPARE(f->Text1->width(), f->width() - f->Frame1->width() - px(150));
    QVERIFY(f->Text1->width() < largeurDessin);
    QCOMPARE(f->Frame1->x(), f->width() - f->Frame1->width() - px(75));
    QCOMPARE(f->Comments->toPlainText(),
             QStringLiteral("Zoé (21/12/2003) :\nJoli chat !\nMax (22/12/2003) :\nBravo\n"));
    QVERIFY(gras(f->Comments, QStringLiteral("Zoé")));
    QVERIFY(!gras(f->Comments, QStringLiteral("Joli")));
    QCOMPARE(f->Comments->textCursor().position(), f->Comments->document()->characterCount() - 1);

    f->Label5_Click();
    QVERIFY(f->Frame1->isHidden());
    QCOMPARE(f->Text1->width(), largeurDessin);
    f->Label5_Click();
    const QString requete = QStringLiteral("aff=comm&filename=Animaux/Chats/7.txt") + kCommun;
    QCOMPARE(b.serveur.requetes(), QStringList({requete, requete}));
    const QString paire = QStringLiteral(
        ">Chargement des commentaires pour 'Animaux/Chats/7.txt'...\r\n>Terminé.\r\n");
    QCOMPARE(journalDepuis(b, debutJournal), paire + paire);
    QCOMPARE(f->Label4->text(), QStringLiteral("Commentaires (2) :"));
}

void TestNotesComms::champsObligatoires_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("commentaire");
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
    FormGal* f = ouvreDessin(b);
    f->Text2->setText(nom);
    f->Text3->setPlainText(commentaire);
    const qsizetype debutJournal = b.f().texteJournal().size();
    b.repondeur.repondre();
    QTest::mouseClick(f->Command6, Qt::LeftButton);
    QCOMPARE(b.repondeur.vues().size(), 1);
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Critical);
    QCOMPARE(b.repondeur.derniere().titre, QStringLiteral("Erreur"));
    QCOMPARE(b.repondeur.derniere().texte, QStringLiteral("Tous les champs sont obligatoires !"));
    QVERIFY(b.serveur.requetes().isEmpty());
    QCOMPARE(journalDepuis(b, debutJournal), QString());
    QCOMPARE(f->Text3->toPlainText(), commentaire);
}

void TestNotesComms::commentaireSurUneLigne_data() {
    QTest::addColumn<QString>("saisi");
    QTest::addColumn<QString>("envoye");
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
    b.serveur.definirReponse(QStringLiteral("aff=pcomm"), "Message refus\xe9.");
    FormGal* f = ouvreDessin(b);
    f->Text2->setText(QStringLiteral("Zoé"));
    f->Text3->setPlainText(saisi);
    const qsizetype debutJournal = b.f().texteJournal().size();
    b.repondeur.repondre();
    f->Command6_Click();
    QCOMPARE(b.serveur.requetes().size(), 1);
    const QString q = b.serveur.requetes().first();
    QVERIFY(q.startsWith(QStringLiteral("aff=pcomm&filename=Animaux/Chats/7.txt&nom=Zo%E9&mess=") +
                         AccesGaleries::EncodeValeur(envoye) + kCommun));
    QCOMPARE(valeur(q, QStringLiteral("mess")), envoye);
    QCOMPARE(
        journalDepuis(b, debutJournal),
        QStringLiteral(">Envoi d'un commentaire pour 'Animaux/Chats/7.txt'...\r\n>Terminé.\r\n"));
    // Refused: the box keeps the text as it was sent, so it can be sent again.
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Critical);
    QCOMPARE(b.repondeur.derniere().titre, QStringLiteral("Evaluation"));
    QCOMPARE(b.repondeur.derniere().texte, QStringLiteral("Erreur : Message refusé."));
    QCOMPARE(f->Text3->toPlainText(), envoye);
    QCOMPARE(f->Text2->text(), QStringLiteral("Zoé"));
}

void TestNotesComms::valeursIntactes() {
    Banc b;
    b.serveur.definirReponse(QStringLiteral("aff=pcomm"), "");
    FormGal* f = ouvreDessin(b, QStringLiteral("A&B/C=D/1.txt"));
    f->Text2->setText(QStringLiteral("a&b=c+d%20"));
    f->Text3->setPlainText(QStringLiteral("x&mess=y+z%41 é"));
    b.repondeur.repondre();
    f->Command6_Click();
    QCOMPARE(b.serveur.requetes().size(), 1);
    const QString q = b.serveur.requetes().first();
    QCOMPARE(valeur(q, QStringLiteral("filename")), QStringLiteral("A&B/C=D/1.txt"));
    QCOMPARE(valeur(q, QStringLiteral("nom")), QStringLiteral("a&b=c+d%20"));
    QCOMPARE(valeur(q, QStringLiteral("mess")), QStringLiteral("x&mess=y+z%41 é"));
    QCOMPARE(q.count(QStringLiteral("&mess=")), 1);
    // An empty answer is a refusal.
    QCOMPARE(b.repondeur.derniere().texte, QStringLiteral("Erreur : "));
}

void TestNotesComms::commentaireAccepte() {
    Banc b;
    b.serveur.definirReponse(QStringLiteral("aff=pcomm"), "OK");
    b.serveur.definirReponse(QStringLiteral("aff=comm"), "<g>Zo\xe9</g> : Joli");
    FormGal* f = ouvreDessin(b);
    f->Label4->setText(QStringLiteral("Commentaires (0) :"));
    f->Label5_Click();
    b.serveur.effacerRequetes();
    f->Text2->setText(QStringLiteral("Zoé"));
    f->Text3->setPlainText(QStringLiteral("Joli"));
    b.repondeur.repondre();
    f->Command6_Click();
    QCOMPARE(b.repondeur.vues().size(), 1);
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Information);
    QCOMPARE(b.repondeur.derniere().titre, QStringLiteral("Commentaire"));
    QCOMPARE(b.repondeur.derniere().texte, QStringLiteral("Commentaire ajouté"));
    const QStringList requetes = b.serveur.requetes();
    QCOMPARE(requetes.size(), 2);
    QVERIFY(requetes[0].startsWith(QStringLiteral("aff=pcomm&")));
    QCOMPARE(requetes[1], QStringLiteral("aff=comm&filename=Animaux/Chats/7.txt") + kCommun);
    QCOMPARE(f->Text3->toPlainText(), QString());
    // The focus the window gives back once it is active again.
    QCOMPARE(b.f().focusWidget(), f->Text3);
    QCOMPARE(f->Text2->text(), QStringLiteral("Zoé"));
    QCOMPARE(f->Comments->toPlainText(), QStringLiteral("Zoé : Joli"));
    QCOMPARE(f->Label4->text(), QStringLiteral("Commentaires (0) :"));
}

void TestNotesComms::commentaireLimite() {
    Banc b;
    FormGal* f = ouvreDessin(b);
    f->Label5_Click();
    f->Text3->setFocus();
    QTest::keyClicks(f->Text3, QString(300, QLatin1Char('a')));
    QCOMPARE(f->Text3->toPlainText(), QString(255, QLatin1Char('a')));

    // A paste keeps what was there and takes only what fits, where it was pasted.
    f->Text3->setPlainText(QString(250, QLatin1Char('a')));
    QTextCursor c = f->Text3->textCursor();
    c.setPosition(10);
    f->Text3->setTextCursor(c);
    QApplication::clipboard()->setText(QStringLiteral("0123456789"));
    f->Text3->paste();
    QCOMPARE(f->Text3->toPlainText(), QString(10, QLatin1Char('a')) + QStringLiteral("01234") +
                                          QString(240, QLatin1Char('a')));
    QCOMPARE(f->Text3->textCursor().position(), 15);
    // Exactly 255 is taken whole.
    f->Text3->setPlainText(QString(255, QLatin1Char('b')));
    QCOMPARE(f->Text3->toPlainText().size(), 255);
}

void TestNotesComms::commentairesEchec() {
    Banc b;
    FormGal* f = ouvreDessin(b);
    QVERIFY(QDir(b.dossier()).mkdir(QStringLiteral("Galeries.log")));
    b.repondeur.repondre();
    f->Label5_Click();
    QCOMPARE(b.repondeur.vues().size(), 1);
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Critical);
    QVERIFY(b.repondeur.derniere().titre.startsWith(QStringLiteral("Erreur n°")));
    QCOMPARE(f->Comments->toPlainText(), QStringLiteral("Chargement..."));
    QVERIFY(!f->Frame1->isHidden());
}

void TestNotesComms::statsAvantConnexion() {
    Banc b;
    QVERIFY(sNomClient.isEmpty());
    b.serveur.definirReponse(QStringLiteral("aff=cpt&complet=1"),
                             "<g>Galeries</g>\nDessins : 12\r\n<s>Votes</s> : 3\n");
    FormGal* f = b.f().StatsServeur_Click();
    QVERIFY(f);
    QVERIFY(b.repondeur.vues().isEmpty());
    QCOMPARE(b.serveur.requetes(), QStringList{QStringLiteral("aff=cpt&complet=1") + kCommun});
    auto* sw = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    QVERIFY(sw);
    QCOMPARE(sw->windowTitle(),
             QStringLiteral("Statistiques et infos sur le serveur des galeries"));
    QCOMPARE(sw->size(), QSize(px(13200), px(7800)));
    QVERIFY(f->Picture1->isHidden());
    QCOMPARE(f->Picture1->height(), 0);
    QCOMPARE(f->Text1->palette().color(QPalette::Base),
             QApplication::palette().color(QPalette::Button));
    QCOMPARE(f->Text1->geometry(), f->rect());
    QCOMPARE(f->Text1->document()->blockCount(), 4);
    QCOMPARE(f->Text1->toPlainText(), QStringLiteral("Galeries\nDessins : 12\nVotes : 3\n"));
    QVERIFY(gras(f->Text1, QStringLiteral("Galeries")));
    QVERIFY(!gras(f->Text1, QStringLiteral("Dessins")));
    QTextCursor c(f->Text1->document());
    c.setPosition(f->Text1->toPlainText().indexOf(QStringLiteral("Votes")) + 1);
    QVERIFY(c.charFormat().fontUnderline());
    QCOMPARE(f->Text1->textCursor().position(), 0);
    QVERIFY(f->sFileName.isEmpty() && f->Tag.isEmpty());
}

void TestNotesComms::statsDeuxFenetres() {
    Banc b;
    b.serveur.definirReponse(QStringLiteral("aff=cpt&complet=1"), "Stats");
    FormGal* un = b.f().StatsServeur_Click();
    FormGal* deux = b.f().StatsServeur_Click();
    QVERIFY(un && deux && un != deux);
    QCOMPARE(b.f().zoneMdi()->subWindowList().size(), 2);
    QCOMPARE(b.serveur.requetesCommencantPar(QStringLiteral("aff=cpt&complet=1")).size(), 2);
    QCOMPARE(deux->Text1->toPlainText(), QStringLiteral("Stats"));
}

void TestNotesComms::statsRedimensionnee() {
    Banc b;
    b.serveur.definirReponse(QStringLiteral("aff=cpt&complet=1"), "Stats");
    FormGal* f = b.f().StatsServeur_Click();
    auto* sw = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    sw->resize(px(6000), px(3000));
    QTRY_COMPARE(f->Text1->geometry(), f->rect());
    sw->resize(px(15000), px(9000));
    QTRY_COMPARE(f->Text1->geometry(), f->rect());
    QVERIFY(f->Picture1->isHidden());
}

void TestNotesComms::statsParMenuEtBouton() {
    Banc b;
    b.serveur.definirReponse(QStringLiteral("aff=cpt&complet=1"), "Stats");
    b.f().serveur_mnu[1]->trigger();
    QTest::mouseClick(b.f().StatsServeur, Qt::LeftButton);
    QCOMPARE(b.f().zoneMdi()->subWindowList().size(), 2);
    for (QMdiSubWindow* sw : b.f().zoneMdi()->subWindowList())
        QCOMPARE(sw->windowTitle(),
                 QStringLiteral("Statistiques et infos sur le serveur des galeries"));
}

void TestNotesComms::statsEchec() {
    Banc b;
    QVERIFY(QDir(b.dossier()).mkdir(QStringLiteral("Galeries.log")));
    b.repondeur.repondre();
    FormGal* f = b.f().StatsServeur_Click();
    QCOMPARE(b.repondeur.vues().size(), 1);
    QCOMPARE(b.repondeur.derniere().icone, QMessageBox::Critical);
    QVERIFY(b.repondeur.derniere().titre.startsWith(QStringLiteral("Erreur n°")));
    QVERIFY(f);
    QCOMPARE(f->Text1->toPlainText(), QStringLiteral("Chargement..."));
    // The program goes on: the next command works once the log can be written.
    QVERIFY(QDir(b.dossier()).rmdir(QStringLiteral("Galeries.log")));
    b.serveur.definirReponse(QStringLiteral("aff=cpt&complet=1"), "Stats");
    QCOMPARE(b.f().StatsServeur_Click()->Text1->toPlainText(), QStringLiteral("Stats"));
}

LUMENAR_TEST_MAIN(TestNotesComms)
#include "test_notes_comms.moc"
