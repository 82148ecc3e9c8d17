// SPDX-License-Identifier: GPL-3.0-or-later
// The moderation commands of galeries-serveur, run by the operator beside the running
// servers, on the same storage:
//   galeries-serveur commentaires liste --base B [--dessin CAT/SOUS/N.txt] [--adresse A]
//   galeries-serveur commentaires supprime --base B ID…
//   galeries-serveur votes liste --base B [--dessin CAT/SOUS/N.txt] [--adresse A]
//   galeries-serveur votes supprime --base B [--dessin CAT/SOUS/N.txt] [--adresse A]
// A is an address (its visitor: itself for IPv4, its /64 for IPv6) or a network ("/n").
// The servers read the storage at each request: they show the change at their next answer.
#pragma once

#include "langues/langues.h"
#include "stockage/stockage.h"
#include "visiteur/visiteur.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace galeries {

struct CommandeModeration {
    enum class Genre { ListeCommentaires, SupprimeCommentaires, ListeVotes, SupprimeVotes };
    Genre genre = Genre::ListeCommentaires;
    std::string base;             // as the server's --base takes it
    std::string dessin;           // as stored ("Animaux/Chats/7.txt"), empty for all
    std::string adresse;          // as stored, empty for all; its visitor (visiteurDe()) is meant
    std::optional<Reseau> reseau; // given instead of an address: every address in it
    std::vector<std::int64_t> ids;
};

// True when the first argument names a moderation command rather than a server option.
bool estModeration(std::string_view premier);
// `arguments`: everything after the program's name. Nothing, with the reason (French) in
// `erreur`, when they are not a command.
std::optional<CommandeModeration> litModeration(const std::vector<std::string>& arguments,
                                                std::string& erreur);
// Runs the command; the exit code: 0 done, 1 when the storage failed or an identifier was
// unknown (the others are removed all the same).
int executeModeration(const CommandeModeration& c, Stockage& base, std::ostream& sortie,
                      std::ostream& erreurs);
// Its part of --help, in `langue`.
void aideModeration(std::ostream& sortie, langues::Langue langue = {});

// --- the pieces, for the tests

// "CAT/SOUS/N.txt" as the server stores it (N without leading zeros), from that or from
// "CAT/SOUS/N" as the web pages and zaq: links write it; empty when the text is neither.
std::string dessinStocke(std::string_view dessin);
// An IPv4 or IPv6 address written as the server writes it (adresseLue()); empty when not one.
std::string adresseStockee(std::string_view adresse);
// One comment a line: identifier, date (local time), address, drawing, name, text, separated
// by tabs; controls (tabs included) shown as "?", so that a visitor's text can neither
// split the line nor drive the terminal.
std::string ligneCommentaire(const CommentaireStocke& c);
// One vote a line: date (local time), address, drawing, rating, separated by tabs.
std::string ligneVote(const VoteStocke& v);

} // namespace galeries
