// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time tool: the translations of the server's texts, read from Qt Linguist's files
// (traductions/lumenar_<langue>.ts), written as a C++ header the server compiles in. The
// server has no Qt; this tool only runs at build time.
//   galeries-table-traductions SORTIE.h CONTEXTE[,CONTEXTE…] FICHIER.ts…
// Only the contexts named are kept; an unfinished or vanished entry has no translation (the
// French source is shown). The file is rewritten only when its text changes.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QStringList>
#include <QXmlStreamReader>

#include <cstdio>
#include <tuple>

namespace {

using Cle = std::tuple<QString, QString, QString>; // context, source, comment

// One .ts file's contribution: `code` comes from the file name, and `traductions` holds only
// entries that passed the filter in lit(). A key absent here becomes an empty string in the table.
struct Langue {
    QString code;
    QMap<Cle, QString> traductions;
};

// The messages of `contextes` in one .ts file.
bool lit(const QString& chemin, const QStringList& contextes, Langue& langue, QString& erreur) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) {
        erreur = chemin + QStringLiteral(" : ") + f.errorString();
        return false;
    }
    // The reader pulls from `f` as it parses, so `f` must stay declared before it and outlive it.
    QXmlStreamReader xml(&f);
    QString contexte;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            // Kept across iterations: each message that follows belongs to the last name read.
            contexte = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // Read before the inner loop, which moves the reader past the message's start tag and
            // its attributes.
            const bool pluriel =
                xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
            QString source, commentaire, traduction;
            bool finie = false;
            // Each readElementText() stops on its own child's end tag, so only the message's
            // closing tag ends this loop; atEnd() also stops it on truncated or malformed XML.
            while (!(xml.isEndElement() && xml.name() == QLatin1String("message")) &&
                   !xml.atEnd()) {
                xml.readNext();
                if (!xml.isStartElement())
                    continue;
                if (xml.name() == QLatin1String("source")) {
                    source = xml.readElementText();
                } else if (xml.name() == QLatin1String("comment")) {
                    commentaire = xml.readElementText();
                } else if (xml.name() == QLatin1String("translation")) {
                    // A finished entry has no `type` attribute. It has to be tested before
                    // readElementText() leaves the start tag.
                    finie = xml.attributes().value(QLatin1String("type")).isEmpty();
                    // Child elements, such as a plural's forms, would raise a parse error in the
                    // default mode and reject the whole file, even though plurals are dropped
                    // below.
                    traduction = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                }
            }
            if (contextes.contains(contexte) && !pluriel && finie && !traduction.isEmpty())
                langue.traductions.insert({contexte, source, commentaire}, traduction);
        }
    }
    // A parse error makes atEnd() true, so both loops end quietly; this is where a broken file is
    // told apart from a complete one.
    if (xml.hasError()) {
        erreur =
            QStringLiteral("%1:%2 : %3").arg(chemin).arg(xml.lineNumber()).arg(xml.errorString());
        return false;
    }
    return true;
}

// A C++ literal of the UTF-8 bytes: octal escapes never run into the next character.
QByteArray litteral(const QString& texte) {
    QByteArray s = "\"";
    for (const char c : texte.toUtf8()) {
        // Where plain char is signed, bytes from 0x80 up are negative and would miss the range
        // test. "é" is C3 A9 and comes out as \303\251.
        const auto u = static_cast<unsigned char>(c);
        // Escaping the question mark keeps two in a row from starting a trigraph.
        if (c == '"' || c == '\\' || c == '?') {
            s += '\\';
            s += c;
        } else if (c == '\n') {
            s += "\\n";
        } else if (u < 0x20 || u >= 0x7F) {
            // Backslash, three digits and the final null: the largest byte, 0xFF, gives \377.
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", u);
            s += octal;
        } else {
            s += c;
        }
    }
    return s + '"';
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "Usage : galeries-table-traductions SORTIE.h CONTEXTES FICHIER.ts…\n");
        return 2;
    }
    const QStringList contextes = arguments[2].split(QLatin1Char(','), Qt::SkipEmptyParts);
    QList<Langue> langues;
    // Used as a sorted set: the union of the keys of every language, so a message translated in
    // only one still gets a row. Its order also makes the output the same from one run to the
    // next.
    QMap<Cle, bool> cles;
    for (qsizetype i = 3; i < arguments.size(); ++i) {
        Langue l;
        // lumenar_<code>.ts, as the desktop programs name their translations.
        l.code = QFileInfo(arguments[i]).completeBaseName().section(QLatin1Char('_'), 1);
        QString erreur;
        // An empty code (no underscore in the file name) skips lit() and leaves `erreur` empty,
        // hence the path shown instead. "lumenar_pt_BR.ts" gives "pt_BR".
        if (l.code.isEmpty() || !lit(arguments[i], contextes, l, erreur)) {
            std::fprintf(stderr, "galeries-table-traductions : %s\n",
                         qPrintable(erreur.isEmpty() ? arguments[i] : erreur));
            return 1;
        }
        for (auto it = l.traductions.cbegin(); it != l.traductions.cend(); ++it)
            cles.insert(it.key(), true);
        langues.append(l);
    }
    // Makes the columns independent of the order of the arguments. The codes and each row's
    // translations are both written in this order, so an index means the same language in both.
    std::sort(langues.begin(), langues.end(),
              [](const Langue& a, const Langue& b) { return a.code < b.code; });

    QByteArray h =
        "// Made at build time by galeries-table-traductions from traductions/*.ts.\n"
        "#pragma once\n\n#include <array>\n#include <cstddef>\n#include <string_view>\n\n"
        "namespace galeries::langues::table {\n\n"
        "// French, the texts' own language, first.\n";
    // One more than the files, for French, which takes index 0: files for "en" and "de" give 3 and
    // the codes fr, de, en.
    h += "inline constexpr std::size_t kLangues = " + QByteArray::number(langues.size() + 1) +
         ";\ninline constexpr std::array<std::string_view, kLangues> kCodes{\"fr\"";
    for (const Langue& l : langues)
        h += ", " + litteral(l.code);
    h += "};\n\nstruct Message {\n    std::string_view contexte, source, commentaire;\n"
         "    // By language, French's left empty; empty where there is no translation.\n"
         "    std::array<std::string_view, kLangues> traductions;\n};\n\n";
    h += "inline constexpr std::array<Message, " + QByteArray::number(cles.size()) +
         "> kMessages{{\n";
    for (auto it = cles.cbegin(); it != cles.cend(); ++it) {
        const auto& [contexte, source, commentaire] = it.key();
        h += "    {" + litteral(contexte) + ", " + litteral(source) + ", " + litteral(commentaire) +
             ", {\"\"";
        for (const Langue& l : langues)
            h += ", " + litteral(l.traductions.value(it.key()));
        h += "}},\n";
    }
    h += "}};\n\n} // namespace galeries::langues::table\n";

    QFile ancien(arguments[1]);
    // Leaving an identical header untouched keeps its modification time, so what includes it is
    // not rebuilt. A header that does not exist yet fails to open and is written below.
    if (ancien.open(QIODevice::ReadOnly) && ancien.readAll() == h)
        return 0;
    // Closed before the replacement, since Windows may refuse to replace an open file.
    ancien.close();
    QSaveFile sortie(arguments[1]);
    // QSaveFile writes to a temporary file that commit() puts in place, so a failed or short write
    // leaves the previous header whole.
    if (!sortie.open(QIODevice::WriteOnly) || sortie.write(h) != h.size() || !sortie.commit()) {
        std::fprintf(stderr, "galeries-table-traductions : %s : %s\n", qPrintable(arguments[1]),
                     qPrintable(sortie.errorString()));
        return 1;
    }
    return 0;
}
