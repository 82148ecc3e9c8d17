// SPDX-License-Identifier: GPL-3.0-or-later
// The one way a failed file operation becomes an Erreur.
#pragma once

#include "texte.h"

class QFileDevice;

namespace fichiers {

// The Erreur for a failed operation on `f`, numbered after errno (70 permission, 61 disk full,
// 53 not found, 75 other).
[[nodiscard]] Erreur erreurFichier(const QFileDevice& f, int numeroErreurSysteme);

} // namespace fichiers
