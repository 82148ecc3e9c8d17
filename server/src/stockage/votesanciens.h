// SPDX-License-Identifier: GPL-3.0-or-later
// The votes of a base from the time one vote was kept per address rather than per visitor
// (visiteurDe(): an IPv6 address's /64), as both storages migrate them. A vote is unique by
// (drawing, visitor, rank): the votes taken since have rank 0; of the older ones, the first
// of each visitor on a drawing has rank 0 and the others 1, 2, … so that none is lost, and a
// new vote of that visitor is still refused as one already made.
#pragma once

#include <string>
#include <vector>

namespace galeries {

struct VoteAncien {
    std::string fichier, adresse;
};

struct VisiteurDuVote {
    std::string visiteur;
    int rang = 0;
};

// One for each of `votes`, in the same order; `votes` oldest first, so that the first one a
// visitor made keeps rank 0.
std::vector<VisiteurDuVote> visiteursDesVotes(const std::vector<VoteAncien>& votes);

} // namespace galeries
