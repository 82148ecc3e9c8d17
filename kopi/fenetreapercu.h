// SPDX-License-Identifier: GPL-3.0-or-later
// The print window: toolbar (zoom, font size, orientation, printer, "Imprimer") above the
// workspace that holds the page window.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class FeuilleApercu;
class QComboBox;
class QLabel;
class QPushButton;
class ZoneApercu;

class FenetreApercu : public QWidget {
    Q_OBJECT
public:
    // The installed printers' names, in the system's order. Tests put their own list here.
    using ListeImprimantes = std::function<QStringList()>;
    static void definitImprimantes(ListeImprimantes liste);
    static QStringList imprimantesInstallees();

    explicit FenetreApercu(QWidget* parent = nullptr);

    double zoom = 0.4; // of the preview, 0.4 for 40 %

    // Fills the lists; false when there is no printer: the window then closed itself.
    bool charge();
    bool estCharge() const { return charge_; }
    // The printer the last print went to, empty before the first one.
    QString imprimanteCourante() const { return imprimanteCourante_; }

    void changeOrientation();
    void choisitTaille();
    void valideTailleTapee();
    void imprime();
    void agranditZoom();
    void reduitZoom();
    void centreEnLargeur();
    // Centres the page in the workspace, across and down.
    void centre();
    // Until the user resizes the window, zooms or drags the page, a new size of the workspace
    // of the maximised window centres the page across and down: the size the window system
    // gives it once shown.
    void attendTailleFinale();

protected:
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    // The opener fills the page and the lists before the window first shows.
    friend class LanceurApercu;

    // Controls, each named by its member's name ("listeTailles", "page").
    QWidget* barreOutils;
    QLabel* imageZoom;
    QPushButton* boutonZoomAvant;
    QLabel* etiquetteZoom;
    QPushButton* boutonZoomArriere;
    QLabel* etiquetteTaille;
    QComboBox* listeTailles;
    QLabel* etiquetteOrientation;
    QComboBox* listeOrientations;
    QLabel* imageImprimante;
    QComboBox* listeImprimantes;
    QPushButton* boutonImprimer;
    QWidget* imageEssai; // hidden, never used
    QWidget* espace;
    FeuilleApercu* page;

    void redessineZoom();
    // Ctrl+wheel: "+" or "-" once per notch.
    void zoomeDeCrans(int crans);
    // A new size of the workspace: the page follows the size the window was shown at, or
    // the rule of a resize.
    void suitEspace();

    ZoneApercu* zoneEspace_; // espace is its view
    QSize tailleZone_;       // at the last resize the page followed
    bool charge_ = false;
    QString imprimanteCourante_;
    bool tailleFinaleAttendue_ = false;
    QPoint placeCentree_; // where centre() last put the page
};
