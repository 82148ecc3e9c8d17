// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the answers, built without any network: UTF-8 here, turned into
// Windows-1252 by the service just before they leave; the categories' list, the largest,
// written in Windows-1252 at once.
#pragma once

#include "galerie/catalogue.h"
#include "stockage/stockage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace galeries {

// Polite refusals of a vote or a comment. The browser takes any answer holding the letters
// "ok" (any case) for a success, so none of these texts may hold them, and none repeats
// what the visitor sent.
enum class Refus {
    NoteInvalide,
    DejaVote,
    DessinInconnu,
    ChampsObligatoires,
    NomTropLong,
    CommentaireTropLong,
    Indisponible, // the storage could not write
    VisiteurInconnu,
    LimiteParMinute,
    LimiteParJour,
};
inline constexpr Refus kTousLesRefus[] = {
    Refus::NoteInvalide,       Refus::DejaVote,        Refus::DessinInconnu,
    Refus::ChampsObligatoires, Refus::NomTropLong,     Refus::CommentaireTropLong,
    Refus::Indisponible,       Refus::VisiteurInconnu, Refus::LimiteParMinute,
    Refus::LimiteParJour,
};
// The refusal's first line, all a browser shows in its box (the last four share the polite
// refusal of a busy server).
std::string texteRefus(Refus r);
// Why, in a few words for the browser's log; `limite` the count of a comment limit.
std::string motifRefus(Refus r, int limite = 0);
// The whole answer: the first line, then the reason on a line of its own that begins with
// kDebutMotif. A browser that reads only the first line, or the whole answer, or looks for
// "ok", still reads the same refusal.
inline constexpr std::string_view kDebutMotif = "Motif : ";
std::string reponseRefus(Refus r, int limite = 0);

inline constexpr std::size_t kLongueurMaxCommentaire = 255;
inline constexpr std::size_t kLongueurMaxNomVisiteur = 64;

// Windows-1252.
std::string reponseCategories(const Catalogue& c);
std::string reponseCompteurs(const Catalogue& c);
std::string reponseSousCategorie(const SousCategorie& sc);

// Header "moyenne|votes|commentaires|[F]" and the drawing right after it (Windows-1252).
std::string reponseDessin(const Dessin& d, const NoteDessin& n, std::int64_t commentaires);

// "22/12/2025 à 14:03", local time of the server.
std::string dateAffichee(std::int64_t quand);
void ajouteDateAffichee(std::string& s, std::int64_t quand);
std::string reponseCommentaires(const std::vector<Commentaire>& liste);
// One comment of that answer, its final line break included, appended to `s`.
void ajouteCommentaire(std::string& s, const Commentaire& c);

std::string reponseRecherche(const std::vector<Resultat>& resultats);

struct Statistiques {
    std::size_t categories = 0, sousCategories = 0, dessins = 0;
    std::int64_t votes = 0, commentaires = 0;
    std::vector<std::pair<const Dessin*, NoteDessin>> mieuxNotes;
    std::vector<std::pair<const Dessin*, std::int64_t>> plusCommentes;
    std::vector<std::pair<const Dessin*, Commentaire>> derniersCommentaires;
};
std::string reponseStatistiques(const Statistiques& s);

// A visitor's name or comment made fit to keep: controls (line breaks included) become
// spaces, the ends are trimmed. Returns the length in characters through `longueur`.
std::string nettoieSaisie(std::string_view utf8, std::size_t& longueur);

} // namespace galeries
