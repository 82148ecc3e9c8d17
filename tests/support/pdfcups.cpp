// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcups.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>

#include <pwd.h>
#include <unistd.h>

namespace pdfcups {

namespace {
// Finds the PDFs that the print queue produces and turns them back into text that tests can
// compare. A test lists the folder with `pdfs` before printing, then calls `nouveau` repeatedly
// with that list until a further file can be read. The conversion goes through `execute`, and
// `lignesAlignees` removes the page margins from the resulting lines.
QString utilisateur() {
    const passwd* p = getpwuid(geteuid());
    return p ? QString::fromLocal8Bit(p->pw_name) : qEnvironmentVariable("USER");
}
} // namespace

QString absence() {
    if (QPrinterInfo::availablePrinterNames().contains(kFile))
        return {};
    return QStringLiteral("no CUPS queue \"PDF\" (scripts/imprimante-pdf.sh start)");
}

// LUMENAR_PDF_DIR/<user> from the set-up script, or the "Out" line of cups-pdf.conf.
QString dossier() {
    const QString env = qEnvironmentVariable("LUMENAR_PDF_DIR");
    if (!env.isEmpty())
        return env + u'/' + utilisateur();
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    // This default stands when the configuration cannot be read or has no Out line.
    QString out = QStringLiteral("${HOME}/PDF");
    if (conf.open(QIODevice::ReadOnly)) {
        for (const QByteArray& l : conf.readAll().split('\n')) {
            const QString ligne = QString::fromLocal8Bit(l).trimmed();
            // The blank after the word keeps out longer keys that begin with Out, and a line
            // commented with # does not match. If several lines match, the last one counts.
            if (ligne.startsWith(QStringLiteral("Out ")) ||
                ligne.startsWith(QStringLiteral("Out\t")))
                out = ligne.mid(4).trimmed();
        }
    }
    const passwd* p = getpwuid(geteuid());
    // The placeholders are replaced last, so the default and a configured path are treated alike:
    // with the home /home/u, `${HOME}/PDF` becomes /home/u/PDF.
    out.replace(QStringLiteral("${USER}"), utilisateur());
    out.replace(QStringLiteral("${HOME}"),
                p ? QString::fromLocal8Bit(p->pw_dir) : QDir::homePath());
    return out;
}

// Sorted by name, so when several new files are ready `nouveau` returns the first by name, not the
// latest printed.
QStringList pdfs(const QString& d) {
    return QDir(d).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

QByteArray execute(const QString& programme, const QStringList& arguments, bool* ok) {
    QProcess p;
    p.start(programme, arguments);
    // Blocks for at most 30 seconds. A program that is missing, too slow, crashed or ends with a
    // nonzero code sets `ok` to false, yet whatever it wrote is still returned.
    const bool fini = p.waitForFinished(30000);
    if (ok)
        *ok = fini && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return p.readAllStandardOutput();
}

// Only the shared indent goes, so relative columns survive: `    a  `, an empty line and `      b`
// become `a` and `  b`.
QStringList lignesAlignees(const QStringList& lignes) {
    QStringList pleines;
    for (const QString& l : lignes) {
        QString t = l;
        while (!t.isEmpty() && t.back().isSpace())
            t.chop(1);
        if (!t.isEmpty())
            pleines.append(t);
    }
    // Starts at the largest value so the first line sets it. Without any text line it is never
    // used, as the last loop has nothing to cut.
    qsizetype retrait = std::numeric_limits<qsizetype>::max();
    for (const QString& l : pleines) {
        qsizetype n = 0;
        // Only true spaces count as indent, though the right end is cut of any white space.
        while (n < l.size() && l.at(n) == u' ')
            ++n;
        retrait = std::min(retrait, n);
    }
    for (QString& l : pleines)
        l.remove(0, retrait);
    return pleines;
}

bool nouveau(const QString& d, const QStringList& avant, double pas, QString* fichier,
             QByteArray* texte) {
    // cups-pdf writes the file a moment later; it is complete once it reads back.
    for (const QString& nom : pdfs(d)) {
        if (avant.contains(nom))
            continue;
        bool ok = false;
        *texte = execute(QStringLiteral("pdftotext"),
                         {QStringLiteral("-layout"), QStringLiteral("-fixed"), QString::number(pas),
                          QDir(d).filePath(nom), QStringLiteral("-")},
                         &ok);
        // A file still being written may fail to convert or give blank text; both mean not ready,
        // and a later call tries it again. `texte` is overwritten by each attempt, so it has
        // meaning only when the result is true.
        if (ok && !texte->trimmed().isEmpty()) {
            *fichier = QDir(d).filePath(nom);
            return true;
        }
    }
    return false;
}

} // namespace pdfcups
