// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's frame window: panes, menus, status bar, start-up and the single-instance
// hand-off; it owns every drawing and search window.
#pragma once

#include "drawing/fenetredessin.h"
#include "mainwindow/explorateur.h"
#include "platform/hote.h"
#include "platform/verrouinstance.h"
#include "statistics/fenetrestatistiques.h"
#include "texte.h"

#include <QComboBox>
#include <QFileSystemWatcher>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <array>
#include <functional>
#include <utility>
#include <vector>

class EtiquetteCliquable;
class HistoriqueFavoris;
class QMdiSubWindow;
class FenetreRecherche;

class FenetrePrincipale : public QMainWindow, public Hote {
    Q_OBJECT
public:
    FenetrePrincipale();
    ~FenetrePrincipale() override;

    // Start-up: program folder, favourites, scheme registration, the command-line link and
    // the previous-instance test. False when the link was handed to a running instance: the
    // window must then not show. `dossierProgramme` empty means the executable's folder.
    bool demarre(const QString& ligneCommande, const QString& dossierProgramme = {});

    // The activity log as shown, each line ended by CR LF.
    QString texteJournal() const { return texteJournal_; }
    // Closes the window without the "Quitter ?" question, for a program that drives it; a
    // start that handed its link over to the running instance closes so too.
    void fermeSansConfirmation();
    bool demandeConfirmation() const { return !sansConfirmation; }
    // The panes as the settings left them, once, when the window first shows or activates.
    void initialisePanneaux();

signals:
    // The start's work left for after the first frame is done.
    void demarrageAcheve();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // --- what the windows and modules below ask of the frame (Hote), called through it
    void journalise(const QString& message) override;
    FenetreDessin* ouvreDessin(const QString& rubrique, const QString& dessin) override;
    FenetreStatistiques* ouvreStatistiques() override;
    // The first category named so, selected and expanded; only while the explorer shows.
    void ouvreCategorie(const QString& categorie) override;
    // The sub-category of that category, selected and opened; only while the explorer shows.
    void ouvreSousCategorie(const QString& categorie, const QString& sousCategorie) override;
    // The search box's text, put there first, searched in a new search window.
    void cherche(const QString& texte) override;
    void ajouteFavori(const QString& chemin) override;
    void ajouteEnfant(QWidget* enfant) override;
    QWidget* fenetre() override { return this; }

    // The search box's text, searched in a new search window.
    void cherche();

    // --- menus, one slot per item
    // Serveur: Connexion is the explorer's, Stats serveur ouvreStatistiques.
    void ouvreJournalNavigation();
    void ouvreJournalGaleries();
    void demandeLien();
    // The "Galerie..." box; a Connexion to the gallery chosen.
    void choisitGalerie();
    void quitte();
    // Affichage, and the panes' "X".
    void basculeExplorateur();
    void basculeJournal();
    // Fenêtre.
    void cascadeFenetres();
    void mosaiqueHorizontale();
    void mosaiqueVerticale();
    void reorganiseIcones();
    void fermeTout();
    void afficheAPropos();
    // Keys no menu item has: Ctrl+Tab / Ctrl+F6 and with Shift, anywhere in the frame;
    // Ctrl+W / Ctrl+F4 from the panes (inside a child, its own window menu takes them).
    void fenetreSuivante();
    void fenetrePrecedente();
    void fermeFenetreActive();

    // --- frame
    void ajustePanneaux();
    // Every 10 ms while awake: the explorer's height, and a link handed over by a second
    // start. Asleep once a tick finds nothing; a change of the settings file wakes it.
    void surveille();
    void reveille();

    void construitControles();
    void construitMenus();
    void construitRaccourcis();
    void nommeControles();
    // The "X" at `gauche` twips from the pane's left that runs `bascule` (hides the pane).
    EtiquetteCliquable* ajouteCroix(QWidget* panneau, double gauche,
                                    void (FenetrePrincipale::*bascule)());
    void basculePanneau(QWidget* panneau);
    void ouvreJournal(const QString& fichier);
    // The child windows that are not minimised, in the order they were opened.
    QList<QMdiSubWindow*> fenetresNormales() const;
    // Stacked top to bottom (Qt::Vertical) or side by side, filling the workspace.
    void mosaique(Qt::Orientation sens);
    void termine();
    // Just after the first frame: what the window needs only once it shows.
    void acheveDemarrage();
    // The log's fixed face, given before its first line.
    void donnePoliceJournal();
    void cascade(QList<QMdiSubWindow*> fenetres, const QRect& zone);
    void commenceVeille();
    void metAJourHorloge();
    void ouvreLienSaisi(const QString& lien);
    void afficheErreur(const Erreur& e);

    // Controls, each named by its member's name ("arbre", "boutonConnexion").
    QTimer* minuterie;
    QTimer* filetReglages; // slow safety poll, for file systems that report no change
    Explorateur* panneauExplorateur;
    EtiquetteCliquable* croixExplorateur;
    QWidget* panneauJournal;
    QPlainTextEdit* zoneJournal;
    HistoriqueFavoris* listes_;
    EtiquetteCliquable* croixJournal;
    std::array<QLabel*, 3> casesEtat; // status bar: kEtat, kInfos, kTps

    QMenu* menuServeur;
    QAction* actionConnexion;
    QAction* actionStatistiques;
    QMenu* menuJournaux;
    QAction* actionJournalNavigation;
    QAction* actionJournalGaleries;
    QAction* actionExecuterLien;
    QAction* actionGalerie;
    QAction* actionQuitter;
    QMenu* menuAffichage;
    QAction* actionExplorateur;
    QAction* actionJournal;
    QMenu* menuFenetre;
    QAction* actionCascade;
    QAction* actionMosaiqueHorizontale;
    QAction* actionMosaiqueVerticale;
    QAction* actionReorganiseIcones;
    QAction* actionFermeTout;
    QMenu* menuAide;
    QAction* actionAPropos;

    QMdiArea* mdi_;
    QTimer* horloge_;
    QFileSystemWatcher* veilleReglages_ = nullptr;
    VerrouInstance verrou_;
    QString texteJournal_;
    bool erreurJournalSignalee_ = false;
    bool policeJournal_ = false;
    bool achevementPrevu_ = false;
    bool sansConfirmation = false;
    bool panneauxInitialises = false;
};
