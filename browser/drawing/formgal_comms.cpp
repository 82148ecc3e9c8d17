#include "formgal.h"

// Built with the comments issue.
void FormGal::Label5_Click() {}
void FormGal::MAJComms() {}
void FormGal::Command6_Click() {}
