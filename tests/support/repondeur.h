// SPDX-License-Identifier: GPL-3.0-or-later
// Answers the modal boxes a test provokes, from a timer, and records what each box showed.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QTimer>

struct BoiteVue {
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    QString titre;
    QString texte;
    QMessageBox::StandardButtons boutons;
    QMessageBox::StandardButton defaut = QMessageBox::NoButton;
    QStringList textesBoutons; // as shown, in the box's order
    QString saisie;            // the text an input box offered
};

class Repondeur : public QObject {
    Q_OBJECT
public:
    explicit Repondeur(QObject* parent = nullptr);

    // Queue the answer for the next message box (the button to press).
    void repond(QMessageBox::StandardButton bouton = QMessageBox::Ok);
    // Queue the answer for the next input box: the text to type, then OK or Cancel.
    void repondSaisie(const QString& texte, bool accepte = true);

    const QList<BoiteVue>& vues() const { return vues_; }
    BoiteVue derniere() const { return vues_.isEmpty() ? BoiteVue{} : vues_.last(); }
    int enAttente() const { return int(file_.size()); }
    void efface() { vues_.clear(); }

private:
    void examine();

    struct Reponse {
        bool saisie = false;
        QMessageBox::StandardButton bouton = QMessageBox::Ok;
        QString texte;
        bool accepte = true;
    };
    QList<Reponse> file_;
    QList<BoiteVue> vues_;
    QTimer minuterie_;
};
