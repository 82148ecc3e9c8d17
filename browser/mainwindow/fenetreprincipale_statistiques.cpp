// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/fenetreprincipale.h"
#include "statistics/fenetrestatistiques.h"

#include <QPointer>

#include <new>

FenetreStatistiques* FenetrePrincipale::ouvreStatistiques() {
    // Null when the user closed it while it loaded.
    QPointer<FenetreStatistiques> f;
    try {
        f = new FenetreStatistiques;
        ajouteEnfant(f);
        f->charge();
    } catch (const Erreur& e) {
        afficheErreur(e);
    } catch (const std::bad_alloc&) {
        afficheErreur({7, QStringLiteral("Mémoire insuffisante.")});
    }
    return f;
}
