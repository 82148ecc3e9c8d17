/*
 * Builds the drawing window's controls at fixed twip positions, then lays them out again from the
 * real pixel size at each resize. The constructor creates the controls before Form_Load asks for a
 * size, because Form_Resize uses them without null checks. The wanted size is kept in twips and
 * applied to the enclosing QMdiSubWindow when there is one, otherwise to the widget itself.
 * Frame1's hidden state decides the layout: the drawing has the full width or shares it with the
 * panel. The zoom, close and favourites buttons act on these same controls or on the main window.
 */
#include "formgal.h"

#include "globaux.h"
#include "icones.h"
#include "labelcliquable.h"
#include "mdiform1.h"
#include "plateforme.h"

#include <QButtonGroup>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>

using plateforme::placer;
using plateforme::px;

namespace {
QFont gras() {
    return plateforme::police(QStringLiteral("MS Sans Serif"), 8.25, true);
}

// Position and size are in twips, in the order left, top, width, height. The transparent
// background lets the parent's colour show behind the text.
QLabel* etiquette(const QString& texte, QWidget* parent, bool enGras, double g, double h, double l,
                  double ht) {
    auto* e = new QLabel(texte, parent);
    if (enGras)
        e->setFont(gras());
    e->setAttribute(Qt::WA_TranslucentBackground);
    placer(e, g, h, l, ht);
    return e;
}
} // namespace

FormGal::FormGal(QWidget* parent) : QWidget(parent) {
    // Closing destroys the object, so a pointer to this window must not be used once it has been
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    // The widget is still hidden, so Qt holds back the resize event until it is shown; Form_Resize
    // therefore does not run here, before the children exist.
    resize(px(10035), px(7485));

    Picture1 = new QWidget(this);
    placer(Picture1, 0, 0, 9735, 975);
    Command1 = new QPushButton(QStringLiteral("Actions..."), Picture1);
    placer(Command1, 240, 120, 1335, 255);
    connect(Command1, &QPushButton::clicked, this, &FormGal::Command1_Click);
    Command5 = new QPushButton(QStringLiteral("Ajouter favoris"), Picture1);
    Command5->setToolTip(QStringLiteral("Ajoute le dessin aux favoris..."));
    placer(Command5, 1680, 120, 1335, 255);
    connect(Command5, &QPushButton::clicked, this, &FormGal::Command5_Click);
    Command2 = new QPushButton(QStringLiteral("Fermer"), Picture1);
    placer(Command2, 3120, 120, 1335, 255);
    connect(Command2, &QPushButton::clicked, this, &FormGal::Command2_Click);
    Label6 = etiquette(QStringLiteral("Zoom :"), Picture1, true, 240, 600, 735, 255);
    Command3 = new QPushButton(QStringLiteral("+"), Picture1);
    Command3->setFont(gras());
    Command3->setAccessibleName(QStringLiteral("Zoom +"));
    placer(Command3, 960, 555, 255, 255);
    connect(Command3, &QPushButton::clicked, this, &FormGal::Command3_Click);
    Command4 = new QPushButton(QStringLiteral("-"), Picture1);
    Command4->setFont(gras());
    Command4->setAccessibleName(QStringLiteral("Zoom -"));
    placer(Command4, 1320, 555, 255, 255);
    connect(Command4, &QPushButton::clicked, this, &FormGal::Command4_Click);
    Label1 = etiquette(QStringLiteral("Note actuelle :"), Picture1, true, 5040, 60, 1275, 195);
    Label1->adjustSize();
    NoteImg = new QLabel(Picture1);
    placer(NoteImg, 6360, 60, 1560, 270);
    LabelNbVotes = etiquette(QStringLiteral("Chargement..."), Picture1, false, 8040, 60, 990, 195);
    LabelNbVotes->adjustSize();
    Label3 = etiquette(QStringLiteral("Noter :"), Picture1, true, 5040, 360, 600, 195);
    auto* groupe = new QButtonGroup(this);
    // The button's index and its label differ by one: i = 2 is labelled "3", sits at 5880 + 960 =
    // 6840 twips and calls Vote_Click(2), which does the + 1 again for the server.
    for (int i = 0; i < 5; ++i) {
        Vote[i] = new QRadioButton(QString::number(i + 1), Picture1);
        Vote[i]->setAccessibleName(QStringLiteral("Noter : %1").arg(i + 1));
        placer(Vote[i], 5880 + 480 * i, 360, 495, 255);
        groupe->addButton(Vote[i], i);
        connect(Vote[i], &QRadioButton::clicked, this, [this, i] { Vote_Click(i); });
    }
    Label4 = etiquette(QStringLiteral("Commentaires (0) :"), Picture1, true, 5040, 660, 1590, 195);
    Label5 = new LabelCliquable(QStringLiteral("Voir/Déposer"), Picture1);
    Label5->setAttribute(Qt::WA_TranslucentBackground);
    Label5->setCursor(Qt::UpArrowCursor);
    placer(Label5, 6720, 660, 945, 195);
    connect(Label5, &LabelCliquable::clic, this, &FormGal::Label5_Click);

    Text1 = new QTextEdit(this);
    Text1->setAccessibleName(QStringLiteral("Dessin"));
    Text1->setAcceptRichText(false);
    Text1->setLineWrapMode(QTextEdit::NoWrap);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    {
        // Black on white is set explicitly, so the drawing looks the same under a dark desktop
        // theme.
        QPalette p = Text1->palette();
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
        Text1->setPalette(p);
    }
    placer(Text1, 120, 1080, 6615, 4095);

    Frame1 = new QGroupBox(QStringLiteral("Commentaires"), this);
    placer(Frame1, 5520, 960, 4455, 5175);
    Frame1->hide();
    Label2 = etiquette(QStringLiteral("Nom/Email :"), Frame1, true, 240, 360, 1050, 195);
    Text2 = new QLineEdit(Frame1);
    Text2->setAccessibleName(Label2->text());
    placer(Text2, 1440, 360, 2775, 285);
    Label7 = etiquette(QStringLiteral("Commentaire :"), Frame1, true, 240, 600, 1215, 195);
    Text3 = new QPlainTextEdit(Frame1);
    Text3->setAccessibleName(Label7->text());
    Text3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    placer(Text3, 240, 840, 3975, 735);
    // Must follow the creation of Text3, since it connects to that box's document.
    limiteCommentaire();
    Command6 = new QPushButton(QStringLiteral("=> Ajouter"), Frame1);
    placer(Command6, 3000, 1680, 1215, 255);
    connect(Command6, &QPushButton::clicked, this, &FormGal::Command6_Click);
    Comments = new QTextEdit(Frame1);
    Comments->setAccessibleName(QStringLiteral("Commentaires"));
    Comments->setAcceptRichText(false);
    Comments->setReadOnly(true);
    Comments->setLineWrapMode(QTextEdit::WidgetWidth);
    Comments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    placer(Comments, 120, 2160, 4215, 2295);

    Form_Load();
}

void FormGal::Form_Load() {
    Text1->setFont(plateforme::police(QStringLiteral("Lucida Console"), 8.25));
    // A height of 0 leaves m_hauteurVoulue at 0, which appliqueTaille takes as a request for the
    // default height.
    definirTailleFenetre(10155, 0);
    setWindowIcon(icones::programme());
}

// The title is kept on both windows: titre() reads it from this widget, while the frame shows the
// sub-window's.
void FormGal::definirTitre(const QString& t) {
    setWindowTitle(t);
    if (auto* sw = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sw->setWindowTitle(t);
}

// The width is replaced at each call, but a height of zero or less keeps the height asked for
// earlier.
void FormGal::definirTailleFenetre(double largeur, double hauteur) {
    m_largeurVoulue = largeur;
    if (hauteur > 0)
        m_hauteurVoulue = hauteur;
    appliqueTaille();
}

// The size is the whole child window's: applied to the frame's sub-window once there is one.
void FormGal::appliqueTaille() {
    auto* sw = qobject_cast<QMdiSubWindow*>(parentWidget());
    QWidget* fenetre = sw ? static_cast<QWidget*>(sw) : this;
    // With no wanted height, the window's present height is the starting value and stays if no
    // main window is found below.
    int h = m_hauteurVoulue > 0 ? px(m_hauteurVoulue) : fenetre->height();
    // For a workspace 800 pixels high the child gets 600; in a very low one it still gets 2000
    // twips.
    if (m_hauteurVoulue <= 0 && sw) {
        // A new child gets the frame's default height: three quarters of its workspace.
        if (MDIForm1* m = fenetrePrincipale())
            h = qMax(px(2000), m->zoneMdi()->viewport()->height() * 3 / 4);
    }
    fenetre->resize(px(m_largeurVoulue), h);
}

// The constructor asks for a size before the widget can have been put in a sub-window, so that
// request reached the widget alone. The first show inside a sub-window applies it to the frame;
// the flag stops later shows from undoing a size the user has chosen.
void FormGal::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!m_tailleAppliquee && qobject_cast<QMdiSubWindow*>(parentWidget())) {
        m_tailleAppliquee = true;
        appliqueTaille();
    }
}

void FormGal::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Form_Resize();
}

// The steps depend on each other: Text1 is placed first, Frame1 then copies its height, and
// Comments fills what is left of Frame1. With the panel hidden only the toolbar and the drawing
// are laid out.
void FormGal::Form_Resize() {
    const int l = width();
    const int h = height();
    Picture1->setGeometry(0, 0, l, Picture1->height());
    const int haut = Picture1->height();
    // A move to a negative size is refused and the control stays where it was.
    if (Frame1->isHidden()) {
        if (h - haut >= 0)
            Text1->setGeometry(0, haut, l, h - haut);
        return;
    }
    Frame1->move(l - Frame1->width() - px(75), Frame1->y());
    // The drawing gives up the panel's width plus 150 twips, which leaves 75 between the two and
    // 75 at the right edge.
    if (l - Frame1->width() - px(150) >= 0 && h - haut >= 0)
        Text1->setGeometry(0, haut, l - Frame1->width() - px(150), h - haut);
    Frame1->resize(Frame1->width(), Text1->height());
    // Comments keeps its top and stretches to 150 twips above the panel's bottom.
    const int hc = Frame1->height() - Comments->y() - px(150);
    if (hc >= 0)
        Comments->resize(Comments->width(), hc);
}

namespace {
// Sizes the font cannot take are refused and the size stays.
void changeTaille(QTextEdit* t, double delta) {
    // From 8.25 points, eight steps down reach 0.25; the ninth would give -0.75 and is ignored.
    QFont f = t->font();
    const double taille = f.pointSizeF() + delta;
    if (taille <= 0 || taille > 1638)
        return;
    f.setPointSizeF(taille);
    t->setFont(f);
}
} // namespace

void FormGal::Command3_Click() {
    changeTaille(Text1, 1);
}

void FormGal::Command4_Click() {
    changeTaille(Text1, -1);
}

// Closing the sub-window closes this widget with it. Since that can destroy the object, nothing
// here may touch a member afterwards.
void FormGal::Command2_Click() {
    if (auto* sw = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sw->close();
    else
        close();
}

void FormGal::Command5_Click() {
    MDIForm1* m = fenetrePrincipale();
    if (!m)
        return;
    // The flag is up while the list and its selection change, and down again before the favourites
    // are saved.
    m->bFocus = true;
    m->Combo1[1]->insertItem(0, Tag);
    m->Combo1[1]->setCurrentIndex(0);
    m->bFocus = false;
    m->SauveFavoris();
}

QString FormGal::texte() const {
    QString t = Text1->toPlainText();
    // toPlainText() ends lines with a lone LF, so "a", LF, "b" becomes "a", CR, LF, "b" and no CR
    // is doubled.
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}
