// galeries-serveur: serves a gallery folder to the Lumenar ASCII browser over HTTP.
#include "base.h"
#include "catalogue.h"
#include "service.h"

#include <httplib.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <mutex>
#include <netinet/in.h>
#include <pthread.h>
#include <string>
#include <sys/socket.h>
#include <thread>

namespace {

constexpr const char* kChemin = "/zaq/galeries/";

struct Options {
    std::string galerie = "galerie";
    std::string base = "galeries.sqlite";
    std::string ecoute = "127.0.0.1:8642";
    int fils = 0;
};

void aide() {
    std::cout << "Usage : galeries-serveur [--galerie DOSSIER] [--base FICHIER] "
                 "[--ecoute HÔTE:PORT] [--fils N]\n\n"
                 "Sert une galerie de dessins ASCII au navigateur Lumenar ASCII, sous\n"
                 "http://HÔTE:PORT/zaq/galeries/?aff=…\n\n"
                 "  --galerie DOSSIER  dossier DOSSIER/<catégorie>/<sous-catégorie>/<n>.txt\n"
                 "                     (défaut : ./galerie) ; relu à la réception de SIGHUP\n"
                 "  --base FICHIER     base SQLite des votes et commentaires, créée au besoin\n"
                 "                     (défaut : ./galeries.sqlite)\n"
                 "  --ecoute HÔTE:PORT adresse d'écoute (défaut : 127.0.0.1:8642) ; le port 0\n"
                 "                     en choisit un libre. La première ligne écrite sur la\n"
                 "                     sortie d'erreur est « Écoute sur HÔTE:PORT ».\n"
                 "  --fils N           requêtes servies en parallèle (défaut : selon la machine)\n"
                 "  --help             cette aide\n\n"
                 "Une ligne par requête est écrite sur la sortie d'erreur. SIGINT ou SIGTERM\n"
                 "arrêtent le serveur.\n";
}

bool litOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string valeur;
        bool aValeur = false;
        if (const auto egal = arg.find('='); arg.starts_with("--") && egal != std::string::npos) {
            valeur = arg.substr(egal + 1);
            arg = arg.substr(0, egal);
            aValeur = true;
        }
        if (arg == "--help" || arg == "-h") {
            aide();
            std::exit(0);
        }
        std::string* cible = arg == "--galerie"  ? &o.galerie
                             : arg == "--base"   ? &o.base
                             : arg == "--ecoute" ? &o.ecoute
                             : arg == "--fils"   ? &valeur
                                                 : nullptr;
        if (!cible) {
            std::cerr << "Option inconnue : " << arg << " (voir --help)\n";
            return false;
        }
        if (!aValeur) {
            if (i + 1 >= argc) {
                std::cerr << "Valeur manquante après " << arg << "\n";
                return false;
            }
            valeur = argv[++i];
        }
        if (arg == "--fils") {
            try {
                o.fils = std::stoi(valeur);
            } catch (...) {
                o.fils = 0;
            }
            if (o.fils < 1 || o.fils > 1024) {
                std::cerr << "--fils attend un nombre de 1 à 1024\n";
                return false;
            }
        } else {
            *cible = valeur;
        }
    }
    return true;
}

// "127.0.0.1:8642", "[::1]:8642" or "localhost:0".
bool litAdresse(const std::string& texte, std::string& hote, int& port) {
    const auto deuxPoints = texte.rfind(':');
    if (deuxPoints == std::string::npos || deuxPoints == 0)
        return false;
    hote = texte.substr(0, deuxPoints);
    if (hote.size() > 2 && hote.front() == '[' && hote.back() == ']')
        hote = hote.substr(1, hote.size() - 2);
    const std::string p = texte.substr(deuxPoints + 1);
    if (p.empty() || p.size() > 5 || p.find_first_not_of("0123456789") != std::string::npos)
        return false;
    port = std::stoi(p);
    return port <= 65535;
}

std::mutex journalVerrou;

void journal(const std::string& ligne) {
    std::lock_guard l(journalVerrou);
    std::fputs((ligne + "\n").c_str(), stderr);
    std::fflush(stderr);
}

std::string horodatage() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char tampon[32];
    std::strftime(tampon, sizeof tampon, "%Y-%m-%d %H:%M:%S", &tm);
    return tampon;
}

// The log shows what arrived, but a request cannot write lines of its own into it.
// The packaged cpp-httplib listens with a backlog of 5, so a burst of connections waits
// seconds for SYN retries. Listening again on the same socket raises the backlog.
void agranditFileAttente(int port) {
    for (int fd = 3; fd < 1024; ++fd) {
        int ecoute = 0;
        socklen_t taille = sizeof ecoute;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &ecoute, &taille) != 0 || !ecoute)
            continue;
        sockaddr_storage adresse{};
        socklen_t longueur = sizeof adresse;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&adresse), &longueur) != 0)
            continue;
        const int p = adresse.ss_family == AF_INET6
                          ? ntohs(reinterpret_cast<sockaddr_in6*>(&adresse)->sin6_port)
                          : ntohs(reinterpret_cast<sockaddr_in*>(&adresse)->sin_port);
        if (p == port)
            ::listen(fd, SOMAXCONN);
    }
}

std::string pourJournal(std::string_view brut) {
    constexpr std::size_t kMax = 300;
    std::string s;
    for (std::size_t i = 0; i < brut.size() && i < kMax; ++i) {
        const auto c = static_cast<unsigned char>(brut[i]);
        s += (c < 0x20 || c >= 0x7F) ? '?' : static_cast<char>(c);
    }
    if (brut.size() > kMax)
        s += "…";
    return s;
}

void signaleAvertissements(const galeries::Catalogue& c) {
    for (const auto& a : c.avertissements)
        journal("Galerie : " + a);
    journal("Galerie : " + std::to_string(c.categories.size()) + " catégories, " +
            std::to_string(c.nbSousCategories()) + " sous-catégories, " +
            std::to_string(c.nbDessins()) + " dessins");
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!litOptions(argc, argv, o))
        return 2;
    std::string hote;
    int port = 0;
    if (!litAdresse(o.ecoute, hote, port)) {
        std::cerr << "Adresse d'écoute incorrecte : " << o.ecoute << " (HÔTE:PORT attendu)\n";
        return 2;
    }
    const int fils =
        o.fils > 0 ? o.fils
                   : static_cast<int>(std::clamp(2 * std::thread::hardware_concurrency(), 8u, 64u));

    // Signals are taken by one thread of ours (sigwait), never in the middle of a request.
    sigset_t signaux;
    sigemptyset(&signaux);
    sigaddset(&signaux, SIGHUP);
    sigaddset(&signaux, SIGINT);
    sigaddset(&signaux, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signaux, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<galeries::Base> base;
    std::unique_ptr<galeries::Service> service;
    galeries::Catalogue premier;
    try {
        premier = galeries::lisGalerie(o.galerie);
        base = std::make_unique<galeries::Base>(o.base, static_cast<std::size_t>(fils));
    } catch (const std::exception& e) {
        std::cerr << "galeries-serveur : " << e.what() << "\n";
        return 1;
    }

    httplib::Server serveur;
    serveur.new_task_queue = [fils] { return new httplib::ThreadPool(fils); };
    // Headers and body leave in two writes: without this, Nagle and delayed ACKs add 40 ms.
    serveur.set_tcp_nodelay(true);
    serveur.set_keep_alive_max_count(100);
    serveur.set_keep_alive_timeout(5);
    serveur.set_read_timeout(10);
    serveur.set_write_timeout(10);
    serveur.set_payload_max_length(64 * 1024);

    serveur.Get(kChemin, [&service](const httplib::Request& req, httplib::Response& res) {
        const auto point = req.target.find('?');
        const std::string_view requete = point == std::string::npos
                                             ? std::string_view()
                                             : std::string_view(req.target).substr(point + 1);
        const auto quand = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
        galeries::Reponse r = service->traite(requete, req.remote_addr, quand);
        res.status = r.statut;
        res.set_content(std::move(r.corps), "text/plain; charset=windows-1252");
    });
    serveur.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty())
            res.set_content(res.status == 404 ? "Introuvable.\n"
                                              : "Requ\xEAte refus\xE9"
                                                "e.\n",
                            "text/plain; charset=windows-1252");
    });
    serveur.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        journal(horodatage() + " " + req.remote_addr + " " + std::to_string(res.status) + " " +
                std::to_string(res.body.size()) + " " + pourJournal(req.target));
    });

    const int portReel =
        port == 0 ? serveur.bind_to_any_port(hote) : (serveur.bind_to_port(hote, port) ? port : -1);
    if (portReel < 0) {
        std::cerr << "galeries-serveur : impossible d'écouter sur " << o.ecoute << "\n";
        return 1;
    }
    agranditFileAttente(portReel);
    try {
        service = std::make_unique<galeries::Service>(*base, std::move(premier));
    } catch (const std::exception& e) {
        std::cerr << "galeries-serveur : " << e.what() << "\n";
        return 1;
    }
    const bool ipv6 = hote.find(':') != std::string::npos;
    journal("Écoute sur " + (ipv6 ? "[" + hote + "]" : hote) + ":" + std::to_string(portReel));
    signaleAvertissements(*service->catalogue());
    for (const auto& ligne : service->etatAuDemarrage())
        journal(ligne);

    std::thread gardien([&] {
        for (;;) {
            int signal = 0;
            if (sigwait(&signaux, &signal) != 0)
                continue;
            if (signal != SIGHUP) {
                journal("Arrêt demandé.");
                serveur.stop();
                return;
            }
            try {
                const std::string index = service->remplace(galeries::lisGalerie(o.galerie));
                journal("Galerie relue.");
                signaleAvertissements(*service->catalogue());
                journal(index);
            } catch (const std::exception& e) {
                journal("Galerie non relue, l'ancienne reste en service : " +
                        std::string(e.what()));
            }
        }
    });
    const bool ok = serveur.listen_after_bind();
    if (!ok) {
        journal("galeries-serveur : l'écoute s'est arrêtée sur une erreur.");
        pthread_kill(gardien.native_handle(), SIGTERM);
    }
    gardien.join();
    return ok ? 0 : 1;
}
