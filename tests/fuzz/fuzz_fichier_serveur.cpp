// SPDX-License-Identifier: GPL-3.0-or-later
// galeries-serveur's resolution of the names a request gives (drawing file, sub-category),
// then the whole command as the server answers it, on a small gallery held in memory.
#include "galerie/catalogue.h"
#include "protocole/service.h"
#include "stockage/sqlite/basesqlite.h"
#include "verifie.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {
using namespace galeries;

Catalogue petiteGalerie() {
    Catalogue c;
    Categorie a{"Animaux", {}};
    SousCategorie chats{"Chats", "Animaux/Chats", {}};
    chats.dessins = {Dessin{0, "Animaux/Chats/0.txt", "zéro\n"},
                     Dessin{7, "Animaux/Chats/7.txt", " /\\_/\\\n( o.o )\n"},
                     Dessin{1234, "Animaux/Chats/1234.txt", "|a|b|[F]c\n"}};
    a.sous.push_back(chats);
    a.sous.push_back(SousCategorie{"Chiens", "Animaux/Chiens", {}});
    c.categories.push_back(a);
    c.categories.push_back(Categorie{"Vide", {}});
    c.indexe();
    return c;
}

struct Monde {
    Catalogue catalogue = petiteGalerie();
    std::string chemin;
    std::unique_ptr<BaseSqlite> base;
    std::unique_ptr<Service> service;
    Monde() {
        // In shared memory: the base writes with synchronous=FULL.
        const std::filesystem::path dossier = std::filesystem::exists("/dev/shm")
                                                  ? "/dev/shm"
                                                  : std::filesystem::temp_directory_path();
        chemin = (dossier / ("fuzz-galeries-" + std::to_string(::getpid()) + ".sqlite")).string();
        std::filesystem::remove(chemin);
        base = std::make_unique<BaseSqlite>(chemin, 1);
        // Every input comes from one address: no limit, so that each one reaches the base.
        service = std::make_unique<Service>(*base, petiteGalerie(), LimitesCommentaires{0, 0});
    }
    ~Monde() {
        service.reset();
        base.reset();
        for (const char* fin : {"", "-wal", "-shm", "-recherche"})
            std::filesystem::remove(chemin + fin);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    static Monde monde;
    const std::string_view nom(reinterpret_cast<const char*>(donnees), taille);

    if (const Dessin* d = monde.catalogue.dessin(nom)) {
        // Only a name of a drawing of the gallery resolves, and only to a drawing of its own
        // sub-category.
        VERIFIE(nom.size() <= kLongueurMaxNom);
        const std::string_view id = nom.substr(0, nom.rfind('/'));
        VERIFIE(d->fichier.compare(0, id.size(), id) == 0 && d->fichier[id.size()] == '/');
    }
    if (const SousCategorie* sc = monde.catalogue.sousCategorie(nom))
        VERIFIE(sc->id == nom);
    const std::string public_ = nomPublic(nom);
    VERIFIE(!public_.empty() && public_.find(':') == std::string::npos &&
            public_.find(',') == std::string::npos);
    const std::string dessin = texteDessin(nom);
    VERIFIE(dessin.find('\r') == std::string::npos || nom.find('\r') != std::string_view::npos);

    // The whole command: an answer or a clear refusal of the query. 503 means the base
    // failed, which a base in memory never should.
    const Reponse r = monde.service->traite(Requete(nom), "127.0.0.1", 1700000000);
    VERIFIE(r.statut == 200 || r.statut == 400 || r.statut == 404);
    return 0;
}
