// SPDX-License-Identifier: GPL-3.0-or-later
// Every message and input box of the browser is built here, the same way.
#pragma once

#include "texte.h"

#include <QMessageBox>
#include <QString>

class QWidget;

namespace boites {

// A modal box; texts are always plain text (server answers end up in some of them).
QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icone, const QString& titre,
                                    const QString& texte,
                                    QMessageBox::StandardButtons boutons = QMessageBox::Ok,
                                    QMessageBox::StandardButton defaut = QMessageBox::NoButton);

// The common report of a caught failure: critical icon, OK, the description, and the title
// `prefixe` + number; without a prefix, "Erreur n°53" in the interface's language.
void erreur(QWidget* parent, const Erreur& e, const QString& prefixe = {});

// An input box; the empty text when cancelled.
QString saisie(QWidget* parent, const QString& invite, const QString& titre,
               const QString& defaut = {});

// The application's title, used by boxes that carry no title of their own.
QString titreApplication();

} // namespace boites
