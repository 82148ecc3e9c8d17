// The child window that shows one drawing: toolbar (actions, favourites, zoom, rating,
// comments), the drawing in a fixed-pitch rich-text box, and the comments panel.
#pragma once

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

class LabelCliquable;

class FormGal : public QWidget {
    Q_OBJECT
public:
    explicit FormGal(QWidget* parent = nullptr);

    // --- display (window, layout, zoom, favourites)
    void Form_Load();
    void Form_Resize();
    void Command3_Click(); // zoom +
    void Command4_Click(); // zoom -
    void Command2_Click(); // Fermer
    void Command5_Click(); // Ajouter favoris
    // Sets the size of the whole child window, in twips.
    void definirTailleFenetre(double largeur, double hauteur);
    // The window's caption (the frame's title bar).
    void definirTitre(const QString& titre);
    QString titre() const { return windowTitle(); }

    // --- rating
    void Note(long lNote);
    void Vote_Click(int Index);

    // --- comments
    void Label5_Click();
    void MAJComms();
    void Command6_Click();

    // --- actions
    void Command1_Click();
    void Enregistrer();
    QString SauveDessinTemp(const QString& sChemin);
    void ImprimeASCII2(const QString& sTxt);
    void Notepad(const QString& sChemin);
    // Runs the action of the popup's item `index` (nothing for -1 or any other value).
    void executeAction(long index);
    // "zaq://" + the file name less ".txt"; throws for a name shorter than four characters.
    QString lienDessin() const;
    // The HTML anchor to the drawing, its link and display name written with entities.
    QString lienHtml() const;

    // The drawing's text as the actions take it: what Text1 holds, lines ended by CR LF.
    QString texte() const;

    // Per-window values.
    QString sFileName;
    QString Tag; // the display path
    bool bDejaVote = false;

    // Controls.
    QWidget* Picture1;
    QPushButton* Command1;
    QPushButton* Command5;
    QPushButton* Command2;
    QLabel* Label6;
    QPushButton* Command3;
    QPushButton* Command4;
    QLabel* Label1;
    QLabel* NoteImg;
    QLabel* LabelNbVotes;
    QLabel* Label3;
    std::array<QRadioButton*, 5> Vote;
    QLabel* Label4;
    LabelCliquable* Label5;
    QTextEdit* Text1;
    QGroupBox* Frame1;
    QLabel* Label2;
    QLineEdit* Text2;
    QLabel* Label7;
    QPlainTextEdit* Text3;
    QPushButton* Command6;
    QTextEdit* Comments;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void appliqueTaille();
    double m_largeurVoulue = 0; // twips
    double m_hauteurVoulue = 0; // twips; 0: the frame's default
    bool m_tailleAppliquee = false;
    // Text3 takes at most 255 characters, typed or pasted.
    void limiteCommentaire();
};
