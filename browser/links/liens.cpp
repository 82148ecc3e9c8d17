#include "liens.h"

// Built with the links issue.
namespace Divers {
void OuvreLien(const QString&) {}
void ExecuteLien(const QString&) {}
} // namespace Divers
