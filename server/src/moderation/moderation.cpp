// SPDX-License-Identifier: GPL-3.0-or-later
#include "moderation/moderation.h"

#include "langues/marques.h"
#include "visiteur/visiteur.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <exception>
#include <set>

namespace galeries {

namespace {

// Controls of C0, DEL and C1 (U+0080-U+009F, which some terminals obey too) become "?".
void ajouteTexte(std::string& s, std::string_view texte) {
    // Stored names and messages end up in tab-separated lines, so a tab or line feed inside one
    // would pass for a field or row boundary. Replacing both with "?" keeps one row per line with
    // a fixed number of fields.
    for (std::size_t i = 0; i < texte.size(); ++i) {
        // Read as unsigned, since where char is signed the bytes of accented letters would be
        // negative, compare below 0x20 and be turned into "?".
        const auto c = static_cast<unsigned char>(texte[i]);
        if (c < 0x20 || c == 0x7F) {
            s += '?';
        } else if (c == 0xC2 && i + 1 < texte.size() &&
                   static_cast<unsigned char>(texte[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(texte[i + 1]) <= 0x9F) {
            // The two bytes of a C1 control give a single "?", hence the extra step of i: C2 9B
            // becomes "?", while C2 A9 (©) is outside the range and goes through byte by byte.
            s += '?';
            ++i;
        } else {
            s += static_cast<char>(c);
        }
    }
}

// Whether a row of `adresse` is one the command names: every row without --adresse, those of
// the address's visitor (an IPv6 address's whole /64, as the one-vote rule and the limits
// count it), or those of the network.
bool concerne(const CommandeModeration& c, const std::string& adresse) {
    // A network takes precedence over c.adresse. litModeration sets at most one of the two.
    if (c.reseau)
        return dansReseau(*c.reseau, adresse);
    // Both sides go through visiteurDe, so two addresses of one visitor match even when their
    // texts differ.
    return c.adresse.empty() || visiteurDe(adresse) == visiteurDe(c.adresse);
}

// Reads a strictly positive decimal number: "42" and "007" pass, while "", "0", "-3", "4x" and a
// number too large for 64 bits are refused. id means something only when the result is true, as
// "0" is written to it before being refused.
bool litIdentifiant(std::string_view texte, std::int64_t& id) {
    // from_chars would accept a leading minus sign, so anything but digits is turned away first.
    if (texte.empty() || texte.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    const auto [fin, ec] = std::from_chars(texte.data(), texte.data() + texte.size(), id);
    return ec == std::errc() && fin == texte.data() + texte.size() && id > 0;
}

} // namespace

// Looks at the first word alone. "votes" followed by an unknown action is still taken as
// moderation, and litModeration then gives the error.
bool estModeration(std::string_view premier) {
    return premier == "commentaires" || premier == "votes";
}

// Brings the accepted spellings of a drawing to one form: "a/b/007", "a/b/7" and "a/b/7.txt" all
// give "a/b/7.txt". An empty result means the text was refused. The number is handled as text
// throughout, so its length cannot overflow anything.
std::string dessinStocke(std::string_view dessin) {
    const std::size_t barre = dessin.rfind('/');
    if (barre == std::string_view::npos)
        return {};
    const std::string_view dossier = dessin.substr(0, barre);
    std::string_view numero = dessin.substr(barre + 1);
    if (numero.ends_with(".txt"))
        numero.remove_suffix(4);
    // What precedes the last slash must be exactly two non-empty parts: "a/7", "/b/7", "a//7" and
    // "a/b/c/7" are all refused.
    const std::size_t autreBarre = dossier.find('/');
    if (autreBarre == std::string_view::npos || autreBarre == 0 ||
        autreBarre + 1 >= dossier.size() ||
        dossier.find('/', autreBarre + 1) != std::string_view::npos)
        return {};
    if (numero.empty() || numero.find_first_not_of("0123456789") != std::string_view::npos)
        return {};
    // Stops at the last digit, so "000" becomes "0" and not an empty number.
    while (numero.size() > 1 && numero.front() == '0')
        numero.remove_prefix(1);
    return std::string(dossier) + "/" + std::string(numero) + ".txt";
}

// litModeration treats an empty result as an address that could not be read.
std::string adresseStockee(std::string_view adresse) {
    return adresseLue(adresse);
}

namespace {
// Writes the date in the local time zone of the process. If the time cannot be converted, the "?"
// put in the buffer beforehand is what gets printed, so the field is not left empty.
void ajouteDate(std::string& s, std::int64_t quand) {
    const std::time_t t = static_cast<std::time_t>(quand);
    std::tm tm{};
    char date[32] = "?";
    if (localtime_r(&t, &tm))
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &tm);
    s += date;
}
} // namespace

// Gives the row without its line feed, which the caller adds. The order of the fields is the one
// aideModeration announces, so the two must change together.
std::string ligneVote(const VoteStocke& v) {
    std::string s;
    ajouteDate(s, v.quand);
    for (const std::string* champ : {&v.adresse, &v.fichier}) {
        s += '\t';
        ajouteTexte(s, *champ);
    }
    s += '\t';
    s += std::to_string(v.note);
    return s;
}

// The identifier comes first because it is what "commentaires supprime" takes as argument. As in
// ligneVote, the caller ends the line.
std::string ligneCommentaire(const CommentaireStocke& c) {
    std::string s = std::to_string(c.id);
    s += '\t';
    ajouteDate(s, c.quand);
    for (const std::string* champ : {&c.adresse, &c.fichier, &c.nom, &c.message}) {
        s += '\t';
        ajouteTexte(s, *champ);
    }
    return s;
}

// Expects the object and the action as the first two arguments, then options in any order. Each
// refusal fills erreur and returns nullopt; on success erreur is left untouched.
std::optional<CommandeModeration> litModeration(const std::vector<std::string>& arguments,
                                                std::string& erreur) {
    using Genre = CommandeModeration::Genre;
    CommandeModeration c;
    if (arguments.size() < 2) {
        erreur = "commande incomplète";
        return std::nullopt;
    }
    const std::string& objet = arguments[0];
    const std::string& action = arguments[1];
    if (objet == "commentaires" && action == "liste") {
        c.genre = Genre::ListeCommentaires;
    } else if (objet == "commentaires" && action == "supprime") {
        c.genre = Genre::SupprimeCommentaires;
    } else if (objet == "votes" && action == "liste") {
        c.genre = Genre::ListeVotes;
    } else if (objet == "votes" && action == "supprime") {
        c.genre = Genre::SupprimeVotes;
    } else {
        erreur = "commande inconnue : " + objet + " " + action;
        return std::nullopt;
    }
    bool aBase = false, aDessin = false, aAdresse = false;
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        std::string arg = arguments[i];
        std::string valeur;
        bool aValeur = false;
        // Splits "--option=value" at the first "=", so a value may itself contain "=". An argument
        // without the leading "--" is left whole.
        if (const auto egal = arg.find('='); arg.starts_with("--") && egal != std::string::npos) {
            valeur = arg.substr(egal + 1);
            arg.resize(egal);
            aValeur = true;
        }
        // Comments are removed by identifier alone, so that command takes no filter and --dessin
        // or --adresse is an unknown option there.
        const bool option = arg == "--base" ||
                            (arg == "--dessin" && c.genre != Genre::SupprimeCommentaires) ||
                            (arg == "--adresse" && c.genre != Genre::SupprimeCommentaires);
        if (!option) {
            std::int64_t id = 0;
            if (c.genre == Genre::SupprimeCommentaires && !arg.starts_with("-") &&
                litIdentifiant(arg, id)) {
                c.ids.push_back(id);
                continue;
            }
            erreur = c.genre == Genre::SupprimeCommentaires && !arg.starts_with("-")
                         ? "identifiant de commentaire incorrect : " + arg
                         : "option inconnue : " + arg;
            return std::nullopt;
        }
        // "--base=" counts as having a value, an empty one, and so does not swallow the next
        // argument. Otherwise ++i consumes the value, so that the loop does not read it as an
        // option.
        if (!aValeur) {
            if (i + 1 >= arguments.size()) {
                erreur = "valeur manquante après " + arg;
                return std::nullopt;
            }
            valeur = arguments[++i];
        }
        // Only three names get this far, so what is neither --base nor --dessin is --adresse.
        bool* deja = arg == "--base" ? &aBase : arg == "--dessin" ? &aDessin : &aAdresse;
        if (*deja) {
            erreur = "option en double : " + arg;
            return std::nullopt;
        }
        *deja = true;
        if (arg == "--base") {
            if (valeur.empty()) {
                erreur = "--base attend un fichier SQLite ou une adresse postgresql://…";
                return std::nullopt;
            }
            c.base = valeur;
        } else if (arg == "--dessin") {
            // Once parsing has succeeded, an empty c.dessin therefore means that no drawing was
            // asked for, not that a bad one was given.
            c.dessin = dessinStocke(valeur);
            if (c.dessin.empty()) {
                erreur = "--dessin attend CATÉGORIE/SOUS-CATÉGORIE/N.txt : " + valeur;
                return std::nullopt;
            }
        } else if (valeur.find('/') != std::string::npos) {
            // A slash is what tells a network from a single address.
            c.reseau = reseauLu(valeur);
            if (!c.reseau) {
                erreur =
                    "--adresse attend une adresse IP ou un réseau ADRESSE/LONGUEUR : " + valeur;
                return std::nullopt;
            }
        } else {
            c.adresse = adresseStockee(valeur);
            if (c.adresse.empty()) {
                erreur =
                    "--adresse attend une adresse IP ou un réseau ADRESSE/LONGUEUR : " + valeur;
                return std::nullopt;
            }
        }
    }
    if (!aBase) {
        erreur = "--base manquant";
        return std::nullopt;
    }
    if (c.genre == Genre::SupprimeCommentaires && c.ids.empty()) {
        erreur = "aucun identifiant de commentaire";
        return std::nullopt;
    }
    // Without this check both filters would be empty, concerne would accept every row and the
    // command would remove all the votes of the base.
    if (c.genre == Genre::SupprimeVotes && !aAdresse && !aDessin) {
        erreur = "--adresse ou --dessin manquant";
        return std::nullopt;
    }
    return c;
}

// Returns the exit code: 0 when the command was carried out, 1 when the storage threw or an
// identifier was not found.
int executeModeration(const CommandeModeration& c, Stockage& base, std::ostream& sortie,
                      std::ostream& erreurs) {
    using Genre = CommandeModeration::Genre;
    // The removal is committed already: a failure to tell the servers is said, not fatal.
    auto previent = [&](const std::string& dessin) {
        // Caught here for each drawing, because the outer handler would skip the remaining
        // drawings and the report of what was removed.
        try {
            base.ecritureFaite(dessin);
        } catch (const std::exception& e) {
            erreurs << "galeries-serveur : les serveurs n'ont pas été prévenus pour " << dessin
                    << " (" << e.what() << ")\n";
        }
    };
    try {
        switch (c.genre) {
        case Genre::ListeCommentaires: {
            // The storage filters by drawing, and concerne then filters by address.
            for (const auto& commentaire : base.commentairesStockes(c.dessin, {}))
                if (concerne(c, commentaire.adresse))
                    sortie << ligneCommentaire(commentaire) << '\n';
            return 0;
        }
        case Genre::ListeVotes: {
            for (const auto& vote : base.votesStockes(c.dessin))
                if (concerne(c, vote.adresse))
                    sortie << ligneVote(vote) << '\n';
            return 0;
        }
        case Genre::SupprimeCommentaires: {
            const auto supprimes = base.supprimeCommentaires(c.ids);
            // The running servers forget what they kept of these drawings.
            std::set<std::string> dessins;
            // A set, so that three comments removed from one drawing give a single notice.
            for (const auto& s : supprimes)
                dessins.insert(s.fichier);
            for (const auto& d : dessins)
                previent(d);
            std::set<std::int64_t> trouves;
            for (const auto& s : supprimes) {
                trouves.insert(s.id);
                sortie << "Supprimé : " << ligneCommentaire(s) << '\n';
            }
            int code = 0;
            // Goes through a set so that an identifier typed twice is reported once. With 3 and 9
            // given and only 3 present, 3 is removed and listed, 9 is reported missing and the
            // code is 1.
            for (const std::int64_t id : std::set<std::int64_t>(c.ids.begin(), c.ids.end()))
                if (!trouves.contains(id)) {
                    erreurs << "galeries-serveur : commentaire " << id << " introuvable\n";
                    code = 1;
                }
            return code;
        }
        case Genre::SupprimeVotes: {
            // The rows to remove are chosen here, with the same test as the listing, so "votes
            // liste" with the same options previews the choice.
            std::vector<VoteStocke> votes;
            for (auto& vote : base.votesStockes(c.dessin))
                if (concerne(c, vote.adresse))
                    votes.push_back(std::move(vote));
            // The size of this result is the number of votes announced below, so duplicates stay
            // in it. Only the notices go through a set.
            const auto dessins = base.supprimeVotes(votes);
            // The running servers forget what they kept of these drawings.
            for (const auto& d : std::set<std::string>(dessins.begin(), dessins.end()))
                previent(d);
            // Shows the visitor actually matched, which can be wider than the address typed. It is
            // empty when only --dessin was given.
            const std::string qui = c.reseau             ? c.reseau->texte
                                    : !c.adresse.empty() ? visiteurDe(c.adresse)
                                                         : std::string();
            // With a drawing alone the line ends in "pour a/b/7.txt"; with an address too, in
            // "pour", the visitor, then "sur a/b/7.txt". Zero takes the singular, as French does,
            // and removing nothing still returns 0.
            sortie << dessins.size() << (dessins.size() > 1 ? " votes supprimés" : " vote supprimé")
                   << " pour " << (qui.empty() ? c.dessin : qui)
                   << (qui.empty() || c.dessin.empty() ? "" : " sur " + c.dessin) << '\n';
            return 0;
        }
        }
    } catch (const std::exception& e) {
        erreurs << "galeries-serveur : " << e.what() << "\n";
        return 1;
    }
    // Reached only if genre holds none of the four values above.
    return 1;
}

void aideModeration(std::ostream& sortie, langues::Langue langue) {
    // The table holds the texts in the order they are printed. The language is applied only in the
    // loop below, when each one is written.
    static constexpr langues::Traductions kAide[] = {
        QT_TRANSLATE_NOOP("AideServeur",
                          "Modération, pendant que les serveurs tournent sur la même base :\n"),
        QT_TRANSLATE_NOOP(
            "AideServeur",
            "  galeries-serveur commentaires liste --base BASE [--dessin CAT/SOUS/N.txt]\n"
            "                   [--adresse ADRESSE]\n"
            "      un commentaire par ligne : identifiant, date, adresse, dessin, nom et\n"
            "      texte, séparés par des tabulations\n"),
        QT_TRANSLATE_NOOP("AideServeur",
                          "  galeries-serveur commentaires supprime --base BASE ID…\n"),
        QT_TRANSLATE_NOOP(
            "AideServeur",
            "  galeries-serveur votes liste --base BASE [--dessin CAT/SOUS/N.txt]\n"
            "                   [--adresse ADRESSE]\n"
            "      un vote par ligne : date, adresse, dessin et note, séparés par des\n"
            "      tabulations\n"),
        QT_TRANSLATE_NOOP(
            "AideServeur",
            "  galeries-serveur votes supprime --base BASE [--dessin CAT/SOUS/N.txt]\n"
            "                   [--adresse ADRESSE]\n"),
        QT_TRANSLATE_NOOP(
            "AideServeur",
            "BASE est celle que prend --base : fichier SQLite ou postgresql://…\n"
            "Le dessin s'écrit CAT/SOUS/N.txt ou CAT/SOUS/N, comme les pages web.\n"
            "ADRESSE désigne un visiteur : une adresse IPv4, ou tout le réseau /64 d'une\n"
            "adresse IPv6, comme le comptent le vote unique et les limites ; ou un réseau\n"
            "écrit ADRESSE/LONGUEUR (2001:db8::/48, 192.0.2.0/24), toutes ses adresses.\n"),
    };
    for (const auto& texte : kAide)
        sortie << langue(texte);
}

} // namespace galeries
