// The real galeries-serveur on a free loopback port, on a gallery the test writes.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class ServeurReel {
public:
    ServeurReel();
    ~ServeurReel();

    // Writes a drawing file galerie/<categorie>/<sousCategorie>/<n>.txt (UTF-8).
    void ajouteDessin(const QString& categorie, const QString& sousCategorie, int n,
                      const QString& texte);
    // Starts the server; false (with the reason in `erreur`) when it does not listen.
    bool demarrer();
    void arreter();

    QString hote() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    QString erreur;

private:
    QTemporaryDir m_dossier;
    std::unique_ptr<QProcess> m_processus;
    quint16 m_port = 0;
};
