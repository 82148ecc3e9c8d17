// SPDX-License-Identifier: GPL-3.0-or-later
#include "lanceurapercu.h"

#include "fenetreapercu.h"
#include "feuilleapercu.h"
#include "nombre.h"
#include "outils.h"

#include <QComboBox>

void LanceurApercu::ouvre(const QString& texte, const QString& police, float taille) {
    try {
        auto* f = new FenetreApercu;
        f->setAttribute(Qt::WA_DeleteOnClose);
        // The QPointer turns null by itself when the window is deleted, whether just below or on
        // closing.
        fenetre_ = f;
        if (!f->charge()) {
            delete f;
            return;
        }
        f->showMaximized();
        f->zoom = 0.4;
        f->page->police = police;
        f->page->taille = taille;
        // The page has its text and font before the first draw, which changeOrientation is there
        // to start.
        f->page->texte = texte;
        f->listeOrientations->setCurrentIndex(0);
        f->changeOrientation();
        // The list position is the size less one, rounded: 12 points give position 11. A negative
        // result or one past the end goes to the edit text instead.
        const long long position = nombre::arrondiPair(double(taille) - 1.0);
        if (position >= 0 && position < f->listeTailles->count()) {
            f->listeTailles->setCurrentIndex(int(position));
            f->choisitTaille();
        } else {
            // A size the list does not hold is kept as it is, shown in the box.
            f->listeTailles->setEditText(QString::number(double(taille), 'g', 7));
        }
        f->page->show();
        f->attendTailleFinale();
    } catch (const Erreur& e) {
        kopi::afficheErreur(e, fenetre_);
    }
}
