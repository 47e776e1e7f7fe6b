#include "RandomRecording.h"

#include "ProbePhaseCorrection.h"
#include "RecordingStream.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <future>
#include <optional>

namespace {

// Frames per block: a few megabytes of six channels, many segments of any usual length.
constexpr int64_t kBlockFrames = 65536;

std::string numberText(double value)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    return std::string(buffer, end);
}

bool powerOfTwo(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

// The number of the first band whose nominal mid frequency is at or above hz.
int firstBandAtOrAbove(int fraction, double hz)
{
    const double bandsPerDecade = 10.0 * fraction / 3.0;
    int x = static_cast<int>(std::floor(bandsPerDecade * std::log10(hz / 1000.0))) - 1;
    while (NominalMidFrequency(fraction, x) < hz * (1.0 - 1e-9))
        ++x;
    return x;
}

// Lines f_i = i df in the half-open band [lower, upper).
int linesInBand(const BandEdges& edges, double df)
{
    return static_cast<int>(std::ceil(edges.upperHz / df) - std::ceil(edges.lowerHz / df));
}

// The nominal mid frequency of the first band that holds `lines` lines at spacing df.
double firstResolvedBand(int fraction, double df, int lines)
{
    int x = firstBandAtOrAbove(fraction, df);
    while (linesInBand(FractionalOctaveBand(fraction, x), df) < lines)
        ++x;
    return NominalMidFrequency(fraction, x);
}

}   // namespace

int RandomSegmentLength(const RandomPlan& plan, double rate, int64_t frames, BandAnalysisOptions& options,
                        std::string& why)
{
    why.clear();
    const int fraction = options.fraction == 1 ? 1 : 3;
    int n = 0;
    bool automatic = false;
    if (plan.segmentLength > 0) {
        n = plan.segmentLength;
        if (!powerOfTwo(n) || n < 16) {
            why =
                "the segment length must be a power of two of at least 16 samples, got " + std::to_string(n);
            return 0;
        }
    } else if (plan.resolutionHz > 0.0) {
        n = SegmentLengthForResolution(rate, plan.resolutionHz);
        if (n == 0) {
            why = "no segment length gives a resolution of " + numberText(plan.resolutionHz) + " Hz";
            return 0;
        }
        n = std::max(n, 16);
    } else {
        automatic = true;
        const double lowest = options.range.given ? std::max(options.range.lo, 1.0)
                              : fraction == 1     ? kRandomLowestOctaveHz
                                                  : kRandomLowestThirdOctaveHz;
        const int x = firstBandAtOrAbove(fraction, lowest);
        n = SegmentLengthForLowestBand(rate, fraction, NominalMidFrequency(fraction, x),
                                       kRandomLinesInLowestBand);
        if (n == 0) {
            why = "no segment length resolves the band of " + numberText(lowest) + " Hz";
            return 0;
        }
        n = std::max(n, 16);
        // A short recording still gives its bands, from the shorter segments it holds.
        while (n > frames && n > 16)
            n /= 2;
    }
    if (n > frames) {
        why = "a segment of " + std::to_string(n) + " samples is longer than the recording (" +
              std::to_string(frames) + " samples)";
        return 0;
    }
    const double resolved = firstResolvedBand(fraction, rate / n, kRandomLinesInLowestBand);
    if (!options.range.given) {
        const double start =
            automatic ? std::max(resolved, fraction == 1 ? kRandomLowestOctaveHz : kRandomLowestThirdOctaveHz)
                      : resolved;
        options.range = FrequencyRange{true, start, rate};
    }
    return n;
}

AveragedSpectraSetup RandomSpectraSetup(const RandomPlan& plan, int n, double rate,
                                       const std::array<double, 6>& pascalPerUnit)
{
    AveragedSpectraSetup setup;
    setup.segmentLength = n;
    setup.overlap = plan.overlap;
    setup.windowItem = plan.windowItem;
    setup.sampleRate = rate;
    setup.pascalPerUnit = pascalPerUnit;
    return setup;
}

std::string AveragedSpectraRefusal(const AveragedSpectra& engine)
{
    if (engine.status() == kAveragedNoMemory)
        return "no memory for the averaged spectra";
    if (engine.status() != kAnalysisOk)
        return "the averaged spectra cannot be taken with this setup (segment " +
               std::to_string(engine.setup().segmentLength) + ", overlap " + numberText(engine.setup().overlap) +
               ")";
    return {};
}

int64_t FeedAveragedSpectra(const BlockSource& source, int64_t frames, AveragedSpectra& whole,
                            SlicedSpectra* slices, const ProgressSink& progress)
{
    const int64_t block = std::min<int64_t>(kBlockFrames, std::max<int64_t>(frames, 1));
    std::vector<double> buffer(static_cast<size_t>(6 * block));
    double* channels[6];
    for (int c = 0; c < 6; ++c)
        channels[c] = buffer.data() + c * block;
    int64_t done = 0;
    while (done < frames) {
        const int64_t got = source(channels, std::min(block, frames - done));
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        if (slices) {
            // The short-time averages cost as much as the whole: they go on the other core.
            auto sliced = std::async(std::launch::async, [&] { slices->feed(channels, got); });
            whole.feed(channels, got);
            sliced.get();
        } else {
            whole.feed(channels, got);
        }
        done += got;
        if (progress)
            progress(done, frames);
    }
    return done;
}

BlockSource RecordingBlocks(const Recording& recording)
{
    const Segment& samples = recording.samples;
    // A block at a time, as from a file: the stretch is never copied whole.
    return [&samples, position = int64_t{0}](double* const channels[6], int64_t count) mutable {
        count = std::min<int64_t>(count, samples.sampleCount - position);
        for (size_t c = 0; c < 6; ++c)
            std::copy_n(samples.channels[c].data() + position, count, channels[c]);
        position += count;
        return count;
    };
}

std::string ShorterThanSegmentText(int64_t frames, int segmentLength)
{
    return "the recording (" + std::to_string(frames) + " samples) is shorter than one segment of " +
           std::to_string(segmentLength) + " samples";
}

std::string AnalyseRandomBlocks(const BlockSource& source, int64_t frames, double rate,
                                const std::array<double, 6>& pascalPerUnit, const RandomPlan& plan,
                                const BandAnalysisOptions& options, RandomResult& out,
                                const ProgressSink& progress)
{
    out = RandomResult{};
    out.options = options;
    std::string why;
    const int n = RandomSegmentLength(plan, rate, frames, out.options, why);
    if (n == 0)
        return why;
    AveragedSpectraSetup setup = RandomSpectraSetup(plan, n, rate, pascalPerUnit);
    setup.phase = PhaseCorrectionFor(options);
    AveragedSpectra whole(setup);
    if (std::string refusal = AveragedSpectraRefusal(whole); !refusal.empty())
        return refusal;
    std::optional<SlicedSpectra> slices;
    if (plan.slices >= 2)
        slices.emplace(setup, frames, plan.slices);
    const int64_t done = FeedAveragedSpectra(source, frames, whole, slices ? &*slices : nullptr, progress);
    if (done < 0) {
        out = RandomResult{};
        return {};
    }
    out.frames = done;
    out.segmentLength = n;
    out.lineSpacing = whole.lineSpacing();
    if (whole.finish() == kAveragedNoSegment)
        return ShorterThanSegmentText(done, n);
    out.analysis = AnalyseRandomBands(whole, out.options);
    if (out.analysis.bands.bands.empty())
        return "no " + std::string(out.options.fraction == 1 ? "octave" : "one-third-octave") +
               " band with its mid frequency in " + numberText(out.options.range.lo) + " : " +
               numberText(out.options.range.hi) + " Hz fits the averaged spectrum";
    if (slices && slices->finish() == kAnalysisOk)
        out.variability = AnalyseTemporalVariability(*slices, out.options);
    return {};
}

namespace {

BandAnalysisOptions withMedium(BandAnalysisOptions options, const Settings& settings)
{
    options.density = settings.plotnost;
    options.soundSpeed = settings.skorost;
    options.spacings = settings.lmic;
    return options;
}

}   // namespace

std::string AnalyseRandomStream(RecordingStream& stream, const Settings& settings, const RandomPlan& plan,
                                BandAnalysisOptions options, RandomResult& out, const ProgressSink& progress)
{
    const BlockSource source = [&](double* const channels[6], int64_t count) {
        return stream.read(channels, count);
    };
    return AnalyseRandomBlocks(source, stream.frames(), stream.sampleRate(), stream.scale().pascalPerUnit,
                               plan, withMedium(options, settings), out, progress);
}

std::string AnalyseRandomRecording(const Recording& recording, const Settings& settings,
                                   const RandomPlan& plan, BandAnalysisOptions options, RandomResult& out,
                                   const ProgressSink& progress)
{
    const Segment& samples = recording.samples;
    return AnalyseRandomBlocks(RecordingBlocks(recording), samples.sampleCount, samples.sampleRate, recording.scale.pascalPerUnit,
                               plan, withMedium(options, settings), out, progress);
}
