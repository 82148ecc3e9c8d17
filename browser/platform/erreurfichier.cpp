// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/erreurfichier.h"

#include <QDir>
#include <QFileDevice>

#include <cerrno>

namespace fichiers {

// Groups errno values under a few error numbers, anything unlisted keeping kAccesChemin; the
// wording comes from the device's own errorString(), so `e` decides the number alone and must
// belong to the same failure.
Erreur erreurFichier(const QFileDevice& f, int e) {
    long numero = erreurs::kAccesChemin;
    switch (e) {
    case EACCES:
    case EPERM:
    case EROFS:
        numero = erreurs::kPermissionRefusee;
        break;
    case ENOSPC:
    case EDQUOT:
        numero = erreurs::kEcritureImpossible;
        break;
    case ENOENT:
        numero = erreurs::kFichierIntrouvable;
        break;
    default:
        break;
    }
    return erreurs::fichier(QDir::toNativeSeparators(f.fileName()), f.errorString(), numero);
}

} // namespace fichiers
