#include "mainwindow/fenetreprincipale.h"

#include "drawing/fenetredessin.h"
#include "gallery/catalogue.h"
#include "gallery/serveur.h"
#include "links/balises.h"
#include "platform/plateforme.h"

#include <QApplication>
#include <new>

FenetreDessin* FenetrePrincipale::ouvreStatistiques() {
    FenetreDessin* f = nullptr;
    try {
        f = new FenetreDessin();
        f->definitTitre(QStringLiteral("Statistiques et infos sur le serveur des galeries"));
        f->barreOutils->resize(f->barreOutils->width(), 0);
        f->barreOutils->hide();
        QPalette p = f->zoneDessin->palette();
        p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
        f->zoneDessin->setPalette(p);
        f->definitTailleFenetre(13200, 7800);
        f->disposeControles();
        f->zoneDessin->setPlainText(QStringLiteral("Chargement..."));
        ajouteEnfant(f);
        plateforme::traiteEvenements();
        balises::affiche(f->zoneDessin, catalogue::normaliseFinsDeLigne(serveur::interroge(
                                            QStringLiteral("aff=cpt&complet=1"))));
    } catch (const Erreur& e) {
        afficheErreur(e);
    } catch (const std::bad_alloc&) {
        afficheErreur({7, QStringLiteral("Mémoire insuffisante.")});
    }
    return f;
}
