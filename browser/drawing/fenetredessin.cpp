// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/fenetredessin.h"

#include "drawing/cadrecommentaires.h"
#include "drawing/imagesnotes.h"
#include "gallery/catalogue.h"
#include "gallery/fichiers.h"
#include "gallery/serveur.h"
#include "platform/boites.h"
#include "platform/demarreur.h"
#include "platform/etiquettecliquable.h"
#include "platform/hote.h"
#include "platform/plateforme.h"
#include "platform/reglages.h"
#include "platform/vuegrandtexte.h"
#include "resources/icones.h"
#include "travail.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QWheelEvent>

#include <cerrno>
#include <utility>
#include <vector>

using plateforme::place;
using plateforme::px;

namespace {
// A face of the window's, made again only when the application's changes: the controls of
// every window share it.
QFont partagee(const QString& nom, double points, bool enGras = false) {
    // base is the application's font at the time police was made; when it differs from the current
    // one, the entry is stale and is remade in place.
    struct Faite {
        QString nom;
        double points;
        bool gras;
        QFont base, police;
    };
    static std::vector<Faite> faites;
    const QFont base = QApplication::font();
    for (Faite& f : faites)
        if (f.nom == nom && f.points == points && f.gras == enGras) {
            if (f.base != base) {
                f.base = base;
                f.police = plateforme::police(nom, points, enGras);
            }
            return f.police;
        }
    faites.push_back({nom, points, enGras, base, plateforme::police(nom, points, enGras)});
    // The font is returned by value, so a later push_back that moves the entries does not touch
    // what callers hold.
    return faites.back().police;
}

QFont gras() {
    return partagee(QStringLiteral("MS Sans Serif"), 8.25, true);
}

QLabel* etiquette(const QString& texte, QWidget* parent, bool enGras, double g, double h, double l,
                  double ht) {
    auto* e = new QLabel(texte, parent);
    // Without bold, the label inherits the window's own font, set at the start of the constructor.
    if (enGras)
        e->setFont(gras());
    e->setAttribute(Qt::WA_TranslucentBackground);
    place(e, g, h, l, ht);
    return e;
}

// A count as the translations choose their singular or plural by it.
int formeDuNombre(double compte) {
    // tr() takes an int, and converting a double outside its range is undefined, so the count is
    // bounded first: 3000000000 gives 1000000000 and -1 gives 0. Only the choice of form uses this
    // value; the text shows the real count.
    return int(qBound(0.0, compte, 1e9));
}
} // namespace

// Builds the toolbar and the drawing box; the comments panel, the large view and the menu wait for
// their first use. The end of the constructor keeps an order: captions are widened, then the
// controls after them move by the new widths, and the names are given once the controls exist.
FenetreDessin::FenetreDessin(QWidget* parent) : QWidget(parent) {
    // Closing deletes the object, which is why charge and affiche watch it through a QPointer
    // wherever events may run.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(px(10035), px(7485));
    // The face and size every caption of the window was laid out for.
    setFont(partagee(QStringLiteral("MS Sans Serif"), 8.25));

    barreOutils = new QWidget(this);
    place(barreOutils, 0, 0, 9735, 975);
    boutonActions = new QPushButton(tr("Actions..."), barreOutils);
    place(boutonActions, 240, 120, 1335, 255);
    connect(boutonActions, &QPushButton::clicked, this, &FenetreDessin::afficheMenuActions);
    boutonAjoutFavoris = new QPushButton(tr("Ajouter favoris"), barreOutils);
    boutonAjoutFavoris->setToolTip(tr("Ajoute le dessin aux favoris..."));
    place(boutonAjoutFavoris, 1680, 120, 1335, 255);
    connect(boutonAjoutFavoris, &QPushButton::clicked, this, &FenetreDessin::ajouteAuxFavoris);
    boutonFermer = new QPushButton(tr("Fermer"), barreOutils);
    place(boutonFermer, 3120, 120, 1335, 255);
    connect(boutonFermer, &QPushButton::clicked, this, &FenetreDessin::ferme);
    etiquetteZoom = etiquette(tr("Zoom :"), barreOutils, true, 240, 600, 735, 255);
    boutonZoomPlus = new QPushButton(QStringLiteral("+"), barreOutils);
    boutonZoomPlus->setFont(gras());
    boutonZoomPlus->setAccessibleName(tr("Zoom +"));
    place(boutonZoomPlus, 960, 555, 255, 255);
    connect(boutonZoomPlus, &QPushButton::clicked, this, &FenetreDessin::augmenteZoom);
    boutonZoomMoins = new QPushButton(QStringLiteral("-"), barreOutils);
    boutonZoomMoins->setFont(gras());
    boutonZoomMoins->setAccessibleName(tr("Zoom -"));
    place(boutonZoomMoins, 1320, 555, 255, 255);
    connect(boutonZoomMoins, &QPushButton::clicked, this, &FenetreDessin::reduitZoom);
    etiquetteNote = etiquette(tr("Note actuelle :"), barreOutils, true, 5040, 60, 1275, 195);
    // The label shrinks or grows to its text, so its width tells where the text ends.
    etiquetteNote->adjustSize();
    imageNote = new QLabel(barreOutils);
    place(imageNote, 6360, 60, 1560, 270);
    etiquetteVotes = etiquette(tr("Chargement..."), barreOutils, false, 8040, 60, 990, 195);
    etiquetteVotes->adjustSize();
    etiquetteNoter = etiquette(tr("Noter :"), barreOutils, true, 5040, 360, 600, 195);
    // The five are the toolbar's only radio buttons: one choice among them, as siblings.
    for (int i = 0; i < 5; ++i) {
        boutonsVote[i] = new QRadioButton(QString::number(i + 1), barreOutils);
        boutonsVote[i]->setAccessibleName(tr("Noter : %1").arg(i + 1));
        // The step is 480 units for a width of 495, so neighbours overlap slightly: the third
        // button starts at 5880 + 960 = 6840.
        place(boutonsVote[i], 5880 + 480 * i, 360, 495, 255);
        // clicked comes only from the user's action, and the index it passes runs from 0 to 4;
        // vote turns it into a mark from 1 to 5.
        connect(boutonsVote[i], &QRadioButton::clicked, this, [this, i] { vote(i); });
    }
    etiquetteCommentaires = etiquette(tr("Commentaires (%1) :").arg(catalogue::entier(0)),
                                      barreOutils, true, 5040, 660, 1590, 195);
    lienCommentaires = new EtiquetteCliquable(tr("Voir/Déposer"), barreOutils);
    lienCommentaires->setAttribute(Qt::WA_TranslucentBackground);
    lienCommentaires->setCursor(Qt::UpArrowCursor);
    place(lienCommentaires, 6720, 660, 945, 195);
    connect(lienCommentaires, &EtiquetteCliquable::clic, this, &FenetreDessin::basculeCommentaires);

    zoneDessin = new QTextEdit(this);
    zoneDessin->setAccessibleName(tr("Dessin"));
    zoneDessin->setAcceptRichText(false);
    // A wrapped line would break the picture its characters draw.
    zoneDessin->setLineWrapMode(QTextEdit::NoWrap);
    zoneDessin->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    zoneDessin->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    {
        QPalette p = zoneDessin->palette();
        // Black on white whatever the desktop's colours are. vueGrande copies this palette, so
        // both boxes look alike.
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
        zoneDessin->setPalette(p);
    }
    place(zoneDessin, 120, 1080, 6615, 4095);
    // Ctrl+wheel over the drawing zooms, in either box.
    zoneDessin->viewport()->installEventFilter(this);

    plateforme::elargitAuxTextes(this);
    faitPlaceAuxTextes();

    // From "Voir/Déposer" the keyboard goes on into the panel it opens, then to the drawing,
    // whose box keeps Tab for itself (it takes typing).
    setTabOrder(lienCommentaires, zoneDessin);
    construitRaccourcisZoom();
    nommeControles();
    initialise();
}

// Makes at once what otherwise waits for its first use. Each step returns early when its part
// exists, so a second call makes nothing twice.
void FenetreDessin::construitTout() {
    cadre()->construit();
    construitMenuActions();
    vueGrande();
}

// Made the first time it is asked for, hidden.
CadreCommentaires* FenetreDessin::cadre() {
    if (cadreCommentaires)
        return cadreCommentaires;
    cadreCommentaires = new CadreCommentaires(this);
    // A panel made after the drawing was loaded takes the current name here; for later drawings
    // affiche passes the new one on.
    cadreCommentaires->definitFichier(nomFichier);
    // The form has no controls yet: the panel only remembers the link, and puts its controls after
    // it in the keyboard's order once they are made.
    cadreCommentaires->ordreTabulation(lienCommentaires);
    return cadreCommentaires;
}

// Made for the first large drawing: the drawing box's twin, hidden.
VueGrandTexte* FenetreDessin::vueGrande() {
    if (grandDessin)
        return grandDessin;
    grandDessin = new VueGrandTexte(this);
    grandDessin->setObjectName(QStringLiteral("grandDessin"));
    grandDessin->setAccessibleName(zoneDessin->accessibleName());
    // Palette, font and place are copied from the drawing box as they are now, since a zoom or a
    // resize may have come before this view existed. From here on changeTaille and
    // disposeControles keep the two alike.
    grandDessin->setPalette(zoneDessin->palette());
    grandDessin->setFont(zoneDessin->font());
    grandDessin->setGeometry(zoneDessin->geometry());
    grandDessin->hide();
    grandDessin->viewport()->installEventFilter(this);
    setTabOrder(zoneDessin, grandDessin);
    return grandDessin;
}

void FenetreDessin::faitPlaceAuxTextes() {
    // Each control keeps its design place unless the caption before it on its row runs
    // longer (another language, a large count): then it comes just after that caption.
    const auto fin = [](const QWidget* w) {
        // A text label can be wider than its text, so it ends where the text does; a label holding
        // a picture, or another control, ends at its own right edge.
        auto* l = qobject_cast<const QLabel*>(w);
        return w->x() +
               (l && l->pixmap().isNull() ? qMin(w->width(), l->sizeHint().width()) : w->width());
    };
    // apres takes the larger of its design left and 45 units past the end of avant. If the caption
    // before the picture ended at 6500, the picture would move from 6360 to 6545. Only the
    // horizontal place changes.
    const auto suit = [&](const QWidget* avant, QWidget* apres, double gauche) {
        apres->move(qMax(px(gauche), fin(avant) + px(45)), apres->y());
    };
    // Each row is treated from left to right, because each call reads where the previous one has
    // just put its control.
    suit(boutonActions, boutonAjoutFavoris, 1680);
    suit(boutonAjoutFavoris, boutonFermer, 3120);
    suit(etiquetteZoom, boutonZoomPlus, 960);
    suit(boutonZoomPlus, boutonZoomMoins, 1320);
    suit(etiquetteNote, imageNote, 6360);
    suit(imageNote, etiquetteVotes, 8040);
    // The five choices touch each other by design: they move together.
    suit(etiquetteNoter, boutonsVote[0], 5880);
    // Each button keeps its design distance from the first. Subtracting two px() results gives the
    // same rounding as the original placement, so when the first has not moved the others return
    // exactly to their places.
    for (int i = 1; i < 5; ++i)
        boutonsVote[i]->move(boutonsVote[0]->x() - px(5880) + px(5880 + 480 * i),
                             boutonsVote[i]->y());
    suit(etiquetteCommentaires, lienCommentaires, 6720);
    if (cadreCommentaires)
        cadreCommentaires->faitPlaceAuxTextes();
}

void FenetreDessin::nommeControles() {
    // Names as literals: their texts are the program's own, never copied.
    const std::pair<QObject*, QString> noms[] = {
        {barreOutils, QStringLiteral("barreOutils")},
        {boutonActions, QStringLiteral("boutonActions")},
        {boutonAjoutFavoris, QStringLiteral("boutonAjoutFavoris")},
        {boutonFermer, QStringLiteral("boutonFermer")},
        {etiquetteZoom, QStringLiteral("etiquetteZoom")},
        {boutonZoomPlus, QStringLiteral("boutonZoomPlus")},
        {boutonZoomMoins, QStringLiteral("boutonZoomMoins")},
        {etiquetteNote, QStringLiteral("etiquetteNote")},
        {imageNote, QStringLiteral("imageNote")},
        {etiquetteVotes, QStringLiteral("etiquetteVotes")},
        {etiquetteNoter, QStringLiteral("etiquetteNoter")},
        {boutonsVote[0], QStringLiteral("boutonVote1")},
        {boutonsVote[1], QStringLiteral("boutonVote2")},
        {boutonsVote[2], QStringLiteral("boutonVote3")},
        {boutonsVote[3], QStringLiteral("boutonVote4")},
        {boutonsVote[4], QStringLiteral("boutonVote5")},
        {etiquetteCommentaires, QStringLiteral("etiquetteCommentaires")},
        {lienCommentaires, QStringLiteral("lienCommentaires")},
        {zoneDessin, QStringLiteral("zoneDessin")},
    };
    for (const auto& [controle, nom] : noms)
        controle->setObjectName(nom);
}

void FenetreDessin::construitRaccourcisZoom() {
    // Anywhere in the window: Ctrl++ (Ctrl+= where + takes Shift) and Ctrl+-, the keypad's
    // with Ctrl as well. The keypad's keys alone still type in the drawing, which is editable.
    const auto ajoute = [this](const QString& objet, const QList<QKeySequence>& touches,
                               void (FenetreDessin::*slot)()) {
        auto* a = new QAction(this);
        a->setObjectName(objet);
        a->setShortcuts(touches);
        // The shortcut answers only while the focus is in this window or its children, so several
        // open drawings do not make the same keys ambiguous.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, slot);
    };
    ajoute(QStringLiteral("actionZoomPlus"),
           {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
            QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus))},
           &FenetreDessin::augmenteZoom);
    ajoute(QStringLiteral("actionZoomMoins"),
           {QKeySequence(Qt::CTRL | Qt::Key_Minus),
            QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus))},
           &FenetreDessin::reduitZoom);
}

bool FenetreDessin::charge(const QString& rubrique, const QString& dessin) {
    // The user may close the window while it loads: stop there, quietly.
    QPointer<FenetreDessin> moi(this);
    QString chemin = rubrique;
    // Section "Animaux/Chats" and drawing "1" give "Animaux > Chats > 1". affiche keeps this path
    // in cheminAffiche, and lienHtml later takes the name after its last ">".
    chemin.replace(QLatin1Char('/'), QStringLiteral(" > "));
    chemin += QStringLiteral(" > ") + dessin;
    definitTitre(tr("Visualisation de : %1").arg(chemin));
    plateforme::traiteEvenements();
    if (!moi)
        return false;
    zoneDessin->setPlainText(tr("Chargement..."));
    plateforme::traiteEvenements();
    if (!moi)
        return false;
    // Nothing is caught here: an Erreur raised while fetching goes to the caller, and the box
    // keeps its loading text.
    const serveur::Dessin d = serveur::chargeDessin(rubrique, dessin);
    // The pointer is tested first, since affiche must not run on a deleted window; affiche returns
    // false when the window goes away during its own work.
    if (!moi || !affiche(chemin, d))
        return false;
    // Chosen only now, because affiche decides which of the two boxes shows the drawing.
    boiteDessin()->setFocus();
    return true;
}

bool FenetreDessin::affiche(const QString& chemin, const serveur::Dessin& d) {
    QPointer<FenetreDessin> moi(this);
    cheminAffiche = chemin;
    nomFichier = d.fichier;
    // A panel already made must follow the change: its next fetch or post names this file.
    if (cadreCommentaires)
        cadreCommentaires->definitFichier(nomFichier);
    // Without a header, the picture, the counts and their captions stay as they were and only the
    // drawing changes.
    if (d.entete) {
        // The note arrives as a double and long may have 32 bits, so it is held within that range
        // before the cast, whose result would otherwise be undefined.
        afficheNote(long(qBound(-2147483648.0, d.note, 2147483647.0)));
        // afficheNote may show an error box, and the window can be closed while that box runs its
        // events.
        if (!moi)
            return false;
        // The count picks the English form ("1 vote"); French keeps "votes" whatever the count.
        etiquetteVotes->setText(tr("(basé sur %1 votes)", nullptr, formeDuNombre(d.votes))
                                    .arg(catalogue::entier(d.votes)));
        etiquetteVotes->adjustSize();
        etiquetteCommentaires->setText(
            tr("Commentaires (%1) :").arg(catalogue::entier(d.commentaires)));
        etiquetteCommentaires->adjustSize();
        // The picture and both captions may have new widths, so what follows them on their rows is
        // moved again.
        faitPlaceAuxTextes();
    }
    afficheDessin(d.texte);
    return true;
}

void FenetreDessin::initialise() {
    // Lucida Console gives every character the same width, which keeps the columns of a drawing
    // aligned.
    zoneDessin->setFont(partagee(QStringLiteral("Lucida Console"), 8.25));
    if (grandDessin)
        grandDessin->setFont(zoneDessin->font());
    definitTailleFenetre(10155, 0);
    setWindowIcon(icones::programme());
}

void FenetreDessin::definitTitre(const QString& t) {
    setWindowTitle(t);
    // Inside the frame, the sub-window is the one that draws the title bar.
    if (auto* sw = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sw->setWindowTitle(t);
}

// Sizes are in design units. A height of 0 or less keeps the height asked for before; if there was
// none, appliqueTaille chooses one.
void FenetreDessin::definitTailleFenetre(double largeur, double hauteur) {
    largeurVoulue_ = largeur;
    if (hauteur > 0)
        hauteurVoulue_ = hauteur;
    appliqueTaille();
}

// The size is the whole child window's: applied to the frame's sub-window once there is one.
void FenetreDessin::appliqueTaille() {
    auto* sw = qobject_cast<QMdiSubWindow*>(parentWidget());
    QWidget* fenetre = sw ? static_cast<QWidget*>(sw) : this;
    int h = hauteurVoulue_ > 0 ? px(hauteurVoulue_) : fenetre->height();
    // A workspace 800 pixels high gives a child of 600, and a very low one still gives 2000 design
    // units. Without a sub-window the present height is kept.
    if (hauteurVoulue_ <= 0 && sw) {
        // A new child gets the frame's default height: three quarters of its workspace.
        if (const QMdiArea* zone = sw->mdiArea())
            h = qMax(px(2000), zone->viewport()->height() * 3 / 4);
    }
    fenetre->resize(px(largeurVoulue_), h);
}

bool FenetreDessin::event(QEvent* e) {
    // Sized when the frame first shows it, before the frame places it: placed at its size.
    if (e->type() == QEvent::Polish && !tailleAppliquee_ &&
        qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // Marked as done so that showEvent does not size the window again, and a size the user
        // gives it later survives hiding and showing.
        tailleAppliquee_ = true;
        appliqueTaille();
    }
    return QWidget::event(e);
}

void FenetreDessin::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Catches the case where the polish event came before the widget had its sub-window: the size
    // is then applied at the first show inside the frame.
    if (!tailleAppliquee_ && qobject_cast<QMdiSubWindow*>(parentWidget())) {
        tailleAppliquee_ = true;
        appliqueTaille();
    }
}

void FenetreDessin::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    disposeControles();
}

// Called on each resize and when the panel is toggled. The panel's state is read with isHidden
// rather than isVisible, which would also be false for an open panel while the window itself is
// not on screen.
void FenetreDessin::disposeControles() {
    const int l = width();
    const int h = height();
    barreOutils->setGeometry(0, 0, l, barreOutils->height());
    const int haut = barreOutils->height();
    // A move to a negative size is refused and the control stays where it was.
    if (!cadreCommentaires || cadreCommentaires->isHidden()) {
        if (h - haut >= 0)
            zoneDessin->setGeometry(0, haut, l, h - haut);
        if (grandDessin)
            grandDessin->setGeometry(zoneDessin->geometry());
        return;
    }
    // In design units, a window 10155 wide puts the panel at 10155 - 4455 - 75 = 5625 and ends the
    // drawing at 10155 - 4455 - 150 = 5550: a gap of 75 on each side of the panel.
    cadreCommentaires->move(l - cadreCommentaires->width() - px(75), cadreCommentaires->y());
    if (l - cadreCommentaires->width() - px(150) >= 0 && h - haut >= 0)
        zoneDessin->setGeometry(0, haut, l - cadreCommentaires->width() - px(150), h - haut);
    if (grandDessin)
        grandDessin->setGeometry(zoneDessin->geometry());
    // Comes after the drawing box has its new size, whose height the panel takes.
    cadreCommentaires->ajusteHauteur(zoneDessin->height());
}

namespace {
// Sizes the font cannot take are refused and the size stays.
// Both boxes keep the one size, whichever shows.
void changeTaille(QWidget* zone, QWidget* autre, double delta) {
    QFont f = zone->font();
    const double taille = f.pointSizeF() + delta;
    // From 8.25 points, eight steps down reach 0.25 and a ninth would give -0.75, which is
    // refused. A font sized in pixels reports -1 point, so one step either way is refused as well.
    if (taille <= 0 || taille > 1638)
        return;
    f.setPointSizeF(taille);
    zone->setFont(f);
    if (autre)
        autre->setFont(f);
}
} // namespace

bool FenetreDessin::eventFilter(QObject* objet, QEvent* e) {
    if (e->type() == QEvent::Wheel &&
        (objet == zoneDessin->viewport() || (grandDessin && objet == grandDessin->viewport()))) {
        auto* w = static_cast<QWheelEvent*>(e);
        if (w->modifiers() & Qt::ControlModifier) {
            // The zoom buttons' own step once per notch, whatever the box would do.
            const QPoint angle = w->angleDelta();
            // The horizontal angle serves when the vertical one is zero. The count's sign gives
            // the direction and the loop brings it to zero: 2 enlarges twice, -1 reduces once, 0
            // does nothing.
            for (int crans = cransZoom_.ajoute(angle.y() != 0 ? angle.y() : angle.x()); crans != 0;
                 crans += crans > 0 ? -1 : 1)
                crans > 0 ? augmenteZoom() : reduitZoom();
            w->accept();
            // The event stops here even when it made no whole notch, so the box neither scrolls
            // nor applies a zoom of its own.
            return true;
        }
    }
    return QWidget::eventFilter(objet, e);
}

void FenetreDessin::augmenteZoom() {
    changeTaille(zoneDessin, grandDessin, 1);
}

void FenetreDessin::reduitZoom() {
    changeTaille(zoneDessin, grandDessin, -1);
}

void FenetreDessin::ferme() {
    // Closing the sub-window also closes the widget inside it; outside the frame the widget is the
    // window itself.
    if (auto* sw = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sw->close();
    else
        close();
}

void FenetreDessin::afficheNote(long note) {
    try {
        const QString n = QString::number(note);
        // Note 3 reads "doigt3.gif" in the data folder.
        const QString chemin =
            cheminDonnees() + QStringLiteral("doigt") + n + QStringLiteral(".gif");
        QString raison;
        const QPixmap pixmap = imagesnotes::lit(chemin, raison);
        if (pixmap.isNull()) {
            // Looked at only after the reading failed, to tell a missing file, which has its own
            // error number, from a picture that could not be read.
            if (!QFileInfo::exists(chemin))
                throw erreurs::fichier(chemin, tr("fichier introuvable"),
                                       erreurs::kFichierIntrouvable);
            throw erreurs::fichier(chemin, raison);
        }
        imageNote->setPixmap(pixmap);
        imageNote->resize(pixmap.size());
        // The picture's new width decides where the vote count beside it may start.
        faitPlaceAuxTextes();
        imageNote->setToolTip(tr("Note : %1/5").arg(n));
        // What a screen reader says of the picture.
        imageNote->setAccessibleName(tr("Note : %1 sur 5").arg(n));
    } catch (const Erreur& e) {
        // The error ends here and the former picture stays, so affiche can go on to the counts and
        // the drawing.
        boites::erreur(this, e);
    }
}

void FenetreDessin::vote(int indice) {
    if (indice < 0 || indice > 4)
        return;
    try {
        if (dejaVote) {
            boites::message(this, QMessageBox::Warning, tr("Evaluation"),
                            tr("Vous avez déjà voté pour ce dessin !"));
            return;
        }
        // The buttons count from 0 and the server's marks from 1: index 4 sends 5.
        const int n = indice + 1;
        journalise(tr("Envoi de la note '%1' pour '%2'...").arg(QString::number(n), nomFichier));
        plateforme::traiteEvenements();
        const serveur::Accord accord = serveur::vote(nomFichier, n);
        serveur::journaliseRaison(accord);
        journalise(tr("Terminé."));
        if (accord.accepte) {
            // Set before the box, so nothing that runs while it shows can vote again.
            dejaVote = true;
            boites::message(this, QMessageBox::Information, tr("Evaluation"),
                            tr("Merci d'avoir voté pour ce dessin !"));
        } else {
            // dejaVote stays false after a refusal, so the user can send a mark again.
            boites::message(this, QMessageBox::Critical, tr("Evaluation"),
                            tr("Erreur lors du vote : %1").arg(accord.reponse));
        }
    } catch (const Erreur& e) {
        boites::erreur(this, e);
    }
}

void FenetreDessin::basculeCommentaires() {
    CadreCommentaires* panneau = cadre();
    // isHidden is true for a closed panel, so this toggles it; the first opening also makes the
    // form, through the panel's setVisible.
    panneau->setVisible(panneau->isHidden());
    // The layout comes before the fetch, so the panel is in its place while the request runs.
    disposeControles();
    plateforme::traiteEvenements();
    // Tested again and not assumed open: a click handled among the events above may have hidden
    // the panel.
    if (!cadreCommentaires->isHidden())
        cadreCommentaires->actualise();
}

void FenetreDessin::ajouteAuxFavoris() {
    if (Hote* hote = Hote::actif())
        hote->ajouteFavori(cheminAffiche);
}

namespace {
// Chooses the large view when the whole text or a single line is too long. The total is tested
// first since it needs no scan; lengths are in UTF-16 units, without the line ends.
bool estGrand(const QString& dessin) {
    if (dessin.size() > FenetreDessin::kTexteMax)
        return true;
    const QStringView t(dessin);
    qsizetype debut = 0;
    // In "ab\r\ncd" the LF is at 3 and the CR before it is left out, so the first line counts 2;
    // the next starts at 4. The test i > debut keeps an empty line from looking at the character
    // before its own start.
    for (qsizetype i = t.indexOf(u'\n'); i >= 0; i = t.indexOf(u'\n', debut)) {
        const qsizetype fin = i > debut && t[i - 1] == u'\r' ? i - 1 : i;
        if (fin - debut > FenetreDessin::kLigneMax)
            return true;
        debut = i + 1;
    }
    // The last line has no LF to find in the loop, so it is measured here; an empty text gives 0
    // and stays in the ordinary box.
    return t.size() - debut > FenetreDessin::kLigneMax;
}
} // namespace

// Only one box holds the drawing at a time: the other is hidden and emptied, which also drops a
// large text once a small drawing replaces it. boiteDessin and texte rely on which one is hidden.
void FenetreDessin::afficheDessin(const QString& dessin) {
    if (estGrand(dessin)) {
        vueGrande()->definitTexte(dessin);
        grandDessin->show();
        zoneDessin->hide();
        zoneDessin->clear();
    } else {
        zoneDessin->setPlainText(dessin);
        zoneDessin->show();
        if (grandDessin) {
            grandDessin->hide();
            grandDessin->definitTexte(QString());
        }
    }
}

QAbstractScrollArea* FenetreDessin::boiteDessin() const {
    // isHidden answers for the box itself, so the choice is right even before the window is on
    // screen.
    return !grandDessin || grandDessin->isHidden() ? static_cast<QAbstractScrollArea*>(zoneDessin)
                                                   : grandDessin;
}

QString FenetreDessin::texte() const {
    // The large view keeps the text as it came, its lines already ended by CR LF.
    if (grandDessin && !grandDessin->isHidden())
        return grandDessin->texte();
    // toPlainText ends its lines with LF alone, so each becomes exactly one CR LF. What the user
    // typed in the box is included.
    QString t = zoneDessin->toPlainText();
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

namespace {
const QString kGeneral = QStringLiteral("General");

Erreur appelIncorrect() {
    return {5, FenetreDessin::tr("Argument ou appel de procédure incorrect.")};
}

// The anchor must stay one anchor whatever the names hold.
QString entites(QString s) {
    // The ampersand goes first: done later, it would turn the "&lt;" made for "<" into "&amp;lt;".
    s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    s.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    s.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    s.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return s;
}

// "txt" for "Fichier TXT (*.txt)": the first pattern's extension; none for "*" or "*.*".
QString extensionDuFiltre(const QString& filtre) {
    // The captured part stops at a dot, a space or a joker, so "*.tar.gz" gives "tar" and "*.*"
    // matches nothing.
    static const QRegularExpression motif(QStringLiteral("\\*\\.([^\\s*?.;()]+)"));
    const QRegularExpressionMatch m = motif.match(filtre);
    return m.hasMatch() ? m.captured(1) : QString();
}

void versPressePapiers(const QString& texte) {
    QClipboard* pp = QGuiApplication::clipboard();
    // The Erreur is for copie, copieLien and copieLienHtml, which each show it in a box.
    if (!pp)
        throw Erreur{521, FenetreDessin::tr("Impossible d'ouvrir le Presse-papiers.")};
    pp->clear();
    pp->setText(texte);
}
} // namespace

QString FenetreDessin::lienDessin() const {
    // The last four characters are dropped as the extension: "Animaux/Chats/1.txt" leaves
    // "Animaux/Chats/1". A shorter name, as when no drawing is loaded, has to be refused first,
    // since left() with a negative count returns the whole string.
    if (nomFichier.size() < 4)
        throw appelIncorrect();
    return QStringLiteral("zaq://") + nomFichier.left(nomFichier.size() - 4);
}

QString FenetreDessin::lienHtml() const {
    // "Animaux > Chats > 1" leaves " 1", and the loops below remove the spaces around it. A path
    // without ">" is taken whole.
    const qsizetype chevron = cheminAffiche.lastIndexOf(QLatin1Char('>'));
    QString nom = chevron >= 0 ? cheminAffiche.mid(chevron + 1) : cheminAffiche;
    while (nom.startsWith(QLatin1Char(' ')))
        nom.remove(0, 1);
    while (nom.endsWith(QLatin1Char(' ')))
        nom.chop(1);
    return QStringLiteral("<a href=\"") + entites(lienDessin()) + QStringLiteral("\">") +
           entites(nom) + QStringLiteral("</a>");
}

void FenetreDessin::construitMenuActions() {
    if (menuActions_)
        return;
    // Never in a menu bar: the popup under "Actions...".
    menuActions_ = new QMenu(QStringLiteral("gal_action"), this);
    menuActions_->setObjectName(QStringLiteral("menuActions"));
    const auto ajoute = [this](const QString& objet, const QString& texte,
                               void (FenetreDessin::*slot)()) {
        QAction* a = menuActions_->addAction(texte);
        a->setObjectName(objet);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    actionCopier_ = ajoute(QStringLiteral("actionCopier"), tr("Copier..."), &FenetreDessin::copie);
    actionCopierLien_ = ajoute(QStringLiteral("actionCopierLien"), tr("Copier le lien..."),
                               &FenetreDessin::copieLien);
    actionCopierLienHtml_ = ajoute(QStringLiteral("actionCopierLienHtml"),
                                   tr("Copier le lien (HTML)..."), &FenetreDessin::copieLienHtml);
    actionEnregistrer_ = ajoute(QStringLiteral("actionEnregistrer"), tr("Enregistrer..."),
                                &FenetreDessin::enregistre);
    actionImprimer_ =
        ajoute(QStringLiteral("actionImprimer"), tr("Imprimer..."), &FenetreDessin::imprimeDessin);
    actionOuvrirZaq_ = ajoute(QStringLiteral("actionOuvrirZaq"), tr("Ouvrir avec ZAQ..."),
                              &FenetreDessin::ouvreAvecZaq);
    actionOuvrirBlocNotes_ =
        ajoute(QStringLiteral("actionOuvrirBlocNotes"), tr("Ouvrir avec le bloc-notes..."),
               &FenetreDessin::ouvreAvecBlocNotes);
}

void FenetreDessin::afficheMenuActions() {
    // Makes the menu at the first call only; the state of its entries is set at each opening, so a
    // change of settings shows the next time.
    construitMenuActions();
    // "Ouvrir avec ZAQ..." only once the editor has said where it lives.
    actionOuvrirZaq_->setEnabled(!reglages::lit(kGeneral, QStringLiteral("Chemin")).isEmpty());
    menuActions_->exec(boutonActions->mapToGlobal(QPoint(0, boutonActions->height())));
}

void FenetreDessin::copie() {
    try {
        // Programs here end their lines with LF; files and the wire keep CR LF.
        QString t = texte();
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        versPressePapiers(t);
    } catch (const Erreur& e) {
        boites::erreur(this, e);
    }
}

// Lets an Erreur go up to its callers, so the confirmation appears only when the clipboard
// accepted the text.
void FenetreDessin::copieEtAnnonce(const QString& lien) {
    versPressePapiers(lien);
    boites::message(this, QMessageBox::Information, boites::titreApplication(),
                    tr("Copié. (%1)").arg(lien));
}

void FenetreDessin::copieLien() {
    try {
        copieEtAnnonce(lienDessin());
    } catch (const Erreur& e) {
        boites::erreur(this, e);
    }
}

void FenetreDessin::copieLienHtml() {
    try {
        copieEtAnnonce(lienHtml());
    } catch (const Erreur& e) {
        boites::erreur(this, e);
    }
}

void FenetreDessin::imprimeDessin() {
    imprime(texte());
}

void FenetreDessin::ouvreAvecZaq() {
    try {
        // The two settings are joined with nothing between them, so the folder has to end with its
        // separator.
        const QString programme = reglages::lit(kGeneral, QStringLiteral("Chemin")) +
                                  reglages::lit(kGeneral, QStringLiteral("NomEXE"));
        const QString chemin = sauveDessin(QString());
        demarreur::demarre(programme, {chemin});
    } catch (const Erreur& e) {
        boites::erreur(this, e);
    }
}

void FenetreDessin::ouvreAvecBlocNotes() {
    // The editor reads a file and not the box, so the present text is written first, to the same
    // default file each time.
    ouvreBlocNotes(sauveDessin(QString()));
}

void FenetreDessin::enregistre() {
    try {
        QFileDialog d(this, tr("Fichier texte destination..."));
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setFileMode(QFileDialog::AnyFile);
        d.setNameFilter(tr("Fichier TXT (*.txt)"));
        // As desktop programs do, a name typed without an extension takes the chosen
        // filter's (the dialog then asks about overwriting that name); a filter of all
        // files adds none.
        d.setDefaultSuffix(extensionDuFiltre(d.selectedNameFilter()));
        // The suffix follows the filter the user picks, should the dialog offer more than one. The
        // captured reference stays valid because the connection ends with the dialog itself.
        QObject::connect(&d, &QFileDialog::filterSelected, &d, [&d](const QString& filtre) {
            d.setDefaultSuffix(extensionDuFiltre(filtre));
        });
        d.setOption(QFileDialog::HideNameFilterDetails);
        d.setOption(QFileDialog::DontUseNativeDialog);
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
            return;
        const QString nom = d.selectedFiles().first();
        if (!nom.isEmpty())
            sauveDessin(nom);
    } catch (const Erreur& e) {
        boites::message(this, QMessageBox::Critical, tr("Erreur n°%1").arg(e.numero),
                        tr("Erreur : %1").arg(e.description));
    }
}

// Returns the path written, or an empty string once the error has been shown. An empty argument
// selects the default file in the user's folder.
QString FenetreDessin::sauveDessin(const QString& chemin) {
    const QString cible =
        chemin.isEmpty() ? cheminFichiers() + QStringLiteral("Dessin ASCII.txt") : chemin;
    try {
        // The added CR LF ends the last line: "a\r\nb" is written as "a\r\nb\r\n".
        fichiers::remplace(cible, texte() + QStringLiteral("\r\n"));
    } catch (const Erreur& e) {
        boites::erreur(this, e);
        return {};
    }
    return cible;
}

// Writes the text and its font into a job file, then starts the kopi program on it. Errors end
// here in a single box, whichever step failed.
void FenetreDessin::imprime(const QString& contenu) {
    QString chemin;
    try {
        // Two prints in the same second keep both jobs: the first free name is taken.
        const QString base = cheminFichiers() + QString::number(serveur::secondesDepuisMinuit());
        QFile job;
        for (int n = 1;; ++n) {
            // At second 41000 the names tried are 41000, then 41000-2, 41000-3 and so on, each
            // with the job extension.
            chemin = base + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) +
                     QLatin1String(travail::kExtensionTravail);
            job.setFileName(chemin);
            // Cleared so that the error built below cannot report a value left by an earlier call.
            errno = 0;
            // NewOnly fails when the file exists, so testing a name and taking it are one step and
            // two prints cannot get the same one.
            if (job.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                break;
            // If no such file exists, the failure has another cause, such as a missing folder, and
            // other names would fail too. The bound ends the search after 1001 names.
            if (!job.exists() || n > 1000)
                throw fichiers::erreurFichier(job, errno);
        }
        const QByteArray octets =
            travail::ecritTravail(QStringLiteral("Lucida Console"), QStringLiteral("8"), contenu);
        errno = 0;
        // QFile buffers what it writes, so a full disk may show only at the flush.
        if (job.write(octets) != octets.size() || !job.flush())
            throw fichiers::erreurFichier(job, errno);
        // Closed before kopi starts, so that it finds the whole file.
        job.close();
        demarreur::demarre(cheminProgramme() + QStringLiteral("kopi"), {chemin});
    } catch (const Erreur& e) {
        boites::message(this, QMessageBox::Warning, tr("Erreur n°%1").arg(e.numero),
                        tr("Impossible de lancer l'impression !"));
    }
}

void FenetreDessin::ouvreBlocNotes(const QString& chemin) {
    try {
        demarreur::ouvreDansEditeur(chemin);
    } catch (const Erreur& e) {
        boites::erreur(this, e);
    }
}
