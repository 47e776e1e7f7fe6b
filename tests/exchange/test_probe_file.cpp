// The probe file: what is written reads back as the same doubles, and a wrong file is refused
// with the pair, band and field that make it wrong.
#include "ProbeFile.h"

#include "FileText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

namespace {

ProbeCalibration sample()
{
    ProbeCalibration p;
    p.spacings = {0.025, 0.012, 0.05};
    p.date = "2026-12-12T12:00:00Z";
    p.source = "данные/coupler \"A\"\\1.kvnb";
    const double nominal[3] = {50, 63, 80};
    for (size_t a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            ProbeBandCalibration band;
            band.nominalHz = nominal[b];
            band.midHz = 1000.0 * std::pow(10.0, 0.1 * (b - 13));
            if (!(a == 1 && b == 1))
                band.residualIndexDb = 5.0 + 1.0 / 3.0 + a + 0.1 * b;
            band.residualSign = a == 1 && b == 1 ? 0 : -1;
            band.phaseDeg = 0.2 + 1e-17 * b - 0.1 * a;
            band.coherence = 1.0 - 1e-9 / 7.0;
            p.pairs[a].push_back(band);
        }
    p.pairs[2].clear();   // a pair may have no band
    return p;
}

void expectSame(const ProbeCalibration& a, const ProbeCalibration& b)
{
    EXPECT_EQ(a.spacings, b.spacings);
    EXPECT_EQ(a.date, b.date);
    EXPECT_EQ(a.source, b.source);
    for (size_t k = 0; k < 3; ++k) {
        ASSERT_EQ(a.pairs[k].size(), b.pairs[k].size()) << k;
        for (size_t i = 0; i < a.pairs[k].size(); ++i) {
            const ProbeBandCalibration& x = a.pairs[k][i];
            const ProbeBandCalibration& y = b.pairs[k][i];
            EXPECT_EQ(x.nominalHz, y.nominalHz);
            EXPECT_EQ(x.midHz, y.midHz);
            EXPECT_EQ(x.residualIndexDb, y.residualIndexDb);
            EXPECT_EQ(x.residualSign, y.residualSign);
            EXPECT_EQ(x.phaseDeg, y.phaseDeg);
            EXPECT_EQ(x.coherence, y.coherence);
        }
    }
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

}   // namespace

TEST(ProbeFile, WrittenFileReadsBackExactly)
{
    const ProbeCalibration probe = sample();
    const std::string json = ProbeToJson(probe);
    ASSERT_FALSE(json.empty());
    EXPECT_NE(json.find("\"kind\": \"sonorix-probe\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"residual_index\": null"), std::string::npos) << json;
    ProbeCalibration back;
    ASSERT_EQ(ParseProbeJson(json, back), "");
    expectSame(probe, back);
    EXPECT_EQ(ProbeToJson(back), json);

    // What JSON cannot hold, and bands out of order, are not written.
    ProbeCalibration notFinite = probe;
    notFinite.pairs[0][1].phaseDeg = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ProbeToJson(notFinite), "");
    ProbeCalibration unordered = probe;
    std::swap(unordered.pairs[1][0], unordered.pairs[1][2]);
    EXPECT_EQ(ProbeToJson(unordered), "");
}

TEST(ProbeFile, WrongFilesAreRefusedByTheirField)
{
    const ProbeCalibration probe = sample();
    const std::string good = ProbeToJson(probe);
    const std::string band0 = "{\"nominal\": 50, ";
    const auto text = [](double v) { return ShortestNumber(v, SignedZero::Plain); };
    const std::string band2 = "\"nominal\": 63, \"centre\": " + text(probe.pairs[0][1].midHz);
    const std::string coherence = "\"coherence\": " + text(probe.pairs[0][0].coherence);
    struct Case {
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{\"kind\": \"sonorix-probe\",\n \"version\": 1,,}", "line 2: not valid JSON"},
        {"[1, 2]", "not a probe file"},
        {replaced(good, "sonorix-probe", "sonorix-survey"), "not a probe file: \"kind\""},
        {replaced(good, "\"version\": 1", "\"version\": 2"), "newer program"},
        {replaced(good, "\"version\": 1", "\"version\": \"1\""), "\"version\" must be 1"},
        {replaced(good, "\"date\": \"2026-12-12T12:00:00Z\"", "\"date\": 20261212"), "\"date\""},
        {replaced(good, "[0.025, 0.012, 0.05]", "[0.025, 0.012]"), "\"spacings\""},
        {replaced(good, "[0.025, 0.012, 0.05]", "[0.025, 0, 0.05]"), "\"spacings\""},
        {replaced(good, "[0.025, 0.012, 0.05]", "[0.025, null, 0.05]"), "\"spacings\""},
        {replaced(good, "[0.025, 0.012, 0.05]", "[0.025, 1e999, 0.05]"), "not valid JSON"},
        {replaced(good, "\"axis\": \"y\"", "\"axis\": \"x\""), "pair 2: the x pair is given twice"},
        {replaced(good, "\"axis\": \"z\"", "\"axis\": \"w\""), "pair 3: \"axis\""},
        {replaced(good, band0, "{\"nominal\": -50, "), "pair 1: band 1: \"nominal\""},
        {replaced(good, band0 + "\"centre\": " + text(probe.pairs[0][0].midHz), band0 + "\"centre\": \"50\""),
         "pair 1: band 1: \"centre\""},
        {replaced(good, band0, "{\"nominal\": 63, "), "pair 1: band 1: \"centre\" 50.118723362727"},
        {replaced(good, band2, "\"nominal\": 40, \"centre\": 39.81"), "pair 1: band 2: out of order"},
        {replaced(good, "\"residual_index\": null", "\"residual_index\": \"high\""),
         "pair 2: band 2: \"residual_index\""},
        {replaced(good, ", \"residual_index\": null", ""), "pair 2: band 2: \"residual_index\" is missing"},
        {replaced(good, "\"residual_sign\": 0", "\"residual_sign\": 0.5"),
         "pair 2: band 2: \"residual_sign\""},
        {replaced(good, "\"phase_deg\": 0.2,", "\"phase_deg\": 190,"), "pair 1: band 1: \"phase_deg\""},
        {replaced(good, "\"phase_deg\": 0.2,", "\"phase_deg\": null,"), "pair 1: band 1: \"phase_deg\""},
        {replaced(good, coherence, "\"coherence\": 1.5"), "pair 1: band 1: \"coherence\""},
    };
    for (const Case& c : cases) {
        ProbeCalibration out = sample();
        const std::string error = ParseProbeJson(c.text, out);
        EXPECT_NE(error.find(c.expected), std::string::npos)
            << "expected \"" << c.expected << "\", got \"" << error << "\"";
        EXPECT_TRUE(out.pairs[0].empty() && out.source.empty()) << c.expected;
    }
}

TEST(ProbeFile, ReadByPath)
{
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "probe_file_read";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string good = (dir / "probe.json").string();
    std::ofstream(good) << ProbeToJson(sample());
    ProbeCalibration out;
    EXPECT_EQ(ReadProbeFile(good, out), "");
    expectSame(sample(), out);

    const std::string survey = (dir / "survey.json").string();
    std::ofstream(survey) << "{\"points\": []}";
    const std::pair<std::string, const char*> bad[] = {
        {(dir / "missing.json").string(), "No such file"},
        {dir.string(), "directory"},
        {survey, "not a probe file"},
    };
    for (const auto& [path, expected] : bad) {
        const std::string error = ReadProbeFile(path, out);
        EXPECT_NE(error.find(expected), std::string::npos) << path << ": " << error;
        EXPECT_TRUE(out.pairs[0].empty());
    }
    std::filesystem::remove_all(dir);
}
