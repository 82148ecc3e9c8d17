// SPDX-License-Identifier: GPL-3.0-or-later
#include "fenetreapercu.h"

#include "feuilleapercu.h"
#include "outils.h"
#include "texte.h"
#include "zoneapercu.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The function-local static is built on first use, and the returned reference lets
// definitImprimantes replace the one instance that imprimantesInstallees reads. While nothing is
// assigned it stays an empty std::function.
FenetreApercu::ListeImprimantes& sourceImprimantes() {
    static FenetreApercu::ListeImprimantes liste;
    return liste;
}

// Restores the cursor and the button however the print ends.
class ImpressionEnCours {
public:
    // Qt keeps override cursors on a stack, so the one pushed here must be popped exactly once,
    // which the destructor does even when an exception leaves the scope.
    explicit ImpressionEnCours(QPushButton* bouton) : bouton_(bouton) {
        bouton_->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~ImpressionEnCours() {
        QApplication::restoreOverrideCursor();
        bouton_->setEnabled(true);
    }
    // A copy would run the destructor twice for one construction, popping a cursor it never pushed
    // and enabling the button too early.
    ImpressionEnCours(const ImpressionEnCours&) = delete;
    ImpressionEnCours& operator=(const ImpressionEnCours&) = delete;

private:
    // Not owned: the button must outlive this object, since the destructor still uses it.
    QPushButton* bouton_;
};

// The button belongs to `parent`, which deletes it. Only the Button role of its palette changes,
// the other colours stay those of the widget.
QPushButton* boutonBlanc(const QString& texte, QWidget* parent) {
    auto* b = new QPushButton(texte, parent);
    QPalette p = b->palette();
    p.setColor(QPalette::Button, Qt::white);
    b->setPalette(p);
    return b;
}

// Widens the box by what its widest entry lacks to show whole: entries in another language
// may be longer than the ones it was sized for.
void elargitPourSesElements(QComboBox* liste) {
    // The style computes the room left for text from this option, so it must carry the box's
    // current size and whether it is editable. Call this after the box has its geometry.
    QStyleOptionComboBox option;
    option.initFrom(liste);
    option.editable = liste->isEditable();
    const int dispo =
        liste->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, liste)
            .width();
    int besoin = 0;
    for (int i = 0; i < liste->count(); ++i)
        besoin = std::max(besoin, liste->fontMetrics().horizontalAdvance(liste->itemText(i)));
    // Grows by the shortfall only and never shrinks: with 50 pixels available and 62 needed, the
    // box becomes 12 pixels wider.
    if (besoin > dispo)
        liste->resize(liste->width() + besoin - dispo, liste->height());
}

} // namespace

// An empty function brings back the system's own list, because imprimantesInstallees tests the
// source before calling it. It has to be set before charge() to have an effect on the window's
// list.
void FenetreApercu::definitImprimantes(ListeImprimantes liste) {
    sourceImprimantes() = std::move(liste);
}

QStringList FenetreApercu::imprimantesInstallees() {
    if (sourceImprimantes())
        return sourceImprimantes()();
    QStringList noms;
    for (const QPrinterInfo& i : QPrinterInfo::availablePrinters())
        noms.append(i.printerName());
    return noms;
}

FenetreApercu::FenetreApercu(QWidget* parent) : QWidget(parent) {
    setWindowTitle(tr("Aperçu avant  impression"));
    setWindowIcon(kopi::iconeProgramme());
    // Before any control exists: the labels are sized to their text in this face.
    setFont(kopi::policeFenetre());
    // Positions below are in twips, 1440 to the inch, and are converted with the screen's
    // resolution on each axis. The toolbar's controls are placed by hand this way; the layout
    // handles only the toolbar and the workspace under it.
    const int dx = logicalDpiX(), dy = logicalDpiY();
    auto tx = [dx](double t) { return kopi::twipsVersPixels(t, dx); };
    auto ty = [dy](double t) { return kopi::twipsVersPixels(t, dy); };
    auto place = [&](QWidget* w, double x, double y, double l, double h) {
        w->setGeometry(tx(x), ty(y), tx(l), ty(h));
    };

    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);

    barreOutils = new QWidget(this);
    barreOutils->setAutoFillBackground(true);
    QPalette blanc = barreOutils->palette();
    blanc.setColor(QPalette::Window, Qt::white);
    barreOutils->setPalette(blanc);
    barreOutils->setFixedHeight(ty(975));
    pile->addWidget(barreOutils);

    imageZoom = new QLabel(barreOutils);
    imageZoom->setPixmap(kopi::imageApercu());
    place(imageZoom, 240, 120, 240, 225);

    boutonZoomAvant = boutonBlanc(QStringLiteral("+"), barreOutils);
    boutonZoomAvant->setAccessibleName(tr("Zoom avant"));
    place(boutonZoomAvant, 720, 120, 255, 255);

    etiquetteZoom = new QLabel(QStringLiteral("40%"), barreOutils);
    etiquetteZoom->setAlignment(Qt::AlignCenter);
    place(etiquetteZoom, 960, 150, 540, 195);

    // Created after the zoom label, so it lies above it where the two overlap: the label runs from
    // 960 to 1500 twips and this button starts at 1440.
    boutonZoomArriere = boutonBlanc(QStringLiteral("-"), barreOutils);
    boutonZoomArriere->setAccessibleName(tr("Zoom arrière"));
    place(boutonZoomArriere, 1440, 120, 255, 255);

    etiquetteTaille = new QLabel(tr("Taille de la police :"), barreOutils);
    etiquetteTaille->move(tx(2040), ty(150));
    // The label takes the width of its translated text in the font set above, so its size is not
    // fixed in twips as the boxes' sizes are.
    etiquetteTaille->adjustSize();

    listeTailles = new QComboBox(barreOutils);
    listeTailles->setEditable(true);
    // A typed size must not become an entry: choisitTaille takes the size from the entry's index,
    // which holds only while the list is exactly 1 to 72.
    listeTailles->setInsertPolicy(QComboBox::NoInsert);
    // Without this, Qt's default completer would extend what is typed, turning a "1" into a longer
    // entry that starts the same way.
    listeTailles->setCompleter(nullptr);
    listeTailles->setAccessibleName(etiquetteTaille->text());
    etiquetteTaille->setBuddy(listeTailles);
    place(listeTailles, 3480, 120, 735, 315);

    etiquetteOrientation = new QLabel(tr("Orientation :"), barreOutils);
    etiquetteOrientation->move(tx(4440), ty(150));
    etiquetteOrientation->adjustSize();

    listeOrientations = new QComboBox(barreOutils);
    listeOrientations->addItems({tr("Portrait"), tr("Paysage")});
    // Adding entries to an empty box selects the first, so the selection is cleared here. Until
    // one is chosen, changeOrientation and imprime take the -1 as portrait, since they test only
    // for index 1.
    listeOrientations->setCurrentIndex(-1);
    listeOrientations->setAccessibleName(etiquetteOrientation->text());
    etiquetteOrientation->setBuddy(listeOrientations);
    place(listeOrientations, 5400, 120, 1095, 315);
    elargitPourSesElements(listeOrientations);

    imageImprimante = new QLabel(barreOutils);
    imageImprimante->setPixmap(kopi::imageImprimante());
    place(imageImprimante, 240, 630, 240, 210);

    listeImprimantes = new QComboBox(barreOutils);
    listeImprimantes->setAccessibleName(tr("Imprimante"));
    place(listeImprimantes, 600, 600, 3615, 315);

    boutonImprimer = boutonBlanc(tr("Imprimer"), barreOutils);
    boutonImprimer->setFont(kopi::policeFenetre(true));
    place(boutonImprimer, 5160, 600, 1335, 315);

    imageEssai = new QWidget(barreOutils);
    place(imageEssai, -9120, 240, 735, 255);
    imageEssai->hide();

    // The workspace is the view of a scroll area: a page larger than it is reached with the
    // scroll bars and the wheel, Ctrl+wheel zooms.
    zoneEspace_ = new ZoneApercu(this);
    zoneEspace_->setObjectName(QStringLiteral("zoneEspace"));
    pile->addWidget(zoneEspace_, 1);
    espace = zoneEspace_->viewport();
    espace->setAutoFillBackground(true);
    // A view paints with Base, and its children take the role it has: here the page and
    // its paper and shadow paint with Window, as in any window.
    espace->setBackgroundRole(QPalette::Window);
    QPalette fond = espace->palette();
    // The argument is read before the role is overwritten: the workspace's Window colour becomes
    // the palette's Dark colour.
    fond.setColor(QPalette::Window, fond.color(QPalette::Dark));
    espace->setPalette(fond);
    // The filter sits on the view, not on the scroll area, because the view also changes size when
    // a scroll bar appears or goes. eventFilter tells the two cases apart.
    espace->installEventFilter(this);

    // The page is a child of the view, so its coordinates, and those computed by centre(), are
    // relative to the visible workspace.
    page = new FeuilleApercu(espace);
    page->hide();
    zoneEspace_->suit(page);
    connect(zoneEspace_, &ZoneApercu::zoomDemande, this, &FenetreApercu::zoomeDeCrans);

    // Each control by its member's name, which tests and accessibility tools find it by.
    for (auto [controle, nom] : {std::pair<QWidget*, const char*>{barreOutils, "barreOutils"},
                                 {imageZoom, "imageZoom"},
                                 {boutonZoomAvant, "boutonZoomAvant"},
                                 {etiquetteZoom, "etiquetteZoom"},
                                 {boutonZoomArriere, "boutonZoomArriere"},
                                 {etiquetteTaille, "etiquetteTaille"},
                                 {listeTailles, "listeTailles"},
                                 {etiquetteOrientation, "etiquetteOrientation"},
                                 {listeOrientations, "listeOrientations"},
                                 {imageImprimante, "imageImprimante"},
                                 {listeImprimantes, "listeImprimantes"},
                                 {boutonImprimer, "boutonImprimer"},
                                 {imageEssai, "imageEssai"},
                                 {espace, "espace"},
                                 {page, "page"}})
        controle->setObjectName(QLatin1String(nom));

    connect(boutonImprimer, &QPushButton::clicked, this, &FenetreApercu::imprime);
    connect(boutonZoomAvant, &QPushButton::clicked, this, &FenetreApercu::agranditZoom);
    connect(boutonZoomArriere, &QPushButton::clicked, this, &FenetreApercu::reduitZoom);
    // `activated` is sent for the user's choices only. Setting an index from code does not redraw
    // the page, so such code must call changeOrientation or choisitTaille itself.
    connect(listeOrientations, &QComboBox::activated, this, &FenetreApercu::changeOrientation);
    connect(listeTailles, &QComboBox::activated, this, &FenetreApercu::choisitTaille);
    listeTailles->installEventFilter(this);

    // When restored: 9870 × 6915 twips, centred on the screen.
    resize(tx(9870), ty(6915));
    // Must follow the resize, as rect().center() is half of the new size. availableGeometry leaves
    // out the taskbar and similar areas.
    if (const QScreen* ecran = screen())
        move(ecran->availableGeometry().center() - rect().center());
}

bool FenetreApercu::charge() {
    // Once the lists are filled, another call changes nothing and reports success, so entries are
    // not added twice.
    if (charge_)
        return true;
    QStringList tailles;
    for (int i = 1; i <= 72; ++i)
        tailles.append(QString::number(i));
    listeTailles->addItems(tailles);
    // Undoes the automatic selection of the first entry, so that the box does not show size 1 when
    // the page's own size is different.
    listeTailles->setCurrentIndex(-1);

    listeImprimantes->addItems(imprimantesInstallees());
    if (listeImprimantes->count() == 0) {
        kopi::avertit(windowTitle(), tr("Aucune imrimante trouvée !"));
        close();
        return false;
    }
    listeImprimantes->setCurrentIndex(0);
    // Set only after a printer was found, so estCharge() stays false for a window that closed
    // itself.
    charge_ = true;
    return true;
}

bool FenetreApercu::eventFilter(QObject* objet, QEvent* e) {
    // Three cases are tried in order: the scroll area itself changed size, the maximised window is
    // still waiting for its final size, or only the view changed. In the last one a page is
    // recognised as centred by its old position: with a view of 1000 and a page of 400 it stood at
    // 300, and a view cut to 984 moves it to 292.
    if (objet == espace && e->type() == QEvent::Resize) {
        const QSize avant = static_cast<QResizeEvent*>(e)->oldSize();
        if (zoneEspace_->size() != tailleZone_) {
            tailleZone_ = zoneEspace_->size();
            suitEspace();
        } else if (tailleFinaleAttendue_ && isMaximized() && page->pos() == placeCentree_) {
            centre();
        } else if (page->x() == (avant.width() - page->width()) / 2) {
            // A scroll bar came or went, the window kept its size: a page centred across
            // stays so, any other stays where it is.
            centreEnLargeur();
        }
    } else if (objet == listeTailles && e->type() == QEvent::FocusOut) {
        // A list opening or another program taking the focus is not leaving the box.
        const auto raison = static_cast<QFocusEvent*>(e)->reason();
        if (raison != Qt::PopupFocusReason && raison != Qt::ActiveWindowFocusReason)
            valideTailleTapee();
    }
    // The events are only observed: the base class lets them go on to the view and the size box,
    // which still need them.
    return QWidget::eventFilter(objet, e);
}

// The sheet's two sides are swapped, then the order matters: dimensionne gives the widgets their
// new size, dessine asks for a repaint, and centre needs the final size of the page.
void FenetreApercu::changeOrientation() {
    const bool paysage = listeOrientations->currentIndex() == 1;
    page->largeurCm = paysage ? 29.7 : 21.0;
    page->hauteurCm = paysage ? 21.0 : 29.7;
    page->dimensionne(zoom);
    page->dessine(page->papier, zoom);
    centre();
}

void FenetreApercu::centre() {
    page->move((espace->width() - page->width()) / 2, (espace->height() - page->height()) / 2);
    // Remembered so that a later resize can tell whether the page has moved since: any other
    // position means that it was dragged or placed elsewhere. A page larger than the view gets
    // negative coordinates, for example -100 for 1000 pixels in a view of 800.
    placeCentree_ = page->pos();
}

void FenetreApercu::attendTailleFinale() {
    tailleFinaleAttendue_ = true;
}

void FenetreApercu::suitEspace() {
    // The window system gives a window shown maximised its size later: until then the page
    // was centred in the restored window, and its top would lie under the toolbar.
    if (tailleFinaleAttendue_ && isMaximized() && page->pos() == placeCentree_) {
        // The flag stays set here, so several size changes in a row are each followed until one of
        // the conditions fails.
        centre();
        return;
    }
    // From here on the wait is over: later resizes centre the page across only and leave its
    // height as the user has it.
    tailleFinaleAttendue_ = false;
    centreEnLargeur();
}

void FenetreApercu::choisitTaille() {
    if (listeTailles->currentIndex() < 0)
        return;
    // The entries start at 1, so index 7 is 8 points. The guard above keeps an index of -1 from
    // giving a size of 0.
    page->taille = float(listeTailles->currentIndex() + 1);
    page->dessine(page->papier, zoom);
}

void FenetreApercu::valideTailleTapee() {
    const QString texte = listeTailles->currentText();
    bool nombre = false;
    QLocale().toDouble(texte.trimmed(), &nombre);
    const double taille = texte::nombreEnTete(texte);
    // The whole text must be a number in the user's locale, and the value must lie strictly
    // between 0 and 73: 72.5 passes, 73 does not. Written as a negated range, the test also
    // refuses a NaN. On refusal the page keeps its previous size.
    if (!nombre || !(taille > 0.0 && taille < 73.0)) {
        kopi::avertit(windowTitle(), tr("Taille incorrecte !"), this);
        return;
    }
    page->taille = float(taille);
    page->dessine(page->papier, zoom);
}

void FenetreApercu::agranditZoom() {
    zoom += 0.05;
    redessineZoom();
}

void FenetreApercu::reduitZoom() {
    // A step that would go below 15 % is refused: from 15 % it would reach 10 %, so the zoom
    // stays. The page is redrawn either way.
    if ((zoom - 0.05) * 100.0 > 15.0)
        zoom -= 0.05;
    redessineZoom();
}

void FenetreApercu::zoomeDeCrans(int crans) {
    // At most one of the two loops runs, since the first leaves a positive count at zero. Two
    // notches up from 40 % give 50 %, with the same lower limit as the button on the way down.
    for (; crans > 0; --crans)
        agranditZoom();
    for (; crans < 0; ++crans)
        reduitZoom();
}

void FenetreApercu::redessineZoom() {
    // A zoom counts as the user taking charge of the page, so the next resize no longer centres it
    // down the workspace.
    tailleFinaleAttendue_ = false;
    page->dimensionne(zoom);
    page->dessine(page->papier, zoom);
    // The steps of 0.05 pile up remainders that 15 digits show after some 60 presses
    // ("374.999999999999%"); a millionth of a percent is far below what the label means.
    etiquetteZoom->setText(QString::number(std::round(zoom * 100.0 * 1e6) / 1e6, 'g', 15) + u'%');
}

void FenetreApercu::imprime() {
    try {
        // Declared outside the block because the closing message needs it. The inner block ends
        // before any message box opens, on success or by exception, so the wait cursor is gone and
        // the button enabled by then.
        QString nom;
        {
            ImpressionEnCours enCours(boutonImprimer);
            if (listeImprimantes->currentIndex() < 0)
                throw erreurs::indiceHorsLimites();
            nom = listeImprimantes->currentText();
            // The list was filled once by charge(), so a printer removed since, or a name from a
            // list supplied by definitImprimantes, gives a null info here.
            const QPrinterInfo info = QPrinterInfo::printerInfo(nom);
            if (info.isNull())
                throw Erreur{erreurs::kImpression,
                             tr("L'imprimante « %1 » est introuvable.").arg(nom)};
            // Recorded before the document starts, so the name is kept even if begin() then fails.
            imprimanteCourante_ = nom;
            QPrinter imprimante(info, QPrinter::HighResolution);
            imprimante.setDocName(QStringLiteral("kopi"));
            // Has to be set before the painter begins, for the first page to take it. The printer
            // is also declared before the painter, so that the painter is destroyed first.
            imprimante.setPageOrientation(listeOrientations->currentIndex() == 1
                                              ? QPageLayout::Landscape
                                              : QPageLayout::Portrait);
            QPainter peintre;
            if (!peintre.begin(&imprimante))
                throw Erreur{erreurs::kImpression,
                             tr("L'impression sur « %1 » n'a pas pu commencer.").arg(nom)};
            // Factor 1.0 prints the font at its real size, whatever the preview's zoom. The same
            // layout routine serves the paper on screen.
            page->dessine(peintre, 1.0);
            if (!peintre.end())
                throw Erreur{erreurs::kImpression,
                             tr("Le document n'a pas pu être remis à « %1 ».").arg(nom)};
        }
        kopi::informe(windowTitle(), tr("Impression lancée sur '%1' !").arg(nom), this);
    } catch (const Erreur& e) {
        kopi::afficheErreur(e, this);
    }
}

void FenetreApercu::centreEnLargeur() {
    // The page's vertical position is kept, and placeCentree_ is left alone, so this move does not
    // count as a full centring.
    page->move((espace->width() - page->width()) / 2, page->y());
}
