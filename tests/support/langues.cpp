// SPDX-License-Identifier: GPL-3.0-or-later
#include "langues.h"

#include "traduction.h"

#include "construittout.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QTextEdit>
#include <QTranslator>
#include <QTreeWidget>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace lumenar::test {

namespace {

// Climbs from `o` to `racine` and puts each step in front, as in
// "QDialog#options/QWidget[2]/QPushButton#ok": class and object name, or the rank among the
// parent's children when there is no name. textesNonTraduits pairs the texts of two languages by
// this path, so nothing translated may enter it, and unnamed widgets must be made in the same
// order in both languages.
QString cheminDe(const QObject* o, const QObject* racine) {
    QStringList parties;
    // The loop stops at the parent of `racine`, so `racine` itself begins the path; for a window
    // without a parent that is null, the natural end of the climb.
    for (; o && o != racine->parent(); o = o->parent()) {
        QString p = QString::fromLatin1(o->metaObject()->className());
        if (!o->objectName().isEmpty())
            p += QLatin1Char('#') + o->objectName();
        else if (o->parent())
            p += QLatin1Char('[') + QString::number(o->parent()->children().indexOf(o)) +
                 QLatin1Char(']');
        parties.prepend(p);
    }
    return parties.join(QLatin1Char('/'));
}

// Callers pass whatever a control holds; blank texts are dropped here. The others are kept as they
// are, with mnemonics and spaces, for each check to strip as it needs.
void ajoute(QList<TexteVu>& textes, const QString& chemin, const char* sorte,
            const QString& texte) {
    if (!texte.trimmed().isEmpty())
        textes.append({chemin, QString::fromLatin1(sorte), texte});
}

// Goes down into sub-menus by recursion. `vus` is shared by the whole walk of a window: a menu
// that several actions open is entered through the first one met, though each action's own texts
// are still listed.
void ajouteActions(QList<TexteVu>& textes, const QString& chemin, const QList<QAction*>& actions,
                   QSet<const QMenu*>& vus) {
    for (int i = 0; i < actions.size(); ++i) {
        const QAction* a = actions[i];
        const QString ici = chemin + QStringLiteral("/action[%1]").arg(i);
        ajoute(textes, ici, "action", a->text());
        // A QAction without a tooltip of its own answers with its caption, less the mnemonic. An
        // exact repeat is turned into an empty text, which ajoute drops.
        ajoute(textes, ici, "infobulleAction",
               a->toolTip() == a->text() ? QString() : a->toolTip());
        ajoute(textes, ici, "aideAction", a->statusTip());
        ajoute(textes, ici, "quEstCeAction", a->whatsThis());
        if (const QMenu* m = a->menu(); m && !vus.contains(m)) {
            // Marked before the recursion, so that a menu leading back to itself ends the descent.
            vus.insert(m);
            ajoute(textes, ici, "titreMenu", m->title());
            ajouteActions(textes, ici, m->actions(), vus);
        }
    }
}

// The texts common to widgets come first, then those of the first matching control type, then
// menus and actions. What a person types or a tree's rows hold is data and is not read: a
// QLineEdit gives its placeholder, a QTreeWidget its header.
void ajouteWidget(QList<TexteVu>& textes, const QWidget* w, const QWidget* racine,
                  QSet<const QMenu*>& vus) {
    const QString chemin = cheminDe(w, racine);
    if (w->isWindow())
        ajoute(textes, chemin, "titre", w->windowTitle());
    ajoute(textes, chemin, "infobulle", w->toolTip());
    ajoute(textes, chemin, "aide", w->statusTip());
    ajoute(textes, chemin, "quEstCe", w->whatsThis());
    ajoute(textes, chemin, "nomAccessible", w->accessibleName());
    ajoute(textes, chemin, "descriptionAccessible", w->accessibleDescription());
    if (auto* l = qobject_cast<const QLabel*>(w))
        ajoute(textes, chemin, "texte", l->text());
    else if (auto* b = qobject_cast<const QAbstractButton*>(w))
        ajoute(textes, chemin, "texte", b->text());
    else if (auto* e = qobject_cast<const QLineEdit*>(w))
        ajoute(textes, chemin, "exemple", e->placeholderText());
    else if (auto* g = qobject_cast<const QGroupBox*>(w))
        ajoute(textes, chemin, "titre", g->title());
    else if (auto* c = qobject_cast<const QComboBox*>(w)) {
        for (int i = 0; i < c->count(); ++i)
            ajoute(textes, chemin + QStringLiteral("/element[%1]").arg(i), "element",
                   c->itemText(i));
    } else if (auto* t = qobject_cast<const QTabBar*>(w)) {
        // The tabs of a QTabWidget arrive here too, since its QTabBar is a child widget that
        // textesVus visits by itself.
        for (int i = 0; i < t->count(); ++i) {
            ajoute(textes, chemin + QStringLiteral("/onglet[%1]").arg(i), "onglet", t->tabText(i));
            ajoute(textes, chemin + QStringLiteral("/onglet[%1]").arg(i), "infobulle",
                   t->tabToolTip(i));
        }
    } else if (auto* h = qobject_cast<const QTreeWidget*>(w)) {
        for (int i = 0; i < h->columnCount(); ++i)
            ajoute(textes, chemin + QStringLiteral("/entete[%1]").arg(i), "entete",
                   h->headerItem()->text(i));
    }
    // A menu already reached through its action does not give its title twice. Its items are still
    // listed below, under the menu's own path, because they are also the widget's actions.
    if (auto* m = qobject_cast<const QMenu*>(w); m && !vus.contains(m)) {
        vus.insert(m);
        ajoute(textes, chemin, "titreMenu", m->title());
    }
    if (auto* mb = qobject_cast<const QMenuBar*>(w))
        ajouteActions(textes, chemin, mb->actions(), vus);
    else if (!w->actions().isEmpty())
        ajouteActions(textes, chemin, w->actions(), vus);
}

// The width a push button's caption takes: its text, its icon, the frame on both sides and the
// margin the style keeps around the label.
int largeurDuBouton(const QPushButton* b) {
    QStyleOptionButton o;
    o.initFrom(b);
    const int cadre = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, b);
    const int marge = b->style()->pixelMetric(QStyle::PM_ButtonMargin, &o, b);
    // Rounded up so that a fraction of a pixel counts. A caption of 61.2 pixels with a frame of 2
    // and a margin of 6 needs 62 + 4 + 6 = 72; a 16-pixel icon brings it to 92.
    int largeur =
        int(std::ceil(QFontMetricsF(b->font(), b).horizontalAdvance(sansMnemonique(b->text())))) +
        2 * cadre + marge;
    if (!b->icon().isNull())
        largeur += b->iconSize().width() + 4;
    return largeur;
}

} // namespace

QString sansMnemonique(QString t) {
    // "&&" stands for a real ampersand and is set aside as \x01 while the single marks are
    // removed. "R&&D &Zone\tCtrl+Z" becomes "R&D Zone": the last step cuts the shortcut after the
    // tab.
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t.section(QLatin1Char('\t'), 0, 0).trimmed();
}

QList<TexteVu> textesVus(const QWidget* racine) {
    // What the windows make when first used, their texts with the others.
    construitTout(racine);
    // This list is taken once, before the loop. Controls made during it are found by the second
    // findChildren below, but are not asked to make their own in turn.
    for (const QWidget* w : racine->findChildren<QWidget*>())
        construitTout(w);
    QList<TexteVu> textes;
    QSet<const QMenu*> vus;
    ajouteWidget(textes, racine, racine, vus);
    for (const QWidget* w : racine->findChildren<QWidget*>())
        ajouteWidget(textes, w, racine, vus);
    return textes;
}

void retireTraductions() {
    QCoreApplication* application = QCoreApplication::instance();
    // findChildren returns a list of its own, so deleting the translators while walking it is
    // sound. A translator with another parent, or none, is left alone.
    for (QTranslator* t : application->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

bool choisitLangueDesTests(const QString& langue) {
    // Ours, and those the program's own start installed (traduction::installeQtFrancais,
    // installeLangue), which would still answer for Qt's texts.
    retireTraductions();
    return traduction::installeTraduction(*QCoreApplication::instance(), langue);
}

// Makes the window twice and compares the texts found at the same place. French comes second,
// which is what leaves it installed on return.
QStringList textesNonTraduits(const QString& langue, const std::function<QWidget*()>& construit,
                              const QStringList& permis) {
    // Chooses the language before `construit` runs, so that the window is built with its texts. An
    // empty list means no translation, no window or no text.
    const auto releve = [&](const QString& l) {
        QList<TexteVu> textes;
        if (!choisitLangueDesTests(l))
            return textes;
        QWidget* w = construit();
        if (!w)
            return textes;
        if (!w->isVisible())
            w->show();
        QApplication::processEvents();
        textes = textesVus(w);
        // The window is owned here: `construit` must hand over one that nothing else will delete.
        // It goes before the next language is chosen.
        delete w;
        QApplication::processEvents();
        return textes;
    };
    const QList<TexteVu> traduits = releve(langue);
    const QList<TexteVu> francais = releve(QStringLiteral("fr"));
    QStringList restes;
    // Without this line an empty run would compare nothing and pass for a full translation.
    if (traduits.isEmpty())
        restes.append(QStringLiteral("pas de traduction « %1 » ou fenêtre vide").arg(langue));
    QHash<QString, QString> parPosition;
    // Texts sharing a path and a kind share a key, and the last one replaces the others.
    for (const TexteVu& t : francais)
        parPosition.insert(t.chemin + QLatin1Char(' ') + t.sorte, t.texte);
    // Two letters in a row make a word to translate; "12", "%" or "x" may be the same in both
    // languages.
    static const QRegularExpression lettres(QStringLiteral("\\p{L}{2,}"));
    for (const TexteVu& t : traduits) {
        const auto f = parPosition.constFind(t.chemin + QLatin1Char(' ') + t.sorte);
        if (f == parPosition.constEnd() || *f != t.texte || !t.texte.contains(lettres))
            continue;
        if (permis.contains(t.texte) || permis.contains(sansMnemonique(t.texte)))
            continue;
        // One arg() call fills the three places together, so a "%1" inside a shown text is left as
        // it is.
        restes.append(QStringLiteral("%1 (%2) : « %3 »").arg(t.chemin, t.sorte, t.texte));
    }
    return restes;
}

// A context's name comes before its messages and is held in `contexte` for each of them; a message
// is complete, and stored, at its closing tag.
QList<MessageTraduit> messagesTraduits() {
    QFile f(QStringLiteral(LUMENAR_SOURCE_DIR "/traductions/lumenar_en.ts"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&f);
    QList<MessageTraduit> liste;
    QString contexte;
    MessageTraduit m;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("name"))
            contexte = xml.readElementText();
        else if (xml.isStartElement() && xml.name() == QLatin1String("source"))
            m.source = xml.readElementText();
        else if (xml.isStartElement() && xml.name() == QLatin1String("comment"))
            m.commentaire = xml.readElementText();
        // A count's entry holds one <numerusform> per form.
        else if (xml.isStartElement() && xml.name() == QLatin1String("translation"))
            m.traduction = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            m.contexte = contexte;
            liste.append(m);
            // Emptied so that a message without a comment does not inherit the previous one's.
            m = {};
        }
    }
    // A broken file gives nothing rather than its first part. readElementText also raises an error
    // when a source or comment holds a child element.
    if (xml.hasError())
        return {};
    return liste;
}

QStringList textesSourcesFrancais() {
    // Read once and kept for the life of the program, as the callers ask for it repeatedly.
    static const QStringList sources = [] {
        QStringList liste;
        for (const MessageTraduit& m : messagesTraduits())
            if (m.traduction != m.source && !m.source.isEmpty())
                liste.append(sansMnemonique(m.source));
        liste.removeDuplicates();
        return liste;
    }();
    return sources;
}

QChar lettreMnemonique(const QString& texte) {
    // Stops one short of the end, since a final "&" has no letter after it. Both characters of
    // "&&" are stepped over: "R&&D &Zone" gives 'z'. Lower case makes "&F" and "&f" the same key.
    for (qsizetype i = 0; i + 1 < texte.size(); ++i) {
        if (texte[i] != QLatin1Char('&'))
            continue;
        if (texte[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return texte[i + 1].toLower();
    }
    return {};
}

QStringList mnemoniquesEnDouble(const QStringList& textes) {
    QHash<QChar, QString> prises;
    QStringList doubles;
    for (const QString& t : textes) {
        const QChar lettre = lettreMnemonique(t);
        if (lettre.isNull())
            continue;
        // The first caption keeps the letter, so "&Ouvrir", "&Options", "&Ordre" give two lines,
        // both beginning with "&Ouvrir".
        if (const auto prise = prises.constFind(lettre); prise != prises.constEnd())
            doubles.append(*prise + QStringLiteral(" / ") + t);
        else
            prises.insert(lettre, t);
    }
    return doubles;
}

QStringList mnemoniquesEnDouble(const QList<QAction*>& actions) {
    QStringList textes;
    for (const QAction* a : actions)
        textes.append(a->text());
    return mnemoniquesEnDouble(textes);
}

QString adresseFermee() {
    // With no port given, listen() takes a free one from the system; closing the server leaves its
    // number with no listener. The text is empty if listening fails.
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost))
        return {};
    const QString a = QStringLiteral("127.0.0.1:%1").arg(s.serverPort());
    s.close();
    return a;
}

namespace {
// The sources with arguments ("Commentaires (%1) :"), as patterns of the texts they give.
const QList<QRegularExpression>& motifsSourcesFrancais() {
    static const QList<QRegularExpression> motifs = [] {
        QList<QRegularExpression> liste;
        static const QRegularExpression argument(QStringLiteral("%(?:[1-9]|L?n)"));
        for (const QString& source : textesSourcesFrancais()) {
            static const QRegularExpression lettres(QStringLiteral("\\p{L}{2,}"));
            // A source such as "%1 / %2" has no words of its own; its pattern would match nearly
            // any text with a slash.
            if (!source.contains(argument) || !QString(source).remove(argument).contains(lettres))
                continue;
            QString motif;
            qsizetype de = 0;
            // The text between arguments is escaped and each argument becomes ".*", so
            // "Commentaires (%1) :" recognises "Commentaires (12) :". What follows the last
            // argument is added after the loop.
            for (auto m = argument.globalMatch(source); m.hasNext();) {
                const QRegularExpressionMatch a = m.next();
                motif += QRegularExpression::escape(source.mid(de, a.capturedStart() - de)) +
                         QStringLiteral(".*");
                de = a.capturedEnd();
            }
            motif += QRegularExpression::escape(source.mid(de));
            // Anchored to match the whole text, not a French phrase inside a longer one; the dot
            // takes line breaks too, since an argument may span lines.
            liste.append(QRegularExpression(QRegularExpression::anchoredPattern(motif),
                                            QRegularExpression::DotMatchesEverythingOption));
        }
        return liste;
    }();
    return motifs;
}
} // namespace

// Needs no French window to compare with, unlike textesNonTraduits: each text, stripped like the
// sources, is looked up in the list, then tried against the patterns.
QStringList textesRestesEnFrancais(const QList<TexteVu>& textes) {
    const QStringList sources = textesSourcesFrancais();
    QStringList restes;
    for (const TexteVu& t : textes) {
        const QString texte = sansMnemonique(t.texte);
        const bool francais =
            sources.contains(texte) ||
            std::any_of(motifsSourcesFrancais().begin(), motifsSourcesFrancais().end(),
                        [&](const QRegularExpression& m) { return m.match(texte).hasMatch(); });
        if (francais)
            restes.append(QStringLiteral("%1 (%2) : « %3 »").arg(t.chemin, t.sorte, t.texte));
    }
    return restes;
}

QStringList textesCoupes(const QWidget* racine) {
    QStringList coupes;
    // Both numbers measure the same direction: heights for a word-wrapped label, widths for the
    // rest.
    const auto signale = [&](const QWidget* w, const QString& texte, int besoin, int dispo) {
        coupes.append(QStringLiteral("%1 : « %2 » (%3 × %4)")
                          .arg(cheminDe(w, racine), texte)
                          .arg(besoin)
                          .arg(dispo));
    };
    QList<const QWidget*> widgets{racine};
    for (const QWidget* w : racine->findChildren<QWidget*>())
        widgets.append(w);
    for (const QWidget* w : widgets) {
        // Hidden controls may not have been laid out, so their size says nothing; the window must
        // be shown before the call.
        if (!w->isVisible())
            continue;
        if (auto* l = qobject_cast<const QLabel*>(w)) {
            if (l->text().isEmpty() || !l->pixmap().isNull())
                continue;
            if (l->wordWrap()) {
                // A wrapped label adapts to its width, so the height its lines need at that width
                // is what can be lacking.
                const int besoin = l->heightForWidth(l->width());
                if (besoin > l->height())
                    signale(w, l->text(), besoin, l->height());
            } else if (l->sizeHint().width() > l->width()) {
                signale(w, l->text(), l->sizeHint().width(), l->width());
            }
        } else if (auto* p = qobject_cast<const QPushButton*>(w)) {
            // Its size hint is at least the style's usual button width, text or not: the
            // caption's own room is what counts.
            if (const int besoin = largeurDuBouton(p); !p->text().isEmpty() && besoin > p->width())
                signale(w, p->text(), besoin, p->width());
        } else if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
            // Push buttons were taken by the branch above, which must stay first as they are
            // QAbstractButton too. Of the remaining kinds, check and radio boxes are measured.
            if (!b->text().isEmpty() && b->sizeHint().width() > b->width() &&
                (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)))
                signale(w, b->text(), b->sizeHint().width(), b->width());
        } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
            if (g->title().isEmpty())
                continue;
            // The title's width plus a layout margin on each side: 90 pixels with margins of 9
            // need 108, reported in a box 100 wide.
            const int besoin = g->fontMetrics().horizontalAdvance(sansMnemonique(g->title())) +
                               2 * g->style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
            if (besoin > g->width())
                signale(w, g->title(), besoin, g->width());
        }
    }
    return coupes;
}

} // namespace lumenar::test
