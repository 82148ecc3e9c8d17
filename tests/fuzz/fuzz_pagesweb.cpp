// SPDX-License-Identifier: GPL-3.0-or-later
// galeries-serveur's web pages for whatever address a visitor types, and the markup of a
// comment as the page renders it. The gallery lives in memory, its base and search index in
// a private temporary folder, removed at the end.
#include "cp1252.h"
#include "galerie/catalogue.h"
#include "stockage/sqlite/basesqlite.h"
#include "verifie.h"
#include "web/pagesweb.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace {
using namespace galeries;

// The base's search index is a file beside the base: an in-memory base would put it in the
// current folder.
struct DossierTemporaire {
    std::filesystem::path chemin;
    DossierTemporaire() {
        std::string modele = (std::filesystem::temp_directory_path() / "fuzz-pagesweb-XXXXXX");
        if (::mkdtemp(modele.data()) == nullptr)
            std::abort();
        chemin = modele;
    }
    ~DossierTemporaire() {
        std::error_code ec;
        std::filesystem::remove_all(chemin, ec);
    }
};

struct Galerie {
    DossierTemporaire dossier;
    Catalogue catalogue;
    std::unique_ptr<BaseSqlite> base =
        std::make_unique<BaseSqlite>((dossier.chemin / "g.sqlite").string(), 1);
    Galerie() {
        Categorie fetes{"Fêtes et saisons", {}};
        SousCategorie noel{"Noël", "Fêtes et saisons/Noël", {}};
        noel.dessins = {Dessin{1, "Fêtes et saisons/Noël/1.txt", "  *\n /_\\\n<\x81&\r"},
                        Dessin{12, "Fêtes et saisons/Noël/12.txt", "</pre><script>\n"}};
        fetes.sous.push_back(noel);
        fetes.sous.push_back(SousCategorie{"Été", "Fêtes et saisons/Été", {}});
        catalogue.categories.push_back(fetes);
        catalogue.indexe();
        base->indexe(catalogue);
        base->commente({"Fêtes et saisons/Noël/1.txt", "<g>Zoé", "<i>joli</s> <script>", 1},
                       "127.0.0.1");
    }
};

// Only our own elements in the markup's output: every "<" opens, every ">" ends, one of them;
// no quote stands unescaped.
bool seulementNosBalises(std::string_view html) {
    for (std::size_t i = 0; i < html.size(); ++i) {
        const char c = html[i];
        if (c == '<') {
            bool connue = false;
            for (const char* b : {"<b>", "<i>", "<u>", "</b>", "</i>", "</u>"})
                connue = connue || html.substr(i).starts_with(b);
            if (!connue)
                return false;
        } else if (c == '>') {
            const std::string_view avant = html.substr(0, i);
            if (!(avant.ends_with("<b") || avant.ends_with("<i") || avant.ends_with("<u") ||
                  avant.ends_with("/b") || avant.ends_with("/i") || avant.ends_with("/u")))
                return false;
        } else if (c == '"' || c == '\'') {
            return false;
        }
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    static Galerie galerie;
    const std::string_view entree(reinterpret_cast<const char*>(donnees), taille);

    const PageWeb p = pageWeb(galerie.catalogue, *galerie.base, entree);
    VERIFIE(p.statut == 200 || p.statut == 301 || p.statut == 404);
    // Text is UTF-8; the favicon is an image.
    VERIFIE(!p.type.starts_with("text/") || cp1252::estUtf8(p.corps));
    if (p.type.starts_with("text/html")) {
        // Whatever the address, nothing of it becomes a script or an attribute of ours.
        VERIFIE(p.corps.find("<script") == std::string::npos);
        VERIFIE(p.corps.find("<pre class=\"dessin\" id=\"dessin\"") == std::string::npos ||
                p.corps.find("&lt;/pre&gt;&lt;script&gt;") != std::string::npos ||
                p.corps.find("&lt;&#129;&amp;&#13;</pre>") != std::string::npos);
    }

    // The same address asked in English by the visitor's Accept-Language, which is read
    // whatever it holds: a language of ours always comes out.
    const PageWeb anglaise = pageWeb(galerie.catalogue, *galerie.base, entree, "en");
    VERIFIE(anglaise.statut == p.statut);
    VERIFIE(!anglaise.type.starts_with("text/") || cp1252::estUtf8(anglaise.corps));
    VERIFIE(langues::langueAcceptee(entree).indice() < langues::table::kLangues);

    // Visitor text through the markup: valid UTF-8 in, valid UTF-8 out, no element but ours.
    if (cp1252::estUtf8(entree)) {
        const std::string html = htmlDesBalises(entree);
        VERIFIE(cp1252::estUtf8(html));
        VERIFIE(seulementNosBalises(html));
    }
    return 0;
}
