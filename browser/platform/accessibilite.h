// SPDX-License-Identifier: GPL-3.0-or-later
// What the accessibility layer (AT-SPI, read by screen readers) gets from the views Qt's own
// interfaces do not describe: the large text view, the clickable labels, and read-only boxes
// whose formats are drawn by their blocks' layouts. One interface factory serves them.
#pragma once

#include <QString>

class QFont;
class QObject;
class QTextBlockFormat;
class QTextCharFormat;
class QTextEdit;

namespace accessibilite {

// The object gets the interface the factory makes for its class, even where Qt made one of
// its own already (Qt makes them unasked, as soon as a widget reports a change).
void prendEnCharge(QObject* objet);

// From now on the box's text attributes include the formats its blocks' layouts draw over
// the characters (QTextLayout::setFormats), which Qt's interface does not see. For a read-only
// box: an edit of its text drops those formats, and with them what is reported.
void suitLesFormatsDesBlocs(QTextEdit* boite);

// The text attributes of a run drawn in `police` and `format` (underline, position, colours),
// in the syntax Qt's text boxes give them (IAccessible2 text attributes:
// "font-family:...;font-weight:bold;font-style:italic;..."). `bloc` gives the alignment,
// `droiteAGauche` the writing direction.
QString attributs(const QFont& police, const QTextCharFormat& format, const QTextBlockFormat& bloc,
                  bool droiteAGauche = false);

} // namespace accessibilite
