// SPDX-License-Identifier: GPL-3.0-or-later
// The interface in another language, as the tests see it: every text a window shows, those that
// stayed French, those cut by their control.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QWidget;

namespace lumenar::test {

// One text a person reads or hears: where it is (the path of object names and classes from the
// window), what it is ("texte", "titre", "infobulle", "nomAccessible", "menu"…) and the text.
struct TexteVu {
    QString chemin;
    QString sorte;
    QString texte;
};

// Every text of `racine` and its children: window titles, captions, placeholders, tooltips,
// status tips, What's This, accessible names and descriptions, group box titles, tab texts,
// combo box items, header labels, actions of the menus and menu bars (sub-menus included).
QList<TexteVu> textesVus(const QWidget* racine);

// Every translator the application owns removed: ours, Qt's, those main() or a bench installed.
void retireTraductions();
// Installs our translation for `langue` ("en") and Qt's; "fr" removes them (the source
// texts). Returns false when that language has no translation.
bool choisitLangueDesTests(const QString& langue);

// The texts shown identically by the window `construit` makes in French and in `langue`,
// position by position, but for those in `permis` (names, numbers, data): an untranslated
// text. The window is made, shown, its events run, collected and deleted for each language;
// `construit` may open boxes or menus before returning. French is back in place on return.
QStringList textesNonTraduits(const QString& langue, const std::function<QWidget*()>& construit,
                              const QStringList& permis = {});

// The entries of the English translation file, in its order; none when it cannot be read.
struct MessageTraduit {
    QString contexte, source, commentaire, traduction;
};
QList<MessageTraduit> messagesTraduits();

// "&Fichier" and "Fichier" are one text; so are "Enregistrer..." and its "\t" shortcut part.
QString sansMnemonique(QString texte);
// The mnemonic letter of `texte` ('f' for "&Fichier"), null when it has none ("&&" is an
// ampersand).
QChar lettreMnemonique(const QString& texte);
// The captions among `textes` whose mnemonic letter an earlier one takes already: one
// "earlier / later" each.
QStringList mnemoniquesEnDouble(const QStringList& textes);
// The same for the items of one menu or menu bar.
QStringList mnemoniquesEnDouble(const QList<QAction*>& actions);

// "127.0.0.1:port" where nothing listens.
QString adresseFermee();

// The French source texts of the translation files (mnemonics left out), for a check that no
// text of that list shows under another language.
QStringList textesSourcesFrancais();
QStringList textesRestesEnFrancais(const QList<TexteVu>& textes);

// Visible captions that do not fit their control: labels, buttons, check and radio boxes and
// group box titles whose text needs more room than the control has (word-wrapped labels: more
// height). One "chemin : « texte » (besoin × dispo)" per cut text.
QStringList textesCoupes(const QWidget* racine);

} // namespace lumenar::test
