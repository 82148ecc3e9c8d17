// SPDX-License-Identifier: GPL-3.0-or-later
#include "disposition.h"

namespace kopi {

// Halves the space left over on each axis: 5 lines of 1 cm on a 29 cm height start at (29 - 5) / 2
// = 12.
Placement disposeBloc(double largeurSurface, double hauteurSurface, double largeurMax,
                      double hauteurLigne, int nombreLignes) {
    Placement p;
    p.pas = hauteurLigne;
    p.x = (largeurSurface - largeurMax) / 2.0;
    p.yPremiere = (hauteurSurface - hauteurLigne * nombreLignes) / 2.0;
    return p;
}

} // namespace kopi
