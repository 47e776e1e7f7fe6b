// The probe's phase mismatch taken out of the pairs' spectra, against a simulated field: a
// plane wave or a standing wave along x, built in the frequency domain and delivered to each
// microphone with its exact phase, the X pair's microphone 1 leading by a known phi. The
// periodic and impulse types see a tone on a record bin, the random type flat noise; the
// truth and the uncorrected bias come from the field, not from the code under test.
//
// The bias (Fahy, Sound Intensity, on phase mismatch): with p leading q by phi the measured
// cross-spectrum is G e^{i phi}, so
//     I_measured = -Im(G e^{i phi}) / (omega rho dr)
//                = I_fd cos(phi) - Re(G) sin(phi) / (omega rho dr),
// Re G ~ p^2 the squared pressure. In a plane wave travelling towards -x, I_fd = -p^2
// sin(k dr) / (omega rho dr) and the measured value is -p^2 sin(k dr + phi) / (omega rho dr):
// the error is 10 lg(sin(k dr + phi) / sin(k dr)) = +0.47 dB for phi = 0.3 deg, 25 mm, 100 Hz.
// In a standing wave p(x) = A (e^{ikx} + R e^{-ikx}) in front of a wall at x = 0 the
// active intensity A^2 (1 - R^2) / (2 rho c) is small against p^2 near the wall: with
// R = 0.95, 12 mm, 50 Hz, the probe 0.37 m from the wall, +0.2 deg makes it 10.8 dB too high.
#include "NoiseField.h"
#include "ProbePhaseCorrection.h"
#include "RandomRecording.h"
#include "SurveyPointAnalysis.h"

#include <gtest/gtest.h>

#include <fftw3.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRho = 1.204;
constexpr double kC = 343.0;
constexpr double kRate = 2048.0;

double Radians(double degrees)
{
    return degrees * kPi / 180.0;
}

// The field along x: p(x) = A (e^{ikx} + R e^{-ikx}), the wave coming from +x (towards the
// wall at x = 0) and its reflection. R = 0 is a plane wave travelling towards -x.
struct Field {
    double reflection = 0.0;
    double centre = 0.0;   // the probe's centre, m from the wall
    double dr = 0.025;     // every pair, m
    double xMismatchDeg = 0.0;
    double yMismatchDeg = 0.0;

    // Pressure per unit A at x, with the time factor e^{+i omega t}.
    std::complex<double> at(double x, double hz) const
    {
        const double k = 2.0 * kPi * hz / kC;
        return std::polar(1.0, k * x) + reflection * std::polar(1.0, -k * x);
    }
    // G_pq of the X pair per unit A^2, with or without the mismatch.
    std::complex<double> cross(double hz, bool mismatched) const
    {
        const std::complex<double> g = at(centre + dr / 2, hz) * std::conj(at(centre - dr / 2, hz));
        return mismatched ? g * std::polar(1.0, Radians(xMismatchDeg)) : g;
    }
    // The X pair's finite-difference intensity per unit A^2 (peak amplitudes, time averaged).
    double measured(double hz, bool mismatched) const
    {
        return -cross(hz, mismatched).imag() / (2.0 * 2.0 * kPi * hz * kRho * dr);
    }
    // The field's own active intensity per unit A^2, along x.
    double truth() const { return -(1.0 - reflection * reflection) / (2.0 * kRho * kC); }
};

// The six channels, in pascals: record bin k holds the amplitude amplitude(k) (peak Pa of the
// incoming wave, with its phase). The X pair sits at centre +- dr/2, the Y and Z pairs at the
// centre, so they hear one pressure; microphones 1 and 3 lead by their mismatch.
Recording Simulate(const Field& field, size_t samples, const std::vector<std::complex<double>>& amplitude)
{
    const size_t bins = samples / 2 + 1;
    const double df = kRate / static_cast<double>(samples);
    Recording recording;
    recording.samples.Allocate(static_cast<int32_t>(samples));
    recording.samples.sampleRate = static_cast<uint32_t>(kRate);
    for (size_t j = 0; j < samples; ++j)
        recording.samples.time[j] = static_cast<double>(j) / kRate;
    recording.scale.kind = RecordingKind::Audio;
    recording.scale.voltsPerUnit = 1.0;
    recording.scale.pascalPerUnit = {1, 1, 1, 1, 1, 1};
    fftw_complex* in = fftw_alloc_complex(bins);
    double* out = fftw_alloc_real(samples);
    const fftw_plan plan = fftw_plan_dft_c2r_1d(static_cast<int>(samples), in, out, FFTW_ESTIMATE);
    for (int m = 0; m < 6; ++m) {
        const double x = field.centre + (m == 0 ? field.dr / 2 : m == 1 ? -field.dr / 2 : 0.0);
        const double lead = m == 0 ? field.xMismatchDeg : m == 2 ? field.yMismatchDeg : 0.0;
        for (size_t k = 0; k < bins; ++k) {
            // The unnormalised inverse doubles each bin with its mirror: half the amplitude.
            const std::complex<double> z =
                k == 0 || k + 1 == bins ? 0.0
                                        : amplitude[k] / 2.0 * field.at(x, static_cast<double>(k) * df) *
                                              std::polar(1.0, Radians(lead));
            in[k][0] = z.real();
            in[k][1] = z.imag();
        }
        fftw_execute(plan);
        std::copy(out, out + samples, recording.samples.channels[static_cast<size_t>(m)].begin());
    }
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
    return recording;
}

// One tone of peak amplitude A on record bin `bin`.
std::vector<std::complex<double>> Tone(size_t samples, size_t bin, double amplitude)
{
    std::vector<std::complex<double>> a(samples / 2 + 1, 0.0);
    a[bin] = amplitude;
    return a;
}

// Flat noise of density psd (Pa^2/Hz) in lo ... hi, each record bin its own phase and the
// fixed magnitude sqrt(2 S df), so the record's density is S exactly.
std::vector<std::complex<double>> FlatNoise(size_t samples, double lo, double hi, double psd)
{
    const double df = kRate / static_cast<double>(samples);
    std::mt19937_64 random(20261212);
    std::uniform_real_distribution<double> phase(0.0, 2.0 * kPi);
    std::vector<std::complex<double>> a(samples / 2 + 1, 0.0);
    for (size_t k = 1; k < a.size(); ++k) {
        const double f = static_cast<double>(k) * df;
        const double phi = phase(random);
        if (f >= lo && f <= hi)
            a[k] = std::polar(std::sqrt(2.0 * psd * df), phi);
    }
    return a;
}

Settings MediumSettings(const Field& field, int impuls)
{
    Settings settings;
    settings.plotnost = kRho;
    settings.skorost = kC;
    settings.lmic = {field.dr, field.dr, field.dr};
    settings.impuls = impuls;
    return settings;
}

// A probe file's phases: one value per pair at every one-third-octave mid from 20 Hz to 1 kHz.
ProbeCalibration Probe(double xDeg, double yDeg, double zDeg = 0.0)
{
    ProbeCalibration probe;
    const double phases[3] = {xDeg, yDeg, zDeg};
    for (int x = -17; x <= 0; ++x)
        for (size_t a = 0; a < 3; ++a) {
            ProbeBandCalibration band;
            band.midHz = 1000.0 * std::pow(10.0, 0.1 * x);
            band.nominalHz = NominalMidFrequency(3, x);
            band.phaseDeg = phases[a];
            probe.pairs[a].push_back(band);
        }
    return probe;
}

BandAnalysisOptions Options(const Field& field, double bandHz, const std::optional<ProbeCalibration>& probe,
                            bool correct)
{
    BandAnalysisOptions options;
    options.fraction = 3;
    options.range = FrequencyRange{true, bandHz, bandHz};
    options.residual.probe = probe;
    options.correctPhase = correct;
    options.density = kRho;
    options.soundSpeed = kC;
    options.spacings = {field.dr, field.dr, field.dr};
    return options;
}

// The one band of `options` of the recording, by the type's own path.
OctaveBand AnalyseBand(const Recording& recording, const Field& field, int impuls,
                       BandAnalysisOptions options, RandomResult* random = nullptr)
{
    const Settings settings = MediumSettings(field, impuls);
    BandAnalysis bands;
    if (impuls == Settings::kImpulsRandom) {
        RandomPlan plan;
        plan.slices = 0;
        RandomResult result;
        EXPECT_EQ(AnalyseRandomRecording(recording, settings, plan, options, result), "");
        bands = result.analysis.bands;
        if (random)
            *random = std::move(result);
    } else {
        options.periodic = impuls == Settings::kImpulsPeriodic;
        EXPECT_EQ(AnalyseRecordingBands(settings, recording, kAveragedDefaultWindowItem, options, bands), "");
    }
    EXPECT_EQ(bands.bands.size(), 1u);
    return bands.bands.empty() ? OctaveBand{} : bands.bands.front();
}

double Db(double ratio)
{
    return 10.0 * std::log10(std::fabs(ratio));
}

struct FieldCase {
    const char* name;
    Field field;
    double hz;              // the tone, and the band
    double uncorrectedDb;   // the bias the field gives, from the closed form above
};

// (a) a plane wave, the bias of 0.3 deg; (b) the strongly reactive standing wave of 0.2 deg.
const FieldCase kFieldCases[] = {
    {"PlaneWave", {0.0, 0.0, 0.025, 0.3, 0.5}, 100.0, 0.470},
    {"StandingWave", {0.95, 0.37, 0.012, 0.2, 0.5}, 50.0, 10.80},
};

struct TypeCase {
    int impuls;
    const char* name;
};
const TypeCase kTypes[] = {{Settings::kImpulsPeriodic, "Periodic"}, {Settings::kImpulsRandom, "Random"}};

class PhaseCorrectionField : public testing::TestWithParam<std::tuple<FieldCase, TypeCase>> {};

TEST_P(PhaseCorrectionField, MismatchBiasesAndCorrectionRestoresTheTruth)
{
    const FieldCase& c = std::get<0>(GetParam());
    const int impuls = std::get<1>(GetParam()).impuls;
    const bool random = impuls == Settings::kImpulsRandom;
    // Periodic: 4 s, the tone on a record bin; random: 64 s of noise over 20 ... 400 Hz.
    const size_t samples = random ? size_t{1} << 17 : size_t{1} << 13;
    const double amplitude = 0.705;   // Pa: 77.7 dB of true intensity in the standing wave
    const double psd = 0.01;          // Pa^2/Hz
    const auto lines = random ? FlatNoise(samples, 20.0, 400.0, psd)
                              : Tone(samples, static_cast<size_t>(c.hz * samples / kRate), amplitude);
    const Recording recording = Simulate(c.field, samples, lines);
    const ProbeCalibration probe = Probe(c.field.xMismatchDeg, c.field.yMismatchDeg);

    RandomResult averaged;
    const OctaveBand plain =
        AnalyseBand(recording, c.field, impuls, Options(c.field, c.hz, probe, false), &averaged);
    const OctaveBand corrected = AnalyseBand(recording, c.field, impuls, Options(c.field, c.hz, probe, true));

    // The truth and the uncorrected value of the band from the field: the tone's, or the sum
    // over the averaged spectrum's lines in the band of the field's per-line figures for a
    // line of mean square S df, whose peak amplitude squared is 2 S df.
    double truth = 0.0;
    double biased = 0.0;
    if (random) {
        const double df = averaged.lineSpacing;
        for (int i = 1; i * df < plain.upperHz; ++i)
            if (i * df >= plain.lowerHz) {
                truth += 2.0 * psd * df * c.field.truth();
                biased += 2.0 * psd * df * c.field.measured(i * df, true);
            }
    } else {
        truth = amplitude * amplitude * c.field.truth();
        biased = amplitude * amplitude * c.field.measured(c.hz, true);
    }
    ASSERT_LT(truth, 0.0);
    EXPECT_NEAR(Db(biased / truth), c.uncorrectedDb, random ? 0.1 : 0.01);

    const double plainX = plain.figures.values.active[0];
    const double correctedX = corrected.figures.values.active[0];
    SCOPED_TRACE(testing::Message() << "true " << truth << " W/m^2 (" << Db(truth / 1e-12)
                                    << " dB), uncorrected " << plainX << " (" << Db(plainX / 1e-12)
                                    << " dB), corrected " << correctedX << " (" << Db(correctedX / 1e-12)
                                    << " dB)");
    EXPECT_NEAR(Db(plainX / biased), 0.0, random ? 0.1 : 0.01);
    EXPECT_NEAR(Db(correctedX / truth), 0.0, c.uncorrectedDb > 1.0 ? 0.3 : 0.05);
    EXPECT_LT(correctedX, 0.0);

    // The Y pair hears one pressure: all it measures is its own mismatch's residual, which
    // the correction takes out (to rounding for a tone; for noise, to what a segment's window
    // leaks of the phase turn's negative-frequency image), and the Z pair's probe phase of 0
    // leaves it at exactly 0.
    EXPECT_GT(std::fabs(plain.figures.values.active[1]), 1e-3 * std::fabs(truth));
    EXPECT_LT(std::fabs(corrected.figures.values.active[1]),
              (random ? 1e-5 : 1e-12) * std::fabs(plain.figures.values.active[1]));
    EXPECT_EQ(corrected.figures.values.active[2], 0.0);
    // The pressure is the pressure: a mismatch of phase does not move it.
    EXPECT_NEAR(corrected.figures.values.meanSquarePressure / plain.figures.values.meanSquarePressure, 1.0,
                1e-4);
}

INSTANTIATE_TEST_SUITE_P(Fields, PhaseCorrectionField,
                         testing::Combine(testing::ValuesIn(kFieldCases), testing::ValuesIn(kTypes)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// On the impulse type's path the corrected spectra are those of a matched probe: the same
// field with no mismatch, analysed without correction, gives the same band.
TEST(PhaseCorrection, ImpulseTypeMatchesAMatchedProbe)
{
    Field field = kFieldCases[1].field;
    const size_t samples = size_t{1} << 13;
    const auto tone = Tone(samples, static_cast<size_t>(50.0 * samples / kRate), 0.705);
    const Recording mismatched = Simulate(field, samples, tone);
    const ProbeCalibration probe = Probe(field.xMismatchDeg, field.yMismatchDeg);
    field.xMismatchDeg = field.yMismatchDeg = 0.0;
    const Recording matched = Simulate(field, samples, tone);
    const OctaveBand corrected =
        AnalyseBand(mismatched, field, Settings::kImpulsImpulse, Options(field, 50.0, probe, true));
    const OctaveBand reference =
        AnalyseBand(matched, field, Settings::kImpulsImpulse, Options(field, 50.0, std::nullopt, false));
    for (size_t a = 0; a < 3; ++a) {
        EXPECT_NEAR(corrected.figures.values.active[a], reference.figures.values.active[a],
                    1e-9 * std::fabs(reference.figures.values.active[0]))
            << "axis " << a;
        EXPECT_NEAR(corrected.figures.values.kinetic[a], reference.figures.values.kinetic[a],
                    1e-6 * std::fabs(reference.figures.values.kinetic[0]))
            << "axis " << a;
    }
}

// A probe whose pairs measured no phase, or no probe at all, changes no bit of any figure.
TEST(PhaseCorrection, ZeroPhaseProbeLeavesEveryNumberAsItWas)
{
    const Field field = kFieldCases[1].field;
    const ProbeCalibration zero = Probe(0.0, 0.0, 0.0);
    for (const int impuls : {Settings::kImpulsPeriodic, Settings::kImpulsImpulse, Settings::kImpulsRandom}) {
        SCOPED_TRACE(testing::Message() << "signal type " << impuls);
        const bool random = impuls == Settings::kImpulsRandom;
        const size_t samples = random ? size_t{1} << 15 : size_t{1} << 13;
        const Recording recording = Simulate(
            field, samples, random ? FlatNoise(samples, 20.0, 400.0, 0.01) : Tone(samples, 200, 0.7));
        const OctaveBand plain =
            AnalyseBand(recording, field, impuls, Options(field, 50.0, std::nullopt, false));
        for (const auto& probe : {std::optional<ProbeCalibration>(zero), std::optional<ProbeCalibration>()}) {
            const OctaveBand corrected =
                AnalyseBand(recording, field, impuls, Options(field, 50.0, probe, true));
            const BandQuantities& p = plain.figures.values;
            const BandQuantities& q = corrected.figures.values;
            EXPECT_EQ(q.active, p.active);
            EXPECT_EQ(q.reactive, p.reactive);
            EXPECT_EQ(q.kinetic, p.kinetic);
            EXPECT_EQ(q.potential, p.potential);
            EXPECT_EQ(q.meanSquarePressure, p.meanSquarePressure);
        }
    }
}

// The spectra routines interpolate the probe's phases as the probe file's own reading does:
// linear between band mids, held beyond the first and the last, 0 for a pair not measured.
TEST(PhaseCorrection, InterpolatesAsTheProbeFileReads)
{
    ProbeCalibration probe;
    const double mids[3] = {100.0, 125.89254117941675, 158.48931924611136};
    const double phases[3] = {0.4, -0.2, 1.0};
    for (int b = 0; b < 3; ++b) {
        ProbeBandCalibration band;
        band.midHz = mids[b];
        band.phaseDeg = phases[b];
        probe.pairs[1].push_back(band);
    }
    const PairPhaseCorrection correction = PhaseCorrectionOf(probe);
    for (const double hz : {0.0, 50.0, 100.0, 110.0, 125.89254117941675, 140.0, 158.48931924611136, 5000.0})
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(correction.at(axis, hz), ProbePhaseAt(probe, axis, hz) * kPi / 180.0, 1e-15)
                << hz << " Hz, axis " << axis;
    EXPECT_TRUE(correction.any());
    EXPECT_FALSE(PhaseCorrectionOf(Probe(0.0, 0.0)).any());

    BandAnalysisOptions options;
    options.residual.probe = probe;
    EXPECT_EQ(PhaseCorrectionFor(options), PairPhaseCorrection{}) << "not asked for";
    options.correctPhase = true;
    EXPECT_EQ(PhaseCorrectionFor(options), correction);
    options.residual.probe.reset();
    EXPECT_EQ(PhaseCorrectionFor(options), PairPhaseCorrection{}) << "no probe";
}

}   // namespace
