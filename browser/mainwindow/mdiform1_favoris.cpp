#include "mdiform1.h"

// Built with the history and favourites issue.
void MDIForm1::Combo1_Click(int) {}
void MDIForm1::Command2_Click(int) {}
void MDIForm1::SauveFavoris() {}
void MDIForm1::ChargeFavoris() {}
