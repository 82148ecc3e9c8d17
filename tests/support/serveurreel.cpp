#include "serveurreel.h"

#include "testmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

ServeurReel::ServeurReel() {
    QDir(m_dossier.path()).mkpath(QStringLiteral("galerie"));
}

ServeurReel::~ServeurReel() {
    arreter();
}

void ServeurReel::ajouteDessin(const QString& categorie, const QString& sousCategorie, int n,
                               const QString& texte) {
    const QString dossier =
        m_dossier.filePath(QStringLiteral("galerie/%1/%2").arg(categorie, sousCategorie));
    QDir().mkpath(dossier);
    QFile f(dossier + QStringLiteral("/%1.txt").arg(n));
    if (f.open(QIODevice::WriteOnly))
        f.write(texte.toUtf8());
}

bool ServeurReel::demarrer() {
    m_processus = std::make_unique<QProcess>();
    m_processus->start(lumenar::test::dossierBinaires() + QStringLiteral("/galeries-serveur"),
                       {QStringLiteral("--galerie"), m_dossier.filePath(QStringLiteral("galerie")),
                        QStringLiteral("--base"), m_dossier.filePath(QStringLiteral("base.sqlite")),
                        QStringLiteral("--ecoute"), QStringLiteral("127.0.0.1:0")});
    if (!m_processus->waitForStarted()) {
        erreur = m_processus->errorString();
        return false;
    }
    const QByteArray marque = QStringLiteral("Écoute sur 127.0.0.1:").toUtf8();
    QByteArray sortie;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000 && m_processus->state() == QProcess::Running) {
        m_processus->waitForReadyRead(100);
        sortie += m_processus->readAllStandardError();
        const qsizetype i = sortie.indexOf(marque);
        const qsizetype fin = i < 0 ? -1 : sortie.indexOf('\n', i);
        if (fin > 0) {
            m_port = sortie.mid(i + marque.size(), fin - i - marque.size()).trimmed().toUShort();
            return m_port != 0;
        }
    }
    erreur = QString::fromUtf8(sortie);
    return false;
}

void ServeurReel::arreter() {
    if (!m_processus)
        return;
    m_processus->terminate();
    if (!m_processus->waitForFinished(10000))
        m_processus->kill();
    m_processus.reset();
}
