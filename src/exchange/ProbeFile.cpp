#include "ProbeFile.h"

#include "FileText.h"
#include "InputFile.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const char* const kAxisNames[3] = {"x", "y", "z"};

// A probe file holds some hundred numbers; anything far larger is not one.
constexpr std::uintmax_t kProbeFileLimitBytes = 4u << 20;

std::string number(double value)
{
    return ShortestNumber(value, SignedZero::Plain);
}

// A JSON string literal as Qt escapes it, so the reader takes back the same text.
std::string jsonString(const std::string& text)
{
    const QByteArray array =
        QJsonDocument(QJsonArray{QString::fromStdString(text)}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2).toStdString();
}

bool finite(const ProbeBandCalibration& band)
{
    return std::isfinite(band.nominalHz) && std::isfinite(band.midHz) && std::isfinite(band.phaseDeg) &&
           std::isfinite(band.coherence) && (!band.residualIndexDb || std::isfinite(*band.residualIndexDb));
}

// The line of a byte offset, for a JSON syntax error.
int lineAt(const std::string& text, int offset)
{
    const auto end =
        text.begin() + std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(text.size()));
    return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
}

bool finiteNumber(const QJsonValue& value)
{
    return value.isDouble() && std::isfinite(value.toDouble());
}

std::string readBand(const QJsonValue& value, ProbeBandCalibration& band)
{
    if (!value.isObject())
        return "must be an object {\"nominal\": ..., \"centre\": ..., ...}";
    const QJsonObject object = value.toObject();
    const QJsonValue nominal = object.value("nominal");
    if (!finiteNumber(nominal) || !(nominal.toDouble() > 0.0))
        return "\"nominal\" must be the band's nominal mid frequency in Hz, a positive number";
    band.nominalHz = nominal.toDouble();
    const QJsonValue centre = object.value("centre");
    if (!finiteNumber(centre) || !(centre.toDouble() > 0.0))
        return "\"centre\" must be the band's exact mid frequency in Hz, a positive number";
    band.midHz = centre.toDouble();
    if (std::fabs(std::log10(band.midHz / band.nominalHz)) > 0.02)
        return "\"centre\" " + number(band.midHz) + " Hz is not the mid frequency of the band " +
               number(band.nominalHz) + " Hz";
    if (!object.contains("residual_index"))
        return "\"residual_index\" is missing (null where the band has none)";
    const QJsonValue index = object.value("residual_index");
    if (!index.isNull()) {
        if (!finiteNumber(index))
            return "\"residual_index\" must be a number of dB or null";
        band.residualIndexDb = index.toDouble();
    }
    const QJsonValue sign = object.value("residual_sign");
    if (!sign.isDouble() || (sign.toDouble() != -1.0 && sign.toDouble() != 0.0 && sign.toDouble() != 1.0))
        return "\"residual_sign\" must be -1, 0 or 1";
    band.residualSign = static_cast<int>(sign.toDouble());
    const QJsonValue phase = object.value("phase_deg");
    if (!finiteNumber(phase) || std::fabs(phase.toDouble()) > 180.0)
        return "\"phase_deg\" must be a number of degrees from -180 to 180";
    band.phaseDeg = phase.toDouble();
    const QJsonValue coherence = object.value("coherence");
    if (!finiteNumber(coherence) || coherence.toDouble() < 0.0 || coherence.toDouble() > 1.0)
        return "\"coherence\" must be a number from 0 to 1";
    band.coherence = coherence.toDouble();
    return {};
}

std::string readPair(const QJsonValue& value, int& axis, std::vector<ProbeBandCalibration>& bands)
{
    if (!value.isObject())
        return "must be an object {\"axis\": ..., \"bands\": [...]}";
    const QJsonObject object = value.toObject();
    const QString name = object.value("axis").toString();
    axis = name == "x" ? 0 : name == "y" ? 1 : name == "z" ? 2 : -1;
    if (axis < 0)
        return "\"axis\" must be \"x\", \"y\" or \"z\"";
    if (!object.value("bands").isArray())
        return "\"bands\" must be an array of the pair's bands";
    const QJsonArray list = object.value("bands").toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        ProbeBandCalibration band;
        std::string problem = readBand(list.at(i), band);
        if (problem.empty() && !bands.empty() && !(band.midHz > bands.back().midHz))
            problem = "out of order: the bands must rise in frequency, each once";
        if (!problem.empty())
            return "band " + std::to_string(i + 1) + ": " + problem;
        bands.push_back(band);
    }
    return {};
}

}   // namespace

std::string ProbeToJson(const ProbeCalibration& probe)
{
    for (double dr : probe.spacings)
        if (!std::isfinite(dr))
            return {};
    std::string out = "{\n";
    out += "    \"kind\": \"" + std::string(kProbeFileKind) + "\",\n";
    out += "    \"version\": " + std::to_string(kProbeFileVersion) + ",\n";
    out += "    \"date\": " + jsonString(probe.date) + ",\n";
    out += "    \"source\": " + jsonString(probe.source) + ",\n";
    out += "    \"spacings\": [" + number(probe.spacings[0]) + ", " + number(probe.spacings[1]) + ", " +
           number(probe.spacings[2]) + "],\n";
    out += "    \"pairs\": [\n";
    for (size_t a = 0; a < 3; ++a) {
        out += "        {\n";
        out += "            \"axis\": \"" + std::string(kAxisNames[a]) + "\",\n";
        const std::vector<ProbeBandCalibration>& bands = probe.pairs[a];
        out += "            \"bands\": [";
        for (size_t b = 0; b < bands.size(); ++b) {
            const ProbeBandCalibration& band = bands[b];
            if (!finite(band) || (b > 0 && !(band.midHz > bands[b - 1].midHz)))
                return {};
            out += b == 0 ? "\n" : ",\n";
            out +=
                "                {\"nominal\": " + number(band.nominalHz) +
                ", \"centre\": " + number(band.midHz) +
                ", \"residual_index\": " + (band.residualIndexDb ? number(*band.residualIndexDb) : "null") +
                ", \"residual_sign\": " + std::to_string(band.residualSign) +
                ", \"phase_deg\": " + number(band.phaseDeg) + ", \"coherence\": " + number(band.coherence) +
                "}";
        }
        out += bands.empty() ? "]\n" : "\n            ]\n";
        out += a + 1 < 3 ? "        },\n" : "        }\n";
    }
    out += "    ]\n}\n";
    return out;
}

std::string ParseProbeJson(const std::string& text, ProbeCalibration& out)
{
    out = ProbeCalibration{};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    if (error.error != QJsonParseError::NoError)
        return "line " + std::to_string(lineAt(text, error.offset)) + ": not valid JSON (" +
               error.errorString().toStdString() + ")";
    if (!doc.isObject())
        return "not a probe file: a JSON object {\"kind\": \"" + std::string(kProbeFileKind) +
               "\", ...} expected";
    const QJsonObject object = doc.object();
    if (object.value("kind").toString() != kProbeFileKind)
        return "not a probe file: \"kind\" must be \"" + std::string(kProbeFileKind) + "\"";
    const QJsonValue version = object.value("version");
    if (!version.isDouble() || version.toDouble() != kProbeFileVersion)
        return "\"version\" must be " + std::to_string(kProbeFileVersion) +
               (version.isDouble() && version.toDouble() > kProbeFileVersion
                    ? " (the file was written by a newer program)"
                    : "");
    ProbeCalibration probe;
    if (!object.value("date").isString())
        return "\"date\" must be a text (ISO 8601)";
    probe.date = object.value("date").toString().toStdString();
    if (!object.value("source").isString())
        return "\"source\" must be a text";
    probe.source = object.value("source").toString().toStdString();
    const QJsonArray spacings = object.value("spacings").toArray();
    if (!object.value("spacings").isArray() || spacings.size() != 3 ||
        !std::all_of(spacings.begin(), spacings.end(),
                     [](const QJsonValue& v) { return finiteNumber(v) && v.toDouble() > 0.0; }))
        return "\"spacings\" must be three positive numbers [dx, dy, dz] in metres";
    for (qsizetype a = 0; a < 3; ++a)
        probe.spacings[static_cast<size_t>(a)] = spacings.at(a).toDouble();
    if (!object.value("pairs").isArray())
        return "\"pairs\" must be an array of the x, y and z pairs";
    const QJsonArray pairs = object.value("pairs").toArray();
    if (pairs.size() != 3)
        return "\"pairs\" must hold the x, y and z pairs, each once";
    std::array<bool, 3> seen{};
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        int axis = -1;
        std::vector<ProbeBandCalibration> bands;
        if (std::string problem = readPair(pairs.at(i), axis, bands); !problem.empty())
            return "pair " + std::to_string(i + 1) + ": " + problem;
        if (seen[static_cast<size_t>(axis)])
            return "pair " + std::to_string(i + 1) + ": the " + kAxisNames[axis] + " pair is given twice";
        seen[static_cast<size_t>(axis)] = true;
        probe.pairs[static_cast<size_t>(axis)] = std::move(bands);
    }
    out = std::move(probe);
    return {};
}

std::string ReadProbeFile(const std::string& path, ProbeCalibration& out)
{
    out = ProbeCalibration{};
    if (std::string problem = InputFileProblem(path); !problem.empty())
        return problem;
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) > kProbeFileLimitBytes)
        return "too large for a probe file (more than 4 MiB)";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in && !in.eof())
        return "cannot be read";
    return ParseProbeJson(bytes.str(), out);
}
