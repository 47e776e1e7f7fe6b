// The probe window ("Настройки → Зонд"): the probe's own calibration per pair and
// one-third-octave band (ProbeCalibration.h), measured from a recording of its pairs in one
// pressure, opened from or saved to a probe file, and made the current probe, whose file the
// settings name and the band and survey windows read.
#pragma once

#include "ProbeCalibration.h"

#include <QDialog>
#include <QString>

#include <optional>

namespace Ui {
class TProbe;
}
class QFileDialog;

class TProbe : public QDialog {
    Q_OBJECT
public:
    explicit TProbe(QWidget* owner);
    ~TProbe() override;

    // Each returns false, after a message saying why, when nothing changed.
    // Measures the recording in the background with the spacings, density and pascals of the
    // current settings; the result is shown, not yet saved.
    bool Measure(const QString& recording);
    bool OpenProbe(const QString& fileName);
    // Asks before it replaces a file; the saved file becomes the shown probe's file.
    bool SaveProbe(const QString& fileName);
    // The shown probe's file becomes the current probe (a measured probe is saved first).
    bool MakeCurrent();
    void ResetCurrent();

    const std::optional<ProbeCalibration>& probe() const { return probe_; }
    // The file the shown probe was read from or saved to; empty for a probe not saved yet.
    const QString& probeFile() const { return file_; }

    Ui::TProbe* form() { return ui; }
    // The dialogs the buttons open, so tests can answer them.
    QFileDialog* measureDialog() const { return measureDialog_; }
    QFileDialog* openDialog() const { return openDialog_; }
    QFileDialog* saveDialog() const { return saveDialog_; }

private:
    void ButtonMeasureClick();
    void ButtonOpenClick();
    void ButtonSaveClick();
    void ShowProbe(const ProbeCalibration& probe, const QString& file);
    void FillTable();
    void DrawChart();
    void ShowCurrent();
    void UpdateButtons();

    Ui::TProbe* ui;
    QFileDialog* measureDialog_ = nullptr;
    QFileDialog* openDialog_ = nullptr;
    QFileDialog* saveDialog_ = nullptr;
    std::optional<ProbeCalibration> probe_;
    QString file_;
};
