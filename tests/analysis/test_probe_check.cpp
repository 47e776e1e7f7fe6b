// The probe check against a simulated coupler: the same broadband noise at both microphones of
// each pair, microphone 1 of the X pair leading by a known phase, each microphone with a little
// noise of its own. The residual index of the X pair must follow 10 lg(k dr / phi) (IEC 61043)
// band by band, the matched Y and Z pairs must show far higher ones, and phi and the coherence
// must come back as simulated.
#include "ProbeCheck.h"
#include "ProbeCouplerNoise.h"

#include "Settings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kRate = 16000.0;
constexpr double kDr = 0.025;
constexpr double kC = 343.0;
constexpr double kRho = 1.204;
constexpr double kPhaseDeg = 0.2;
constexpr double kDensity = 1e-4;      // Pa^2/Hz: about 90 dB over the band 20 Hz ... 8 kHz
constexpr double kSelfNoise = 1e-12;   // 80 dB below

Settings medium()
{
    Settings s = DefaultSettings();
    s.plotnost = kRho;
    s.skorost = kC;
    s.lmic = {kDr, kDr, kDr};
    return s;
}

Recording recordingOf(const coupler_noise::Field& field, const std::string& origin = "coupler")
{
    Recording r;
    r.origin = origin;
    r.samples.Allocate(static_cast<int32_t>(field[0].size()));
    r.samples.sampleRate = static_cast<uint32_t>(kRate);
    for (size_t c = 0; c < 6; ++c)
        r.samples.channels[c] = field[c];
    r.scale.pascalPerUnit = {1, 1, 1, 1, 1, 1};
    return r;
}

ProbeCheckResult measure(const coupler_noise::Field& field, const RandomPlan& plan = {})
{
    ProbeCheckResult out;
    const std::string error =
        MeasureProbeRecording(recordingOf(field), medium(), plan, "2026-12-12T12:00:00Z", out);
    EXPECT_EQ(error, "");
    return out;
}

// Twenty seconds of the coupler at 16 kHz; the X pair mismatched, Y and Z matched.
TEST(ProbeCheck, CouplerResidualIndexFollowsThePhaseMismatch)
{
    const coupler_noise::Field field =
        coupler_noise::Simulate(320000, kRate, kDensity, 20.0, coupler_noise::Coupler(kPhaseDeg), kSelfNoise);
    const ProbeCheckResult r = measure(field);
    EXPECT_EQ(r.probe.date, "2026-12-12T12:00:00Z");
    EXPECT_EQ(r.probe.source, "coupler");
    EXPECT_EQ(r.probe.spacings, (std::array<double, 3>{kDr, kDr, kDr}));
    const auto& x = r.probe.pairs[0];
    ASSERT_FALSE(x.empty());
    EXPECT_EQ(x.front().nominalHz, 50.0);
    EXPECT_EQ(x.back().nominalHz, 6300.0);   // 8000 Hz's upper edge lies beyond the Nyquist frequency
    for (int a = 1; a < 3; ++a)
        ASSERT_EQ(r.probe.pairs[static_cast<size_t>(a)].size(), x.size());
    const double phi = kPhaseDeg * coupler_noise::kPi / 180.0;
    for (size_t b = 0; b < x.size(); ++b) {
        const double k = 2.0 * coupler_noise::kPi * x[b].midHz / kC;
        const double theory = 10.0 * std::log10(k * kDr / phi);
        ASSERT_TRUE(x[b].residualIndexDb) << x[b].nominalHz;
        EXPECT_NEAR(*x[b].residualIndexDb, theory, 0.5) << x[b].nominalHz << " Hz";
        // Exactly, L_p - L_I = 10 lg(p^2 / (400 I)) and rho c I_r / p^2 = sin(phi) / (k dr): the
        // approximation lacks 10 lg(rho c / 400) = 0.14 dB.
        EXPECT_NEAR(*x[b].residualIndexDb, 10.0 * std::log10(kRho * kC / 400.0 * k * kDr / std::sin(phi)),
                    0.1)
            << x[b].nominalHz << " Hz";
        EXPECT_EQ(x[b].residualSign, -1) << x[b].nominalHz;   // a lead of + gives I_r towards -
        EXPECT_NEAR(x[b].phaseDeg, kPhaseDeg, 0.02) << x[b].nominalHz;
        EXPECT_GT(x[b].coherence, 0.999) << x[b].nominalHz;
        EXPECT_NEAR(x[b].midHz,
                    1000.0 * std::pow(10.0, 0.1 * std::round(10.0 * std::log10(x[b].nominalHz / 1000.0))),
                    1e-9 * x[b].midHz);
        for (int a = 1; a < 3; ++a) {
            const ProbeBandCalibration& band = r.probe.pairs[static_cast<size_t>(a)][b];
            ASSERT_TRUE(band.residualIndexDb) << a << ' ' << band.nominalHz;
            EXPECT_GT(*band.residualIndexDb, 30.0) << a << ' ' << band.nominalHz;
            EXPECT_LT(std::fabs(band.phaseDeg), 0.02) << a << ' ' << band.nominalHz;
            EXPECT_GT(band.coherence, 0.999) << a << ' ' << band.nominalHz;
        }
        // L_p of the pair: the flat density over the band's lines.
        ASSERT_TRUE(r.levels[0][b].pressureLevelDb);
        const double width = x[b].midHz * (std::pow(10.0, 0.05) - std::pow(10.0, -0.05));
        EXPECT_NEAR(*r.levels[0][b].pressureLevelDb, 10.0 * std::log10(kDensity * width / 4e-10), 0.6)
            << x[b].nominalHz;
        if (std::getenv("SONORIX_PRINT_PROBE"))
            std::printf("%7g Hz  dpI0 %.3f  theory %.3f  phi %.4f  y %.1f  z %.1f\n", x[b].nominalHz,
                        *x[b].residualIndexDb, theory, x[b].phaseDeg, *r.probe.pairs[1][b].residualIndexDb,
                        *r.probe.pairs[2][b].residualIndexDb);
    }
}

// A pair whose microphones hear nothing has no index in any band; the others keep theirs. A
// lead of the other sign turns the residual's direction.
TEST(ProbeCheck, SilentPairHasNoIndexAndTheSignFollowsTheLead)
{
    const coupler_noise::Transfer lagging = [](int m, double) {
        if (m == 2 || m == 3)
            return std::complex<double>(0.0, 0.0);
        return m == 0 ? std::polar(1.0, -0.5 * coupler_noise::kPi / 180.0) : std::complex<double>(1.0, 0.0);
    };
    const ProbeCheckResult r = measure(coupler_noise::Simulate(64000, kRate, kDensity, 20.0, lagging));
    ASSERT_FALSE(r.probe.pairs[1].empty());
    for (const ProbeBandCalibration& band : r.probe.pairs[1]) {
        EXPECT_FALSE(band.residualIndexDb) << band.nominalHz;
        EXPECT_EQ(band.residualSign, 0);
        EXPECT_EQ(band.coherence, 0.0);
    }
    for (const ProbeBandCalibration& band : r.probe.pairs[0]) {
        EXPECT_EQ(band.residualSign, 1) << band.nominalHz;
        EXPECT_NEAR(band.phaseDeg, -0.5, 1e-6) << band.nominalHz;
    }
    // Z's two microphones are the same samples: no mismatch to resolve, so no index either.
    for (const ProbeBandCalibration& band : r.probe.pairs[2]) {
        EXPECT_FALSE(band.residualIndexDb) << band.nominalHz;
        EXPECT_EQ(band.coherence, 1.0);
    }
}

// The segment as the random type chooses it: given, from a resolution, or shortened to the
// recording, which moves the first band up; refusals with their reasons.
TEST(ProbeCheck, SegmentChoiceAndRefusals)
{
    const coupler_noise::Field field =
        coupler_noise::Simulate(16000, kRate, kDensity, 20.0, coupler_noise::Coupler(kPhaseDeg));
    RandomPlan plan;
    plan.segmentLength = 1024;   // df = 15.6 Hz: 4 lines first fit the 250 Hz band
    ProbeCheckResult r = measure(field, plan);
    EXPECT_EQ(r.segmentLength, 1024);
    EXPECT_EQ(r.frames, 16000);
    ASSERT_FALSE(r.probe.pairs[0].empty());
    EXPECT_EQ(r.probe.pairs[0].front().nominalHz, 250.0);

    struct Case {
        const char* name;
        RandomPlan plan;
        Settings settings;
        size_t samples;
        const char* reason;
    };
    Settings noAir = medium();
    noAir.plotnost = 0.0;
    Settings noSpacer = medium();
    noSpacer.lmic[2] = -0.01;
    RandomPlan odd;
    odd.segmentLength = 1000;
    RandomPlan tooLong;
    tooLong.segmentLength = 32768;
    const Case cases[] = {
        {"density", {}, noAir, 16000, "air density"},
        {"spacing", {}, noSpacer, 16000, "spacing"},
        {"odd segment", odd, medium(), 16000, "power of two"},
        {"segment too long", tooLong, medium(), 16000, "longer than the recording"},
    };
    for (const Case& c : cases) {
        ProbeCheckResult out;
        coupler_noise::Field part = field;
        for (auto& channel : part)
            channel.resize(c.samples);
        const std::string error = MeasureProbeRecording(recordingOf(part), c.settings, c.plan, "", out);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(out.probe.pairs[0].empty()) << c.name;
    }
}

}   // namespace
