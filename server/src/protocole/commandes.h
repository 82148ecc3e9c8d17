// SPDX-License-Identifier: GPL-3.0-or-later
// The protocol's commands as a monitoring label: what a query asked for, read at a glance.
#pragma once

#include <array>
#include <string_view>

namespace galeries {

enum class Commande { Cat, AffCat, Dessin, Comm, Cpt, Rech, Vote, Pcomm, Inconnue, Nombre };

inline constexpr std::array<std::string_view, static_cast<std::size_t>(Commande::Nombre)>
    kNomsCommandes = {"cat",  "aff_cat", "dessin", "comm",    "cpt",
                      "rech", "vote",    "pcomm",  "inconnue"};

// The command of a gallery query ("aff=dessin&filename=…"); Inconnue without a known "aff"
// or with two.
Commande commandeDeRequete(std::string_view requete);

} // namespace galeries
