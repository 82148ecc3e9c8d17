#include "serveurreel.h"

#include "testmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

ServeurReel::ServeurReel() {
    QDir(dossier_.path()).mkpath(QStringLiteral("galerie"));
}

ServeurReel::~ServeurReel() {
    arrete();
}

void ServeurReel::ajouteDessin(const QString& categorie, const QString& sousCategorie, int n,
                               const QString& texte) {
    const QString dossier =
        dossier_.filePath(QStringLiteral("galerie/%1/%2").arg(categorie, sousCategorie));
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

bool ServeurReel::demarre() {
    processus_ = std::make_unique<QProcess>();
    port_ = lanceGaleriesServeur(
        *processus_,
        {QStringLiteral("--galerie"), dossier_.filePath(QStringLiteral("galerie")),
         QStringLiteral("--base"), dossier_.filePath(QStringLiteral("base.sqlite"))},
        &erreur);
    return port_ != 0;
}

void ServeurReel::arrete() {
    if (!processus_)
        return;
    processus_->terminate();
    if (!processus_->waitForFinished(10000))
        processus_->kill();
    processus_.reset();
}
