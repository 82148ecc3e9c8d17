// SPDX-License-Identifier: GPL-3.0-or-later
// The child window that shows one drawing: toolbar (actions, favourites, zoom, rating,
// comments), the drawing in a fixed-pitch rich-text box, and the comments panel.
#pragma once

#include "gallery/serveur.h"
#include "molette.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QWidget>

#include <array>

class CadreCommentaires;
class EtiquetteCliquable;
class QAbstractScrollArea;
class QAction;
class QMenu;
class VueGrandTexte;

class FenetreDessin : public QWidget {
    Q_OBJECT
public:
    explicit FenetreDessin(QWidget* parent = nullptr);

    // Loads the drawing `dessin` of the sub-category `rubrique` from the server and shows it,
    // with its rating, votes and comment count. False when the window was closed meanwhile:
    // it is gone then.
    bool charge(const QString& rubrique, const QString& dessin);
    // Shows a drawing already read: `chemin` is its display path. False when the window was
    // closed meanwhile (while the box about a missing rating picture showed).
    bool affiche(const QString& chemin, const serveur::Dessin& d);
    // The window's caption (the frame's title bar).
    QString titre() const { return windowTitle(); }
    // "Catégorie > Sous-catégorie > dessin", as the history and the favourites keep it.
    QString chemin() const { return cheminAffiche; }
    // The drawing's name on the server ("Catégorie/Sous-catégorie/7.txt").
    QString fichier() const { return nomFichier; }
    // A vote for this drawing was accepted.
    bool aVote() const { return dejaVote; }

    // Shows the rating picture for `note` (doigt<note>.gif) and its tooltip; the error box
    // when the picture cannot be read.
    void afficheNote(long note);
    // Writes the drawing to `chemin`, or to "Dessin ASCII.txt" when it is empty; the path
    // written, the empty text after a failure (already reported).
    QString sauveDessin(const QString& chemin);
    // "zaq://" + the file name less ".txt"; throws for a name shorter than four characters.
    QString lienDessin() const;

    // Shows a drawing: in zoneDessin, or, when it is too large for a rich-text box (a line
    // of more than kLigneMax characters, or more than kTexteMax in all), read-only in
    // grandDessin, which draws only what shows.
    void afficheDessin(const QString& dessin);
    static constexpr qsizetype kLigneMax = 4096;
    static constexpr qsizetype kTexteMax = 4 << 20;

    // The drawing's text as the actions take it: what the box holds, lines ended by CR LF.
    QString texte() const;

    // Makes now what the window makes the first time it is used (the comments panel's form,
    // the actions' menu), for whoever reaches those controls by name before.
    Q_INVOKABLE void construitTout();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // --- display (window, layout, zoom, favourites)
    // Places the toolbar, the drawing and the comments panel in the window's size.
    void disposeControles();
    void augmenteZoom();
    void reduitZoom();
    void ferme();
    void ajouteAuxFavoris();
    // Sets the size of the whole child window, in twips.
    void definitTailleFenetre(double largeur, double hauteur);
    // Sets the window's caption.
    void definitTitre(const QString& titre);

    // --- rating
    void vote(int indice);

    // --- comments
    // Shows or hides the comments panel; shown, it fetches the comments again.
    void basculeCommentaires();

    // --- actions: the popup under "Actions...", one slot per item
    void afficheMenuActions();
    // The drawing's text, its link, its HTML anchor to the clipboard.
    void copie();
    void copieLien();
    void copieLienHtml();
    // Asks for a file and writes the drawing there.
    void enregistre();
    void imprimeDessin();
    // The drawing saved to "Dessin ASCII.txt", then opened in the ZAQ editor or the text
    // editor.
    void ouvreAvecZaq();
    void ouvreAvecBlocNotes();
    // Hands `contenu` to the print preview through a job file.
    void imprime(const QString& contenu);
    void ouvreBlocNotes(const QString& chemin);
    // The HTML anchor to the drawing, its link and display name written with entities.
    QString lienHtml() const;

    QString nomFichier;
    QString cheminAffiche; // the display path
    bool dejaVote = false;
    // The box that shows the drawing: zoneDessin or grandDessin.
    QAbstractScrollArea* boiteDessin() const;
    // Moves a toolbar control right of a longer caption before it, never left of its design
    // place.
    void faitPlaceAuxTextes();
    // Every control by its design name, which tests and accessibility tools find it by.
    void nommeControles();
    // Controls.
    QWidget* barreOutils;
    QPushButton* boutonActions;
    QPushButton* boutonAjoutFavoris;
    QPushButton* boutonFermer;
    QLabel* etiquetteZoom;
    QPushButton* boutonZoomPlus;
    QPushButton* boutonZoomMoins;
    QLabel* etiquetteNote;
    QLabel* imageNote;
    QLabel* etiquetteVotes;
    QLabel* etiquetteNoter;
    std::array<QRadioButton*, 5> boutonsVote;
    QLabel* etiquetteCommentaires;
    EtiquetteCliquable* lienCommentaires;
    QTextEdit* zoneDessin;
    VueGrandTexte* grandDessin = nullptr; // hidden unless a large drawing shows
    VueGrandTexte* vueGrande();
    CadreCommentaires* cadreCommentaires = nullptr; // made the first time it shows
    CadreCommentaires* cadre();

    // Font, default width, icon.
    void initialise();
    void construitMenuActions();
    // Zoom keys, as desktop programs have them.
    void construitRaccourcisZoom();
    molette::Crans cransZoom_; // Ctrl+wheel
    // Copies `lien` and says so.
    void copieEtAnnonce(const QString& lien);
    QMenu* menuActions_ = nullptr; // made the first time it shows
    QAction* actionCopier_;
    QAction* actionCopierLien_;
    QAction* actionCopierLienHtml_;
    QAction* actionEnregistrer_;
    QAction* actionImprimer_;
    QAction* actionOuvrirZaq_;
    QAction* actionOuvrirBlocNotes_;
    void appliqueTaille();
    double largeurVoulue_ = 0; // twips
    double hauteurVoulue_ = 0; // twips; 0: the frame's default
    bool tailleAppliquee_ = false;
};
