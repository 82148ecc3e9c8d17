// SPDX-License-Identifier: GPL-3.0-or-later
#include "links/liens.h"

#include "platform/boites.h"
#include "platform/hote.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <QStringList>

namespace liens {

namespace {
// Gives the value of one hexadecimal digit, or -1 for any other byte. Setting bit 0x20 folds ASCII
// capitals onto small letters: 'C' (0x43) becomes 0x63, hence 12.
int chiffreHexa(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
        return (c | 0x20) - 'a' + 10;
    return -1;
}

// A web browser hands a link over percent-encoded (UTF-8): "F%C3%AAtes%20et%20saisons/...".
// Only a body that decodes to valid UTF-8 is taken decoded; "100% coton" stays as it is.
QString sansEchappements(const QString& corps) {
    if (!corps.contains(QLatin1Char('%')))
        return corps;
    // Works on UTF-8 bytes, so accents typed as they are and escaped ones can mix in one body.
    const QByteArray source = corps.toUtf8();
    QByteArray octets;
    octets.reserve(source.size());
    for (qsizetype i = 0; i < source.size(); ++i) {
        // An escape needs two characters after the '%': a body ending in "%4" gets -1 here and is
        // copied unchanged.
        const int haut = i + 2 < source.size() ? chiffreHexa(source[i + 1]) : -1;
        const int bas = i + 2 < source.size() ? chiffreHexa(source[i + 2]) : -1;
        if (source[i] == '%' && haut >= 0 && bas >= 0) {
            // "%C3" gives 12 * 16 + 3 = 195, one byte of a sequence that is decoded only once all
            // are gathered.
            octets += static_cast<char>(haut * 16 + bas);
            i += 2;
        } else {
            octets += source[i];
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decode = utf8.decode(octets);
    // All or nothing: a single invalid byte, such as "%FF", returns the whole body with its
    // escapes as written.
    return utf8.hasError() ? corps : decode;
}
} // namespace

std::optional<QString> corpsDuLien(const QString& lien) {
    QString l = lien;
    l.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString minuscule = l.toLower();
    QString corps;
    if (minuscule.startsWith(QLatin1String("zaq://")))
        corps = l.mid(l.indexOf(QLatin1String("://")) + 3);
    else if (minuscule.startsWith(QLatin1String("zaq:")))
        corps = l.mid(l.indexOf(QLatin1Char(':')) + 1);
    else
        return std::nullopt;
    // After decoding, as an escaped backslash is one too.
    corps = sansEchappements(corps);
    corps.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "A/B/" would otherwise split into three fields and ask for a drawing without a name. It also
    // comes before the extension test, which looks at the very end.
    if (corps.endsWith(QLatin1Char('/')))
        corps.chop(1);
    // Only a drawing's file name loses its extension; "a/b.txt" names a sub-category.
    if (corps.endsWith(QLatin1String(".txt")) && corps.count(QLatin1Char('/')) >= 2)
        corps.chop(4);
    return corps;
}

ActionLien analyseCorps(const QString& corps) {
    ActionLien a;
    if (corps.startsWith(QLatin1Char('|'))) {
        // The leading bar makes field 0 empty: "|rech|chat" splits into "", "rech" and "chat".
        const QStringList champs = corps.split(QLatin1Char('|'));
        const QString commande = champs.value(1).toLower();
        if (commande == QLatin1String("stats_serveur")) {
            a.forme = ActionLien::Statistiques;
        } else if (commande == QLatin1String("rech") && champs.size() >= 3) {
            a.forme = ActionLien::Recherche;
            // The text stops at the next bar: "|rech|a|b" searches for "a".
            a.texte = champs[2];
        }
        return a;
    }
    // Fields past the third are ignored: "a/b/c/d" gives rubrique "a/b" and dessin "c".
    const QStringList champs = corps.split(QLatin1Char('/'));
    if (champs.size() >= 3) {
        a.forme = ActionLien::Dessin;
        a.rubrique = champs[0] + QLatin1Char('/') + champs[1];
        a.dessin = champs[2];
    } else if (champs.size() == 2) {
        a.forme = ActionLien::SousCategorie;
        a.categorie = champs[0];
        a.sousCategorie = champs[1];
    } else {
        a.forme = ActionLien::Categorie;
        a.categorie = corps;
    }
    return a;
}

void ouvreLien(const QString& lien) {
    const std::optional<QString> corps = corpsDuLien(lien);
    if (!corps) {
        boites::message(fenetreHote(), QMessageBox::Critical, boites::titreApplication(),
                        QCoreApplication::translate("liens", "Syntaxe du lien incorrecte !"));
        return;
    }
    executeLien(*corps);
}

void executeLien(const QString& corps) {
    // Without an active Hote the link is dropped silently, before anything is logged.
    Hote* h = Hote::actif();
    if (!h)
        return;
    try {
        journalise(
            QCoreApplication::translate("liens", "Exécution du lien 'zaq://%1'...").arg(corps));
        const ActionLien a = analyseCorps(corps);
        switch (a.forme) {
        case ActionLien::Statistiques:
            h->ouvreStatistiques();
            break;
        case ActionLien::Recherche:
            h->cherche(a.texte);
            break;
        case ActionLien::Dessin:
            h->ouvreDessin(a.rubrique, a.dessin);
            break;
        case ActionLien::SousCategorie:
            h->ouvreSousCategorie(a.categorie, a.sousCategorie);
            break;
        case ActionLien::Categorie:
            h->ouvreCategorie(a.categorie);
            break;
        // An unknown command shows no message, and the log still gets both lines.
        case ActionLien::Aucune:
            break;
        }
        // The window may have closed while events ran.
        journalise(QCoreApplication::translate("liens", "Lien exécuté."));
    } catch (const Erreur& e) {
        boites::erreur(fenetreHote(), e, QCoreApplication::translate("liens", "[LIEN]Erreur n°"));
    }
}

} // namespace liens
