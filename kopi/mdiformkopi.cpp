/*
 * Runs the print preview window: a tool bar over a dark area in which the page floats. The
 * handlers copy the choices for orientation, font size and zoom into the page, then have it
 * resized, redrawn or both; printing sends the same page to the chosen printer at full size.
 * MDIForm_Load has to succeed before the lists can be used, and the page stays hidden until a
 * caller shows it. Resizing the area and leaving the size box reach their handlers through the
 * event filter.
 */
#include "mdiformkopi.h"

#include "formkopi.h"
#include "outils.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Built on first use, so it can be set at any moment of start-up. Once filled by
// definirImprimantes, it replaces the system's printer list.
MDIFormKopi::ListeImprimantes& listeImprimantes() {
    static MDIFormKopi::ListeImprimantes liste;
    return liste;
}

// Restores the cursor and the button however the print ends.
class ImpressionEnCours {
public:
    explicit ImpressionEnCours(QPushButton* bouton) : m_bouton(bouton) {
        m_bouton->setEnabled(false);
        // Override cursors stack, so this one needs exactly one restore in the destructor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~ImpressionEnCours() {
        QApplication::restoreOverrideCursor();
        m_bouton->setEnabled(true);
    }
    // A copy would restore the cursor a second time.
    ImpressionEnCours(const ImpressionEnCours&) = delete;
    ImpressionEnCours& operator=(const ImpressionEnCours&) = delete;

private:
    QPushButton* m_bouton;
};

QPushButton* boutonBlanc(const QString& texte, QWidget* parent) {
    auto* b = new QPushButton(texte, parent);
    QPalette p = b->palette();
    p.setColor(QPalette::Button, Qt::white);
    b->setPalette(p);
    return b;
}

} // namespace

void MDIFormKopi::definirImprimantes(ListeImprimantes liste) {
    listeImprimantes() = std::move(liste);
}

QStringList MDIFormKopi::imprimantesInstallees() {
    // A supplied list wins even when it is empty; the system is then not asked.
    if (listeImprimantes())
        return listeImprimantes()();
    QStringList noms;
    for (const QPrinterInfo& i : QPrinterInfo::availablePrinters())
        noms.append(i.printerName());
    return noms;
}

MDIFormKopi::MDIFormKopi(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Aperçu avant  impression"));
    setWindowIcon(kopi::iconeProgramme());
    const int dx = logicalDpiX(), dy = logicalDpiY();
    // Positions are given in twips, 1440 to the inch: at 96 dpi, 975 twips make 65 pixels.
    auto tx = [dx](double t) { return kopi::twipsVersPixels(t, dx); };
    auto ty = [dy](double t) { return kopi::twipsVersPixels(t, dy); };
    auto place = [&](QWidget* w, double x, double y, double l, double h) {
        w->setGeometry(tx(x), ty(y), tx(l), ty(h));
    };

    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);

    Picture1 = new QWidget(this);
    Picture1->setAutoFillBackground(true);
    QPalette blanc = Picture1->palette();
    blanc.setColor(QPalette::Window, Qt::white);
    Picture1->setPalette(blanc);
    Picture1->setFixedHeight(ty(975));
    pile->addWidget(Picture1);

    Image1 = new QLabel(Picture1);
    Image1->setPixmap(kopi::imageApercu());
    place(Image1, 240, 120, 240, 225);

    Command2 = boutonBlanc(QStringLiteral("+"), Picture1);
    Command2->setAccessibleName(QStringLiteral("Zoom avant"));
    place(Command2, 720, 120, 255, 255);

    Label2 = new QLabel(QStringLiteral("40%"), Picture1);
    Label2->setAlignment(Qt::AlignCenter);
    place(Label2, 960, 150, 540, 195);

    Command3 = boutonBlanc(QStringLiteral("-"), Picture1);
    Command3->setAccessibleName(QStringLiteral("Zoom arrière"));
    place(Command3, 1440, 120, 255, 255);

    Label3 = new QLabel(QStringLiteral("Taille de la police :"), Picture1);
    Label3->move(tx(2040), ty(150));
    Label3->adjustSize();

    Combo2 = new QComboBox(Picture1);
    Combo2->setEditable(true);
    // A typed size must not join the list, because Combo2_Click derives the size from the
    // position.
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    // Without this, typing 1 could be completed to an entry such as 10.
    Combo2->setCompleter(nullptr);
    Combo2->setAccessibleName(Label3->text());
    Label3->setBuddy(Combo2);
    place(Combo2, 3480, 120, 735, 315);

    Label1 = new QLabel(QStringLiteral("Orientation :"), Picture1);
    Label1->move(tx(4440), ty(150));
    Label1->adjustSize();

    Combo1 = new QComboBox(Picture1);
    Combo1->addItems({QStringLiteral("Portrait"), QStringLiteral("Paysage")});
    Combo1->setCurrentIndex(-1);
    Combo1->setAccessibleName(Label1->text());
    Label1->setBuddy(Combo1);
    place(Combo1, 5400, 120, 1095, 315);

    Image2 = new QLabel(Picture1);
    Image2->setPixmap(kopi::imageImprimante());
    place(Image2, 240, 630, 240, 210);

    Combo3 = new QComboBox(Picture1);
    Combo3->setAccessibleName(QStringLiteral("Imprimante"));
    place(Combo3, 600, 600, 3615, 315);

    Command1 = boutonBlanc(QStringLiteral("Imprimer"), Picture1);
    QFont gras = Command1->font();
    gras.setBold(true);
    gras.setPointSizeF(8.25);
    Command1->setFont(gras);
    place(Command1, 5160, 600, 1335, 315);

    PicTest = new QWidget(Picture1);
    place(PicTest, -9120, 240, 735, 255);
    PicTest->hide();

    Espace = new QWidget(this);
    Espace->setAutoFillBackground(true);
    QPalette fond = Espace->palette();
    fond.setColor(QPalette::Window, fond.color(QPalette::Dark));
    Espace->setPalette(fond);
    // The stretch gives this area all the height that the fixed tool bar leaves.
    pile->addWidget(Espace, 1);
    Espace->installEventFilter(this);

    Page = new FormKopi(Espace);
    Page->hide();

    connect(Command1, &QPushButton::clicked, this, &MDIFormKopi::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &MDIFormKopi::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &MDIFormKopi::Command3_Click);
    // `activated` comes from a user's choice, not from setCurrentIndex, so code that sets an index
    // must call the handler itself.
    connect(Combo1, &QComboBox::activated, this, &MDIFormKopi::Combo1_Click);
    connect(Combo2, &QComboBox::activated, this, &MDIFormKopi::Combo2_Click);
    Combo2->installEventFilter(this);

    // When restored: 9870 × 6915 twips, centred on the screen.
    resize(tx(9870), ty(6915));
    if (const QScreen* ecran = screen())
        move(ecran->availableGeometry().center() - rect().center());
}

bool MDIFormKopi::MDIForm_Load() {
    // A second call would append the sizes and printers again.
    if (m_charge)
        return true;
    QStringList tailles;
    // Position i holds size i + 1, a rule that Combo2_Click and the code opening a job rely on.
    for (int i = 1; i <= 72; ++i)
        tailles.append(QString::number(i));
    Combo2->addItems(tailles);
    Combo2->setCurrentIndex(-1);

    Combo3->addItems(imprimantesInstallees());
    if (Combo3->count() == 0) {
        kopi::avertissement(windowTitle(), QStringLiteral("Aucune imrimante trouvée !"));
        // m_charge stays false here, and the result tells the caller to give the window up.
        close();
        return false;
    }
    Combo3->setCurrentIndex(0);
    m_charge = true;
    return true;
}

bool MDIFormKopi::eventFilter(QObject* objet, QEvent* e) {
    if (objet == Espace && e->type() == QEvent::Resize) {
        MDIForm_Resize();
    } else if (objet == Combo2 && e->type() == QEvent::FocusOut) {
        // A list opening or another program taking the focus is not leaving the box.
        const auto raison = static_cast<QFocusEvent*>(e)->reason();
        if (raison != Qt::PopupFocusReason && raison != Qt::ActiveWindowFocusReason)
            Combo2_LostFocus();
    }
    // The event is watched, not consumed: the area and the box still handle it themselves.
    return QWidget::eventFilter(objet, e);
}

void MDIFormKopi::Combo1_Click() {
    // Any position other than 1, including -1 for no choice, means portrait.
    const bool paysage = Combo1->currentIndex() == 1;
    Page->dTailleX = paysage ? 29.7 : 21.0;
    Page->dTailleY = paysage ? 21.0 : 29.7;
    Page->Taille(pageZoom);
    Page->ImprimeOb(Page->Picture1, pageZoom);
    // Has to follow Taille, as it uses the new size. An area 1000 wide and a page 400 wide give x
    // = 300; a page larger than the area gets a negative position and overflows equally on both
    // sides.
    Page->move((Espace->width() - Page->width()) / 2, (Espace->height() - Page->height()) / 2);
}

void MDIFormKopi::Combo2_Click() {
    // Nothing selected: -1 would otherwise become size 0, which the page's font check refuses.
    if (Combo2->currentIndex() < 0)
        return;
    Page->sSize = float(Combo2->currentIndex() + 1);
    Page->ImprimeOb(Page->Picture1, pageZoom);
}

void MDIFormKopi::Combo2_LostFocus() {
    const QString texte = Combo2->currentText();
    bool nombre = false;
    // The locale only decides whether the whole text is a number; the value used comes from
    // nombreEnTete.
    QLocale().toDouble(texte.trimmed(), &nombre);
    const double taille = kopi::nombreEnTete(texte);
    // Both bounds are excluded, so 72.5 passes and 73 does not. Written as a negated range, the
    // test also rejects a NaN.
    if (!nombre || !(taille > 0.0 && taille < 73.0)) {
        // The page keeps its previous size and the box keeps what was typed.
        kopi::avertissement(windowTitle(), QStringLiteral("Taille incorrecte !"), this);
        return;
    }
    Page->sSize = float(taille);
    Page->ImprimeOb(Page->Picture1, pageZoom);
}

void MDIFormKopi::Command2_Click() {
    // No ceiling is set here. The page's font check is what refuses a zoom too large: at 8 points,
    // anything above 625.
    pageZoom += 0.05;
    redessineZoom();
}

void MDIFormKopi::Command3_Click() {
    // The test looks at the zoom after the step: 25 % may go down to 20 %. A refused step still
    // redraws, at the unchanged zoom.
    if ((pageZoom - 0.05) * 100.0 > 15.0)
        pageZoom -= 0.05;
    redessineZoom();
}

// Taille resizes without moving, so the page grows or shrinks from its top left corner and stays
// where it was dragged.
void MDIFormKopi::redessineZoom() {
    Page->Taille(pageZoom);
    Page->ImprimeOb(Page->Picture1, pageZoom);
    // The steps of 0.05 pile up remainders that 15 digits show after some 60 presses
    // ("374.999999999999%"); a millionth of a percent is far below what the label means.
    Label2->setText(QString::number(std::round(pageZoom * 100.0 * 1e6) / 1e6, 'g', 15) + u'%');
}

void MDIFormKopi::Command1_Click() {
    try {
        QString nom;
        {
            // The inner block ends this guard before the message box below opens; an exception
            // unwinds it before the error box as well. Neither box appears with the wait cursor or
            // a disabled button.
            ImpressionEnCours enCours(Command1);
            if (Combo3->currentIndex() < 0)
                throw erreurs::indiceHorsLimites();
            nom = Combo3->currentText();
            const QPrinterInfo info = QPrinterInfo::printerInfo(nom);
            if (info.isNull())
                throw Erreur{erreurs::kImpression,
                             QStringLiteral("L'imprimante « %1 » est introuvable.").arg(nom)};
            // Recorded as soon as the printer is found, before the print has succeeded.
            m_imprimanteCourante = nom;
            // The layout converts centimetres through the device's resolution, so a finer printer
            // changes the sharpness, not the size.
            QPrinter imprimante(info, QPrinter::HighResolution);
            imprimante.setDocName(QStringLiteral("kopi"));
            imprimante.setPageOrientation(Combo1->currentIndex() == 1 ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait);
            // Declared after the printer so that it is destroyed first: a painter must not outlive
            // its device.
            QPainter page;
            if (!page.begin(&imprimante))
                throw Erreur{
                    erreurs::kImpression,
                    QStringLiteral("L'impression sur « %1 » n'a pas pu commencer.").arg(nom)};
            // Always full size, whatever zoom the preview shows. A layout failure is reported
            // inside this call and does not reach the catch below.
            Page->ImprimeOb(page, 1.0);
            // Ended explicitly to learn whether it worked, which the painter's destructor could
            // not tell.
            if (!page.end())
                throw Erreur{
                    erreurs::kImpression,
                    QStringLiteral("Le document n'a pas pu être remis à « %1 ».").arg(nom)};
        }
        kopi::information(windowTitle(),
                          QStringLiteral("Impression lancée sur '") + nom + QStringLiteral("' !"),
                          this);
    } catch (const Erreur& e) {
        kopi::boiteErreur(e, this);
    }
}

void MDIFormKopi::MDIForm_Resize() {
    // Recentred across only; the height to which the page was dragged is kept.
    Page->move((Espace->width() - Page->width()) / 2, Page->y());
}
