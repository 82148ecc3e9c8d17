// SPDX-License-Identifier: GPL-3.0-or-later
#include "stockage/votesanciens.h"

#include "visiteur/visiteur.h"

#include <unordered_map>

namespace galeries {

// Ranks each old vote among those its visitor made on the same drawing, in one pass that counts by
// drawing and visitor.
std::vector<VisiteurDuVote> visiteursDesVotes(const std::vector<VoteAncien>& votes) {
    std::vector<VisiteurDuVote> liste;
    liste.reserve(votes.size());
    std::unordered_map<std::string, int> dejaVus; // drawing NUL visitor → votes seen
    for (const auto& v : votes) {
        std::string visiteur = visiteurDe(v.adresse);
        std::string cle = v.fichier;
        cle += '\0';
        cle += visiteur;
        // A key not seen yet starts at 0, so three votes by one visitor get 0, 1 and 2.
        const int rang = dejaVus[cle]++;
        liste.push_back(VisiteurDuVote{std::move(visiteur), rang});
    }
    return liste;
}

} // namespace galeries
