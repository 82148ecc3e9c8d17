// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/fenetrerecherche.h"

#include "gallery/serveur.h"
#include "links/liens.h"
#include "platform/boites.h"
#include "platform/hote.h"
#include "platform/plateforme.h"
#include "resources/icones.h"

#include <QEvent>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPointer>

using plateforme::place;
using plateforme::px;

namespace {
// The kinds of the search answer's rows, shown in the interface's language.
const char* const kTypes[] = {
    QT_TRANSLATE_NOOP("FenetreRecherche", "Catégorie"),
    QT_TRANSLATE_NOOP("FenetreRecherche", "Sous-catégorie"),
    QT_TRANSLATE_NOOP("FenetreRecherche", "Dessin"),
};

// Compares against the source spelling of each kind, so the table must stay in the language the
// server answers in: "Dessin" gives the translation of "Dessin", while a type missing from the
// table is shown as received.
QString typeAffiche(const QString& type) {
    for (const char* t : kTypes)
        if (type == QString::fromUtf8(t))
            return FenetreRecherche::tr(t);
    return type;
}
} // namespace

FenetreRecherche::FenetreRecherche(QWidget* parent) : QWidget(parent) {
    setWindowTitle(tr("Recherche"));
    // The face and size every caption of the window was laid out for.
    setFont(plateforme::police(QStringLiteral("MS Sans Serif"), 8.25));
    setWindowIcon(icones::programme());
    // A widget that is not yet shown gets its resize event later, before its first show, so
    // ajusteListe() finds the list already created.
    resize(px(8310), px(4155));
    champRecherche = new QLineEdit(this);
    champRecherche->setAccessibleName(tr("Recherche"));
    place(champRecherche, 120, 120, 2775, 285);
    // The focus changes of the box arrive in eventFilter(), which moves the default mark of the
    // button.
    champRecherche->installEventFilter(this);
    // Enter runs the search only while the query box has the focus.
    connect(champRecherche, &QLineEdit::returnPressed, this, [this] { cherche(); });
    boutonRecherche = new QPushButton(tr("OK"), this);
    boutonRecherche->setAccessibleName(tr("OK (recherche)"));
    place(boutonRecherche, 3000, 120, 375, 255);
    connect(boutonRecherche, &QPushButton::clicked, this, [this] { cherche(); });
    compteResultats = new QLabel(this);
    compteResultats->setTextFormat(Qt::PlainText);
    // Only placed, not sized: the text is empty here, and afficheResultats() adjusts the size each
    // time it writes a count.
    compteResultats->move(px(3600), px(120));
    listeResultats = new QTreeWidget(this);
    listeResultats->setAccessibleName(tr("Résultats"));
    listeResultats->setRootIsDecorated(false);
    listeResultats->setIconSize(QSize(16, 16));
    listeResultats->setSelectionMode(QAbstractItemView::SingleSelection);
    listeResultats->setHeaderLabels({tr("Nom"), tr("Type"), tr("Catégorie/Sous Catégorie")});
    for (int c = 0; c < 3; ++c)
        listeResultats->setColumnWidth(c, px(3000));
    // Sorting stays off until a header is clicked, so the first results keep the order they came
    // in; clickable sections are what make sectionClicked reach trie().
    listeResultats->header()->setSectionsClickable(true);
    listeResultats->header()->setSortIndicatorShown(false);
    place(listeResultats, 120, 480, 8055, 3615);
    connect(listeResultats->header(), &QHeaderView::sectionClicked, this, &FenetreRecherche::trie);
    connect(listeResultats, &QTreeWidget::itemDoubleClicked, this,
            &FenetreRecherche::ouvreResultat);
    plateforme::elargitAuxTextes(this);
    champRecherche->setObjectName(QStringLiteral("champRecherche"));
    boutonRecherche->setObjectName(QStringLiteral("boutonRecherche"));
    compteResultats->setObjectName(QStringLiteral("compteResultats"));
    listeResultats->setObjectName(QStringLiteral("listeResultats"));
}

void FenetreRecherche::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The frame window gets its design place once, in the frame's client area.
    if (!placee_) {
        // Set whatever the parent is, so a later show never moves a window the user has placed
        // elsewhere.
        placee_ = true;
        if (auto* sw = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sw->setGeometry(px(60), px(450), px(8310), px(4155));
    }
}

bool FenetreRecherche::eventFilter(QObject* o, QEvent* e) {
    if (o == champRecherche) {
        if (e->type() == QEvent::FocusIn)
            boutonRecherche->setDefault(true);
        else if (e->type() == QEvent::FocusOut)
            boutonRecherche->setDefault(false);
    }
    // The filter only observes: the event goes on to the query box, which still needs it for its
    // own cursor and selection.
    return QWidget::eventFilter(o, e);
}

void FenetreRecherche::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    ajusteListe();
}

// Reuses the list's left margin on the right and at the bottom. With the list at x 8, y 32 in a
// window of 554 by 277, it becomes 538 wide (554 - 16) and 237 high (277 - 32 - 8).
void FenetreRecherche::ajusteListe() {
    const int gauche = listeResultats->x();
    const int largeur = width() - 2 * gauche;
    const int hauteur = height() - listeResultats->y() - gauche;
    // A minimised or tiny window keeps the list as it was.
    if (largeur > 0 && hauteur > 0)
        listeResultats->resize(largeur, hauteur);
}

void FenetreRecherche::cherche() {
    const QString requete = champRecherche->text().trimmed();
    // The trimmed text is written back, so the box shows exactly what is searched; an empty query
    // then leaves the earlier results in place.
    champRecherche->setText(requete);
    if (requete.isEmpty())
        return;
    // Events handled during the search may destroy this window. The pointer then turns null, and
    // no member may be touched before testing it again.
    QPointer<FenetreRecherche> moi(this);
    try {
        listeResultats->clear();
        journalise(tr("Recherche de '%1' en cours...").arg(requete));
        // A placeholder row, which afficheResultats() clears before adding the real ones.
        listeResultats->addTopLevelItem(
            new QTreeWidgetItem(QStringList{tr("Recherche en cours...")}));
        plateforme::traiteEvenements();
        if (!moi)
            return;
        const QList<LigneResultat> lignes = serveur::cherche(requete);
        if (!moi)
            return;
        afficheResultats(lignes);
        const qsizetype n = listeResultats->topLevelItemCount();
        // French says "rép." up to one; the translations pick their form by the count.
        const int forme = int(qMin<qsizetype>(n, 1000000000));
        journalise((n < 2 ? tr("Recherche terminée (%1 rép.)", nullptr, forme)
                          : tr("Recherche terminée (%1 réps.)", nullptr, forme))
                       .arg(n));
    } catch (const Erreur& e) {
        // With the window gone, `this` can no longer be the parent of the box, so the host window
        // takes its place.
        boites::erreur(moi ? static_cast<QWidget*>(this) : fenetreHote(), e);
    }
}

void FenetreRecherche::cherche(const QString& requete) {
    champRecherche->setText(requete);
    cherche();
}

void FenetreRecherche::afficheResultats(const QList<LigneResultat>& lignes) {
    // Clearing also deletes the old items, which the tree owns; the new ones pass to it when they
    // are added below.
    listeResultats->clear();
    QList<QTreeWidgetItem*> rangs;
    rangs.reserve(lignes.size());
    for (const LigneResultat& l : lignes) {
        // ouvreResultat() reads these three columns back by index, so a change of their order must
        // be made there too.
        auto* rang = new QTreeWidgetItem(QStringList{l.nom, typeAffiche(l.type), l.parent});
        rang->setIcon(0, icones::liste(l.icone));
        rangs.append(rang);
    }
    listeResultats->addTopLevelItems(rangs);
    const qsizetype n = listeResultats->topLevelItemCount();
    // The plural argument is an int, so a huge count is capped before the narrowing; %1 still
    // shows the real one.
    const int forme = int(qMin<qsizetype>(n, 1000000000));
    compteResultats->setText((n < 2 ? tr("%1 élément trouvé !", nullptr, forme)
                                    : tr("%1 éléments trouvés !", nullptr, forme))
                                 .arg(n));
    compteResultats->adjustSize();
}

// From the initial state, clicking column 1 twice sorts it ascending, then descending, and column
// 2 then starts ascending. As the state starts at column 0 ascending, a first click on column 0
// gives descending.
void FenetreRecherche::trie(int colonne) {
    listeResultats->setSortingEnabled(true);
    triActif_ = true;
    if (colonne == colonneTri_) {
        ordreTri_ = ordreTri_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
        colonneTri_ = colonne;
        ordreTri_ = Qt::AscendingOrder;
    }
    listeResultats->header()->setSortIndicatorShown(true);
    // Comes last, so the list ends in the order held by colonneTri_ and ordreTri_, whatever
    // enabling the sort did before.
    listeResultats->sortItems(colonneTri_, ordreTri_);
}

void FenetreRecherche::ouvreResultat() {
    const QList<QTreeWidgetItem*> choisis = listeResultats->selectedItems();
    // The method is public and may be called with no row selected.
    if (choisis.isEmpty())
        return;
    const QTreeWidgetItem* r = choisis.first();
    const LigneResultat l{r->text(0), r->text(1), r->text(2), 1};
    try {
        liens::executeLien(l.lien());
    } catch (const Erreur& e) {
        boites::erreur(this, e);
    }
}
