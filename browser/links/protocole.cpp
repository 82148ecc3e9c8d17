#include "protocole.h"

// Built with the links issue.
namespace Divers {
void EnregistreProtocole() {}
} // namespace Divers
