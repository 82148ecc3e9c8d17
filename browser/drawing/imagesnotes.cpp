// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/imagesnotes.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmapCache>

namespace imagesnotes {

// Keeps decoded pictures in Qt's application-wide pixmap cache, under a key that changes with the
// file's size or time. A failed read is not stored, so the next call tries again; erreur is left
// untouched on success.
QPixmap lit(const QString& chemin, QString& erreur) {
    const QFileInfo fichier(chemin);
    const QString cle = QStringLiteral("imagesnotes:") + chemin + QLatin1Char(':') +
                        QString::number(fichier.size()) + QLatin1Char(':') +
                        QString::number(fichier.lastModified().toMSecsSinceEpoch());
    QPixmap image;
    // A missing file skips the cache and goes to the reader, whose failure fills erreur.
    if (fichier.exists() && QPixmapCache::find(cle, &image))
        return image;
    QImageReader lecteur(chemin);
    image = QPixmap::fromImage(lecteur.read());
    if (image.isNull())
        erreur = lecteur.errorString();
    else
        QPixmapCache::insert(cle, image);
    return image;
}

} // namespace imagesnotes
