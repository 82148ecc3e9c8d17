// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/compteurs.h"

namespace galeries {

// Admits connections under one mutex: both caps are checked before either count rises, so a
// refusal leaves nothing to give back.
RefusConnexion CompteursParAdresse::prend(const std::string& adresse, bool parAdresse) {
    std::lock_guard l(verrou_);
    if (total_ >= maxTotal_)
        return RefusConnexion::TropAuTotal;
    if (parAdresse) {
        int& n = parAdresse_[adresse];
        if (n >= max_)
            return RefusConnexion::TropDepuisLAdresse;
        ++n;
    }
    ++total_;
    return RefusConnexion::Aucun;
}

void CompteursParAdresse::rendTotal() {
    std::lock_guard l(verrou_);
    --total_;
}

void CompteursParAdresse::rendAdresse(const std::string& adresse, bool parAdresse) {
    // Needs the same flag as prend(), which counted nothing for this address when it was false.
    if (!parAdresse)
        return;
    std::lock_guard l(verrou_);
    const auto it = parAdresse_.find(adresse);
    // From 2 the entry stays at 1; from 1 it reaches 0 and is erased, so departed addresses take
    // no room.
    if (it != parAdresse_.end() && --it->second <= 0)
        parAdresse_.erase(it);
}

} // namespace galeries
