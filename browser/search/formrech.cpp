#include "formrech.h"

#include "icones.h"
#include "plateforme.h"

using plateforme::placer;

FormRech::FormRech(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Recherche"));
    setWindowIcon(icones::programme());
    TxtRech = new QLineEdit(this);
    TxtRech->setAccessibleName(QStringLiteral("Recherche"));
    placer(TxtRech, 120, 120, 2775, 285);
    ValideRech = new QPushButton(QStringLiteral("OK"), this);
    placer(ValideRech, 3000, 120, 375, 255);
    Resultats = new QLabel(this);
    Resultats->move(plateforme::px(3600), plateforme::px(120));
    ListView1 = new QTreeWidget(this);
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("Nom"), QStringLiteral("Type"),
                                QStringLiteral("Catégorie/Sous Catégorie")});
    placer(ListView1, 120, 480, 8055, 3615);
    connect(ValideRech, &QPushButton::clicked, this, &FormRech::ValideRech_Click);
}

// Built with the search issue.
void FormRech::ValideRech_Click() {}
