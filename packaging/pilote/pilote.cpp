// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded into lumenar-ascii and kopi as a Qt generic plugin, it watches their windows and acts
// as a user would, so the installed programs are checked as they are, without test hooks.
// Environment:
//   LUMENAR_PILOTE_JOURNAL     file the lines below are appended to (tab-separated)
//   LUMENAR_PILOTE_IMPRIMANTE  when set, prints the first drawing that opens to that queue
//   LUMENAR_PILOTE_CAPTURE     when set, a PNG of the window where the first rating showed
// Lines: "programme <path> <pid>" at start, "fenetre <title>", "note <tooltip> <w>x<h>" (a rating
// picture shown), "boite <title> <text>" (a message box, then answered with its default button),
// "clic <button> <detail>".
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGenericPlugin>
#include <QHash>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

class Pilote : public QObject {
public:
    Pilote()
        : journal_(qEnvironmentVariable("LUMENAR_PILOTE_JOURNAL")),
          imprimante_(qEnvironmentVariable("LUMENAR_PILOTE_IMPRIMANTE")),
          capture_(qEnvironmentVariable("LUMENAR_PILOTE_CAPTURE")) {
        auto* minuterie = new QTimer(this);
        connect(minuterie, &QTimer::timeout, this, &Pilote::observe);
        minuterie->start(100);
        ecrit({QStringLiteral("programme"), QCoreApplication::applicationFilePath(),
               QString::number(QCoreApplication::applicationPid())});
    }

private:
    void ecrit(const QStringList& champs) {
        QFile f(journal_);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append))
            f.write((champs.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
    }

    // True once per state of a widget: the same window or box is written down once, a
    // changed one again. Deleted widgets are forgotten, so a new one at their address counts.
    bool retientEtat(QWidget* w, const QString& etat) {
        auto it = etats_.find(w);
        if (it != etats_.end() && *it == etat)
            return false;
        if (it == etats_.end())
            connect(w, &QObject::destroyed, this, [this, w] { etats_.remove(w); });
        etats_.insert(w, etat);
        return true;
    }

    // Clicks once the current slot has returned: a click that opens a modal loop would
    // otherwise hold this timer for the whole loop.
    static void cliquePlusTard(QAbstractButton* bouton) {
        QMetaObject::invokeMethod(bouton, &QAbstractButton::click, Qt::QueuedConnection);
    }

    void observe() {
        const QWidgetList widgets = QApplication::allWidgets();
        for (QWidget* w : widgets) {
            if (!w->isVisible())
                continue;
            if (auto* boite = qobject_cast<QMessageBox*>(w))
                repond(boite);
            else if (auto* label = qobject_cast<QLabel*>(w))
                regardeNote(label);
            else if (auto* menu = qobject_cast<QMenu*>(w))
                choisitImprimer(menu);
            else if (auto* liste = qobject_cast<QComboBox*>(w))
                lanceImpression(liste);
            else if ((w->isWindow() || qobject_cast<QMdiSubWindow*>(w)) &&
                     !w->windowTitle().isEmpty() && retientEtat(w, w->windowTitle()))
                ecrit({QStringLiteral("fenetre"), w->windowTitle()});
        }
    }

    void repond(QMessageBox* boite) {
        if (!retientEtat(boite, boite->text()))
            return;
        ecrit({QStringLiteral("boite"), boite->windowTitle(), boite->text()});
        QAbstractButton* bouton = boite->defaultButton();
        if (!bouton)
            bouton = boite->escapeButton();
        if (!bouton && !boite->buttons().isEmpty())
            bouton = boite->buttons().first();
        if (bouton)
            cliquePlusTard(bouton);
    }

    void regardeNote(QLabel* label) {
        const QString bulle = label->toolTip();
        if (!bulle.startsWith(QStringLiteral("Note : ")) || label->pixmap().isNull())
            return;
        if (!retientEtat(label, bulle))
            return;
        const QSize t = label->pixmap().size();
        ecrit({QStringLiteral("note"), bulle,
               QStringLiteral("%1x%2").arg(t.width()).arg(t.height())});
        if (!capture_.isEmpty()) {
            // Once the drawing's text has been laid out.
            QTimer::singleShot(500, label->window(),
                               [this, fenetre = label->window(), fichier = capture_] {
                                   if (fenetre->grab().save(fichier, "PNG"))
                                       ecrit({QStringLiteral("capture"), fichier});
                               });
            capture_.clear();
        }
        // The drawing's window: its "Actions..." button opens the menu that prints.
        if (imprimante_.isEmpty() || dessinImprime_)
            return;
        for (QWidget* parent = label->parentWidget(); parent; parent = parent->parentWidget()) {
            for (auto* b : parent->findChildren<QPushButton*>()) {
                if (b->text() == QStringLiteral("Actions...")) {
                    dessinImprime_ = true;
                    ecrit({QStringLiteral("clic"), b->text(), bulle});
                    cliquePlusTard(b);
                    return;
                }
            }
        }
    }

    void choisitImprimer(QMenu* menu) {
        if (imprimante_.isEmpty())
            return;
        for (QAction* a : menu->actions()) {
            if (a->text() == QStringLiteral("Imprimer...") && a->isEnabled()) {
                ecrit({QStringLiteral("clic"), a->text(), QString()});
                a->trigger();
                menu->hide();
                return;
            }
        }
    }

    // kopi: the printer list and its "Imprimer" button.
    void lanceImpression(QComboBox* liste) {
        if (imprimante_.isEmpty() || liste->accessibleName() != QStringLiteral("Imprimante") ||
            etats_.contains(liste))
            return;
        QPushButton* imprimer = nullptr;
        for (auto* b : liste->window()->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Imprimer") && b->isVisible())
                imprimer = b;
        if (!imprimer)
            return;
        retientEtat(liste, imprimante_);
        const int position = liste->findText(imprimante_);
        if (position < 0) {
            QStringList files;
            for (int i = 0; i < liste->count(); ++i)
                files.append(liste->itemText(i));
            ecrit({QStringLiteral("absente"), imprimante_, files.join(QLatin1Char(','))});
            return;
        }
        liste->setCurrentIndex(position);
        ecrit({QStringLiteral("clic"), imprimer->text(), imprimante_});
        cliquePlusTard(imprimer);
    }

    const QString journal_;
    const QString imprimante_;
    QString capture_;
    QHash<QWidget*, QString> etats_;
    bool dessinImprime_ = false;
};

class PilotePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "pilote.json")
public:
    QObject* create(const QString& nom, const QString&) override {
        return nom.compare(QStringLiteral("pilote"), Qt::CaseInsensitive) == 0 ? new Pilote
                                                                               : nullptr;
    }
};

} // namespace

#include "pilote.moc"
