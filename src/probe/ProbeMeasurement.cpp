#include "ProbeMeasurement.h"

#include "AudioFile.h"
#include "BackgroundWork.h"
#include "RecordingStream.h"
#include "SettingsStore.h"
#include "TS_Wait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <memory>

ProbeMeasureOutcome MeasureProbeFile(QWidget* window, const QString& path, const Settings& settings,
                                     ProbeCheckResult& out, QString& error)
{
    const std::string file = QFile::encodeName(path).toStdString();
    const AudioPlan audio = IsAudioInput(file) ? StoredAudioPlan(path) : AudioPlan{};
    const std::string date = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    std::string reasons;

    auto notice = std::make_unique<TS_Wait>(window);
    notice->setText(QCoreApplication::translate("TProbe", "Измерение зонда…"));
    notice->showAndPaint();
    const WorkOutcome outcome = RunInBackground(notice.get(), [&](WorkControl& control) {
        const PointFailure collect = [&](const std::string&, const std::string& text) {
            reasons += (reasons.empty() ? "" : "; ") + text;
        };
        PascalRequest request;
        request.calibrated = settings.I_PO_CHUV;
        RecordingStream stream;
        const InputRead opened = stream.open(file, settings, audio, request, collect);
        if (opened != InputRead::Ok) {
            if (reasons.empty())
                reasons = QCoreApplication::translate("TProbe", "файл не прочитан").toStdString();
            return;
        }
        reasons.clear();   // a warning of a read that went through
        // A cancel ends the reading as a refusal would, between two blocks.
        const BlockSource source = [&](double* const channels[6], int64_t count) -> int64_t {
            return control.cancelled() ? -1 : stream.read(channels, count);
        };
        const ProgressSink progress = [&](int64_t done, int64_t frames) {
            if (frames > 0)
                control.setProgress(static_cast<double>(done) / static_cast<double>(frames));
        };
        ProbeCheckMedium medium;
        medium.density = settings.plotnost;
        medium.soundSpeed = settings.skorost;
        medium.spacings = settings.lmic;
        const std::string measured =
            MeasureProbeBlocks(source, stream.frames(), stream.sampleRate(), stream.scale().pascalPerUnit,
                               RandomPlan{}, medium, out, progress);
        out.probe.date = date;
        out.probe.source = stream.origin();
        if (!measured.empty())
            reasons = measured;
        else if (out.probe.pairs[0].empty() && reasons.empty() && !control.cancelled())
            reasons = QCoreApplication::translate("TProbe", "запись не прочитана").toStdString();
    });
    if (outcome == WorkOutcome::Cancelled)
        return ProbeMeasureOutcome::Cancelled;
    if (!reasons.empty()) {
        error = QString::fromStdString(reasons);
        return ProbeMeasureOutcome::Failed;
    }
    return ProbeMeasureOutcome::Done;
}
