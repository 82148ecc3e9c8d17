#include "drawing/fenetredessin.h"
#include "gallery/catalogue.h"
#include "gallery/fichiers.h"
#include "gallery/serveur.h"
#include "mainwindow/fenetreprincipale.h"
#include "mainwindow/noeudarbre.h"
#include "platform/boites.h"
#include "platform/plateforme.h"
#include "resources/icones.h"

#include <QPointer>
#include <QTimer>

#include <exception>
#include <utility>

namespace {
const QString kBase = QStringLiteral("BASE");
const QString kDessin = QStringLiteral("DESSIN");

// A loading step's failure, as the loaders log theirs: logged, never shown.
void journaliseErreur(const QString& description) {
    journalise(QStringLiteral("Erreur : ") + description);
}
} // namespace

QString etiquetteNoeud(const QTreeWidgetItem* n) {
    const auto* noeud =
        n && n->type() == NoeudArbre::kType ? static_cast<const NoeudArbre*>(n) : nullptr;
    return noeud ? noeud->etiquette() : QString();
}

QTreeWidgetItem* FenetrePrincipale::noeud(long indice) const {
    if (indice < 1 || indice > long(noeuds_.size()))
        throw erreurs::indiceHorsLimites();
    return noeuds_[size_t(indice - 1)];
}

long FenetrePrincipale::indiceNoeud(const QTreeWidgetItem* n) const {
    return n && n->type() == NoeudArbre::kType ? static_cast<const NoeudArbre*>(n)->indice() : 0;
}

// Nodes are only ever added as the last child of their parent. During a load, a node whose
// parent is in the tree waits in lot_ and the nodes under it are built outside the tree: the
// view then takes each parent's new children in one insertion instead of one per node.
QTreeWidgetItem* FenetrePrincipale::ajouteNoeud(QTreeWidgetItem* parent, const QString& texte,
                                                const QString& etiquette, int image) {
    auto* n = new NoeudArbre(texte, etiquette, long(noeuds_.size() + 1), &icones::arbre(image));
    noeuds_.push_back(n);
    if (parent && !parent->treeWidget()) {
        parent->addChild(n); // built outside the tree: no view to tell
    } else if (enLot_) {
        if (lot_.empty() || lot_.back().first != parent)
            lot_.emplace_back(parent, QList<QTreeWidgetItem*>());
        lot_.back().second.append(n);
    } else if (parent) {
        parent->addChild(n);
    } else {
        arbre->addTopLevelItem(n);
    }
    return n;
}

// Runs a loader, then hands the nodes it built to the tree, each parent's in one insertion, in
// the order they came; also when the loader fails.
void FenetrePrincipale::chargeEnLot(const std::function<void()>& chargement) {
    struct Attache {
        FenetrePrincipale& f;
        ~Attache() {
            f.enLot_ = false;
            for (auto& [parent, enfants] : std::exchange(f.lot_, {})) {
                if (parent)
                    parent->addChildren(enfants);
                else
                    f.arbre->addTopLevelItems(enfants);
            }
        }
    };
    enLot_ = true;
    const Attache attache{*this};
    chargement();
}

void FenetrePrincipale::connecte() {
    arbre->clear();
    noeuds_.clear();
    aDeplier_.clear();
    ajouteNoeud(nullptr, QStringLiteral("Galeries ZAQ"), QStringLiteral("GalZAQ"), 3)
        ->setExpanded(true);
    serveur::definitNomClient(QStringLiteral("Lumenar ASCII"));
    chargeEnLot([this] {
        serveur::chargeCategories([this](QStringView nom, QStringView identifiant) {
            recoitCategorie(nom, identifiant);
        });
    });
    connexionEtablie = true;
    afficheInfosGaleries();
}

void FenetrePrincipale::recoitCategorie(QStringView nomAffiche, QStringView identifiant) {
    if (catalogue::rogneEspaces(identifiant).isEmpty() ||
        catalogue::rogneEspaces(nomAffiche).isEmpty())
        return;
    if (identifiant == kBase) {
        const QStringView texte =
            nomAffiche.startsWith(QLatin1Char('_')) ? nomAffiche.mid(1) : nomAffiche;
        QTreeWidgetItem* n = ajouteNoeud(noeud(1), texte.toString(), kBase, 1);
        noeudCourant = indiceNoeud(n);
        return;
    }
    const QStringView texte =
        nomAffiche.startsWith(QLatin1String(" |_")) ? nomAffiche.mid(3) : nomAffiche;
    QTreeWidgetItem* parent = noeud(noeudCourant);
    ajouteNoeud(parent, texte.toString(), identifiant.toString(), 2);
}

void FenetrePrincipale::recoitDessin(const QString& nomAffiche) {
    QTreeWidgetItem* parent = noeud(noeudCourant);
    ajouteNoeud(parent, nomAffiche, kDessin, 4);
    // Expanded once the list is in: the view re-indexes its rows at every insertion under an
    // open node, which made a long list quadratic. Nothing is painted in between.
    if (!parent->isExpanded() && !aDeplier_.contains(parent)) {
        aDeplier_.append(parent);
        if (aDeplier_.size() == 1)
            QTimer::singleShot(0, this, &FenetrePrincipale::deplieNoeuds);
    }
}

void FenetrePrincipale::deplieNoeuds() {
    const QList<QTreeWidgetItem*> noeuds = std::exchange(aDeplier_, {});
    for (QTreeWidgetItem* n : noeuds)
        n->setExpanded(true);
}

void FenetrePrincipale::ouvreNoeud(QTreeWidgetItem* n) {
    if (!n)
        return;
    const QString etiquette = etiquetteNoeud(n);
    if (etiquette != kBase && etiquette != kDessin) {
        // A sub-category is loaded once per Connexion: when it has no child yet.
        if (n->childCount() == 0) {
            try {
                noeudCourant = indiceNoeud(n);
                chargeEnLot([&] {
                    serveur::chargeCategorie(etiquette,
                                             [this](const QString& nom) { recoitDessin(nom); });
                });
            } catch (const Erreur& e) {
                journaliseErreur(e.description);
            } catch (const std::exception& e) {
                journaliseErreur(QString::fromLocal8Bit(e.what()));
            }
        }
    } else if (etiquette == kDessin && n->parent()) {
        QPointer<QTreeWidget> vue = arbre;
        ouvreDessin(etiquetteNoeud(n->parent()), n->text(0));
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

void FenetrePrincipale::ouvreSousCategorie(const QString& categorie, const QString& sousCategorie) {
    if (panneauExplorateur->isHidden())
        return;
    for (long i = 1; i <= nombreNoeuds(); ++i) {
        QTreeWidgetItem* n = noeud(i);
        QTreeWidgetItem* parent = n->parent();
        if (n->text(0) != sousCategorie || !parent || parent->text(0) != categorie)
            continue;
        arbre->setCurrentItem(parent);
        parent->setExpanded(true);
        ouvreNoeud(n);
        donneFocusArbre();
        return;
    }
}

void FenetrePrincipale::ouvreCategorie(const QString& categorie) {
    if (panneauExplorateur->isHidden())
        return;
    for (long i = 1; i <= nombreNoeuds(); ++i) {
        QTreeWidgetItem* n = noeud(i);
        if (etiquetteNoeud(n) != kBase || n->text(0) != categorie)
            continue;
        arbre->setCurrentItem(n);
        n->setExpanded(true);
        donneFocusArbre();
        return;
    }
}

void FenetrePrincipale::afficheInfosGaleries() {
    try {
        const QStringList morceaux = serveur::chargeInfos().split(QLatin1Char(','));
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
        if (!f->charge(rubrique, dessin))
            return nullptr;
        ajouteHistorique(f->chemin());
    } catch (const Erreur& e) {
        afficheErreur(e);
    }
    return f;
}

void FenetrePrincipale::ajouteHistorique(const QString& chemin) {
    remplissageListes = true;
    historique->insertItem(0, chemin);
    historique->setCurrentIndex(0);
    remplissageListes = false;
}
