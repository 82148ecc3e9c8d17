// Registration of the browser as the desktop's handler of zaq: links.
#pragma once

namespace Divers {

// Writes the registration at every start; silent on failure.
void EnregistreProtocole();

} // namespace Divers
