// SPDX-License-Identifier: GPL-3.0-or-later
// A gallery server that misbehaves on purpose, on 127.0.0.1: it never answers, cuts the
// connection mid-answer, answers with an error status, redirects to itself, streams a huge
// body, a header or interim answers without end, or sends whatever bytes the test gives; or,
// as a proxy, opens the tunnel a CONNECT asks for.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

class ServeurHostile : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        Silence,       // reads the request and never says a word
        Coupure,       // announces a body, sends part of it, then resets the connection
        Statut,        // the status and body set by definitStatut
        Redirection,   // 302 to the very same address, forever
        Enorme,        // 200 and a body of `taille` bytes, written as the client takes it
        Corps,         // 200 and the body set by definitCorps
        Goutte,        // 200 and the body set by definitGoutte, one byte at a time
        EnteteSansFin, // a status line, then one header line that never ends
        Interims,      // "102 Processing" answers, one after the other, forever
        Tunnel,        // a proxy: CONNECT answered 200, then the bytes relayed to definitTunnel's
        Socks,         // a SOCKS5 proxy without login, relaying to definitTunnel's port
    };

    explicit ServeurHostile(QObject* parent = nullptr);

    void definitMode(Mode mode) { mode_ = mode; }
    void definitStatut(int statut, const QByteArray& corps);
    void definitCorps(const QByteArray& corps);
    // Size of the Enorme body; it is made of `motif` repeated (the last copy cut short).
    void definitEnorme(qint64 taille, const QByteArray& motif);
    // A body sent one byte every `intervalle` ms: never silent for long, never done soon.
    void definitGoutte(const QByteArray& corps, int intervalle);
    // Part of the body sent before the reset in Coupure mode.
    void definitCoupure(const QByteArray& debut, qint64 tailleAnnoncee);

    // Where the Tunnel (or Socks) mode's connection goes, whatever it asks for.
    void definitTunnel(quint16 port, Mode mode = Mode::Tunnel) {
        mode_ = mode;
        portTunnel_ = port;
    }

    QString hote() const;
    // The queries of the requests received; as a SOCKS proxy, "socks " and the address asked.
    QStringList requetes() const { return requetes_; }
    qint64 octetsEnvoyes() const { return envoyes_; }
    // Connections still held open by the server.
    int connexionsOuvertes() const;

private:
    void sert(QTcpSocket* s);
    void envoieSuite(QTcpSocket* s);
    // One more piece of the endless answers, as the client takes them.
    void envoieSansFin(QTcpSocket* s);
    // The SOCKS5 greeting and request, read as they come; then the relay.
    void sertSocks(QTcpSocket* s);
    // From then on, the bytes between `s` and definitTunnel's port; `debut` sent on once
    // connected, `reponse` to `s` then.
    void relaie(QTcpSocket* s, const QByteArray& reponse, const QByteArray& debut);
    static void reinitialise(QTcpSocket* s);

    QTcpServer serveur_;
    Mode mode_ = Mode::Silence;
    int statut_ = 500;
    QByteArray corps_;
    QByteArray motif_ = "x";
    qint64 taille_ = 0;
    qint64 annonce_ = 0;
    int intervalle_ = 1000;
    quint16 portTunnel_ = 0;
    qint64 envoyes_ = 0;
    QStringList requetes_;
};
