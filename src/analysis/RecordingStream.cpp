#include "RecordingStream.h"

#include "CoreText.h"
#include "InputFile.h"

#include <algorithm>
#include <cmath>

RecordingStream::RecordingStream() = default;
RecordingStream::~RecordingStream() = default;

InputRead RecordingStream::open(const std::string& path, const Settings& settings, const AudioPlan& plan,
                                const PascalRequest& request, const PointFailure& fail)
{
    origin_ = path;
    fail_ = fail;
    position_ = frames_ = 0;
    failed_ = readerFailed_ = false;
    segment_.reset();
    raw_.reset();
    if (LowerExtension(path) == ".dat")
        return openRaw(path, settings, plan, request, fail);
    if (IsAudioInput(path)) {
        AudioFileInfo info;
        int64_t start = 0;
        if (!PlanAudioStretch(path, plan, fail, info, start, frames_))
            return InputRead::Refused;
        if (const AudioResult opened = audio_.open(path, plan.map, start, frames_, plan.fullScale);
            !opened.ok()) {
            fail(path, opened.message);
            return InputRead::Refused;
        }
        frames_ = audio_.frames();
        rate_ = audio_.sampleRate();
        Segment noSamples;
        if (const std::string refusal =
                ScaleSamples(RecordingKind::Audio, info.comment, settings, request, noSamples, scale_);
            !refusal.empty()) {
            fail(path, refusal);
            return InputRead::Refused;
        }
        return InputRead::Ok;
    }
    if (const std::string problem = InputFileProblem(path); !problem.empty()) {
        fail(path, problem);
        return InputRead::Refused;
    }
    if (LowerExtension(path) != ".kvnb") {
        fail(path, "not a segment file (*.kvnb)");
        return InputRead::Refused;
    }
    // Said, so that a stretch asked for is never taken for the one analysed.
    if (plan.given)
        fail(path,
             CoreText("SurveyPointAnalysis", "предупреждение: --channels, --from, --to и --full-scale "
                                             "относятся только к звукозаписям; сегмент прочитан целиком"));
    segment_ = std::make_unique<TReadWriteMyFile>(path);
    uint32_t rate = 0;
    Segment header;
    if (segment_->OpenForReading() || segment_->ReadHeader(rate, duration_) ||
        segment_->ReadSensitivities(header.paPerVolt)) {
        segment_.reset();
        return InputRead::ReaderFailed;
    }
    evenRate_ = SegmentEvenRate(rate);
    rate_ = evenRate_;
    frames_ = SegmentSampleCount(evenRate_, duration_);
    if (const std::string refusal =
            ScaleSamples(RecordingKind::Segment, {}, settings, request, header, scale_);
        !refusal.empty())
        fail(path, CoreText("Recording", "предупреждение: ") + refusal);
    return InputRead::Ok;
}

InputRead RecordingStream::openRaw(const std::string& path, const Settings& settings, const AudioPlan& plan,
                                   const PascalRequest& request, const PointFailure& fail)
{
    if (const std::string problem = InputFileProblem(path); !problem.empty()) {
        fail(path, problem);
        return InputRead::Refused;
    }
    auto reader = std::make_unique<TReadIshFile>(path, settings);
    uint16_t h = 0, m = 0, sec = 0;
    uint32_t rate = 0;
    if (reader->Open() != 0)
        return InputRead::ReaderFailed;
    if (reader->ReadHeader(h, m, sec, rate) != kRawHeaderOk) {
        fail(path, "the recording's header cannot be used");
        return InputRead::Refused;
    }
    const double duration = double(h) * 3600 + double(m) * 60 + sec;
    const double to = plan.to.value_or(duration);
    if (plan.from >= duration) {
        fail(path, "--from lies past the end of the recording (" +
                       std::to_string(static_cast<int64_t>(duration)) + " s)");
        return InputRead::Refused;
    }
    if (to > duration) {
        fail(path, "--to lies past the end of the recording (" +
                       std::to_string(static_cast<int64_t>(duration)) + " s)");
        return InputRead::Refused;
    }
    // The reader moves in whole seconds; the records before --from within that second are read
    // and passed over.
    const auto second = static_cast<uint32_t>(std::floor(plan.from));
    if (reader->SeekTo(second / 3600, (second % 3600) / 60, second % 60) != 0)
        return InputRead::ReaderFailed;
    rawSkip_ = static_cast<int64_t>(std::llround((plan.from - second) * rate));
    frames_ = static_cast<int64_t>(std::llround((to - plan.from) * rate));
    if (frames_ < 1) {
        fail(path, CoreText("SurveyPointAnalysis", "в выбранном участке записи нет ни одного отсчета"));
        return InputRead::Refused;
    }
    rate_ = rate;
    raw_ = std::move(reader);
    Segment noSamples;
    if (const std::string refusal =
            ScaleSamples(RecordingKind::Raw, {}, settings, request, noSamples, scale_);
        !refusal.empty())
        fail(path, CoreText("Recording", "предупреждение: ") + refusal);
    return InputRead::Ok;
}

int64_t RecordingStream::readRaw(double* const channels[6], int64_t count)
{
    // Spike suppression works on pairs of samples: blocks of even length keep the pairs the
    // reader would form over the whole stretch.
    count = std::max<int64_t>(2, count & ~int64_t{1});
    const std::array<double*, 6> to{channels[0], channels[1], channels[2],
                                    channels[3], channels[4], channels[5]};
    rawTime_.resize(static_cast<size_t>(count));
    while (rawSkip_ > 0) {
        const int64_t skip = std::min(rawSkip_, count);
        std::fill(rawTime_.begin(), rawTime_.end(), -1.0);
        if (raw_->ReadFrame(1, static_cast<int>(skip), rawTime_.data(), to, 0) != 0)
            return -1;
        rawSkip_ -= skip;
    }
    std::fill(rawTime_.begin(), rawTime_.end(), -1.0);
    const int status = raw_->ReadFrame(1, static_cast<int>(count), rawTime_.data(), to, 0);
    if (status == kRawFrameEnd) {
        // The end stamp came first: the records read are those whose time was filled.
        const auto end = std::find(rawTime_.begin(), rawTime_.end(), -1.0);
        frames_ = position_ + (end - rawTime_.begin());
        return end - rawTime_.begin();
    }
    return status == 0 ? count : -1;
}

int64_t RecordingStream::read(double* const channels[6], int64_t count)
{
    if (failed_)
        return -1;
    count = std::min(count, frames_ - position_);
    if (count <= 0)
        return 0;
    int64_t got = 0;
    if (raw_) {
        got = readRaw(channels, count);
        if (got < 0) {
            failed_ = readerFailed_ = true;
            return -1;
        }
        got = std::min(got, frames_ - position_);
    } else if (segment_) {
        const std::array<double*, 6> to{channels[0], channels[1], channels[2],
                                        channels[3], channels[4], channels[5]};
        if (segment_->ReadBlock(evenRate_, duration_, position_, count, to)) {
            failed_ = readerFailed_ = true;
            return -1;
        }
        got = count;
    } else {
        if (const AudioResult read = audio_.read(channels, count, got); !read.ok()) {
            failed_ = true;
            if (fail_)
                fail_("", read.message);
            return -1;
        }
        frames_ = audio_.frames();
    }
    position_ += got;
    return got;
}
