// Multichannel audio recordings (WAV, W64, RF64, FLAC, CAF, AIFF: whatever the system's
// libsndfile reads), as six microphone channels in volts.
//
// A recorder's sample at full scale (±1.0 once the library has normalised an integer format)
// stands for voltsFullScale volts. The microphones are taken from the file's channels by a map:
// microphone m (0 ... 5) is file channel map[m] (0-based). Only the stretch asked for is read,
// so a recording of many gigabytes costs the memory of that stretch alone; a file whose header
// promises more frames than it holds is read to its real end, never past it.
#pragma once

#include "Segment.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AudioFileInfo {
    int channels = 0;
    int64_t frames = 0;       // as the header says
    int sampleRate = 0;       // frames per second
    std::string formatText;   // "WAV, 24 бит" and the like, for the user
    std::string comment;      // the file's comment (its INFO list's), empty when it has none
};

enum class AudioStatus {
    Ok,
    CannotOpen,       // not there, not readable, not a regular file, or not a format the library reads
    TooFewChannels,   // fewer than six channels
    BadChannelMap,    // a map entry outside the file's channels, or one channel taken twice
    BadStretch,       // a start or length outside the recording, or nothing to read
    ReadError,        // the library failed while reading
    BadSample,        // a sample that is not a number, infinite, or beyond the magnitude the numerics take
};

struct AudioResult {
    AudioStatus status = AudioStatus::Ok;
    std::string message;   // in Russian, for the user; empty on success
    bool ok() const { return status == AudioStatus::Ok; }
};

using AudioChannelMap = std::array<int, 6>;

// The header's facts about a file; refuses a file with fewer than six channels, saying how many
// it has.
AudioResult ReadAudioInfo(const std::string& path, AudioFileInfo& info);

// The frame count a stretch will hold: frameCount from startFrame, cut at the header's end.
// -1 when start lies outside the recording or the stretch is empty.
int64_t AudioStretchFrames(const AudioFileInfo& info, int64_t startFrame, int64_t frameCount);

// Reads frames startFrame ... startFrame + frameCount - 1 (cut at the end of the recording)
// of the mapped channels into out, in volts: out.sampleRate is the file's rate, out.time
// counts from the start of the stretch, out.paPerVolt is left 0 (the microphones' sensitivities
// are the caller's). The caller checks the memory for the stretch before calling. When the
// file ends before the header said, out holds what was there. Refused (BadSample, out emptied)
// at the first sample of a mapped channel that is NaN, infinite or beyond
// setting_limits::kSampleMagnitudeMax full scales, naming its file channel and time; refused
// (BadStretch) when voltsFullScale lies outside the full-scale range.
AudioResult ReadAudioStretch(const std::string& path, const AudioChannelMap& map, int64_t startFrame,
                             int64_t frameCount, double voltsFullScale, Segment& out);

// A stretch of an audio recording read block by block, so that a recording of any length
// costs the memory of a block: open() checks what ReadAudioStretch checks (the map, the stretch,
// the full scale) without reading a sample; read() gives the next frames of the six mapped
// channels in volts, refused like ReadAudioStretch at a sample that is not a number or too
// large. frames() is the stretch's length, shortened to what was there once the data end before
// the header said (read() then gives fewer frames than asked, and 0 at the end).
class AudioStream {
public:
    AudioStream();
    ~AudioStream();
    AudioStream(AudioStream&&) noexcept;
    AudioStream& operator=(AudioStream&&) noexcept;

    AudioResult open(const std::string& path, const AudioChannelMap& map, int64_t startFrame,
                     int64_t frameCount, double voltsFullScale);
    AudioResult read(double* const channels[6], int64_t count, int64_t& got);
    int sampleRate() const;
    int64_t frames() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The six channels of a segment (in the units they are in) as a 32-bit float WAV at the
// segment's rate, with the comment recorded in the file's INFO list (the sensitivities and
// units, so another program can read them). Samples are divided by fullScale so that fullScale
// units become ±1.0. The bytes are built in memory; the caller writes them where it wants.
AudioResult EncodeFloatWav(const Segment& segment, double fullScale, const std::string& comment,
                           std::vector<char>& bytes);
