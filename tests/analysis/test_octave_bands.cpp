// Octave and one-third-octave bands of the whole chain: synthetic six-channel plane waves at
// a probe go through the intensity spectra and then into bands. A tone lands in one band with
// its direction and its plane-wave levels, whatever the window and wherever it lies between
// bins; a tone on an edge goes to the upper band; the bands add up to the range they tile;
// noise from one direction keeps that direction and its power in every band; a standing wave
// shows its reactive intensity and pressure-intensity index; the A-weighting and the band
// list follow the standards' tables.
#include "OctaveBands.h"

#include "AWeighting.h"
#include "Intensity.h"
#include "NumericChecks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRho = 1.21;
constexpr double kC = 343.0;
constexpr int kHanningItem = 2;   // window list item of the Hanning window

using Vector = std::array<double, 3>;

Vector Unit(Vector v)
{
    const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / n, v[1] / n, v[2] / n};
}

double AngleDegrees(const Vector& u, const Vector& v)
{
    const Vector cross = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double sine = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
    const double cosine = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    return std::atan2(sine, cosine) * 180.0 / kPi;
}

double Norm(const Vector& v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// One plane wave p = A cos(2 pi f t - k n.r + phase), f = bin x df.
struct Wave {
    double amplitude = 1.0;   // Pa, peak
    double bin = 0.0;         // frequency in bins; a fraction lies between bins
    Vector direction{1.0, 0.0, 0.0};
    double phase = 0.0;
};

// The probe: the x, y, z pairs centred on `centre`, the first microphone of each pair on the
// + side; N samples spanning 1 / df seconds.
struct Probe {
    std::array<double, 3> spacings{0.012, 0.012, 0.012};
    Vector centre{};
    int N = 8192;
    double df = 2.0;
    bool periodic = true;
    int windowItem = 0;

    BandAnalysisOptions Options(int fraction) const
    {
        BandAnalysisOptions o;
        o.fraction = fraction;
        o.periodic = periodic;
        o.windowEnbw = periodic ? WindowItemEnbw(windowItem, N) : 1.0;
        o.density = kRho;
        o.soundSpeed = kC;
        o.spacings = spacings;
        return o;
    }
};

IntensitySpectra Spectra(const Probe& probe, const std::vector<Wave>& waves)
{
    const int N = probe.N;
    const auto n = static_cast<size_t>(N);
    // Waves on a bin read their sines from one table: exact, and quick for many tones.
    std::vector<double> cosTable(n), sinTable(n);
    for (size_t j = 0; j < n; ++j) {
        cosTable[j] = std::cos(2.0 * kPi * static_cast<double>(j) / N);
        sinTable[j] = std::sin(2.0 * kPi * static_cast<double>(j) / N);
    }
    std::array<std::vector<double>, 6> samples;
    for (int k = 0; k < 6; ++k) {
        const int axis = k / 2;
        Vector position = probe.centre;
        position[axis] += (k % 2 == 0 ? 0.5 : -0.5) * probe.spacings[axis];
        auto& x = samples[static_cast<size_t>(k)];
        x.assign(n, 0.0);
        for (const Wave& w : waves) {
            const double wavenumber = 2.0 * kPi * w.bin * probe.df / kC;
            const Vector& d = w.direction;
            const double psi =
                w.phase - wavenumber * (d[0] * position[0] + d[1] * position[1] + d[2] * position[2]);
            const double m = std::round(w.bin);
            if (m == w.bin) {
                const double c = w.amplitude * std::cos(psi), s = w.amplitude * std::sin(psi);
                const auto step = static_cast<uint64_t>(m);
                for (size_t j = 0; j < n; ++j) {
                    const size_t at = static_cast<size_t>((step * j) % n);
                    x[j] += c * cosTable[at] - s * sinTable[at];
                }
            } else {
                for (size_t j = 0; j < n; ++j)
                    x[j] += w.amplitude * std::cos(2.0 * kPi * w.bin * static_cast<double>(j) / N + psi);
            }
        }
    }
    std::vector<double> time(n);
    for (size_t j = 0; j < n; ++j)
        time[j] = static_cast<double>(j) / ((N - 1) * probe.df);

    IntensityConstants constants;
    constants.density = kRho;
    constants.soundSpeed = kC;
    constants.spacings = probe.spacings;
    constants.pascalPerUnit = 1.0;
    constants.periodic = probe.periodic;
    IntensitySpectra out;
    double* groups[4][3];
    for (int q = 0; q < 12; ++q) {
        out.values[static_cast<size_t>(q)].assign(n / 2, 0.0);
        groups[q / 3][q % 3] = out.values[static_cast<size_t>(q)].data();
    }
    out.frequency.resize(n / 2);
    for (size_t i = 0; i < n / 2; ++i)
        out.frequency[i] = static_cast<double>(i) * probe.df;
    const double* channels[6];
    for (int k = 0; k < 6; ++k)
        channels[k] = samples[static_cast<size_t>(k)].data();
    EXPECT_EQ(ComputeIntensitySpectra(constants, probe.windowItem, N, channels, time.data(), groups[0],
                                      groups[1], groups[2], groups[3]),
              0);
    return out;
}

// Tones on every `stride`-th bin from `first` to `last`, all from one direction, phases and
// amplitudes from a fixed generator.
std::vector<Wave> Noise(const Vector& direction, int first, int last, int stride)
{
    std::vector<Wave> waves;
    uint32_t state = 12345u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 16777216.0;
    };
    for (int m = first; m <= last; m += stride)
        waves.push_back({0.2 + next(), static_cast<double>(m), direction, 2.0 * kPi * next()});
    return waves;
}

const OctaveBand* Find(const BandAnalysis& analysis, const std::string& label)
{
    for (const auto& band : analysis.bands)
        if (band.label == label)
            return &band;
    return nullptr;
}

double PlaneWaveLevel(double amplitude)
{
    return 10.0 * std::log10(amplitude * amplitude / (2.0 * kRho * kC) / kReferenceIntensity);
}

// ---------------------------------------------------------------------------------------

struct ToneCase {
    int fraction;
    int windowItem;
    double bin;   // df = 2 Hz: 500 is 1000 Hz
    Vector direction;
    const char* band;
};

class ToneInOneBand : public ::testing::TestWithParam<ToneCase> {};

TEST_P(ToneInOneBand, CarriesItsIntensityAndDirection)
{
    const ToneCase& tc = GetParam();
    Probe probe;
    probe.windowItem = tc.windowItem;
    const Vector n = Unit(tc.direction);
    const double A = 1.5;
    const auto spectra = Spectra(probe, {{A, tc.bin, n, 0.3}});
    const BandAnalysis analysis = AnalyseOctaveBands(spectra.view(), probe.Options(tc.fraction));
    const OctaveBand* band = Find(analysis, tc.band);
    ASSERT_NE(band, nullptr);

    // Each pair sees the phase difference k n_a dr of the wave: I_a = A^2 sin(k n_a dr) /
    // (2 rho c k dr), a little short of A^2 n_a / (2 rho c).
    const double kdr = 2.0 * kPi * tc.bin * probe.df / kC * probe.spacings[0];
    Vector expected{};
    for (int a = 0; a < 3; ++a)
        expected[a] = A * A * std::sin(kdr * n[a]) / (2.0 * kRho * kC * kdr);
    const Vector& I = band->figures.values.active;
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(I[a], expected[a], 0.01 * Norm(expected)) << "axis " << a;
    EXPECT_LT(AngleDegrees(I, n), 0.5);
    EXPECT_REL_NEAR(band->figures.active.modulus, Norm(I), 1e-12);
    // The others hold only leakage.
    double elsewhere = 0.0;
    for (const auto& other : analysis.bands)
        if (&other != band)
            elsewhere += other.figures.active.modulus;
    EXPECT_LT(elsewhere, 0.01 * Norm(I));
}

INSTANTIATE_TEST_SUITE_P(Tones, ToneInOneBand,
                         ::testing::Values(ToneCase{3, 0, 500.0, {0.6, -0.48, 0.64}, "1000"},
                                           ToneCase{3, 0, 500.5, {0.6, -0.48, 0.64}, "1000"},
                                           ToneCase{3, kHanningItem, 500.0, {-1.0, 0.2, 0.3}, "1000"},
                                           ToneCase{3, kHanningItem, 500.5, {-1.0, 0.2, 0.3}, "1000"},
                                           ToneCase{1, 0, 125.5, {0.1, 0.2, -1.0}, "250"},
                                           ToneCase{1, kHanningItem, 1000.3, {0.0, 1.0, 0.0}, "2000"}));

// A tone on the bin whose frequency is a band edge: bins with lower <= f < upper make a band.
struct EdgeCase {
    int fraction;
    int index;   // the band whose upper edge the tone sits on
};

class ToneOnEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(ToneOnEdge, GoesToTheUpperBand)
{
    const EdgeCase& ec = GetParam();
    const double edge = FractionalOctaveBand(ec.fraction, ec.index).upperHz;
    // A power of two as the bin number puts that bin's frequency on the edge exactly.
    const double bin = 256.0;
    Probe probe;
    probe.spacings = {0.002, 0.002, 0.002};   // k dr < 0.05: the estimate within 0.05 %
    probe.df = edge / bin;
    ASSERT_EQ(bin * probe.df, edge);

    const auto spectra = Spectra(probe, {{1.0, bin, {1.0, 0.0, 0.0}, 0.0}});
    const BandAnalysis analysis = AnalyseOctaveBands(spectra.view(), probe.Options(ec.fraction));
    const OctaveBand* lower = nullptr;
    const OctaveBand* upper = nullptr;
    for (const auto& band : analysis.bands) {
        if (band.index == ec.index)
            lower = &band;
        if (band.index == ec.index + 1)
            upper = &band;
    }
    ASSERT_TRUE(lower && upper);
    EXPECT_EQ(lower->upperHz, upper->lowerHz);
    EXPECT_NEAR(upper->figures.values.active[0], 1.0 / (2.0 * kRho * kC), 0.01 / (2.0 * kRho * kC));
    EXPECT_LT(std::fabs(lower->figures.values.active[0]), 1e-12 * upper->figures.values.active[0]);
}

INSTANTIATE_TEST_SUITE_P(Edges, ToneOnEdge,
                         ::testing::Values(EdgeCase{3, 0}, EdgeCase{3, -4}, EdgeCase{1, 0}, EdgeCase{1, -2}));

// The bands tile their range: their values add up to the energy sum over its bins, and so
// does the total.
struct SumCase {
    bool periodic;
    int windowItem;
    int fraction;
};

class BandsTileTheRange : public ::testing::TestWithParam<SumCase> {};

TEST_P(BandsTileTheRange, SumToTheRangeSum)
{
    const SumCase& sc = GetParam();
    Probe probe;
    probe.periodic = sc.periodic;
    probe.windowItem = sc.windowItem;
    const auto spectra = Spectra(probe, Noise(Unit({0.3, 0.5, -0.8}), 3, 4090, 3));
    const auto options = probe.Options(sc.fraction);
    const BandAnalysis analysis = AnalyseOctaveBands(spectra.view(), options);
    ASSERT_GT(analysis.bands.size(), 3u);
    for (size_t b = 1; b < analysis.bands.size(); ++b)
        EXPECT_EQ(analysis.bands[b - 1].endBin, analysis.bands[b].firstBin);

    const BandQuantities range =
        SumOverRange(spectra.view(), options, analysis.bands.front().lowerHz, analysis.bands.back().upperHz);
    BandQuantities sum;
    for (const auto& band : analysis.bands) {
        const auto& v = band.figures.values;
        for (int a = 0; a < 3; ++a) {
            sum.active[a] += v.active[a];
            sum.reactive[a] += v.reactive[a];
            sum.kinetic[a] += v.kinetic[a];
            sum.potential[a] += v.potential[a];
        }
        sum.meanSquarePressure += v.meanSquarePressure;
    }
    const double scale = range.meanSquarePressure / (kRho * kC);
    ASSERT_GT(scale, 0.0);
    for (const BandQuantities* q : {&std::as_const(sum), &analysis.total.values}) {
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(q->active[a], range.active[a], 1e-12 * scale);
            EXPECT_NEAR(q->reactive[a], range.reactive[a], 1e-12 * scale);
            EXPECT_NEAR(q->kinetic[a], range.kinetic[a], 1e-12 * scale / kC);
            EXPECT_NEAR(q->potential[a], range.potential[a], 1e-12 * scale / kC);
        }
        EXPECT_NEAR(q->meanSquarePressure, range.meanSquarePressure, 1e-12 * range.meanSquarePressure);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BandsTileTheRange,
                         ::testing::Values(SumCase{true, 0, 3}, SumCase{true, kHanningItem, 1},
                                           SumCase{false, 0, 3}));

// Noise from one direction: every band points that way and holds the power of its tones.
class NoiseFromOneDirection : public ::testing::TestWithParam<SumCase> {};

TEST_P(NoiseFromOneDirection, KeepsDirectionAndPowerInEveryBand)
{
    const SumCase& sc = GetParam();
    Probe probe;
    probe.periodic = sc.periodic;
    probe.windowItem = sc.windowItem;
    const Vector n = Unit({-0.4, 0.7, 0.35});
    const auto waves = Noise(n, 10, 4000, 7);
    const auto spectra = Spectra(probe, waves);
    auto options = probe.Options(sc.fraction);
    options.range = {true, 50.0, 2000.0};
    const BandAnalysis analysis = AnalyseOctaveBands(spectra.view(), options);
    ASSERT_FALSE(analysis.bands.empty());
    EXPECT_EQ(analysis.bands.front().label, sc.fraction == 3 ? "50" : "63");
    EXPECT_EQ(analysis.bands.back().label, "2000");
    for (const auto& band : analysis.bands) {
        EXPECT_LT(AngleDegrees(band.figures.values.active, n), 1.0) << band.label;
        if (!sc.periodic)
            continue;
        // Tones well inside the band count whole; one near an edge shares its leakage with
        // the neighbour, so the comparison is in decibels.
        double power = 0.0;
        for (const Wave& w : waves)
            if (w.bin * probe.df >= band.lowerHz && w.bin * probe.df < band.upperHz)
                power += w.amplitude * w.amplitude / 2.0;
        ASSERT_TRUE(band.figures.levels.pressure.has_value()) << band.label;
        EXPECT_NEAR(*band.figures.levels.pressure, 10.0 * std::log10(power / 4e-10),
                    sc.windowItem == 0 ? 1e-6 : 0.3)
            << band.label;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, NoiseFromOneDirection,
                         ::testing::Values(SumCase{true, 0, 3}, SumCase{true, kHanningItem, 3},
                                           SumCase{true, kHanningItem, 1}, SumCase{false, 0, 3}));

// A plane wave of 1 Pa peak in air: L_I = 10 lg(1 / (2 rho c) / 1e-12) = 90.8 dB, and L_p - L_I
// is 10 lg(rho c / 400), 0.16 dB, once the finite-difference loss is made good or negligible.
struct LevelCase {
    double bin;   // df = 2 Hz
    int windowItem;
    bool correct;
    Vector direction;
};

class PlaneWaveLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(PlaneWaveLevels, MatchTheAcousticImpedance)
{
    const LevelCase& lc = GetParam();
    Probe probe;
    probe.windowItem = lc.windowItem;
    const auto spectra = Spectra(probe, {{1.0, lc.bin, Unit(lc.direction), 1.0}});
    auto options = probe.Options(3);
    options.correctFiniteDifference = lc.correct;
    options.residual.flatDb = 15.0;
    const BandAnalysis analysis = AnalyseOctaveBands(spectra.view(), options);
    const OctaveBand* band = nullptr;
    for (const auto& b : analysis.bands)
        if (b.lowerHz <= lc.bin * probe.df && lc.bin * probe.df < b.upperHz)
            band = &b;
    ASSERT_NE(band, nullptr);
    const auto& levels = band->figures.levels;
    ASSERT_TRUE(levels.intensity && levels.pressure && levels.index);
    EXPECT_NEAR(PlaneWaveLevel(1.0), 90.81, 0.005);
    EXPECT_NEAR(*levels.intensity, PlaneWaveLevel(1.0), 0.01);
    EXPECT_NEAR(*levels.pressure, 10.0 * std::log10(0.5 / 4e-10), 0.01);
    EXPECT_NEAR(*levels.index, 10.0 * std::log10(kRho * kC / 400.0), 0.01);
    EXPECT_EQ(band->corrected, lc.correct);
    EXPECT_EQ(band->cautions, 0u);
    // The one band carries the whole signal, so the total says the same.
    ASSERT_TRUE(analysis.total.levels.intensity);
    EXPECT_NEAR(*analysis.total.levels.intensity, *levels.intensity, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Air, PlaneWaveLevels,
                         ::testing::Values(LevelCase{125.0, 0, false, {0.5, 0.5, -0.7}},
                                           LevelCase{125.0, kHanningItem, true, {0.5, 0.5, -0.7}},
                                           // At 1995 Hz (the 2000 Hz band's exact mid frequency, between
                                           // bins) k dr is 0.44: 0.14 dB short without the correction.
                                           LevelCase{997.631157484, kHanningItem, true, {1.0, 0.0, 0.0}}));

TEST(PlaneWaveLevels, FiniteDifferenceLossWithoutCorrection)
{
    Probe probe;
    probe.windowItem = kHanningItem;
    const double bin = FractionalOctaveBand(3, 3).midHz / probe.df;
    const auto spectra = Spectra(probe, {{1.0, bin, {0.0, 0.0, 1.0}, 0.0}});
    const BandAnalysis analysis = AnalyseOctaveBands(spectra.view(), probe.Options(3));
    const OctaveBand* band = Find(analysis, "2000");
    ASSERT_TRUE(band && band->figures.levels.intensity);
    const double kdr = 2.0 * kPi * bin * probe.df * probe.spacings[2] / kC;
    EXPECT_NEAR(*band->figures.levels.intensity - PlaneWaveLevel(1.0), 10.0 * std::log10(std::sin(kdr) / kdr),
                0.005);
    EXPECT_FALSE(band->corrected);
}

// Waves of 1 and 0.9 Pa meeting along x, the probe an eighth of a wavelength from a pressure
// maximum: I = (1 - 0.81) / (2 rho c), J = 0.9 / (rho c) along x, p^2 = 1.81 / 2.
TEST(StandingWave, ShowsReactiveIntensityAndALargeIndex)
{
    Probe probe;
    const double bin = 500.0;   // 1000 Hz
    probe.centre = {kC / (8.0 * 1000.0), 0.0, 0.0};
    const auto spectra =
        Spectra(probe, {{1.0, bin, {1.0, 0.0, 0.0}, 0.0}, {0.9, bin, {-1.0, 0.0, 0.0}, 0.0}});
    auto options = probe.Options(3);
    options.correctFiniteDifference = true;
    options.residual.flatDb = 15.0;
    const BandAnalysis analysis = AnalyseOctaveBands(spectra.view(), options);
    const OctaveBand* band = Find(analysis, "1000");
    ASSERT_NE(band, nullptr);
    const auto& v = band->figures.values;
    const double intensity = 0.19 / (2.0 * kRho * kC);
    EXPECT_NEAR(v.active[0], intensity, 1e-3 * intensity);
    EXPECT_NEAR(v.reactive[0], 0.9 / (kRho * kC), 1e-3 * 0.9 / (kRho * kC));
    for (int a = 1; a < 3; ++a) {
        EXPECT_NEAR(v.active[a], 0.0, 1e-9 * intensity);
        EXPECT_NEAR(v.reactive[a], 0.0, 1e-9 * intensity);
    }
    EXPECT_NEAR(v.meanSquarePressure, 0.905, 1e-6);
    ASSERT_TRUE(band->figures.levels.index);
    const double index = 10.0 * std::log10(0.905 / 4e-10) - 10.0 * std::log10(intensity / 1e-12);
    EXPECT_NEAR(*band->figures.levels.index, index, 0.01);
    EXPECT_GT(index, 9.9);
    // 9.95 dB > 15 - 7 dB: beyond what a grade 3 measurement with this probe can resolve.
    EXPECT_EQ(band->cautions, unsigned{kBandCautionDynamic});
    EXPECT_NE(BandCautionTextRu(band->cautions).find("δpI0"), std::string::npos);
    EXPECT_NE(BandCautionTextEn(band->cautions).find("grade 3"), std::string::npos);

    // Every other band holds only rounding: no signal, however its levels print.
    for (const OctaveBand& other : analysis.bands)
        EXPECT_EQ((other.cautions & kBandCautionNoSignal) != 0, &other != band) << other.label;
    // Unknown index: 9.95 dB is just short of where a typical probe starts to matter, but a
    // stronger reflection (0.97: PI index 15.3 dB) is marked as unchecked, not passed.
    options.residual = std::nullopt;
    EXPECT_EQ(Find(AnalyseOctaveBands(spectra.view(), options), "1000")->cautions, 0u);
    const auto stronger =
        Spectra(probe, {{1.0, bin, {1.0, 0.0, 0.0}, 0.0}, {0.97, bin, {-1.0, 0.0, 0.0}, 0.0}});
    EXPECT_EQ(Find(AnalyseOctaveBands(stronger.view(), options), "1000")->cautions,
              unsigned{kBandCautionUnchecked});
    // A probe file whose pairs are good at 1 kHz clears the band; one poor pair (here Y, which
    // carries none of this field) still holds it back.
    ProbeCalibration calibration;
    for (size_t a = 0; a < 3; ++a)
        calibration.pairs[a].push_back({1000.0, 1000.0, a == 1 ? 12.0 : 25.0, -1, 0.0, 1.0});
    options.residual.probe = calibration;
    EXPECT_EQ(Find(AnalyseOctaveBands(spectra.view(), options), "1000")->cautions,
              unsigned{kBandCautionDynamic});
    calibration.pairs[1].front().residualIndexDb = 25.0;
    options.residual.probe = calibration;
    EXPECT_EQ(Find(AnalyseOctaveBands(spectra.view(), options), "1000")->cautions, 0u);
}

// A wave travelling towards -z: the band, the totals and the angles keep the sign.
TEST(Signs, NegativeComponentsStayNegative)
{
    Probe probe;
    const auto spectra = Spectra(probe, {{1.0, 200.0, {0.0, 0.0, -1.0}, 0.0}});
    const BandAnalysis analysis = AnalyseOctaveBands(spectra.view(), probe.Options(3));
    const OctaveBand* band = Find(analysis, "400");
    ASSERT_NE(band, nullptr);
    EXPECT_LT(band->figures.values.active[2], 0.0);
    EXPECT_LT(analysis.total.values.active[2], 0.0);
    EXPECT_LT(analysis.totalA.values.active[2], 0.0);
    EXPECT_NEAR(band->figures.active.beta, -90.0, 1e-6);
    EXPECT_NEAR(band->figures.active.modulus, -band->figures.values.active[2],
                1e-9 * band->figures.active.modulus);
    // The modulus is a magnitude: the level exists.
    EXPECT_TRUE(band->figures.levels.intensity.has_value());
}

// The A-weighted total of one tone is the plain total lowered by A(f_m) of its band.
TEST(AWeightedTotal, WeighsEachBandAtItsMidFrequency)
{
    Probe probe;
    const auto spectra = Spectra(probe, {{1.0, 50.0, {1.0, 0.0, 0.0}, 0.0}});   // 100 Hz
    const BandAnalysis analysis = AnalyseOctaveBands(spectra.view(), probe.Options(3));
    const auto& plain = analysis.total.levels;
    const auto& weighted = analysis.totalA.levels;
    ASSERT_TRUE(plain.intensity && plain.pressure && weighted.intensity && weighted.pressure);
    EXPECT_NEAR(*weighted.intensity - *plain.intensity, -19.1, 0.05);
    EXPECT_NEAR(*weighted.pressure - *plain.pressure, -19.1, 0.05);
}

// The standard's table gives A at the exact mid frequencies, rounded to 0.1 dB.
struct WeightingCase {
    int band;   // one-third-octave index: f_m = 1000 G^(band / 3)
    double db;
};

class AWeightingTable : public ::testing::TestWithParam<WeightingCase> {};

TEST_P(AWeightingTable, MatchesTheStandard)
{
    const double hz = FractionalOctaveBand(3, GetParam().band).midHz;
    EXPECT_NEAR(AWeightingDb(hz), GetParam().db, 0.05 + 1e-9) << hz << " Hz";
    EXPECT_NEAR(10.0 * std::log10(AWeightingPowerFactor(hz)), AWeightingDb(hz), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(MidFrequencies, AWeightingTable,
                         ::testing::Values(WeightingCase{-20, -70.4}, WeightingCase{-15, -39.4},
                                           WeightingCase{-10, -19.1}, WeightingCase{-6, -8.6},
                                           WeightingCase{0, 0.0}, WeightingCase{3, 1.2},
                                           WeightingCase{6, 1.0}, WeightingCase{9, -1.1},
                                           WeightingCase{12, -6.6}));

// The band list: edges strictly inside (f[1], Nyquist), nominal labels, the range by mid
// frequency.
std::vector<std::string> Labels(const BandAnalysis& analysis)
{
    std::vector<std::string> labels;
    for (const auto& band : analysis.bands)
        labels.push_back(band.label);
    return labels;
}

IntensitySpectra Silence(int bins, double df)
{
    IntensitySpectra s;
    for (auto& v : s.values)
        v.assign(static_cast<size_t>(bins), 0.0);
    for (int i = 0; i < bins; ++i)
        s.frequency.push_back(i * df);
    return s;
}

TEST(BandList, NominalLabelsWithinTheSpectrum)
{
    const auto spectra = Silence(16384, 2.0);   // f[1] = 2 Hz, Nyquist 32768 Hz
    BandAnalysisOptions options;
    options.fraction = 1;
    EXPECT_EQ(Labels(AnalyseOctaveBands(spectra.view(), options)),
              (std::vector<std::string>{"4", "8", "16", "31.5", "63", "125", "250", "500", "1000", "2000",
                                        "4000", "8000", "16000"}));
    options.fraction = 3;
    options.range = {true, 20.0, 20000.0};
    EXPECT_EQ(Labels(AnalyseOctaveBands(spectra.view(), options)),
              (std::vector<std::string>{"20",   "25",   "31.5", "40",    "50",    "63",    "80",   "100",
                                        "125",  "160",  "200",  "250",   "315",   "400",   "500",  "630",
                                        "800",  "1000", "1250", "1600",  "2000",  "2500",  "3150", "4000",
                                        "5000", "6300", "8000", "10000", "12500", "16000", "20000"}));
    const auto all = AnalyseOctaveBands(spectra.view(), {});
    ASSERT_FALSE(all.bands.empty());
    EXPECT_GT(all.bands.front().lowerHz, 2.0);
    EXPECT_LT(all.bands.back().upperHz, 32768.0);
    EXPECT_EQ(all.bands.front().label, "2.5");
    EXPECT_EQ(all.bands.back().label, "25000");
    // Silence has no level.
    EXPECT_FALSE(all.total.levels.intensity || all.total.levels.pressure || all.total.levels.index);

    const BandEdges kilohertz = FractionalOctaveBand(3, 0);
    EXPECT_EQ(kilohertz.midHz, 1000.0);
    EXPECT_NEAR(kilohertz.upperHz / kilohertz.lowerHz, std::pow(10.0, 0.1), 1e-12);
    EXPECT_NEAR(FractionalOctaveBand(1, -1).midHz, 501.187, 1e-3);
}

// Which bands are beyond k dr = 1 and which the correction reaches (k dr < pi/2 at the mid
// frequency): with 5 cm spacings k dr = 1 at 1092 Hz and pi/2 at 1715 Hz.
struct SpacingCase {
    const char* band;
    bool beyondSpacing;
    bool corrected;
};

TEST(Cautions, SpacingLimitAndCorrectionReach)
{
    Probe probe;
    probe.spacings = {0.05, 0.05, 0.05};
    const auto spectra = Spectra(probe, {{1.0, 500.0, {1.0, 0.0, 0.0}, 0.0}});
    auto options = probe.Options(3);
    options.correctFiniteDifference = true;
    const BandAnalysis analysis = AnalyseOctaveBands(spectra.view(), options);
    for (const SpacingCase& sc : {SpacingCase{"800", false, true}, SpacingCase{"1000", true, true},
                                  SpacingCase{"1600", true, true}, SpacingCase{"2000", true, false}}) {
        const OctaveBand* band = Find(analysis, sc.band);
        ASSERT_NE(band, nullptr) << sc.band;
        EXPECT_EQ((band->cautions & kBandCautionSpacing) != 0, sc.beyondSpacing) << sc.band;
        EXPECT_EQ(band->corrected, sc.corrected) << sc.band;
        // The bands beside the tone hold no signal besides; that is said on its own.
        const unsigned spacing = band->cautions & ~unsigned{kBandCautionNoSignal};
        EXPECT_EQ(BandCautionTextEn(spacing).empty(), !sc.beyondSpacing) << sc.band;
        EXPECT_EQ(BandCautionTextRu(spacing).empty(), !sc.beyondSpacing) << sc.band;
    }
}

}   // namespace
