// SPDX-License-Identifier: GPL-3.0-or-later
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
    void definitReponse(const QString& debutRequete, const QByteArray& corps, int statut = 200);
    void effaceReponses() { reponses_.clear(); }

    quint16 port() const { return serveur_.serverPort(); }
    // "127.0.0.1:port", the form of the "Serveur" setting.
    QString hote() const;
    QStringList requetes() const { return requetes_; }
    void effaceRequetes() { requetes_.clear(); }
    // The header lines of the last request, as received (request line excluded).
    QList<QByteArray> derniersEntetes() const { return entetes_; }
    // Queries received whose text starts with `debut`.
    QStringList requetesCommencantPar(const QString& debut) const;

private:
    void sert(QTcpSocket* s);

    struct Reponse {
        QByteArray corps;
        int statut = 200;
    };
    QTcpServer serveur_;
    QMap<QString, Reponse> reponses_;
    QStringList requetes_;
    QList<QByteArray> entetes_;
};
