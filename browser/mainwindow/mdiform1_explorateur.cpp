/*
 * Fills the gallery tree and opens drawings from it. Command1_Click empties the tree and adds the
 * root; RecoitListeCat hangs categories and their sub-categories under it, and RecoitListeSousCat
 * hangs drawings under a sub-category. The two receivers choose the parent through lNoeudCourant,
 * so it must be set before a list comes in. A click on a sub-category loads its list, and a click
 * on a drawing goes through DLDessin, which builds its window and adds it to the history.
 */
#include "accesgaleries.h"
#include "boites.h"
#include "catalogue.h"
#include "formgal.h"
#include "globaux.h"
#include "mdiform1.h"
#include "plateforme.h"

#include <QPointer>
#include <QTimer>

#include <utility>

namespace {
constexpr int kRoleEtiquette = Qt::UserRole;
// Holds the node's position in m_noeuds plus one, so indiceNoeud answers without searching.
constexpr int kRoleIndice = Qt::UserRole + 1;
const QString kBase = QStringLiteral("BASE");
const QString kDessin = QStringLiteral("DESSIN");
} // namespace

QString etiquetteNoeud(const QTreeWidgetItem* n) {
    return n->data(0, kRoleEtiquette).toString();
}

QTreeWidgetItem* MDIForm1::noeud(long indice) const {
    if (indice < 1 || indice > long(m_noeuds.size()))
        throw erreurs::indiceHorsLimites();
    return m_noeuds[size_t(indice - 1)];
}

long MDIForm1::indiceNoeud(const QTreeWidgetItem* n) const {
    // 0 means no node; valid indices start at 1, so noeud(0) throws.
    return n ? n->data(0, kRoleIndice).toLongLong() : 0;
}

// Nodes are only ever added as the last child of their parent.
QTreeWidgetItem* MDIForm1::ajouteNoeud(QTreeWidgetItem* parent, const QString& texte,
                                       const QString& etiquette, int image) {
    auto* n = new QTreeWidgetItem;
    n->setText(0, texte);
    n->setData(0, kRoleEtiquette, etiquette);
    // Read before the push_back below, hence the + 1: the first node gets 1, the number noeud
    // expects.
    n->setData(0, kRoleIndice, qlonglong(m_noeuds.size() + 1));
    // Pictures are numbered 1 to 4 by the callers, while the array starts at 0.
    n->setIcon(0, ImageList1[size_t(image - 1)]);
    if (parent)
        parent->addChild(n);
    else
        TreeView1->addTopLevelItem(n);
    m_noeuds.push_back(n);
    return n;
}

void MDIForm1::Command1_Click() {
    // Clearing the tree deletes its items, so both lists of raw pointers must be emptied with it;
    // otherwise a pending deplieNoeuds would touch deleted nodes.
    TreeView1->clear();
    m_noeuds.clear();
    m_aDeplier.clear();
    // The root must be the first node added: RecoitListeCat finds it as noeud(1).
    ajouteNoeud(nullptr, QStringLiteral("Galeries ZAQ"), QStringLiteral("GalZAQ"), 3)
        ->setExpanded(true);
    sNomClient = QStringLiteral("Lumenar ASCII");
    AccesGaleries::ChargeCategories();
    bConnecte = true;
    InfosGal();
}

void MDIForm1::RecoitListeCat(const QString& sNomAffiche, const QString& sIDCat) {
    if (catalogue::rogneEspaces(sIDCat).isEmpty() || catalogue::rogneEspaces(sNomAffiche).isEmpty())
        return;
    // A category becomes the current node, so the sub-categories received after it are attached to
    // it until the next category arrives.
    if (sIDCat == kBase) {
        const QString texte =
            sNomAffiche.startsWith(QLatin1Char('_')) ? sNomAffiche.mid(1) : sNomAffiche;
        QTreeWidgetItem* n = ajouteNoeud(noeud(1), texte, kBase, 1);
        lNoeudCourant = indiceNoeud(n);
        return;
    }
    // Drops the three-character prefix: " |_Chats" is shown as "Chats".
    const QString texte =
        sNomAffiche.startsWith(QLatin1String(" |_")) ? sNomAffiche.mid(3) : sNomAffiche;
    ajouteNoeud(noeud(lNoeudCourant), texte, sIDCat, 2);
}

void MDIForm1::RecoitListeSousCat(const QString& sNomAffiche) {
    QTreeWidgetItem* parent = noeud(lNoeudCourant);
    ajouteNoeud(parent, sNomAffiche, kDessin, 4);
    // Expanded once the list is in: the view re-indexes its rows at every insertion under an
    // open node, which made a long list quadratic. Nothing is painted in between.
    if (!parent->isExpanded() && !m_aDeplier.contains(parent)) {
        // Only the first parent queued starts the timer; those added before it fires share the
        // same call.
        m_aDeplier.append(parent);
        if (m_aDeplier.size() == 1)
            QTimer::singleShot(0, this, &MDIForm1::deplieNoeuds);
    }
}

void MDIForm1::deplieNoeuds() {
    // The list is emptied before expanding, so a parent queued afterwards starts a new timer.
    const QList<QTreeWidgetItem*> noeuds = std::exchange(m_aDeplier, {});
    for (QTreeWidgetItem* n : noeuds)
        n->setExpanded(true);
}

void MDIForm1::TreeView1_NodeClick(QTreeWidgetItem* Node) {
    if (!Node)
        return;
    const QString etiquette = etiquetteNoeud(Node);
    if (etiquette != kBase && etiquette != kDessin) {
        // A sub-category is loaded once per Connexion: when it has no child yet.
        if (Node->childCount() == 0) {
            try {
                // Set before the request, since RecoitListeSousCat adds the drawings under this
                // node.
                lNoeudCourant = indiceNoeud(Node);
                AccesGaleries::ChargeCategorie(etiquette);
            } catch (...) {
            }
        }
    } else if (etiquette == kDessin && Node->parent()) {
        // DLDessin lets events run, so the tree may be gone when it returns.
        QPointer<QTreeWidget> arbre = TreeView1;
        DLDessin(etiquetteNoeud(Node->parent()), Node->text(0));
        if (arbre)
            arbre->setFocus();
    }
}

void MDIForm1::InfosGal() {
    try {
        // "12,85,4000" reads as 12 categories, 85 sub-categories and 4000 drawings; with fewer
        // than three pieces the panel keeps its text.
        const QStringList morceaux = AccesGaleries::ChargeInfos().split(QLatin1Char(','));
        if (morceaux.size() >= 3)
            panneaux[1]->setText(morceaux[0] + QStringLiteral(" catégories et ") + morceaux[1] +
                                 QStringLiteral(" sous catégories pour un total de ") +
                                 morceaux[2] + QStringLiteral(" dessins !"));
    } catch (...) {
    }
}

FormGal* MDIForm1::DLDessin(const QString& sRub, const QString& sDessin) {
    // The user may close the window while it loads: stop there, quietly.
    QPointer<FormGal> f;
    try {
        QString chemin = sRub;
        // "A/B" with drawing "C" gives "A > B > C", the form Combo1_Click splits again.
        chemin.replace(QLatin1Char('/'), QStringLiteral(" > "));
        chemin += QStringLiteral(" > ") + sDessin;

        f = new FormGal;
        f->definirTitre(QStringLiteral("Visualisation de : ") + chemin);
        ajouteEnfant(f);
        plateforme::laisserEvenements();
        if (!f)
            return nullptr;
        f->Text1->setPlainText(QStringLiteral("Chargement..."));
        plateforme::laisserEvenements();
        if (!f)
            return nullptr;
        f->Tag = chemin;
        f->sFileName =
            sRub + QLatin1Char('/') + catalogue::SupprimeZeros(sDessin) + QStringLiteral(".txt");

        // ChargeDessin gives the text with its line ends already normalised.
        const QString texte = AccesGaleries::ChargeDessin(sRub, sDessin);
        if (!f)
            return nullptr;
        const catalogue::Entete e = catalogue::entete(texte);
        if (e.present) {
            // Bounded first, because converting a double outside the range of long is undefined.
            f->Note(long(qBound(-2147483648.0, e.note, 2147483647.0)));
            if (!f)
                return nullptr;
            f->LabelNbVotes->setText(QStringLiteral("(basé sur ") + catalogue::entier(e.votes) +
                                     QStringLiteral(" votes)"));
            f->LabelNbVotes->adjustSize();
            f->Label4->setText(QStringLiteral("Commentaires (") + catalogue::entier(e.comms) +
                               QStringLiteral(") :"));
            f->Label4->adjustSize();
        }
        f->Text1->setPlainText(e.dessin);

        // While bFocus is set Combo1_Click returns at once, so adding the history entry does not
        // load the drawing again.
        bFocus = true;
        Combo1[0]->insertItem(0, chemin);
        Combo1[0]->setCurrentIndex(0);
        bFocus = false;
        f->Text1->setFocus();
    } catch (const Erreur& e) {
        bFocus = false;
        erreur(e);
    }
    // Null if the window was closed meanwhile; after an error the window may still be open and is
    // returned.
    return f;
}
