// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport/lecturehttp.h"

#include <QList>

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

namespace {

// A number written only with digits; -1 otherwise or past `max`.
qint64 nombre(QByteArrayView t, int base, qint64 max) {
    if (t.isEmpty())
        return -1;
    qint64 n = 0;
    for (char c : t) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            return -1;
        // Tested before multiplying, so n never overflows. With base 10 and max 999, 99 followed
        // by 9 passes (990 / 10 = 99) and gives 999, while 100 followed by any digit is refused.
        if (n > (max - v) / base)
            return -1;
        n = n * base + v;
    }
    return n;
}

// Whether a header's name is `attendu` (lower case), whatever the case of its ASCII letters.
bool nomEst(QByteArrayView nom, QByteArrayView attendu) {
    if (nom.size() != attendu.size())
        return false;
    for (qsizetype i = 0; i < nom.size(); ++i) {
        const char c = nom[i];
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != attendu[i])
            return false;
    }
    return true;
}

} // namespace

// Accepts the answer cut at any point. The loop goes back and forth between header blocks and
// body, because an interim answer, the real one and its body may share one piece; it stops once
// the state is neither Entete nor Corps.
void LectureHttp::lit(QByteArrayView octets, const Corps& corps) {
    if (octets.isEmpty())
        return;
    recu_ = true;
    while (!octets.isEmpty() && (etat_ == Etat::Entete || etat_ == Etat::Corps)) {
        if (etat_ == Etat::Corps) {
            litCorps(octets, corps);
            continue;
        }
        // What this block may take: the answer's blocks share one bound.
        const qsizetype reste = std::max<qsizetype>(0, enteteMax_ - enteteLus_);
        // A block whole in one piece, as it nearly always comes, is read where it lies.
        if (entete_.isEmpty()) {
            // The four extra bytes leave room for the blank line's ending, so the block itself may
            // fill `reste` exactly.
            const std::string_view v(octets.data(),
                                     std::size_t(std::min(octets.size(), reste + 4)));
            const std::size_t f = v.find("\r\n\r\n");
            const qsizetype fin = f == std::string_view::npos ? -1 : qsizetype(f);
            if (fin >= 0) {
                enteteLus_ += fin + 4;
                // The block is passed with the line ending of its last header but without the
                // empty line.
                if (!litEntete(octets.first(fin + 2)))
                    return echoue();
                octets = octets.sliced(fin + 4);
                continue;
            }
        }
        const qsizetype avant = entete_.size();
        entete_.append(octets.first(std::min(octets.size(), reste + 4 - avant)));
        // The block's end may straddle two pieces: looked for from just before the new bytes.
        const qsizetype fin = entete_.indexOf("\r\n\r\n", std::max<qsizetype>(0, avant - 3));
        if (fin < 0) {
            // The bound is reached without an end: waiting for more would let the block grow
            // without limit.
            if (entete_.size() >= reste + 4)
                return echoue(Defaut::EnteteTropGrand);
            octets = {};
            break;
        }
        // Only this piece's share is skipped: with 50 bytes already held and the end found at 60,
        // 64 - 50 = 14 bytes of it belonged to the block.
        octets = octets.sliced(fin + 4 - avant);
        enteteLus_ += fin + 4;
        entete_.truncate(fin + 2);
        if (!litEntete(entete_))
            return echoue();
        entete_.clear();
    }
    // Bytes past the answer's end are not read, only flagged.
    if (etat_ == Etat::Fini && !octets.isEmpty())
        surplus_ = true;
}

// Reads the status line, then the headers, and chooses from them how the body is delimited and the
// next state. Returns false when the block cannot be relied on. Fields are reset first, since an
// interim answer may have filled them.
bool LectureHttp::litEntete(QByteArrayView bloc) {
    // Read through views of the block: a copy for each line and each name cost more than the
    // rest of a short request.
    const qsizetype finPremiere = bloc.indexOf('\n');
    const QByteArrayView premiere = (finPremiere < 0 ? bloc : bloc.first(finPremiere)).trimmed();
    // "HTTP/1.x NNN reason"
    if (premiere.size() < 12 || !premiere.startsWith("HTTP/1.") || premiere[8] != ' ' ||
        (premiere[7] != '0' && premiere[7] != '1') || (premiere.size() > 12 && premiere[12] != ' '))
        return false;
    // In "HTTP/1.1 200 OK" the minor version is at 7, the code at 9 to 11 and the reason from 13.
    // "HTTP/1.1 200" with no reason is accepted.
    const qint64 code = nombre(premiere.sliced(9, 3), 10, 999);
    if (code < 100)
        return false;
    statut_ = int(code);
    raison_ = premiere.size() > 13 ? premiere.sliced(13).trimmed().toByteArray() : QByteArray();
    // HTTP/1.1 keeps the connection unless told otherwise, 1.0 closes it; a Connection header
    // below may overrule either.
    garde_ = premiere[7] == '1';
    location_.clear();
    codage_.clear();
    basic_ = false;
    bool morceaux = false;
    qint64 longueur = -1;
    qsizetype debut = finPremiere < 0 ? bloc.size() : finPremiere + 1;
    while (debut < bloc.size()) {
        qsizetype fin = bloc.indexOf('\n', debut);
        if (fin < 0)
            fin = bloc.size();
        const QByteArrayView ligne = bloc.sliced(debut, fin - debut);
        debut = fin + 1;
        const qsizetype deuxPoints = ligne.indexOf(':');
        // A line with no colon, or with nothing before it, is skipped without failing the answer.
        if (deuxPoints <= 0)
            continue;
        const QByteArrayView nom = ligne.first(deuxPoints).trimmed();
        const QByteArrayView valeur = ligne.sliced(deuxPoints + 1).trimmed();
        if (nomEst(nom, "content-length")) {
            // A sign, a list or a value past 64 bits comes back as -1 and refuses the answer; the
            // same length repeated is accepted.
            const qint64 n = nombre(valeur, 10, std::numeric_limits<qint64>::max());
            // Two lengths that differ leave the body's end unknown.
            if (n < 0 || (longueur >= 0 && n != longueur))
                return false;
            longueur = n;
        } else if (nomEst(nom, "transfer-encoding")) {
            morceaux = morceaux || valeur.toByteArray().toLower().contains("chunked");
        } else if (nomEst(nom, "connection")) {
            // Each token of the list is tried and the last one recognised wins: "keep-alive,
            // close" ends with garde_ false.
            for (qsizetype i = 0; i <= valeur.size();) {
                qsizetype virgule = valeur.indexOf(',', i);
                if (virgule < 0)
                    virgule = valeur.size();
                const QByteArrayView jeton = valeur.sliced(i, virgule - i).trimmed();
                if (nomEst(jeton, "close"))
                    garde_ = false;
                else if (nomEst(jeton, "keep-alive"))
                    garde_ = true;
                i = virgule + 1;
            }
        } else if (nomEst(nom, "content-encoding")) {
            // Several headers make one list, in the order the codings were applied.
            const QByteArray v = valeur.toByteArray().toLower();
            codage_ = codage_.isEmpty() ? v : codage_ + ", " + v;
        } else if (nomEst(nom, "location")) {
            location_ = valeur.toByteArray();
        } else if (nomEst(nom, "www-authenticate")) {
            // One Basic offer is enough, even among several headers proposing other schemes.
            basic_ = basic_ || valeur.toByteArray().toLower().startsWith("basic");
        }
    }
    // Chunked framing takes precedence over a Content-Length, so the announced length is then
    // reported as unknown.
    longueur_ = morceaux ? -1 : longueur;
    if (statut_ < 200) {
        // An interim answer: the real one follows, after a few at most.
        if (++interims_ > kInterimsMax) {
            echoue(Defaut::TropDInterims);
            return false;
        }
        // Back to waiting for a header block, while enteteLus_ keeps its total: interim answers
        // use up the same bound.
        statut_ = 0;
        raison_.clear();
        etat_ = Etat::Entete;
        return true;
    }
    // These answers have no body whatever their headers announce, so a 204 with a length of 10
    // ends here. After a tunnel's 2xx, the bytes that follow belong to the tunnel.
    if (statut_ == 204 || statut_ == 304 || (tunnel_ && statut_ < 300)) {
        etat_ = Etat::Fini;
    } else if (morceaux) {
        cadre_ = Cadre::Morceaux;
        morceau_ = Morceau::Taille;
        etat_ = Etat::Corps;
    } else if (longueur >= 0) {
        cadre_ = Cadre::Longueur;
        reste_ = longueur;
        // A zero length must finish at once, as no body byte may ever come to trigger litCorps().
        etat_ = longueur == 0 ? Etat::Fini : Etat::Corps;
    } else {
        cadre_ = Cadre::JusquALaFin;
        // Only the closing marks the end of such a body, so the connection cannot serve again.
        garde_ = false;
        etat_ = Etat::Corps;
    }
    return true;
}

// Returns true only for a complete line. Otherwise what was read stays in `ligne`, and the caller
// must pass the same array with the next piece.
bool LectureHttp::litLigne(QByteArrayView& octets, QByteArray& ligne) {
    constexpr qsizetype kLigneMax = 4096;
    const qsizetype fin = octets.indexOf('\n');
    // No more than the bound is kept of a line that has no end.
    ligne.append(octets.first(std::min(fin < 0 ? octets.size() : fin,
                                       std::max<qsizetype>(0, kLigneMax + 1 - ligne.size()))));
    octets = fin < 0 ? QByteArrayView() : octets.sliced(fin + 1);
    // One byte beyond the bound is kept above, precisely so that an overlong line can be told from
    // one of 4096.
    if (ligne.size() > kLigneMax) {
        echoue();
        return false;
    }
    if (fin < 0)
        return false;
    // A line ended by a bare LF is accepted as well.
    if (ligne.endsWith('\r'))
        ligne.chop(1);
    return true;
}

void LectureHttp::litCorps(QByteArrayView& octets, const Corps& corps) {
    // Hands on the first n bytes, then removes them from the caller's view, even after a refusal,
    // so the loops always advance.
    const auto donne = [&](qsizetype n) {
        if (!corps(octets.first(n)))
            echoue(Defaut::CorpsRefuse);
        octets = octets.sliced(n);
    };
    if (cadre_ == Cadre::JusquALaFin)
        return donne(octets.size());
    if (cadre_ == Cadre::Longueur) {
        // The minimum is taken in 64 bits before narrowing, since reste_ may exceed what a
        // qsizetype holds on a 32-bit platform.
        const qsizetype n = qsizetype(std::min<qint64>(reste_, octets.size()));
        reste_ -= n;
        donne(n);
        // The state is tested so that a refusal of the very last bytes is not turned into a normal
        // end.
        if (reste_ == 0 && etat_ == Etat::Corps)
            etat_ = Etat::Fini;
        return;
    }
    // Follows the chunks across pieces. "5", "hello", an empty line, "0" and an empty line go
    // through Taille, Donnees, FinDonnees, Taille and Remorques, then Fini.
    while (!octets.isEmpty() && etat_ == Etat::Corps) {
        if (morceau_ == Morceau::Donnees) {
            const qsizetype n = qsizetype(std::min<qint64>(reste_, octets.size()));
            reste_ -= n;
            donne(n);
            if (reste_ == 0)
                morceau_ = Morceau::FinDonnees;
            continue;
        }
        if (!litLigne(octets, ligne_))
            return;
        // Empties ligne_ for the next line while keeping this one to examine.
        const QByteArray ligne = std::exchange(ligne_, QByteArray());
        if (morceau_ == Morceau::Taille) {
            // Extensions after ';' are ignored.
            const qsizetype pv = ligne.indexOf(';');
            // "1a;x=1" gives 26. An empty size, a character that is not hexadecimal or a size over
            // 2^40 gives -1 and fails.
            const qint64 taille =
                nombre(QByteArrayView(ligne).first(pv < 0 ? ligne.size() : pv).trimmed(), 16,
                       qint64(1) << 40);
            if (taille < 0)
                return echoue();
            reste_ = taille;
            morceau_ = taille == 0 ? Morceau::Remorques : Morceau::Donnees;
        } else if (morceau_ == Morceau::FinDonnees) {
            // Anything between the data and its line ending means the announced size was wrong.
            if (!ligne.isEmpty())
                return echoue();
            morceau_ = Morceau::Taille;
        } else if (ligne.isEmpty()) {
            etat_ = Etat::Fini; // the trailers end with an empty line
        } else if ((enteteLus_ += ligne.size() + 2) > enteteMax_) {
            // Trailers are headers too, under the same bound.
            return echoue(Defaut::EnteteTropGrand);
        }
    }
}

// Closing completes only a body that had no other end. With 60 bytes received of a Content-Length
// of 100, or a header block cut short, the state becomes Erreur; an answer already finished stays
// so.
void LectureHttp::finDeConnexion() {
    if (etat_ == Etat::Corps && cadre_ == Cadre::JusquALaFin)
        etat_ = Etat::Fini;
    else if (etat_ != Etat::Fini)
        etat_ = Etat::Erreur;
    garde_ = false;
}
