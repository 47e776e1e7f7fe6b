// The intensity commands of the processing window: the intensity spectra and the band vectors
// and bands they hand to the intensity-vector and band windows.
#include "TFileSave.h"
#include "ui_TFileSave.h"

#include "BackgroundWork.h"
#include "ChartBands.h"
#include "CoreText.h"
#include "Intensity.h"
#include "MessageBox.h"
#include "Settings.h"
#include "TBands.h"
#include "TRaschet.h"
#include "Windows.h"

#include <QSizePolicy>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int kMinCursorGap = 10;   // pixels between the cursors for a band

// Shows and hides a widget whenever another is shown or hidden, so the commands that show or
// hide one need not know of the other.
class VisibilityFollower : public QObject {
public:
    VisibilityFollower(QWidget* leader, QWidget* follower) : QObject(follower), follower_(follower)
    {
        follower->setVisible(!leader->isHidden());
        leader->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ShowToParent)
            follower_->show();
        else if (event->type() == QEvent::HideToParent)
            follower_->hide();
        return false;
    }

private:
    QWidget* follower_;
};

}   // namespace

// ---- intensity ----

RecordingScale TFileSave::intensityScale() const
{
    const RecordingKind kind =
        testMode_ ? RecordingKind::TestSignal : (audio_ ? RecordingKind::Audio : RecordingKind::Segment);
    PascalRequest request;
    request.calibrated = CurrentSettings().I_PO_CHUV;
    Segment header;   // the sensitivities only: the samples stay where they are
    header.paPerVolt = data_.segment.paPerVolt;
    RecordingScale scale;
    (void)ScaleSamples(kind, audioComment_, CurrentSettings(), request, header, scale);
    return scale;
}

void TFileSave::Button7Click()
{
    const CommandScope command(*this);
    const int n = data_.count();
    if (n < 2)
        return;
    options_.window = ui->ComboBox4->currentIndex();
    averaged_.reset();
    randomDensities_ = {};
    if (CurrentSettings().impuls == Settings::kImpulsRandom) {
        if (!ComputeRandomIntensity())
            return;
        EnterIntensityView();
        FinishIntensityView();
        return;
    }
    ShowWaitNotice(tr("Вычисляется интенсивность"));
    const int window = options_.window;
    const auto working = ProcessingData::ConstPointers(data_.samples());
    // The same rule as every other reader of a recording: a segment by the sensitivities it was
    // made with when the calibrated option is on, an audio file always by its microphones'.
    const RecordingScale scale = intensityScale();
    const IntensityConstants constants = IntensityConstantsOf(CurrentSettings(), scale);
    AnalysisStatus status = kAnalysisOk;
    // Off the interface thread; the window changes only once the spectra are there, so a
    // cancel leaves it as it was. Curves 1..6 are Ix, Jx, Iy, Jy, Iz, Jz.
    const std::optional<WorkOutcome> outcome = RunResultWork(true, [&] {
        double* groups[4][3];
        for (int g = 0; g < 4; ++g)
            for (int a = 0; a < 3; ++a)
                groups[g][a] = data_.intensity[3 * g + a].data();
        status = ComputeIntensitySpectra(constants, window, n, working.data(), data_.segment.time.data(),
                                         groups[0], groups[1], groups[2], groups[3]);
        const int half = data_.halfCount();
        for (int a = 0; a < 3; ++a) {
            std::copy_n(data_.intensity[a].data(), half, data_.spectra[2 * a].data());
            std::copy_n(data_.intensity[3 + a].data(), half, data_.spectra[2 * a + 1].data());
        }
    });
    if (outcome != WorkOutcome::Done) {
        ReleaseWaitNotice();
        return;
    }
    intensityByMicrophones_ = scale.bySensitivities();
    // The routine weights a periodic signal (Settings::kImpulsPeriodic) only; an impulse is
    // taken as it is.
    intensityWindowItem_ = constants.periodic ? window : kWindowItemNone;
    EnterIntensityView();

    // The work is over either way: the notice goes before anything is said.
    if (status != kAnalysisOk)
        ReleaseWaitNotice();
    if (status == kIntensityTooFewSamples) {
        ShowMessageBox("ВНИМАНИЕ",
                       tr("Слишком короткий сигнал для спектра интенсивности: нужно не меньше "
                          "четырех отсчетов.")
                           .toStdString(),
                       MB_OK | MB_ICONWARNING);
    } else if (status == kIntensityNoMemory) {
        ShowMessageBox("ВНИМАНИЕ", tr("Недостаточно памяти для вычисления интенсивности.").toStdString(),
                       MB_OK | MB_ICONWARNING);
    }
    FinishIntensityView();
}

void TFileSave::EnterIntensityView()
{
    view_.intensityShown = true;
    SetSpectrumControlsEnabled(false);
    ui->RadioGroup1->setEnabled(false);
    ui->Button2->show();
    ui->Button3->hide();
    ui->GroupBox2->hide();
    view_.spectrumView = true;
    FillFrequencyAxis();
}

void TFileSave::FinishIntensityView()
{
    if (cursorsOn_)
        Button1Click();
    // Choosing item 0 redraws the spectra itself; only when it is already chosen is the
    // redraw still owed.
    const bool unitChanges = ui->RadioGroup1->itemIndex() != kUnitPascal;
    ui->RadioGroup1->setItemIndex(kUnitPascal);
    if (!unitChanges)
        Redraw(spectrumCurves(), spectrumFrequency());
    if (ui->RadioGroup1->count() < 3)
        ui->RadioGroup1->addItem(averaged_ ? tr("Вт/м**2/Гц") : tr("Вт/м**2"));
    ui->RadioGroup1->setItemIndex(kUnitSpectrum);
    ReleaseWaitNotice();
    ui->Button9->show();
}

void TFileSave::Button2Click()
{
    const CommandScope command(*this);
    if (!view_.spectrumView || !view_.intensityShown)
        return;
    FrequencyRange range;
    range.given = true;
    if (!cursorsOn_) {
        range.lo = chart_->xMinimum();
        range.hi = chart_->xMaximum();
    } else {
        const int p1 = chart_->cursorPixel(1);
        const int p2 = chart_->cursorPixel(2);
        if (std::abs(p2 - p1) < kMinCursorGap) {
            ShowMessageBox("ВНИМАНИЕ", tr("Недопустимый интервал между маркерами").toStdString(),
                           MB_OK | MB_ICONWARNING);
            return;
        }
        range.lo = chart_->pixelToX(std::min(p1, p2));
        range.hi = chart_->pixelToX(std::max(p1, p2));
    }
    range.lo = std::max(range.lo, view_.spectrumRange[0]);
    range.hi = std::min(range.hi, view_.spectrumRange[1]);

    BandResult band;
    // The random type's vectors integrate its densities; the others reduce as they always have.
    const BandStatus status = averaged_ ? ReduceRandomBand(range, band)
                                        : ReduceBand(intensityView(), range, CurrentSettings().impuls, band);
    if (band.detectorFailed)
        // The core keeps this text as a constant, under the name of the file that holds it.
        ShowMessageBox("Ошибка", CoreText("Intensity", kPeakDetectorFailedText), MB_OK);
    if (status != BandStatus::Ok) {
        ShowMessageBox("ВНИМАНИЕ",
                       status == BandStatus::Empty
                           ? tr("В выбранном диапазоне частот нет ни одной составляющей спектра. "
                                "Выберите более широкий диапазон.")
                                 .toStdString()
                           : tr("Не удалось проинтегрировать спектр в выбранном диапазоне.").toStdString(),
                       MB_OK | MB_ICONWARNING);
        return;
    }
    const Settings& s = CurrentSettings();
    band.result.limitWarning = BandLimitWarning(intensityView(), band, s.lmic, s.skorost,
                                                WindowItemEnbw(intensityWindowItem_, spectraLength()));
    // Which pressures the vectors stand on, where a reader of the result looks for its band.
    if (intensityByMicrophones_)
        band.result.bandText += tr("; давление по чувствительностям микрофонов").toStdString();
    // Owned by this window and kept until it closes, as every earlier one is.
    auto* vectors = new TRaschet(this, band.result);
    vectors->setBandText(QString::fromStdString(band.result.bandText));
    vectors->exec();
    ui->Button2->show();
    ui->BitBtn1->setEnabled(true);
}

void TFileSave::SetupBandButton()
{
    QSizePolicy policy = ui->Button12->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    ui->Button12->setSizePolicy(policy);
    new VisibilityFollower(ui->Button2, ui->Button12);
    connect(ui->Button12, &QPushButton::clicked, this, &TFileSave::Button12Click);
}

void TFileSave::Button12Click()
{
    const CommandScope command(*this);
    if (!view_.spectrumView || !view_.intensityShown)
        return;
    const Settings& s = CurrentSettings();
    const IntensitySpectraView shown = intensityView();
    // The window keeps a copy: what it shows stays whole whatever this window does next.
    BandWindowInput input;
    for (int q = 0; q < 12; ++q)
        input.spectra.values[q].assign(shown.values[q], shown.values[q] + shown.bins);
    input.spectra.frequency.assign(shown.frequency, shown.frequency + shown.bins);
    input.periodic = s.impuls == Settings::kImpulsPeriodic && !averaged_;
    input.windowItem = intensityWindowItem_;
    input.sampleCount = spectraLength();
    input.averaged = averaged_;
    input.density = s.plotnost;
    input.soundSpeed = s.skorost;
    input.spacings = s.lmic;
    input.range = {true, std::max(chart_->xMinimum(), view_.spectrumRange[0]),
                   std::min(chart_->xMaximum(), view_.spectrumRange[1])};
    input.byMicrophoneSensitivities = intensityByMicrophones_;
    TBands bands(this, std::move(input));
    bands.exec();
}
