// SPDX-License-Identifier: GPL-3.0-or-later
// One HTTP/1.1 answer read as its bytes come: the status, the few headers a download needs,
// and the body handed on as it arrives, whether sent by length, in chunks or up to the
// connection's end. No socket here, so that any bytes can be tried on it.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

class LectureHttp {
public:
    enum class Etat { Entete, Corps, Fini, Erreur };
    // Receives each piece of the body; false stops the reading (Erreur).
    using Corps = std::function<bool(QByteArrayView)>;

    // The largest header block taken, its closing empty line aside: beyond it the answer is
    // refused.
    static constexpr qsizetype kEnteteMax = 64 * 1024;

    // Takes the bytes received; those of the body go to `corps`.
    void lit(QByteArrayView octets, const Corps& corps);
    // The connection has ended: an answer that runs to it is then complete; any other
    // unfinished one is cut.
    void finDeConnexion();

    Etat etat() const { return etat_; }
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
    void echoue() { etat_ = Etat::Erreur; }

    Etat etat_ = Etat::Entete;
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
