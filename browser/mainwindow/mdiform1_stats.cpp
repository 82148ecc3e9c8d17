#include "mdiform1.h"

// Built with the statistics issue.
FormGal* MDIForm1::StatsServeur_Click() {
    return nullptr;
}
