// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/demarreur.h"

#include "platform/reglages.h"
#include "texte.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace demarreur {

namespace {
// Programs are checked, then started detached, or handed to a replaceable hook held in a static; a
// failure at either step becomes the same Erreur. ouvreDansEditeur() picks the program and relies
// on demarre() for the rest.
Enregistreur& crochet() {
    static Enregistreur e;
    return e;
}
} // namespace

void remplace(Enregistreur e) {
    // An empty function brings real starts back.
    crochet() = std::move(e);
}

namespace {
// A program named by a path must be an executable file; a bare name is looked up on PATH.
bool executable(const QString& programme) {
    if (programme.isEmpty())
        return false;
    if (programme.contains(QLatin1Char('/'))) {
        const QFileInfo f(programme);
        // A directory can carry the executable bit too, hence the isFile() test.
        return f.isFile() && f.isExecutable();
    }
    return !QStandardPaths::findExecutable(programme).isEmpty();
}
} // namespace

void demarre(const QString& programme, const QStringList& arguments) {
    bool ok = executable(programme);
    // The check comes before the hook, so a missing program throws even when starts are only
    // recorded.
    if (ok && crochet())
        ok = crochet()(programme, arguments);
    else if (ok)
        ok = QProcess::startDetached(programme, arguments);
    if (!ok)
        throw Erreur{
            erreurs::kFichierIntrouvable,
            QCoreApplication::translate("demarreur", "Impossible de lancer le programme « %1 ».")
                .arg(programme)};
}

void ouvreDansEditeur(const QString& chemin) {
    const QString editeur = reglages::lit(QStringLiteral("Lumenar"), QStringLiteral("BlocNotes"));
    // The whole setting is one program name: it is trimmed, not split into arguments.
    demarre(editeur.trimmed().isEmpty() ? QStringLiteral("xdg-open") : editeur.trimmed(), {chemin});
}

} // namespace demarreur
