// The browser's frame window: panes, menus, status bar, start-up and the single-instance
// hand-off; it owns every drawing and search window.
#pragma once

#include "drawing/fenetredessin.h"
#include "platform/hote.h"
#include "platform/verrouinstance.h"
#include "statistics/fenetrestatistiques.h"
#include "texte.h"

#include <QComboBox>
#include <QFileSystemWatcher>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

#include <array>
#include <functional>
#include <utility>
#include <vector>

class EtiquetteCliquable;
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

    // --- activity log
    void journalise(const QString& message) override;
    QString texteJournal() const { return texteJournal_; }

    // --- category explorer and drawings
    void connecte();
    void recoitCategorie(QStringView nomAffiche, QStringView identifiant);
    void recoitDessin(const QString& nomAffiche);
    void ouvreNoeud(QTreeWidgetItem* n);
    void afficheInfosGaleries();
    FenetreDessin* ouvreDessin(const QString& rubrique, const QString& dessin) override;
    FenetreStatistiques* ouvreStatistiques() override;
    // The first category named so, selected and expanded; only while the explorer shows.
    void ouvreCategorie(const QString& categorie) override;
    // The sub-category of that category, selected and opened; only while the explorer shows.
    void ouvreSousCategorie(const QString& categorie, const QString& sousCategorie) override;
    // Tree nodes in the order added since the last clearing; index 1 is the first.
    QTreeWidgetItem* noeud(long indice) const;
    long nombreNoeuds() const { return long(noeuds_.size()); }
    long indiceNoeud(const QTreeWidgetItem* n) const;

    // --- search: the text of the search box, or `texte` put there first
    void cherche();
    void cherche(const QString& texte) override;

    // --- history (kHistorique) and favourites (kFavoris)
    static constexpr int kHistorique = 0;
    static constexpr int kFavoris = 1;
    QComboBox* liste(int indice) const;
    QPushButton* boutonListe(int indice) const;
    // Opens the drawing chosen in a list, unless the list is being filled.
    void ouvreSelection(int indice);
    void valideSelection(int indice);
    void ajouteFavori(const QString& chemin) override;
    void sauveFavoris();
    void chargeFavoris();

    // --- menus, by the item's index
    void executeMenuServeur(int indice);
    void ouvreJournal(int indice);
    // 0 the explorer, 1 the log pane.
    void basculePanneau(int indice);
    void executeMenuFenetre(int indice);
    void afficheAPropos();

    // --- frame
    void initialisePanneaux();
    void ajustePanneaux();
    // Every 10 ms while awake: the explorer's height, and a link handed over by a second
    // start. Asleep once a tick finds nothing; a change of the settings file wakes it.
    void surveille();
    void reveille();

    QMdiArea* zoneMdi() const { return mdi_; }
    void ajouteEnfant(QWidget* enfant) override;
    QWidget* fenetre() override { return this; }

signals:
    // The start's work left for after the first frame is done.
    void demarrageAcheve();

public:
    // Public state used by the other windows.
    bool remplissageListes = false; // the lists are being filled: a selection opens nothing
    long noeudCourant = 0;
    bool connexionEtablie = false;
    bool sansConfirmation = false;
    bool panneauxInitialises = false;

    // Controls.
    QTimer* minuterie;
    QTimer* filetReglages; // slow safety poll, for file systems that report no change
    QWidget* panneauExplorateur;
    QPushButton* boutonConnexion;
    QPushButton* boutonStatistiques;
    QLineEdit* champRecherche;
    QPushButton* boutonRecherche;
    QTreeWidget* arbre = nullptr;
    EtiquetteCliquable* croixExplorateur;
    QWidget* panneauJournal;
    QPlainTextEdit* zoneJournal;
    QLabel* etiquetteHistorique;
    QComboBox* historique;
    QPushButton* boutonHistorique;
    QLabel* etiquetteFavoris;
    QComboBox* favoris;
    QPushButton* boutonFavoris;
    EtiquetteCliquable* croixJournal;
    std::array<QLabel*, 3> casesEtat; // status bar: kEtat, kInfos, kTps

    QMenu* menuServeur;
    std::array<QAction*, 6> actionsServeur;
    QMenu* menuJournaux;
    std::array<QAction*, 2> actionsJournaux;
    QMenu* menuAffichage;
    std::array<QAction*, 2> actionsAffichage;
    QMenu* menuFenetre;
    std::array<QAction*, 6> actionsFenetre;
    QMenu* menuAide;
    QAction* actionAPropos;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void construitControles();
    void construitMenus();
    // The "X" at `gauche` twips from the pane's left that hides the pane `indicePanneau`.
    EtiquetteCliquable* ajouteCroix(QWidget* panneau, double gauche, int indicePanneau);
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
    void deplieNoeuds();
    void donneFocusArbre();
    QTreeWidgetItem* ajouteNoeud(QTreeWidgetItem* parent, const QString& texte,
                                 const QString& etiquette, int image);
    void chargeEnLot(const std::function<void()>& chargement);
    // Puts a drawing's display path at the top of the history.
    void ajouteHistorique(const QString& chemin);

    QMdiArea* mdi_;
    QTimer* horloge_;
    QFileSystemWatcher* veilleReglages_ = nullptr;
    VerrouInstance verrou_;
    std::vector<QTreeWidgetItem*> noeuds_;
    QList<QTreeWidgetItem*> aDeplier_; // sub-categories to expand once their list is in
    // While a list loads: nodes waiting to join a parent that is in the tree, by parent.
    bool enLot_ = false;
    std::vector<std::pair<QTreeWidgetItem*, QList<QTreeWidgetItem*>>> lot_;
    QString texteJournal_;
    bool erreurJournalSignalee_ = false;
    bool policeJournal_ = false;
    bool achevementPrevu_ = false;
    QObject* vueArbre_ = nullptr;
    bool doubleClicArbre_ = false; // from a double-click on the tree to the next press
    bool sourisArbre_ = false;     // the tree's last input came from the mouse
};

// A tree node's tag: "GalZAQ", "BASE", a sub-category identifier or "DESSIN".
QString etiquetteNoeud(const QTreeWidgetItem* n);
