// SPDX-License-Identifier: GPL-3.0-or-later
#include "langues.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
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
#include <QTest>
#include <QTextEdit>
#include <QTranslator>
#include <QTreeWidget>
#include <QXmlStreamReader>

namespace lumenar::test {

namespace {

QString cheminDe(const QObject* o, const QObject* racine) {
    QStringList parties;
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

void ajoute(QList<TexteVu>& textes, const QString& chemin, const char* sorte,
            const QString& texte) {
    if (!texte.trimmed().isEmpty())
        textes.append({chemin, QString::fromLatin1(sorte), texte});
}

void ajouteActions(QList<TexteVu>& textes, const QString& chemin, const QList<QAction*>& actions,
                   QSet<const QMenu*>& vus) {
    for (int i = 0; i < actions.size(); ++i) {
        const QAction* a = actions[i];
        const QString ici = chemin + QStringLiteral("/action[%1]").arg(i);
        ajoute(textes, ici, "action", a->text());
        ajoute(textes, ici, "infobulleAction",
               a->toolTip() == a->text() ? QString() : a->toolTip());
        ajoute(textes, ici, "aideAction", a->statusTip());
        ajoute(textes, ici, "quEstCeAction", a->whatsThis());
        if (const QMenu* m = a->menu(); m && !vus.contains(m)) {
            vus.insert(m);
            ajoute(textes, ici, "titreMenu", m->title());
            ajouteActions(textes, ici, m->actions(), vus);
        }
    }
}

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
    if (auto* m = qobject_cast<const QMenu*>(w); m && !vus.contains(m)) {
        vus.insert(m);
        ajoute(textes, chemin, "titreMenu", m->title());
    }
    if (auto* mb = qobject_cast<const QMenuBar*>(w))
        ajouteActions(textes, chemin, mb->actions(), vus);
    else if (!w->actions().isEmpty())
        ajouteActions(textes, chemin, w->actions(), vus);
}

// "&Fichier" and "Fichier" are one text; so are "Enregistrer..." and its "\t" shortcut part.
QString sansMnemonique(QString t) {
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t.section(QLatin1Char('\t'), 0, 0).trimmed();
}

} // namespace

QList<TexteVu> textesVus(const QWidget* racine) {
    QList<TexteVu> textes;
    QSet<const QMenu*> vus;
    ajouteWidget(textes, racine, racine, vus);
    for (const QWidget* w : racine->findChildren<QWidget*>())
        ajouteWidget(textes, w, racine, vus);
    return textes;
}

bool choisitLangueDesTests(const QString& langue) {
    // Every translator the application owns goes: ours, and those main() or a test bench
    // installed (Qt's French would answer Qt's own texts before a language without them:
    // qtbase_en is empty).
    for (QTranslator* t :
         QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    const auto installe = [](const QString& fichier, const QString& dossier) {
        auto* t = new QTranslator(QCoreApplication::instance());
        if (!t->load(fichier, dossier)) {
            delete t;
            return false;
        }
        QCoreApplication::installTranslator(t);
        return true;
    };
    const QString qt = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (langue == QLatin1String("fr"))
        return installe(QStringLiteral("qtbase_fr"), qt);
    if (!installe(QStringLiteral("lumenar_") + langue, QStringLiteral(":/traductions")))
        return false;
    installe(QStringLiteral("qtbase_") + langue, qt);
    return true;
}

QStringList textesNonTraduits(const QString& langue, const std::function<QWidget*()>& construit,
                              const QStringList& permis) {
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
        delete w;
        QApplication::processEvents();
        return textes;
    };
    const QList<TexteVu> traduits = releve(langue);
    const QList<TexteVu> francais = releve(QStringLiteral("fr"));
    QStringList restes;
    if (traduits.isEmpty())
        restes.append(QStringLiteral("pas de traduction « %1 » ou fenêtre vide").arg(langue));
    QHash<QString, QString> parPosition;
    for (const TexteVu& t : francais)
        parPosition.insert(t.chemin + QLatin1Char(' ') + t.sorte, t.texte);
    static const QRegularExpression lettres(QStringLiteral("\\p{L}{2,}"));
    for (const TexteVu& t : traduits) {
        const auto f = parPosition.constFind(t.chemin + QLatin1Char(' ') + t.sorte);
        if (f == parPosition.constEnd() || *f != t.texte || !t.texte.contains(lettres))
            continue;
        if (permis.contains(t.texte) || permis.contains(sansMnemonique(t.texte)))
            continue;
        restes.append(QStringLiteral("%1 (%2) : « %3 »").arg(t.chemin, t.sorte, t.texte));
    }
    return restes;
}

QStringList textesSourcesFrancais() {
    static const QStringList sources = [] {
        QStringList liste;
        QFile f(QStringLiteral(LUMENAR_SOURCE_DIR "/traductions/lumenar_en.ts"));
        if (!f.open(QIODevice::ReadOnly))
            return liste;
        QXmlStreamReader xml(&f);
        QString source;
        while (!xml.atEnd()) {
            if (!xml.readNextStartElement())
                continue;
            if (xml.name() == QLatin1String("source"))
                source = xml.readElementText();
            else if (xml.name() == QLatin1String("translation")) {
                const QString traduction = xml.readElementText();
                if (traduction != source && !source.isEmpty())
                    liste.append(sansMnemonique(source));
            }
        }
        liste.removeDuplicates();
        return liste;
    }();
    return sources;
}

QStringList textesRestesEnFrancais(const QList<TexteVu>& textes) {
    const QStringList sources = textesSourcesFrancais();
    QStringList restes;
    for (const TexteVu& t : textes)
        if (sources.contains(sansMnemonique(t.texte)))
            restes.append(QStringLiteral("%1 (%2) : « %3 »").arg(t.chemin, t.sorte, t.texte));
    return restes;
}

QStringList textesCoupes(const QWidget* racine) {
    QStringList coupes;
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
        if (!w->isVisible())
            continue;
        if (auto* l = qobject_cast<const QLabel*>(w)) {
            if (l->text().isEmpty() || !l->pixmap().isNull())
                continue;
            if (l->wordWrap()) {
                const int besoin = l->heightForWidth(l->width());
                if (besoin > l->height())
                    signale(w, l->text(), besoin, l->height());
            } else if (l->sizeHint().width() > l->width()) {
                signale(w, l->text(), l->sizeHint().width(), l->width());
            }
        } else if (auto* p = qobject_cast<const QPushButton*>(w)) {
            // Its size hint is never under the style's least button width (80 pixels for a
            // caption): what the caption itself needs is its text, its icon and the frame.
            if (p->text().isEmpty())
                continue;
            QStyleOptionButton o;
            o.initFrom(p);
            const int besoin = p->fontMetrics().horizontalAdvance(sansMnemonique(p->text())) +
                               (p->icon().isNull() ? 0 : p->iconSize().width() + 4) +
                               2 * p->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, p) +
                               p->style()->pixelMetric(QStyle::PM_ButtonMargin, &o, p);
            if (besoin > p->width())
                signale(w, p->text(), besoin, p->width());
        } else if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
            if (!b->text().isEmpty() && b->sizeHint().width() > b->width() &&
                (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)))
                signale(w, b->text(), b->sizeHint().width(), b->width());
        } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
            if (g->title().isEmpty())
                continue;
            const int besoin = g->fontMetrics().horizontalAdvance(sansMnemonique(g->title())) +
                               2 * g->style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
            if (besoin > g->width())
                signale(w, g->title(), besoin, g->width());
        }
    }
    return coupes;
}

} // namespace lumenar::test
