// SPDX-License-Identifier: GPL-3.0-or-later
// zaq: links: the normalisation of a full link (liens::ouvreLien) and the form of a body
// (liens::executeLien), on links any web page can open.
#include "commun.h"
#include "links/liens.h"

namespace {
void verifieForme(const QString& corps) {
    using liens::ActionLien;
    const ActionLien a = liens::analyseCorps(corps);
    const qsizetype barres = corps.count(QLatin1Char('/'));
    switch (a.forme) {
    case ActionLien::Aucune:
    case ActionLien::Statistiques:
        VERIFIE(corps.startsWith(QLatin1Char('|')));
        break;
    case ActionLien::Recherche:
        VERIFIE(corps.startsWith(QLatin1Char('|')) && !a.texte.contains(QLatin1Char('|')));
        VERIFIE(corps.contains(QLatin1Char('|') + a.texte));
        break;
    case ActionLien::Dessin:
        VERIFIE(!corps.startsWith(QLatin1Char('|')) && barres >= 2);
        VERIFIE(a.rubrique.count(QLatin1Char('/')) == 1 && !a.dessin.contains(QLatin1Char('/')));
        VERIFIE(corps.startsWith(a.rubrique + QLatin1Char('/') + a.dessin));
        break;
    case ActionLien::SousCategorie:
        VERIFIE(barres == 1 && a.categorie + QLatin1Char('/') + a.sousCategorie == corps);
        break;
    case ActionLien::Categorie:
        VERIFIE(barres == 0 && a.categorie == corps && !corps.startsWith(QLatin1Char('|')));
        break;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    // A link arrives as UTF-8 on the command line, or typed.
    const QString lien =
        QString::fromUtf8(reinterpret_cast<const char*>(donnees), qsizetype(taille));
    const std::optional<QString> corps = liens::corpsDuLien(lien);
    QString l = lien;
    l.replace(QLatin1Char('\\'), QLatin1Char('/'));
    VERIFIE(corps.has_value() == l.startsWith(QLatin1String("zaq:"), Qt::CaseInsensitive));
    if (corps) {
        VERIFIE(!corps->contains(QLatin1Char('\\')));
        VERIFIE(corps->size() < lien.size());
        // A body with escapes may come decoded (links from web pages); otherwise it is a
        // piece of the link.
        VERIFIE(l.contains(QLatin1Char('%')) || l.contains(*corps));
        verifieForme(*corps);
    }
    // The search window hands bodies straight to liens::executeLien.
    verifieForme(lien);
    return 0;
}
