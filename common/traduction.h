// The interface is French: Qt's own texts (standard buttons, file dialogs) are too, whatever
// the system's language.
#pragma once

namespace traduction {

// Loads Qt's French translation of its base module into the running application, once.
// False when the translation is not installed: Qt's texts then stay in English.
bool installeFrancais();

} // namespace traduction
