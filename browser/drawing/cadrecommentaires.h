// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing window's comments panel ("Commentaires"): the comments the gallery holds for
// the drawing, fetched each time the panel shows, and the form that posts a new one.
#pragma once

#include <QGroupBox>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

class CadreCommentaires : public QGroupBox {
    Q_OBJECT
public:
    explicit CadreCommentaires(QWidget* fenetre);

    // The drawing's name on the server, which both requests name.
    void definitFichier(const QString& fichier) { nomFichier_ = fichier; }
    // Fetches and shows the comments again.
    void actualise();
    // The panel at `hauteur` pixels, the comments box filling it less a margin.
    void ajusteHauteur(int hauteur);

    // Room for captions longer than their design place, once the window has sized them.
    void faitPlaceAuxTextes();
    // The keyboard's order through the form, after `avant`; the last control of the panel
    // (`avant` itself while the form is not made).
    QWidget* ordreTabulation(QWidget* avant);

    // The form and the comments box are made the first time the panel shows (most drawings
    // are looked at without it), or when this is called.
    void construit();
    void setVisible(bool visible) override;

private:
    void envoie();
    // champCommentaire takes at most 255 characters, typed or pasted.
    void limiteCommentaire();

    QString nomFichier_;
    QWidget* avant_ = nullptr; // what the form follows in the keyboard's order
    // Controls, each named by its member's name ("champNom", "zoneCommentaires").
    QLabel* etiquetteNom = nullptr;
    QLineEdit* champNom = nullptr;
    QLabel* etiquetteCommentaire = nullptr;
    QPlainTextEdit* champCommentaire = nullptr;
    QPushButton* boutonEnvoyer = nullptr;
    QTextEdit* zoneCommentaires = nullptr;
};
