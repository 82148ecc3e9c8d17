// Markup of a large comments text: the one-pass computation, the whole balises::formate on a
// box, and a plain setPlainText of the same text as the floor.
#include "balises.h"

#include <QApplication>
#include <QTextEdit>

#include <benchmark/benchmark.h>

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

void calcul(benchmark::State& etat) {
    const QString t = commentaires(etat.range(0) != 0);
    for (auto _ : etat)
        benchmark::DoNotOptimize(balises::calcule(t));
    etat.SetBytesProcessed(int64_t(etat.iterations()) * t.size() * 2);
    etat.counters["caracteres"] = double(t.size());
}

void boite(benchmark::State& etat) {
    const QString t = commentaires(etat.range(0) != 0);
    QTextEdit b;
    for (auto _ : etat) {
        b.setPlainText(t);
        balises::formate(&b);
    }
    etat.counters["caracteres"] = double(t.size());
}

void texteSeul(benchmark::State& etat) {
    const QString t = commentaires(false);
    QTextEdit b;
    for (auto _ : etat)
        b.setPlainText(t);
    etat.counters["caracteres"] = double(t.size());
}

} // namespace

BENCHMARK(calcul)->ArgName("ouvertes")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(boite)->ArgName("ouvertes")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(texteSeul)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
