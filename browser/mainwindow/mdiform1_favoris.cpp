/*
 * Reopens drawings from the history (Combo1[0]) and the favourites (Combo1[1]), and keeps the
 * favourites in a text file, one path per line. Both lists hold paths in the form DLDessin writes,
 * and bFocus silences their click handler while code changes them.
 */
#include "mdiform1.h"

#include "globaux.h"

#include <QFile>
#include <QRegularExpression>

namespace {
QString cheminFavoris() {
    return sCheminFichiers + QStringLiteral("favoris.ini");
}
} // namespace

void MDIForm1::Combo1_Click(int Index) {
    if (Index < 0 || Index > 1)
        return;
    QComboBox* liste = Combo1[size_t(Index)];
    // bFocus is set while a list is being filled by code; such a change must not open a drawing.
    if (liste->currentText().isEmpty() || liste->currentIndex() < 0 || bFocus)
        return;
    try {
        if (!bConnecte)
            throw erreurs::nonConnecte();
        // "A > B > C" becomes DLDessin("A/B", "C"); fewer than three pieces is reported as an
        // index error.
        const QStringList pieces = liste->currentText().split(
            QStringLiteral(" > "), Qt::KeepEmptyParts, Qt::CaseInsensitive);
        if (pieces.size() < 3)
            throw erreurs::indiceHorsLimites();
        DLDessin(pieces[0] + QLatin1Char('/') + pieces[1], pieces[2]);
    } catch (const Erreur& e) {
        erreur(e);
    }
}

void MDIForm1::Command2_Click(int Index) {
    Combo1_Click(Index);
}

void MDIForm1::ChargeFavoris() {
    // Held until the end, since selecting the first entry would otherwise count as a user's
    // choice.
    bFocus = true;
    QFile f(cheminFavoris());
    // A missing or unreadable file is normal: the list simply starts empty.
    if (f.open(QIODevice::ReadOnly)) {
        static const QRegularExpression finDeLigne(QStringLiteral("\r\n|\r|\n"));
        const QStringList lignes = texte::depuisAnsi(f.readAll()).split(finDeLigne);
        f.close();
        // The file holds the list top to bottom, as SauveFavoris wrote it.
        for (const QString& l : lignes) {
            const QString entree = l.trimmed();
            if (!entree.isEmpty())
                Combo1[1]->addItem(entree);
        }
        if (Combo1[1]->count() > 0)
            Combo1[1]->setCurrentIndex(0);
    }
    bFocus = false;
}

void MDIForm1::SauveFavoris() {
    try {
        QString contenu;
        // Every entry ends with a line break, so the file's last piece is empty when split;
        // ChargeFavoris skips it.
        for (int i = 0; i < Combo1[1]->count(); ++i)
            contenu += Combo1[1]->itemText(i) + QStringLiteral("\r\n");
        fichiers::remplace(cheminFavoris(), contenu);
    } catch (const Erreur& e) {
        erreur(e);
    }
}
