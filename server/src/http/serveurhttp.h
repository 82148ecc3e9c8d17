// The HTTP front end of the gallery server: a thread per core waits on every socket at once
// (Boost.Asio), requests are read with Boost.Beast's parser, and the requests that may take
// long run on a pool of their own, so neither a slow client nor a slow query holds a thread
// that others need.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace galeries {

class Service;

inline constexpr std::string_view kTypeTexte = "text/plain; charset=windows-1252";
inline constexpr std::string_view kCheminGaleries = "/zaq/galeries/";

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

// Every request but the galleries' own ("/zaq/galeries/"), whatever its method: the web
// pages for GET and HEAD, a 404 otherwise.
ReponseHttp reponseAutreChemin(const Demande& d, Service& service);

struct ReglagesHttp {
    std::string hote = "127.0.0.1";
    int port = 8642;       // 0: a free one
    int filsReseau = 4;    // threads reading and writing the sockets
    int filsTravail = 8;   // threads running the requests
    int maxParClient = 32; // connections open at once from one address
    int maxRequetesParConnexion = 100;
    std::chrono::seconds delaiEntetes{10};  // to receive a request's headers (and body)
    std::chrono::seconds delaiInactif{5};   // an idle kept-alive connection is closed
    std::chrono::seconds delaiEcriture{10}; // to send an answer
    // The commands answered from memory or a few local reads run on the network thread;
    // off when the database is across the network.
    bool brevesSurFilReseau = true;
    // Reverse proxies (nginx in front of several servers) whose connections are trusted to
    // name the visitor in X-Forwarded-For: its last address is the visitor's, for the
    // one-vote rule and the log. They are not held to `maxParClient`.
    std::vector<std::string> mandataires;
};

// The last address of an X-Forwarded-For value (the one the nearest proxy added), when it is
// an IPv4 or IPv6 address; empty otherwise.
std::string derniereAdresseTransmise(std::string_view valeur);

class ServeurHttp {
public:
    // Listens at once (so the port is known); throws std::runtime_error when it cannot.
    explicit ServeurHttp(const ReglagesHttp& reglages);
    ~ServeurHttp();
    ServeurHttp(const ServeurHttp&) = delete;
    ServeurHttp& operator=(const ServeurHttp&) = delete;

    int port() const;
    // Serves until arrete() is called (from any thread).
    void tourne(Service& service);
    void arrete();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace galeries
