#include "demarreur.h"

#include "reglages.h"
#include "texte.h"

#include <QProcess>

namespace demarreur {

namespace {
Enregistreur& crochet() {
    static Enregistreur e;
    return e;
}
} // namespace

void remplacer(Enregistreur e) {
    crochet() = std::move(e);
}

void demarrer(const QString& programme, const QStringList& arguments) {
    bool ok = false;
    if (crochet())
        ok = crochet()(programme, arguments);
    else
        ok = !programme.isEmpty() && QProcess::startDetached(programme, arguments);
    if (!ok)
        throw Erreur{erreurs::kFichierIntrouvable,
                     QStringLiteral("Impossible de lancer le programme « %1 ».").arg(programme)};
}

void editeurTexte(const QString& chemin) {
    const QString editeur = reglages::lire(QStringLiteral("Lumenar"), QStringLiteral("BlocNotes"));
    demarrer(editeur.trimmed().isEmpty() ? QStringLiteral("xdg-open") : editeur.trimmed(),
             {chemin});
}

} // namespace demarreur
