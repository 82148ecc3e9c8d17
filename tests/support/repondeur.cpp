// SPDX-License-Identifier: GPL-3.0-or-later
#include "repondeur.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>

// Answers modal boxes from a queue prepared in advance, because a box's own event loop holds up
// the test code that opened it. `repond` and `repondSaisie` must therefore be called before the
// box opens. They queue an answer and start the timer, whose ticks run inside the box's loop and
// let `examine` record what the box shows, then answer it. The timer stops once the queue is
// empty.
Repondeur::Repondeur(QObject* parent) : QObject(parent) {
    minuterie_.setInterval(20);
    connect(&minuterie_, &QTimer::timeout, this, &Repondeur::examine);
}

void Repondeur::repond(QMessageBox::StandardButton bouton) {
    file_.append({false, bouton, {}, true});
    minuterie_.start();
}

void Repondeur::repondSaisie(const QString& texte, bool accepte) {
    file_.append({true, QMessageBox::NoButton, texte, accepte});
    minuterie_.start();
}

void Repondeur::examine() {
    if (file_.isEmpty()) {
        minuterie_.stop();
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    // No box yet: the answer stays queued for a later tick.
    if (!modal || !modal->isVisible())
        return;
    // A copy, since the entry leaves the queue before it is used. It leaves before the click
    // because the click can lead to another box, whose ticks must find the next answer in front.
    const Reponse rep = file_.first();
    // The kind of box must match the answer at the head of the queue; on a mismatch nothing is
    // consumed and the box stays open.
    if (auto* boite = qobject_cast<QMessageBox*>(modal); boite && !rep.saisie) {
        file_.removeFirst();
        BoiteVue vue;
        vue.icone = boite->icon();
        vue.titre = boite->windowTitle();
        vue.texte = boite->text();
        vue.boutons = boite->standardButtons();
        for (QAbstractButton* b : boite->buttons())
            vue.textesBoutons.append(b->text());
        if (QPushButton* d = boite->defaultButton())
            vue.defaut = boite->standardButton(d);
        vues_.append(vue);
        // If the box lacks the wanted button its first one is clicked, so the test does not hang;
        // `vues_` still shows which buttons there were.
        QAbstractButton* b = boite->button(rep.bouton);
        if (!b && !boite->buttons().isEmpty())
            b = boite->buttons().first();
        if (b)
            b->click();
        else
            boite->close();
    } else if (auto* saisie = qobject_cast<QInputDialog*>(modal); saisie && rep.saisie) {
        file_.removeFirst();
        BoiteVue vue;
        vue.titre = saisie->windowTitle();
        vue.texte = saisie->labelText();
        // The text the box proposed, read before the answer replaces it.
        vue.saisie = saisie->textValue();
        vues_.append(vue);
        saisie->setTextValue(rep.texte);
        if (rep.accepte)
            saisie->accept();
        else
            saisie->reject();
    }
}
