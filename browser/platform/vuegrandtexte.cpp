// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/vuegrandtexte.h"

#include "platform/accessibilite.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <climits>
#include <cmath>

namespace {

// The margin a rich-text box leaves around its text, for the same look.
constexpr double kMarge = 4;

// A text of Qt's own widgets, in the words Qt's translation for the interface's language gives
// it. Through a variable, so that our translation files leave it to Qt's.
QString texteDeQt(const char* contexte, const char* texte) {
    // When no loaded translation has the entry, translate gives back the English source text, so a
    // caller gets a usable label in either case.
    return QCoreApplication::translate(contexte, texte);
}

// Scroll bars count in int, while lines and columns are qsizetype. Negative counts become 0: 10
// lines in a view of 40 give -30, hence a range of 0 to 0 and no scrolling. Counts beyond INT_MAX
// stop there instead of wrapping to a negative value.
int enEntier(qsizetype n) {
    return int(std::clamp<qsizetype>(n, 0, INT_MAX));
}

// The switch in deplacement must have a case for each of these; the four line and page moves also
// share the aimed column there.
enum class Vers {
    kCaracterePrecedent,
    kCaractereSuivant,
    kMotPrecedent,
    kMotSuivant,
    kLignePrecedente,
    kLigneSuivante,
    kPagePrecedente,
    kPageSuivante,
    kDebutLigne,
    kFinLigne,
    kDebutTexte,
    kFinTexte,
};

// The desktop's keys for each move of the caret, without and with Shift.
struct Touche {
    QKeySequence::StandardKey deplace;
    QKeySequence::StandardKey etend;
    Vers vers;
};
// deplacement takes the first row whose plain or extending key matches, so the order matters if a
// desktop binds one key to two moves.
constexpr Touche kTouches[] = {
    {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Vers::kCaracterePrecedent},
    {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Vers::kCaractereSuivant},
    {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Vers::kMotPrecedent},
    {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Vers::kMotSuivant},
    {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Vers::kLignePrecedente},
    {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Vers::kLigneSuivante},
    {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Vers::kPagePrecedente},
    {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Vers::kPageSuivante},
    {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Vers::kDebutLigne},
    {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Vers::kFinLigne},
    {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Vers::kDebutTexte},
    {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Vers::kFinTexte},
};

} // namespace

// The font is measured before the view is ever laid out or painted, as the visible counts divide
// by the cell size. The scroll ranges are left to resizeEvent, which knows the viewport's size.
VueGrandTexte::VueGrandTexte(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    mesure();
    grille_.prend(QString());
    accessibilite::prendEnCharge(this);
}

void VueGrandTexte::definitTexte(const QString& texte) {
    // What a screen reader hears of the change, only when one listens: the texts are copied.
    const bool lu = QAccessible::isActive();
    // Taken before the grid changes its text, since the old content can't be read back from it
    // afterwards.
    const QString avant = lu ? grille_.extrait(0, grille_.tailleExtrait()) : QString();
    grille_.prend(texte);
    // Set directly, not through selectionne, which would announce a caret move of its own: the
    // single update event below already tells of the new text and the caret at 0. Old positions
    // must not outlive the old text, which may have been longer.
    ancre_ = curseur_ = 0;
    colonneVisee_ = -1;
    ajusteBarres();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    if (lu) {
        // Reported as one replacement from offset 0: the whole former extract goes, the whole new
        // one comes.
        QAccessibleTextUpdateEvent e(this, 0, avant, grille_.extrait(0, grille_.tailleExtrait()));
        e.setCursorPosition(0);
        QAccessible::updateAccessibility(&e);
    }
}

QString VueGrandTexte::texteSelectionne() const {
    return grille_.extrait(debutSelection(), finSelection());
}

void VueGrandTexte::selectionneTout() {
    selectionne(0, texte().size());
}

// With nothing selected the clipboard keeps what it holds, rather than being emptied.
void VueGrandTexte::copie() const {
    if (finSelection() > debutSelection())
        if (QClipboard* pp = QGuiApplication::clipboard())
            pp->setText(texteSelectionne());
}

// Both the keyboard and the mouse end here, so the repaint and the accessibility events have one
// source. The positions are stored unchecked: callers must give ones inside the text. An unchanged
// pair returns at once, so a caller that needs a repaint for another reason asks for it itself.
void VueGrandTexte::selectionne(qsizetype ancre, qsizetype curseur) {
    if (ancre == ancre_ && curseur == curseur_)
        return;
    // Both are compared with the old values, so they have to be worked out before the fields are
    // overwritten.
    const bool selectionAvant = ancre_ != curseur_;
    const bool curseurBouge = curseur != curseur_;
    ancre_ = ancre;
    curseur_ = curseur;
    viewport()->update();
    if (!QAccessible::isActive())
        return;
    // Screen readers get offsets in the extract, as definitTexte announces it, not raw text
    // positions; hence the conversion by enExtrait.
    const int ici = int(grille_.enExtrait(curseur_));
    // A selection that vanishes is reported too. Going from anchor 3, caret 8 to 8, 8 sends a
    // selection event with start and end equal, but no caret event, as the caret didn't move.
    if (selectionAvant || ancre_ != curseur_) {
        QAccessibleTextSelectionEvent e(this, int(grille_.enExtrait(debutSelection())),
                                        int(grille_.enExtrait(finSelection())));
        e.setCursorPosition(ici);
        QAccessible::updateAccessibility(&e);
    }
    if (curseurBouge) {
        QAccessibleTextCursorEvent e(this, ici);
        QAccessible::updateAccessibility(&e);
    }
}

// One advance serves for every cell, which holds only in a fixed-pitch face. The floor of 1 keeps
// the divisions by pas_ and hauteur_ finite with a degenerate font. After a font change the scroll
// ranges must be computed again.
void VueGrandTexte::mesure() {
    const QFontMetricsF fm(font(), viewport());
    pas_ = std::max(1.0, fm.horizontalAdvance(QLatin1Char('M')));
    hauteur_ = std::max(1.0, fm.height());
    ascendante_ = fm.ascent();
}

// Whole lines only: a viewport 108 high with lines of 15 gives (108 - 8) / 15 = 6.67, so 6. Never
// below 1, otherwise a page move would go nowhere and rendVisible would scroll past its line.
qsizetype VueGrandTexte::lignesVisibles() const {
    return std::max<qsizetype>(1, qsizetype((viewport()->height() - 2 * kMarge) / hauteur_));
}

qsizetype VueGrandTexte::colonnesVisibles() const {
    return std::max<qsizetype>(1, qsizetype((viewport()->width() - 2 * kMarge) / pas_));
}

// Depends on the text, the font and the viewport's size, so it runs after a change of any of them.
void VueGrandTexte::ajusteBarres() {
    const qsizetype lignes = lignesVisibles();
    const qsizetype colonnes = colonnesVisibles();
    // The largest value puts the last line at the bottom: 100 lines with 30 visible scroll from 0
    // to 70.
    verticalScrollBar()->setRange(0, enEntier(grille_.nombreLignes() - lignes));
    verticalScrollBar()->setPageStep(enEntier(lignes));
    verticalScrollBar()->setSingleStep(1);
    // One cell more than the widest line, as the box leaves room for its caret.
    horizontalScrollBar()->setRange(0, enEntier(grille_.colonnesMax() + 1 - colonnes));
    horizontalScrollBar()->setPageStep(enEntier(colonnes));
    horizontalScrollBar()->setSingleStep(2);
}

qsizetype VueGrandTexte::positionEn(QPoint point) const {
    // floor, not a cast, so that a point just above the text gives line -1 relative to the view
    // and not 0; a drag above the top thus reaches the line before the first shown. The clamp
    // needs a grid of at least one line.
    const qsizetype ligne = std::clamp<qsizetype>(
        premiereLigne() + qsizetype(std::floor((point.y() - kMarge) / hauteur_)), 0,
        grille_.nombreLignes() - 1);
    // Rounded to the nearest cell edge, as a caret sits between characters: with cells of 10, x =
    // 31 is 2.7 cells in and gives column 3, where caractereEn gives column 2.
    const qsizetype colonne = std::max<qsizetype>(
        0, premiereColonne() + qsizetype(std::lround((point.x() - kMarge) / pas_)));
    return grille_.position(ligne, colonne);
}

// Unlike positionEn, nothing is pulled to the nearest character: the top and left margins and the
// space below the last line give -1 too.
qsizetype VueGrandTexte::caractereEn(QPoint point) const {
    const double y = std::floor((point.y() - kMarge) / hauteur_);
    const double x = std::floor((point.x() - kMarge) / pas_);
    if (y < 0 || x < 0)
        return -1;
    const qsizetype ligne = premiereLigne() + qsizetype(y);
    if (ligne >= grille_.nombreLignes())
        return -1;
    const qsizetype p = grille_.position(ligne, premiereColonne() + qsizetype(x));
    // position settles on the line's end for a column past the last cell, so a result at the end
    // means no character is there.
    return p < grille_.fin(ligne) ? p : -1;
}

QRectF VueGrandTexte::rectangleCaractere(qsizetype position) const {
    const qsizetype ligne = grille_.ligneDe(position);
    const qsizetype c = grille_.colonne(position);
    // The width is the distance to the next position's column, so a character spread over several
    // cells gets them all. The minimum of one cell below covers two positions that share a column.
    const qsizetype cellules =
        position < grille_.fin(ligne) ? grille_.colonne(position + 1) - c : 1;
    return QRectF(kMarge + double(c - premiereColonne()) * pas_,
                  kMarge + double(ligne - premiereLigne()) * hauteur_,
                  double(std::max<qsizetype>(1, cellules)) * pas_, hauteur_);
}

void VueGrandTexte::rendVisible(qsizetype position) {
    const qsizetype ligne = grille_.ligneDe(position);
    const qsizetype c = grille_.colonne(position);
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    if (ligne < premiereLigne())
        v->setValue(enEntier(ligne));
    else if (ligne >= premiereLigne() + lignesVisibles())
        v->setValue(enEntier(ligne - lignesVisibles() + 1));
    if (c < premiereColonne())
        h->setValue(enEntier(c));
    else if (c >= premiereColonne() + colonnesVisibles())
        h->setValue(enEntier(c - colonnesVisibles() + 1));
}

void VueGrandTexte::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const QPalette& pal = palette();
    p.fillRect(viewport()->rect(), pal.brush(QPalette::Base));
    p.setFont(font());
    const qsizetype premiere = premiereLigne();
    // Rounded up, plus one, unlike lignesVisibles: lines cut by the bottom edge must be painted as
    // well. The columns below are extended the same way.
    const qsizetype visibles = qsizetype(std::ceil(viewport()->height() / hauteur_)) + 1;
    const qsizetype derniere = std::min(grille_.nombreLignes(), premiere + visibles);
    const qsizetype c0 = premiereColonne();
    const qsizetype c1 = c0 + qsizetype(std::ceil(viewport()->width() / pas_)) + 1;
    const qsizetype selDebut = debutSelection(), selFin = finSelection();
    const auto x = [&](qsizetype c) { return kMarge + double(c - c0) * pas_; };
    for (qsizetype l = premiere; l < derniere; ++l) {
        const double y = kMarge + double(l - premiere) * hauteur_;
        const QString vu = grille_.cellules(l, c0, c1);
        const QPointF base(kMarge, y + ascendante_);
        // The selected part of the line, its break counted as one cell.
        const qsizetype d = grille_.debut(l), f = grille_.fin(l);
        // The break is selected when the selection starts at or before the line's end and goes
        // beyond it. The last line has no break to show.
        const bool saut = l + 1 < grille_.nombreLignes() && selFin > f && selDebut <= f;
        QRectF choisi;
        // A selection that stops at a line's first position doesn't mark that line. Say a line
        // spans 0 to 5, the next starts at 6, and 3 to 6 is selected: the first line shows cells 3
        // to 5, the last for its break, and the next shows nothing. An empty line inside a
        // selection is marked through its break alone.
        if (selFin > selDebut && selDebut <= f && selFin >= d && (selFin > d || saut)) {
            const qsizetype ca = grille_.colonne(std::max(selDebut, d));
            const qsizetype cb = grille_.colonne(std::min(selFin, f)) + (saut ? 1 : 0);
            if (cb > ca)
                choisi = QRectF(QPointF(x(ca), y), QPointF(x(cb), y + hauteur_));
        }
        p.setPen(pal.color(QPalette::Text));
        if (!vu.isEmpty())
            p.drawText(base, vu);
        // The same string is drawn again from the same origin, clipped to the highlight. Drawing
        // just the selected piece could shift its glyphs against the rest of the line.
        if (!choisi.isEmpty()) {
            p.save();
            p.fillRect(choisi, pal.brush(QPalette::Highlight));
            p.setClipRect(choisi);
            p.setPen(pal.color(QPalette::HighlightedText));
            if (!vu.isEmpty())
                p.drawText(base, vu);
            p.restore();
        }
    }
    // The caret may be on a line scrolled out of view, which is then skipped.
    if (curseurMontre_ && hasFocus()) {
        const qsizetype l = grille_.ligneDe(curseur_);
        if (l >= premiere && l < derniere) {
            const double largeur = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
            p.fillRect(QRectF(x(grille_.colonne(curseur_)),
                              kMarge + double(l - premiere) * hauteur_, std::max(1.0, largeur),
                              hauteur_),
                       pal.color(QPalette::Text));
        }
    }
}

void VueGrandTexte::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    ajusteBarres();
}

void VueGrandTexte::changeEvent(QEvent* e) {
    QAbstractScrollArea::changeEvent(e);
    // Measuring comes first, because the ranges are computed from the new cell size.
    if (e->type() == QEvent::FontChange) {
        mesure();
        ajusteBarres();
        viewport()->update();
    }
}

void VueGrandTexte::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    // A click or a return to the window leaves the flag as it was; only a mouse press clears it.
    if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason ||
        e->reason() == Qt::ShortcutFocusReason)
        curseurMontre_ = true;
    if (curseurMontre_)
        viewport()->update();
}

// The repaint erases the caret, since paintEvent draws it only with the focus.
void VueGrandTexte::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    if (curseurMontre_)
        viewport()->update();
}

// More than a lookup: it also updates the aimed column, and a page move scrolls the view. `etend`
// is written only when a key matches. A move that can't go further returns a valid position, not
// -1, so the key still counts as handled.
qsizetype VueGrandTexte::deplacement(const QKeyEvent* e, qsizetype depuis, bool* etend) {
    const Touche* t = std::find_if(std::begin(kTouches), std::end(kTouches), [&](const Touche& t) {
        return e->matches(t.deplace) || e->matches(t.etend);
    });
    if (t == std::end(kTouches))
        return -1;
    *etend = e->matches(t->etend);
    const GrilleTexte& g = grille_;
    const qsizetype l = g.ligneDe(depuis);
    const qsizetype d = g.debut(l), f = g.fin(l);
    const qsizetype derniere = g.nombreLignes() - 1;
    const QString& texte = g.texte();
    const bool verticale = t->vers == Vers::kLignePrecedente || t->vers == Vers::kLigneSuivante ||
                           t->vers == Vers::kPagePrecedente || t->vers == Vers::kPageSuivante;
    // Going down from column 40 through a line of 5 cells puts the caret at that line's end, yet
    // the next long line gets it back at 40. Any sideways move forgets the aim.
    if (!verticale)
        colonneVisee_ = -1;
    else if (colonneVisee_ < 0)
        colonneVisee_ = g.colonne(depuis);
    // The clamp serves the page moves, which can overshoot the first or last line.
    const auto versLigne = [&](qsizetype ligne) {
        return g.position(std::clamp<qsizetype>(ligne, 0, derniere), colonneVisee_);
    };
    switch (t->vers) {
    case Vers::kCaracterePrecedent:
        // A surrogate pair is crossed in one step, so the caret never stops between its halves
        // here. With a line starting at 3 and a pair at 3 and 4, going back from 5 gives 3. The
        // test against `d` keeps the second look back inside the line.
        if (depuis > d) {
            const bool paire = depuis - 1 > d && texte.at(depuis - 1).isLowSurrogate() &&
                               texte.at(depuis - 2).isHighSurrogate();
            return depuis - (paire ? 2 : 1);
        }
        // Goes to the end of the line before, whatever the length of the break between them; on
        // the first line it stays put.
        return l > 0 ? g.fin(l - 1) : d;
    case Vers::kCaractereSuivant:
        if (depuis < f) {
            const bool paire = depuis + 1 < f && texte.at(depuis).isHighSurrogate() &&
                               texte.at(depuis + 1).isLowSurrogate();
            return depuis + (paire ? 2 : 1);
        }
        return l < derniere ? g.debut(l + 1) : f;
    case Vers::kMotPrecedent:
        if (depuis > d)
            return g.motPrecedent(depuis);
        return l > 0 ? g.fin(l - 1) : d;
    case Vers::kMotSuivant:
        if (depuis < f)
            return g.motSuivant(depuis);
        return l < derniere ? g.debut(l + 1) : f;
    case Vers::kLignePrecedente:
        return l > 0 ? versLigne(l - 1) : depuis;
    case Vers::kLigneSuivante:
        return l < derniere ? versLigne(l + 1) : depuis;
    case Vers::kPagePrecedente:
    case Vers::kPageSuivante: {
        // The view turns a page with the caret, which keeps its place on the screen.
        const qsizetype page =
            t->vers == Vers::kPageSuivante ? lignesVisibles() : -lignesVisibles();
        verticalScrollBar()->setValue(enEntier(premiereLigne() + page));
        return versLigne(l + page);
    }
    case Vers::kDebutLigne:
        return d;
    case Vers::kFinLigne:
        return f;
    case Vers::kDebutTexte:
        return 0;
    case Vers::kFinTexte:
        return g.fin(derniere);
    }
    return -1;
}

void VueGrandTexte::keyPressEvent(QKeyEvent* e) {
    bool etend = false;
    if (e == QKeySequence::SelectAll) {
        selectionneTout();
    } else if (e == QKeySequence::Copy) {
        copie();
    } else if (const qsizetype vers = deplacement(e, curseur_, &etend); vers >= 0) {
        // Without Shift the anchor follows the caret and the selection collapses; with it the
        // anchor stays.
        selectionne(etend ? ancre_ : vers, vers);
        rendVisible(vers);
        curseurMontre_ = true;
        // Needed even after selectionne: at the text's start or end the position may not change,
        // and the caret must still appear.
        viewport()->update();
    } else {
        QAbstractScrollArea::keyPressEvent(e);
        // Leaves before accept, so a key the base class ignores can go on to the parent widget.
        return;
    }
    e->accept();
}

void VueGrandTexte::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(e);
        return;
    }
    const qsizetype p = positionEn(e->position().toPoint());
    // A click starts a new aim for later moves up and down, taken from where it lands.
    colonneVisee_ = -1;
    curseurMontre_ = false;
    selectionne(e->modifiers() & Qt::ShiftModifier ? ancre_ : p, p);
}

void VueGrandTexte::mouseMoveEvent(QMouseEvent* e) {
    if (!(e->buttons() & Qt::LeftButton))
        return;
    // Past an edge, the view follows the pointer one step per move.
    const QPoint pt = e->position().toPoint();
    const QRect r = viewport()->rect();
    if (pt.y() < r.top())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (pt.y() > r.bottom())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    if (pt.x() < r.left())
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (pt.x() > r.right())
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Computed after the scrolling, so the selection reaches the lines and columns just brought
    // in.
    selectionne(ancre_, positionEn(pt));
}

void VueGrandTexte::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        e->accept();
    else
        QAbstractScrollArea::mouseReleaseEvent(e);
}

void VueGrandTexte::contextMenuEvent(QContextMenuEvent* e) {
    // The rich-text box's own entries.
    QMenu menu(this);
    // The part after the tab is shown in the menu's shortcut column; it is only text, as
    // keyPressEvent handles the keys themselves.
    QAction* copier =
        menu.addAction(texteDeQt("QWidgetTextControl", "&Copy") + QLatin1Char('\t') +
                       QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText));
    // The same test as in copie, so the entry is enabled exactly when it would copy something.
    copier->setEnabled(finSelection() > debutSelection());
    connect(copier, &QAction::triggered, this, &VueGrandTexte::copie);
    menu.addSeparator();
    QAction* tout =
        menu.addAction(texteDeQt("QWidgetTextControl", "Select All") + QLatin1Char('\t') +
                       QKeySequence(QKeySequence::SelectAll).toString(QKeySequence::NativeText));
    tout->setEnabled(!texte().isEmpty());
    connect(tout, &QAction::triggered, this, &VueGrandTexte::selectionneTout);
    // From the keyboard, under the caret when it shows.
    QPoint ou = e->globalPos();
    // If the caret's top left corner is scrolled out of the viewport, the menu opens at the
    // event's own position.
    const QRect caret = rectangleCaractere(curseur_).toRect();
    if (e->reason() == QContextMenuEvent::Keyboard && viewport()->rect().contains(caret.topLeft()))
        ou = viewport()->mapToGlobal(caret.bottomLeft());
    // Blocks until the menu closes, which lets the menu live on the stack with its actions.
    menu.exec(ou);
}
