// Where a result points: the shared azimuth and elevation over a table of directions, and a
// simulated plane wave towards azimuth 210, elevation 20 degrees read back from the calculation
// table, through the intensity spectra and the band integral the processing window uses.
#include "BandReduction.h"
#include "NoiseField.h"
#include "ResultMath.h"
#include "ResultText.h"
#include "SurveyPointAnalysis.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

constexpr double kRate = 4000.0;
constexpr double kDr = 0.025;
constexpr double kC = 343.0;
constexpr double kRho = 1.204;

struct DirectionCase {
    std::array<double, 3> v;
    bool defined;
    double azimuth, elevation;
};

// The six channels of a plane wave of flat noise in 20 ... 100 Hz towards (azimuth, elevation),
// as a segment in pascals. k dr stays below 0.05, where the finite difference bends no axis's
// component by more than 0.04 %.
Segment planeWaveSegment(double azimuth, double elevation)
{
    const size_t samples = 8192;
    std::mt19937_64 random(11);
    const noise_field::Field field =
        noise_field::Simulate({{noise_field::Direction(azimuth, elevation),
                                [](double f) { return f >= 20.0 && f <= 100.0 ? 0.01 : 0.0; }}},
                              samples, random, false, {kRate, kDr, kC});
    Segment segment;
    segment.sampleRate = static_cast<uint32_t>(kRate);
    segment.Allocate(static_cast<int32_t>(samples));
    for (size_t j = 0; j < samples; ++j)
        segment.time[j] = static_cast<double>(j) / kRate;
    for (size_t c = 0; c < 6; ++c)
        segment.channels[c] = field[c];
    return segment;
}

double cellNumber(const QString& text)
{
    bool ok = false;
    const double value = QLocale().toDouble(text, &ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return ok ? value : std::numeric_limits<double>::quiet_NaN();
}

}   // namespace

TEST(VectorDirection, QuadrantsPolesAndNone)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double tilt = std::atan(1.0 / std::sqrt(2.0)) * 180.0 / noise_field::kPi;   // 35.26...
    const DirectionCase cases[] = {
        {{1, 1, 0}, true, 45.0, 0.0},
        {{-1, 1, 0}, true, 135.0, 0.0},   // the one-argument arc tangent would give -45
        {{-1, -1, 0}, true, -135.0, 0.0},
        {{1, -1, 0}, true, -45.0, 0.0},
        {{-1, 1, std::sqrt(2.0)}, true, 135.0, 45.0},
        {{1, -1, -1}, true, -45.0, -tilt},
        {{-2, 0, 0}, true, 180.0, 0.0},
        {{-2, -0.0, 0}, true, 180.0, 0.0},   // a signed zero does not turn it to -180
        {{0, -3, 0}, true, -90.0, 0.0},
        {{0, 0, 5}, true, 0.0, 90.0},        // straight up: no horizontal part, azimuth 0
        {{-0.0, 0, -5}, true, 0.0, -90.0},   // straight down
        {{0, 0, 0}, false, 0.0, 0.0},
        {{-0.0, -0.0, -0.0}, false, 0.0, 0.0},
        {{std::nan(""), 1, 0}, false, 0.0, 0.0},
        {{inf, 0, 0}, false, 0.0, 0.0},
        {{1e-300, 1e-300, 1e-300}, true, 45.0, tilt},   // tiny but real; the squares underflow
    };
    for (const DirectionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v[0] << ", " << c.v[1] << ", " << c.v[2]);
        const VectorDirection d = ComputeVectorDirection(c.v);
        ASSERT_EQ(d.defined, c.defined);
        if (!c.defined)
            continue;
        EXPECT_NEAR(d.azimuth, c.azimuth, 1e-12);
        EXPECT_NEAR(d.elevation, c.elevation, 1e-12);
    }
}

class RussianTable : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

// The elevation is the table's FI angle of z to the last digit, and the azimuth its atan
// where x > 0: the windows and the files never disagree in the digits they share.
TEST(VectorDirection, AgreesWithTheTableAnglesWhereTheyMeanTheSame)
{
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> component(-1e3, 1e3);
    for (int i = 0; i < 200; ++i) {
        const std::array<double, 3> v = {std::fabs(component(random)) + 1e-3, component(random),
                                         component(random)};
        const VectorDirection d = ComputeVectorDirection(v);
        const VectorAngles a = ComputeVectorAngles(v);
        ASSERT_TRUE(d.defined);
        EXPECT_EQ(d.elevation, a.beta) << v[0] << ", " << v[1] << ", " << v[2];
        EXPECT_NEAR(d.azimuth, a.alpha, 1e-12) << v[0] << ", " << v[1] << ", " << v[2];
    }
}

// The wave towards 210 degrees reads -150 in the table, 20 above the plane; FI_I keeps its old
// reading, the folded atan of 30 degrees.
TEST_F(RussianTable, PlaneWaveReadsItsDirectionInTheCalculationTable)
{
    IntensityConstants constants;
    constants.density = kRho;
    constants.soundSpeed = kC;
    constants.spacings = {kDr, kDr, kDr};
    constants.pascalPerUnit = 1.0;
    constants.periodic = false;
    IntensitySpectra spectra;
    ASSERT_EQ(ComputeSegmentIntensity(constants, planeWaveSegment(210.0, 20.0), kWindowItemNone, spectra),
              "");
    BandResult band;
    ASSERT_EQ(ReduceBandVectors(spectra.view(), FrequencyRange{true, 15.0, 105.0}, 0, band), BandStatus::Ok);
    const TableCells cells = CalculationTable(band.result);
    EXPECT_NEAR(cellNumber(cells[9][1]), -150.0, 0.05);   // azimuth of I
    EXPECT_NEAR(cellNumber(cells[10][1]), 20.0, 0.05);    // elevation of I
    EXPECT_NEAR(cellNumber(cells[7][2]), 30.0, 0.05);     // FI_I: atan(Iy / Ix), as before
    EXPECT_NEAR(cellNumber(cells[7][4]), 20.0, 0.05);

    // The plain file carries the same numbers on its azimuth_I and elevation_I lines.
    const QStringList plain = TableCsvLines(QString(), cells, QString(), CsvForm::Plain);
    ASSERT_EQ(plain.size(), 13);
    const struct {
        int line;
        const char* name;
        double degrees;
    } expected[] = {{9, "azimuth_I", -150.0}, {10, "elevation_I", 20.0}};
    for (const auto& e : expected) {
        const QStringList fields = plain[e.line].split(QLatin1Char(','));
        ASSERT_EQ(fields.size(), 6) << plain[e.line].toStdString();
        EXPECT_EQ(fields[0], QString::fromLatin1(e.name));
        EXPECT_NEAR(fields[2].toDouble(), e.degrees, 0.05) << e.name;
    }
}
