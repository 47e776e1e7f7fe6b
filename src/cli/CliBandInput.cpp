#include "CliBandInput.h"

#include "CliIntensity.h"
#include "CliJson.h"
#include "ProbeFile.h"
#include "RecordingStream.h"
#include "Windows.h"

#include <CLI/CLI.hpp>

#include <cmath>

namespace {

std::optional<FrequencyRange> rangeFromOption(const std::string& text)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    const auto lo = ParseNumber(text.substr(0, colon));
    const auto hi = ParseNumber(text.substr(colon + 1));
    if (!lo || !hi || *lo < 0.0 || *hi < *lo)
        return std::nullopt;
    return FrequencyRange{true, *lo, *hi};
}

}   // namespace

void AddBandInputOptions(CLI::App& app, BandInputOptions& options)
{
    AddValueOption(app, "--signal", options.signal);
    AddValueOption(app, "--window", options.window);
    AddValueOption(app, "--band", options.band);
    AddValueOption(app, "--fraction", options.fraction);
    AddValueOption(app, "--residual-index", options.residualIndex);
    AddValueOption(app, "--probe", options.probe);
    AddFlagOption(app, "--fd-correction", options.fdCorrection);
    AddFlagOption(app, "--phase-correct", options.phaseCorrect);
    AddValueOption(app, "--resolution", options.resolution);
    AddValueOption(app, "--segment", options.segment);
    AddValueOption(app, "--slices", options.slices);
    AddAudioOptions(app, options.audio, true);
}

bool ReadBandInputOptions(const Context& ctx, const BandInputOptions& given, BandInputPlan& plan)
{
    bool bad = false;
    plan.signal = SignalFromOption(ctx, given.signal, bad);
    const std::optional<int> window = WindowFromOption(ctx, given.window, bad);
    BandAnalysisOptions& o = plan.options;
    if (given.fraction) {
        if (*given.fraction == "1" || *given.fraction == "3") {
            o.fraction = std::stoi(*given.fraction);
        } else {
            ctx.fail("", "--fraction: expected 1 (octaves) or 3 (one-third octaves), got \"" +
                             *given.fraction + "\"");
            bad = true;
        }
    }
    if (given.band) {
        const std::optional<FrequencyRange> range = rangeFromOption(*given.band);
        if (!range)
            ctx.fail("", "--band: expected LO:HI in Hz with 0 <= LO <= HI, got \"" + *given.band + "\"");
        bad = bad || !range;
        o.range = range.value_or(FrequencyRange{});
    }
    if (given.residualIndex) {
        const std::optional<double> db = ParseNumber(*given.residualIndex);
        if (!db || !(*db > 0.0) || *db > 100.0)
            ctx.fail("", "--residual-index: expected the index in dB, above 0 and at most 100, got \"" +
                             *given.residualIndex + "\"");
        else
            o.residual.flatDb = *db;
        bad = bad || !o.residual.flatDb;
    }
    if (given.probe) {
        if (ReadProbeOption(ctx, *given.probe, o))
            plan.probeFile = *given.probe;
        else
            bad = true;
    }
    if (const std::string error = MakeAudioPlan(given.audio, plan.audio); !error.empty()) {
        ctx.fail("", error);
        bad = true;
    }
    if (window)
        plan.window = *window;
    plan.random = plan.signal ? *plan.signal == Settings::kImpulsRandom
                              : ctx.settings.impuls == Settings::kImpulsRandom;
    if (plan.random) {
        bad = !ReadRandomOptions(ctx, given.resolution, given.segment, given.slices, plan.randomPlan) || bad;
        plan.randomPlan.windowItem = given.window && window ? *window : kAveragedDefaultWindowItem;
    } else if (given.resolution || given.segment || given.slices) {
        ctx.fail("", "--resolution, --segment and --slices belong to --signal random");
        bad = true;
    }
    // Last: the probe it takes its phases from is read above (a probe file that could not be
    // read has been named already, and is not asked for again).
    if (!given.probe || o.residual.probe)
        bad = !ReadPhaseCorrection(ctx, given.phaseCorrect, o) || bad;
    return !bad;
}

bool ReadProbeOption(const Context& ctx, const std::string& file, BandAnalysisOptions& options)
{
    ProbeCalibration probe;
    if (file.empty()) {
        ctx.fail("", "--probe: expected the name of a probe file (probe-check --write)");
        return false;
    }
    if (const std::string error = ReadProbeFile(file, probe); !error.empty()) {
        ctx.fail(file, "--probe: " + error);
        return false;
    }
    options.residual.probe = std::move(probe);
    return true;
}

bool ReadPhaseCorrection(const Context& ctx, bool phaseCorrect, BandAnalysisOptions& options)
{
    options.correctPhase = false;
    if (!phaseCorrect)
        return true;
    if (!options.residual.probe) {
        ctx.fail("", "--phase-correct needs --probe PROBE.json");
        return false;
    }
    options.correctPhase = true;
    return true;
}

bool ReadRandomOptions(const Context& ctx, const std::optional<std::string>& resolution,
                       const std::optional<std::string>& segment, const std::optional<std::string>& slices,
                       RandomPlan& plan)
{
    bool bad = false;
    if (resolution && segment) {
        ctx.fail("", "--resolution and --segment exclude each other: the segment sets the resolution");
        bad = true;
    }
    if (resolution) {
        const std::optional<double> hz = ParseNumber(*resolution);
        if (!hz || !(*hz > 0.0) || !std::isfinite(*hz)) {
            ctx.fail("", "--resolution: expected the line spacing in Hz, above 0, got \"" + *resolution + "\"");
            bad = true;
        } else {
            plan.resolutionHz = *hz;
        }
    }
    if (segment) {
        const std::optional<double> n = ParseNumber(*segment);
        const bool power = n && *n >= 16 && *n <= (1 << 24) && std::floor(*n) == *n &&
                           (static_cast<int>(*n) & (static_cast<int>(*n) - 1)) == 0;
        if (!power) {
            ctx.fail("", "--segment: expected a power of two from 16 to 16777216 samples, got \"" + *segment + "\"");
            bad = true;
        } else {
            plan.segmentLength = static_cast<int>(*n);
        }
    }
    if (slices) {
        const std::optional<double> m = ParseNumber(*slices);
        if (!m || std::floor(*m) != *m || *m < 0 || *m == 1 || *m > 1000) {
            ctx.fail("", "--slices: expected 0 (no F1) or 2 to 1000 short-time averages, got \"" + *slices + "\"");
            bad = true;
        } else {
            plan.slices = static_cast<int>(*m);
        }
    }
    return !bad;
}

const char* const kFieldIndicatorsUncheckedText =
    "the field indicators could not be checked against the probe: no grade is given where criterion 1 "
    "decides, and bands with a PI index above 10 dB are marked; give the probe's file (--probe "
    "PROBE.json) or residual index (--residual-index DB)";

std::string JsonProbe(const BandInputPlan& plan)
{
    const std::optional<ProbeCalibration>& probe = plan.options.residual.probe;
    if (!probe)
        return "null";
    return JsonObject()
        .string("file", plan.probeFile)
        .string("source", probe->source)
        .string("date", probe->date)
        .text();
}

void FinishBandInputPlan(const Context& ctx, const BandInputOptions& given, BandInputPlan& plan)
{
    if (plan.signal)
        ctx.settings.impuls = *plan.signal;
    BandAnalysisOptions& o = plan.options;
    o.correctFiniteDifference = given.fdCorrection;
    o.periodic = ctx.settings.impuls == Settings::kImpulsPeriodic;
    o.density = ctx.settings.plotnost;
    o.soundSpeed = ctx.settings.skorost;
    o.spacings = ctx.settings.lmic;
    // The index grows with the spacing (10 lg(k dr / phi)): one measured with another spacer does
    // not hold for this one.
    if (o.residual.probe && o.residual.probe->spacings != o.spacings) {
        const auto list = [](const std::array<double, 3>& v) {
            return MachineNumber(v[0]) + "," + MachineNumber(v[1]) + "," + MachineNumber(v[2]);
        };
        ctx.fail(plan.probeFile, "warning: the probe was measured with the spacings " +
                                     list(o.residual.probe->spacings) + " m, this run uses " +
                                     list(o.spacings) + " m; its residual index is taken as it stands");
    }
}

bool AnalyseRandomInput(const Context& ctx, const std::string& name, bool demo, const AudioPlan& audio,
                        const RandomPlan& plan, const BandAnalysisOptions& options, size_t index, size_t total,
                        RandomResult& out, RecordingScale& pascals)
{
    ctx.presenter.setFile(name);
    std::string error;
    const ProgressSink progress = [&](int64_t done, int64_t frames) {
        ctx.showProgress(index, total, name, done, frames);
    };
    const bool read = Guarded(ctx, name, [&] {
        if (demo) {
            Recording recording;
            error = MakeTestSignalRecording(ctx.settings, recording);
            if (error.empty())
                error = AnalyseRandomRecording(recording, ctx.settings, plan, options, out, progress);
            pascals = recording.scale;
            return true;
        }
        const int before = ctx.presenter.messageCount();
        ctx.presenter.setSystemAction("cannot read");
        RecordingStream stream;
        const InputRead opened = stream.open(name, ctx.settings, audio, ctx.pascalRequest(), FailTo(ctx));
        if (opened == InputRead::ReaderFailed && ctx.presenter.messageCount() == before)
            ctx.fail(name, "cannot read the segment");
        if (opened != InputRead::Ok)
            return false;
        pascals = stream.scale();
        error = AnalyseRandomStream(stream, ctx.settings, plan, options, out, progress);
        if (stream.readerFailed() && ctx.presenter.messageCount() == before && error.empty())
            error = "cannot read the segment";
        // A refused sample has been said by the reader; nothing is left to analyse.
        return !out.analysis.bands.bands.empty() || !error.empty();
    });
    ctx.presenter.setFile({});
    if (!read)
        return false;
    if (!error.empty()) {
        ctx.fail(name, error);
        return false;
    }
    return true;
}

bool AnalyseBandInput(const Context& ctx, const BandInputPlan& plan, const std::string& name,
                      BandAnalysis& out, RecordingScale* pascals, RandomResult* random, size_t index, size_t total)
{
    if (plan.random) {
        RandomResult result;
        RecordingScale scale;
        if (!AnalyseRandomInput(ctx, name, plan.demo, plan.audio, plan.randomPlan, plan.options, index, total,
                                result, scale))
            return false;
        out = result.analysis.bands;
        if (pascals)
            *pascals = scale;
        if (random)
            *random = std::move(result);
        return true;
    }
    ctx.presenter.setFile(name);
    Recording recording;
    std::string error;
    if (plan.demo) {
        error = MakeTestSignalRecording(ctx.settings, recording);
    } else if (!Guarded(ctx, name, [&] { return LoadRecording(ctx, name, plan.audio, recording); })) {
        ctx.presenter.setFile({});
        return false;
    }
    if (error.empty())
        error = AnalyseRecordingBands(ctx.settings, recording, plan.window, plan.options, out);
    if (error.empty() && pascals)
        *pascals = recording.scale;
    ctx.presenter.setFile({});
    if (!error.empty()) {
        ctx.fail(name, error);
        return false;
    }
    return true;
}
