// Whether every caption of a window shows whole: each visible label, button, option, combo box
// and frame title measured with the font it is drawn with, inside the rectangle it is drawn in.
#pragma once

#include <QStringList>

class QWidget;

// The texts of `fenetre` (and of the widgets inside it) that do not fit, each followed by the
// size it needs and the size it has; empty when every text shows whole.
QStringList textesTronques(QWidget* fenetre);
