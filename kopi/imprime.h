// Entry point of a job: opens the print window on it.
#pragma once

#include "mdiformkopi.h"

#include <QPointer>
#include <QString>

class Imprime {
public:
    // Opens the print window with the job at 40 % in portrait, and returns once it shows.
    void ImprimerASCII(QString& sTxt, QString& DefautPolice, float& DefautTaille);

    // The window opened, or null when it could not open (no printer) or was closed since.
    MDIFormKopi* fenetre() const { return m_fenetre; }

private:
    QPointer<MDIFormKopi> m_fenetre;
};
