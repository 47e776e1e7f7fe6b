// What the commands that analyse inputs into octave bands share: the options that choose the
// bands and how the spectra are computed, their checks, and one input from its samples to its
// bands.
#pragma once

#include "CliAudio.h"
#include "CliContext.h"

#include "OctaveBands.h"
#include "RandomRecording.h"

#include <optional>
#include <string>

namespace CLI {
class App;
}

// The band options as typed; unset when not given.
struct BandInputOptions {
    std::optional<std::string> signal, window, band, fraction, residualIndex, probe;
    std::optional<std::string> resolution, segment, slices;   // the random type's
    bool fdCorrection = false;
    bool phaseCorrect = false;   // --phase-correct
    AudioOptions audio;
};

// Registers --signal, --window, --band, --fraction, --residual-index, --probe, --fd-correction,
// --phase-correct, the random type's --resolution, --segment and --slices, and the audio options.
void AddBandInputOptions(CLI::App& app, BandInputOptions& options);

// What the options ask of every input.
struct BandInputPlan {
    bool demo = false;   // the test signal instead of files
    int window = 0;
    BandAnalysisOptions options;
    AudioPlan audio;
    std::optional<int> signal;   // --signal, until FinishBandInputPlan puts it in the record
    bool random = false;         // the random type: averaged spectra, read block by block
    RandomPlan randomPlan;
    std::string probeFile;   // --probe: the probe file whose calibration options.residual holds
};

// The random type's options (--resolution, --segment, --slices; the window is Hann unless
// --window says otherwise); false after the refusal is on the error stream.
bool ReadRandomOptions(const Context& ctx, const std::optional<std::string>& resolution,
                       const std::optional<std::string>& segment, const std::optional<std::string>& slices,
                       RandomPlan& plan);

// Checks the options, each refusal on the error stream; false when any was refused.
bool ReadBandInputOptions(const Context& ctx, const BandInputOptions& given, BandInputPlan& plan);
// The JSON of the probe file a run uses: {"file": ..., "source": ..., "date": ...}, or null.
std::string JsonProbe(const BandInputPlan& plan);

// --probe FILE: the probe's calibration into options.residual.probe; a refusal on the error
// stream naming the file when it cannot be read. False when refused.
bool ReadProbeOption(const Context& ctx, const std::string& file, BandAnalysisOptions& options);
// --phase-correct: the probe's phases (options.residual.probe, which must be read by then)
// taken out of the spectra; a refusal on the error stream without a probe. False when refused.
bool ReadPhaseCorrection(const Context& ctx, bool phaseCorrect, BandAnalysisOptions& options);
// Completes the plan from the record once every option has been accepted.
// Said once by a command whose bands were held against no residual index of the probe.
extern const char* const kFieldIndicatorsUncheckedText;

void FinishBandInputPlan(const Context& ctx, const BandInputOptions& given, BandInputPlan& plan);

// One input (a file, or the test signal when plan.demo) from its samples to its bands; false
// after the reason is on the error stream.
// `pascals`, when given, receives how the input's samples became pascals.
// With the random type, `random`, when given, receives the confidence and the F1 indicators.
// index of total: the input's place in the run, for the progress line of a long read.
bool AnalyseBandInput(const Context& ctx, const BandInputPlan& plan, const std::string& name,
                      BandAnalysis& out, RecordingScale* pascals = nullptr, RandomResult* random = nullptr,
                      size_t index = 0, size_t total = 1);

// A random-type input from its samples to its averaged bands, read block by block with the
// progress of the read on a terminal (index of total inputs); false after the reason is on the
// error stream.
bool AnalyseRandomInput(const Context& ctx, const std::string& name, bool demo, const AudioPlan& audio,
                        const RandomPlan& plan, const BandAnalysisOptions& options, size_t index, size_t total,
                        RandomResult& out, RecordingScale& pascals);
