// SPDX-License-Identifier: GPL-3.0-or-later
// The real galeries-serveur on a free loopback port, on a gallery the test writes.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// An answer read whole from a raw socket.
struct ReponseHttp {
    int statut = 0; // 0: no answer
    QByteArray entetes, corps;
};

// Splits what a server sent ("HTTP/1.1 200 OK\r\n…\r\n\r\nbody"); statut 0 when incomplete.
ReponseHttp decoupeHttp(const QByteArray& brut);
// GET `cible` on 127.0.0.1:`port` over a raw socket bound to `source` (a loopback address),
// "Connection: close", so the exact bytes are seen. Gives up when nothing comes for `delaiMs`.
// `entetes`: further header lines, each ending in CR LF.
ReponseHttp getHttp(quint16 port, const QByteArray& cible,
                    const QString& source = QStringLiteral("127.0.0.1"), int delaiMs = 10000,
                    const QByteArray& entetes = {});
// The value of the header field `nom` (any case), empty when absent.
QByteArray champHttp(const ReponseHttp& r, const QByteArray& nom);

// Starts galeries-serveur with `arguments` plus "--ecoute 127.0.0.1:0" and waits for its first
// line, "Écoute sur 127.0.0.1:PORT", at most `delaiMs`: the port, or 0 with the reason in
// `erreur`. What the server wrote after that line, read meanwhile, goes to `suite`.
quint16 lanceGaleriesServeur(QProcess& processus, const QStringList& arguments, QString* erreur,
                             QByteArray* suite = nullptr, int delaiMs = 20000);
// The same in two steps, so that several servers can be started at once: the process is
// started, then its first line awaited.
void demarreGaleriesServeur(QProcess& processus, const QStringList& arguments);
quint16 attendsEcoute(QProcess& processus, QString* erreur, QByteArray* suite = nullptr,
                      int delaiMs = 20000);

class ServeurReel {
public:
    ServeurReel();
    ~ServeurReel();

    // Writes a drawing file galerie/<categorie>/<sousCategorie>/<n>.txt (UTF-8).
    void ajouteDessin(const QString& categorie, const QString& sousCategorie, int n,
                      const QString& texte);
    // Starts the server; false (with the reason in `erreur`) when it does not listen.
    bool demarre();
    void arrete();

    QString hote() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    QString erreur;

private:
    QTemporaryDir dossier_;
    std::unique_ptr<QProcess> processus_;
    quint16 port_ = 0;
};
