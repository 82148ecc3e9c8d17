// SPDX-License-Identifier: GPL-3.0-or-later
// An HTTP answer from an unknown server, read by the browser's own client: whatever the
// bytes, reading them whole or in pieces gives the same answer, and the body is never more
// than what came.
#include "transport/lecturehttp.h"
#include "verifie.h"

#include <cstddef>
#include <cstdint>

namespace {
struct Lu {
    LectureHttp::Etat etat;
    LectureHttp::Defaut defaut;
    int statut;
    QByteArray corps, location;
    bool reutilisable;
};

Lu lit(QByteArrayView octets, qsizetype pas, bool fin) {
    LectureHttp l;
    QByteArray corps;
    for (qsizetype i = 0; i < octets.size(); i += pas)
        l.lit(octets.sliced(i, std::min(pas, octets.size() - i)), [&](QByteArrayView b) {
            corps += b;
            return true;
        });
    if (fin)
        l.finDeConnexion();
    return {l.etat(), l.defaut(), l.statut(), corps, l.location(), l.connexionReutilisable()};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    if (taille == 0)
        return 0;
    // The first byte chooses the pieces' size and whether the connection ends.
    const qsizetype pas = 1 + donnees[0] % 13;
    const bool fin = donnees[0] & 0x80;
    const QByteArrayView octets(reinterpret_cast<const char*>(donnees) + 1, qsizetype(taille - 1));
    const Lu entier = lit(octets, std::max<qsizetype>(1, octets.size()), fin);
    const Lu morceaux = lit(octets, pas, fin);
    VERIFIE(entier.etat == morceaux.etat && entier.statut == morceaux.statut);
    VERIFIE(entier.defaut == morceaux.defaut);
    VERIFIE(entier.corps == morceaux.corps && entier.location == morceaux.location);
    VERIFIE(entier.reutilisable == morceaux.reutilisable);
    VERIFIE(entier.corps.size() <= octets.size());
    if (fin)
        VERIFIE(entier.etat == LectureHttp::Etat::Fini || entier.etat == LectureHttp::Etat::Erreur);
    return 0;
}
