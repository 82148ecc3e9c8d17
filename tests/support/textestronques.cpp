/*
 * Lists the captions of a window that need more room than they have. For the window and the
 * descendants visible in it, the walk measures the text with etendue, gets its rectangle from
 * zoneTexte or straight from the style, and cuts that with partVisible to what the parents leave
 * in view. signale then compares the two and adds a line to the one list the whole walk shares.
 * Siblings lying over a text are not considered, and no widget is changed.
 */
#include "textestronques.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>

#include <cmath>

namespace {
// A mnemonic's "&" takes no room; "&&" is one "&".
QString sansMnemonique(QString t) {
    // The pairs are set aside first, or the next step would remove them too: "A && &B" becomes "A
    // \x01 &B", then "A \x01 B", then "A & B".
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

// The text's own extent in the widget's font, in device-independent pixels, rounded up: a
// fraction of a pixel cut off is a cut letter.
QSize etendue(const QWidget* w, const QString& texte) {
    const QFontMetricsF fm(w->font(), const_cast<QWidget*>(w));
    qreal largeur = 0;
    // The longest line gives the width, and the line breaks plus one give the number of lines:
    // "ab\nabcd" is as wide as "abcd" and two lines high.
    for (const QString& ligne : texte.split(QLatin1Char('\n')))
        largeur = qMax(largeur, fm.horizontalAdvance(ligne));
    const qreal hauteur = fm.height() * qreal(texte.count(QLatin1Char('\n')) + 1);
    // The tiny subtraction keeps rounding noise from adding a pixel: 40.0000001 stays 40, while
    // 40.2 becomes 41.
    return {int(std::ceil(largeur - 1e-6)), int(std::ceil(hauteur - 1e-6))};
}

// The place the text is drawn in.
QRect zoneTexte(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) {
        QRect r = l->contentsRect();
        const int m = l->margin();
        r.adjust(m, m, -m, -m);
        if (l->indent() > 0)
            r.adjust(l->indent(), 0, 0, 0);
        return r;
    }
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        QStyleOptionButton o;
        o.initFrom(b);
        o.text = b->text();
        o.icon = b->icon();
        o.iconSize = b->iconSize();
        if (b->isDefault())
            o.features |= QStyleOptionButton::DefaultButton;
        QRect r = b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b);
        // The style draws the label inside the focus frame's margin too.
        const int marge = b->style()->pixelMetric(QStyle::PM_ButtonMargin, &o, b) / 2;
        // A margin of 9 halves to 4, which takes 8 from the width.
        return r.adjusted(marge, 0, -marge, 0);
    }
    return w->rect();
}

// The part of `zone` (in `w`'s coordinates) that its parents up to `fenetre` leave in view.
QRect partVisible(QWidget* w, const QRect& zone, QWidget* fenetre) {
    QRect r = zone;
    // Each turn moves the rectangle into the parent's coordinates, then cuts it there: 100 wide at
    // x 50 in a parent 120 wide leaves 70. For `fenetre` itself the loop does not run and the zone
    // comes back uncut.
    for (QWidget* p = w; p != fenetre && p->parentWidget(); p = p->parentWidget()) {
        r.translate(p->pos());
        r &= p->parentWidget()->rect();
    }
    return r;
}

// Adds `texte` to `tronques` when it needs more than `zone` gives.
void signale(QStringList& tronques, const QString& texte, const QSize& voulu, const QRect& zone,
             bool tronque = false) {
    // `tronque` forces the line even when the sizes fit, for a control whose indicator is cut.
    if (!tronque && voulu.width() <= zone.width() && voulu.height() <= zone.height())
        return;
    tronques << QStringLiteral("\"%1\" : %2×%3 dans %4×%5")
                    .arg(texte)
                    .arg(voulu.width())
                    .arg(voulu.height())
                    .arg(zone.width())
                    .arg(zone.height());
}
} // namespace

QStringList textesTronques(QWidget* fenetre) {
    QStringList tronques;
    QList<QWidget*> widgets = fenetre->findChildren<QWidget*>();
    widgets.prepend(fenetre);
    for (QWidget* w : widgets) {
        // isVisibleTo asks whether the widget would show if `fenetre` did, so a window not yet on
        // screen can be measured, with whatever geometry it has then.
        if (!w->isVisibleTo(fenetre) && w != fenetre)
            continue;
        auto* l = qobject_cast<QLabel*>(w);
        auto* b = qobject_cast<QPushButton*>(w);
        if (l || b) {
            // etendue measures unwrapped lines, so it cannot say what a wrapped label needs.
            if (l && l->wordWrap())
                continue;
            const QString t = l ? l->text() : sansMnemonique(b->text());
            if (t.isEmpty())
                continue;
            const QSize voulu = etendue(w, t);
            const QRect zone = partVisible(w, zoneTexte(w), fenetre);
            signale(tronques, t, voulu, zone);
        } else if (auto* o = qobject_cast<QAbstractButton*>(w)) {
            // Radio buttons and check boxes: the text in the place the style gives it beside
            // the indicator, and the indicator itself whole.
            const QString t = sansMnemonique(o->text());
            if (t.isEmpty())
                continue;
            const bool radio = qobject_cast<QRadioButton*>(o) != nullptr;
            QStyleOptionButton opt;
            opt.initFrom(o);
            opt.text = o->text();
            const QRect contenu = o->style()->subElementRect(
                radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, o);
            const QRect indicateur = o->style()->subElementRect(
                radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &opt, o);
            // partVisible cuts at the parents only, so the control's own edge is applied first.
            const QRect zone = partVisible(o, contenu & o->rect(), fenetre);
            const QSize voulu = etendue(o, t);
            // Both rectangles are in `fenetre`'s coordinates. They differ when a parent cuts the
            // indicator, and the control is then listed even if its text fits.
            signale(tronques, t, voulu, zone,
                    partVisible(o, indicateur, fenetre) !=
                        indicateur.translated(o->mapTo(fenetre, QPoint())));
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (c->currentText().isEmpty())
                continue;
            QStyleOptionComboBox o;
            o.initFrom(c);
            o.editable = c->isEditable();
            o.currentText = c->currentText();
            const QRect zone =
                partVisible(c,
                            c->style()->subControlRect(QStyle::CC_ComboBox, &o,
                                                       QStyle::SC_ComboBoxEditField, c),
                            fenetre);
            const QSize voulu = etendue(c, c->currentText());
            signale(tronques, c->currentText(), voulu, zone);
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (g->title().isEmpty())
                continue;
            QStyleOptionGroupBox o;
            o.initFrom(g);
            o.text = g->title();
            o.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            o.textAlignment = g->alignment();
            const QRect titre =
                g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
            const QRect zone = partVisible(g, titre & g->rect(), fenetre);
            // The "&" marks are left out of the measure, but the line reports the title as it was
            // set.
            const QSize voulu = etendue(g, sansMnemonique(g->title()));
            signale(tronques, g->title(), voulu, zone);
        }
    }
    return tronques;
}
