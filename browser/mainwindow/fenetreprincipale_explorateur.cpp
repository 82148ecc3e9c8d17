// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/fenetredessin.h"
#include "gallery/catalogue.h"
#include "gallery/fichiers.h"
#include "gallery/serveur.h"
#include "mainwindow/fenetreprincipale.h"
#include "mainwindow/modelearbre.h"
#include "platform/boites.h"
#include "platform/plateforme.h"
#include "resources/icones.h"

#include <QPointer>
#include <QTimer>

#include <exception>
#include <utility>

namespace {
// ouvreNoeud tells nodes apart by their tag: this one marks a category, kDessin a drawing, and
// another tag is handed to the server as the identifier of a sub-category to load.
const QString kBase = QStringLiteral("BASE");
const QString kDessin = QStringLiteral("DESSIN");

// A loading step's failure, as the loaders log theirs: logged, never shown.
void journaliseErreur(const QString& description) {
    journalise(QStringLiteral("Erreur : ") + description);
}
} // namespace

// An invalid index has no model, so the cast gives null and the answer is an empty string.
QString etiquetteNoeud(const QModelIndex& n) {
    const auto* m = qobject_cast<const ModeleArbre*>(n.model());
    return m ? m->etiquette(m->indice(n)) : QString();
}

// Node numbers start at 1, and 0 stands for "no node". With five nodes, 5 is returned unchanged
// while 0 and 6 throw, so a stale noeudCourant beyond the end is caught before a node is added
// under it.
long FenetrePrincipale::verifieNoeud(long indice) const {
    if (indice < 1 || indice > modeleArbre_->nombre())
        throw erreurs::indiceHorsLimites();
    return indice;
}

QModelIndex FenetrePrincipale::noeud(long indice) const {
    return modeleArbre_->indexNoeud(verifieNoeud(indice));
}

long FenetrePrincipale::nombreNoeuds() const {
    return modeleArbre_->nombre();
}

long FenetrePrincipale::indiceNoeud(const QModelIndex& n) const {
    return modeleArbre_->indice(n);
}

// Nodes are only ever added as the last child of their parent.
long FenetrePrincipale::ajouteNoeud(long parent, QStringView texte, QStringView etiquette,
                                    int image) {
    return modeleArbre_->ajoute(parent, texte, etiquette, image);
}

// Runs a loader; the nodes it adds under a node the tree shows are handed to the view at the
// end, each parent's in one insertion, in the order they came; also when the loader fails.
void FenetrePrincipale::chargeEnLot(const std::function<void()>& chargement) {
    struct Attache {
        ModeleArbre& m;
        ~Attache() { m.termineLot(); }
    };
    modeleArbre_->commenceLot();
    // Built after commenceLot, so termineLot runs only for a batch that was begun, and before an
    // exception from the loader reaches the caller's catch.
    const Attache attache{*modeleArbre_};
    chargement();
}

void FenetrePrincipale::connecte() {
    modeleArbre_->vide();
    aDeplier_.clear();
    // The root must be the first node added after the model is emptied: recoitCategorie attaches
    // categories to node 1 by number.
    arbre->expand(noeud(ajouteNoeud(0, u"Galeries ZAQ", u"GalZAQ", 3)));
    serveur::definitNomClient(QStringLiteral("Lumenar ASCII"));
    chargeEnLot([this] {
        serveur::chargeCategories([this](QStringView nom, QStringView identifiant) {
            recoitCategorie(nom, identifiant);
        });
    });
    // Reached only when the categories loaded without throwing. ouvreSelection refuses to open
    // anything while this is false.
    connexionEtablie = true;
    afficheInfosGaleries();
}

// The rows form a flat list whose order carries the hierarchy. A row tagged BASE opens a category
// and becomes noeudCourant; the rows after it go under that node until the next BASE. "_Animaux"
// with BASE gives "Animaux" under the root, then " |_Chats" gives "Chats" under "Animaux".
void FenetrePrincipale::recoitCategorie(QStringView nomAffiche, QStringView identifiant) {
    if (catalogue::blanc(identifiant) || catalogue::blanc(nomAffiche))
        return;
    if (identifiant.size() == kBase.size() && identifiant == kBase) {
        const QStringView texte = nomAffiche.startsWith(u'_') ? nomAffiche.sliced(1) : nomAffiche;
        noeudCourant = ajouteNoeud(verifieNoeud(1), texte, kBase, 1);
        return;
    }
    // The length is tested first because the three characters are read by position; a shorter name
    // is kept whole.
    const bool marque = nomAffiche.size() >= 3 && nomAffiche[0] == u' ' && nomAffiche[1] == u'|' &&
                        nomAffiche[2] == u'_';
    ajouteNoeud(verifieNoeud(noeudCourant), marque ? nomAffiche.sliced(3) : nomAffiche, identifiant,
                2);
}

void FenetrePrincipale::recoitDessin(QStringView nomAffiche) {
    // ouvreNoeud sets noeudCourant before the load starts, so each name received lands under the
    // node that was opened.
    const long parent = verifieNoeud(noeudCourant);
    ajouteNoeud(parent, nomAffiche, kDessin, 4);
    // Expanded once the list is in: nothing is painted in between.
    if ((aDeplier_.isEmpty() || aDeplier_.back() != parent) && !aDeplier_.contains(parent) &&
        !arbre->isExpanded(noeud(parent))) {
        aDeplier_.append(parent);
        // Only the step from empty to one entry starts the timer. Fifty drawings arriving under
        // node 7 leave one entry and one pending call.
        if (aDeplier_.size() == 1)
            QTimer::singleShot(0, this, &FenetrePrincipale::deplieNoeuds);
    }
}

// The list is emptied before the first expand, so an entry appended during the loop starts a new
// timer instead of changing the list being walked.
void FenetrePrincipale::deplieNoeuds() {
    // A new Connexion forgets them: the indices still name the nodes they were given for.
    for (const long n : std::exchange(aDeplier_, {}))
        arbre->expand(noeud(n));
}

void FenetrePrincipale::ouvreNoeud(const QModelIndex& n) {
    // An index the model does not know comes back as 0 and is ignored.
    const long i = modeleArbre_->indice(n);
    if (i == 0)
        return;
    const QString etiquette = modeleArbre_->etiquette(i);
    if (etiquette != kBase && etiquette != kDessin) {
        // A sub-category is loaded once per Connexion: when it has no child yet.
        if (modeleArbre_->nombreEnfants(i) == 0) {
            try {
                noeudCourant = i;
                chargeEnLot([&] {
                    serveur::chargeCategorie(etiquette,
                                             [this](QStringView nom) { recoitDessin(nom); });
                });
            } catch (const Erreur& e) {
                journaliseErreur(e.description);
            } catch (const std::exception& e) {
                journaliseErreur(QString::fromLocal8Bit(e.what()));
            }
        }
    } else if (const long parent = modeleArbre_->parentNoeud(i); etiquette == kDessin && parent) {
        // Opening a drawing may run long enough for the tree to be destroyed; the guarded pointer
        // then turns null and the focus step is skipped.
        QPointer<QTreeView> vue = arbre;
        // The section is the parent's tag, not its displayed text, while the drawing is named by
        // its own text.
        ouvreDessin(modeleArbre_->etiquette(parent), modeleArbre_->texte(i));
        if (vue)
            vue->setFocus();
    }
}

// Paints the tree's selection, then hands the keyboard to the tree in this window.
void FenetrePrincipale::donneFocusArbre() {
    plateforme::traiteEvenements();
    arbre->setFocus();
    activateWindow();
}

// Walks the nodes in number order and stops at the first whose text and parent's text both match,
// so "Chats" under "Films" is passed over when "Animaux" is asked for. Returning right after the
// load also means nodes added by it never affect the walk.
void FenetrePrincipale::ouvreSousCategorie(const QString& categorie, const QString& sousCategorie) {
    if (panneauExplorateur->isHidden())
        return;
    const ModeleArbre& m = *modeleArbre_;
    for (long i = 1; i <= m.nombre(); ++i) {
        const long parent = m.parentNoeud(i);
        if (parent == 0 || !m.texteVaut(i, sousCategorie) || !m.texteVaut(parent, categorie))
            continue;
        arbre->setCurrentIndex(noeud(parent));
        arbre->expand(noeud(parent));
        ouvreNoeud(noeud(i));
        donneFocusArbre();
        return;
    }
}

void FenetrePrincipale::ouvreCategorie(const QString& categorie) {
    if (panneauExplorateur->isHidden())
        return;
    const ModeleArbre& m = *modeleArbre_;
    for (long i = 1; i <= m.nombre(); ++i) {
        // The tag test keeps a sub-category or drawing of the same name from being taken for the
        // category.
        if (!m.etiquetteVaut(i, kBase) || !m.texteVaut(i, categorie))
            continue;
        arbre->setCurrentIndex(noeud(i));
        arbre->expand(noeud(i));
        donneFocusArbre();
        return;
    }
}

void FenetrePrincipale::afficheInfosGaleries() {
    try {
        const QStringList morceaux = serveur::chargeInfos().split(QLatin1Char(','));
        // "12,80,4500" reads as 12 categories, 80 sub-categories and 4500 drawings. With fewer
        // than three pieces the panel keeps its text.
        if (morceaux.size() >= 3)
            casesEtat[1]->setText(morceaux[0] + QStringLiteral(" catégories et ") + morceaux[1] +
                                  QStringLiteral(" sous catégories pour un total de ") +
                                  morceaux[2] + QStringLiteral(" dessins !"));
    } catch (const Erreur& e) {
        journaliseErreur(e.description);
    } catch (const std::exception& e) {
        journaliseErreur(QString::fromLocal8Bit(e.what()));
    }
}

FenetreDessin* FenetrePrincipale::ouvreDessin(const QString& rubrique, const QString& dessin) {
    QPointer<FenetreDessin> f;
    try {
        f = new FenetreDessin;
        ajouteEnfant(f);
        // A refused load returns null and leaves the history alone; an Erreur is shown instead,
        // and the window is still returned if it exists.
        if (!f->charge(rubrique, dessin))
            return nullptr;
        ajouteHistorique(f->chemin());
    } catch (const Erreur& e) {
        afficheErreur(e);
    }
    return f;
}

void FenetrePrincipale::ajouteHistorique(const QString& chemin) {
    // ouvreSelection returns at once while this flag is up, so selecting the new entry does not
    // open the same drawing again.
    remplissageListes = true;
    historique->insertItem(0, chemin);
    historique->setCurrentIndex(0);
    remplissageListes = false;
}
