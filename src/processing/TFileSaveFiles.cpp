// The processing window's files: the intensity spectra as CSV and the working samples as a
// six-channel float WAV.
#include "TFileSave.h"
#include "ui_TFileSave.h"

#include "AudioFile.h"
#include "Language.h"
#include "MessageBox.h"
#include "RecentFolders.h"
#include "ResultText.h"
#include "Settings.h"
#include "WrittenNote.h"

#include <QDir>
#include <QFileDialog>

#include <new>

void TFileSave::Button9Click()
{
    const CommandScope command(*this);
    if (!view_.intensityShown)
        return;
    StartInRecentFolder(*SD, FolderKind::Csv);
    if (SD->exec() != QDialog::Accepted || SD->selectedFiles().isEmpty())
        return;
    RememberDialogFolder(*SD, FolderKind::Csv);
    SaveIntensityCsv(SD->selectedFiles().constFirst());
}

void TFileSave::Button13Click()
{
    const CommandScope command(*this);
    if (data_.count() < 2)
        return;
    QFileDialog dialog(this, tr("Записать WAV"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(tr("Звуковые файлы WAV (*.wav)"));
    dialog.setDefaultSuffix(QStringLiteral("wav"));
    // The window asks its own question before replacing a file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    StartInRecentFolder(dialog, FolderKind::Audio);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    RememberDialogFolder(dialog, FolderKind::Audio);
    SaveWorkingWav(dialog.selectedFiles().constFirst());
}

bool TFileSave::SaveWorkingWav(const QString& fileName)
{
    const CommandScope command(*this);
    if (!MayReplaceFile(fileName))
        return false;
    // Volts, so that the file opens in any program at the recorder's scale: a recording's
    // samples are volts already, a segment's and the test signal's ADC steps of VOLT volts.
    const Settings& s = CurrentSettings();
    const double voltsPerUnit = audio_ ? 1.0 : s.VOLT;
    const double fullScale = TAudioOpen::StoredFullScale(fileName);
    Segment volts;
    std::vector<char> bytes;
    AudioResult encoded;
    try {
        volts.Allocate(data_.count());
        volts.sampleRate = data_.segment.sampleRate;
        volts.time = data_.segment.time;
        for (size_t c = 0; c < 6; ++c)
            for (size_t k = 0; k < static_cast<size_t>(data_.count()); ++k)
                volts.channels[c][k] = data_.samples()[c][k] * voltsPerUnit;
        std::string sensitivities;
        for (size_t c = 0; c < 6; ++c) {
            const double pa = data_.segment.paPerVolt[c];
            sensitivities +=
                (c ? "," : "") + QString::number(pa > 0 ? 1000.0 / pa : 0.0, 'g', 10).toStdString();
        }
        const std::string comment = "microphones=1..6; rate_hz=" + std::to_string(volts.sampleRate) +
                                    "; sensitivities_mv_pa=" + sensitivities +
                                    "; full_scale_v=" + QString::number(fullScale, 'g', 10).toStdString();
        encoded = EncodeFloatWav(volts, fullScale, comment, bytes);
    } catch (const std::bad_alloc&) {
        ShowMessageBox("ВНИМАНИЕ", tr("Недостаточно памяти для записи файла.").toStdString(),
                       MB_OK | MB_ICONWARNING);
        return false;
    }
    if (!encoded.ok()) {
        ShowPlainMessage(tr("Не удалось записать файл %1: %2")
                             .arg(QDir::toNativeSeparators(fileName), QString::fromStdString(encoded.message))
                             .toStdString());
        return false;
    }
    return WriteFileNoted(this, fileName, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

bool TFileSave::SaveIntensityCsv(const QString& fileName)
{
    const CommandScope command(*this);
    if (!MayReplaceFile(fileName))
        return false;
    const IntensitySpectraView spectra = intensityView();
    FrequencyRange rows;
    rows.given = true;
    rows.lo = ui->CSpinEdit1->value();
    rows.hi = ui->CSpinEdit2->value();
    int first = 0, last = 0;
    CsvRowRange(spectra, rows, first, last);
    if (first >= spectra.bins || last < first) {
        ShowMessageBox("ВНИМАНИЕ",
                       tr("В диапазоне Fmin ... Fmax нет ни одной частоты спектра: файл не "
                          "записан. Проверьте Fmin и Fmax.")
                           .toStdString(),
                       MB_OK | MB_ICONWARNING);
        return false;
    }
    QStringList lines = IntensityCsvLines(spectra, first, last, InterfaceCsvForm());
    // The random type's values are densities: the program's note says so.
    if (averaged_ && InterfaceCsvForm() == CsvForm::Program && lines.size() >= 2) {
        lines[lines.size() - 2] = QStringLiteral("Ix, Iy, Iz, Jx, Jy, Jz - размерность Вт/м^2/Гц");
        lines[lines.size() - 1] = QStringLiteral("Kx, Ky, Kz, Пx, Пy, Пz - размерность Дж/м^3/Гц");
    }
    // The old file is replaced only by a complete new one.
    return WriteFileNoted(this, fileName, EncodeCsvLines(lines, InterfaceCsvForm()));
}
