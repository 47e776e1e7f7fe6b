// The batch tool's azimuth and elevation against a simulated plane wave of noise travelling
// towards azimuth 210, elevation 20 degrees (microphones 1, 3, 5 on the positive side of their
// axes): the intensity command's I_azimuth and I_elevation, the bands command's azimuth and
// elevation per band and total, in CSV (the last columns) and in JSON.
#include "CliCommands.h"
#include "CliFixture.h"
#include "NoiseField.h"
#include "SampleGen.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 8000.0;
constexpr double kDuration = 4.0;
constexpr double kDr = 0.025;
constexpr double kC = 343.0;
constexpr double kPascalPerStep = 0.1220703125;   // a segment's fixed factor
constexpr double kAzimuth = -150.0;               // 210 degrees
constexpr double kElevation = 20.0;

const std::vector<std::string> kConstants = {"--signal", "random", "--spacing", "0.025,0.025,0.025",
                                             "--c",      "343",    "--rho",     "1.204"};

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// The fields of a CSV line; a quoted field (a band's warnings) may hold the separator.
std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (quoted && ch == '"' && i + 1 < line.size() && line[i + 1] == '"')
            fields.back() += line[++i];
        else if (ch == '"')
            quoted = !quoted;
        else if (ch == ',' && !quoted)
            fields.emplace_back();
        else
            fields.back() += ch;
    }
    return fields;
}

class CliDirectionTest : public CliFixture {
protected:
    CliDirectionTest() : CliFixture("cli_direction_") {}

    void SetUp() override
    {
        CliFixture::SetUp();
        std::mt19937_64 random(3);
        const noise_field::Field field = noise_field::Simulate(
            {{noise_field::Direction(210.0, kElevation), [](double f) { return f >= 20.0 ? 0.2 / f : 0.0; }}},
            static_cast<size_t>(kDuration * kRate), random, false, {kRate, kDr, kC});
        std::array<std::vector<double>, 6> steps;
        for (size_t c = 0; c < 6; ++c) {
            steps[c] = field[c];
            for (double& v : steps[c])
                v /= kPascalPerStep;
        }
        std::string error;
        ASSERT_TRUE(WriteBytes(
            path("wave.kvnb"),
            SegmentFileContents(static_cast<uint32_t>(kRate), kDuration, {50, 50, 50, 50, 50, 50}, steps),
            &error))
            << error;
    }

    CliRun tool(std::vector<std::string> args) const
    {
        args.insert(args.begin() + 1, path("wave.kvnb"));
        args.insert(args.end(), kConstants.begin(), kConstants.end());
        const CliRun r = run(args);
        EXPECT_EQ(r.code, kExitOk) << r.err;
        return r;
    }
};

}   // namespace

TEST_F(CliDirectionTest, IntensityGivesTheAzimuthAndElevationOfI)
{
    const CliRun csv = tool({"intensity", "--band", "100:500"});
    const auto lines = splitLines(csv.out);
    ASSERT_EQ(lines.size(), 2u) << csv.out;
    const auto header = fieldsOf(lines[0]);
    const auto row = fieldsOf(lines[1]);
    ASSERT_EQ(row.size(), header.size());
    // Last, after every column the command wrote before.
    ASSERT_GE(header.size(), 3u);
    EXPECT_EQ(header[header.size() - 3], "P_angle_z");
    EXPECT_EQ(header[header.size() - 2], "I_azimuth");
    EXPECT_EQ(header[header.size() - 1], "I_elevation");
    EXPECT_NEAR(std::stod(row[row.size() - 2]), kAzimuth, 1.0);
    EXPECT_NEAR(std::stod(row[row.size() - 1]), kElevation, 1.0);

    const CliRun json = tool({"intensity", "--band", "100:500", "--json"});
    const QJsonObject I = QJsonDocument::fromJson(QByteArray::fromStdString(json.out))
                              .array()
                              .at(0)
                              .toObject()
                              .value("I")
                              .toObject();
    EXPECT_NEAR(I.value("azimuth").toDouble(), kAzimuth, 1.0);
    EXPECT_NEAR(I.value("elevation").toDouble(), kElevation, 1.0);
    // The old angle folds the quadrant: atan(Iy / Ix) of this wave is 30 degrees.
    EXPECT_NEAR(I.value("angle_x").toDouble(), 30.0, 1.0);
}

TEST_F(CliDirectionTest, BandsGiveTheAzimuthAndElevationOfEachBand)
{
    // Up to the 1 kHz band k dr stays about 0.5 or less, where the finite difference bends the
    // direction by half a degree at most; the bands above would need a looser check.
    const std::vector<std::string> band = {"--band", "50:1000"};
    std::vector<std::string> args = {"bands", "--json"};
    args.insert(args.end(), band.begin(), band.end());
    const QJsonObject file =
        QJsonDocument::fromJson(QByteArray::fromStdString(tool(args).out)).array().at(0).toObject();
    const QJsonArray bands = file.value("bands").toArray();
    ASSERT_EQ(bands.size(), 14);   // 50 ... 1000 Hz
    for (const QJsonValue value : bands) {
        const QJsonObject b = value.toObject();
        const std::string name = std::to_string(b.value("nominal").toDouble());
        EXPECT_NEAR(b.value("azimuth").toDouble(), kAzimuth, 1.0) << name;
        EXPECT_NEAR(b.value("elevation").toDouble(), kElevation, 1.0) << name;
    }
    for (const char* total : {"total", "total_A"}) {
        EXPECT_NEAR(file.value(total).toObject().value("azimuth").toDouble(), kAzimuth, 1.0) << total;
        EXPECT_NEAR(file.value(total).toObject().value("elevation").toDouble(), kElevation, 1.0) << total;
    }

    // CSV: the last two columns, after the random type's, for every band and the totals.
    args = {"bands"};
    args.insert(args.end(), band.begin(), band.end());
    const auto lines = splitLines(tool(args).out);
    ASSERT_EQ(lines.size(), static_cast<size_t>(bands.size()) + 3);
    const auto header = fieldsOf(lines[0]);
    ASSERT_GE(header.size(), 3u);
    EXPECT_EQ(header[header.size() - 3], "steady");
    EXPECT_EQ(header[header.size() - 2], "azimuth");
    EXPECT_EQ(header[header.size() - 1], "elevation");
    for (size_t l = 1; l < lines.size(); ++l) {
        const auto row = fieldsOf(lines[l]);
        ASSERT_EQ(row.size(), header.size()) << lines[l];
        if (l <= static_cast<size_t>(bands.size())) {
            const QJsonObject band = bands.at(static_cast<qsizetype>(l - 1)).toObject();
            EXPECT_EQ(std::stod(row[row.size() - 2]), band.value("azimuth").toDouble()) << lines[l];
            EXPECT_EQ(std::stod(row[row.size() - 1]), band.value("elevation").toDouble()) << lines[l];
        } else {
            EXPECT_NEAR(std::stod(row[row.size() - 2]), kAzimuth, 1.0) << lines[l];
        }
    }

    // The program's own form names them in Russian, last as well.
    args.push_back("--locale=ru_RU");
    const CliRun program = tool(args);
    QStringDecoder decoder("windows-1251");
    const QString text = decoder.decode(QByteArray::fromStdString(program.out));
    EXPECT_TRUE(text.section(QStringLiteral("\r\n"), 0, 0).endsWith(QStringLiteral(";Азимут;Угол места")))
        << program.out;
}
