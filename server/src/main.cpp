// SPDX-License-Identifier: GPL-3.0-or-later
// galeries-serveur: serves a gallery folder to the Lumenar ASCII browser over HTTP.
#include "aiguillage/aiguillage.h"
#include "galerie/catalogue.h"
#include "galerie/surveillance.h"
#include "http/coeurs.h"
#include "http/mandataire.h"
#include "http/serveurhttp.h"
#include "journal/journal.h"
#include "langues/marques.h"
#include "moderation/moderation.h"
#include "protocole/service.h"
#include "stockage/fabrique.h"
#include "systeme/nomfil.h"
#include "systeme/notification.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

// Turns the command line into settings, opens the port, the gallery and the storage in that order,
// then serves until a signal ends it. Options carries the values from litOptions() to main(),
// which hands them on to the HTTP server, the storage, the Service and the Aiguillage. A
// moderation command leaves main() at once, through a path of its own that builds no HTTP server.
// While main() is held in tourne(), the gardien thread takes the signals: SIGHUP swaps in a reread
// catalogue, the others stop the server. A refused command line gives exit code 2, a failed start
// or a forced stop 1.
struct Options {
    std::string galerie = "galerie";
    std::string base = "galeries.sqlite";
    std::string ecoute = "127.0.0.1:8642";
    // In the three thread counts 0 means not given: main() then derives a number from the cores.
    // The options themselves start at 1, so a user cannot ask for 0.
    int fils = 0;
    int filsReseau = 0;
    int filsRecherche = 0;
    int maxParClient = 32;
    int maxConnexions = 10000;
    int requetesParConnexion = 1000;
    int delaiEntetes = 10;
    int delaiInactif = 5;
    int delaiArret = 5;
    galeries::LimitesCommentaires limites;
    int cacheReponses = 64;      // MiB
    // Empty as long as the option is not given; a given value that comes out empty is refused by
    // litOptions().
    std::string adressePublique; // the origin, as origineConfiguree() gives it
    int adressesParPlan = static_cast<int>(galeries::kAdressesParPlanMax);
    int attenteBase = 5;
    int pagesParSeconde = 20;
    // Filled by an option that may be repeated, each use adding one address; metriquesPour works
    // the same way. The single-valued options keep the last value given.
    std::vector<std::string> mandataires;
    bool journalComplet = false;
    bool relectureComplete = false;
    std::vector<std::string> metriquesPour;
};

// --help, one text an option or paragraph: a translation keeps the layout.
constexpr galeries::langues::Traductions kAide[] = {
    QT_TRANSLATE_NOOP(
        "AideServeur",
        "Usage : galeries-serveur [--galerie DOSSIER] [--base FICHIER] "
        "[--ecoute HÔTE:PORT] [--fils N]\n"
        "                         [--fils-reseau N] [--fils-recherche N]\n"
        "                         [--max-par-client N] [--max-connexions N]\n"
        "                         [--requetes-par-connexion N]\n"
        "                         [--delai-entetes S] [--delai-inactif S]\n"
        "                         [--delai-arret S] [--commentaires-par-minute N]\n"
        "                         [--commentaires-par-jour N]\n"
        "                         [--mandataire ADRESSE]... [--metriques-pour ADRESSE]...\n"
        "                         [--journal-complet] [--cache-reponses MIO]\n"
        "                         [--adresse-publique URL] [--adresses-par-plan N]\n"
        "                         [--attente-base S] [--pages-par-seconde N]\n"
        "                         [--relecture-complete]\n"
        "       galeries-serveur commentaires|votes … (modération, voir plus bas)\n\n"),
    QT_TRANSLATE_NOOP("AideServeur",
                      "Sert une galerie de dessins ASCII au navigateur Lumenar ASCII, sous\n"
                      "http://HÔTE:PORT/zaq/galeries/?aff=…\n\n"),
    QT_TRANSLATE_NOOP(
        "AideServeur",
        "  --galerie DOSSIER  dossier DOSSIER/<catégorie>/<sous-catégorie>/<n>.txt\n"
        "                     (défaut : ./galerie) ; relu à la réception de SIGHUP\n"),
    QT_TRANSLATE_NOOP(
        "AideServeur",
        "  --base FICHIER     base SQLite des votes et commentaires, créée au besoin\n"
        "                     (défaut : ./galeries.sqlite), ou base PostgreSQL\n"
        "                     partagée par plusieurs serveurs : postgresql://…\n"),
    QT_TRANSLATE_NOOP(
        "AideServeur",
        "  --ecoute HÔTE:PORT adresse d'écoute (défaut : 127.0.0.1:8642) ; le port 0\n"
        "                     en choisit un libre. La première ligne écrite sur la\n"
        "                     sortie d'erreur est « Écoute sur HÔTE:PORT ».\n"),
    QT_TRANSLATE_NOOP(
        "AideServeur",
        "  --fils N           requêtes servies en parallèle (défaut : selon la machine)\n"),
    QT_TRANSLATE_NOOP("AideServeur",
                      "  --fils-reseau N    fils qui lisent et écrivent les connexions (défaut :\n"
                      "                     selon la machine)\n"),
    QT_TRANSLATE_NOOP("AideServeur",
                      "  --fils-recherche N recherches servies en parallèle, à part des autres\n"
                      "                     requêtes (défaut : selon la machine)\n"),
    QT_TRANSLATE_NOOP("AideServeur",
                      "  --max-par-client N connexions ouvertes à la fois depuis une même adresse\n"
                      "                     (défaut : 32) ; au-delà, réponse 503 et fermeture\n"),
    QT_TRANSLATE_NOOP(
        "AideServeur",
        "  --max-connexions N connexions ouvertes à la fois en tout (défaut : 10000) ;\n"
        "                     au-delà, réponse 503 et fermeture\n"),
    QT_TRANSLATE_NOOP(
        "AideServeur",
        "  --requetes-par-connexion N  requêtes servies sur une même connexion gardée\n"
        "                     ouverte (défaut : 1000) ; la dernière réponse la ferme\n"),
    QT_TRANSLATE_NOOP("AideServeur",
                      "  --delai-entetes S  secondes pour recevoir une requête (défaut : 10)\n"),
    QT_TRANSLATE_NOOP("AideServeur",
                      "  --delai-inactif S  secondes avant de fermer une connexion inactive\n"
                      "                     (défaut : 5)\n"),
    QT_TRANSLATE_NOOP(
        "AideServeur",
        "  --mandataire ADRESSE  adresse d'un mandataire inverse de confiance (nginx\n"
        "                     devant plusieurs serveurs) ; ses requêtes nomment le\n"
        "                     visiteur dans X-Forwarded-For (la dernière adresse),\n"
        "                     qui vote et figure au journal ; répétable\n"),
    QT_TRANSLATE_NOOP(
        "AideServeur",
        "  --delai-arret S    à l'arrêt, secondes laissées aux requêtes en cours pour\n"
        "                     finir (défaut : 5)\n"),
    QT_TRANSLATE_NOOP("AideServeur",
                      "  --commentaires-par-minute N  commentaires acceptés d'une même adresse en\n"
                      "                     une minute (défaut : 5 ; 0 : sans limite)\n"),
    QT_TRANSLATE_NOOP(
        "AideServeur",
        "  --commentaires-par-jour N  de même en une journée (défaut : 50 ; 0 : sans\n"
        "                     limite)\n"),
    QT_TRANSLATE_NOOP(
        "AideServeur",
        "  --metriques-pour ADRESSE  adresse autorisée à lire /metriques, en plus de\n"
        "                     la boucle locale ; répétable\n"),
    QT_TRANSLATE_NOOP(
        "AideServeur",
        "  --journal-complet  le journal montre chaque requête entière, noms,\n"
        "                     commentaires et mots cherchés compris (pour déboguer)\n"),
    QT_TRANSLATE_NOOP(
        "AideServeur",
        "  --cache-reponses MIO  mémoire des réponses gardées (pages, recherches,\n"
        "                     dessins) pour les requêtes suivantes, en Mio (défaut :\n"
        "                     64) ; 0 n'en garde aucune\n"),
    QT_TRANSLATE_NOOP(
        "AideServeur",
        "  --adresse-publique URL  adresse publique du site (https://HÔTE[:PORT]),\n"
        "                     dont partent les adresses de /robots.txt et de\n"
        "                     /sitemap.xml (défaut : l'hôte que nomme la requête,\n"
        "                     ou X-Forwarded-Host et X-Forwarded-Proto d'un mandataire)\n"),
    QT_TRANSLATE_NOOP("AideServeur",
                      "  --adresses-par-plan N  adresses par fichier du plan du site (défaut et\n"
                      "                     maximum : 50000)\n"),
    QT_TRANSLATE_NOOP(
        "AideServeur",
        "  --attente-base S   sur PostgreSQL, secondes qu'une requête attend au plus\n"
        "                     une connexion à la base (défaut : 5) ; au-delà, refus\n"
        "                     poli ou 503, et /sante répond 503\n"),
    QT_TRANSLATE_NOOP("AideServeur",
                      "  --pages-par-seconde N  pages web servies à un même visiteur (une adresse\n"
                      "                     IPv4, un réseau IPv6 /64) par seconde, dix secondes\n"
                      "                     d'avance permises (défaut : 20 ; 0 : sans limite) ;\n"
                      "                     au-delà, réponse 429 avec Retry-After\n"),
    QT_TRANSLATE_NOOP(
        "AideServeur",
        "  --relecture-complete  SIGHUP relit chaque fichier de dessin ; sans elle,\n"
        "                     seuls les dossiers où le noyau a signalé un changement\n"
        "                     (inotify) sont relistés, et un fichier dont la taille,\n"
        "                     l'inode et les dates n'ont pas changé n'est pas relu\n"
        "                     (pour les systèmes de fichiers aux dates peu fiables)\n"),
    QT_TRANSLATE_NOOP("AideServeur", "  --help             cette aide\n\n"),
    QT_TRANSLATE_NOOP("AideServeur",
                      "/sante répond 200 quand la base lit et écrit, 503 sinon ; /metriques donne\n"
                      "les compteurs au format texte de Prometheus.\n\n"),
    QT_TRANSLATE_NOOP(
        "AideServeur",
        "Une ligne par requête est écrite sur la sortie d'erreur. SIGINT ou SIGTERM\n"
        "arrêtent le serveur : il n'accepte plus de connexion, répond aux requêtes en\n"
        "cours (au plus --delai-arret secondes), puis s'arrête ; un second signal\n"
        "l'arrête aussitôt.\n\n"),
};

// No request exists at this point, so the language comes from the environment. The texts are
// printed in the order of kAide, which is therefore the layout of the help, and the moderation
// part follows in the same language.
void aide() {
    const galeries::langues::Langue langue = galeries::langues::langueDuSysteme();
    for (const auto& texte : kAide)
        std::cout << langue(texte);
    galeries::aideModeration(std::cout, langue);
}

// Takes both "--nom=valeur" and "--nom valeur". On false the reason is already on stderr and `o`
// may be partly filled: main() then stops without using it.
bool litOptions(int argc, char** argv, Options& o) {
    // One numeric option: where its value goes and the range it must fall in, both ends included.
    // `cible` points into `o`, so the table is built anew for the call and must not outlive it.
    struct Nombre {
        const char* nom;
        int* cible;
        int min, max;
    };
    // A new numeric option needs just a row here and a field in Options: the lookup, the range
    // check and the error message below all work from this table.
    const Nombre nombres[] = {
        {"--fils", &o.fils, 1, 1024},
        {"--fils-reseau", &o.filsReseau, 1, 256},
        {"--fils-recherche", &o.filsRecherche, 1, 1024},
        {"--max-par-client", &o.maxParClient, 1, 1000000},
        {"--max-connexions", &o.maxConnexions, 1, 10000000},
        {"--requetes-par-connexion", &o.requetesParConnexion, 1, 1000000},
        {"--delai-entetes", &o.delaiEntetes, 1, 3600},
        {"--delai-inactif", &o.delaiInactif, 1, 3600},
        {"--delai-arret", &o.delaiArret, 0, 3600},
        {"--commentaires-par-minute", &o.limites.parMinute, 0, 1000000},
        {"--commentaires-par-jour", &o.limites.parJour, 0, 1000000},
        {"--cache-reponses", &o.cacheReponses, 0, 1 << 20},
        {"--adresses-par-plan", &o.adressesParPlan, 1,
         static_cast<int>(galeries::kAdressesParPlanMax)},
        {"--attente-base", &o.attenteBase, 1, 3600},
        {"--pages-par-seconde", &o.pagesParSeconde, 0, 1000000},
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string valeur;
        // Kept apart from the text of the value, so that "--galerie=" is an empty value and
        // "--galerie" one still to be read from the next argument.
        bool aValeur = false;
        // Only the first "=" cuts: "--galerie=a=b" gives the value "a=b". The value is copied
        // before `arg` is shortened, since it is read from that same text.
        if (const auto egal = arg.find('='); arg.starts_with("--") && egal != std::string::npos) {
            valeur = arg.substr(egal + 1);
            arg = arg.substr(0, egal);
            aValeur = true;
        }
        // Arguments are handled in order, so a mistake before --help is still refused, while what
        // follows it is not looked at. The exit is made here because the function's result has no
        // way to say "done, do not start".
        if (arg == "--help" || arg == "-h") {
            aide();
            std::exit(0);
        }
        if (arg == "--journal-complet" || arg == "--relecture-complete") {
            // These two are switches: "--journal-complet=0" is refused rather than taken as
            // switching the option on.
            if (aValeur) {
                std::cerr << arg << " ne prend pas de valeur\n";
                return false;
            }
            (arg == "--journal-complet" ? o.journalComplet : o.relectureComplete) = true;
            continue;
        }
        const Nombre* nombre = nullptr;
        for (const auto& n : nombres)
            if (arg == n.nom)
                nombre = &n;
        std::string mandataire, lecteur, publique;
        // The pointer has two uses. For --galerie, --base and --ecoute it is the place the text is
        // stored. For the options that need a check it points to a local string and serves as a
        // mark, compared below to choose the branch. A numeric option points to `valeur` just so
        // as not to be null, which means an unknown option.
        std::string* cible = arg == "--galerie"            ? &o.galerie
                             : arg == "--base"             ? &o.base
                             : arg == "--ecoute"           ? &o.ecoute
                             : arg == "--mandataire"       ? &mandataire
                             : arg == "--metriques-pour"   ? &lecteur
                             : arg == "--adresse-publique" ? &publique
                             : nombre                      ? &valeur
                                                           : nullptr;
        if (!cible) {
            std::cerr << "Option inconnue : " << arg << " (voir --help)\n";
            return false;
        }
        // The next argument is taken whatever it looks like, even with leading dashes, and ++i
        // keeps the loop from reading it again as an option.
        if (!aValeur) {
            if (i + 1 >= argc) {
                std::cerr << "Valeur manquante après " << arg << "\n";
                return false;
            }
            valeur = argv[++i];
        }
        if (nombre) {
            int n = 0;
            try {
                n = std::stoi(valeur);
            } catch (const std::exception&) {
                n = 0; // refused just below, with the range it takes
            }
            // stoi() skips leading spaces, takes a sign and stops at the first other character, so
            // "12abc" would pass as 12: the search for anything but digits refuses such values.
            if (n < nombre->min || n > nombre->max ||
                valeur.find_first_not_of("0123456789") != std::string::npos) {
                std::cerr << nombre->nom << " attend un nombre de " << nombre->min << " à "
                          << nombre->max << "\n";
                return false;
            }
            *nombre->cible = n;
        } else if (cible == &mandataire) {
            // What is stored is the address as this function gives it back, not the text typed. An
            // empty result means no address was read, and a comma is refused apart, because each
            // use of the option names a single address.
            const std::string a = galeries::derniereAdresseTransmise(valeur);
            if (a.empty() || valeur.find(',') != std::string::npos) {
                std::cerr << "--mandataire attend une adresse IP : " << valeur << "\n";
                return false;
            }
            o.mandataires.push_back(a);
        } else if (cible == &lecteur) {
            // Checked as for --mandataire but kept in another list: being allowed to read the
            // counters does not make an address a proxy.
            const std::string a = galeries::derniereAdresseTransmise(valeur);
            if (a.empty() || valeur.find(',') != std::string::npos) {
                std::cerr << "--metriques-pour attend une adresse IP : " << valeur << "\n";
                return false;
            }
            o.metriquesPour.push_back(a);
        } else if (cible == &publique) {
            o.adressePublique = galeries::origineConfiguree(valeur);
            if (o.adressePublique.empty()) {
                std::cerr << "--adresse-publique attend http(s)://HÔTE[:PORT] : " << valeur << "\n";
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
    // The last colon is the one before the port, since an IPv6 host holds others: "[::1]:8642"
    // gives "[::1]" and "8642". A colon in first place would leave an empty host and is refused.
    const auto deuxPoints = texte.rfind(':');
    if (deuxPoints == std::string::npos || deuxPoints == 0)
        return false;
    hote = texte.substr(0, deuxPoints);
    // The server is given the host without brackets; main() puts them back for the log when the
    // host holds a colon.
    if (hote.size() > 2 && hote.front() == '[' && hote.back() == ']')
        hote = hote.substr(1, hote.size() - 2);
    const std::string p = texte.substr(deuxPoints + 1);
    // Five digits give 99999 at most, so the conversion below cannot overflow and the range can be
    // checked after it. On a refusal `hote` has already been changed.
    if (p.empty() || p.size() > 5 || p.find_first_not_of("0123456789") != std::string::npos)
        return false;
    port = std::stoi(p);
    // 0 is accepted and asks the system for a free port; "localhost:70000" is converted and then
    // refused here.
    return port <= 65535;
}

// Used at the start and again after each successful reread, so the log shows the state of the
// catalogue now in service: its warnings, one line each, then the totals.
void signaleAvertissements(const galeries::Catalogue& c) {
    for (const auto& a : c.avertissements)
        galeries::journal("Galerie : " + a);
    galeries::journal("Galerie : " + std::to_string(c.categories.size()) + " catégories, " +
                      std::to_string(c.nbSousCategories()) + " sous-catégories, " +
                      std::to_string(c.nbDessins()) + " dessins");
}

// Every connection holds a descriptor: take all the system allows.
void agranditLimiteFichiers() {
    // A process may raise its soft limit as far as the hard one without any privilege. A failure
    // is not reported: the server then goes on with the limit it had.
    rlimit l{};
    if (getrlimit(RLIMIT_NOFILE, &l) == 0 && l.rlim_cur < l.rlim_max) {
        l.rlim_cur = l.rlim_max;
        setrlimit(RLIMIT_NOFILE, &l);
    }
}

// Handles a command such as commentaires or votes and gives the exit code: 2 when the command
// cannot be read, 1 when the storage does not open, otherwise what the execution returns.
int moderation(int argc, char** argv) {
    std::string erreur;
    // Only the program's name is dropped: the command's own name stays first in the list.
    const auto commande =
        galeries::litModeration(std::vector<std::string>(argv + 1, argv + argc), erreur);
    if (!commande) {
        std::cerr << "galeries-serveur : " << erreur << " (voir --help)\n";
        return 2;
    }
    std::unique_ptr<galeries::Stockage> base;
    try {
        // A single connection, as one command is carried out on this thread alone, where the
        // server asks for one per thread that may query.
        base = galeries::ouvreStockage(commande->base, 1, galeries::Usage::Moderation);
    } catch (const std::exception& e) {
        std::cerr << "galeries-serveur : " << e.what() << "\n";
        return 1;
    }
    return galeries::executeModeration(*commande, *base, std::cout, std::cerr);
}

} // namespace

int main(int argc, char** argv) {
    // Comes before litOptions(), which would refuse the command's name as an unknown option. The
    // size test matters because argv[1] is null when there is no argument.
    if (argc >= 2 && galeries::estModeration(argv[1]))
        return moderation(argc, argv);
    Options o;
    if (!litOptions(argc, argv, o))
        return 2;
    std::string hote;
    int port = 0;
    if (!litAdresse(o.ecoute, hote, port)) {
        std::cerr << "Adresse d'écoute incorrecte : " << o.ecoute << " (HÔTE:PORT attendu)\n";
        return 2;
    }
    // The cores this process may use (affinity mask, cgroup quota), not the machine's: more
    // threads than those only wake one another up.
    const int coeurs = galeries::coeursDuProcessus();
    // Twice the cores, as requests may wait for the storage, kept between 4 and 64: one core gives
    // 4 threads, 8 give 16 and 40 give 64.
    const int fils = o.fils > 0 ? o.fils : std::clamp(2 * coeurs, 4, 64);
    agranditLimiteFichiers();
    galeries::prepareStockages();

    // Signals are taken by one thread of ours (sigwait), never in the middle of a request.
    sigset_t signaux;
    sigemptyset(&signaux);
    sigaddset(&signaux, SIGHUP);
    sigaddset(&signaux, SIGINT);
    sigaddset(&signaux, SIGTERM);
    // A new thread inherits the mask of the one that creates it, so this must stay before the
    // server, the storage and the gardien are made. A thread started earlier would have these
    // signals open, and a SIGHUP delivered to it would end the process by its default action.
    // sigwait() also requires them to be blocked.
    pthread_sigmask(SIG_BLOCK, &signaux, nullptr);
    // Writing to a connection the client has closed then fails with an error the caller can
    // handle, where the signal would end the whole process.
    std::signal(SIGPIPE, SIG_IGN);

    const int filsReseau = o.filsReseau > 0 ? o.filsReseau : std::clamp(coeurs, 1, 32);
    // Searches are the costly requests: half the cores at most, the rest for everything else.
    const int filsRecherche = o.filsRecherche > 0 ? o.filsRecherche : std::clamp(coeurs / 2, 1, 16);
    // Gathered in full before the server is built, since its constructor is given the settings.
    // The options are plain numbers of seconds and take their unit here.
    galeries::ReglagesHttp reglages;
    reglages.hote = hote;
    reglages.port = port;
    reglages.filsTravail = fils;
    reglages.filsReseau = filsReseau;
    reglages.filsCouteuses = filsRecherche;
    reglages.maxParClient = o.maxParClient;
    reglages.maxConnexions = o.maxConnexions;
    reglages.maxRequetesParConnexion = o.requetesParConnexion;
    reglages.delaiEntetes = std::chrono::seconds(o.delaiEntetes);
    reglages.delaiInactif = std::chrono::seconds(o.delaiInactif);
    reglages.mandataires = o.mandataires;
    reglages.metriquesPour = o.metriquesPour;
    reglages.delaiArret = std::chrono::seconds(o.delaiArret);
    // The port is taken first: when it is busy, nothing is read and no base is created.
    std::unique_ptr<galeries::ServeurHttp> serveur;
    try {
        // An exception, such as for a port already in use, ends the start with code 1 and its text
        // on stderr.
        serveur = std::make_unique<galeries::ServeurHttp>(reglages);
    } catch (const std::exception& e) {
        std::cerr << "galeries-serveur : " << e.what() << "\n";
        return 1;
    }
    // The order of these declarations counts: locals are destroyed in reverse, so the Service,
    // which is given *base, goes before the storage it works on.
    std::unique_ptr<galeries::Stockage> base;
    std::unique_ptr<galeries::Service> service;
    galeries::Catalogue premier;
    std::unique_ptr<galeries::Surveillance> surveillance;
    // With 8 cores and no option given, the storage opened below gets 16 + 4 + 8 + 1 = 29
    // connections: workers, searches, network threads, and one for the rescans made by the
    // gardien.
    try {
        // What changed in the gallery between two SIGHUPs, so that a rescan looks at those
        // folders only; --relecture-complete looks at every file and reads it.
        if (!o.relectureComplete)
            surveillance = std::make_unique<galeries::Surveillance>(o.galerie);
        // The null pointer stands for the catalogue whose texts could be taken over: there is none
        // yet. The watch is made before this first reading and handed to it; with
        // --relecture-complete it is null as well.
        premier =
            galeries::lisGalerie(o.galerie, nullptr, std::chrono::seconds(2), surveillance.get());
        // One connection for each thread that may query at once, the rescans included: a
        // network thread never waits for a connection held by a long search.
        base = galeries::ouvreStockage(
            o.base, static_cast<std::size_t>(fils + filsRecherche + filsReseau) + 1,
            galeries::Usage::Serveur, std::chrono::seconds(o.attenteBase));
    } catch (const std::exception& e) {
        std::cerr << "galeries-serveur : " << e.what() << "\n";
        return 1;
    }

    try {
        // The conversion to size_t comes before the shift from MiB to bytes: the largest value
        // accepted, 1 << 20, becomes 2 to the power 40, which an int could not hold. `premier` is
        // moved from here on, so the catalogue is read through the Service afterwards.
        service = std::make_unique<galeries::Service>(
            *base, std::move(premier), o.limites, static_cast<std::size_t>(o.cacheReponses) << 20);
    } catch (const std::exception& e) {
        std::cerr << "galeries-serveur : " << e.what() << "\n";
        return 1;
    }
    // A colon can only come from an IPv6 address here, as litAdresse() has already taken the port
    // away.
    const bool ipv6 = hote.find(':') != std::string::npos;
    // --help promises this as the first line on stderr, so main() must log nothing before it. The
    // port is asked of the server because with port 0 the number in `port` is not the one
    // obtained.
    galeries::journal("Écoute sur " + (ipv6 ? "[" + hote + "]" : hote) + ":" +
                      std::to_string(serveur->port()));
    signaleAvertissements(*service->catalogue());
    for (const auto& ligne : service->etatAuDemarrage())
        galeries::journal(ligne);

    // Sent once the port is taken, the gallery read and the storage open, so that systemd does not
    // count the service as started when one of these has failed.
    galeries::notifieSystemd("READY=1");

    // Tells the gardien that tourne() has returned. Atomic because this thread writes it while the
    // other reads it.
    std::atomic<bool> fini{false};
    // This thread has two phases, told apart by `limite`: at its maximum no stop has been asked
    // and the thread sleeps in sigwait(); afterwards it watches for the end of the requests, the
    // deadline and a second signal. It uses main()'s variables by reference, so it must be joined
    // before they are destroyed.
    std::thread gardien([&] {
        galeries::nommeFil("signaux");
        using Horloge = std::chrono::steady_clock;
        // Past the delay given to the requests, plus a margin for the last writes.
        auto limite = Horloge::time_point::max();
        for (;;) {
            int signal = 0;
            // In the stopping phase the thread may not sleep without limit: the end of tourne()
            // shows in `fini`, which wakes nobody, and the deadline has to be noticed too.
            if (limite != Horloge::time_point::max()) {
                // The normal end, looked at before the deadline so that a server that has just
                // finished is not reported as forced to stop.
                if (fini)
                    return;
                if (Horloge::now() >= limite) {
                    galeries::journal("Arrêt forcé : des requêtes n'ont pas fini à temps.");
                    // _Exit() runs no destructors, so nothing waits for the threads still busy,
                    // but the log's own thread is not wound up either: without this call the lines
                    // still queued, the one just added included, could be lost.
                    galeries::videJournal();
                    std::_Exit(1);
                }
                // A tenth of a second: `fini` and the deadline are looked at about ten times a
                // second, while a signal ends the wait at once.
                const timespec attente{0, 100'000'000};
                signal = sigtimedwait(&signaux, nullptr, &attente);
                // A negative result means the time ran out or the wait was interrupted. A SIGHUP
                // that comes during the stop is used up here without a rescan.
                if (signal < 0 || signal == SIGHUP)
                    continue;
                galeries::journal("Second signal d'arrêt : arrêt immédiat.");
                galeries::videJournal();
                std::_Exit(1);
            }
            // The result is an error number, not the signal, which is written to the second
            // argument; after an error the loop simply waits again.
            if (sigwait(&signaux, &signal) != 0)
                continue;
            if (signal != SIGHUP) {
                galeries::journal("Arrêt demandé.");
                galeries::notifieSystemd("STOPPING=1");
                // Called from this thread while main() is held in tourne(), so arrete() has to
                // work across threads. The loop then goes on instead of waiting here, to stay able
                // to hear a second signal.
                serveur->arrete();
                // With the default --delai-arret the limit falls 5 + 3 = 8 seconds after the stop
                // was asked; with 0 it is still 3 seconds away.
                limite =
                    Horloge::now() + std::chrono::seconds(o.delaiArret) + std::chrono::seconds(3);
                continue;
            }
            // systemd then holds the service as reloading until the READY=1 at the end of the
            // loop, which is why that one is sent after a failure as well as after a success.
            galeries::notifieSystemd("RELOADING=1");
            try {
                // The new catalogue is built aside on this thread: requests keep reading the one
                // in service until remplace() is called.
                galeries::Catalogue relu = [&] {
                    // The one in service, to take unchanged files' texts from; let go before
                    // the swap so that it is freed there.
                    const auto avant = service->catalogue();
                    // `avant` keeps the old catalogue alive for as long as its pointer is in use
                    // here. With --relecture-complete both this pointer and the watch are null, so
                    // nothing is taken over and no folder is skipped.
                    return galeries::lisGalerie(o.galerie,
                                                o.relectureComplete ? nullptr : avant.get(),
                                                std::chrono::seconds(2), surveillance.get());
                }();
                // Put together before the catalogue is moved into the Service, as its counters may
                // not be relied on after that.
                const std::string lus =
                    "Fichiers de dessin : " + std::to_string(relu.fichiersLus) + " lus, " +
                    std::to_string(relu.fichiersRepris) +
                    " repris tels quels ; dossiers : " + std::to_string(relu.dossiersListes) +
                    " relus, " + std::to_string(relu.dossiersRepris) + " inchangés.";
                const std::string index = service->remplace(std::move(relu));
                galeries::journal("Galerie relue.");
                galeries::journal(lus);
                // Asked of the Service again, so these are the warnings and totals of the
                // catalogue just put in place.
                signaleAvertissements(*service->catalogue());
                galeries::journal(index);
            } catch (const std::exception& e) {
                // An exception that left the thread's function would end the process through
                // std::terminate(): caught here, a gallery that cannot be read costs one log line
                // and the next SIGHUP may try again.
                galeries::journal("Galerie non relue, l'ancienne reste en service : " +
                                  std::string(e.what()));
            }
            galeries::notifieSystemd("READY=1");
        }
    });
    // The gardien is already running, so a signal may be handled, and arrete() called, before
    // tourne() has begun.
    galeries::Aiguillage aiguillage(*service, true, o.journalComplet);
    // The settings of the Aiguillage are made before tourne(), since from then on the network and
    // worker threads call it at the same time.
    aiguillage.reglePlan(o.adressePublique, static_cast<std::size_t>(o.adressesParPlan));
    aiguillage.limiteLesPages(o.pagesParSeconde);
    // Holds main() until the server has stopped; `aiguillage` is the one Traitant that all
    // requests go to.
    serveur->tourne(aiguillage);
    // Must come before join(): without it the gardien would wait for its deadline and end a clean
    // stop with code 1.
    fini = true;
    gardien.join();
    // After join(), so that the gardien's last lines are written too.
    galeries::videJournal();
    return 0;
}
