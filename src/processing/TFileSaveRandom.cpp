// The random signal type of the processing window: averaged spectra of the samples the window
// holds, the per-line densities of the intensity they give, and the band vectors integrated
// from those densities.
#include "TFileSave.h"
#include "ui_TFileSave.h"

#include "MessageBox.h"
#include "OctaveBands.h"
#include "RandomBands.h"
#include "ResultText.h"
#include "Settings.h"
#include "TS_Wait.h"

#include <QLineEdit>
#include <QLocale>

#include <algorithm>
#include <new>

namespace {

constexpr long long kShortestSegment = 16;
constexpr int kLinesInLowestBand = 4;
// The automatic segment serves no band below 20 Hz, the lowest of the bands a probe is used in,
// however low Fmin is: a segment for 1 Hz would leave a short stretch with one average.
constexpr double kLowestAutomaticBandHz = 20.0;
constexpr long long kFeedBlock = 1 << 16;   // samples of each channel fed at a time

bool IsPowerOfTwo(long long n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

long long LargestPowerOfTwoAtMost(long long n)
{
    long long p = 1;
    while (p <= n / 2)
        p *= 2;
    return p;
}

// At least kLinesInLowestBand lines in the lowest one-third-octave band whose nominal mid
// frequency is at or above fmin, and no longer than the stretch.
long long AutomaticSegmentLength(double rate, double fmin, long long stretch)
{
    const double from = std::max(fmin, kLowestAutomaticBandHz);
    int index = -17;   // the 20 Hz band
    while (NominalMidFrequency(3, index) < from && index < 60)
        ++index;
    const long long wanted =
        SegmentLengthForLowestBand(rate, 3, NominalMidFrequency(3, index), kLinesInLowestBand);
    const long long longest = LargestPowerOfTwoAtMost(stretch);
    return wanted > 0 ? std::min(wanted, longest) : longest;
}

// A number typed in the interface's form, or with a decimal point.
double TypedNumber(const QString& text, bool& ok)
{
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    return ok ? value : QLocale::c().toDouble(text.trimmed(), &ok);
}

void Warn(const QString& text)
{
    ShowMessageBox("ВНИМАНИЕ", text.toStdString(), MB_OK | MB_ICONWARNING);
}

}   // namespace

void TFileSave::SetupRandomFields()
{
    // Each field shows what the other one asks for as it is typed; clearing one (or 0) leaves
    // both to the automatic length.
    connect(ui->EditResolution, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const double hz = TypedNumber(text, ok);
        const double rate = data_.segment.sampleRate;
        const int n = ok && hz > 0 && rate > 0 ? SegmentLengthForResolution(rate, hz) : 0;
        ui->EditSegment->setText(n > 0 ? QString::number(n) : QString());
    });
    connect(ui->EditSegment, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const long long n = text.trimmed().toLongLong(&ok);
        const double rate = data_.segment.sampleRate;
        ui->EditResolution->setText(ok && n > 0 && rate > 0 ? SpectrumValueText(rate / n, 6) : QString());
    });
    UpdateRandomFields();
}

void TFileSave::UpdateRandomFields()
{
    // Only the random type has segments, and only while the spectra may be computed.
    const bool enabled = CurrentSettings().impuls == Settings::kImpulsRandom && ui->Button7->isEnabled();
    for (QWidget* w : {static_cast<QWidget*>(ui->LabelResolution), static_cast<QWidget*>(ui->EditResolution),
                       static_cast<QWidget*>(ui->LabelSegment), static_cast<QWidget*>(ui->EditSegment)})
        w->setEnabled(enabled);
}

std::optional<int> TFileSave::RandomSegmentLength()
{
    const long long stretch = data_.count();
    const double rate = data_.segment.sampleRate;
    const QString segmentText = ui->EditSegment->text().trimmed();
    const QString resolutionText = ui->EditResolution->text().trimmed();
    long long n = 0;
    bool ok = true;
    if (!segmentText.isEmpty()) {
        n = segmentText.toLongLong(&ok);
        if (!ok || n < 0 || (n > 0 && !IsPowerOfTwo(n))) {
            Warn(
                tr("Сегмент задается числом отсчетов, степенью двойки (например, 1024 или 4096); пусто или 0 "
                   "- автоматически."));
            return std::nullopt;
        }
    } else if (!resolutionText.isEmpty()) {
        const double hz = TypedNumber(resolutionText, ok);
        if (!ok || !(hz >= 0)) {
            Warn(tr("Разрешение задается положительным числом, Гц; пусто или 0 - автоматически."));
            return std::nullopt;
        }
        if (hz > 0)
            n = SegmentLengthForResolution(rate, hz);
    }
    if (n == 0)
        n = AutomaticSegmentLength(rate, ui->CSpinEdit1->value(), stretch);
    if (stretch < kShortestSegment) {
        Warn(tr("Участок сигнала короче %1 отсчетов: усредненные спектры случайного сигнала не вычисляются.")
                 .arg(kShortestSegment));
        return std::nullopt;
    }
    if (n > stretch) {
        Warn(tr("Сегмент (%1 отсчетов) длиннее участка сигнала (%2 отсчетов). Задайте сегмент короче или "
                "разрешение грубее.")
                 .arg(n)
                 .arg(stretch));
        return std::nullopt;
    }
    if (n < kShortestSegment) {
        Warn(tr("Сегмент (%1 отсчетов) короче %2 отсчетов. Задайте сегмент длиннее или разрешение тоньше.")
                 .arg(n)
                 .arg(kShortestSegment));
        return std::nullopt;
    }
    return static_cast<int>(n);
}

bool TFileSave::ComputeRandomIntensity()
{
    const std::optional<int> length = RandomSegmentLength();
    if (!length)
        return false;
    const Settings& s = CurrentSettings();
    // The same rule as every other reader of a recording decides the pascals.
    const RecordingScale scale = intensityScale();
    AveragedSpectraSetup setup;
    setup.segmentLength = *length;
    setup.overlap = 0.5;
    setup.windowItem = options_.window;
    setup.sampleRate = data_.segment.sampleRate;
    setup.pascalPerUnit = scale.pascalPerUnit;
    BandAnalysisOptions constants;
    constants.density = s.plotnost;
    constants.soundSpeed = s.skorost;
    constants.spacings = s.lmic;

    ShowWaitNotice(tr("Вычисляется интенсивность"));
    std::shared_ptr<AveragedSpectra> engine;
    IntensitySpectra densities;
    AnalysisStatus status = kAnalysisOk;
    try {
        engine = std::make_shared<AveragedSpectra>(setup);
        status = engine->status();
        const long long n = data_.count();
        const auto samples = ProcessingData::ConstPointers(data_.samples());
        // The window's own samples, block by block: the engine keeps one segment of them.
        const WorkOutcome outcome =
            status != kAnalysisOk ? WorkOutcome::Done : RunInBackground(wait_, [&](WorkControl& control) {
                for (long long at = 0; at < n && !control.cancelled(); at += kFeedBlock) {
                    const double* block[6];
                    for (int c = 0; c < 6; ++c)
                        block[c] = samples[c] + at;
                    engine->feed(block, std::min(kFeedBlock, n - at));
                    control.setProgress(static_cast<double>(at) / static_cast<double>(n));
                }
                if (control.cancelled())
                    return;
                status = engine->finish();
                if (status == kAnalysisOk)
                    densities = RandomDensitySpectra(*engine, constants);
            });
        if (outcome == WorkOutcome::Cancelled) {
            ReleaseWaitNotice();
            return false;
        }
    } catch (const std::bad_alloc&) {
        status = kAveragedNoMemory;
    }
    if (status != kAnalysisOk || densities.bins() < 2) {
        ReleaseWaitNotice();
        Warn(status == kAveragedNoMemory
                 ? tr("Недостаточно памяти для вычисления интенсивности.")
                 : tr("Усредненные спектры не вычислены: проверьте частоту дискретизации и чувствительности "
                      "микрофонов."));
        return false;
    }
    averaged_ = std::move(engine);
    randomDensities_ = std::move(densities);
    intensityByMicrophones_ = scale.bySensitivities();
    intensityWindowItem_ = setup.windowItem;
    return true;
}

BandStatus TFileSave::ReduceRandomBand(const FrequencyRange& range, BandResult& band) const
{
    return ReduceBand(intensityView(), range, Settings::kImpulsRandom, band);
}
