// The rate search on a long statement against the bare cost of discounting the same flows
// as many times as the search does.
#include "statements/Tir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using statements::FlussoTir;

namespace {

constexpr int kFlussi = 10'000;
constexpr double kGiorni = 20 * 365;

struct Statement {
    std::vector<FlussoTir> flussi;
    int segnoGuadagno = 0;
};

// Payments in and out over twenty years, closed by a final balance grown at about 4 % a year.
const Statement& statement()
{
    static const Statement s = [] {
        Statement out;
        std::mt19937 gen(20240611);
        std::uniform_real_distribution<double> giorno(1, kGiorni - 1);
        std::uniform_real_distribution<double> importo(100, 5000);
        std::bernoulli_distribution prelievo(0.2);
        double investito = 0;
        double saldo = 0;
        for (int i = 0; i < kFlussi - 1; ++i) {
            const double d = std::floor(giorno(gen));
            const double a = prelievo(gen) ? -importo(gen) / 4 : importo(gen);
            out.flussi.push_back({d, a});
            investito += a;
            saldo += a * std::pow(1.04, (kGiorni - d) / 365);
        }
        std::sort(out.flussi.begin(), out.flussi.end(),
                  [](const FlussoTir& x, const FlussoTir& y) { return x.giorni < y.giorni; });
        out.flussi.push_back({kGiorni, -saldo});
        out.segnoGuadagno = saldo > investito ? 1 : (saldo < investito ? -1 : 0);
        return out;
    }();
    return s;
}

struct Ricerca {
    long passate = 0;  // times the search discounted the flows
    double tasso = 0;  // per one
};

Ricerca ricerca()
{
    std::vector<FlussoTir> flussi = statement().flussi;
    Ricerca out;
    out.tasso = statements::ZidevizAirX(flussi, statement().segnoGuadagno, &out.passate) / 100;
    return out;
}

void BM_ZidevizAirX(benchmark::State& state)
{
    std::vector<FlussoTir> flussi = statement().flussi;
    double tasso = 0;
    for (auto _ : state) {
        tasso = statements::ZidevizAirX(flussi, statement().segnoGuadagno);
        benchmark::DoNotOptimize(tasso);
    }
    state.counters["tasso"] = tasso;
    state.counters["passate"] = double(ricerca().passate);
}

// The same discounting, once per pass of the search, with nothing else around it. It runs
// at the rate found: glibc's pow takes a slower path for some round bases such as 1.04.
void BM_SoloValoreAttuale(benchmark::State& state)
{
    const std::vector<FlussoTir>& flussi = statement().flussi;
    const Ricerca cerca = ricerca();
    for (auto _ : state) {
        double r = cerca.tasso;
        for (long k = 0; k < cerca.passate; ++k) {
            benchmark::DoNotOptimize(r);
            double v = 0;
            for (const FlussoTir& f : flussi)
                v += f.giorni > 365 ? f.importo / std::pow(1 + r, f.giorni / 365)
                                    : f.importo / (1 + r * f.giorni / 365);
            benchmark::DoNotOptimize(v);
        }
    }
    state.counters["passate"] = double(cerca.passate);
}

}  // namespace

BENCHMARK(BM_ZidevizAirX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoloValoreAttuale)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
