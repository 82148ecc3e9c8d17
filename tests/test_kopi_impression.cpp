// Prints through the "Imprimer" button to the CUPS queue "PDF" (cups-pdf) and reads the
// produced PDF back.
#include "imprime.h"
#include "kopi_fenetres.h"
#include "mdiformkopi.h"
#include "outils.h"
#include "repondeur.h"
#include "testmain.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <pwd.h>
#include <unistd.h>

namespace {

const QString kFile = QStringLiteral("PDF");

QString utilisateur() {
    const passwd* p = getpwuid(geteuid());
    return p ? QString::fromLocal8Bit(p->pw_name) : qEnvironmentVariable("USER");
}

// Where cups-pdf writes this user's files: LUMENAR_PDF_DIR/<user> from the set-up script,
// or the "Out" line of cups-pdf.conf.
QString dossierPdf() {
    const QString env = qEnvironmentVariable("LUMENAR_PDF_DIR");
    if (!env.isEmpty())
        return env + u'/' + utilisateur();
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    QString out = QStringLiteral("${HOME}/PDF");
    if (conf.open(QIODevice::ReadOnly)) {
        for (const QByteArray& l : conf.readAll().split('\n')) {
            const QString ligne = QString::fromLocal8Bit(l).trimmed();
            if (ligne.startsWith(QStringLiteral("Out ")) ||
                ligne.startsWith(QStringLiteral("Out\t")))
                out = ligne.mid(4).trimmed();
        }
    }
    const passwd* p = getpwuid(geteuid());
    out.replace(QStringLiteral("${USER}"), utilisateur());
    out.replace(QStringLiteral("${HOME}"),
                p ? QString::fromLocal8Bit(p->pw_dir) : QDir::homePath());
    return out;
}

QStringList pdfs(const QString& dossier) {
    return QDir(dossier).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

QByteArray executer(const QString& programme, const QStringList& arguments, bool* ok = nullptr) {
    QProcess p;
    p.start(programme, arguments);
    const bool fini = p.waitForFinished(30000);
    if (ok)
        *ok = fini && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return p.readAllStandardOutput();
}

// The lines that hold text, right blanks cut and the indent they share removed.
QStringList lignesAlignees(const QStringList& lignes) {
    QStringList pleines;
    for (const QString& l : lignes) {
        QString t = l;
        while (!t.isEmpty() && t.back().isSpace())
            t.chop(1);
        if (!t.isEmpty())
            pleines.append(t);
    }
    qsizetype retrait = std::numeric_limits<qsizetype>::max();
    for (const QString& l : pleines) {
        qsizetype n = 0;
        while (n < l.size() && l.at(n) == u' ')
            ++n;
        retrait = std::min(retrait, n);
    }
    for (QString& l : pleines)
        l.remove(0, retrait);
    return pleines;
}

} // namespace

class TestKopiImpression : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void imprime_data();
    void imprime();
};

void TestKopiImpression::initTestCase() {
    if (!QPrinterInfo::availablePrinterNames().contains(kFile)) {
        const QString pourquoi =
            QStringLiteral("no CUPS queue \"PDF\" (scripts/imprimante-pdf.sh start)");
        if (qEnvironmentVariable("CI") == QStringLiteral("true"))
            QFAIL(qPrintable(pourquoi));
        QSKIP(qPrintable(pourquoi));
    }
}

void TestKopiImpression::cleanup() {
    fermeFenetresKopi();
}

void TestKopiImpression::imprime_data() {
    QTest::addColumn<int>("orientation");
    QTest::newRow("Portrait") << 0;
    QTest::newRow("Paysage") << 1;
}

void TestKopiImpression::imprime() {
    QFETCH(int, orientation);
    const QStringList dessin{
        QStringLiteral("   /\\_/\\    kopi"), QStringLiteral("  ( o.o )   ligne 2"),
        QStringLiteral("   > ^ <      |"),    QStringLiteral("  /     \\   __|__"),
        QStringLiteral(" (_______)  fin"),
    };
    QString texte = dessin.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QString police = QStringLiteral("Courier New");
    float taille = 12;
    Imprime i;
    i.ImprimerASCII(texte, police, taille);
    MDIFormKopi* f = i.fenetre();
    QVERIFY(f);
    const int position = f->Combo3->findText(kFile);
    QVERIFY(position >= 0);
    f->Combo3->setCurrentIndex(position);
    f->Combo1->setCurrentIndex(orientation);
    f->Combo1_Click();

    const QString dossier = dossierPdf();
    const QStringList avant = pdfs(dossier);
    Repondeur r;
    r.repondre();
    f->Command1->click();
    QTRY_COMPARE(r.vues().size(), 1);
    QCOMPARE(r.derniere().icone, QMessageBox::Information);
    QCOMPARE(r.derniere().titre, QStringLiteral("Aperçu avant  impression"));
    QCOMPARE(r.derniere().texte, QStringLiteral("Impression lancée sur 'PDF' !"));
    QVERIFY(f->Command1->isEnabled());
    QCOMPARE(f->imprimanteCourante(), kFile);

    // pdftotext keeps the columns when told the font's pitch, in points.
    QFont mesure = kopi::policeFixe(police, taille);
    mesure.setPixelSize(1000);
    const double pas = QFontMetricsF(mesure).horizontalAdvance(u'X') / 1000.0 * taille;

    // cups-pdf writes the file a moment later; it is complete once it reads back.
    QString fichier;
    QByteArray texteLu;
    auto pret = [&] {
        for (const QString& nom : pdfs(dossier)) {
            if (avant.contains(nom))
                continue;
            bool ok = false;
            texteLu =
                executer(QStringLiteral("pdftotext"),
                         {QStringLiteral("-layout"), QStringLiteral("-fixed"), QString::number(pas),
                          QDir(dossier).filePath(nom), QStringLiteral("-")},
                         &ok);
            if (ok && !texteLu.trimmed().isEmpty()) {
                fichier = QDir(dossier).filePath(nom);
                return true;
            }
        }
        return false;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(pret(), qPrintable("no new PDF in " + dossier), 60000);

    const QStringList lu = lignesAlignees(QString::fromUtf8(texteLu).split(u'\n'));
    QCOMPARE(lu, lignesAlignees(dessin));

    // One sheet; in landscape the text runs across its long side, so the words stand upright
    // on the portrait sheet that comes out.
    const QString infos = QString::fromUtf8(executer(QStringLiteral("pdfinfo"), {fichier}));
    QVERIFY2(infos.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))),
             qPrintable(infos));
    const QString boites = QString::fromUtf8(executer(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), fichier, QStringLiteral("-")}));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                                          "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">ligne<"))
            .match(boites);
    QVERIFY2(m.hasMatch(), qPrintable(boites));
    const double largeur = m.captured(3).toDouble() - m.captured(1).toDouble();
    const double hauteur = m.captured(4).toDouble() - m.captured(2).toDouble();
    QVERIFY2(orientation == 1 ? hauteur > largeur : largeur > hauteur, qPrintable(boites));
    QFile::remove(fichier);
}

LUMENAR_TEST_MAIN(TestKopiImpression)
#include "test_kopi_impression.moc"
