/*
 * Builds the main window in code: a left pane with the gallery tree and search box, a central area
 * for child windows, a lower pane with the journal and two lists, and a status bar. Form_Load must
 * run after construction, and its result tells whether this process goes on or has left its link
 * to another instance. Links travel through the "Ouvrir" setting, which a timer started by
 * Form_Activate polls, and then through ouvreLienSaisi. Messages sent to journal reach LOG through
 * a pointer that the constructor sets and the destructor clears.
 */
#include "mdiform1.h"

#include "boites.h"
#include "demarreur.h"
#include "divers.h"
#include "formrech.h"
#include "globaux.h"
#include "icones.h"
#include "labelcliquable.h"
#include "liens.h"
#include "nombre.h"
#include "plateforme.h"
#include "protocole.h"
#include "reglages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QStandardPaths>

using plateforme::placer;
using plateforme::px;

namespace {
MDIForm1* s_principale = nullptr;
const QString kLumenar = QStringLiteral("Lumenar");

// The system's general date format: short date, a blank, the time with seconds.
QString formatHorodatage() {
    const QLocale l;
    QString heure = l.timeFormat(QLocale::ShortFormat);
    // A short time format often lacks seconds. "HH:mm" becomes "HH:mm:ss" and "h:mm AP" becomes
    // "h:mm:ss AP", the insertion going right after the minutes; without "mm" the seconds go at
    // the end.
    if (!heure.contains(QLatin1Char('s'))) {
        const int m = heure.lastIndexOf(QLatin1String("mm"));
        if (m >= 0)
            heure.insert(m + 2, QStringLiteral(":ss"));
        else
            heure += QStringLiteral(":ss");
    }
    return l.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') + heure;
}
} // namespace

MDIForm1* fenetrePrincipale() {
    return s_principale;
}

// Messages sent while no main window exists are dropped.
void journal(const QString& sStr) {
    if (s_principale)
        s_principale->LOG(sStr);
}

MDIForm1::MDIForm1() {
    s_principale = this;
    setWindowTitle(QStringLiteral("Lumenar ASCII"));
    setWindowIcon(icones::programme());
    resize(px(10635), px(8025));
    // Tree icons are numbered from 1 but stored from 0, so icon 1 sits in slot 0.
    for (int i = 0; i < 4; ++i)
        ImageList1[i] = icones::arbre(i + 1);
    // Must come before the first metAJourHorloge, which writes into a status panel created here.
    construitControles();
    construitMenus();

    ResizeTm = new QTimer(this);
    // Only configured here. Form_Activate starts it once the panes have their saved state, so no
    // link is picked up earlier.
    ResizeTm->setInterval(10);
    connect(ResizeTm, &QTimer::timeout, this, &MDIForm1::ResizeTm_Timer);
    m_horloge = new QTimer(this);
    m_horloge->setInterval(1000);
    connect(m_horloge, &QTimer::timeout, this, &MDIForm1::metAJourHorloge);
    m_horloge->start();
    // Fills the clock at once; the timer's first tick comes a second later.
    metAJourHorloge();
}

MDIForm1::~MDIForm1() {
    // Clears the pointer only if it still names this window, so destroying an older instance would
    // not unregister a newer one.
    if (s_principale == this)
        s_principale = nullptr;
}

void MDIForm1::construitControles() {
    auto* centre = new QWidget(this);
    auto* grille = new QGridLayout(centre);
    grille->setContentsMargins(0, 0, 0, 0);
    grille->setSpacing(0);
    setCentralWidget(centre);

    F1 = new QWidget(centre);
    F1->setObjectName(QStringLiteral("F1"));
    F1->setFixedWidth(px(3615));
    m_mdi = new QMdiArea(centre);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    F2 = new QWidget(centre);
    F2->setObjectName(QStringLiteral("F2"));
    F2->setFixedHeight(px(1215));
    grille->addWidget(F1, 0, 0);
    grille->addWidget(m_mdi, 0, 1);
    // The lower pane spans both columns, under the tree and the child windows alike.
    grille->addWidget(F2, 1, 0, 1, 2);
    // The panes' children are placed by coordinates, without a layout, so eventFilter must watch
    // each pane's size and have Form_Resize adjust them.
    F1->installEventFilter(this);
    F2->installEventFilter(this);

    Command1 = new QPushButton(QStringLiteral("Connexion"), F1);
    placer(Command1, 120, 200, 1575, 315);
    connect(Command1, &QPushButton::clicked, this, &MDIForm1::Command1_Click);
    StatsServeur = new QPushButton(QStringLiteral("Stats serveur"), F1);
    placer(StatsServeur, 1920, 200, 1575, 315);
    connect(StatsServeur, &QPushButton::clicked, this, [this] { StatsServeur_Click(); });
    Text1 = new QLineEdit(QStringLiteral("Recherche"), F1);
    Text1->setAccessibleName(QStringLiteral("Recherche"));
    placer(Text1, 120, 600, 2655, 285);
    Text1->installEventFilter(this);
    // Enter starts a search only while the box has the focus.
    connect(Text1, &QLineEdit::returnPressed, this, &MDIForm1::Command4_Click);
    Command4 = new QPushButton(QStringLiteral("OK"), F1);
    // Three buttons read just "OK"; the accessible name tells a screen reader which one this is.
    Command4->setAccessibleName(QStringLiteral("OK (recherche)"));
    placer(Command4, 2880, 600, 495, 255);
    connect(Command4, &QPushButton::clicked, this, &MDIForm1::Command4_Click);
    TreeView1 = new QTreeWidget(F1);
    TreeView1->setAccessibleName(QStringLiteral("Galeries"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setIconSize(QSize(16, 16));
    placer(TreeView1, 120, 1080, 3375, 4935);
    connect(TreeView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    // The keyboard moves through the tree like clicks do.
    connect(TreeView1, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
    FermeEXP = new LabelCliquable(QStringLiteral("X"), F1);
    FermeEXP->setFont(plateforme::police(QStringLiteral("MS Sans Serif"), 8.25, true));
    FermeEXP->move(px(3480), 0);
    FermeEXP->adjustSize();
    FermeEXP->setCursor(Qt::PointingHandCursor);
    // The cross goes through the same toggle as the menu entry, which also updates the check mark
    // and the saved setting. It can only be clicked while the pane is shown, so here the toggle
    // hides it.
    connect(FermeEXP, &LabelCliquable::clic, this, [this] { aff_menu_Click(0); });

    LOGTxt = new QPlainTextEdit(F2);
    LOGTxt->setAccessibleName(QStringLiteral("Journal"));
    LOGTxt->setReadOnly(true);
    LOGTxt->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    LOGTxt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LOGTxt->setFont(plateforme::police(QStringLiteral("Courier New"), 8.25));
    {
        QPalette p = LOGTxt->palette();
        // Base is the colour behind the text; the button colour makes the read-only journal blend
        // in with its pane.
        p.setColor(QPalette::Base, p.color(QPalette::Button));
        LOGTxt->setPalette(p);
    }
    placer(LOGTxt, 120, 120, 6615, 975);
    Label1 = new QLabel(QStringLiteral("Historique :"), F2);
    placer(Label1, 6840, 0, 1215, 255);
    Label2 = new QLabel(QStringLiteral("Favoris :"), F2);
    placer(Label2, 6840, 600, 1215, 255);
    // Index 0 is the history and 1 the favourites, for the combo box, its OK button and the number
    // passed to both handlers.
    for (int i = 0; i < 2; ++i) {
        Combo1[i] = new QComboBox(F2);
        Combo1[i]->setEditable(false);
        placer(Combo1[i], 6840, i == 0 ? 240 : 840, 3255, 315);
        Combo1[i]->setAccessibleName(i == 0 ? Label1->text() : Label2->text());
        // currentIndexChanged also fires when code changes the selection, so filling a list
        // reaches Combo1_Click just as a user's choice does.
        connect(Combo1[i], &QComboBox::currentIndexChanged, this, [this, i] { Combo1_Click(i); });
        Command2[i] = new QPushButton(QStringLiteral("OK"), F2);
        Command2[i]->setAccessibleName(i == 0 ? QStringLiteral("OK (historique)")
                                              : QStringLiteral("OK (favoris)"));
        placer(Command2[i], 10200, i == 0 ? 240 : 840, 375, 255);
        connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    }
    FermeLOG = new LabelCliquable(QStringLiteral("X"), F2);
    FermeLOG->setFont(plateforme::police(QStringLiteral("MS Sans Serif"), 8.25, true));
    FermeLOG->move(px(9600), 0);
    FermeLOG->adjustSize();
    FermeLOG->setCursor(Qt::PointingHandCursor);
    connect(FermeLOG, &LabelCliquable::clic, this, [this] { aff_menu_Click(1); });

    // The first panel later shows the latest journal message, and the third starts empty because
    // the clock fills it.
    const QStringList initiaux{QStringLiteral("Cliquez sur Connexion..."),
                               QStringLiteral("Déconnecté."), QString()};
    const QStringList cles{QStringLiteral("kEtat"), QStringLiteral("kInfos"),
                           QStringLiteral("kTps")};
    for (int i = 0; i < 3; ++i) {
        panneaux[i] = new QLabel(initiaux[i], statusBar());
        panneaux[i]->setObjectName(cles[i]);
        panneaux[i]->setFrameShape(QFrame::StyledPanel);
        panneaux[i]->setFrameShadow(QFrame::Sunken);
    }
    panneaux[0]->setFixedWidth(px(3500));
    panneaux[1]->setMinimumWidth(px(4500));
    panneaux[2]->setFixedWidth(px(1000));
    panneaux[2]->setAlignment(Qt::AlignCenter);
    statusBar()->addWidget(panneaux[0]);
    // The stretch factor gives this panel the width the two fixed ones leave.
    statusBar()->addWidget(panneaux[1], 1);
    statusBar()->addPermanentWidget(panneaux[2]);
}

void MDIForm1::construitMenus() {
    serveur_mnu_princ = menuBar()->addMenu(QStringLiteral("&Serveur"));
    // An entry's position in this table is the number its handler receives, so reordering the
    // strings means reordering the cases of serveur_mnu_Click.
    const QStringList serveur{QStringLiteral("&Connexion"), QStringLiteral("&Stats serveur"),
                              QStringLiteral("&Journaux"),  QStringLiteral("&Executer un lien..."),
                              QStringLiteral("-"),          QStringLiteral("&Quitter")};
    journaux = new QMenu(serveur[2], this);
    for (int i = 0; i < 6; ++i) {
        // Entry 2 opens a submenu and gets no click handler of its own; its two entries are
        // connected separately below.
        if (i == 2) {
            serveur_mnu[i] = serveur_mnu_princ->addMenu(journaux);
        } else if (serveur[i] == QLatin1String("-")) {
            // A separator still takes up its slot, which keeps "Quitter" at 5.
            serveur_mnu[i] = serveur_mnu_princ->addSeparator();
        } else {
            serveur_mnu[i] = serveur_mnu_princ->addAction(serveur[i]);
            connect(serveur_mnu[i], &QAction::triggered, this, [this, i] { serveur_mnu_Click(i); });
        }
    }
    serveur_mnu[0]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    serveur_mnu[1]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    serveur_mnu[5]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    const QStringList journauxNoms{QStringLiteral("Navigation.log"),
                                   QStringLiteral("Galeries.log")};
    for (int i = 0; i < 2; ++i) {
        // The label doubles as the file name that journaux_mnu_Click opens, and LOG writes to
        // "Navigation.log"; changing a label here changes the file that gets opened.
        journaux_mnu[i] = journaux->addAction(journauxNoms[i]);
        connect(journaux_mnu[i], &QAction::triggered, this, [this, i] { journaux_mnu_Click(i); });
    }

    aff_menu_p = menuBar()->addMenu(QStringLiteral("&Affichage"));
    const QStringList aff{QStringLiteral("Explorateur"), QStringLiteral("Journal")};
    for (int i = 0; i < 2; ++i) {
        aff_menu[i] = aff_menu_p->addAction(aff[i]);
        aff_menu[i]->setCheckable(true);
        aff_menu[i]->setChecked(true);
        // The check mark follows the pane, never the click alone.
        connect(aff_menu[i], &QAction::triggered, this, [this, i] { aff_menu_Click(i); });
    }

    fen_mnu_p = menuBar()->addMenu(QStringLiteral("Fe&nêtre"));
    const QStringList fen{QStringLiteral("Cascade"),
                          QStringLiteral("Mosaïque horizontale"),
                          QStringLiteral("Mosaïque verticale"),
                          QStringLiteral("Réorganiser les icônes"),
                          QStringLiteral("-"),
                          QStringLiteral("Fermer tout")};
    for (int i = 0; i < 6; ++i) {
        if (fen[i] == QLatin1String("-")) {
            fen_mnu[i] = fen_mnu_p->addSeparator();
            continue;
        }
        fen_mnu[i] = fen_mnu_p->addAction(fen[i]);
        connect(fen_mnu[i], &QAction::triggered, this, [this, i] { fen_mnu_Click(i); });
    }

    aide_mnu = menuBar()->addMenu(QStringLiteral("&?"));
    propos_mnu = aide_mnu->addAction(QStringLiteral("A &propos..."));
    connect(propos_mnu, &QAction::triggered, this, &MDIForm1::propos_mnu_Click);

    // Owned by the window but not added to the menu bar.
    gal_action = new QMenu(QStringLiteral("gal_action"), this);
    const QStringList actions{QStringLiteral("Copier..."),
                              QStringLiteral("Copier le lien..."),
                              QStringLiteral("Copier le lien (HTML)..."),
                              QStringLiteral("Enregistrer..."),
                              QStringLiteral("Imprimer..."),
                              QStringLiteral("Ouvrir avec ZAQ..."),
                              QStringLiteral("Ouvrir avec le bloc-notes...")};
    for (int i = 0; i < 7; ++i) {
        action_mnu[i] = gal_action->addAction(actions[i]);
        connect(action_mnu[i], &QAction::triggered, this, [this, i] { action_mnu_Click(i); });
    }
}

// Returns true when this process should go on, with or without a link, and false when a running
// instance will open the link in its place.
bool MDIForm1::Form_Load(const QString& ligneCommande, const QString& dossierProgramme) {
    fichiers::initialiseDossiers(dossierProgramme.isEmpty() ? QCoreApplication::applicationDirPath()
                                                            : dossierProgramme);
    ChargeFavoris();
    Divers::EnregistreProtocole();

    // The lock is held for the life of the window; a dead process's lock is taken over.
    QString dossierVerrou = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dossierVerrou.isEmpty())
        dossierVerrou = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    m_verrou = std::make_unique<QLockFile>(dossierVerrou + QStringLiteral("/lumenar-ascii.lock"));
    // Zero turns off expiry by age, so the lock of an instance that has been running for hours
    // still counts.
    m_verrou->setStaleLockTime(0);
    const bool autreInstance = !m_verrou->tryLock(0);

    QString lien = ligneCommande;
    // A link may arrive wrapped in quotes; they are removed before the test for an empty command
    // line.
    lien.remove(QLatin1Char('"'));
    lien = lien.trimmed();
    if (lien.isEmpty())
        return true;
    // The link is stored in both cases: this instance's own timer picks it up later, or the timer
    // of the one already running does.
    reglages::ecrire(kLumenar, QStringLiteral("Ouvrir"), lien);
    if (autreInstance) {
        // This process is about to leave, so closeEvent must not ask for confirmation.
        bSansConfirmation = true;
        return false;
    }
    return true;
}

// Runs its body once, whichever comes first: the window's activation or the call that event posts
// on the first show.
void MDIForm1::Form_Activate() {
    if (bInitialise)
        return;
    // Raised before events are processed at the end, since those can bring another activation and
    // enter here again.
    bInitialise = true;
    const auto visible = [](const QString& cle) {
        // Missing settings default to "1", so both panes are visible on a first run; a stored "0"
        // hides the pane.
        return nombre::lireDebut(
                   reglages::lire(kLumenar, cle, QStringLiteral("1")).toStdString()) != 0.0;
    };
    F1->setVisible(visible(QStringLiteral("EXP")));
    F2->setVisible(visible(QStringLiteral("LOG")));
    // isHidden reports the pane's own state, whereas isVisible would also be false while the
    // window itself is not on screen.
    aff_menu[0]->setChecked(!F1->isHidden());
    aff_menu[1]->setChecked(!F2->isHidden());
    ResizeTm->start();
    plateforme::laisserEvenements();
}

// Activation is the usual trigger. A window shown without being activated is covered by a posted
// call, which runs once the show event has been handled.
bool MDIForm1::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    else if (e->type() == QEvent::Show && !bInitialise)
        QTimer::singleShot(0, this, &MDIForm1::Form_Activate);
    return QMainWindow::event(e);
}

bool MDIForm1::eventFilter(QObject* o, QEvent* e) {
    if ((o == F1 || o == F2) && e->type() == QEvent::Resize) {
        Form_Resize();
    } else if (o == Text1) {
        if (e->type() == QEvent::FocusIn) {
            // After the click that gave the focus, so the click does not undo the selection.
            QTimer::singleShot(0, Text1,
                               [this] { Text1->setSelection(0, int(Text1->text().size())); });
            // Enter is already handled by returnPressed; the default mark shows which button it
            // stands for while the box has the focus.
            Command4->setDefault(true);
        } else if (e->type() == QEvent::FocusOut) {
            Command4->setDefault(false);
        }
    }
    // Events are only observed here, so the panes and the search box still get them.
    return QMainWindow::eventFilter(o, e);
}

void MDIForm1::Form_Resize() {
    // Stretches the tree down to a small margin above the pane's bottom. With a pane 500 high, a
    // tree starting at 72 and a margin of 3, the height is 425. A negative result, from a very
    // short pane, leaves the size alone.
    const int hauteur = F1->height() - TreeView1->y() - px(50);
    if (hauteur >= 0)
        TreeView1->resize(TreeView1->width(), hauteur);
    // Keeps the cross at the right edge of the lower pane, whatever the window's width.
    const int gauche = F2->width() - FermeLOG->width() - px(50);
    if (gauche >= 0)
        FermeLOG->move(gauche, FermeLOG->y());
}

void MDIForm1::ResizeTm_Timer() {
    // Also catches a height that no resize event has corrected, at the next tick.
    if (TreeView1->height() != F1->height() - TreeView1->y() - px(50))
        Form_Resize();
    // A hand-off never starts a request inside a request.
    if (Divers::telechargementEnCours())
        return;
    // While a download runs, the link stays in the setting and a later tick finds it.
    const QString lien = reglages::lire(kLumenar, QStringLiteral("Ouvrir"));
    if (lien.isEmpty())
        return;
    // Emptied before opening: connecting and opening process events, and another tick during that
    // time would otherwise open the same link again.
    reglages::ecrire(kLumenar, QStringLiteral("Ouvrir"), QString());
    ouvreLienSaisi(lien);
}

// Used by both the menu entry and the timer. It connects first if needed, then lets pending events
// through before the link is opened.
void MDIForm1::ouvreLienSaisi(const QString& lien) {
    if (!bConnecte)
        Command1_Click();
    plateforme::laisserEvenements();
    Divers::OuvreLien(lien);
}

// Flips one pane, then rewrites both check marks and both settings from the panes' real state.
// Form_Activate reads these settings at the next start.
void MDIForm1::aff_menu_Click(int Index) {
    if (Index == 0)
        F1->setVisible(F1->isHidden());
    else if (Index == 1)
        F2->setVisible(F2->isHidden());
    aff_menu[0]->setChecked(!F1->isHidden());
    aff_menu[1]->setChecked(!F2->isHidden());
    reglages::ecrire(kLumenar, QStringLiteral("EXP"),
                     F1->isHidden() ? QStringLiteral("0") : QStringLiteral("1"));
    reglages::ecrire(kLumenar, QStringLiteral("LOG"),
                     F2->isHidden() ? QStringLiteral("0") : QStringLiteral("1"));
}

void MDIForm1::fen_mnu_Click(int Index) {
    try {
        // Creation order stays the same, while stacking order changes with each activation; tiling
        // twice therefore puts the windows in the same places.
        const QList<QMdiSubWindow*> fenetres = m_mdi->subWindowList(QMdiArea::CreationOrder);
        QList<QMdiSubWindow*> normales, reduites;
        // Minimised windows are set apart: tiling leaves them alone, and entry 3 moves nothing
        // else.
        for (QMdiSubWindow* f : fenetres)
            (f->isMinimized() ? reduites : normales).append(f);
        const QRect zone = m_mdi->viewport()->rect();
        switch (Index) {
        case 0:
            m_mdi->cascadeSubWindows();
            break;
        case 1:
        case 2: {
            // Without this test, the division by the number of windows below would divide by zero.
            if (normales.isEmpty())
                break;
            const int n = int(normales.size());
            for (int i = 0; i < n; ++i) {
                QMdiSubWindow* f = normales[i];
                // A maximised window has to return to its normal state before it can take its
                // share of the area.
                f->showNormal();
                if (Index == 1) {
                    const int h = zone.height() / n;
                    // The last window takes what the division leaves over. For a height of 500 and
                    // three windows, h is 166, the tops are 0, 166 and 332, and the last one is
                    // 168 high, so no strip stays empty.
                    f->setGeometry(0, i * h, zone.width(), i == n - 1 ? zone.height() - i * h : h);
                } else {
                    const int w = zone.width() / n;
                    f->setGeometry(i * w, 0, i == n - 1 ? zone.width() - i * w : w, zone.height());
                }
            }
            break;
        }
        case 3: {
            // x adds up the widths already placed: three windows 160 wide stand at 0, 160 and 320
            // along the bottom edge.
            int x = 0;
            for (QMdiSubWindow* f : reduites) {
                const QSize t = f->size();
                f->move(x, zone.height() - t.height());
                x += t.width();
            }
            break;
        }
        case 5:
            // Walks the list taken at the start, because closing windows changes the area's own
            // list.
            for (QMdiSubWindow* f : fenetres)
                f->close();
            break;
        default:
            break;
        }
    } catch (const Erreur& e) {
        erreur(e);
    }
}

void MDIForm1::serveur_mnu_Click(int Index) {
    switch (Index) {
    case 0:
        Command1_Click();
        break;
    case 1:
        StatsServeur_Click();
        break;
    case 3: {
        const QString lien = boites::saisie(this, QStringLiteral("Entrez le lien :"),
                                            serveur_mnu[3]->text(), QStringLiteral("zaq://"));
        // An empty answer opens nothing.
        if (!lien.isEmpty())
            ouvreLienSaisi(lien);
        break;
    }
    case 5:
        // Goes through closeEvent, so quitting from the menu asks for confirmation too.
        close();
        break;
    default:
        break;
    }
}

void MDIForm1::journaux_mnu_Click(int Index) {
    // Checked first because the number indexes the two-entry array below.
    if (Index < 0 || Index > 1)
        return;
    try {
        demarreur::editeurTexte(sCheminFichiers + journaux_mnu[Index]->text());
    } catch (const Erreur& e) {
        erreur(e);
    }
}

void MDIForm1::propos_mnu_Click() {
    boites::message(this, QMessageBox::Information, QStringLiteral("A propos de..."),
                    QStringLiteral("Lumenar ASCII\r\n"
                                   "Navigateur des galeries de dessins ASCII — ZaqStudio."));
}

void MDIForm1::closeEvent(QCloseEvent* e) {
    // Anything but Yes keeps the window open, including dismissing the box, since No is the
    // default.
    if (!bSansConfirmation &&
        boites::message(this, QMessageBox::Question, QStringLiteral("Quitter ?"),
                        QStringLiteral("Êtes-vous sûr ?"), QMessageBox::Yes | QMessageBox::No,
                        QMessageBox::No) != QMessageBox::Yes) {
        e->ignore();
        return;
    }
    Form_Unload();
    e->accept();
}

void MDIForm1::Form_Unload() {
    // Stopped before the child windows close, so no tick opens a link into a window that is going
    // away.
    ResizeTm->stop();
    m_mdi->closeAllSubWindows();
}

void MDIForm1::metAJourHorloge() {
    panneaux[2]->setText(QLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
}

void MDIForm1::ajouteEnfant(QWidget* fenetre) {
    QMdiSubWindow* sw = m_mdi->addSubWindow(fenetre);
    // Closing a child destroys it together with the form inside, so a pointer to that form held
    // while events run can be left dangling.
    sw->setAttribute(Qt::WA_DeleteOnClose);
    sw->show();
}

void MDIForm1::erreur(const Erreur& e) {
    boites::erreur(this, e);
}

void MDIForm1::LOG(const QString& sStr) {
    // Past 30000 characters the pane and its text copy are emptied together, before the new
    // message goes in, so the latest one is always visible. The log file is not shortened.
    if (m_texteLog.size() > 30000) {
        m_texteLog.clear();
        LOGTxt->clear();
    }
    const QString ligne = QLatin1Char('>') + sStr;
    m_texteLog += ligne + QStringLiteral("\r\n");
    QTextCursor c(LOGTxt->document());
    c.movePosition(QTextCursor::End);
    c.insertText(ligne + QLatin1Char('\n'));
    // A hidden pane still receives the text; only the scrolling to the end is skipped.
    if (LOGTxt->isVisible()) {
        LOGTxt->moveCursor(QTextCursor::End);
        LOGTxt->ensureCursorVisible();
    }
    panneaux[0]->setText(sStr);
    // Worked out at the first message and kept for the run.
    static const QString format = formatHorodatage();
    try {
        fichiers::ajouteLigne(sCheminFichiers + QStringLiteral("Navigation.log"),
                              QLocale().toString(QDateTime::currentDateTime(), format) +
                                  QLatin1Char('>') + sStr);
    } catch (const Erreur& e) {
        // Said once per run; the pane and the status bar go on showing every message.
        if (!m_erreurJournalSignalee) {
            // Raised before the box is shown: a message logged while the box is open could fail as
            // well and would open a second one.
            m_erreurJournalSignalee = true;
            erreur(e);
        }
    }
}

void MDIForm1::Command4_Click() {
    // Refuses before any window is created, so a search without a connection leaves no empty form
    // behind.
    if (!bConnecte) {
        boites::message(this, QMessageBox::Critical, boites::titreApplication(),
                        QStringLiteral("Vous devez être connecté."));
        return;
    }
    try {
        auto* f = new FormRech();
        ajouteEnfant(f);
        // Lets the new search window appear before the search starts; its box is then filled from
        // the text in the left pane.
        plateforme::laisserEvenements();
        f->TxtRech->setText(Text1->text());
        f->ValideRech_Click();
    } catch (const Erreur& e) {
        erreur(e);
    }
}
