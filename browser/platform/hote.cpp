// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/hote.h"

#include "texte.h"

namespace {
Hote* s_actif = nullptr;
} // namespace

Hote::Hote() {
    s_actif = this;
}

Hote::~Hote() {
    // A host built later takes over the registration, so destroying an earlier one must leave it
    // alone. The pointer does not own the host.
    if (s_actif == this)
        s_actif = nullptr;
}

Hote* Hote::actif() {
    return s_actif;
}

void journalise(const QString& message) {
    if (s_actif)
        s_actif->journalise(texte::sansControles(message, true));
}

QWidget* fenetreHote() {
    return s_actif ? s_actif->fenetre() : nullptr;
}
