// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/explorateur.h"

#include "gallery/catalogue.h"
#include "gallery/serveur.h"
#include "mainwindow/modelearbre.h"
#include "platform/hote.h"
#include "platform/plateforme.h"
#include "texte.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <exception>
#include <utility>

using plateforme::place;
using plateforme::px;

namespace {
const QString kBase = QStringLiteral("BASE");
const QString kDessin = QStringLiteral("DESSIN");

// A loading step's failure, as the loaders log theirs: logged, never shown.
void journaliseErreur(const QString& description) {
    journalise(QCoreApplication::translate("serveur", "Erreur : %1").arg(description));
}
} // namespace

QString etiquetteNoeud(const QModelIndex& n) {
    const auto* m = qobject_cast<const ModeleArbre*>(n.model());
    return m ? m->etiquette(m->indice(n)) : QString();
}

Explorateur::Explorateur(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("panneauExplorateur"));
    setFixedWidth(px(3615));
    boutonConnexion = new QPushButton(tr("Connexion"), this);
    place(boutonConnexion, 120, 200, 1575, 315);
    connect(boutonConnexion, &QPushButton::clicked, this, &Explorateur::connecte);
    boutonStatistiques = new QPushButton(tr("Stats serveur"), this);
    place(boutonStatistiques, 1920, 200, 1575, 315);
    connect(boutonStatistiques, &QPushButton::clicked, this, &Explorateur::statistiquesDemandees);
    champRecherche = new QLineEdit(tr("Recherche"), this);
    champRecherche->setAccessibleName(tr("Recherche"));
    place(champRecherche, 120, 600, 2655, 285);
    champRecherche->installEventFilter(this);
    // Enter starts a search only while the box has the focus.
    connect(champRecherche, &QLineEdit::returnPressed, this, &Explorateur::rechercheDemandee);
    boutonRecherche = new QPushButton(tr("OK"), this);
    boutonRecherche->setAccessibleName(tr("OK (recherche)"));
    place(boutonRecherche, 2880, 600, 495, 255);
    connect(boutonRecherche, &QPushButton::clicked, this, &Explorateur::rechercheDemandee);
    modeleArbre_ = new ModeleArbre(this);
    arbre = new QTreeView(this);
    arbre->setAccessibleName(tr("Galeries"));
    arbre->setHeaderHidden(true);
    arbre->setIconSize(QSize(16, 16));
    arbre->setModel(modeleArbre_);
    place(arbre, 120, 1080, 3375, 4935);
    // A double-click is one node click: its second half opens nothing more. Activation
    // counts only from the keyboard (Enter); the mouse's clicks are the clicks.
    vueArbre_ = arbre->viewport();
    vueArbre_->installEventFilter(this);
    arbre->installEventFilter(this);
    connect(arbre, &QTreeView::clicked, this, [this](const QModelIndex& n) {
        if (!doubleClicArbre_)
            ouvreNoeud(n);
    });
    connect(arbre, &QTreeView::activated, this, [this](const QModelIndex& n) {
        if (!sourisArbre_)
            ouvreNoeud(n);
    });
    const std::pair<QObject*, const char*> noms[] = {
        {boutonConnexion, "boutonConnexion"},
        {boutonStatistiques, "boutonStatistiques"},
        {champRecherche, "champRecherche"},
        {boutonRecherche, "boutonRecherche"},
        {arbre, "arbre"},
    };
    for (const auto& [controle, nom] : noms)
        controle->setObjectName(QLatin1String(nom));
}

QString Explorateur::texteRecherche() const {
    return champRecherche->text();
}

void Explorateur::definitTexteRecherche(const QString& texte) {
    champRecherche->setText(texte);
}

bool Explorateur::arbreAjuste() const {
    return arbre->height() == height() - arbre->y() - px(50);
}

void Explorateur::ajusteArbre() {
    const int hauteur = height() - arbre->y() - px(50);
    if (hauteur >= 0)
        arbre->resize(arbre->width(), hauteur);
}

long Explorateur::verifieNoeud(long indice) const {
    if (indice < 1 || indice > modeleArbre_->nombre())
        throw erreurs::indiceHorsLimites();
    return indice;
}

QModelIndex Explorateur::noeud(long indice) const {
    return modeleArbre_->indexNoeud(verifieNoeud(indice));
}

// Nodes are only ever added as the last child of their parent.
long Explorateur::ajouteNoeud(long parent, QStringView texte, QStringView etiquette, int image) {
    return modeleArbre_->ajoute(parent, texte, etiquette, image);
}

// Runs a loader; the nodes it adds under a node the tree shows are handed to the view at the
// end, each parent's in one insertion, in the order they came; also when the loader fails.
void Explorateur::chargeEnLot(const std::function<void()>& chargement) {
    struct Attache {
        ModeleArbre& m;
        ~Attache() { m.termineLot(); }
    };
    modeleArbre_->commenceLot();
    const Attache attache{*modeleArbre_};
    chargement();
}

void Explorateur::connecte() {
    modeleArbre_->vide();
    aDeplier_.clear();
    arbre->expand(noeud(ajouteNoeud(0, tr("Galeries ZAQ"), u"GalZAQ", 3)));
    serveur::definitNomClient(QStringLiteral("Lumenar ASCII"));
    // A first Connexion refused most often means no gallery was chosen yet.
    if (!connexionEtablie_)
        serveur::telechargeur().conseillePourLaSuite(
            //: Added after the refusal's log line: the menu and item as they read.
            tr(" Pour choisir une autre galerie : menu Serveur, Galerie..."));
    chargeEnLot([this] {
        serveur::chargeCategories([this](QStringView nom, QStringView identifiant) {
            recoitCategorie(nom, identifiant);
        });
    });
    connexionEtablie_ = true;
    afficheInfosGaleries();
}

void Explorateur::recoitCategorie(QStringView nomAffiche, QStringView identifiant) {
    if (catalogue::blanc(identifiant) || catalogue::blanc(nomAffiche))
        return;
    if (identifiant.size() == kBase.size() && identifiant == kBase) {
        const QStringView texte = nomAffiche.startsWith(u'_') ? nomAffiche.sliced(1) : nomAffiche;
        noeudCourant_ = ajouteNoeud(verifieNoeud(1), texte, kBase, 1);
        return;
    }
    const bool marque = nomAffiche.size() >= 3 && nomAffiche[0] == u' ' && nomAffiche[1] == u'|' &&
                        nomAffiche[2] == u'_';
    ajouteNoeud(verifieNoeud(noeudCourant_), marque ? nomAffiche.sliced(3) : nomAffiche,
                identifiant, 2);
}

void Explorateur::recoitDessin(QStringView nomAffiche) {
    const long parent = verifieNoeud(noeudCourant_);
    ajouteNoeud(parent, nomAffiche, kDessin, 4);
    // Expanded once the list is in: nothing is painted in between.
    if ((aDeplier_.isEmpty() || aDeplier_.back() != parent) && !aDeplier_.contains(parent) &&
        !arbre->isExpanded(noeud(parent))) {
        aDeplier_.append(parent);
        if (aDeplier_.size() == 1)
            QTimer::singleShot(0, this, &Explorateur::deplieNoeuds);
    }
}

void Explorateur::deplieNoeuds() {
    // A new Connexion forgets them: the indices still name the nodes they were given for.
    for (const long n : std::exchange(aDeplier_, {}))
        arbre->expand(noeud(n));
}

void Explorateur::ouvreNoeud(const QModelIndex& n) {
    const long i = modeleArbre_->indice(n);
    if (i == 0)
        return;
    const QString etiquette = modeleArbre_->etiquette(i);
    if (etiquette != kBase && etiquette != kDessin) {
        // A sub-category is loaded once per Connexion: when it has no child yet.
        if (modeleArbre_->nombreEnfants(i) == 0) {
            try {
                noeudCourant_ = i;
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
        QPointer<QTreeView> vue = arbre;
        emit dessinDemande(modeleArbre_->etiquette(parent), modeleArbre_->texte(i));
        if (vue)
            vue->setFocus();
    }
}

// Paints the tree's selection, then hands the keyboard to the tree in this window.
void Explorateur::donneFocusArbre() {
    plateforme::traiteEvenements();
    arbre->setFocus();
    activateWindow();
}

void Explorateur::ouvreSousCategorie(const QString& categorie, const QString& sousCategorie) {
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

void Explorateur::ouvreCategorie(const QString& categorie) {
    const ModeleArbre& m = *modeleArbre_;
    for (long i = 1; i <= m.nombre(); ++i) {
        if (!m.etiquetteVaut(i, kBase) || !m.texteVaut(i, categorie))
            continue;
        arbre->setCurrentIndex(noeud(i));
        arbre->expand(noeud(i));
        donneFocusArbre();
        return;
    }
}

void Explorateur::afficheInfosGaleries() {
    try {
        const QStringList morceaux = serveur::chargeInfos().split(QLatin1Char(','));
        if (morceaux.size() >= 3)
            emit infosRecues(tr("%1 catégories et %2 sous catégories pour un total de %3 dessins !")
                                 .arg(morceaux[0], morceaux[1], morceaux[2]));
    } catch (const Erreur& e) {
        journaliseErreur(e.description);
    } catch (const std::exception& e) {
        journaliseErreur(QString::fromLocal8Bit(e.what()));
    }
}

bool Explorateur::eventFilter(QObject* o, QEvent* e) {
    if (o == vueArbre_) {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
            doubleClicArbre_ = e->type() == QEvent::MouseButtonDblClick;
            sourisArbre_ = true;
        }
    } else if (o == arbre && e->type() == QEvent::KeyPress) {
        sourisArbre_ = false;
    } else if (o == champRecherche) {
        if (e->type() == QEvent::FocusIn) {
            // After the click that gave the focus, so the click does not undo the selection.
            QTimer::singleShot(0, champRecherche, [this] {
                champRecherche->setSelection(0, int(champRecherche->text().size()));
            });
            boutonRecherche->setDefault(true);
        } else if (e->type() == QEvent::FocusOut) {
            boutonRecherche->setDefault(false);
        }
    }
    return QWidget::eventFilter(o, e);
}
