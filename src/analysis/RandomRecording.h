// A steady random signal from its samples to its bands: the averaged spectra of a whole
// recording (or a stretch of one), fed block by block, so that a recording of any length costs
// the memory of a block and the engines; the bands with their confidence, and the temporal
// variability indicator F1 over short-time averages of the same pass.
#pragma once

#include "RandomBands.h"
#include "Recording.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class RecordingStream;

// How the averaged spectra are taken.
struct RandomPlan {
    int segmentLength = 0;       // N, samples (a power of two); 0: from resolutionHz, or automatic
    double resolutionHz = 0.0;   // the line spacing asked for; 0: automatic
    double overlap = 0.5;
    int windowItem = kAveragedDefaultWindowItem;
    int slices = 10;   // short-time averages for F1; below 2: none
};

// Without a band range the bands start here: the lowest band of the one-third-octave and octave
// ranges of ISO 9614-1 and -2 (50 Hz and 63 Hz), where a segment's lines still resolve them.
constexpr double kRandomLowestThirdOctaveHz = 50.0;
constexpr double kRandomLowestOctaveHz = 63.0;
// The lines the lowest band holds at least, when the segment length is chosen automatically.
constexpr int kRandomLinesInLowestBand = 4;

// The segment length for a recording of `frames` samples at `rate`, and the options' range
// completed so that the bands start where the segment resolves them: N as given (refused when
// not a power of two of at least 16, or longer than the recording); else the power of two of
// the resolution; else the one that puts kRandomLinesInLowestBand lines into the lowest band
// of the range (the defaults above without one), shortened to the recording (the lowest band
// then moves up to the first that holds that many lines). 0 with the reason otherwise.
int RandomSegmentLength(const RandomPlan& plan, double rate, int64_t frames, BandAnalysisOptions& options,
                        std::string& why);

struct RandomResult {
    RandomBandAnalysis analysis;
    std::vector<BandVariability> variability;   // empty without slices
    int segmentLength = 0;
    double lineSpacing = 0.0;      // Hz
    int64_t frames = 0;            // samples analysed per channel
    BandAnalysisOptions options;   // as used (the range completed)
};

// Where the samples come from: the next count frames into six arrays, the number given (0 at
// the end, -1 after a refusal whose reason the source has given).
using BlockSource = std::function<int64_t(double* const channels[6], int64_t count)>;
// done of total frames; called after each block.
using ProgressSink = std::function<void(int64_t done, int64_t total)>;

// The pieces every reader of averaged spectra shares: the engine's setup for segment n of a
// plan, why an engine refused (empty when it did not), the feeding of up to `frames` samples
// of the source block by block in constant memory (and of the slices, on the other core),
// giving the samples fed or -1 when the source refused (it said why), and the refusal of a
// recording shorter than one segment.
AveragedSpectraSetup RandomSpectraSetup(const RandomPlan& plan, int n, double rate,
                                       const std::array<double, 6>& pascalPerUnit);
std::string AveragedSpectraRefusal(const AveragedSpectra& engine);
int64_t FeedAveragedSpectra(const BlockSource& source, int64_t frames, AveragedSpectra& whole,
                            SlicedSpectra* slices, const ProgressSink& progress);
std::string ShorterThanSegmentText(int64_t frames, int segmentLength);
// The samples of a recording in memory read as a source, from its start; the recording must
// outlive the source.
BlockSource RecordingBlocks(const Recording& recording);

// The bands of `frames` samples at `rate` from the source, each channel times its pascals per
// unit (with options.correctPhase, the probe's phase mismatch taken out of the averaged
// cross-spectra). Empty text on success, else why (empty too when the source refused: it said why, and
// the result's analysis is then empty).
std::string AnalyseRandomBlocks(const BlockSource& source, int64_t frames, double rate,
                                const std::array<double, 6>& pascalPerUnit, const RandomPlan& plan,
                                const BandAnalysisOptions& options, RandomResult& out,
                                const ProgressSink& progress = {});

// The same over a stream that has been opened (its pascals decided), and over a recording in
// memory (the test signal, a stretch a window holds), whose samples are read where they lie.
std::string AnalyseRandomStream(RecordingStream& stream, const Settings& settings, const RandomPlan& plan,
                                BandAnalysisOptions options, RandomResult& out,
                                const ProgressSink& progress = {});
std::string AnalyseRandomRecording(const Recording& recording, const Settings& settings,
                                   const RandomPlan& plan, BandAnalysisOptions options, RandomResult& out,
                                   const ProgressSink& progress = {});
