// SPDX-License-Identifier: GPL-3.0-or-later
// One HTTP/1.1 answer read as its bytes come: the status, the few headers a download needs,
// and the body handed on as it arrives, whether sent by length, in chunks or up to the
// connection's end. No socket here, so that any bytes can be tried on it.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <functional>

class LectureHttp {
public:
    enum class Etat { Entete, Corps, Fini, Erreur };
    // Why the reading stopped in Erreur.
    enum class Defaut { Aucun, Illisible, EnteteTropGrand, TropDInterims, CorpsRefuse };
    // Receives each piece of the body; false stops the reading (Erreur).
    using Corps = std::function<bool(QByteArrayView)>;

    // What the header blocks of one answer may take, interim answers' blocks and chunked
    // trailers included: beyond it the answer is refused.
    static constexpr qsizetype kEnteteMax = 64 * 1024;
    // The interim (1xx) answers taken before the real one: a server may send one or two, an
    // endless run of them would keep the reading busy for ever.
    static constexpr int kInterimsMax = 5;

    // `enteteMax`: a smaller bound on the header blocks, when the whole answer must be smaller.
    explicit LectureHttp(qsizetype enteteMax = kEnteteMax)
        : enteteMax_(std::min(enteteMax, kEnteteMax)) {}
    // For the answer to a CONNECT: a 2xx one has no body, the tunnel follows it.
    void definitTunnel() { tunnel_ = true; }

    // Takes the bytes received; those of the body go to `corps`.
    void lit(QByteArrayView octets, const Corps& corps);
    // The connection has ended: an answer that runs to it is then complete; any other
    // unfinished one is cut.
    void finDeConnexion();

    Etat etat() const { return etat_; }
    Defaut defaut() const { return defaut_; }
    qsizetype enteteMax() const { return enteteMax_; }
    int statut() const { return statut_; }
    // The status line's text after the code ("Bad Gateway"), as sent.
    const QByteArray& raison() const { return raison_; }
    // The Content-Encoding of the body, lower case ("gzip"); empty for none.
    const QByteArray& codage() const { return codage_; }
    // The Content-Length announced, -1 when the body is sent otherwise.
    qint64 longueurAnnoncee() const { return longueur_; }
    const QByteArray& location() const { return location_; }
    // Whether the server asks for a user name and password (WWW-Authenticate: Basic).
    bool demandeIdentification() const { return basic_; }
    // Whether the connection can carry another request once this answer is complete.
    bool connexionReutilisable() const { return etat_ == Etat::Fini && garde_ && !surplus_; }
    // Whether any byte of an answer came.
    bool recu() const { return recu_; }

private:
    enum class Cadre { Longueur, Morceaux, JusquALaFin };
    enum class Morceau { Taille, Donnees, FinDonnees, Remorques };
    // The header block without its closing empty line.
    bool litEntete(QByteArrayView bloc);
    void litCorps(QByteArrayView& octets, const Corps& corps);
    bool litLigne(QByteArrayView& octets, QByteArray& ligne);
    void echoue(Defaut d = Defaut::Illisible) {
        etat_ = Etat::Erreur;
        if (defaut_ == Defaut::Aucun)
            defaut_ = d;
    }

    Etat etat_ = Etat::Entete;
    Defaut defaut_ = Defaut::Aucun;
    qsizetype enteteMax_;
    // What the answer's header blocks took so far, and how many interim answers came.
    qsizetype enteteLus_ = 0;
    int interims_ = 0;
    bool tunnel_ = false;
    QByteArray entete_;
    int statut_ = 0;
    QByteArray raison_;
    QByteArray codage_;
    qint64 longueur_ = -1;
    QByteArray location_;
    bool basic_ = false;
    bool garde_ = true;
    bool surplus_ = false;
    bool recu_ = false;
    Cadre cadre_ = Cadre::JusquALaFin;
    qint64 reste_ = 0;
    Morceau morceau_ = Morceau::Taille;
    QByteArray ligne_;
};
