// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics/fenetrestatistiques.h"

#include "gallery/serveur.h"
#include "links/balises.h"
#include "platform/plateforme.h"
#include "resources/icones.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTextEdit>

using plateforme::px;

namespace {
// The whole child window's size, in twips.
constexpr double kLargeur = 13200;
constexpr double kHauteur = 7800;
} // namespace

FenetreStatistiques::FenetreStatistiques(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Statistiques et infos sur le serveur des galeries"));
    // The face and size every caption of the window was laid out for.
    setFont(plateforme::police(QStringLiteral("MS Sans Serif"), 8.25));
    setWindowIcon(icones::programme());
    resize(px(kLargeur), px(kHauteur));

    zoneStatistiques_ = new QTextEdit(this);
    zoneStatistiques_->setObjectName(QStringLiteral("zoneStatistiques"));
    zoneStatistiques_->setAccessibleName(tr("Dessin"));
    zoneStatistiques_->setAcceptRichText(false);
    zoneStatistiques_->setLineWrapMode(QTextEdit::NoWrap);
    zoneStatistiques_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    zoneStatistiques_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    {
        // The page reads as part of the window: the box takes the buttons' colour.
        QPalette p = zoneStatistiques_->palette();
        p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
        p.setColor(QPalette::Text, Qt::black);
        zoneStatistiques_->setPalette(p);
    }
    zoneStatistiques_->setFont(plateforme::police(QStringLiteral("Lucida Console"), 8.25));
    zoneStatistiques_->setGeometry(rect());
    zoneStatistiques_->setPlainText(tr("Chargement..."));
}

void FenetreStatistiques::charge() {
    QPointer<FenetreStatistiques> moi(this);
    plateforme::traiteEvenements();
    if (!moi)
        return;
    const QString page = serveur::statistiques();
    // The user may have closed the window while it loaded.
    if (moi)
        balises::affiche(zoneStatistiques_, page);
}

// The size is the whole child window's: applied to the frame's sub-window when the frame
// first shows it, before the frame places it.
void FenetreStatistiques::appliqueTaille() {
    if (tailleAppliquee_)
        return;
    if (auto* sw = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        tailleAppliquee_ = true;
        sw->resize(px(kLargeur), px(kHauteur));
    }
}

bool FenetreStatistiques::event(QEvent* e) {
    if (e->type() == QEvent::Polish || e->type() == QEvent::Show)
        appliqueTaille();
    return QWidget::event(e);
}

void FenetreStatistiques::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    zoneStatistiques_->setGeometry(rect());
}
