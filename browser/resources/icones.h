// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's pictures, drawn by code: window icon, tree images, list images. Each is made
// once for the program, on its first use, and shared by every window, node and row.
#pragma once

#include <QIcon>

namespace icones {

// Each size is drawn when something first shows it.
const QIcon& programme();
// The programme's icon at `cote` pixels: the letter A on a blue rounded square.
QPixmap imageProgramme(int cote);
// Tree images by their index: 1 category, 2 sub-category, 3 root, 4 drawing.
const QIcon& arbre(int indice);
// Search list images: 1 a folder (category, sub-category), 2 a text document (drawing).
const QIcon& liste(int indice);

} // namespace icones
