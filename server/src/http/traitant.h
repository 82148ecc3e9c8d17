// What passes between the HTTP layer and what answers: the connection reads a request into a
// Demande, hands it to the one Traitant it was given, and writes back the ReponseHttp.
#pragma once

#include <string>
#include <string_view>

namespace galeries {

inline constexpr std::string_view kTypeTexte = "text/plain; charset=windows-1252";

struct Demande {
    std::string_view methode; // "GET", "HEAD", "POST"…
    std::string_view chemin;  // percent-decoded, without the query
    std::string_view requete; // as sent, after the "?"
    const std::string& adresse;
    std::string_view cible; // as sent: path and query, still percent-encoded
};

struct ReponseHttp {
    int statut = 200;
    std::string corps;
    std::string_view type = kTypeTexte; // a constant: the text is not copied
    std::string entetes{};              // further header lines, each ending in CR LF
};

// Called from the network threads and the worker threads at once.
class Traitant {
public:
    virtual ~Traitant() = default;
    // True for the requests answered from memory or with a few local reads, never waiting
    // for a writer: the network thread answers those itself. `cible` as sent.
    virtual bool estBreve(std::string_view methode, std::string_view cible) const = 0;
    // True for the requests that may be costly by nature (searches): they run on a pool of
    // their own, so that many of them at once hold up only one another.
    virtual bool estCouteuse(std::string_view methode, std::string_view cible) const = 0;
    // Appends `cible` (as sent) to a log line, as the log may show it.
    virtual void ajouteCiblePourJournal(std::string& ligne, std::string_view cible) const = 0;
    // Throws std::exception when no answer can be made: the client gets a 503.
    virtual ReponseHttp reponse(const Demande& d) = 0;
};

} // namespace galeries
