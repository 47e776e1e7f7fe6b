#include "RecordingStream.h"

#include "CoreText.h"
#include "InputFile.h"

#include <algorithm>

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

int64_t RecordingStream::read(double* const channels[6], int64_t count)
{
    if (failed_)
        return -1;
    count = std::min(count, frames_ - position_);
    if (count <= 0)
        return 0;
    int64_t got = 0;
    if (segment_) {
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
