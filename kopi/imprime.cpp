/*
 * Opens the print window on a job: loads it, copies text and font into its page, then runs the
 * window's own handlers to size and draw the sheet.
 */
#include "imprime.h"

#include "formkopi.h"
#include "mdiformkopi.h"
#include "nombre.h"
#include "outils.h"

#include <QComboBox>

void Imprime::ImprimerASCII(QString& sTxt, QString& DefautPolice, float& DefautTaille) {
    try {
        auto* f = new MDIFormKopi;
        f->setAttribute(Qt::WA_DeleteOnClose);
        m_fenetre = f;
        if (!f->MDIForm_Load()) {
            // MDIForm_Load has already called close(); deleting now also drops any deferred
            // deletion still pending.
            delete f;
            return;
        }
        f->showMaximized();
        f->pageZoom = 0.4;
        f->Page->sFontName = DefautPolice;
        f->Page->sSize = DefautTaille;
        f->Page->sTxt = sTxt;
        f->Combo1->setCurrentIndex(0);
        f->Combo1_Click();
        // Entry 0 is size 1, so size 8 selects position 7.
        const long long position = nombre::arrondiPair(double(DefautTaille) - 1.0);
        if (position >= 0 && position < f->Combo2->count()) {
            f->Combo2->setCurrentIndex(int(position));
            f->Combo2_Click();
        } else {
            // A size the list does not hold is kept as it is, shown in the box.
            f->Combo2->setEditText(QString::number(double(DefautTaille), 'g', 7));
        }
        f->Page->show();
    } catch (const Erreur& e) {
        kopi::boiteErreur(e, m_fenetre);
    }
}
