// SPDX-License-Identifier: GPL-3.0-or-later
#include "links/protocole.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStringList>

#include <cstdio>

namespace protocole {

namespace {
const QString kTypeMime = QStringLiteral("x-scheme-handler/zaq");
const QString kGroupeDefauts = QStringLiteral("[Default Applications]");

// An XDG base folder: the variable when it holds an absolute path, else the default below home.
QString dossierXdg(const char* variable, const QString& defautSousHome) {
    const QString v = qEnvironmentVariable(variable);
    if (!v.isEmpty() && QDir::isAbsolutePath(v))
        return v;
    return QDir::homePath() + QLatin1Char('/') + defautSousHome;
}

// Replaces the file whole, and only when its content changes: another program may be writing
// mimeapps.list too, and an identical rewrite would only widen that window.
void ecritSiDifferent(const QString& chemin, const QByteArray& contenu) {
    QFile actuel(chemin);
    if (actuel.open(QIODevice::ReadOnly) && actuel.readAll() == contenu)
        return;
    actuel.close();
    if (!QDir().mkpath(QFileInfo(chemin).absolutePath()))
        return;
    QSaveFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        return;
    if (f.write(contenu) != contenu.size()) {
        f.cancelWriting();
        return;
    }
    f.commit();
}

QString cle(const QString& ligne) {
    const qsizetype egal = ligne.indexOf(QLatin1Char('='));
    return egal < 0 ? QString() : ligne.left(egal).trimmed();
}

// The executable itself when its path needs no quoting, else the link to it, pointed at it
// again (a new link renamed over the old one); the executable when the link cannot be made.
QString cheminSansGuillemets(const QString& executable) {
    const QString lien = cheminLien();
    if (argumentExec(executable) == executable || argumentExec(lien) != lien)
        return executable;
    const QFileInfo actuel(lien);
    if (actuel.isSymLink() && actuel.symLinkTarget() == QFileInfo(executable).absoluteFilePath())
        return lien;
    if (!QDir().mkpath(actuel.absolutePath()))
        return executable;
    const QString nouveau = lien + QStringLiteral(".nouveau");
    QFile::remove(nouveau);
    if (!QFile::link(executable, nouveau))
        return executable;
    if (std::rename(QFile::encodeName(nouveau).constData(), QFile::encodeName(lien).constData()) !=
        0) {
        QFile::remove(nouveau);
        return executable;
    }
    return lien;
}

bool estGroupe(const QString& ligne) {
    const QString t = ligne.trimmed();
    return t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'));
}

// An entry of this name in the system data folders, as a package installs it.
bool trouveEntreeInstallee() {
    QString dossiers = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dossiers.isEmpty())
        dossiers = QStringLiteral("/usr/local/share/:/usr/share/");
    for (const QString& d : dossiers.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(d) &&
            QFileInfo(d + QStringLiteral("/applications/") + nomEntreeBureau()).isFile())
            return true;
    return false;
}

// A hidden registration of the scheme, as this browser writes it (any version, any program):
// not a menu entry of its own.
bool estNotreEntree(const QString& contenu) {
    const QStringList lignes = contenu.split(QLatin1Char('\n'));
    return lignes.contains(QStringLiteral("NoDisplay=true")) &&
           lignes.contains(QStringLiteral("MimeType=x-scheme-handler/zaq;"));
}

// The user's entry, which hides an entry of the same name in the system folders. Beside an
// installed entry there is none (one written before goes); an entry the user put there
// (cmake --install under ~/.local) is left as it is.
void ecritEntreeUtilisateur(const QString& chemin, const QString& executable) {
    QFile actuelle(chemin);
    const bool existe = actuelle.exists();
    const bool notre = existe && actuelle.open(QIODevice::ReadOnly) &&
                       estNotreEntree(QString::fromUtf8(actuelle.readAll()));
    actuelle.close();
    if (trouveEntreeInstallee()) {
        if (notre)
            actuelle.remove();
        return;
    }
    if (!existe || notre)
        ecritSiDifferent(chemin, entreeBureau(cheminSansGuillemets(executable)).toUtf8());
}
} // namespace

QString nomEntreeBureau() {
    return QStringLiteral("lumenar-ascii.desktop");
}

QString cheminLien() {
    return dossierXdg("XDG_DATA_HOME", QStringLiteral(".local/share")) +
           QStringLiteral("/lumenar-ascii/lumenar-ascii");
}

QString argumentExec(const QString& argument) {
    static const QString reserves = QStringLiteral(" \t\n\r\"'\\><~|&;$*?#()`");
    bool guillemets = argument.isEmpty();
    for (QChar c : argument)
        if (reserves.contains(c))
            guillemets = true;
    QString cite;
    if (guillemets)
        cite += QLatin1Char('"');
    for (QChar c : argument) {
        if (guillemets && (c == QLatin1Char('"') || c == QLatin1Char('`') ||
                           c == QLatin1Char('$') || c == QLatin1Char('\\')))
            cite += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            cite += QLatin1Char('%');
        cite += c;
    }
    if (guillemets)
        cite += QLatin1Char('"');
    // The key file's own escapes are undone before the quoting is.
    QString valeur;
    for (QChar c : cite) {
        if (c == QLatin1Char('\\'))
            valeur += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\t'))
            valeur += QStringLiteral("\\t");
        else if (c == QLatin1Char('\n'))
            valeur += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            valeur += QStringLiteral("\\r");
        else
            valeur += c;
    }
    return valeur;
}

QString entreeBureau(const QString& executable) {
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Lumenar ASCII\n"
                          "Exec=%1 %u\n"
                          "MimeType=x-scheme-handler/zaq;\n"
                          "NoDisplay=true\n"
                          // The launcher then gives the start an activation token or a
                          // startup id, which lets the running window take the focus.
                          "StartupNotify=true\n")
        .arg(argumentExec(executable));
}

QString mimeappsAvecDefaut(const QString& ancien) {
    const QString notreLigne = kTypeMime + QLatin1Char('=') + nomEntreeBureau() + QLatin1Char(';');
    QStringList lignes = ancien.split(QLatin1Char('\n'));
    // A file that ends with a line break splits into a last empty piece.
    const bool finParSaut = ancien.isEmpty() || ancien.endsWith(QLatin1Char('\n'));
    if (finParSaut)
        lignes.removeLast();

    bool dansDefauts = false;
    bool remplace = false;
    qsizetype finPremierGroupe = -1; // after the last entry of the first defaults group
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const QString& l = lignes[i];
        if (estGroupe(l)) {
            const bool etait = dansDefauts;
            dansDefauts = l.trimmed() == kGroupeDefauts;
            if (dansDefauts && !etait && finPremierGroupe < 0)
                finPremierGroupe = i + 1;
            continue;
        }
        if (!dansDefauts)
            continue;
        if (cle(l) == kTypeMime) {
            // Keeps a CR of a file written with CR LF.
            lignes[i] =
                notreLigne + (l.endsWith(QLatin1Char('\r')) ? QStringLiteral("\r") : QString());
            remplace = true;
        }
    }
    if (!remplace) {
        if (finPremierGroupe >= 0) {
            lignes.insert(finPremierGroupe, notreLigne);
        } else {
            if (!lignes.isEmpty() && !lignes.last().trimmed().isEmpty())
                lignes.append(QString());
            lignes.append(kGroupeDefauts);
            lignes.append(notreLigne);
        }
    }
    return lignes.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void enregistre(const QString& executable) {
#ifdef Q_OS_WIN
    // The per-user form of the same registration.
    QSettings r(QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes\\zaq"),
                QSettings::NativeFormat);
    const QString exe = QDir::toNativeSeparators(executable);
    r.setValue(QStringLiteral("Default"), QStringLiteral("URL:ZAQ Galeries Protocol"));
    r.setValue(QStringLiteral("URL Protocol"), QString());
    r.setValue(QStringLiteral("DefaultIcon/Default"), exe + QStringLiteral(",1"));
    r.setValue(QStringLiteral("Shell/Default"), QStringLiteral("open"));
    r.setValue(QStringLiteral("Shell/open/command/Default"),
               QLatin1Char('"') + exe + QStringLiteral("\" \"%1\""));
    r.sync();
#else
    const QString applications = dossierXdg("XDG_DATA_HOME", QStringLiteral(".local/share")) +
                                 QStringLiteral("/applications");
    ecritEntreeUtilisateur(applications + QLatin1Char('/') + nomEntreeBureau(), executable);

    const QString mimeapps =
        dossierXdg("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("/mimeapps.list");
    QFile f(mimeapps);
    QByteArray ancien;
    if (f.exists()) {
        // An unreadable file is left alone rather than replaced by ours alone.
        if (!f.open(QIODevice::ReadOnly))
            return;
        ancien = f.readAll();
        f.close();
    }
    ecritSiDifferent(mimeapps, mimeappsAvecDefaut(QString::fromUtf8(ancien)).toUtf8());
#endif
}

void enregistre() {
    const QString exe = QCoreApplication::applicationFilePath();
    if (!exe.isEmpty())
        enregistre(exe);
}

} // namespace protocole
