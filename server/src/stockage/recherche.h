// SPDX-License-Identifier: GPL-3.0-or-later
// The search a storage is asked for: the visitor's words turned into the one expression both
// storages read, and how many results a search returns at most.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace galeries {

inline constexpr int kMaxResultats = 500;

// Words of a search kept (the first ones, each once), and the shortest word taken as a
// prefix: "ch" finds the word "ch" only, "cha" also "chat" and "chameau". A prefix of one
// or two letters matches nearly every word of a large gallery, and each costs a pass over
// all of them.
inline constexpr std::size_t kMaxMotsRecherche = 8;
inline constexpr std::size_t kLongueurMinPrefixe = 3;
// The visitor's words as an FTS5 query: every word quoted (so no operator of theirs is
// read), each once, the first kMaxMotsRecherche only, and taken as a prefix when its last
// run of letters or digits has kLongueurMinPrefixe characters or more; words without letter
// or digit are left out. Empty when nothing is left to look for. The cap counts terms as
// both indexes cut words (at punctuation: "o.o.o" is three), never fewer than either: a
// word past it keeps its first terms.
std::string expressionRecherche(std::string_view texte);

} // namespace galeries
