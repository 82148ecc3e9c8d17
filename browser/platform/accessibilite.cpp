// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/accessibilite.h"

#include "platform/etiquettecliquable.h"
#include "platform/grilletexte.h"
#include "platform/vuegrandtexte.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <utility>

namespace accessibilite {

namespace {

// The property that marks a box whose blocks' layouts carry formats.
constexpr char kFormatsDesBlocs[] = "lumenarFormatsDesBlocs";

using Bornes = std::pair<int, int>;

// What the factory makes derives from it too.
class DeLaFabrique {
public:
    // The virtual destructor makes the class polymorphic. prendEnCharge needs that for its
    // dynamic_cast, which crosses from a QAccessibleInterface to this unrelated base to tell the
    // factory's interfaces from Qt's own.
    virtual ~DeLaFabrique() = default;
};

// A read-only rich-text box whose formats its blocks' layouts draw: what Qt's own interface
// for a QTextEdit gives, but each character's attributes are its fragment's format merged
// with the layout's ranges over it, as the box draws it.
class AccesBoiteFormatee : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public DeLaFabrique {
public:
    explicit AccesBoiteFormatee(QTextEdit* boite)
        : QAccessibleWidget(boite, QAccessible::EditableText) {}

    // The text interface is a separate base, not derived from QAccessibleInterface. The
    // static_cast moves the pointer to that part of the object before the type is lost in void*;
    // returning plain `this` would give the caller the wrong address.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return boite()->toPlainText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectableText = true;
        s.multiLine = true;
        if (boite()->isReadOnly())
            s.readOnly = true;
        else
            s.editable = true;
        return s;
    }

    // Both bounds are set to 0 first, so an index other than 0, or a box without a selection,
    // leaves an empty range rather than unset values.
    void selection(int indice, int* debut, int* fin) const override {
        *debut = *fin = 0;
        const QTextCursor c = boite()->textCursor();
        if (indice == 0 && c.hasSelection()) {
            *debut = c.selectionStart();
            *fin = c.selectionEnd();
        }
    }
    int selectionCount() const override { return boite()->textCursor().hasSelection() ? 1 : 0; }
    // The box has one selection at most, so adding one replaces the current one.
    void addSelection(int debut, int fin) override { setSelection(0, debut, fin); }
    void removeSelection(int indice) override {
        if (indice != 0)
            return;
        QTextCursor c = boite()->textCursor();
        c.clearSelection();
        boite()->setTextCursor(c);
    }
    void setSelection(int indice, int debut, int fin) override {
        if (indice != 0)
            return;
        // textCursor() gives a copy: nothing changes in the box until setTextCursor puts it back.
        // The anchor goes to `debut` and the caret to `fin`, so a `fin` below `debut` gives a
        // backward selection.
        QTextCursor c = boite()->textCursor();
        c.setPosition(borne(debut));
        c.setPosition(borne(fin), QTextCursor::KeepAnchor);
        boite()->setTextCursor(c);
    }
    int cursorPosition() const override { return boite()->textCursor().position(); }
    void setCursorPosition(int position) override {
        QTextCursor c = boite()->textCursor();
        c.setPosition(borne(position));
        boite()->setTextCursor(c);
    }

    // Works on a cursor of its own, so reading leaves the user's caret and selection alone.
    // selectedText() marks the paragraph breaks with U+2029, turned here into line feeds. That is
    // one character for one, so offsets into the text still hold.
    QString text(int debut, int fin) const override {
        QTextCursor c(boite()->document());
        c.setPosition(borne(debut));
        c.setPosition(borne(fin), QTextCursor::KeepAnchor);
        return c.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    }
    // The document also counts the separator that closes its last block, which is not part of the
    // text: an empty box gives 1 - 1 = 0. This count is also the last valid caret position.
    int characterCount() const override { return boite()->document()->characterCount() - 1; }

    QString textAtOffset(int position, QAccessible::TextBoundaryType type, int* debut,
                         int* fin) const override {
        if (position < 0 || position > characterCount()) {
            *debut = *fin = -1;
            return QString();
        }
        const Bornes b = unite(position, type);
        *debut = b.first;
        *fin = b.second;
        return text(b.first, b.second);
    }
    QString textBeforeOffset(int position, QAccessible::TextBoundaryType type, int* debut,
                             int* fin) const override {
        if (position < 0 || position > characterCount()) {
            *debut = *fin = -1;
            return QString();
        }
        // The unit before is the one that holds the position just ahead of this unit's start. In
        // "ab\ncd", the line at 4 is 3..5; the question is put again at 2, the end of "ab", and
        // gives 0..2. A unit that starts at 0 has none before it.
        const Bornes ici = unite(position, type);
        if (ici.first <= 0) {
            *debut = *fin = 0;
            return QString();
        }
        return textAtOffset(ici.first - 1, type, debut, fin);
    }
    QString textAfterOffset(int position, QAccessible::TextBoundaryType type, int* debut,
                            int* fin) const override {
        const int n = characterCount();
        if (position < 0 || position > n) {
            *debut = *fin = -1;
            return QString();
        }
        const Bornes ici = unite(position, type);
        // In "ab\ncd", asked for the line after position 1: this line is 0..2, and position 2
        // still gives 0..2, so the search restarts at 3 and finds 3..5. The test ici.second < n
        // keeps that extra step inside the text; at the end the answer is the empty range n..n.
        Bornes apres = ici.second < n ? unite(ici.second, type) : Bornes(n, n);
        // A line's end belongs to its line, an empty line is its own end: the next one starts
        // past it.
        if ((apres == ici || apres.first < ici.second) && ici.second < n)
            apres = unite(ici.second + 1, type);
        *debut = apres.first;
        *fin = apres.second;
        return text(apres.first, apres.second);
    }

    // The rectangle is built in document coordinates from the block layout's position and the
    // line, then moved by the scroll offset into the viewport and from there to the screen. At the
    // end of the text there is no character, so the rectangle is empty.
    QRect characterRect(int position) const override {
        const QTextBlock bloc = boite()->document()->findBlock(position);
        if (!bloc.isValid() || position < 0)
            return QRect();
        const QTextLayout* mise = bloc.layout();
        const int relative = position - bloc.position();
        const QTextLine ligne = mise->lineForTextPosition(relative);
        const QString c = text(position, position + 1);
        if (!ligne.isValid() || c.isEmpty())
            return QRect();
        int d = 0, f = 0;
        // The run's bounds are of no use here, only the format: the width and height must come
        // from the face the character is drawn with. Characters of different sizes share the
        // line's baseline, so the top is the baseline plus descent minus height. With a line
        // ascent of 20 and a face of descent 3 and height 13, it lies 10 below the line's top.
        const QFontMetrics fm(police(formatDessine(position, &d, &f)));
        const QPointF origine = mise->position();
        QRect r(int(origine.x() + ligne.cursorToX(relative)),
                int(origine.y() + ligne.y() + ligne.ascent() + fm.descent() - fm.height()),
                fm.horizontalAdvance(c), fm.height());
        r.translate(-decalage());
        return QRect(boite()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    // The inverse path of characterRect: screen to viewport, then the scroll offset added to reach
    // document coordinates. ExactHit makes the layout answer -1 where no character lies under the
    // point, instead of the nearest one.
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint p = boite()->viewport()->mapFromGlobal(point) + decalage();
        return boite()->document()->documentLayout()->hitTest(p, Qt::ExactHit);
    }
    // cursorRect is in viewport coordinates, so what sticks out past an edge is the distance to
    // scroll: a range whose bottom is at 130 in a viewport that ends at 99 moves the vertical bar
    // by 31. A range already in sight moves nothing.
    void scrollToSubstring(int debut, int fin) override {
        QTextCursor c(boite()->document());
        c.setPosition(borne(debut));
        QRect r = boite()->cursorRect(c);
        c.setPosition(borne(fin));
        r = r.united(boite()->cursorRect(c));
        const QRect vu = boite()->viewport()->rect();
        QScrollBar* v = boite()->verticalScrollBar();
        QScrollBar* h = boite()->horizontalScrollBar();
        if (r.bottom() > vu.bottom())
            v->setValue(v->value() + r.bottom() - vu.bottom());
        if (r.top() < vu.top())
            v->setValue(v->value() + r.top() - vu.top());
        if (r.right() > vu.right())
            h->setValue(h->value() + r.right() - vu.right());
        if (r.left() < vu.left())
            h->setValue(h->value() + r.left() - vu.left());
    }

    QString attributes(int position, int* debut, int* fin) const override {
        const int n = characterCount();
        if (position == -2) // the caret's, as IAccessible2 asks
            position = cursorPosition();
        // Asked at the caret at the text's end, or with -1: the last character's.
        if (position == -1 || position == n)
            position = n - 1;
        // In an empty box n is 0, so positions -2, -1 and 0 all come here as -1 and get no
        // attributes.
        if (position < 0 || position > n) {
            *debut = *fin = -1;
            return QString();
        }
        const QTextBlock bloc = boite()->document()->findBlock(position);
        const QTextCharFormat format = formatDessine(position, debut, fin);
        return accessibilite::attributs(police(format), format, bloc.blockFormat(),
                                        bloc.textDirection() == Qt::RightToLeft);
    }

private:
    QTextEdit* boite() const { return static_cast<QTextEdit*>(widget()); }
    int borne(int position) const { return std::clamp(position, 0, characterCount()); }
    // How far the viewport is scrolled into the document: subtracted to go from document to
    // viewport, added to come back.
    QPoint decalage() const {
        return QPoint(boite()->horizontalScrollBar()->value(),
                      boite()->verticalScrollBar()->value());
    }

    // The face of a format, completed by the box's.
    QFont police(const QTextCharFormat& format) const {
        // What the format sets itself wins; the properties it leaves unset come from the
        // document's default font.
        return format.font().resolve(boite()->document()->defaultFont());
    }

    // The format the character at `position` is drawn with; the run around it drawn alike, cut
    // at the block's ends and at each change of fragment or of layout range.
    QTextCharFormat formatDessine(int position, int* debut, int* fin) const {
        const QTextBlock bloc = boite()->document()->findBlock(position);
        const int d0 = bloc.position();
        // The block's length includes its separator, so a run may extend over it.
        const int f0 = d0 + bloc.length();
        // The block's own character format serves for a position that no fragment holds, such as
        // the separator or an empty block. The run then starts where the last fragment ended: with
        // a block at 10 whose fragments are 10..13 and 13..16, position 16 gives the run 16..17.
        QTextCharFormat format = bloc.charFormat();
        int d = d0, f = f0, finPrecedent = d0;
        bool trouve = false;
        for (QTextBlock::iterator it = bloc.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            if (fr.contains(position)) {
                format = fr.charFormat();
                d = std::max(fr.position(), d0);
                f = std::min(fr.position() + fr.length(), f0);
                trouve = true;
                break;
            }
            finPrecedent = fr.position() + fr.length();
        }
        if (!trouve)
            d = finPrecedent;
        // The layout's ranges count from the block's start. Take a fragment 10..13 in a block at
        // 10 and a range of start 1, length 3, hence 11..14. Position 12 is covered: the format is
        // merged and the run becomes 11..13. Position 10 lies before the range, so its run stops
        // at 11.
        for (const QTextLayout::FormatRange& r : bloc.layout()->formats()) {
            const int rd = d0 + r.start, rf = rd + r.length;
            if (r.length <= 0)
                continue;
            if (rd <= position && position < rf) {
                // The ranges are merged in their order, so where several cover the position, a
                // later one overrides the properties it shares with an earlier one.
                format.merge(r.format);
                d = std::max(d, rd);
                f = std::min(f, rf);
            } else if (rf <= position) {
                // A range that ends at or before the position still bounds the run on the left,
                // since the characters under it are drawn differently.
                d = std::max(d, rf);
            } else {
                f = std::min(f, rd);
            }
        }
        *debut = d;
        *fin = f;
        return format;
    }

    // The position is not clamped here: callers check it or derive it from a valid unit before
    // asking.
    Bornes unite(int position, QAccessible::TextBoundaryType type) const {
        QTextCursor c(boite()->document());
        c.setPosition(position);
        return QAccessible::qAccessibleTextBoundaryHelper(c, type);
    }
};

// The large text view: offsets count each line break as one character, as its copies give the
// text; every question reads the part it asks for only.
class AccesGrandTexte : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public DeLaFabrique {
public:
    explicit AccesGrandTexte(VueGrandTexte* vue)
        : QAccessibleWidget(vue, QAccessible::EditableText) {}
    // The text interface's text(début, fin) below would hide the widget's text(genre).
    using QAccessibleWidget::text;

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectableText = true;
        s.multiLine = true;
        s.readOnly = true;
        return s;
    }

    void selection(int indice, int* debut, int* fin) const override {
        *debut = *fin = 0;
        // The view speaks in positions of its grid, the screen reader in offsets of the copied
        // text. Results pass through rang() on the way out, and offsets received through
        // position() on the way in; mixing the two would shift the ranges.
        if (indice == 0 && vue()->finSelection() > vue()->debutSelection()) {
            *debut = rang(vue()->debutSelection());
            *fin = rang(vue()->finSelection());
        }
    }
    int selectionCount() const override {
        return vue()->finSelection() > vue()->debutSelection() ? 1 : 0;
    }
    void addSelection(int debut, int fin) override { setSelection(0, debut, fin); }
    void removeSelection(int indice) override {
        // A selection whose two ends are at the caret is empty, so the caret stays where it was.
        if (indice == 0)
            vue()->selectionne(vue()->curseur(), vue()->curseur());
    }
    void setSelection(int indice, int debut, int fin) override {
        if (indice != 0)
            return;
        vue()->selectionne(position(debut), position(fin));
        vue()->rendVisible(position(fin));
    }
    int cursorPosition() const override { return rang(vue()->curseur()); }
    void setCursorPosition(int indice) override {
        const qsizetype p = position(indice);
        vue()->selectionne(p, p);
        vue()->rendVisible(p);
    }

    QString text(int debut, int fin) const override {
        return grille().extrait(position(debut), position(fin));
    }
    int characterCount() const override { return int(grille().tailleExtrait()); }

    QString textAtOffset(int indice, QAccessible::TextBoundaryType type, int* debut,
                         int* fin) const override {
        if (indice < 0 || indice > characterCount()) {
            *debut = *fin = -1;
            return QString();
        }
        const Bornes b = unite(indice, type);
        *debut = b.first;
        *fin = b.second;
        return text(b.first, b.second);
    }
    QString textBeforeOffset(int indice, QAccessible::TextBoundaryType type, int* debut,
                             int* fin) const override {
        if (indice < 0 || indice > characterCount()) {
            *debut = *fin = -1;
            return QString();
        }
        // Words take a path of their own: the character next to a word is often a blank, and the
        // generic step would stop on it instead of reaching the neighbouring word.
        const Bornes b =
            type == QAccessible::WordBoundary ? motAvant(indice) : uniteAvant(indice, type);
        *debut = b.first;
        *fin = b.second;
        return text(b.first, b.second);
    }
    QString textAfterOffset(int indice, QAccessible::TextBoundaryType type, int* debut,
                            int* fin) const override {
        if (indice < 0 || indice > characterCount()) {
            *debut = *fin = -1;
            return QString();
        }
        const Bornes b =
            type == QAccessible::WordBoundary ? motApres(indice) : uniteApres(indice, type);
        *debut = b.first;
        *fin = b.second;
        return text(b.first, b.second);
    }

    QRect characterRect(int indice) const override {
        // The end offset is valid for a caret but has no character, so it is refused here, unlike
        // in the text questions above.
        if (indice < 0 || indice >= characterCount())
            return QRect();
        const QRect r = vue()->rectangleCaractere(position(indice)).toRect();
        return QRect(vue()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const qsizetype p = vue()->caractereEn(vue()->viewport()->mapFromGlobal(point));
        // A negative answer means no character at that point and must be passed on as it is; it is
        // not a position that rang() could convert.
        return p < 0 ? -1 : rang(p);
    }
    // The start is asked for last, so it is the end that gives way when the range does not fit in
    // the view.
    void scrollToSubstring(int debut, int fin) override {
        vue()->rendVisible(position(fin));
        vue()->rendVisible(position(debut));
    }

    QString attributes(int indice, int* debut, int* fin) const override {
        const int n = characterCount();
        // The special offsets -1 and -2 need no translation as in the rich-text box, since the
        // attributes are the same everywhere, even for an empty text, whose run is 0..0.
        if (indice < -2 || indice > n) {
            *debut = *fin = -1;
            return QString();
        }
        // One face for the whole text.
        *debut = 0;
        *fin = n;
        return accessibilite::attributs(vue()->font(), QTextCharFormat(), QTextBlockFormat());
    }

private:
    VueGrandTexte* vue() const { return static_cast<VueGrandTexte*>(widget()); }
    const GrilleTexte& grille() const { return vue()->grille(); }
    int rang(qsizetype p) const { return int(grille().enExtrait(p)); }
    // Offsets come from outside, so they are clamped to the text before the grid converts them:
    // with 10 characters, -3 becomes 0 and 25 becomes 10.
    qsizetype position(int indice) const {
        return grille().depuisExtrait(std::clamp(indice, 0, characterCount()));
    }

    Bornes unite(int indice, QAccessible::TextBoundaryType type) const {
        const GrilleTexte& g = grille();
        const int n = characterCount();
        const qsizetype p = position(indice);
        const qsizetype l = g.ligneDe(p);
        switch (type) {
        case QAccessible::CharBoundary: {
            // At the very end there is no character, and the empty range says so. At a line's end
            // the character is the line break, one offset long.
            if (indice >= n)
                return {n, n};
            const QString& t = g.texte();
            // A surrogate pair is one character to the reader: a high surrogate at offset 5 with
            // its low half gives 5..7. The bound p + 1 < g.fin(l) is tested first, so neither read
            // goes past the line.
            const bool paire =
                p + 1 < g.fin(l) && t.at(p).isHighSurrogate() && t.at(p + 1).isLowSurrogate();
            return {indice, indice + (paire ? 2 : 1)};
        }
        case QAccessible::WordBoundary: {
            const auto [d, f] = g.mot(p);
            return {rang(d), rang(f)};
        }
        // Sentences and paragraphs are answered with the whole line; the line break is left out of
        // the range.
        case QAccessible::SentenceBoundary:
        case QAccessible::ParagraphBoundary:
        case QAccessible::LineBoundary:
            return {rang(g.debut(l)), rang(g.fin(l))};
        case QAccessible::NoBoundary:
            break;
        }
        return {0, n};
    }
    Bornes uniteAvant(int indice, QAccessible::TextBoundaryType type) const {
        const Bornes ici = unite(indice, type);
        return ici.first > 0 ? unite(ici.first - 1, type) : Bornes(0, 0);
    }
    Bornes uniteApres(int indice, QAccessible::TextBoundaryType type) const {
        const int n = characterCount();
        const Bornes ici = unite(indice, type);
        // Nothing follows a unit that reaches the end. The return also guarantees that ici.second
        // + 1 below is at most n.
        if (ici.second >= n)
            return {n, n};
        const Bornes apres = unite(ici.second, type);
        // A line's end belongs to its line, an empty line is its own end: the next one starts
        // past it.
        return apres == ici || apres.first < ici.second ? unite(ici.second + 1, type) : apres;
    }

    // The word that ends before the one at `indice` starts, in its line or the lines above.
    Bornes motAvant(int indice) const {
        const GrilleTexte& g = grille();
        const qsizetype p = position(indice);
        qsizetype l = g.ligneDe(p);
        qsizetype depuis = g.mot(p).first;
        for (;;) {
            // A result that is not below `depuis` means the line has no earlier word, and the
            // search resumes from the end of the line above. From "baz" under a line "foo bar", it
            // goes up to that line's end and gives "bar". Empty lines are passed the same way, and
            // above the first line the answer is 0..0.
            const qsizetype q = g.motPrecedent(depuis);
            if (q < depuis)
                return {rang(q), rang(g.finMot(q))};
            if (l == 0)
                return {0, 0};
            depuis = g.fin(--l);
        }
    }
    // The word that starts after the one at `indice`, in its line or the lines below.
    Bornes motApres(int indice) const {
        const GrilleTexte& g = grille();
        const qsizetype p = position(indice);
        qsizetype l = g.ligneDe(p);
        const auto [d, f] = g.mot(p);
        // Starting from the word's first character, rather than from the middle of it, makes the
        // step the same wherever the offset falls in the word. Outside a word the range is empty
        // and the offset itself is the start.
        qsizetype q = g.motSuivant(d < f ? d : p);
        // Being at the line's end means no word is left in it. Each turn goes down one line, so
        // the loop ends at a word or after the last line; an empty line starts at its own end and
        // sends it round again.
        while (q == g.fin(l)) {
            if (l + 1 == g.nombreLignes())
                return {characterCount(), characterCount()};
            q = g.debut(++l);
            if (q < g.fin(l) && g.finMot(q) == q) // blanks first
                q = g.motSuivant(q);
        }
        return {rang(q), rang(g.finMot(q))};
    }
};

// A label that acts on a click: a button for the screen reader, which can press it.
class AccesEtiquette : public QAccessibleWidget, public DeLaFabrique {
public:
    explicit AccesEtiquette(EtiquetteCliquable* e) : QAccessibleWidget(e, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        // A name given to the widget has priority; the label's visible text only fills in for a
        // missing one, so that the button is not announced without a name.
        QString s = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && s.isEmpty())
            s = etiquette()->text();
        return s;
    }
    // The press comes first in the list, ahead of the actions every widget offers; doAction must
    // handle what is announced here.
    QStringList actionNames() const override {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction())
            etiquette()->active();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    EtiquetteCliquable* etiquette() const { return static_cast<EtiquetteCliquable*>(widget()); }
};

// Qt asks with the name of the object's class, then of its base classes. A null answer lets it go
// on to the other factories. The interface returned goes to Qt's cache, which owns it from then
// on.
QAccessibleInterface* fabrique(const QString& classe, QObject* objet) {
    if (classe == QLatin1String("VueGrandTexte"))
        if (auto* v = qobject_cast<VueGrandTexte*>(objet))
            return new AccesGrandTexte(v);
    if (classe == QLatin1String("EtiquetteCliquable"))
        if (auto* e = qobject_cast<EtiquetteCliquable*>(objet))
            return new AccesEtiquette(e);
    // Only a marked box is taken over; the others fall through to null and keep Qt's interface.
    if (classe == QLatin1String("QTextEdit") && objet->property(kFormatsDesBlocs).toBool())
        if (auto* b = qobject_cast<QTextEdit*>(objet))
            return new AccesBoiteFormatee(b);
    return nullptr;
}

void installe() {
    // The initialiser of a function's static runs once, at the first call, so prendEnCharge can
    // call this every time.
    static const bool fait = [] {
        QAccessible::installFactory(&fabrique);
        return true;
    }();
    (void)fait;
}

} // namespace

void prendEnCharge(QObject* objet) {
    // The factory must be in place before the query, which may create the interface. If none
    // existed, the query already yields one of ours and nothing is deleted. If Qt's was cached,
    // deleting it empties the entry, and the next query goes through the factory.
    installe();
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(objet);
    if (i && !dynamic_cast<DeLaFabrique*>(i)) {
        // Nobody holds it but the cache, or a screen reader that will ask again.
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(i));
    }
}

void suitLesFormatsDesBlocs(QTextEdit* boite) {
    if (boite->property(kFormatsDesBlocs).toBool())
        return;
    // The mark must be set before prendEnCharge: the factory reads it when the interface is
    // queried, and without it would leave the box to Qt again. It also makes a second call return
    // at once.
    boite->setProperty(kFormatsDesBlocs, true);
    prendEnCharge(boite);
}

QString attributs(const QFont& police, const QTextCharFormat& format, const QTextBlockFormat& bloc,
                  bool droiteAGauche) {
    // The result is a chain of key:value; pairs, without a separator at the start or spaces
    // between. A bold 10-point face gives font-size:10pt;font-weight:bold;font-style:normal; after
    // its family.
    QString s;
    const auto ajoute = [&s](const char* cle, const QString& valeur) {
        s += QLatin1String(cle) + QLatin1Char(':') + valeur + QLatin1Char(';');
    };
    QString famille = police.family();
    if (!famille.isEmpty()) {
        // The separators of the syntax, escaped.
        QString echappee;
        // A family named A,B is written "A\,B": unescaped, its comma could be read as a separator
        // of the attribute list.
        for (const QChar c : famille) {
            if (QStringView(u"\\:,=;\"").contains(c))
                echappee += QLatin1Char('\\');
            echappee += c;
        }
        ajoute("font-family", QLatin1Char('"') + echappee + QLatin1Char('"'));
    }
    // A font sized in pixels has a point size of -1, and the key is then left out rather than
    // given a false value.
    if (const int taille = int(police.pointSize()); taille > 0)
        ajoute("font-size", QString::number(taille) + QLatin1String("pt"));
    // Two values only: a medium or semi-bold face is heavier than Normal and is reported as bold.
    ajoute("font-weight", QLatin1String(police.weight() > QFont::Normal ? "bold" : "normal"));
    ajoute("font-style", QLatin1String(police.style() == QFont::StyleItalic    ? "italic"
                                       : police.style() == QFont::StyleOblique ? "oblique"
                                                                               : "normal"));
    QTextCharFormat::UnderlineStyle trait = format.underlineStyle();
    // An underline can come from the character format or from the font itself. The format's style
    // is more precise, so the font's flag counts only when the format has none, and as a plain
    // line.
    if (trait == QTextCharFormat::NoUnderline && police.underline())
        trait = QTextCharFormat::SingleUnderline;
    const char* style = nullptr;
    switch (trait) {
    case QTextCharFormat::NoUnderline:
        break;
    case QTextCharFormat::SingleUnderline:
        style = "solid";
        break;
    // Dashes and dots share one value, so the reader cannot tell them apart.
    case QTextCharFormat::DashUnderline:
    case QTextCharFormat::DotLine:
        style = "dash";
        break;
    case QTextCharFormat::DashDotLine:
        style = "dot-dash";
        break;
    case QTextCharFormat::DashDotDotLine:
        style = "dot-dot-dash";
        break;
    case QTextCharFormat::WaveUnderline:
    case QTextCharFormat::SpellCheckUnderline:
        style = "wave";
        break;
    }
    // Without an underline the pointer is still null and neither key is written.
    if (style) {
        ajoute("text-underline-style", QLatin1String(style));
        ajoute("text-underline-type", QStringLiteral("single"));
    }
    if (droiteAGauche)
        ajoute("writing-mode", QStringLiteral("rl"));
    // Alignments other than subscript and superscript, such as top or middle, are reported as
    // baseline.
    const QTextCharFormat::VerticalAlignment va = format.verticalAlignment();
    ajoute("text-position", QLatin1String(va == QTextCharFormat::AlignSubScript     ? "sub"
                                          : va == QTextCharFormat::AlignSuperScript ? "super"
                                                                                    : "baseline"));
    const auto rgb = [](const QColor& c) {
        return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
    };
    // Only a plain brush has one colour to report. An unset brush has no pattern and writes no
    // key, as do gradients and textures.
    if (format.background().style() == Qt::SolidPattern)
        ajoute("background-color", rgb(format.background().color()));
    if (format.foreground().style() == Qt::SolidPattern)
        ajoute("color", rgb(format.foreground().color()));
    // The mask drops the vertical and absolute flags, which would keep a value from matching a
    // case: AlignLeft with AlignAbsolute still gives left.
    switch (bloc.alignment() &
            (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify)) {
    case Qt::AlignLeft:
        ajoute("text-align", QStringLiteral("left"));
        break;
    case Qt::AlignRight:
        ajoute("text-align", QStringLiteral("right"));
        break;
    case Qt::AlignHCenter:
        ajoute("text-align", QStringLiteral("center"));
        break;
    case Qt::AlignJustify:
        ajoute("text-align", QStringLiteral("justify"));
        break;
    default:
        break;
    }
    return s;
}

} // namespace accessibilite
