// One tick of the live display with the three devices bound to pcprobe.so: the title text alone
// (reads, substitution, evaluation, formatting), and the whole tick that also sets the title.
#include "bandeau.h"
#include "branche.h"
#include "umglz.h"
#include "upilotes.h"
#include "uvariables.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

void prepare() {
    essai::branche(P, PCPROBE, 1, "xp/1000");
    essai::branche(A, PCPROBE, 2, "2*xa+1");
    essai::branche(S, PCPROBE, 0, "1970+xs");
}

void texte_du_titre(benchmark::State& etat) {
    prepare();
    for (auto _ : etat)
        benchmark::DoNotOptimize(textebandeau());
}
BENCHMARK(texte_du_titre)->Unit(benchmark::kMicrosecond);

void tick_complet(benchmark::State& etat) {
    prepare();
    TFmglz fenetre;
    for (auto _ : etat)
        fenetre.IdleTimer1Timer();
    if (!fenetre.windowTitle().startsWith(QStringLiteral("Tavrilog millisecondes:")))
        etat.SkipWithError("unexpected title");
}
BENCHMARK(tick_complet)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
