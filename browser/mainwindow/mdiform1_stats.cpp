/*
 * Shows the gallery server's statistics in a drawing window whose picture area is hidden, putting
 * up a waiting text before the request and formatting the tags of the answer afterwards.
 */
#include "mdiform1.h"

#include "accesgaleries.h"
#include "balises.h"
#include "catalogue.h"
#include "formgal.h"
#include "plateforme.h"

#include <QApplication>
#include <new>

FormGal* MDIForm1::StatsServeur_Click() {
    // Declared outside the try so that a failed request still returns the window; it stays null
    // when creating the window throws.
    FormGal* f = nullptr;
    try {
        f = new FormGal();
        f->definirTitre(QStringLiteral("Statistiques et infos sur le serveur des galeries"));
        f->Picture1->resize(f->Picture1->width(), 0);
        f->Picture1->hide();
        QPalette p = f->Text1->palette();
        // Gives the text area the colour of a button face instead of that of an input field.
        p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
        f->Text1->setPalette(p);
        f->definirTailleFenetre(13200, 7800);
        f->Form_Resize();
        f->Text1->setPlainText(QStringLiteral("Chargement..."));
        ajouteEnfant(f);
        plateforme::laisserEvenements();
        f->Text1->setPlainText(catalogue::normaliseFinsDeLigne(
            AccesGaleries::Requete(QStringLiteral("aff=cpt&complet=1"))));
        Divers::FormateBalises(f->Text1);
    } catch (const Erreur& e) {
        erreur(e);
    } catch (const std::bad_alloc&) {
        erreur({7, QStringLiteral("Mémoire insuffisante.")});
    }
    return f;
}
