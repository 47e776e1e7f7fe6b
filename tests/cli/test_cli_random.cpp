// The batch tool's random signal type against a simulated field of steady noise: a pink plane
// wave from a known direction, written as a six-channel WAV and as a segment, read block by
// block; its bands' levels, direction and index against the wave's own, the confidence members,
// the intensity command's band vector, and the options' refusals.
#include "CliCommands.h"
#include "CliFixture.h"
#include "NoiseField.h"
#include "SampleGen.h"
#include "Settings.h"
#include "SurveyPointAnalysis.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sndfile.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr double kDr = 0.025;
constexpr double kC = 343.0;
constexpr double kRho = 1.204;
constexpr double kMillivoltsPerPascal = 50.0;
constexpr double kPascalPerStep = 0.1220703125;

noise_field::Spectrum pink()
{
    return [](double f) { return f >= 20.0 ? 0.2 / f : 0.0; };
}

class CliRandomTest : public CliFixture {
protected:
    CliRandomTest() : CliFixture("cli_random_") {}

    // Ten seconds of the wave as a float WAV in volts and as a segment in ADC steps.
    void writeWave(const std::array<double, 3>& direction)
    {
        std::mt19937_64 random(7);
        const noise_field::Field field = noise_field::Simulate(
            {{direction, pink()}}, static_cast<size_t>(10 * kRate), random, false, {kRate, kDr, kC});
        SF_INFO info{};
        info.samplerate = static_cast<int>(kRate);
        info.channels = 6;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* file = sf_open(path("wave.wav").c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        const size_t frames = field[0].size();
        std::vector<double> interleaved(frames * 6);
        for (size_t j = 0; j < frames; ++j)
            for (size_t c = 0; c < 6; ++c)
                interleaved[j * 6 + c] = field[c][j] * kMillivoltsPerPascal / 1000.0;
        ASSERT_EQ(sf_writef_double(file, interleaved.data(), static_cast<sf_count_t>(frames)),
                  static_cast<sf_count_t>(frames));
        sf_close(file);
        std::array<std::vector<double>, 6> steps;
        for (size_t c = 0; c < 6; ++c) {
            steps[c] = field[c];
            for (double& v : steps[c])
                v /= kPascalPerStep;
        }
        std::string error;
        ASSERT_TRUE(WriteBytes(
            path("wave.kvnb"),
            SegmentFileContents(static_cast<uint32_t>(kRate), 10.0, {50, 50, 50, 50, 50, 50}, steps), &error))
            << error;
    }

    QJsonObject bands(const std::string& file, const std::vector<std::string>& more = {}) const
    {
        std::vector<std::string> args = {
            "bands", path(file), "--signal", "random", "--json", "--spacing",        "0.025,0.025,0.025",
            "--c",   "343",      "--rho",    "1.204",  "--sens", "50,50,50,50,50,50"};
        args.insert(args.end(), more.begin(), more.end());
        const CliRun r = run(args);
        EXPECT_EQ(r.code, kExitOk) << r.err;
        return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).array().at(0).toObject();
    }
};

std::array<double, 3> vectorOf(const QJsonValue& value)
{
    const QJsonArray a = value.toArray();
    return {a.at(0).toDouble(), a.at(1).toDouble(), a.at(2).toDouble()};
}

double angleDeg(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    const double na = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double nb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    return std::acos(std::clamp(dot / (na * nb), -1.0, 1.0)) * 180.0 / noise_field::kPi;
}

// The wave's mean square in a band as the lines of the analysis hold it.
double truePower(const QJsonObject& band, double df)
{
    double sum = 0.0;
    const auto density = pink();
    for (int i = 1; i * df < kRate / 2; ++i) {
        const double f = i * df;
        if (f >= band.value("lower").toDouble() && f < band.value("upper").toDouble())
            sum += density(f) * df;
    }
    return sum;
}

// A pink plane wave from azimuth 30, elevation 20 degrees: in every band where k dr < 0.5 the
// levels lie within 0.3 dB of the wave's, the direction within 1 degree, the index at
// 10 lg(rho c / 400); the pairs are coherent and every band steady. The segment and the WAV,
// both read block by block, give the same bands.
TEST_F(CliRandomTest, PinkPlaneWaveGivesItsLevelsDirectionAndConfidence)
{
    const std::array<double, 3> direction = noise_field::Direction(30.0, 20.0);
    writeWave(direction);
    const QJsonObject wav = bands("wave.wav");
    const QJsonObject segment =
        bands("wave.kvnb");   // the fixed factor: the steps are pascals / 0.1220703125
    EXPECT_EQ(wav.value("signal").toString(), "random");
    EXPECT_EQ(wav.value("window").toString(), "hanning");
    const double df = wav.value("resolution").toDouble();
    ASSERT_GT(df, 0.0);
    EXPECT_NEAR(wav.value("duration").toDouble(), 10.0, 1e-9);
    const QJsonArray list = wav.value("bands").toArray();
    ASSERT_GT(list.size(), 10);
    EXPECT_EQ(list.at(0).toObject().value("nominal").toDouble(), 50.0);   // the default lowest band
    const double index = 10.0 * std::log10(kRho * kC / 400.0);
    int checked = 0;
    for (qsizetype b = 0; b < list.size(); ++b) {
        const QJsonObject band = list.at(b).toObject();
        const double upper = band.value("upper").toDouble();
        if (2.0 * noise_field::kPi * upper * kDr / kC >= 0.5)
            continue;
        ++checked;
        const double power = truePower(band, df);
        const std::string name = std::to_string(band.value("nominal").toDouble());
        EXPECT_NEAR(band.value("L_p").toDouble(), 10.0 * std::log10(power / 4e-10), 0.3) << name;
        EXPECT_NEAR(band.value("L_I").toDouble(), 10.0 * std::log10(power / (kRho * kC) / 1e-12), 0.3)
            << name;
        EXPECT_NEAR(band.value("PI_index").toDouble(), index, 0.3) << name;
        EXPECT_LT(angleDeg(vectorOf(band.value("I")), direction), 1.0) << name;
        for (const QJsonValue g : band.value("coherence").toArray())
            EXPECT_GT(g.toDouble(), 0.99) << name;
        for (const QJsonValue e : band.value("random_error").toArray())
            EXPECT_LT(e.toDouble(), 0.2) << name;
        EXPECT_GT(band.value("averages").toDouble(), 10.0) << name;
        EXPECT_FALSE(band.value("low_coherence").toBool()) << name;
        EXPECT_TRUE(band.value("steady").toBool()) << name;
        const QJsonObject same = segment.value("bands").toArray().at(b).toObject();
        EXPECT_NEAR(same.value("L_I").toDouble(), band.value("L_I").toDouble(), 0.01) << name;
    }
    EXPECT_GE(checked, 10);

    // The intensity command's vector over 200 ... 1000 Hz is the densities' integral: the wave's
    // mean square over those lines divided by rho c, along the wave.
    const CliRun r =
        run({"intensity", path("wave.wav"), "--signal", "random", "--band", "200:1000", "--json", "--spacing",
             "0.025,0.025,0.025", "--c", "343", "--rho", "1.204", "--sens", "50,50,50,50,50,50"});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    const QJsonObject vectorRun =
        QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).array().at(0).toObject();
    const QJsonObject v = vectorRun.value("I").toObject();
    const std::array<double, 3> I = {v.value("x").toDouble(), v.value("y").toDouble(),
                                     v.value("z").toDouble()};
    const double modulus = std::sqrt(I[0] * I[0] + I[1] * I[1] + I[2] * I[2]);
    const double truth = 0.2 * std::log(1000.0 / 200.0) / (kRho * kC);
    EXPECT_NEAR(10.0 * std::log10(modulus / truth), 0.0, 0.3);
    EXPECT_LT(angleDeg(I, direction), 1.0);
}

// The survey reads its points with the stored random type the same way, block by block.
TEST_F(CliRandomTest, SurveyPointsTakeTheSameAveragedBands)
{
    writeWave(noise_field::Direction(0.0, 0.0));
    const QJsonArray tool = bands("wave.wav").value("bands").toArray();
    Settings settings = DefaultSettings();
    settings.impuls = Settings::kImpulsRandom;
    settings.lmic = {kDr, kDr, kDr};
    settings.skorost = kC;
    settings.plotnost = kRho;
    settings.Chuv.fill(kMillivoltsPerPascal);
    PointAnalysisPlan plan;
    plan.options.density = kRho;
    plan.options.soundSpeed = kC;
    plan.options.spacings = settings.lmic;
    BandAnalysis survey;
    ASSERT_EQ(AnalysePointFile(path("wave.wav"), settings, plan, survey), "");
    ASSERT_EQ(static_cast<qsizetype>(survey.bands.size()), tool.size());
    for (size_t b = 0; b < survey.bands.size(); ++b)
        EXPECT_NEAR(*survey.bands[b].figures.levels.intensity,
                    tool.at(static_cast<qsizetype>(b)).toObject().value("L_I").toDouble(), 1e-9);
}

// A raw recording is read block by block from --from to --to: the same bands as the segment
// `cut` makes of that stretch, to rounding.
TEST_F(CliRandomTest, RawRecordingStretchGivesTheBandsOfItsSegment)
{
    RawRecordingSpec spec;
    spec.seconds = 6;
    spec.noise = 50.0;
    std::string error;
    ASSERT_TRUE(WriteRawRecording(path("rec.dat"), spec, &error)) << error;
    ASSERT_EQ(run({"cut", path("rec.dat"), "--from", "1", "--to", "5", "-o", path("cut.kvnb")}).code,
              kExitOk);
    const auto levels = [&](const std::vector<std::string>& input) {
        std::vector<std::string> args = {"bands"};
        args.insert(args.end(), input.begin(), input.end());
        args.insert(args.end(), {"--signal", "random", "--json"});
        const CliRun r = run(args);
        EXPECT_EQ(r.code, kExitOk) << r.err;
        std::vector<double> out;
        for (const QJsonValue band : QJsonDocument::fromJson(QByteArray::fromStdString(r.out))
                                         .array()
                                         .at(0)
                                         .toObject()
                                         .value("bands")
                                         .toArray())
            out.push_back(band.toObject().value("L_I").toDouble());
        return out;
    };
    const std::vector<double> raw = levels({path("rec.dat"), "--from", "1", "--to", "5"});
    const std::vector<double> segment = levels({path("cut.kvnb")});
    ASSERT_EQ(raw.size(), segment.size());
    ASSERT_FALSE(raw.empty());
    for (size_t b = 0; b < raw.size(); ++b)
        EXPECT_NEAR(raw[b], segment[b], 1e-6) << b;
    // Past the end is refused with the reason.
    const CliRun late = run({"bands", path("rec.dat"), "--from", "7", "--signal", "random"});
    EXPECT_EQ(late.code, kExitSomeFailed);
    EXPECT_NE(late.err.find("past the end"), std::string::npos) << late.err;
}

// Options that cannot be used are refused before anything is read.
TEST_F(CliRandomTest, BadRandomOptionsAreRefused)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--signal", "random", "--segment", "1000"},
        {"--signal", "random", "--segment", "8"},
        {"--signal", "random", "--resolution", "-1"},
        {"--signal", "random", "--resolution", "2", "--segment", "4096"},
        {"--signal", "random", "--slices", "1"},
        {"--signal", "periodic", "--resolution", "2"},
        {"--signal", "noise"},
    };
    for (const auto& extra : cases) {
        std::vector<std::string> args = {"bands", "--demo"};
        args.insert(args.end(), extra.begin(), extra.end());
        const CliRun r = run(args);
        EXPECT_EQ(r.code, kExitUsage) << extra[extra.size() - 1];
        EXPECT_FALSE(r.err.empty());
    }
    // A segment longer than the recording is said, not analysed.
    const CliRun r = run(
        {"bands", "--demo", "--duration", "1", "--rate", "8000", "--signal", "random", "--segment", "16384"});
    EXPECT_EQ(r.code, kExitSomeFailed);
    EXPECT_NE(r.err.find("longer than the recording"), std::string::npos) << r.err;
    // The amplitude spectra have no random form: the user is sent to the one that has.
    const CliRun spectra = run({"spectra", path("none.kvnb"), "-o", path("s.csv"), "--signal", "random"});
    EXPECT_EQ(spectra.code, kExitUsage);
    EXPECT_NE(spectra.err.find("intensity --signal random"), std::string::npos) << spectra.err;
}

}   // namespace
