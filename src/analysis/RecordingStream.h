// A recording read block by block, so that an analysis that only accumulates (the averaged
// spectra of steady noise) runs in memory independent of the recording's length. It opens a
// segment or an audio file as OpenRecording does, with the same checks, messages and pascals
// (DecidePascals), but holds no sample: read() hands out the next frames.
#pragma once

#include "AudioFile.h"
#include "ReadIshFile.h"
#include "ReadWriteMyFile.h"
#include "Recording.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class RecordingStream {
public:
    RecordingStream();
    ~RecordingStream();
    RecordingStream(const RecordingStream&) = delete;
    RecordingStream& operator=(const RecordingStream&) = delete;

    // A segment is read whole (a plan given for one is said as a warning, as OpenRecording
    // says it); an audio file's stretch as the plan says; a raw recording (*.dat) from the
    // plan's --from to its --to (its channel map and ADC zero are the settings').
    InputRead open(const std::string& path, const Settings& settings, const AudioPlan& plan,
                   const PascalRequest& request, const PointFailure& fail);

    // The next count frames (fewer at the end) of the six channels, in the recording's units,
    // into channels[c][0 ...); the number given, 0 at the end, -1 after a refusal (a sample
    // that is not a number: the reason went to the failure sink or, for a segment, through
    // the reader's message) — nothing more is read then.
    int64_t read(double* const channels[6], int64_t count);

    const std::string& origin() const { return origin_; }
    const RecordingScale& scale() const { return scale_; }
    double sampleRate() const { return rate_; }
    // Frames of the stretch (an audio file that ends before its header said gives fewer).
    int64_t frames() const { return frames_; }
    // Whether the last refusal came from the segment reader, whose message was its own.
    bool readerFailed() const { return readerFailed_; }

private:
    std::string origin_;
    RecordingScale scale_;
    double rate_ = 0.0;
    int64_t frames_ = 0;
    int64_t position_ = 0;
    bool readerFailed_ = false;
    bool failed_ = false;
    PointFailure fail_;
    // A segment: its reader and header.
    std::unique_ptr<TReadWriteMyFile> segment_;
    uint32_t evenRate_ = 0;
    double duration_ = 0.0;
    // An audio file.
    AudioStream audio_;
    // A raw recording: its reader, the records to pass over before the stretch, and the
    // records' times of a block (the reader fills them; a record never filled is the end).
    std::unique_ptr<TReadIshFile> raw_;
    int64_t rawSkip_ = 0;
    std::vector<double> rawTime_;

    InputRead openRaw(const std::string& path, const Settings& settings, const AudioPlan& plan,
                      const PascalRequest& request, const PointFailure& fail);
    int64_t readRaw(double* const channels[6], int64_t count);
};
