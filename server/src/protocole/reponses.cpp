// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocole/reponses.h"

#include "cp1252.h"
#include "heurelocale.h"
#include "protocole/balises.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>

namespace galeries {

// Builds the answers as plain strings from what the caller hands in: refusals, catalogue lists,
// drawings, comments, search results and statistics. A refusal is worded by two parallel switches,
// one polite and one precise, which reponseRefus() joins. Comments and statistics pass each
// visitor's name through masqueAdresses() and then the tag neutraliser, and the message through
// the neutraliser alone, before setting them among the page's own tags. Both write their dates
// through ajouteDateAffichee().
std::string texteRefus(Refus r) {
    switch (r) {
    case Refus::NoteInvalide:
        return "La note doit être un nombre entier de 1 à 5.";
    case Refus::DejaVote:
        return "Vous avez déjà voté pour ce dessin.";
    case Refus::DessinInconnu:
        return "Ce dessin n'existe pas sur le serveur.";
    case Refus::ChampsObligatoires:
        return "Le nom et le commentaire sont obligatoires.";
    // The figure is written out here and in the comment's refusal below, while motifRefus() takes
    // it from the constants: changing kLongueurMaxNomVisiteur or kLongueurMaxCommentaire means
    // changing these sentences too.
    case Refus::NomTropLong:
        return "Le nom ne doit pas dépasser 64 caractères.";
    case Refus::CommentaireTropLong:
        return "Le commentaire ne doit pas dépasser 255 caractères.";
    case Refus::Indisponible:
    case Refus::VisiteurInconnu:
    case Refus::LimiteParMinute:
    case Refus::LimiteParJour:
        return "Le serveur n'a pas pu enregistrer votre demande, réessayez plus tard.";
    }
    // Reached only by a value outside the enumerators, since every case above returns. With no
    // default label, the compiler can warn when a new refusal has no case.
    return "Demande refusée.";
}

std::string motifRefus(Refus r, int limite) {
    // With 5 and "minute" this gives "Limite de 5 commentaires par minute atteinte pour votre
    // adresse."; 0 and 1 take the singular. Only the two comment limits use `limite`.
    const auto commentaires = [limite](const char* periode) {
        return "Limite de " + std::to_string(limite) +
               (limite > 1 ? " commentaires par " : " commentaire par ") + periode +
               " atteinte pour votre adresse.";
    };
    switch (r) {
    case Refus::NoteInvalide:
        return "Note hors de 1 à 5.";
    case Refus::DejaVote:
        return "Un vote de votre adresse compte déjà pour ce dessin.";
    case Refus::DessinInconnu:
        return "Dessin absent de la galerie.";
    case Refus::ChampsObligatoires:
        return "Nom ou commentaire vide.";
    case Refus::NomTropLong:
        return "Nom de plus de " + std::to_string(kLongueurMaxNomVisiteur) + " caractères.";
    case Refus::CommentaireTropLong:
        return "Commentaire de plus de " + std::to_string(kLongueurMaxCommentaire) + " caractères.";
    case Refus::Indisponible:
        return "Base de données indisponible.";
    case Refus::VisiteurInconnu:
        return "Adresse du visiteur inconnue.";
    case Refus::LimiteParMinute:
        return commentaires("minute");
    case Refus::LimiteParJour:
        return commentaires("jour");
    }
    return "Demande refusée.";
}

std::string reponseRefus(Refus r, int limite) {
    return texteRefus(r) + "\n" + std::string(kDebutMotif) + motifRefus(r, limite) + "\n";
}

// Each category is a line "_name", followed by one line " |_name:id" for each of its
// subcategories. The prefetches are hints to the processor: removing them changes the speed, never
// the text.
std::string reponseCategories(const Catalogue& c) {
    const auto& categories = c.categories;
    std::string s;
    // About a line's length: the string grows past it if need be.
    constexpr std::size_t kLigne = 40;
    // The sum is the exact number of lines, as categories and subcategories take one each.
    s.reserve(kLigne * (c.nbSousCategories() + categories.size()));
    // The names lie all over the heap of a large catalogue: asked for some lines ahead, they
    // are in the cache when written, rather than read one miss after the other.
    constexpr std::size_t kAvance = 16;
    const auto demande = [](const SousCategorie& sc) {
        __builtin_prefetch(sc.nom.data());
        __builtin_prefetch(sc.id.data());
    };
    for (std::size_t k = 0; k < categories.size(); ++k) {
        const auto& cat = categories[k];
        const auto* suivante = k + 1 < categories.size() ? &categories[k + 1] : nullptr;
        // Fetches the next category's array of subcategories early, because demande() must read
        // the string objects in it to learn where their characters lie.
        if (suivante) {
            __builtin_prefetch(suivante->nom.data());
            __builtin_prefetch(suivante->sous.data());
        }
        s += '_';
        cp1252::ajouteDepuisUtf8(s, cat.nom);
        s += '\n';
        for (std::size_t i = 0; i < cat.sous.size(); ++i) {
            // The look-ahead runs over into the next category, and no further. With 20
            // subcategories here and i at 10, place 26 is past the end, so number 26 - 20 = 6 of
            // the next one is asked for, if it has that many.
            if (i + kAvance < cat.sous.size())
                demande(cat.sous[i + kAvance]);
            else if (suivante && i + kAvance - cat.sous.size() < suivante->sous.size())
                demande(suivante->sous[i + kAvance - cat.sous.size()]);
            const auto& sc = cat.sous[i];
            s += " |_";
            cp1252::ajouteDepuisUtf8(s, sc.nom);
            s += ':';
            cp1252::ajouteDepuisUtf8(s, sc.id);
            s += '\n';
        }
    }
    return s;
}

std::string reponseCompteurs(const Catalogue& c) {
    return std::to_string(c.categories.size()) + "\n" + std::to_string(c.nbSousCategories()) +
           "\n" + std::to_string(c.nbDessins()) + "\n";
}

// One file name a line, such as "7.txt", in the order of sc.dessins; a subcategory without
// drawings gives an empty answer.
std::string reponseSousCategorie(const SousCategorie& sc) {
    std::string s;
    for (const auto& d : sc.dessins)
        s += std::to_string(d.numero) + ".txt\n";
    return s;
}

std::string reponseDessin(const Dessin& d, const NoteDessin& n, std::int64_t commentaires) {
    return moyenne(n.votes, n.somme) + "|" + std::to_string(n.votes) + "|" +
           std::to_string(commentaires) + "|[F]" + d.texte;
}

std::string dateAffichee(std::int64_t quand) {
    std::string s;
    ajouteDateAffichee(s, quand);
    return s;
}

// Three routes lead to the same layout: digits set by hand for years 0 to 9999, snprintf() for
// other years, and the C library when heurelocale has no offset for this moment.
void ajouteDateAffichee(std::string& s, std::int64_t quand) {
    if (const auto decalage = heurelocale::decalage(quand)) {
        using namespace std::chrono;
        // Adding the offset makes the UTC calendar read as the local clock: 0 with an offset of
        // 3600 shows as 01/01/1970 à 01:00.
        const sys_seconds local{seconds{quand + *decalage}};
        // floor rounds towards the past, so the time of day is never negative: a local value of -1
        // falls on 31/12/1969 at 23:59.
        const auto jour = floor<days>(local);
        const year_month_day date{jour};
        const hh_mm_ss heure{local - jour};
        const int annee = static_cast<int>(date.year());
        // Written by hand: the printf family cost a fifth of a drawing page's making.
        if (annee >= 0 && annee <= 9999) {
            char texte[] = "jj/mm/aaaa à hh:mm";
            // Writes exactly two digits, so `n` must stay below 100; this is why the year is cut
            // into hundreds and remainder, and why the test above stops at 9999.
            const auto deux = [&texte](std::size_t place, unsigned n) {
                texte[place] = static_cast<char>('0' + n / 10);
                texte[place + 1] = static_cast<char>('0' + n % 10);
            };
            deux(0, static_cast<unsigned>(date.day()));
            deux(3, static_cast<unsigned>(date.month()));
            deux(6, static_cast<unsigned>(annee / 100));
            deux(8, static_cast<unsigned>(annee % 100));
            // Hours and minutes are placed from the end because "à" takes two bytes in UTF-8. The
            // array holds 20 bytes with its final zero, which puts the hours at 14 and the minutes
            // at 17.
            deux(sizeof texte - 6, static_cast<unsigned>(heure.hours().count()));
            deux(sizeof texte - 3, static_cast<unsigned>(heure.minutes().count()));
            s.append(texte, sizeof texte - 1);
            return;
        }
        char tampon[64];
        std::snprintf(tampon, sizeof tampon, "%02u/%02u/%04d à %02d:%02d",
                      static_cast<unsigned>(date.day()), static_cast<unsigned>(date.month()), annee,
                      static_cast<int>(heure.hours().count()),
                      static_cast<int>(heure.minutes().count()));
        s += tampon;
        return;
    }
    char tampon[64];
    const std::time_t t = static_cast<std::time_t>(quand);
    std::tm tm{};
    localtime_r(&t, &tm);
    std::strftime(tampon, sizeof tampon, "%d/%m/%Y à %H:%M", &tm);
    s += tampon;
}

// User text sits between fixed characters of ours (never "<" or a tag letter next to a
// tag of ours), so removing our tags cannot join it into a new tag.
std::string reponseCommentaires(const std::vector<Commentaire>& liste) {
    if (liste.empty())
        return "Aucun commentaire pour ce dessin. Soyez le premier !\n";
    std::string s;
    for (std::size_t i = 0; i < liste.size(); ++i) {
        // Each comment already ends its own line, so this second break leaves one blank line
        // between two comments and none after the last.
        if (i > 0)
            s += '\n';
        ajouteCommentaire(s, liste[i]);
    }
    return s;
}

void ajouteCommentaire(std::string& s, const Commentaire& c) {
    s += "<g>";
    if (c.nom.find('@') == std::string::npos)
        ajouteNeutralise(s, c.nom);
    else
        ajouteNeutralise(s, masqueAdresses(c.nom));
    s += "</g>, le ";
    ajouteDateAffichee(s, c.quand);
    s += " :\n";
    ajouteNeutralise(s, c.message);
    s += '\n';
}

std::string reponseRecherche(const std::vector<Resultat>& resultats) {
    std::string s;
    std::size_t taille = 0;
    // The 3 stands for the comma, a one-digit kind and the line break; a longer kind would only
    // make the string grow.
    for (const auto& r : resultats)
        taille += r.chemin.size() + 3;
    s.reserve(taille);
    for (const auto& r : resultats) {
        s += r.chemin;
        s += ',';
        s += std::to_string(r.genre);
        s += '\n';
    }
    return s;
}

// The lists are shown in the order received, the ranks being mere counters, so the caller must
// have sorted and cut them. Their Dessin pointers are followed without a test: they must be
// non-null and stay valid during the call.
std::string reponseStatistiques(const Statistiques& s) {
    std::string t;
    t += "<g>Statistiques du serveur des galeries</g>\n\n";
    t += "<s>En chiffres</s>\n";
    t += "  Catégories : " + std::to_string(s.categories) + "\n";
    t += "  Sous-catégories : " + std::to_string(s.sousCategories) + "\n";
    t += "  Dessins : " + std::to_string(s.dessins) + "\n";
    t += "  Votes : " + std::to_string(s.votes) + "\n";
    t += "  Commentaires : " + std::to_string(s.commentaires) + "\n";

    t += "\n<s>Les mieux notés</s>\n";
    if (s.mieuxNotes.empty())
        t += "  <i>Aucun vote pour l'instant.</i>\n";
    int rang = 1;
    for (const auto& [d, n] : s.mieuxNotes)
        t += "  " + std::to_string(rang++) + ". " + cheminAffiche(*d) + " : <g>" +
             moyenne(n.votes, n.somme) + "/5</g> (" + std::to_string(n.votes) +
             (n.votes > 1 ? " votes)\n" : " vote)\n");

    t += "\n<s>Les plus commentés</s>\n";
    if (s.plusCommentes.empty())
        t += "  <i>Aucun commentaire pour l'instant.</i>\n";
    // The second ranking starts again from 1 with the same counter.
    rang = 1;
    for (const auto& [d, n] : s.plusCommentes)
        t += "  " + std::to_string(rang++) + ". " + cheminAffiche(*d) + " : " + std::to_string(n) +
             (n > 1 ? " commentaires\n" : " commentaire\n");

    t += "\n<s>Derniers commentaires</s>\n";
    if (s.derniersCommentaires.empty())
        t += "  <i>Aucun commentaire pour l'instant.</i>\n";
    // The line break and indent before the message are ours; a message cleaned by nettoieSaisie()
    // has no break of its own and stays on one line.
    for (const auto& [d, c] : s.derniersCommentaires)
        t += "  Le " + dateAffichee(c.quand) + ", <g>" + neutraliseBalises(masqueAdresses(c.nom)) +
             "</g> sur " + cheminAffiche(*d) + " :\n    " + neutraliseBalises(c.message) + "\n";
    return t;
}

std::string nettoieSaisie(std::string_view utf8, std::size_t& longueur) {
    std::string s;
    s.reserve(utf8.size());
    // Going byte by byte cannot damage an accented letter, since every byte of a multi-byte UTF-8
    // character is 0x80 or more.
    for (char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        s += (u < 0x20 || u == 0x7F) ? ' ' : c;
    }
    // Trimming follows the replacement, so line breaks at the ends go too. Text made only of
    // blanks and controls becomes empty with length 0; spaces inside are kept.
    const auto debut = s.find_first_not_of(' ');
    s = debut == std::string::npos ? std::string()
                                   : s.substr(debut, s.find_last_not_of(' ') - debut + 1);
    longueur = 0;
    // Counts the bytes that begin a character, skipping the 10xxxxxx continuation bytes: "Zoé" is
    // 4 bytes and 3 characters.
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++longueur;
    return s;
}

} // namespace galeries
