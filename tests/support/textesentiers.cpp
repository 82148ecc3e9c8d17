// SPDX-License-Identifier: GPL-3.0-or-later
#include "textesentiers.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolButton>

#include <cmath>

namespace textesentiers {

namespace {

// Where a widget draws one of its texts, and the room it has for it (widget coordinates).
struct Place {
    QString texte;
    QRect zone;   // the room the widget gives the text
    QSize besoin; // what the text needs in the widget's font
    Qt::Alignment alignement = Qt::AlignCenter;
};

QString nomDe(const QWidget* w) {
    QString n = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        n += u' ' + w->objectName();
    return n;
}

QString rectDe(const QRect& r) {
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Line breaks count, so a two-line text needs two lines of height. With `mnemonique` the "&" of
// "&Ouvrir" takes no width; without it the "&" is measured as a drawn character.
QSize tailleTexte(const QFontMetrics& fm, const QString& texte, bool mnemonique) {
    return fm.size(mnemonique ? Qt::TextShowMnemonic : 0, texte);
}

QList<Place> placesEtiquette(const QLabel* l) {
    if (l->text().isEmpty())
        return {};
    QRect zone = l->contentsRect();
    const int marge = l->margin();
    zone.adjust(marge, marge, -marge, -marge);
    const QFontMetrics fm(l->font());
    int retrait = l->indent();
    // With a negative indent QLabel picks its own, and only when it has a frame: half the width of
    // "x" less the margin. An "x" of 7 with no margin gives 3; with a margin of 4 it gives -1, and
    // nothing is taken off below.
    if (retrait < 0 && l->frameWidth() > 0)
        retrait = fm.horizontalAdvance(u'x') / 2 - marge;
    if (retrait > 0) {
        const Qt::Alignment a = l->alignment();
        if (a & Qt::AlignLeft)
            zone.setLeft(zone.left() + retrait);
        if (a & Qt::AlignRight)
            zone.setRight(zone.right() - retrait);
        if (a & Qt::AlignTop)
            zone.setTop(zone.top() + retrait);
        if (a & Qt::AlignBottom)
            zone.setBottom(zone.bottom() - retrait);
    }
    QSize besoin;
    // An AutoText label decides by its content, so the same test is made here; measured as plain
    // text, tags would count as letters.
    const bool riche = l->textFormat() == Qt::RichText ||
                       (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    if (riche) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        doc.setDocumentMargin(0);
        doc.setHtml(l->text());
        if (l->wordWrap())
            doc.setTextWidth(zone.width());
        besoin = QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
    } else {
        // QLabel hides the "&" only when it has a buddy; otherwise the "&" is drawn and must be
        // counted.
        int drapeaux = l->buddy() ? Qt::TextShowMnemonic : 0;
        // A bound of 1,048,576 pixels leaves the text unconstrained. With word wrap only the width
        // is narrowed, so a shortage of room shows up in the height.
        QRect borne(0, 0, 1 << 20, 1 << 20);
        if (l->wordWrap()) {
            drapeaux |= Qt::TextWordWrap;
            borne.setWidth(zone.width());
        }
        besoin = fm.boundingRect(borne, drapeaux, l->text()).size();
    }
    return {{l->text(), zone, besoin, l->alignment()}};
}

// Gives at most one place. An icon or a menu arrow shares the contents rectangle with the text, so
// its width is added to the need rather than cut from the zone.
QList<Place> placesBouton(const QAbstractButton* b) {
    if (b->text().isEmpty())
        return {};
    const QFontMetrics fm(b->font());
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QSize besoin = tailleTexte(fm, b->text(), true);
    const int icone = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
    besoin.rwidth() += icone;
    QRect zone;
    Qt::Alignment alignement = Qt::AlignCenter;
    if (auto* p = qobject_cast<const QPushButton*>(b)) {
        if (p->isFlat())
            opt.features |= QStyleOptionButton::Flat;
        if (p->autoDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
        if (p->isDefault())
            opt.features |= QStyleOptionButton::DefaultButton;
        if (p->menu()) {
            opt.features |= QStyleOptionButton::HasMenu;
            besoin.rwidth() += b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, b);
        }
        zone = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    } else if (qobject_cast<const QCheckBox*>(b)) {
        // This rectangle leaves out the indicator. The text starts at its left, which alignedRect
        // later mirrors for right-to-left layouts.
        zone = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b);
        alignement = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (qobject_cast<const QRadioButton*>(b)) {
        zone = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
        alignement = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (auto* t = qobject_cast<const QToolButton*>(b)) {
        if (t->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return {};
        const int cadre = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, b);
        zone = b->rect().adjusted(cadre, cadre, -cadre, -cadre);
        if (t->toolButtonStyle() == Qt::ToolButtonTextOnly)
            besoin.rwidth() -= icone;
    } else {
        zone = b->rect();
    }
    return {{b->text(), zone, besoin, alignement}};
}

// Each item with text gets a place, not just the current one, since any of them can be chosen
// later.
QList<Place> placesListe(const QComboBox* c) {
    QList<Place> places;
    const QLineEdit* saisie = c->lineEdit();
    for (int i = 0; i < c->count(); ++i) {
        const QString texte = c->itemText(i);
        if (texte.isEmpty())
            continue;
        QRect zone;
        QSize besoin;
        if (saisie) {
            // The text box of an editable list keeps a margin of 2 pixels on each side.
            const QMargins m = saisie->textMargins();
            zone = saisie->contentsRect().marginsRemoved(m).adjusted(2, 0, -2, 0);
            // The rectangle so far is in the text box's coordinates; masque starts from those of
            // the combo box.
            zone.translate(saisie->pos());
            besoin = tailleTexte(QFontMetrics(saisie->font()), texte, false);
        } else {
            QStyleOptionComboBox opt;
            opt.initFrom(c);
            opt.editable = false;
            opt.frame = c->hasFrame();
            opt.subControls = QStyle::SC_All;
            opt.currentText = texte;
            opt.currentIcon = c->itemIcon(i);
            opt.iconSize = c->iconSize();
            zone = c->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                              QStyle::SC_ComboBoxEditField, c);
            // The style draws the text one pixel in from each side, after the icon.
            zone.adjust(1, 0, -1, 0);
            if (!opt.currentIcon.isNull())
                zone.setLeft(zone.left() + c->iconSize().width() + 4);
            besoin = tailleTexte(QFontMetrics(c->font()), texte, false);
        }
        places.append({texte, zone, besoin, Qt::AlignLeft | Qt::AlignVCenter});
    }
    return places;
}

QList<Place> placesGroupe(const QGroupBox* g) {
    if (g->title().isEmpty())
        return {};
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.lineWidth = 1;
    opt.textAlignment = g->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    // A check box moves the title along, so the style must know of it before it is asked for the
    // title's place.
    if (g->isCheckable())
        opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (g->isFlat())
        opt.features |= QStyleOptionFrame::Flat;
    QRect zone = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    // The style sizes the title's place to its text; what counts is that it stays in the box.
    const QSize besoin = tailleTexte(QFontMetrics(g->font()), g->title(), true);
    // A title 120 wide in a box 100 wide has a zone of at most 100 after this cut, so the search
    // reports it; without the cut, zone and need would grow together.
    zone = zone.intersected(g->rect());
    return {{g->title(), zone, besoin, Qt::AlignCenter}};
}

QList<Place> placesDe(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w))
        return placesEtiquette(l);
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return placesBouton(b);
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return placesListe(c);
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return placesGroupe(g);
    return {};
}

// Why the rectangle `r` of `w` does not show on screen, up to the window: past the edge of a
// parent, or under a visible sibling stacked above. Empty when it shows.
QString masque(const QWidget* w, QRect r) {
    // `w` climbs one parent at a time while `r` follows in that parent's coordinates, so the edges
    // and siblings of the ancestors are tested too.
    while (!w->isWindow()) {
        const QWidget* parent = w->parentWidget();
        if (!parent)
            break;
        r.translate(w->pos());
        if (!parent->rect().contains(r))
            return QStringLiteral("dépasse de %1 (%2 dans %3)")
                .arg(nomDe(parent), rectDe(r), rectDe(parent->rect()));
        const QObjectList& freres = parent->children();
        // Qt keeps child widgets in stacking order: those after `w` in the list are above it, and
        // those before it cannot hide it.
        for (qsizetype i = freres.indexOf(const_cast<QWidget*>(w)) + 1; i < freres.size(); ++i) {
            auto* f = qobject_cast<const QWidget*>(freres.at(i));
            // Child windows are placed on the screen, not inside the parent. The whole geometry
            // counts, even where the sibling is transparent.
            if (f && !f->isWindow() && f->isVisible() && f->geometry().intersects(r))
                return QStringLiteral("couvert par %1 (%2 sur %3)")
                    .arg(nomDe(f), rectDe(f->geometry()), rectDe(r));
        }
        w = parent;
    }
    return {};
}

} // namespace

QList<TexteCoupe> chercheTextesCoupes(const QWidget* fenetre) {
    QList<const QWidget*> widgets{fenetre};
    for (const QWidget* w : fenetre->findChildren<QWidget*>())
        widgets.append(w);
    QList<TexteCoupe> coupes;
    for (const QWidget* w : widgets) {
        // isVisible is false under a hidden parent or in a window not yet shown, so the window
        // must be shown before the call; otherwise its controls are passed over without a word.
        if (!w->isVisible())
            continue;
        for (const Place& p : placesDe(w)) {
            if (p.besoin.width() > p.zone.width() || p.besoin.height() > p.zone.height()) {
                coupes.append({w, p.texte,
                               QStringLiteral("il lui faut %1×%2, il a %3×%4")
                                   .arg(p.besoin.width())
                                   .arg(p.besoin.height())
                                   .arg(p.zone.width())
                                   .arg(p.zone.height())});
                continue;
            }
            // Only the text's own rectangle is tested, not all its zone: a left-aligned text 40
            // wide in a zone of 100 may have a sibling over the remaining 60.
            const QRect dessin =
                QStyle::alignedRect(w->layoutDirection(), p.alignement, p.besoin, p.zone);
            const QString pourquoi = masque(w, dessin);
            if (!pourquoi.isEmpty())
                coupes.append({w, p.texte, pourquoi});
        }
    }
    return coupes;
}

// The pointer is null if the widget was destroyed after the search, hence "?". One arg call with
// three strings keeps a "%1" inside a text from being replaced.
QString decrit(const QList<TexteCoupe>& coupes) {
    QStringList lignes;
    for (const TexteCoupe& c : coupes)
        lignes.append(
            QStringLiteral("%1 « %2 » : %3")
                .arg(c.widget ? nomDe(c.widget) : QStringLiteral("?"), c.texte, c.raison));
    return lignes.join(u'\n');
}

// Call it from a test's _data function. The values must stay double literals, because QTest checks
// their type against the column.
void ajouteEchelles() {
    QTest::addColumn<double>("echelle");
    QTest::newRow("x1") << 1.0;
    QTest::newRow("x1.5") << 1.5;
    QTest::newRow("x2") << 2.0;
}

// Once `lancee` is true, `code` is 0 only if the child exited with 0 and printed a PASS line for
// the row. The call blocks until the child ends or the time limit passes.
Relance relanceAEchelle(double echelle) {
    Relance r;
    const QByteArray marque = QByteArray::number(echelle);
    // The parent sets this variable to the very string compared here ("1.5" for 1.5, "2" for 2.0),
    // so the child runs the test body instead of starting another child.
    if (qgetenv("LUMENAR_ECHELLE_ENFANT") == marque)
        return r;
    r.lancee = true;
    // A screen of 1600 × 1200 at every scale: the offscreen one (800 × 600 pixels) would
    // hold only 400 × 300 at twice the size, smaller than the windows under test.
    QTemporaryDir dossier;
    QFile ecran(dossier.filePath(QStringLiteral("ecran.json")));
    if (!ecran.open(QIODevice::WriteOnly)) {
        r.sortie = "cannot write " + QFile::encodeName(ecran.fileName());
        return r;
    }
    // Sizes are in device pixels: at 1.5 the screen is 2400 × 1800, which the scale factor brings
    // back to 1600 × 1200. Equal logical and base DPI add no scale of their own.
    ecran.write(QStringLiteral(R"({"screens": [{"name": "essai", "x": 0, "y": 0, "width": %1, )"
                               R"("height": %2, "logicalDpi": 96, "logicalBaseDpi": 96}]})")
                    .arg(qRound(1600 * echelle))
                    .arg(qRound(1200 * echelle))
                    .toUtf8());
    // Closing flushes the file before the child reads it. `dossier` deletes it on return, so it
    // must outlive the child.
    ecran.close();

    // For row x2 of a function essai, `cible` is "essai:x2", the form QTest takes on the command
    // line, and `reussite` is "::essai(x2)", the end of the PASS line it prints.
    QString cible = QString::fromLatin1(QTest::currentTestFunction());
    QByteArray reussite = QByteArray("::") + QTest::currentTestFunction();
    if (const char* ligne = QTest::currentDataTag()) {
        cible += u':' + QString::fromUtf8(ligne);
        reussite += QByteArray("(") + ligne + ')';
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(marque));
    env.insert(QStringLiteral("LUMENAR_ECHELLE_ENFANT"), QString::fromLatin1(marque));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"),
               QStringLiteral("offscreen:configfile=") + ecran.fileName());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {cible});
    // False after two minutes, and also when the program cannot start; `code` is then still -1.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.sortie = "the child process did not finish: " + p.readAll();
        return r;
    }
    r.sortie = p.readAll();
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // A child that ran nothing of the row has not checked it.
    bool passe = false;
    for (const QByteArray& l : r.sortie.split('\n'))
        passe = passe || (l.startsWith("PASS   : ") && l.trimmed().endsWith(reussite));
    // A skipped row exits with 0 and prints no PASS line; this turns it into a failure.
    if (r.code == 0 && !passe)
        r.code = -1;
    return r;
}

} // namespace textesentiers
