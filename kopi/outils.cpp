// SPDX-License-Identifier: GPL-3.0-or-later
#include "outils.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace kopi {

// Converts layout units, builds fonts, shows message boxes, turns errno values into errors and
// paints the program's pictures. The functions share no state, and each call builds its result
// afresh. The three public box functions go through one modal helper, and an Erreur made from an
// errno can be handed to the error box as it is. Fonts, boxes and pixmaps need the Qt GUI
// application to exist first. Lengths round to the nearest pixel: 100 twips at 96 dpi is 6.67, so
// 7.
int twipsVersPixels(double twips, int dpi) {
    return int(std::lround(twips * dpi / 1440.0));
}

QFont policeFixe(const QString& nom, double points) {
    QFont f(nom);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSizeF(points);
    return f;
}

QFont policeFenetre(bool gras) {
    QFont f;
    f.setFamilies(
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Helvetica")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(8.25);
    f.setBold(gras);
    return f;
}

namespace {
// Blocks in a nested event loop until the user closes the box, so timers and repaints still run
// meanwhile.
void afficheBoite(QMessageBox::Icon icone, const QString& titre, const QString& texte,
                  QWidget* parent) {
    QMessageBox b(icone, titre, texte, QMessageBox::Ok, parent);
    // Paths and system messages may hold < or &; without this, Qt could guess rich text and
    // swallow part of them.
    b.setTextFormat(Qt::PlainText);
    b.exec();
}
} // namespace

void afficheErreur(const Erreur& e, QWidget* parent) {
    afficheBoite(QMessageBox::Critical,
                 QCoreApplication::translate("kopi", "Erreur n°%1").arg(e.numero), e.description,
                 parent);
}

void avertit(const QString& titre, const QString& texte, QWidget* parent) {
    afficheBoite(QMessageBox::Warning, titre, texte, parent);
}

void informe(const QString& titre, const QString& texte, QWidget* parent) {
    afficheBoite(QMessageBox::Information, titre, texte, parent);
}

// The errno comes as an argument, so the caller must save it before any other call can overwrite
// it.
Erreur erreurSysteme(const QString& chemin, int numeroSysteme) {
    switch (numeroSysteme) {
    case ENOENT:
        return erreurs::fichier(chemin, QCoreApplication::translate("kopi", "fichier introuvable."),
                                erreurs::kFichierIntrouvable);
    case EACCES:
    case EPERM:
        return erreurs::fichier(chemin, QCoreApplication::translate("kopi", "permission refusée."),
                                erreurs::kPermissionRefusee);
    // Shares the number of a refused permission; only the wording tells the two apart.
    case EROFS:
        return erreurs::fichier(
            chemin, QCoreApplication::translate("kopi", "système de fichiers en lecture seule."),
            erreurs::kPermissionRefusee);
    case EBUSY:
        return erreurs::fichier(
            chemin, QCoreApplication::translate("kopi", "fichier en cours d'utilisation."),
            erreurs::kFichierDejaOuvert);
    default:
        // strerror answers in the locale's 8-bit encoding, hence the conversion.
        return erreurs::fichier(chemin, QString::fromLocal8Bit(std::strerror(numeroSysteme)));
    }
}

QIcon iconeProgramme() {
    QIcon icone;
    for (int cote : {16, 32, 48}) {
        QPixmap p(cote, cote);
        // A new pixmap's content is undefined until it is filled.
        p.fill(Qt::transparent);
        QPainter d(&p);
        d.setRenderHint(QPainter::Antialiasing);
        // Side margins of an eighth: at 32 pixels the sheet starts at x = 4 and is 24 wide.
        const double m = cote / 8.0;
        const QRectF feuille(m, 0.5, cote - 2 * m, cote - 1.0);
        d.setPen(QPen(Qt::black, cote / 32.0 + 0.5));
        d.setBrush(Qt::white);
        d.drawRect(feuille);
        QFont f(QStringLiteral("Serif"));
        f.setBold(true);
        f.setPixelSize(int(cote * 0.75));
        d.setFont(f);
        d.setPen(Qt::darkBlue);
        d.drawText(feuille, Qt::AlignCenter, QStringLiteral("A"));
        // Painting must end before the pixmap is copied into the icon.
        d.end();
        icone.addPixmap(p);
    }
    return icone;
}

QPixmap imageApercu() {
    QPixmap p(16, 15);
    p.fill(Qt::transparent);
    QPainter d(&p);
    d.setRenderHint(QPainter::Antialiasing);
    d.setPen(Qt::black);
    d.setBrush(Qt::white);
    d.drawRect(QRectF(0.5, 0.5, 10, 13));
    d.setPen(Qt::gray);
    for (int y = 3; y < 12; y += 2)
        d.drawLine(2, y, 8, y);
    d.setPen(QPen(Qt::darkBlue, 1.5));
    // Partly transparent, so the sheet's text lines show through the lens.
    d.setBrush(QColor(200, 230, 255, 200));
    d.drawEllipse(QRectF(6, 5, 6, 6));
    d.setPen(QPen(Qt::darkBlue, 2.0));
    d.drawLine(QPointF(11.5, 10.5), QPointF(15, 14));
    return p;
}

QPixmap imageImprimante() {
    QPixmap p(16, 14);
    p.fill(Qt::transparent);
    QPainter d(&p);
    d.setPen(Qt::black);
    d.setBrush(Qt::white);
    d.drawRect(4, 0, 8, 5);
    d.setBrush(QColor(190, 190, 190));
    // A one-pixel outline adds a pixel to each dimension: 15 by 6 covers columns 0 to 15, the full
    // width.
    d.drawRect(0, 5, 15, 6);
    d.setBrush(Qt::white);
    d.drawRect(3, 9, 10, 4);
    d.setPen(Qt::darkGreen);
    d.drawPoint(13, 7);
    return p;
}

} // namespace kopi
