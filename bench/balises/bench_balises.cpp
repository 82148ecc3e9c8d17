// SPDX-License-Identifier: GPL-3.0-or-later
// Markup of a large comments text, as a comments load does it (the text set, the markup
// applied), against a plain setPlainText of the final text (the floor): in read-only boxes,
// as the comments box, not shown (the document alone), then shown (the layout and the first
// paint included); then in editable boxes not shown, as the statistics box. The one-pass
// computation alone is shown too.
// Run: build/bin/bench_balises [repetitions]   (offscreen by default)
#include "links/balises.h"
#include "mesure.h"

#include <QApplication>
#include <QTextEdit>

namespace {

// About 1 MB of comments, 5,000 of them, each with a bold author and an italic word:
// 10,000 tags in pairs once `ouvertes` is false; with it every opening tag stays unclosed,
// so each passage runs to the end of the text.
QString commentaires(bool ouvertes) {
    QString t;
    t.reserve(1 << 20);
    const QString corps = QStringLiteral(
        " (21/12/2003) :\nJoli dessin, les ombres sont tr\u00e8s r\u00e9ussies et le cadrage "
        "aussi. Le trait est propre, on reconna\u00eet le style. Bravo et merci pour ce "
        "partage, j'attends la suite avec impatience !!! ");
    for (int i = 0; i < 5000; ++i) {
        t += QStringLiteral("<g>Auteur %1").arg(i);
        if (!ouvertes)
            t += QStringLiteral("</g>");
        t += corps;
        t += ouvertes ? QStringLiteral("<i>fin") : QStringLiteral("<i>fin</i>");
        t += QLatin1Char('\n');
    }
    return t;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int fois = mesure::repetitions(argc, argv, 9);

    for (const bool ouvertes : {false, true}) {
        const QString t = commentaires(ouvertes);
        const QString final = balises::calcule(t).texte;
        // Read-only as the comments box, not shown then shown; then editable, as the statistics
        // box, where the formats are the characters' own.
        enum class Boite { kCachee, kMontree, kModifiable };
        for (const Boite sorte : {Boite::kCachee, Boite::kMontree, Boite::kModifiable}) {
            const bool montrees = sorte == Boite::kMontree;
            QTextEdit boite, nue;
            boite.setReadOnly(sorte != Boite::kModifiable);
            nue.setReadOnly(sorte != Boite::kModifiable);
            if (montrees) {
                boite.show();
                nue.show();
            }
            const auto montre = [montrees](QTextEdit& b) {
                if (montrees) {
                    QCoreApplication::processEvents();
                    b.viewport()->repaint();
                }
            };
            const auto p = mesure::compare(
                fois,
                [&] {
                    balises::affiche(&boite, t);
                    montre(boite);
                },
                [&] {
                    nue.setPlainText(final);
                    montre(nue);
                });
            const char* quoi[2][3] = {
                {"Commentaires 1 Mo, 10 000 balises", "Commentaires 1 Mo, 10 000 balises, montrés",
                 "Commentaires 1 Mo, 10 000 balises, boîte modifiable"},
                {"Balises ouvrantes seules", "Balises ouvrantes seules, montrées",
                 "Balises ouvrantes seules, boîte modifiable"}};
            mesure::affiche(quoi[ouvertes][int(sorte)], p);
        }
        std::vector<double> calcul;
        for (int i = 0; i < fois; ++i)
            calcul.push_back(mesure::duree([&] { (void)balises::calcule(t); }));
        std::printf("    dont balises::calcule seul : %.2f ms\n", mesure::mediane(calcul));
    }
    return 0;
}
