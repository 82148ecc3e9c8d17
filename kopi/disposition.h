// SPDX-License-Identifier: GPL-3.0-or-later
// Where the lines of a text go on a surface, in centimetres, free of any drawing device.
#pragma once

namespace kopi {

struct Placement {
    double x = 0;         // left of every line
    double yPremiere = 0; // top of the first line
    double pas = 0;       // from one line's top to the next
};

// The block of `nombreLignes` lines, each `hauteurLigne` high and the widest `largeurMax`
// wide, centred on a surface `largeurSurface` × `hauteurSurface`. Every line starts at the
// same x so that the columns of a drawing stay in place; a block larger than the surface
// overflows it equally on both sides.
Placement disposeBloc(double largeurSurface, double hauteurSurface, double largeurMax,
                      double hauteurLigne, int nombreLignes);

} // namespace kopi
