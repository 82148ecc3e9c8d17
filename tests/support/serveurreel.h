// The real galeries-serveur on a free loopback port, on a gallery the test writes.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// Starts galeries-serveur with `arguments` plus "--ecoute 127.0.0.1:0" and waits for its first
// line, "Écoute sur 127.0.0.1:PORT": the port, or 0 with the reason in `erreur`.
quint16 lanceGaleriesServeur(QProcess& processus, const QStringList& arguments, QString* erreur);
// The same in two steps, so that several servers can be started at once: the process is
// started, then its first line awaited.
void demarreGaleriesServeur(QProcess& processus, const QStringList& arguments);
quint16 attendsEcoute(QProcess& processus, QString* erreur);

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
