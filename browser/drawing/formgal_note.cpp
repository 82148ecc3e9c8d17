#include "formgal.h"

// Built with the rating issue.
void FormGal::Note(long) {}
void FormGal::Vote_Click(int) {}
