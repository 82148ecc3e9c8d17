#include "mdiform1.h"

#include "accesgaleries.h"
#include "balises.h"
#include "formgal.h"
#include "plateforme.h"

#include <QApplication>
#include <new>

FormGal* MDIForm1::StatsServeur_Click() {
    FormGal* f = nullptr;
    try {
        f = new FormGal();
        f->definirTitre(QStringLiteral("Statistiques et infos sur le serveur des galeries"));
        f->Picture1->resize(f->Picture1->width(), 0);
        f->Picture1->hide();
        QPalette p = f->Text1->palette();
        p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
        f->Text1->setPalette(p);
        f->definirTailleFenetre(13200, 7800);
        f->Form_Resize();
        f->Text1->setPlainText(QStringLiteral("Chargement..."));
        ajouteEnfant(f);
        // The frame gives a new child its own size: the window's size is the whole child's.
        f->definirTailleFenetre(13200, 7800);
        plateforme::laisserEvenements();
        QString texte = AccesGaleries::Requete(QStringLiteral("aff=cpt&complet=1"));
        texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        texte.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        f->Text1->setPlainText(texte);
        Divers::FormateBalises(f->Text1);
    } catch (const Erreur& e) {
        erreur(e);
    } catch (const std::bad_alloc&) {
        erreur({7, QStringLiteral("Mémoire insuffisante.")});
    }
    return f;
}
