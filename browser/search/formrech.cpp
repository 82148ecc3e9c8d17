/*
 * Sends a search text to the gallery server, turns the answer's lines into rows, and opens a
 * double-clicked row as a link. The text goes from TxtRech through AccesGaleries::Requete to
 * lisResultats, which keeps the lines lisLigneResultat can read, then into ListView1. The cells
 * are the store of the results: a row's link is rebuilt from their text. Events may run during a
 * search, so the window can be gone when it resumes; ValideRech_Click tests a guarded pointer
 * before touching a member again.
 */
#include "formrech.h"

#include "accesgaleries.h"
#include "boites.h"
#include "icones.h"
#include "liens.h"
#include "mdiform1.h"
#include "nombre.h"
#include "plateforme.h"

#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>

using plateforme::placer;
using plateforme::px;

QString LigneResultat::lien() const {
    // Puts back together what lisLigneResultat cut at the last "/": parent "A/B" and nom "c" give
    // "A/B/c". The "-" parent marks a category, whose link is its bare name.
    return parent == QLatin1String("-") ? nom : parent + QLatin1Char('/') + nom;
}

std::optional<LigneResultat> lisLigneResultat(const QString& ligne) {
    bool blanche = true;
    for (QChar c : ligne)
        if (c != QLatin1Char(' ')) {
            blanche = false;
            break;
        }
    // Only spaces count as blank here; a line holding just a tab or a CR is refused below for want
    // of a comma.
    if (blanche)
        return std::nullopt;
    const qsizetype virgule = ligne.indexOf(QLatin1Char(','));
    if (virgule < 0)
        return std::nullopt;
    const QString chemin = ligne.left(virgule);
    const QByteArray reste = ligne.mid(virgule + 1).toUtf8();
    // The kind is rounded, halves to the even number, before the switch: 1.5 is read as 2, and 2.5
    // as 2 too.
    const long long genre =
        nombre::arrondiPair(nombre::lireDebut(std::string_view(reste.constData(), reste.size())));
    // The last "/" separates the name from its parent, so the parent may itself hold several
    // levels.
    const qsizetype barre = chemin.lastIndexOf(QLatin1Char('/'));
    LigneResultat r;
    switch (genre) {
    case 0:
        r.nom = chemin;
        r.type = QStringLiteral("Catégorie");
        r.parent = QStringLiteral("-");
        r.icone = 1;
        return r;
    case 1:
        if (barre < 0)
            return std::nullopt;
        r.nom = chemin.mid(barre + 1);
        r.type = QStringLiteral("Sous-catégorie");
        r.parent = chemin.left(barre);
        r.icone = 1;
        return r;
    case 2: {
        if (barre < 0)
            return std::nullopt;
        const QString fichier = chemin.mid(barre + 1);
        // chopped(4) needs at least four characters. "A/B/tigre.png,2" gives nom "tigre" and
        // parent "A/B"; a file name of exactly four characters passes and gives an empty nom.
        if (fichier.size() < 4)
            return std::nullopt;
        r.nom = fichier.chopped(4);
        r.type = QStringLiteral("Dessin");
        r.parent = chemin.left(barre);
        r.icone = 2;
        return r;
    }
    default:
        return std::nullopt;
    }
}

QList<LigneResultat> lisResultats(const QString& reponse) {
    QList<LigneResultat> lignes;
    // Refused lines are dropped without a word, among them the empty piece after a final line
    // break, so the count shown later covers readable rows only.
    for (const QString& l : reponse.split(QLatin1Char('\n')))
        if (const auto r = lisLigneResultat(l))
            lignes.append(*r);
    return lignes;
}

FormRech::FormRech(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Recherche"));
    setWindowIcon(icones::programme());
    // The window is still hidden, so Qt holds the resize event back until it is shown;
    // Form_Resize, which reads ListView1, then finds it built.
    resize(px(8310), px(4155));
    // The widgets made here are children of the window and are deleted with it.
    TxtRech = new QLineEdit(this);
    TxtRech->setAccessibleName(QStringLiteral("Recherche"));
    placer(TxtRech, 120, 120, 2775, 285);
    TxtRech->installEventFilter(this);
    // Enter runs the search only while the query box has the focus.
    connect(TxtRech, &QLineEdit::returnPressed, this, &FormRech::ValideRech_Click);
    ValideRech = new QPushButton(QStringLiteral("OK"), this);
    ValideRech->setAccessibleName(QStringLiteral("OK (recherche)"));
    placer(ValideRech, 3000, 120, 375, 255);
    connect(ValideRech, &QPushButton::clicked, this, &FormRech::ValideRech_Click);
    Resultats = new QLabel(this);
    Resultats->setTextFormat(Qt::PlainText);
    Resultats->move(px(3600), px(120));
    ListView1 = new QTreeWidget(this);
    ListView1->setAccessibleName(QStringLiteral("Résultats"));
    ListView1->setRootIsDecorated(false);
    ListView1->setIconSize(QSize(16, 16));
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setHeaderLabels({QStringLiteral("Nom"), QStringLiteral("Type"),
                                QStringLiteral("Catégorie/Sous Catégorie")});
    for (int c = 0; c < 3; ++c)
        ListView1->setColumnWidth(c, px(3000));
    ListView1->header()->setSectionsClickable(true);
    ListView1->header()->setSortIndicatorShown(false);
    placer(ListView1, 120, 480, 8055, 3615);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this,
            &FormRech::ListView1_ColumnClick);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &FormRech::ListView1_DblClick);
}

void FormRech::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The frame window gets its design place once, in the frame's client area.
    if (!m_placee) {
        // Set even when the parent is no sub-window, so later shows never move a window the user
        // has placed.
        m_placee = true;
        if (auto* sw = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sw->setGeometry(px(60), px(450), px(8310), px(4155));
    }
}

bool FormRech::eventFilter(QObject* o, QEvent* e) {
    if (o == TxtRech) {
        if (e->type() == QEvent::FocusIn)
            ValideRech->setDefault(true);
        else if (e->type() == QEvent::FocusOut)
            ValideRech->setDefault(false);
    }
    // The base filter returns false, so the focus event still reaches the query box.
    return QWidget::eventFilter(o, e);
}

void FormRech::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Form_Resize();
}

// The list's left margin is repeated on the right and at the bottom. At the design size, before
// px, that is 8310 - 2 × 120 = 8070 wide and 4155 - 480 - 120 = 3555 high.
void FormRech::Form_Resize() {
    const int gauche = ListView1->x();
    const int largeur = width() - 2 * gauche;
    const int hauteur = height() - ListView1->y() - gauche;
    // A minimised or tiny window keeps the list as it was.
    if (largeur > 0 && hauteur > 0)
        ListView1->resize(largeur, hauteur);
}

void FormRech::ValideRech_Click() {
    const QString requete = TxtRech->text().trimmed();
    // The trimmed text is written back even when it is empty; an empty query then leaves the
    // earlier results in place.
    TxtRech->setText(requete);
    if (requete.isEmpty())
        return;
    // Becomes null if the window is destroyed while events run below; it is tested after each call
    // that may let that happen.
    QPointer<FormRech> moi(this);
    try {
        ListView1->clear();
        journal(QStringLiteral("Recherche de '") + requete + QStringLiteral("' en cours..."));
        ListView1->addTopLevelItem(
            new QTreeWidgetItem(QStringList{QStringLiteral("Recherche en cours...")}));
        // Lets the waiting row be painted before the request starts.
        plateforme::laisserEvenements();
        if (!moi)
            return;
        const QString reponse = AccesGaleries::Requete(QStringLiteral("aff=rech&req=") +
                                                       AccesGaleries::EncodeValeur(requete));
        if (!moi)
            return;
        const QList<LigneResultat> lignes = lisResultats(reponse);
        // Removes the waiting row, which would otherwise be counted among the results.
        ListView1->clear();
        QList<QTreeWidgetItem*> rangs;
        rangs.reserve(lignes.size());
        for (const LigneResultat& l : lignes) {
            auto* rang = new QTreeWidgetItem(QStringList{l.nom, l.type, l.parent});
            rang->setIcon(0, icones::liste(l.icone));
            rangs.append(rang);
        }
        // The tree takes ownership of the rows here, and its clear() deletes them at the next
        // search.
        ListView1->addTopLevelItems(rangs);
        const qsizetype n = ListView1->topLevelItemCount();
        // Within this block the string hides the namespace of the same name.
        const QString nombre = QString::number(n);
        // Zero takes the singular, as in French: 0 and 1 give "élément", 2 and more "éléments".
        Resultats->setText(nombre + (n < 2 ? QStringLiteral(" élément trouvé !")
                                           : QStringLiteral(" éléments trouvés !")));
        Resultats->adjustSize();
        journal(QStringLiteral("Recherche terminée (") + nombre +
                (n < 2 ? QStringLiteral(" rép.)") : QStringLiteral(" réps.)")));
    } catch (const Erreur& e) {
        // If the window is gone, the message box needs another parent: the main window.
        boites::erreur(moi ? static_cast<QWidget*>(this) : fenetrePrincipale(), e);
    }
}

void FormRech::ListView1_ColumnClick(int colonne) {
    // Stays on from the first click, so the rows of later searches are sorted as well.
    ListView1->setSortingEnabled(true);
    bTriActif = true;
    // bTriActif plays no part in this test: even a first click reverses the order if it falls on
    // the column already held.
    if (colonne == lColonneTri) {
        ordreTri = ordreTri == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
        lColonneTri = colonne;
        ordreTri = Qt::AscendingOrder;
    }
    ListView1->header()->setSortIndicatorShown(true);
    // Sorts by the state kept here, whatever order the header's own indicator gave when sorting
    // was enabled.
    ListView1->sortItems(lColonneTri, ordreTri);
}

void FormRech::ListView1_DblClick() {
    const QList<QTreeWidgetItem*> choisis = ListView1->selectedItems();
    if (choisis.isEmpty())
        return;
    const QTreeWidgetItem* r = choisis.first();
    // The icon number is a filler, since lien() reads only nom and parent.
    const LigneResultat l{r->text(0), r->text(1), r->text(2), 1};
    try {
        Divers::ExecuteLien(l.lien());
    } catch (const Erreur& e) {
        boites::erreur(this, e);
    }
}
