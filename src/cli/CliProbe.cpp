// probe-check: the probe's own phase calibration from a recording of each pair's microphones in
// one pressure: per pair and one-third-octave band the pressure-residual intensity index, the
// phase mismatch and the coherence, as a table, as the probe file's JSON, or saved as that file
// for bands and power to read with --probe.
#include "CliAudio.h"
#include "CliBandInput.h"
#include "CliContext.h"

#include "ProbeCheck.h"
#include "ProbeFile.h"
#include "RecordingStream.h"

#include <CLI/CLI.hpp>

#include <QDateTime>

namespace {

const char kProbeCheckHelp[] =
    "Usage: sonorix-cli probe-check COUPLER_FILE [--channels A,B,C,D,E,F] [--from S --to S]\n"
    "                               [--full-scale V] [--segment N | --resolution HZ]\n"
    "                               [--json] [--write PROBE.json [--force]] [constants]\n"
    "The probe's phase calibration from a recording of steady broadband noise with both\n"
    "microphones of each pair in one and the same pressure (a coupler, or the two microphones\n"
    "side by side facing the source). The true intensity is then zero, and what each pair\n"
    "measures is its residual intensity I_r, made by the phase mismatch of its microphones. Per\n"
    "pair and one-third-octave band, from 50 Hz to the last band below the Nyquist frequency, the\n"
    "averaged spectra (as bands --signal random takes them) give one CSV row:\n"
    "  axis,nominal,centre,residual_index,residual_sign,phase_deg,coherence\n"
    "where residual_index is the pressure-residual intensity index L_p - L_I(|I_r|) in dB (IEC\n"
    "61043; empty where the band has no signal), residual_sign the direction of I_r (1 towards\n"
    "microphone 1, 3 or 5, -1 the other way), phase_deg the phase of the pair's summed\n"
    "cross-spectrum (microphone 1, 3 or 5 leading is positive) and coherence that of the band.\n"
    "The spacings, the air density and the sound speed are the run's constants: record with the\n"
    "spacer the measurements will use. The higher the index, the more reactive a field the probe\n"
    "can measure: bands and power --probe mark a band whose PI index exceeds it less 7 dB.\n"
    "  --segment N       the segment length, a power of two of samples; default: the one that\n"
    "                    puts 4 lines into the 50 Hz band\n"
    "  --resolution HZ   the line spacing instead (the segment is the power of two that gives it)\n"
    "  --json            the probe file's JSON instead of the table\n"
    "  --write FILE      also save the probe file (the table or the JSON is written all the\n"
    "                    same); a file that cannot be written is reported, exit code 1\n"
    "  --force           replace FILE if it exists\n"
    "COUPLER_FILE is a segment (*.kvnb), an audio file or a raw recording (*.dat, its stretch\n"
    "--from ... --to).\n";

QString cell(double value)
{
    return QString::fromStdString(MachineNumber(value));
}

QStringList tableLines(const ProbeCalibration& probe)
{
    QStringList lines{QStringLiteral("axis,nominal,centre,residual_index,residual_sign,phase_deg,coherence")};
    const char* const axes[3] = {"x", "y", "z"};
    for (size_t a = 0; a < 3; ++a)
        for (const ProbeBandCalibration& band : probe.pairs[a])
            lines << QStringList{QString::fromLatin1(axes[a]),
                                 cell(band.nominalHz),
                                 cell(band.midHz),
                                 band.residualIndexDb ? cell(*band.residualIndexDb) : QString(),
                                 QString::number(band.residualSign),
                                 cell(band.phaseDeg),
                                 cell(band.coherence)}
                         .join(QLatin1Char(','));
    return lines;
}

class ProbeCheckCommand : public CliCommand {
public:
    const char* help() const override
    {
        static const std::string text = std::string(kProbeCheckHelp) + AudioOptionsHelp(true);
        return text.c_str();
    }
    void addOptions(CLI::App& app, CommandLine&) override
    {
        AddAudioOptions(app, audio_, true);
        AddValueOption(app, "--segment", segment_);
        AddValueOption(app, "--resolution", resolution_);
        AddFlagOption(app, "--json", json_);
        AddValueOption(app, "--write", write_);
        AddFlagOption(app, "--force", force_);
    }
    std::string usageProblem(const CommandLine& line) const override
    {
        return line.files.size() == 1 ? std::string() : "probe-check needs one recording";
    }
    int run(const Context& ctx, const CommandLine& line) override;

private:
    bool measure(const Context& ctx, const std::string& path, const AudioPlan& audio, const RandomPlan& plan,
                 ProbeCheckResult& out) const;

    AudioOptions audio_;
    std::optional<std::string> segment_, resolution_, write_;
    bool json_ = false;
    bool force_ = false;
};

bool ProbeCheckCommand::measure(const Context& ctx, const std::string& path, const AudioPlan& audio,
                                const RandomPlan& plan, ProbeCheckResult& out) const
{
    const std::string date = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    ctx.presenter.setFile(path);
    std::string error;
    const ProgressSink progress = [&](int64_t done, int64_t frames) {
        ctx.showProgress(0, 1, path, done, frames);
    };
    const bool read = Guarded(ctx, path, [&] {
        const int before = ctx.presenter.messageCount();
        ctx.presenter.setSystemAction("cannot read");
        RecordingStream stream;
        const InputRead opened = stream.open(path, ctx.settings, audio, ctx.pascalRequest(), FailTo(ctx));
        if (opened == InputRead::ReaderFailed && ctx.presenter.messageCount() == before)
            ctx.fail(path, "cannot read the segment");
        if (opened != InputRead::Ok)
            return false;
        error = MeasureProbeStream(stream, ctx.settings, plan, date, out, progress);
        if (stream.readerFailed() && ctx.presenter.messageCount() == before && error.empty())
            error = "cannot read the segment";
        // A refused sample has been said by the reader; nothing is left to analyse.
        return !out.probe.pairs[0].empty() || !error.empty();
    });
    ctx.endProgress();
    ctx.presenter.setFile({});
    if (!read)
        return false;
    if (!error.empty()) {
        ctx.fail(path, error);
        return false;
    }
    return true;
}

int ProbeCheckCommand::run(const Context& ctx, const CommandLine& line)
{
    const std::string& path = line.files.front();
    RandomPlan plan;
    AudioPlan audio;
    bool bad = !ReadRandomOptions(ctx, resolution_, segment_, std::nullopt, plan);
    if (const std::string error = MakeAudioPlan(audio_, audio); !error.empty()) {
        ctx.fail("", error);
        bad = true;
    }
    if (write_ && write_->empty()) {
        ctx.fail("", "--write: expected the name of the probe file");
        bad = true;
    }
    if (force_ && !write_) {
        ctx.fail("", "--force belongs to --write");
        bad = true;
    }
    if (bad)
        return kExitUsage;
    plan.slices = 0;
    if (write_) {
        // Said before the recording is read: a target that cannot be replaced wastes no reading.
        if (const std::string problem = SameFileProblem(*write_, {path}); !problem.empty()) {
            ctx.fail(*write_, problem);
            return kExitUsage;
        }
        if (const std::string problem = OutputTargetProblem(*write_, force_); !problem.empty()) {
            ctx.fail(*write_, problem);
            return kExitSomeFailed;
        }
    }
    ProbeCheckResult result;
    if (!measure(ctx, path, audio, plan, result))
        return kExitSomeFailed;
    const std::string json = ProbeToJson(result.probe);
    if (json.empty()) {
        ctx.fail(path, kNonFiniteResultText);
        return kExitSomeFailed;
    }
    ctx.out << (json_ ? json : EncodeLines(tableLines(result.probe), false));
    ctx.out.flush();
    if (write_)
        if (const std::string error = WriteOutputFile(*write_, json, force_); !error.empty()) {
            ctx.fail("", error);
            return kExitSomeFailed;
        }
    return kExitOk;
}

}   // namespace

std::unique_ptr<CliCommand> MakeProbeCheckCommand()
{
    return std::make_unique<ProbeCheckCommand>();
}
