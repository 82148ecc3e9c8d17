// The print window: toolbar (zoom, font size, orientation, printer, "Imprimer") above the
// workspace that holds the page window.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class FormKopi;
class QComboBox;
class QLabel;
class QPushButton;

class MDIFormKopi : public QWidget {
    Q_OBJECT
public:
    // The installed printers' names, in the system's order. Tests put their own list here.
    using ListeImprimantes = std::function<QStringList()>;
    static void definirImprimantes(ListeImprimantes liste);
    static QStringList imprimantesInstallees();

    explicit MDIFormKopi(QWidget* parent = nullptr);

    double pageZoom = 0.4;

    QWidget* Picture1; // toolbar
    QLabel* Image1;
    QPushButton* Command2; // +
    QLabel* Label2;
    QPushButton* Command3; // -
    QLabel* Label3;
    QComboBox* Combo2; // font size
    QLabel* Label1;
    QComboBox* Combo1; // orientation
    QLabel* Image2;
    QComboBox* Combo3;     // printers
    QPushButton* Command1; // Imprimer
    QWidget* PicTest;
    QWidget* Espace; // the workspace
    FormKopi* Page;

    // Fills the lists; false when there is no printer: the window then closed itself.
    bool MDIForm_Load();
    bool estCharge() const { return m_charge; }
    // The printer the last print went to, empty before the first one.
    QString imprimanteCourante() const { return m_imprimanteCourante; }

    void Combo1_Click();
    void Combo2_Click();
    void Combo2_LostFocus();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void MDIForm_Resize();

protected:
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void redessineZoom();

    bool m_charge = false;
    QString m_imprimanteCourante;
};
