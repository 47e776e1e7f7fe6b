// From the intensity spectra of six channels of 6 x 10^6 samples (3 x 10^6 bins at
// 100 kHz) to the full one-third-octave table with its totals, periodic with the Hanning
// window's ENBW and as an impulse. The goal is under 50 ms; the counter "ms" is the mean
// wall time of one table.
#include "OctaveBands.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

constexpr int kBins = 3000000;
constexpr double kRate = 100000.0;

const IntensitySpectra& TheSpectra()
{
    static const IntensitySpectra spectra = [] {
        IntensitySpectra s;
        const double df = kRate / (2.0 * kBins);
        s.frequency.resize(kBins);
        for (int i = 0; i < kBins; ++i)
            s.frequency[static_cast<size_t>(i)] = i * df;
        uint32_t state = 1u;
        for (auto& v : s.values) {
            v.resize(kBins);
            for (auto& x : v) {
                state = state * 1664525u + 1013904223u;
                x = static_cast<double>(state >> 8) * 1e-12;
            }
        }
        return s;
    }();
    return spectra;
}

// Argument: 1 periodic, 0 an impulse.
void BM_OneThirdOctaveTable(benchmark::State& state)
{
    const IntensitySpectraView view = TheSpectra().view();
    BandAnalysisOptions options;
    options.fraction = 3;
    options.periodic = state.range(0) == 1;
    options.windowEnbw = 1.5;
    options.density = 1.21;
    options.soundSpeed = 343.0;
    options.spacings = {0.012, 0.012, 0.012};
    options.correctFiniteDifference = true;
    options.residual.flatDb = 15.0;
    double total = 0.0;
    int64_t runs = 0;
    size_t bands = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const BandAnalysis analysis = AnalyseOctaveBands(view, options);
        benchmark::DoNotOptimize(analysis.total.values.meanSquarePressure);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bands = analysis.bands.size();
        ++runs;
    }
    state.counters["ms"] = 1000.0 * total / static_cast<double>(runs);
    state.counters["bands"] = static_cast<double>(bands);
}
BENCHMARK(BM_OneThirdOctaveTable)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}   // namespace

BENCHMARK_MAIN();
