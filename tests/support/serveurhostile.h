// A gallery server that misbehaves on purpose, on 127.0.0.1: it never answers, cuts the
// connection mid-answer, answers with an error status, redirects to itself, streams a huge
// body or sends whatever bytes the test gives.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

class ServeurHostile : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        Silence,     // reads the request and never says a word
        Coupure,     // announces a body, sends part of it, then resets the connection
        Statut,      // the status and body set by definirStatut
        Redirection, // 302 to the very same address, forever
        Enorme,      // 200 and a body of `taille` bytes, written as the client takes it
        Corps,       // 200 and the body set by definirCorps
    };

    explicit ServeurHostile(QObject* parent = nullptr);

    void definirMode(Mode mode) { m_mode = mode; }
    void definirStatut(int statut, const QByteArray& corps);
    void definirCorps(const QByteArray& corps);
    // Size of the Enorme body; it is made of `motif` repeated (the last copy cut short).
    void definirEnorme(qint64 taille, const QByteArray& motif);
    // Part of the body sent before the reset in Coupure mode.
    void definirCoupure(const QByteArray& debut, qint64 tailleAnnoncee);

    QString hote() const;
    QStringList requetes() const { return m_requetes; }
    qint64 octetsEnvoyes() const { return m_envoyes; }
    // Connections still held open by the server.
    int connexionsOuvertes() const;

private:
    void servir(QTcpSocket* s);
    void envoieSuite(QTcpSocket* s);
    static void reinitialise(QTcpSocket* s);

    QTcpServer m_serveur;
    Mode m_mode = Mode::Silence;
    int m_statut = 500;
    QByteArray m_corps;
    QByteArray m_motif = "x";
    qint64 m_taille = 0;
    qint64 m_annonce = 0;
    qint64 m_envoyes = 0;
    QStringList m_requetes;
};
