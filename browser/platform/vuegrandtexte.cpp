#include "platform/vuegrandtexte.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <climits>
#include <cmath>

namespace {

// The margin a rich-text box leaves around its text, for the same look.
constexpr double kMarge = 4;

int enEntier(qsizetype n) {
    return int(std::clamp<qsizetype>(n, 0, INT_MAX));
}

} // namespace

VueGrandTexte::VueGrandTexte(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    mesure();
    grille_.prend(QString());
}

void VueGrandTexte::definitTexte(const QString& texte) {
    grille_.prend(texte);
    ancre_ = curseur_ = 0;
    ajusteBarres();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

QString VueGrandTexte::texteSelectionne() const {
    return grille_.extrait(debutSelection(), finSelection());
}

void VueGrandTexte::selectionneTout() {
    selectionne(0, texte().size());
}

void VueGrandTexte::copie() const {
    if (finSelection() > debutSelection())
        if (QClipboard* pp = QGuiApplication::clipboard())
            pp->setText(texteSelectionne());
}

void VueGrandTexte::selectionne(qsizetype ancre, qsizetype curseur) {
    if (ancre == ancre_ && curseur == curseur_)
        return;
    ancre_ = ancre;
    curseur_ = curseur;
    viewport()->update();
}

void VueGrandTexte::mesure() {
    const QFontMetricsF fm(font(), viewport());
    pas_ = std::max(1.0, fm.horizontalAdvance(QLatin1Char('M')));
    hauteur_ = std::max(1.0, fm.height());
    ascendante_ = fm.ascent();
}

void VueGrandTexte::ajusteBarres() {
    const qsizetype lignes =
        std::max<qsizetype>(1, qsizetype((viewport()->height() - 2 * kMarge) / hauteur_));
    const qsizetype colonnes =
        std::max<qsizetype>(1, qsizetype((viewport()->width() - 2 * kMarge) / pas_));
    verticalScrollBar()->setRange(0, enEntier(grille_.nombreLignes() - lignes));
    verticalScrollBar()->setPageStep(enEntier(lignes));
    verticalScrollBar()->setSingleStep(1);
    // One cell more than the widest line, as the box leaves room for its caret.
    horizontalScrollBar()->setRange(0, enEntier(grille_.colonnesMax() + 1 - colonnes));
    horizontalScrollBar()->setPageStep(enEntier(colonnes));
    horizontalScrollBar()->setSingleStep(2);
}

qsizetype VueGrandTexte::positionEn(QPoint point) const {
    const qsizetype ligne = std::clamp<qsizetype>(
        premiereLigne() + qsizetype(std::floor((point.y() - kMarge) / hauteur_)), 0,
        grille_.nombreLignes() - 1);
    const qsizetype colonne = std::max<qsizetype>(
        0, premiereColonne() + qsizetype(std::lround((point.x() - kMarge) / pas_)));
    return grille_.position(ligne, colonne);
}

void VueGrandTexte::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const QPalette& pal = palette();
    p.fillRect(viewport()->rect(), pal.brush(QPalette::Base));
    p.setFont(font());
    const qsizetype premiere = premiereLigne();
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
        const bool saut = l + 1 < grille_.nombreLignes() && selFin > f && selDebut <= f;
        QRectF choisi;
        if (selFin > selDebut && selDebut <= f && selFin >= d && (selFin > d || saut)) {
            const qsizetype ca = grille_.colonne(std::max(selDebut, d));
            const qsizetype cb = grille_.colonne(std::min(selFin, f)) + (saut ? 1 : 0);
            if (cb > ca)
                choisi = QRectF(QPointF(x(ca), y), QPointF(x(cb), y + hauteur_));
        }
        p.setPen(pal.color(QPalette::Text));
        if (!vu.isEmpty())
            p.drawText(base, vu);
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
}

void VueGrandTexte::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    ajusteBarres();
}

void VueGrandTexte::changeEvent(QEvent* e) {
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        mesure();
        ajusteBarres();
        viewport()->update();
    }
}

void VueGrandTexte::keyPressEvent(QKeyEvent* e) {
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    if (e == QKeySequence::SelectAll)
        selectionneTout();
    else if (e == QKeySequence::Copy)
        copie();
    else if (e == QKeySequence::MoveToStartOfDocument) {
        v->setValue(v->minimum());
        h->setValue(h->minimum());
    } else if (e == QKeySequence::MoveToEndOfDocument)
        v->setValue(v->maximum());
    else if (e == QKeySequence::MoveToStartOfLine)
        h->setValue(h->minimum());
    else if (e == QKeySequence::MoveToEndOfLine)
        h->setValue(h->maximum());
    else {
        QAbstractScrollArea::keyPressEvent(e);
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
    selectionne(ancre_, positionEn(pt));
}

void VueGrandTexte::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        e->accept();
    else
        QAbstractScrollArea::mouseReleaseEvent(e);
}

void VueGrandTexte::contextMenuEvent(QContextMenuEvent* e) {
    // The rich-text box's own entries, in the words Qt's translation gives them.
    QMenu menu(this);
    QAction* copier = menu.addAction(
        QCoreApplication::translate("QWidgetTextControl", "&Copy") + QLatin1Char('\t') +
        QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText));
    copier->setEnabled(finSelection() > debutSelection());
    connect(copier, &QAction::triggered, this, &VueGrandTexte::copie);
    menu.addSeparator();
    QAction* tout = menu.addAction(
        QCoreApplication::translate("QWidgetTextControl", "Select All") + QLatin1Char('\t') +
        QKeySequence(QKeySequence::SelectAll).toString(QKeySequence::NativeText));
    tout->setEnabled(!texte().isEmpty());
    connect(tout, &QAction::triggered, this, &VueGrandTexte::selectionneTout);
    menu.exec(e->globalPos());
}
