// zaq: links: checking and normalising a full link, carrying out its body.
#pragma once

#include <QString>

namespace Divers {

void OuvreLien(const QString& lien);
void ExecuteLien(const QString& corps);

} // namespace Divers
