// The browser's frame window: panes, menus, status bar, start-up and the single-instance
// hand-off; it owns every drawing and search window.
#pragma once

#include "texte.h"

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

#include <array>
#include <memory>
#include <vector>

class LabelCliquable;
class FormGal;
class FormRech;

class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    MDIForm1();
    ~MDIForm1() override;

    // Start-up: program folder, favourites, scheme registration, the command-line link and
    // the previous-instance test. False when the link was handed to a running instance: the
    // window must then not show. `dossierProgramme` empty means the executable's folder.
    bool Form_Load(const QString& ligneCommande, const QString& dossierProgramme = {});

    // --- activity log
    void LOG(const QString& sStr);
    QString texteJournal() const { return m_texteLog; }

    // --- category explorer and drawings
    void Command1_Click(); // Connexion
    void RecoitListeCat(const QString& sNomAffiche, const QString& sIDCat);
    void RecoitListeSousCat(const QString& sNomAffiche);
    void TreeView1_NodeClick(QTreeWidgetItem* Node);
    void InfosGal();
    FormGal* DLDessin(const QString& sRub, const QString& sDessin);
    FormGal* StatsServeur_Click();
    // Tree nodes in the order added since the last clearing; index 1 is the first.
    QTreeWidgetItem* noeud(long indice) const;
    long nombreNoeuds() const { return long(m_noeuds.size()); }
    long indiceNoeud(const QTreeWidgetItem* n) const;

    // --- search
    void Command4_Click();

    // --- history and favourites
    void Combo1_Click(int Index);
    void Command2_Click(int Index);
    void SauveFavoris();
    void ChargeFavoris();

    // --- menus
    void serveur_mnu_Click(int Index);
    void journaux_mnu_Click(int Index);
    void aff_menu_Click(int Index);
    void fen_mnu_Click(int Index);
    void propos_mnu_Click();
    void action_mnu_Click(int Index) { lMenuActionIndex = Index; }

    // --- frame
    void Form_Activate();
    void Form_Resize();
    void ResizeTm_Timer();

    QMdiArea* zoneMdi() const { return m_mdi; }
    // Adds a child window to the frame and shows it.
    void ajouteEnfant(QWidget* fenetre);

    // Public state used by the other windows.
    bool bFocus = false;
    long lMenuActionIndex = -1;
    long lNoeudCourant = 0;
    bool bConnecte = false;
    bool bSansConfirmation = false;
    bool bInitialise = false;

    // Controls.
    QTimer* ResizeTm;
    QWidget* F1;
    QPushButton* Command1;
    QPushButton* StatsServeur;
    QLineEdit* Text1;
    QPushButton* Command4;
    QTreeWidget* TreeView1;
    std::array<QIcon, 4> ImageList1;
    LabelCliquable* FermeEXP;
    QWidget* F2;
    QPlainTextEdit* LOGTxt;
    QLabel* Label1;
    std::array<QComboBox*, 2> Combo1;
    std::array<QPushButton*, 2> Command2;
    QLabel* Label2;
    LabelCliquable* FermeLOG;
    std::array<QLabel*, 3> panneaux; // status bar: kEtat, kInfos, kTps

    QMenu* serveur_mnu_princ;
    std::array<QAction*, 6> serveur_mnu;
    QMenu* journaux;
    std::array<QAction*, 2> journaux_mnu;
    QMenu* aff_menu_p;
    std::array<QAction*, 2> aff_menu;
    QMenu* fen_mnu_p;
    std::array<QAction*, 6> fen_mnu;
    QMenu* aide_mnu;
    QAction* propos_mnu;
    QMenu* gal_action; // never in the menu bar: the drawing window's popup
    std::array<QAction*, 7> action_mnu;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void construitControles();
    void construitMenus();
    void Form_Unload();
    void metAJourHorloge();
    void ouvreLienSaisi(const QString& lien);
    void erreur(const Erreur& e);
    void deplieNoeuds();
    QTreeWidgetItem* ajouteNoeud(QTreeWidgetItem* parent, const QString& texte,
                                 const QString& etiquette, int image);

    QMdiArea* m_mdi;
    QTimer* m_horloge;
    std::unique_ptr<QLockFile> m_verrou;
    std::vector<QTreeWidgetItem*> m_noeuds;
    QList<QTreeWidgetItem*> m_aDeplier; // sub-categories to expand once their list is in
    QString m_texteLog;
    bool m_erreurJournalSignalee = false;
};

// A tree node's tag: "GalZAQ", "BASE", a sub-category identifier or "DESSIN".
QString etiquetteNoeud(const QTreeWidgetItem* n);

// The single main window of the process.
MDIForm1* fenetrePrincipale();

// LOG through the main window, when there is one.
void journal(const QString& sStr);
