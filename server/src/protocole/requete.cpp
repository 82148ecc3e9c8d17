#include "protocole/requete.h"

#include "cp1252.h"

namespace galeries {

namespace {
int valeurHexa(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

std::optional<std::string> decodeOctets(std::string_view valeur) {
    std::string sortie;
    sortie.reserve(valeur.size());
    for (std::size_t i = 0; i < valeur.size(); ++i) {
        if (valeur[i] != '%') {
            sortie += valeur[i];
            continue;
        }
        if (i + 2 >= valeur.size())
            return std::nullopt;
        const int haut = valeurHexa(valeur[i + 1]);
        const int bas = valeurHexa(valeur[i + 2]);
        if (haut < 0 || bas < 0)
            return std::nullopt;
        sortie += static_cast<char>(haut * 16 + bas);
        i += 2;
    }
    return sortie;
}

const std::string* Parametres::cherche(const std::string& nom) const {
    const auto it = valeurs.find(nom);
    return it == valeurs.end() ? nullptr : &it->second;
}

Parametres analyseRequete(std::string_view requete) {
    Parametres p;
    pourChaqueMorceau(requete, [&p](std::string_view morceau) {
        if (morceau.empty())
            return true;
        const std::size_t egal = morceau.find('=');
        if (egal == std::string_view::npos) {
            p.erreur = "paramètre sans valeur";
            return false;
        }
        const auto nom = decodeOctets(morceau.substr(0, egal));
        const auto valeur = decodeOctets(morceau.substr(egal + 1));
        if (!nom || !valeur) {
            p.erreur = "codage %XX incorrect";
            return false;
        }
        if (nom->empty()) {
            p.erreur = "paramètre sans nom";
            return false;
        }
        const std::string nomUtf8 = cp1252::versUtf8(*nom);
        if (!p.valeurs.emplace(nomUtf8, cp1252::versUtf8(*valeur)).second) {
            p.erreur = "paramètre en double : " + nomUtf8;
            return false;
        }
        return true;
    });
    return p;
}

} // namespace galeries
