// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's marks of translatable texts, as lupdate finds them in the code; here without Qt, each
// giving the text in every language (langues::texte()). For the server's own sources only: a
// file that includes Qt has Qt's marks.
#pragma once

#include "langues/langues.h"

#if defined(QT_TRANSLATE_NOOP) || defined(QT_TRANSLATE_NOOP3)
#error "langues/marques.h is for the server's sources, which do not include Qt"
#endif

#define QT_TRANSLATE_NOOP(contexte, source) (::galeries::langues::texte(contexte, source))
#define QT_TRANSLATE_NOOP3(contexte, source, commentaire)                                          \
    (::galeries::langues::texte(contexte, source, commentaire))
