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

quint16 lanceGaleriesServeur(QProcess& processus, const QStringList& arguments, QString* erreur) {
    demarreGaleriesServeur(processus, arguments);
    return attendsEcoute(processus, erreur);
}

void demarreGaleriesServeur(QProcess& processus, const QStringList& arguments) {
    processus.start(lumenar::test::dossierBinaires() + QStringLiteral("/galeries-serveur"),
                    arguments +
                        QStringList{QStringLiteral("--ecoute"), QStringLiteral("127.0.0.1:0")});
}

quint16 attendsEcoute(QProcess& processus, QString* erreur) {
    if (!processus.waitForStarted()) {
        *erreur = processus.errorString();
        return 0;
    }
    const QByteArray marque = QStringLiteral("Écoute sur 127.0.0.1:").toUtf8();
    QByteArray sortie;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000 && processus.state() == QProcess::Running) {
        processus.waitForReadyRead(100);
        sortie += processus.readAllStandardError();
        const qsizetype fin = sortie.indexOf('\n');
        if (fin < 0)
            continue;
        if (!sortie.startsWith(marque))
            break; // the listening line must come first
        const quint16 port = sortie.mid(marque.size(), fin - marque.size()).trimmed().toUShort();
        if (port == 0)
            break;
        return port;
    }
    *erreur = QString::fromUtf8(sortie);
    return 0;
}

bool ServeurReel::demarrer() {
    m_processus = std::make_unique<QProcess>();
    m_port = lanceGaleriesServeur(
        *m_processus,
        {QStringLiteral("--galerie"), m_dossier.filePath(QStringLiteral("galerie")),
         QStringLiteral("--base"), m_dossier.filePath(QStringLiteral("base.sqlite"))},
        &erreur);
    return m_port != 0;
}

void ServeurReel::arreter() {
    if (!m_processus)
        return;
    m_processus->terminate();
    if (!m_processus->waitForFinished(10000))
        m_processus->kill();
    m_processus.reset();
}
