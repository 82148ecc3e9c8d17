// A tiny gallery server on 127.0.0.1 for the tests: it answers each command with a text the
// test sets and records every query string it receives, exactly as it arrived.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QTcpServer>

class ServeurBouchon : public QObject {
    Q_OBJECT
public:
    explicit ServeurBouchon(QObject* parent = nullptr);

    // The answer to every query that starts with `debutRequete` (for instance "aff=cpt&complet=1"
    // or "aff=cat"); the longest matching start wins. Bodies are raw bytes (Windows-1252).
    void definirReponse(const QString& debutRequete, const QByteArray& corps, int statut = 200);
    void effacerReponses() { m_reponses.clear(); }

    quint16 port() const { return m_serveur.serverPort(); }
    // "127.0.0.1:port", the form of the "Serveur" setting.
    QString hote() const;
    QStringList requetes() const { return m_requetes; }
    void effacerRequetes() { m_requetes.clear(); }
    // Queries received whose text starts with `debut`.
    QStringList requetesCommencantPar(const QString& debut) const;

private:
    void servir(QTcpSocket* s);

    struct Reponse {
        QByteArray corps;
        int statut = 200;
    };
    QTcpServer m_serveur;
    QMap<QString, Reponse> m_reponses;
    QStringList m_requetes;
};
