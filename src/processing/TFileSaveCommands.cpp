// The commands of the processing window that change or examine the signals: filtering,
// amplitude spectra, undo, the peak-to-peak report, the pair operations and linear bridging.
#include "TFileSave.h"
#include "ui_TFileSave.h"

#include "BackgroundWork.h"
#include "ChartBands.h"
#include "Filters.h"
#include "LargeBuffer.h"
#include "MessageBox.h"
#include "ResultText.h"
#include "Settings.h"
#include "Spectra.h"
#include "TMath.h"
#include "ui_TMath.h"
#include "TS_Wait.h"

#include <QCheckBox>

#include <algorithm>
#include <functional>
#include <new>
#include <optional>

// ---- shared steps ----

void TFileSave::ShowWaitNotice(const QString& text)
{
    ReleaseWaitNotice();
    wait_ = new TS_Wait(this);
    wait_->setText(text);
    wait_->showAndPaint();
}

void TFileSave::SetSeriesActive(int channel, bool active)
{
    chart_->setSeriesVisible(channel, active);
    // The box follows the curve, so what is ticked is what is drawn.
    if (QCheckBox* box = channelBox(channel)) {
        const QSignalBlocker quiet(box);
        box->setChecked(active);
    }
}

void TFileSave::SetPairPartnersActive(bool active)
{
    for (int c : {1, 3, 5})
        SetSeriesActive(c, active);
}

void TFileSave::SetSpectrumControlsEnabled(bool enabled)
{
    for (QWidget* w : {static_cast<QWidget*>(ui->Button6), static_cast<QWidget*>(ui->Button7),
                       static_cast<QWidget*>(ui->Button4), static_cast<QWidget*>(ui->ComboBox4),
                       static_cast<QWidget*>(ui->CSpinEdit1), static_cast<QWidget*>(ui->CSpinEdit2)})
        w->setEnabled(enabled);
    UpdateRandomFields();
}

std::optional<WorkOutcome> TFileSave::RunResultWork(bool intensity, const std::function<void()>& compute)
{
    try {
        return RunInBackground(wait_, [&](WorkControl&) {
            data_.EnsureSpectra();
            if (intensity)
                data_.EnsureIntensity();
            compute();
            data_.FillFrequencies();
        });
    } catch (const std::bad_alloc&) {
        ReleaseWaitNotice();
        ShowMessageBox("ВНИМАНИЕ", tr("Недостаточно памяти для вычисления спектров.").toStdString(),
                       MB_OK | MB_ICONWARNING);
        return std::nullopt;
    }
}

void TFileSave::FillFrequencyAxis()
{
    if (!averaged_)
        data_.FillFrequencies();
    const int half = spectrumBins();
    view_.spectrumRange = {0.0, half > 0 ? spectrumFrequency()[half - 1] : 0.0};
    view_.spectrumReadoutRange = {0, half - 1};
}

void TFileSave::SetTitlesForSelectedUnit()
{
    SetUnitTitles(ui->RadioGroup1->itemIndex() == kUnitVolt ? tr("В") : tr("Па"));
}

int TFileSave::spectrumBins() const
{
    return averaged_ ? randomDensities_.bins() : data_.halfCount();
}

const double* TFileSave::spectrumFrequency() const
{
    return averaged_ ? randomDensities_.frequency.data() : data_.frequency.data();
}

std::array<const double*, 6> TFileSave::spectrumCurves() const
{
    if (averaged_) {
        // Ix, Jx, Iy, Jy, Iz, Jz, as the intensity curves go.
        const auto& v = randomDensities_.values;
        return {v[0].data(), v[3].data(), v[1].data(), v[4].data(), v[2].data(), v[5].data()};
    }
    return ProcessingData::ConstPointers(view_.dbSelected ? data_.db : data_.spectra);
}

IntensitySpectraView TFileSave::intensityView() const
{
    if (averaged_)
        return randomDensities_.view();
    IntensitySpectraView v;
    for (int q = 0; q < 12; ++q)
        v.values[q] = data_.intensity[q].data();
    v.frequency = data_.frequency.data();
    v.bins = data_.halfCount();
    return v;
}

// ---- filtering ----

void TFileSave::Button4Click()
{
    const CommandScope command(*this);
    if (data_.count() < 2)
        return;
    {
        TMath dialog(this);
        for (int c = 0; c < 6; ++c)
            dialog.channelBoxes()[c]->setChecked(options_.channels[c]);
        dialog.form()->ComboBox2->setCurrentIndex(options_.filterType);
        dialog.form()->CSpinEdit1->setValue(options_.filterOrder);
        dialog.form()->CSpinEdit2->setValue(options_.filterFmin);
        dialog.form()->CSpinEdit3->setValue(options_.filterFmax);
        if (dialog.exec() == TMath::kResultNo)
            return;
        for (int c = 0; c < 6; ++c)
            options_.channels[c] = dialog.channelBoxes()[c]->isChecked();
        options_.filterType = dialog.form()->ComboBox2->currentIndex();
        options_.filterOrder = dialog.form()->CSpinEdit1->value();
        options_.filterFmin = dialog.form()->CSpinEdit2->value();
        options_.filterFmax = dialog.form()->CSpinEdit3->value();
    }
    if (std::none_of(options_.channels.begin(), options_.channels.end(), [](bool b) { return b; }))
        return;
    ShowWaitNotice(tr("Идет фильтрация"));
    const int n = data_.count();
    const int rate = static_cast<int>(data_.segment.sampleRate);
    // The chosen channels are filtered into copies and taken only when all succeeded, so a
    // failure or a cancel leaves every channel as it was.
    const ProcessingOptions options = options_;
    std::array<std::vector<double>, 6> filtered;
    bool failed = false;
    const WorkOutcome outcome = RunInBackground(wait_, [&](WorkControl& control) {
        for (int c = 0; c < 6 && !control.cancelled() && !failed; ++c) {
            if (!options.channels[c])
                continue;
            CopyLarge(filtered[c], data_.samples()[c]);
            double* samples = filtered[c].data();
            failed = ApplyBandFilter(options.filterType, options.filterOrder, options.filterFmin,
                                     options.filterFmax, n, rate, samples, samples);
            control.setProgress((c + 1) / 6.0);
        }
        // The first change of the samples as read: the other channels' working copies are
        // made here too, so the interface thread only takes them.
        if (!failed && !control.cancelled() && data_.working[0].empty())
            for (int c = 0; c < 6; ++c)
                if (!options.channels[c])
                    CopyLarge(filtered[c], data_.segment.channels[c]);
    });
    if (failed) {
        ReleaseWaitNotice();
        ShowMessageBox("ВНИМАНИЕ", tr("Ошибка фильтрации").toStdString(), MB_OK | MB_ICONWARNING);
        return;
    }
    if (outcome == WorkOutcome::Cancelled) {
        ReleaseWaitNotice();
        return;
    }
    std::array<bool, 6> taken = options.channels;
    if (data_.working[0].empty())
        taken.fill(true);
    data_.replaceSamples(std::move(filtered), taken);
    Redraw(ProcessingData::ConstPointers(data_.samples()), data_.segment.time.data());
    ui->BitBtn1->setEnabled(true);
    ReleaseWaitNotice();
}

// ---- amplitude spectra ----

void TFileSave::Button6Click()
{
    const CommandScope command(*this);
    const int n = data_.count();
    if (n < 2)
        return;
    ShowWaitNotice(tr("Идет вычисление АЧХ"));
    averaged_.reset();
    options_.window = ui->ComboBox4->currentIndex();
    const int window = options_.window;
    // The random type's amplitude spectra are the periodic type's.
    const bool periodic = CurrentSettings().impuls != Settings::kImpulsImpulse;
    const auto working = ProcessingData::ConstPointers(data_.samples());
    // The time view shows the samples meanwhile, so the spectra may be sized and filled off
    // the interface thread. A failed window leaves zero spectra, which the chart then shows
    // as such.
    const std::optional<WorkOutcome> outcome = RunResultWork(false, [&] {
        const auto spectra = ProcessingData::Pointers(data_.spectra);
        (void)ComputeAmplitudeSpectra(n, window, periodic, data_.segment.time[n - 1], working.data(),
                                      spectra.data());
    });
    if (outcome != WorkOutcome::Done) {
        ReleaseWaitNotice();
        return;
    }
    SetSpectrumControlsEnabled(false);
    ui->Button3->hide();
    ui->GroupBox2->hide();
    view_.spectrumView = true;
    FillFrequencyAxis();
    Redraw(ProcessingData::ConstPointers(data_.spectra), data_.frequency.data());
    ReleaseWaitNotice();
    if (ui->RadioGroup1->count() < 3)
        ui->RadioGroup1->addItem(tr("дБА"));
    if (cursorsOn_)
        Button1Click();
    Button5Click();
}

// ---- undo ----

void TFileSave::BitBtn1Click()
{
    const CommandScope command(*this);
    if (data_.count() < 2)
        return;
    SetSpectrumControlsEnabled(true);
    ui->Button2->hide();
    ui->Button9->hide();
    ShowWaitNotice(tr("Идет откат"));
    view_.intensityShown = false;
    averaged_.reset();
    randomDensities_ = {};
    if (ui->RadioGroup1->count() > 2)
        ui->RadioGroup1->removeItem(2);
    view_.dbSelected = false;
    if (view_.snapshotTaken)
        data_.working = data_.snapshot;
    ui->Button3->show();
    ui->GroupBox2->hide();
    SetPairPartnersActive(true);
    chart_->setZoomPanEnabled(true);
    if (view_.spectrumView) {
        view_.spectrumView = false;
        // Choosing item 0 redraws the time view itself; only when it is already chosen is a
        // redraw still owed.
        const bool unitChanges = ui->RadioGroup1->itemIndex() != kUnitPascal;
        ui->RadioGroup1->setItemIndex(kUnitPascal);
        SetTitlesForSelectedUnit();
        if (!unitChanges)
            Redraw(ProcessingData::ConstPointers(data_.samples()), data_.segment.time.data());
    } else {
        data_.resetSamples();
        view_.timeReadoutRange = {0, data_.count() - 1};
        SetTitlesForSelectedUnit();
        Redraw(ProcessingData::ConstPointers(data_.samples()), data_.segment.time.data());
    }
    if (cursorsOn_)
        Button1Click();
    if (view_.localAutoscaleApplied) {
        view_.localAutoscaleApplied = false;
        RestoreAxisScaling();
        chart_->replot();
    }
    ReleaseWaitNotice();
    ui->RadioGroup1->show();
    ui->RadioGroup1->setEnabled(true);
}

// ---- peak-to-peak ----

void TFileSave::Button11Click()
{
    const CommandScope command(*this);
    Button5Click();
    QString text;
    for (int c = 0; c < 6; ++c) {
        const double lo = view_.localMin[c];
        const double hi = view_.localMax[c];
        text += tr("Кан.№ %1 Мин= %2 Макс= %3 Сред= %4\n\n")
                    .arg(c + 1)
                    .arg(FixedText(lo, 10, 2), FixedText(hi, 10, 2), FixedText(lo + (hi - lo) * 0.5, 10, 2));
    }
    ShowMessageBox("Вычисление пик - пик", text.toStdString(), MB_OK | MB_ICONINFORMATION);
}

// ---- "M" and the pair operations ----

void TFileSave::Button3Click()
{
    view_.snapshotTaken = true;
    ui->GroupBox2->show();
    ui->BitBtn1->show();
    ui->Button3->hide();
    data_.TakeSnapshot();
}

void TFileSave::BeginPairOperation()
{
    view_.spectrumView = false;
}

void TFileSave::FinishPairOperation()
{
    Redraw(ProcessingData::ConstPointers(data_.samples()), data_.segment.time.data());
}

void TFileSave::SpeedButton1Click()
{
    if (data_.count() < 2)
        return;
    BeginPairOperation();
    ui->RadioGroup1->show();
    SetPairPartnersActive(false);
    data_.PairSums();
    FinishPairOperation();
}

void TFileSave::SpeedButton2Click()
{
    if (data_.count() < 2)
        return;
    BeginPairOperation();
    ui->RadioGroup1->show();
    SetPairPartnersActive(false);
    data_.PairDifferences();
    FinishPairOperation();
}

void TFileSave::SpeedButton3Click()
{
    if (data_.count() < 2)
        return;
    BeginPairOperation();
    ui->RadioGroup1->show();
    SetPairPartnersActive(true);
    data_.IntegrateChannels();
    FinishPairOperation();
}

void TFileSave::SpeedButton4Click()
{
    if (data_.count() < 2)
        return;
    BeginPairOperation();
    SetPairPartnersActive(true);
    data_.DifferentiateChannels();
    FinishPairOperation();
}

void TFileSave::SpeedButton5Click()
{
    if (data_.count() < 2)
        return;
    BeginPairOperation();
    SetPairPartnersActive(false);
    const Settings& s = CurrentSettings();
    data_.PairVelocities(s.plotnost, s.lmic);
    // Titled before the redraw, so the one paint shows them.
    for (int c : {0, 2, 4})
        chart_->setAxisTitle(c, tr("Канал %1 (м/с)").arg(c + 1));
    FinishPairOperation();
    ui->RadioGroup1->hide();
    ui->GroupBox2->hide();
}

void TFileSave::SpeedButton6Click()
{
    const CommandScope command(*this);
    if (data_.count() < 2)
        return;
    SpeedButton5Click();
    Button6Click();
    ui->Button2->hide();
    ui->RadioGroup1->hide();
}

// ---- linear bridging ----

void TFileSave::Button10Click()
{
    const CommandScope command(*this);
    const int n = data_.count();
    if (n < 2 || !cursorsOn_)
        return;
    const double x1 = chart_->pixelToX(chart_->cursorPixel(1));
    const double x2 = chart_->pixelToX(chart_->cursorPixel(2));
    if (!data_.BridgeLinearly(x1, x2)) {
        // Two distinct samples at or after the cursors define the line; without them there
        // is nothing to draw it through.
        ShowMessageBox("ВНИМАНИЕ",
                       tr("Между курсорами нет двух разных отсчетов: линейная аппроксимация "
                          "невозможна. Раздвиньте курсоры.")
                           .toStdString(),
                       MB_OK | MB_ICONWARNING);
        return;
    }
    Redraw(ProcessingData::ConstPointers(data_.samples()), data_.segment.time.data());
    Button1Click();
}
