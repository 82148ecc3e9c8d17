#include "mdiform1.h"

// Built with the catalogue issue.
void MDIForm1::Command1_Click() {}
void MDIForm1::RecoitListeCat(const QString&, const QString&) {}
void MDIForm1::RecoitListeSousCat(const QString&) {}
void MDIForm1::TreeView1_NodeClick(QTreeWidgetItem*) {}
void MDIForm1::InfosGal() {}
FormGal* MDIForm1::DLDessin(const QString&, const QString&) {
    return nullptr;
}
