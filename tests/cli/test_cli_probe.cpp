// probe-check end to end on a simulated coupler (the X pair's microphone 1 leading by 0.2
// degrees), its table, its JSON and the probe file it writes; bands and power reading that file
// with --probe, where a standing wave along x shows what a flat index misses; and the refusals.
#include "CliCommands.h"
#include "CliFixture.h"
#include "CliSupport.h"
#include "ProbeCouplerNoise.h"
#include "SampleGen.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sndfile.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 16000.0;
constexpr double kDr = 0.025;
constexpr double kC = 343.0;
constexpr double kPhaseDeg = 0.2;
constexpr double kPascalPerStep = 0.1220703125;   // a segment's fixed factor
const char kBandDynamic[] = "dynamic";

class CliProbeTest : public CliFixture {
protected:
    CliProbeTest() : CliFixture("cli_probe_") {}

    const std::vector<std::string> constants = {"--spacing", "0.025,0.025,0.025", "--c", "343", "--rho",
                                                "1.204"};

    std::vector<std::string> with(std::vector<std::string> args) const
    {
        args.insert(args.end(), constants.begin(), constants.end());
        return args;
    }

    // Ten seconds of the field as a segment (ADC steps of the fixed factor).
    void writeSegment(const std::string& name, const coupler_noise::Field& field) const
    {
        std::array<std::vector<double>, 6> steps;
        for (size_t c = 0; c < 6; ++c) {
            steps[c] = field[c];
            for (double& v : steps[c])
                v /= kPascalPerStep;
        }
        std::string error;
        ASSERT_TRUE(WriteBytes(path(name),
                               SegmentFileContents(static_cast<uint32_t>(kRate), field[0].size() / kRate,
                                                   {50, 50, 50, 50, 50, 50}, steps),
                               &error))
            << error;
    }

    // The same as a float WAV of volts at 50 mV/Pa.
    void writeWav(const std::string& name, const coupler_noise::Field& field) const
    {
        SF_INFO info{};
        info.samplerate = static_cast<int>(kRate);
        info.channels = 6;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* file = sf_open(path(name).c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        const size_t frames = field[0].size();
        std::vector<double> interleaved(frames * 6);
        for (size_t j = 0; j < frames; ++j)
            for (size_t c = 0; c < 6; ++c)
                interleaved[j * 6 + c] = field[c][j] * 0.05;
        ASSERT_EQ(sf_writef_double(file, interleaved.data(), static_cast<sf_count_t>(frames)),
                  static_cast<sf_count_t>(frames));
        sf_close(file);
    }

    coupler_noise::Field coupler() const
    {
        return coupler_noise::Simulate(160000, kRate, 1e-4, 20.0, coupler_noise::Coupler(kPhaseDeg), 1e-12);
    }

    // A standing wave along x (R = 0.95, the probe 0.3 m before the reflector), heard through the
    // same probe: the X pair mismatched as in the coupler.
    coupler_noise::Field standingWave() const
    {
        return coupler_noise::Simulate(160000, kRate, 1e-4, 20.0,
                                       coupler_noise::StandingWave(0.95, -0.3, kDr, kC, kPhaseDeg), 1e-12,
                                       11);
    }
};

struct Row {
    std::string axis;
    double nominal = 0, centre = 0;
    std::string index;
    int sign = 0;
    double phase = 0, coherence = 0;
};

std::vector<Row> table(const std::string& csv)
{
    std::vector<Row> rows;
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "axis,nominal,centre,residual_index,residual_sign,phase_deg,coherence");
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream fields(line);
        for (std::string cell; std::getline(fields, cell, ',');)
            cells.push_back(cell);
        EXPECT_EQ(cells.size(), 7u) << line;
        if (cells.size() != 7)
            continue;
        rows.push_back({cells[0], std::stod(cells[1]), std::stod(cells[2]), cells[3], std::stoi(cells[4]),
                        std::stod(cells[5]), std::stod(cells[6])});
    }
    return rows;
}

bool hasWarning(const QJsonObject& band, const char* word)
{
    for (const QJsonValue& w : band.value("warnings").toArray())
        if (w.toString().contains(QLatin1String(word)))
            return true;
    return false;
}

}   // namespace

// The table, the JSON and the written file agree; the X pair's index follows 10 lg(k dr / phi),
// the matched pairs' lie far above it; a segment and a WAV of the same coupler give the same.
TEST_F(CliProbeTest, TableJsonAndProbeFileOfACoupler)
{
    writeSegment("coupler.kvnb", coupler());
    const CliRun csv = run(with({"probe-check", path("coupler.kvnb")}));
    ASSERT_EQ(csv.code, kExitOk) << csv.err;
    EXPECT_EQ(csv.err, "");
    const std::vector<Row> rows = table(csv.out);
    const double phi = kPhaseDeg * coupler_noise::kPi / 180.0;
    int x = 0;
    for (const Row& row : rows) {
        ASSERT_FALSE(row.index.empty()) << row.axis << ' ' << row.nominal;
        const double index = std::stod(row.index);
        if (row.axis == "x") {
            ++x;
            const double theory = 10.0 * std::log10(2.0 * coupler_noise::kPi * row.centre / kC * kDr / phi);
            EXPECT_NEAR(index, theory, 0.5) << row.nominal;
            EXPECT_EQ(row.sign, -1);
            EXPECT_NEAR(row.phase, kPhaseDeg, 0.02) << row.nominal;
        } else {
            EXPECT_GT(index, 30.0) << row.axis << ' ' << row.nominal;
        }
        EXPECT_GT(row.coherence, 0.999);
    }
    EXPECT_EQ(x, 22);   // 50 Hz ... 6.3 kHz
    EXPECT_EQ(rows.size(), 66u);

    const CliRun json =
        run(with({"probe-check", path("coupler.kvnb"), "--json", "--write", path("probe.json")}));
    ASSERT_EQ(json.code, kExitOk) << json.err;
    EXPECT_EQ(fileText(path("probe.json")), json.out);
    const QJsonObject probe = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
    EXPECT_EQ(probe.value("kind").toString(), "sonorix-probe");
    EXPECT_EQ(probe.value("source").toString().toStdString(), path("coupler.kvnb"));
    EXPECT_TRUE(QDateTime::fromString(probe.value("date").toString(), Qt::ISODate).isValid());
    const QJsonObject first =
        probe.value("pairs").toArray().at(0).toObject().value("bands").toArray().at(0).toObject();
    EXPECT_EQ(MachineNumber(first.value("residual_index").toDouble()), rows.front().index);

    // An existing probe file is kept unless --force; the table goes out all the same.
    const CliRun again = run(with({"probe-check", path("coupler.kvnb"), "--write", path("probe.json")}));
    EXPECT_EQ(again.code, kExitSomeFailed);
    EXPECT_NE(again.err.find("--force"), std::string::npos) << again.err;
    EXPECT_EQ(fileText(path("probe.json")), json.out);
    const CliRun forced =
        run(with({"probe-check", path("coupler.kvnb"), "--write", path("probe.json"), "--force"}));
    EXPECT_EQ(forced.code, kExitOk) << forced.err;
    EXPECT_EQ(forced.out, csv.out);   // the table, not the JSON

    writeWav("coupler.wav", coupler());
    const CliRun wav = run(with({"probe-check", path("coupler.wav"), "--sens", "50,50,50,50,50,50"}));
    ASSERT_EQ(wav.code, kExitOk) << wav.err;
    const std::vector<Row> fromWav = table(wav.out);
    ASSERT_EQ(fromWav.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_NEAR(std::stod(fromWav[i].index), std::stod(rows[i].index), 0.01)
            << rows[i].axis << rows[i].nominal;
}

// A standing wave along x measured with the mismatched X pair: its PI index stays far below a
// flat 30 dB less 7 dB, so a flat index marks nothing; the probe's own index, low at low
// frequencies, marks the low bands doubtful, and wins over the flat one given with it.
TEST_F(CliProbeTest, ProbeFileMarksTheReactiveLowBands)
{
    writeSegment("coupler.kvnb", coupler());
    ASSERT_EQ(run(with({"probe-check", path("coupler.kvnb"), "--write", path("probe.json")})).code, kExitOk);
    writeSegment("wave.kvnb", standingWave());

    const auto bandsOf = [&](const std::vector<std::string>& more) {
        std::vector<std::string> args = with({"bands", path("wave.kvnb"), "--signal", "random", "--json"});
        args.insert(args.end(), more.begin(), more.end());
        const CliRun r = run(args);
        EXPECT_EQ(r.code, kExitOk) << r.err;
        return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).array().at(0).toObject();
    };
    const QJsonObject flat = bandsOf({"--residual-index", "30"});
    EXPECT_TRUE(flat.value("probe").isNull());
    const QJsonObject probed = bandsOf({"--residual-index", "30", "--probe", path("probe.json")});
    const QJsonObject named = probed.value("probe").toObject();
    EXPECT_EQ(named.value("file").toString().toStdString(), path("probe.json"));
    EXPECT_EQ(named.value("source").toString().toStdString(), path("coupler.kvnb"));
    EXPECT_FALSE(named.value("date").toString().isEmpty());

    const QJsonObject probeFile =
        QJsonDocument::fromJson(QByteArray::fromStdString(fileText(path("probe.json")))).object();
    const QJsonArray xBands = probeFile.value("pairs").toArray().at(0).toObject().value("bands").toArray();
    const QJsonArray flatBands = flat.value("bands").toArray();
    const QJsonArray probedBands = probed.value("bands").toArray();
    ASSERT_EQ(flatBands.size(), probedBands.size());
    ASSERT_GT(flatBands.size(), 15);
    int lowMarked = 0;
    for (qsizetype b = 0; b < probedBands.size(); ++b) {
        const QJsonObject withFlat = flatBands.at(b).toObject();
        const QJsonObject withProbe = probedBands.at(b).toObject();
        const double nominal = withProbe.value("nominal").toDouble();
        // Above 1.6 kHz k dr passes 1 at the band's upper edge: the finite difference no longer
        // measures the field, and its PI index means nothing.
        if (nominal <= 1600.0) {
            EXPECT_FALSE(hasWarning(withFlat, kBandDynamic)) << nominal;
        }
        EXPECT_EQ(withFlat.value("residual_index").toDouble(), 30.0);
        // The probe's X pair has the least index, so it is the band's.
        const QJsonObject calibrated = xBands.at(b).toObject();
        ASSERT_EQ(calibrated.value("nominal").toDouble(), nominal);
        EXPECT_EQ(withProbe.value("residual_index").toDouble(),
                  calibrated.value("residual_index").toDouble());
        if (std::getenv("SONORIX_PRINT_PROBE"))
            std::printf("%7g Hz  PI %.2f  dpI0 %.2f  %s\n", nominal, withProbe.value("PI_index").toDouble(),
                        calibrated.value("residual_index").toDouble(),
                        hasWarning(withProbe, kBandDynamic) ? "doubtful" : "");
        if (nominal <= 200.0) {
            EXPECT_TRUE(hasWarning(withProbe, kBandDynamic)) << nominal;
            lowMarked += hasWarning(withProbe, kBandDynamic);
        }
        if (nominal >= 1000.0 && nominal <= 1600.0) {
            EXPECT_FALSE(hasWarning(withProbe, kBandDynamic)) << nominal;
        }
    }
    EXPECT_EQ(lowMarked, 7);   // 50 ... 200 Hz

    // power names the probe file in its JSON.
    std::ofstream(path("survey.csv")) << "file,area,face\nwave.kvnb,1,+x\n";
    const CliRun power = run(
        with({"power", path("survey.csv"), "--signal", "random", "--json", "--probe", path("probe.json")}));
    EXPECT_EQ(power.code, kExitOk) << power.err;
    const QJsonObject powerJson =
        QJsonDocument::fromJson(QByteArray::fromStdString(power.out)).array().at(0).toObject();
    EXPECT_EQ(powerJson.value("probe").toObject().value("file").toString().toStdString(), path("probe.json"));
}

// A raw recording's stretch is read block by block as the segment cut from it is read whole:
// the same table.
TEST_F(CliProbeTest, RawRecordingStretchGivesTheTableOfItsSegment)
{
    RawRecordingSpec spec;
    spec.seconds = 6;
    spec.noise = 50.0;
    std::string error;
    ASSERT_TRUE(WriteRawRecording(path("rec.dat"), spec, &error)) << error;
    ASSERT_EQ(run({"cut", path("rec.dat"), "--from", "1", "--to", "5", "-o", path("cut.kvnb")}).code,
              kExitOk);
    const CliRun raw = run(with({"probe-check", path("rec.dat"), "--from", "1", "--to", "5"}));
    const CliRun segment = run(with({"probe-check", path("cut.kvnb")}));
    ASSERT_EQ(raw.code, kExitOk) << raw.err;
    ASSERT_EQ(segment.code, kExitOk) << segment.err;
    const std::vector<Row> fromRaw = table(raw.out);
    const std::vector<Row> fromSegment = table(segment.out);
    ASSERT_EQ(fromRaw.size(), fromSegment.size());
    ASSERT_FALSE(fromRaw.empty());
    for (size_t i = 0; i < fromRaw.size(); ++i) {
        EXPECT_EQ(fromRaw[i].nominal, fromSegment[i].nominal);
        EXPECT_NEAR(fromRaw[i].phase, fromSegment[i].phase, 1e-9) << i;
        EXPECT_NEAR(fromRaw[i].coherence, fromSegment[i].coherence, 1e-9) << i;
    }
}

TEST_F(CliProbeTest, BadCommandLinesAndFiles)
{
    writeSegment("coupler.kvnb",
                 coupler_noise::Simulate(16000, kRate, 1e-4, 20.0, coupler_noise::Coupler(0.2)));
    std::ofstream(path("survey.json")) << "{\"points\": []}";
    std::ofstream(path("spacer.json"))
        << "{\"kind\": \"sonorix-probe\", \"version\": 1, \"date\": \"\", "
           "\"source\": \"\", \"spacings\": [0.012, 0.012, 0.012], \"pairs\": "
           "[{\"axis\": \"x\", \"bands\": []}, {\"axis\": \"y\", \"bands\": []}, "
           "{\"axis\": \"z\", \"bands\": []}]}";
    const std::string coupler = path("coupler.kvnb");
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {{"probe-check"}, kExitUsage, "probe-check needs one recording"},
        {{"probe-check", coupler, coupler}, kExitUsage, "probe-check needs one recording"},
        {{"probe-check", coupler, "--segment", "1000"}, kExitUsage, "--segment"},
        {{"probe-check", coupler, "--segment", "1024", "--resolution", "2"},
         kExitUsage,
         "exclude each other"},
        {{"probe-check", coupler, "--resolution", "0"}, kExitUsage, "--resolution"},
        {{"probe-check", coupler, "--write="}, kExitUsage, "--write: expected the name"},
        {{"probe-check", coupler, "--force"}, kExitUsage, "--force belongs to --write"},
        {{"probe-check", coupler, "--slices", "3"}, kExitUsage, "unknown option --slices"},
        {{"probe-check", coupler, "--write", coupler}, kExitUsage, "same file"},
        {{"probe-check", coupler, "--write", dir_.string()}, kExitSomeFailed, "directory"},
        {{"probe-check", path("missing.kvnb")}, kExitSomeFailed, "missing.kvnb"},
        {{"probe-check", coupler, "--segment", "32768"}, kExitSomeFailed, "longer than the recording"},
        {{"probe-check", coupler, "--segment", "16"}, kExitSomeFailed, "below the Nyquist frequency"},
        {{"bands", coupler, "--probe", path("missing.json")}, kExitUsage, "--probe: cannot open"},
        {{"bands", coupler, "--probe", path("survey.json")}, kExitUsage, "--probe: not a probe file"},
        {{"bands", coupler, "--probe="}, kExitUsage, "--probe: expected the name"},
        {{"power", path("survey.json"), "--probe", path("survey.json")}, kExitUsage, "not a probe file"},
    };
    for (const Case& c : cases) {
        const CliRun r = run(with(c.args));
        EXPECT_EQ(r.code, c.code) << c.args[0] << ' ' << c.message << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.message << ": " << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(path("missing.json")));

    // A probe file of another spacer is used, with a warning.
    const CliRun spacer = run(with({"bands", coupler, "--signal", "random", "--probe", path("spacer.json")}));
    EXPECT_EQ(spacer.code, kExitOk) << spacer.err;
    EXPECT_NE(spacer.err.find("warning: the probe was measured with the spacings 0.012,0.012,0.012 m"),
              std::string::npos)
        << spacer.err;
}
