// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/fenetreprincipale.h"
#include "mainwindow/choixgalerie.h"
#include "mainwindow/historiquefavoris.h"

#include "gallery/fichiers.h"
#include "gallery/serveur.h"
#include "links/liens.h"
#include "links/protocole.h"
#include "nombre.h"
#include "platform/activation.h"
#include "platform/boites.h"
#include "platform/demarreur.h"
#include "platform/etiquettecliquable.h"
#include "platform/plateforme.h"
#include "platform/reglages.h"
#include "resources/icones.h"
#include "search/fenetrerecherche.h"
#include "statistics/fenetrestatistiques.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>

#include <algorithm>
#include <new>
#include <utility>

using plateforme::place;
using plateforme::px;

namespace {
// The section of the settings store that this window's keys go under: "Ouvrir",
// "OuvrirActivation", "EXP" and "LOG".
const QString kLumenar = QStringLiteral("Lumenar");
// Beside "Ouvrir": the activation token or startup id the second start was given.
const QString kActivation = QStringLiteral("OuvrirActivation");

// The system's general date format: short date, a blank, the time with seconds.
QString formatHorodatage() {
    // Qt's short time format usually leaves the seconds out, so they are put in by hand. "HH:mm"
    // becomes "HH:mm:ss"; "h:mm AP" becomes "h:mm:ss AP", since the insertion comes right after
    // the minutes and not at the end.
    const QLocale l;
    QString heure = l.timeFormat(QLocale::ShortFormat);
    // A format that already has seconds is kept as it is; without this test they would show twice.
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

// The order matters: the menus and shortcuts use the panes, so construitControles() runs before
// them, and nommeControles() comes last because it also names the timers made here. Nothing reads
// the settings store yet; initialisePanneaux() does that once the window is shown or activated.
FenetrePrincipale::FenetrePrincipale() {
    setWindowTitle(QStringLiteral("Lumenar ASCII"));
    // The face and size every caption of the window was laid out for.
    setFont(plateforme::police(QStringLiteral("MS Sans Serif"), 8.25));
    // Sizes and places go through px(), here as in the panes, so that the layout keeps its
    // proportions.
    resize(px(10635), px(8025));
    construitControles();
    construitMenus();
    construitRaccourcis();

    minuterie = new QTimer(this);
    // Made but not started: commenceVeille() and reveille() start it, and surveille() stops it
    // again when no link waits. It ticks fast because it runs only while there may be a hand-off
    // to do.
    minuterie->setInterval(10);
    connect(minuterie, &QTimer::timeout, this, &FenetrePrincipale::surveille);
    filetReglages = new QTimer(this);
    // The slow fallback of the settings watch: every two seconds reveille() looks again, even if
    // the file watcher reported nothing.
    filetReglages->setInterval(2000);
    connect(filetReglages, &QTimer::timeout, this, &FenetrePrincipale::reveille);
    horloge_ = new QTimer(this);
    horloge_->setInterval(1000);
    connect(horloge_, &QTimer::timeout, this, &FenetrePrincipale::metAJourHorloge);
    horloge_->start();
    // Called once by hand, or the clock's box would stay empty until the first tick a second
    // later.
    metAJourHorloge();
    nommeControles();
}

// Gives each control its member's name as object name, so that it can be found by name. The
// explorer names its own controls in its constructor. Each pointer must be set by the time this
// runs.
void FenetrePrincipale::nommeControles() {
    const std::pair<QObject*, const char*> noms[] = {
        {minuterie, "minuterie"},
        {filetReglages, "filetReglages"},
        {croixExplorateur, "croixExplorateur"},
        {panneauJournal, "panneauJournal"},
        {zoneJournal, "zoneJournal"},
        {croixJournal, "croixJournal"},
        {mdi_, "zoneMdi"},
    };
    for (const auto& [controle, nom] : noms)
        controle->setObjectName(QLatin1String(nom));
}

FenetrePrincipale::~FenetrePrincipale() = default;

void FenetrePrincipale::construitControles() {
    // A grid of two columns: explorer and workspace above, the log across both below. The
    // explorer's width and the log's height are fixed, so the workspace takes whatever is left,
    // and the room of a pane that gets hidden.
    auto* centre = new QWidget(this);
    auto* grille = new QGridLayout(centre);
    grille->setContentsMargins(0, 0, 0, 0);
    grille->setSpacing(0);
    setCentralWidget(centre);

    panneauExplorateur = new Explorateur(centre);
    mdi_ = new QMdiArea(centre);
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    panneauJournal = new QWidget(centre);
    panneauJournal->setFixedHeight(px(1215));
    grille->addWidget(panneauExplorateur, 0, 0);
    grille->addWidget(mdi_, 0, 1);
    grille->addWidget(panneauJournal, 1, 0, 1, 2);
    // The window watches the panes' resizes: eventFilter() then refits the tree, the lists and the
    // log's cross, which are placed by hand and not by a layout.
    panneauExplorateur->installEventFilter(this);
    panneauJournal->installEventFilter(this);

    connect(panneauExplorateur, &Explorateur::statistiquesDemandees, this,
            &FenetrePrincipale::ouvreStatistiques);
    // cherche() has two overloads; the one without argument, which reads the search box, is the
    // one wanted here.
    connect(panneauExplorateur, &Explorateur::rechercheDemandee, this,
            qOverload<>(&FenetrePrincipale::cherche));
    connect(panneauExplorateur, &Explorateur::dessinDemande, this, &FenetrePrincipale::ouvreDessin);
    // Stays at this place for good: the explorer's width is fixed. The log's cross, in a pane as
    // wide as the window, is moved by ajustePanneaux().
    croixExplorateur =
        ajouteCroix(panneauExplorateur, 3480, &FenetrePrincipale::basculeExplorateur);

    zoneJournal = new QPlainTextEdit(panneauJournal);
    //: The activity log pane.
    zoneJournal->setAccessibleName(tr("Journal"));
    zoneJournal->setReadOnly(true);
    zoneJournal->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    zoneJournal->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Its fixed face comes with its first line or just after the first frame.
    {
        // The read-only log takes the colour of a button face as its background, so that it does
        // not look like a field to type in.
        QPalette p = zoneJournal->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Button));
        zoneJournal->setPalette(p);
    }
    place(zoneJournal, 120, 120, 6615, 975);
    // The lists get a function and not a value: whether a Connexion was made is asked at the time
    // of use, as it changes during the run.
    listes_ = new HistoriqueFavoris([this] { return panneauExplorateur->connectee(); }, 6840,
                                    panneauJournal);
    connect(listes_, &HistoriqueFavoris::dessinDemande, this, &FenetrePrincipale::ouvreDessin);
    croixJournal = ajouteCroix(panneauJournal, 9600, &FenetrePrincipale::basculeJournal);

    // The three boxes of the status bar, in order: the last message logged, the gallery's figures,
    // the clock. journalise() writes the first, the explorer's infosRecues the second,
    // metAJourHorloge() the third; they go by index, so the order must hold.
    const QStringList initiaux{tr("Cliquez sur Connexion..."), tr("Déconnecté."), QString()};
    const QStringList cles{QStringLiteral("kEtat"), QStringLiteral("kInfos"),
                           QStringLiteral("kTps")};
    for (int i = 0; i < 3; ++i) {
        casesEtat[i] = new QLabel(initiaux[i], statusBar());
        casesEtat[i]->setObjectName(cles[i]);
        // The log's messages carry servers' words: never read as HTML.
        casesEtat[i]->setTextFormat(Qt::PlainText);
        casesEtat[i]->setFrameShape(QFrame::StyledPanel);
        casesEtat[i]->setFrameShadow(QFrame::Sunken);
    }
    // Only the middle box stretches. A long log message therefore cannot push the figures or the
    // clock about.
    casesEtat[0]->setFixedWidth(px(3500));
    casesEtat[1]->setMinimumWidth(px(4500));
    casesEtat[2]->setFixedWidth(px(1000));
    casesEtat[2]->setAlignment(Qt::AlignCenter);
    statusBar()->addWidget(casesEtat[0]);
    statusBar()->addWidget(casesEtat[1], 1);
    statusBar()->addPermanentWidget(casesEtat[2]);
    connect(panneauExplorateur, &Explorateur::infosRecues, casesEtat[1], &QLabel::setText);
    plateforme::elargitAuxTextes(this);
}

// Adds the "X" that hides a pane. `gauche` is in the units px() takes, and `bascule` is the same
// slot as the pane's menu item, so both ways keep the check mark and the stored state in step.
EtiquetteCliquable* FenetrePrincipale::ajouteCroix(QWidget* panneau, double gauche,
                                                   void (FenetrePrincipale::*bascule)()) {
    auto* croix = new EtiquetteCliquable(QStringLiteral("X"), panneau);
    croix->setFont(plateforme::police(QStringLiteral("MS Sans Serif"), 8.25, true));
    croix->move(px(gauche), 0);
    croix->adjustSize();
    croix->setCursor(Qt::PointingHandCursor);
    connect(croix, &EtiquetteCliquable::clic, this, bascule);
    return croix;
}

void FenetrePrincipale::construitMenus() {
    // `slot` is a template parameter so that the helper takes a member function or a lambda. The
    // action belongs to the menu, and the connection ends with the window.
    const auto ajoute = [this](QMenu* menu, const QString& objet, const QString& texte, auto slot) {
        QAction* a = menu->addAction(texte);
        a->setObjectName(objet);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    menuServeur = menuBar()->addMenu(tr("&Serveur"));
    menuServeur->setObjectName(QStringLiteral("menuServeur"));
    // A lambda because the work is the explorer's, not a slot of this window.
    actionConnexion = ajoute(menuServeur, QStringLiteral("actionConnexion"), tr("&Connexion"),
                             [this] { panneauExplorateur->connecte(); });
    actionConnexion->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    actionStatistiques = ajoute(menuServeur, QStringLiteral("actionStatistiques"),
                                tr("&Stats serveur"), &FenetrePrincipale::ouvreStatistiques);
    actionStatistiques->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    // QMenu::addMenu() does not take ownership of a menu it is given, so the window is made its
    // parent here.
    menuJournaux = new QMenu(tr("&Journaux"), this);
    menuJournaux->setObjectName(QStringLiteral("menuJournaux"));
    menuServeur->addMenu(menuJournaux);
    actionJournalNavigation =
        ajoute(menuJournaux, QStringLiteral("actionJournalNavigation"),
               QStringLiteral("Navigation.log"), &FenetrePrincipale::ouvreJournalNavigation);
    actionJournalGaleries =
        ajoute(menuJournaux, QStringLiteral("actionJournalGaleries"),
               QStringLiteral("Galeries.log"), &FenetrePrincipale::ouvreJournalGaleries);
    actionExecuterLien = ajoute(menuServeur, QStringLiteral("actionExecuterLien"),
                                tr("&Executer un lien..."), &FenetrePrincipale::demandeLien);
    menuServeur->addSeparator();
    actionGalerie = ajoute(menuServeur, QStringLiteral("actionGalerie"), tr("&Galerie..."),
                           &FenetrePrincipale::choisitGalerie);
    actionQuitter = ajoute(menuServeur, QStringLiteral("actionQuitter"), tr("&Quitter"),
                           &FenetrePrincipale::quitte);
    actionQuitter->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    menuAffichage = menuBar()->addMenu(tr("&Affichage"));
    menuAffichage->setObjectName(QStringLiteral("menuAffichage"));
    // The check marks follow the panes, never the click alone.
    actionExplorateur = ajoute(menuAffichage, QStringLiteral("actionExplorateur"),
                               tr("Explorateur"), &FenetrePrincipale::basculeExplorateur);
    actionJournal = ajoute(menuAffichage, QStringLiteral("actionJournal"), tr("Journal"),
                           &FenetrePrincipale::basculeJournal);
    // Both start checked, to be corrected by initialisePanneaux() from the settings. setChecked()
    // does not emit triggered(), the signal the slots are connected to, so ticking a box from code
    // never toggles a pane.
    for (QAction* a : {actionExplorateur, actionJournal}) {
        a->setCheckable(true);
        a->setChecked(true);
    }

    menuFenetre = menuBar()->addMenu(tr("Fe&nêtre"));
    menuFenetre->setObjectName(QStringLiteral("menuFenetre"));
    actionCascade = ajoute(menuFenetre, QStringLiteral("actionCascade"), tr("Cascade"),
                           &FenetrePrincipale::cascadeFenetres);
    actionMosaiqueHorizontale =
        ajoute(menuFenetre, QStringLiteral("actionMosaiqueHorizontale"), tr("Mosaïque horizontale"),
               &FenetrePrincipale::mosaiqueHorizontale);
    actionMosaiqueVerticale =
        ajoute(menuFenetre, QStringLiteral("actionMosaiqueVerticale"), tr("Mosaïque verticale"),
               &FenetrePrincipale::mosaiqueVerticale);
    actionReorganiseIcones =
        ajoute(menuFenetre, QStringLiteral("actionReorganiseIcones"), tr("Réorganiser les icônes"),
               &FenetrePrincipale::reorganiseIcones);
    menuFenetre->addSeparator();
    actionFermeTout = ajoute(menuFenetre, QStringLiteral("actionFermeTout"), tr("Fermer tout"),
                             &FenetrePrincipale::fermeTout);

    //: The help menu.
    menuAide = menuBar()->addMenu(tr("&?"));
    menuAide->setObjectName(QStringLiteral("menuAide"));
    actionAPropos = ajoute(menuAide, QStringLiteral("actionAPropos"), tr("A &propos..."),
                           &FenetrePrincipale::afficheAPropos);
}

void FenetrePrincipale::construitRaccourcis() {
    // In no menu, so the menus look as they always did.
    const auto ajoute = [this](const QString& objet, const QList<QKeySequence>& touches,
                               void (FenetrePrincipale::*slot)()) {
        // The window owns the action, but a shortcut works only once the action is added to a
        // widget: the callers do that, to the window or to the panes.
        auto* a = new QAction(this);
        a->setObjectName(objet);
        a->setShortcuts(touches);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    addAction(ajoute(QStringLiteral("actionFenetreSuivante"),
                     {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_F6)},
                     &FenetrePrincipale::fenetreSuivante));
    // Qt reports Shift+Tab as Backtab on many keyboards and as Tab with Shift on others, so both
    // forms are listed for the same command.
    addAction(ajoute(QStringLiteral("actionFenetrePrecedente"),
                     {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6)},
                     &FenetrePrincipale::fenetrePrecedente));
    // A child's window menu closes it with these keys while the focus is inside: here only
    // the panes, or both would answer and neither would act.
    QAction* fermer =
        ajoute(QStringLiteral("actionFermeFenetre"),
               {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_F4)},
               &FenetrePrincipale::fermeFenetreActive);
    // The context is counted from each widget the action is added to: the keys answer while the
    // focus is in the explorer or the log, or in one of their children.
    fermer->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    panneauExplorateur->addAction(fermer);
    panneauJournal->addAction(fermer);
}

// Prepares the folders, favourites and lock, then deals with the link of the command line. Returns
// false only when that link was left to an instance already running; without a link it returns
// true, whether or not another instance holds the lock.
bool FenetrePrincipale::demarre(const QString& ligneCommande, const QString& dossierProgramme) {
    fichiers::initialiseDossiers(dossierProgramme.isEmpty() ? QCoreApplication::applicationDirPath()
                                                            : dossierProgramme);
    listes_->chargeFavoris();
    protocole::enregistre();

    // The lock is held for the life of the window; a dead process's lock is taken over.
    QString dossierVerrou = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Not every system has a runtime folder; the temporary one then holds the lock. Each instance
    // must work out the same path, or they would not see each other.
    if (dossierVerrou.isEmpty())
        dossierVerrou = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    // A lock that cannot be taken is read as another instance running.
    const bool autreInstance =
        !verrou_.prend(dossierVerrou + QStringLiteral("/lumenar-ascii.lock"));
    // Only the holder of the lock clears the leftover downloads: those found while another
    // instance runs may be its own, still in use.
    if (!autreInstance)
        fichiers::supprimeTelechargementsLaisses();

    QString lien = ligneCommande;
    lien.remove(QLatin1Char('"'));
    lien = lien.trimmed();
    if (lien.isEmpty())
        return true;
    // The launcher's proof of the user's action goes with the link, written first: the
    // running window finds it when it sees the link, and may take the focus with it.
    if (autreInstance)
        reglages::ecrit(kLumenar, kActivation, activation::jeton());
    // The first instance takes the same road as a second one: it leaves the link in the store, and
    // its own surveille() picks it up once the watch starts. So a link is opened in one place,
    // after the panes are ready.
    reglages::ecrit(kLumenar, QStringLiteral("Ouvrir"), lien);
    if (autreInstance) {
        // This window is not needed any more; closing it must not ask the user for confirmation.
        sansConfirmation = true;
        return false;
    }
    return true;
}

// Shows or hides the panes as the settings say, then starts the watch for links. It can be reached
// both from the window's activation and from the timer set when it is shown; the flag lets the
// first one through only.
void FenetrePrincipale::initialisePanneaux() {
    if (panneauxInitialises)
        return;
    // Set before anything else: the events handled at the end may bring another activation, which
    // would come back in here.
    panneauxInitialises = true;
    const auto visible = [](const QString& cle) {
        return nombre::litDebut(reglages::lit(kLumenar, cle, QStringLiteral("1")).toStdString()) !=
               0.0;
    };
    // A key not yet written reads as "1", so both panes show on a first run; a stored "0" hides
    // the pane.
    panneauExplorateur->setVisible(visible(QStringLiteral("EXP")));
    panneauJournal->setVisible(visible(QStringLiteral("LOG")));
    // isHidden() and not isVisible(): a pane of a window that is not on screen yet is not visible,
    // though nobody hid it.
    actionExplorateur->setChecked(!panneauExplorateur->isHidden());
    actionJournal->setChecked(!panneauJournal->isHidden());
    // After the panes are settled, because it starts the timer that may open a waiting link at its
    // first tick.
    commenceVeille();
    plateforme::traiteEvenements();
}

// The part of the start that can wait for the first frame, so the window appears sooner. The
// signal comes last, once the log's face and the icon are in place.
void FenetrePrincipale::acheveDemarrage() {
    donnePoliceJournal();
    // A desktop draws the icon at each of its sizes, in a face of its own, as the window
    // gets it.
    setWindowIcon(icones::programme());
    emit demarrageAcheve();
}

void FenetrePrincipale::donnePoliceJournal() {
    // The empty log looks the same in any face: its own is loaded once the window shows.
    if (policeJournal_)
        return;
    // Both acheveDemarrage() and journalise() call this, whichever is first; the flag makes the
    // face load once.
    policeJournal_ = true;
    zoneJournal->setFont(plateforme::police(QStringLiteral("Courier New"), 8.25));
}

// Two things hang on the window's first events: the first paint queues the end of the start, and
// the first activation sets up the panes. Each event still goes on to QMainWindow, which does the
// real handling.
bool FenetrePrincipale::event(QEvent* e) {
    if (e->type() == QEvent::Paint && !achevementPrevu_) {
        // Queued: it runs once this first frame is painted and shown.
        achevementPrevu_ = true;
        QMetaObject::invokeMethod(this, &FenetrePrincipale::acheveDemarrage, Qt::QueuedConnection);
    }
    // A window can be shown without being activated, for instance behind another one. The show
    // then sets the panes up from the event loop, unless an activation did it before.
    if (e->type() == QEvent::WindowActivate)
        initialisePanneaux();
    else if (e->type() == QEvent::Show && !panneauxInitialises)
        QTimer::singleShot(0, this, &FenetrePrincipale::initialisePanneaux);
    return QMainWindow::event(e);
}

bool FenetrePrincipale::eventFilter(QObject* o, QEvent* e) {
    // The event is only observed, never swallowed; the pane's new size is already in force when it
    // arrives.
    if ((o == panneauExplorateur || o == panneauJournal) && e->type() == QEvent::Resize)
        ajustePanneaux();
    return QMainWindow::eventFilter(o, e);
}

void FenetrePrincipale::ajustePanneaux() {
    panneauExplorateur->ajusteArbre();
    // The lists keep their left edge and take the rest of the width: in a pane 700 wide, with the
    // lists at 456, they get 244. In a pane narrower than that edge the width is 0, not negative.
    listes_->resize(std::max(0, panneauJournal->width() - listes_->x()), panneauJournal->height());
    // The cross follows the right edge, less the margin. If there is no room for it, it stays
    // where it was.
    const int gauche = panneauJournal->width() - croixJournal->width() - px(50);
    if (gauche >= 0)
        croixJournal->move(gauche, croixJournal->y());
}

void FenetrePrincipale::commenceVeille() {
    // The store is rewritten by rename, which ends a watch on the file itself: the folder's
    // watch sees every new file.
    const QString fichier = reglages::cheminFichier();
    const QString dossier = QFileInfo(fichier).absolutePath();
    // A watcher can only watch a folder that exists, and on a first run the store may not have
    // been written yet.
    QDir().mkpath(dossier);
    // The watcher is made and connected once; a second one would wake the window twice for each
    // change.
    if (!veilleReglages_) {
        veilleReglages_ = new QFileSystemWatcher(this);
        connect(veilleReglages_, &QFileSystemWatcher::directoryChanged, this,
                &FenetrePrincipale::reveille);
        connect(veilleReglages_, &QFileSystemWatcher::fileChanged, this,
                &FenetrePrincipale::reveille);
    }
    veilleReglages_->addPath(dossier);
    // The file may not exist yet. The folder's watch reports it when it appears, and reveille()
    // then adds it.
    if (QFileInfo::exists(fichier))
        veilleReglages_->addPath(fichier);
    filetReglages->start();
    // A link written before this instance was watching.
    minuterie->start();
}

// Runs when the store changes and every two seconds. It first takes up the watch of the file again
// if a rewrite ended it, then looks for a link.
void FenetrePrincipale::reveille() {
    const QString fichier = reglages::cheminFichier();
    // termine() deletes the watcher and sets it to null, hence the first test.
    if (veilleReglages_ && !veilleReglages_->files().contains(fichier) &&
        QFileInfo::exists(fichier))
        veilleReglages_->addPath(fichier);
    // Started before surveille() is called, so that surveille() can stop it straight away when no
    // link waits. If a request is under way the timer stays on and the ticks try again.
    if (!minuterie->isActive())
        minuterie->start();
    // At once: the next tick only if this one finds the hand-off still to do.
    surveille();
}

// One tick: fits the tree if its height is out of date, then takes a link left in the store and
// opens it. The timer stops only when the store holds no link, so after an opened link one more
// tick finds nothing and ends it.
void FenetrePrincipale::surveille() {
    if (!panneauExplorateur->arbreAjuste())
        ajustePanneaux();
    // A hand-off never starts a request inside a request: ticks go on until it is over.
    if (serveur::telechargeur().enCours())
        return;
    const QString lien = reglages::lit(kLumenar, QStringLiteral("Ouvrir"));
    if (lien.isEmpty()) {
        minuterie->stop();
        return;
    }
    // Emptied before the link is opened: opening it handles events, and a tick coming in between
    // would otherwise read the same link and open it again.
    reglages::ecrit(kLumenar, QStringLiteral("Ouvrir"), QString());
    // Read after the link, the reverse of the order in which demarre() writes them: when the link
    // is seen, its token is already there. It is cleared so that it does not serve for a later
    // link.
    const QString jeton = reglages::lit(kLumenar, kActivation);
    if (!jeton.isEmpty())
        reglages::ecrit(kLumenar, kActivation, QString());
    // A link handed over from a web browser: this window comes to the front to show it.
    activation::amene(this, jeton);
    ouvreLienSaisi(lien);
}

// Shared by the links from the store and those typed in the menu. A link needs the gallery's tree,
// so a Connexion is made first if there was none; one already made is not repeated.
void FenetrePrincipale::ouvreLienSaisi(const QString& lien) {
    if (!panneauExplorateur->connectee())
        panneauExplorateur->connecte();
    plateforme::traiteEvenements();
    liens::ouvreLien(lien);
}

void FenetrePrincipale::basculeExplorateur() {
    basculePanneau(panneauExplorateur);
}

void FenetrePrincipale::basculeJournal() {
    basculePanneau(panneauJournal);
}

// Toggles one pane, then writes the check marks and settings of both from their actual state, so
// the function need not know which one it was given. Hiding the log, for instance, stores "LOG" as
// "0" and writes "EXP" again unchanged.
void FenetrePrincipale::basculePanneau(QWidget* panneau) {
    // A click on a checkable item has already flipped its mark; the pane's own state decides, and
    // the marks are then set from it.
    panneau->setVisible(panneau->isHidden());
    actionExplorateur->setChecked(!panneauExplorateur->isHidden());
    actionJournal->setChecked(!panneauJournal->isHidden());
    reglages::ecrit(kLumenar, QStringLiteral("EXP"),
                    panneauExplorateur->isHidden() ? QStringLiteral("0") : QStringLiteral("1"));
    reglages::ecrit(kLumenar, QStringLiteral("LOG"),
                    panneauJournal->isHidden() ? QStringLiteral("0") : QStringLiteral("1"));
}

// The windows that cascades and tilings arrange, oldest first. Minimised ones are left out because
// both call showNormal(), which would restore them.
QList<QMdiSubWindow*> FenetrePrincipale::fenetresNormales() const {
    QList<QMdiSubWindow*> normales;
    for (QMdiSubWindow* f : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (!f->isMinimized())
            normales.append(f);
    return normales;
}

void FenetrePrincipale::cascadeFenetres() {
    cascade(fenetresNormales(), mdi_->viewport()->rect());
}

void FenetrePrincipale::mosaiqueHorizontale() {
    // The names cross: a horizontal mosaic is made of full-width bands, so the windows follow one
    // another vertically.
    mosaique(Qt::Vertical);
}

void FenetrePrincipale::mosaiqueVerticale() {
    mosaique(Qt::Horizontal);
}

// The windows one after the other along `sens`, sharing the workspace.
void FenetrePrincipale::mosaique(Qt::Orientation sens) {
    const QList<QMdiSubWindow*> normales = fenetresNormales();
    // Also keeps the divisions below from a zero count.
    if (normales.isEmpty())
        return;
    const QRect zone = mdi_->viewport()->rect();
    const int n = int(normales.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* f = normales[i];
        f->showNormal();
        if (sens == Qt::Vertical) {
            // The last window takes the remainder of the division, so no strip stays uncovered:
            // three windows in a height of 100 get 33, 33 and 34, at 0, 33 and 66.
            const int h = zone.height() / n;
            f->setGeometry(0, i * h, zone.width(), i == n - 1 ? zone.height() - i * h : h);
        } else {
            const int w = zone.width() / n;
            f->setGeometry(i * w, 0, i == n - 1 ? zone.width() - i * w : w, zone.height());
        }
    }
}

// Puts the minimised windows in one row along the bottom, from the left, in order of creation.
// Each starts where the one before ends, whatever its width.
void FenetrePrincipale::reorganiseIcones() {
    const QRect zone = mdi_->viewport()->rect();
    int x = 0;
    for (QMdiSubWindow* f : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        if (!f->isMinimized())
            continue;
        const QSize t = f->size();
        f->move(x, zone.height() - t.height());
        x += t.width();
    }
}

void FenetrePrincipale::fermeTout() {
    // subWindowList() returns a list of its own, so windows may leave the workspace while the loop
    // runs.
    for (QMdiSubWindow* f : mdi_->subWindowList(QMdiArea::CreationOrder))
        f->close();
}

// As a desktop frame does: each window a title bar lower and further right than the one
// before, the active one last and on top, each at its own size or the largest that fits.
void FenetrePrincipale::cascade(QList<QMdiSubWindow*> fenetres, const QRect& zone) {
    // The active window moves to the end only if it is in the list: with none active, or a
    // minimised one, the order of creation stands.
    if (QMdiSubWindow* active = mdi_->activeSubWindow(); fenetres.removeOne(active))
        fenetres.append(active);
    QPoint position;
    for (QMdiSubWindow* f : fenetres) {
        f->showNormal();
        // The step is the title bar plus the frame, from the window's own style, so each title
        // stays readable above the next window. With a step of 24 in a zone 400 by 300, the ninth
        // window is at 192 (192 + 96 = 288); the tenth would be at 216 (216 + 96 = 312) and goes
        // back to the corner.
        const int pas = f->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, f) +
                        f->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, f);
        // Back to the corner before a window would be left with little more than its title.
        if (position.x() + 4 * pas > zone.width() || position.y() + 4 * pas > zone.height())
            position = QPoint();
        // What remains from the position to the zone's far corner is the limit: at (48, 48) in a
        // zone of 400 by 300, at most 352 by 252. A smaller window keeps its size.
        const QSize taille = f->size().boundedTo(zone.size() - QSize(position.x(), position.y()));
        f->setGeometry(QRect(position, taille));
        // Raised in the order of the loop, so that each window lies over the one before.
        f->raise();
        position += QPoint(pas, pas);
    }
    if (!fenetres.isEmpty())
        mdi_->setActiveSubWindow(fenetres.last());
}

void FenetrePrincipale::demandeLien() {
    const QString lien = boites::saisie(this, tr("Entrez le lien :"), actionExecuterLien->text(),
                                        QStringLiteral("zaq://"));
    // An empty answer opens nothing and makes no Connexion.
    if (!lien.isEmpty())
        ouvreLienSaisi(lien);
}

void FenetrePrincipale::choisitGalerie() {
    ChoixGalerie choix(this);
    // The box is accepted only after the gallery chosen has answered. The tree is then loaded
    // afresh even if a Connexion was already made, since it still shows the gallery chosen before.
    if (choix.exec() == QDialog::Accepted)
        panneauExplorateur->connecte();
}

void FenetrePrincipale::quitte() {
    // Goes through closeEvent(), so the menu asks the same question as the window's own close
    // button.
    close();
}

void FenetrePrincipale::fermeSansConfirmation() {
    // Must be set before close(), which calls closeEvent() at once.
    sansConfirmation = true;
    close();
}

void FenetrePrincipale::ouvreJournalNavigation() {
    ouvreJournal(QStringLiteral("Navigation.log"));
}

void FenetrePrincipale::ouvreJournalGaleries() {
    ouvreJournal(QStringLiteral("Galeries.log"));
}

void FenetrePrincipale::ouvreJournal(const QString& fichier) {
    try {
        // The name is joined on with no separator, so cheminFichiers() has to end with one.
        demarreur::ouvreDansEditeur(cheminFichiers() + fichier);
    } catch (const Erreur& e) {
        afficheErreur(e);
    }
}

void FenetrePrincipale::afficheAPropos() {
    boites::message(this, QMessageBox::Information, tr("A propos de..."),
                    QStringLiteral("Lumenar ASCII\r\n") +
                        tr("Navigateur des galeries de dessins ASCII — ZaqStudio."));
}

void FenetrePrincipale::closeEvent(QCloseEvent* e) {
    // With the flag set, the box is not shown at all. Otherwise any answer but Yes keeps the
    // window open, and No is the default button.
    if (!sansConfirmation &&
        boites::message(this, QMessageBox::Question, tr("Quitter ?"), tr("Êtes-vous sûr ?"),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
        e->ignore();
        return;
    }
    // Only once the closing is decided: after it, the window no longer watches for links.
    termine();
    e->accept();
}

void FenetrePrincipale::termine() {
    // Timers and watcher go before the child windows are closed, so that no tick can open a new
    // drawing in the meantime.
    minuterie->stop();
    filetReglages->stop();
    delete veilleReglages_;
    // reveille() tests this pointer, so it must not be left pointing at the deleted watcher.
    veilleReglages_ = nullptr;
    mdi_->closeAllSubWindows();
}

void FenetrePrincipale::metAJourHorloge() {
    // Ticks every second, the text changes once a minute: an unchanged text relays nothing out.
    const QString heure = QLocale().toString(QTime::currentTime(), QLocale::ShortFormat);
    if (casesEtat[2]->text() != heure)
        casesEtat[2]->setText(heure);
}

void FenetrePrincipale::fenetreSuivante() {
    mdi_->activateNextSubWindow();
}

void FenetrePrincipale::fenetrePrecedente() {
    mdi_->activatePreviousSubWindow();
}

void FenetrePrincipale::fermeFenetreActive() {
    // Without a child window the keys do nothing.
    if (QMdiSubWindow* s = mdi_->currentSubWindow())
        s->close();
}

// Puts a widget into the workspace in a frame of its own and shows it. From then on the frame owns
// it.
void FenetrePrincipale::ajouteEnfant(QWidget* enfant) {
    QMdiSubWindow* sw = mdi_->addSubWindow(enfant);
    // Closing the frame deletes it and the widget inside. The methods that open windows therefore
    // hold them by QPointer, as the user may close one while it loads.
    sw->setAttribute(Qt::WA_DeleteOnClose);
    sw->show();
    // Wholly inside the workspace when it fits: its top-left moved in as far as needed.
    const QRect zone = mdi_->viewport()->rect();
    QRect g = sw->geometry();
    if (g.right() > zone.right())
        g.moveRight(zone.right());
    if (g.bottom() > zone.bottom())
        g.moveBottom(zone.bottom());
    // The top-left corner wins when the window is too big. In a zone 400 wide, a window of 200 at
    // 300 is moved to 200; one of 500 would land at -100 and is put at 0, its right side sticking
    // out.
    g.moveTopLeft(QPoint(qMax(g.left(), 0), qMax(g.top(), 0)));
    if (g.topLeft() != sw->pos())
        sw->move(g.topLeft());
}

void FenetrePrincipale::afficheErreur(const Erreur& e) {
    boites::erreur(this, e);
}

// Takes one message to the log pane, the first box of the status bar and Navigation.log. The pane
// and the box are served first, so a failure to write the file does not lose the message on
// screen.
void FenetrePrincipale::journalise(const QString& message) {
    donnePoliceJournal();
    // Past 30000 characters the pane starts again from empty. The text kept beside it gives the
    // length without asking the document for its whole contents; both are cleared together to stay
    // in step.
    if (texteJournal_.size() > 30000) {
        texteJournal_.clear();
        zoneJournal->clear();
    }
    const QString ligne = QLatin1Char('>') + message;
    texteJournal_ += ligne + QStringLiteral("\r\n");
    // A cursor of its own writes at the end of the document, wherever the user's cursor or
    // selection is; insertText() takes the words as plain text.
    QTextCursor c(zoneJournal->document());
    c.movePosition(QTextCursor::End);
    c.insertText(ligne + QLatin1Char('\n'));
    // A hidden pane is not scrolled.
    if (zoneJournal->isVisible()) {
        zoneJournal->moveCursor(QTextCursor::End);
        zoneJournal->ensureCursorVisible();
    }
    casesEtat[0]->setText(message);
    // Worked out at the first message and kept for the run, as it depends only on the locale.
    static const QString format = formatHorodatage();
    // One entry, one line in the file, whatever a link or a server put in the message.
    QString enLigne = message;
    // The pair goes before the single characters, or it would give two blanks: "a\r\nb" becomes "a
    // b".
    enLigne.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    enLigne.replace(QLatin1Char('\r'), QLatin1Char(' '));
    enLigne.replace(QLatin1Char('\n'), QLatin1Char(' '));
    try {
        fichiers::ajouteLigne(cheminFichiers() + QStringLiteral("Navigation.log"),
                              QLocale().toString(QDateTime::currentDateTime(), format) +
                                  QLatin1Char('>') + enLigne);
    } catch (const Erreur& e) {
        // Said once per run; the pane and the status bar go on showing every message.
        if (!erreurJournalSignalee_) {
            // Set before the error is shown, so that a message logged while the box is open does
            // not bring up a second one.
            erreurJournalSignalee_ = true;
            afficheErreur(e);
        }
    }
}

void FenetrePrincipale::ouvreCategorie(const QString& categorie) {
    // With the explorer hidden the request is dropped; the pane is not brought back for it.
    if (!panneauExplorateur->isHidden())
        panneauExplorateur->ouvreCategorie(categorie);
}

void FenetrePrincipale::ouvreSousCategorie(const QString& categorie, const QString& sousCategorie) {
    if (!panneauExplorateur->isHidden())
        panneauExplorateur->ouvreSousCategorie(categorie, sousCategorie);
}

// Opens a drawing in a new child window, which is shown before it loads. Returns null when
// charge() answers false; after an Erreur, which is shown to the user, the window is returned if
// it still exists.
FenetreDessin* FenetrePrincipale::ouvreDessin(const QString& rubrique, const QString& dessin) {
    QPointer<FenetreDessin> f;
    try {
        f = new FenetreDessin;
        ajouteEnfant(f);
        if (!f->charge(rubrique, dessin))
            return nullptr;
        // Reached only when the drawing was loaded, so the history does not receive failed ones.
        listes_->ajouteHistorique(f->chemin());
    } catch (const Erreur& e) {
        afficheErreur(e);
    }
    // The QPointer has become null by itself if the window was deleted meanwhile, so the caller
    // never gets a dangling pointer.
    return f;
}

void FenetrePrincipale::ajouteFavori(const QString& chemin) {
    listes_->ajouteFavori(chemin);
}

FenetreStatistiques* FenetrePrincipale::ouvreStatistiques() {
    // Null when the user closed it while it loaded.
    QPointer<FenetreStatistiques> f;
    try {
        f = new FenetreStatistiques;
        ajouteEnfant(f);
        f->charge();
    } catch (const Erreur& e) {
        afficheErreur(e);
    } catch (const std::bad_alloc&) {
        // Running out of memory is shown in the same way as the program's own errors, instead of
        // leaving a slot as an exception.
        afficheErreur(erreurs::memoireInsuffisante());
    }
    return f;
}

// Searches for the text of the explorer's box in a new window. It needs a Connexion and, unlike
// ouvreLienSaisi(), does not make one: it shows an error and stops.
void FenetrePrincipale::cherche() {
    if (!panneauExplorateur->connectee()) {
        boites::message(this, QMessageBox::Critical, boites::titreApplication(),
                        erreurs::nonConnecte().description);
        return;
    }
    try {
        QPointer<FenetreRecherche> f = new FenetreRecherche();
        ajouteEnfant(f);
        // Lets the new window appear before the search starts.
        plateforme::traiteEvenements();
        // The user may have closed it already.
        if (f)
            f->cherche(panneauExplorateur->texteRecherche());
    } catch (const Erreur& e) {
        afficheErreur(e);
    }
}

void FenetrePrincipale::cherche(const QString& texte) {
    // The text goes through the search box, so this search runs exactly as a typed one and the box
    // shows what was looked for. It is replaced even if the search is then refused for want of a
    // Connexion.
    panneauExplorateur->definitTexteRecherche(texte);
    cherche();
}
