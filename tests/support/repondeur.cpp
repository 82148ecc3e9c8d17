#include "repondeur.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>

Repondeur::Repondeur(QObject* parent) : QObject(parent) {
    m_minuterie.setInterval(20);
    connect(&m_minuterie, &QTimer::timeout, this, &Repondeur::examiner);
}

void Repondeur::repondre(QMessageBox::StandardButton bouton) {
    m_file.append({false, bouton, {}, true});
    m_minuterie.start();
}

void Repondeur::repondreSaisie(const QString& texte, bool accepter) {
    m_file.append({true, QMessageBox::NoButton, texte, accepter});
    m_minuterie.start();
}

void Repondeur::examiner() {
    if (m_file.isEmpty()) {
        m_minuterie.stop();
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    const Reponse rep = m_file.first();
    if (auto* boite = qobject_cast<QMessageBox*>(modal); boite && !rep.saisie) {
        m_file.removeFirst();
        BoiteVue vue;
        vue.icone = boite->icon();
        vue.titre = boite->windowTitle();
        vue.texte = boite->text();
        vue.boutons = boite->standardButtons();
        if (QPushButton* d = boite->defaultButton())
            vue.defaut = boite->standardButton(d);
        m_vues.append(vue);
        QAbstractButton* b = boite->button(rep.bouton);
        if (!b && !boite->buttons().isEmpty())
            b = boite->buttons().first();
        if (b)
            b->click();
        else
            boite->close();
    } else if (auto* saisie = qobject_cast<QInputDialog*>(modal); saisie && rep.saisie) {
        m_file.removeFirst();
        BoiteVue vue;
        vue.titre = saisie->windowTitle();
        vue.texte = saisie->labelText();
        vue.saisie = saisie->textValue();
        m_vues.append(vue);
        saisie->setTextValue(rep.texte);
        if (rep.accepter)
            saisie->accept();
        else
            saisie->reject();
    }
}
