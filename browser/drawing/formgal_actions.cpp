#include "formgal.h"

// Built with the drawing actions issue.
void FormGal::Command1_Click() {}
void FormGal::Enregistrer() {}
QString FormGal::SauveDessinTemp(const QString&) {
    return {};
}
void FormGal::ImprimeASCII2(const QString&) {}
void FormGal::Notepad(const QString&) {}
