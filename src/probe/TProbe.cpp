#include "TProbe.h"
#include "ui_TProbe.h"

#include "ChartImage.h"
#include "MessageBox.h"
#include "ProbeFile.h"
#include "ProbeMeasurement.h"
#include "RecentFolders.h"
#include "Settings.h"
#include "SettingsStore.h"
#include "WrittenNote.h"

#include <qcustomplot.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>

#include <cmath>
#include <map>

namespace {

const QString kAudioPatterns = QStringLiteral("*.wav *.w64 *.rf64 *.flac *.caf *.aif *.aiff");
const char* const kAxisNames[3] = {"X", "Y", "Z"};
const QColor kPairColors[3] = {QColor(200, 30, 30), QColor(20, 140, 40), QColor(30, 70, 200)};
constexpr int kColumnsPerPair = 3;   // delta_pI0, phi, gamma^2

QString number(double value, int decimals)
{
    // A value that rounds to zero is shown as 0, not as "-0".
    if (std::abs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0.0;
    return QLocale().toString(value, 'f', decimals);
}

// The date as the file keeps it (ISO 8601, UTC), shown in local time; as it stands otherwise.
QString dateText(const std::string& iso)
{
    const QDateTime when = QDateTime::fromString(QString::fromStdString(iso), Qt::ISODate);
    return when.isValid() ? QLocale().toString(when.toLocalTime(), QLocale::ShortFormat)
                          : QString::fromStdString(iso);
}

void warn(const QString& text)
{
    ShowMessageBox("Внимание!", text.toStdString(), MB_OK | MB_ICONWARNING);
}

}   // namespace

TProbe::TProbe(QWidget* owner) : QDialog(owner), ui(new Ui::TProbe)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    measureDialog_ = new QFileDialog(this);
    measureDialog_->setObjectName(QStringLiteral("MeasureDialog"));
    measureDialog_->setFileMode(QFileDialog::ExistingFile);
    measureDialog_->setNameFilters({tr("Записи зонда (*.kvnb %1)").arg(kAudioPatterns),
                                    tr("Сегменты KVN (*.kvnb)"),
                                    tr("Звуковые файлы (%1)").arg(kAudioPatterns)});
    openDialog_ = new QFileDialog(this, QString(), QString(), tr("Файл зонда (*.json)"));
    openDialog_->setObjectName(QStringLiteral("OpenDialog"));
    openDialog_->setFileMode(QFileDialog::ExistingFile);
    saveDialog_ = new QFileDialog(this, QString(), QString(), tr("Файл зонда (*.json)"));
    saveDialog_->setObjectName(QStringLiteral("SaveDialog"));
    saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
    saveDialog_->setFileMode(QFileDialog::AnyFile);
    saveDialog_->setDefaultSuffix(QStringLiteral("json"));
    // The window asks its own question before it replaces a file.
    saveDialog_->setOption(QFileDialog::DontConfirmOverwrite, true);

    ui->TableBands->verticalHeader()->setVisible(false);
    ui->TableBands->horizontalHeader()->setHighlightSections(false);
    ui->Splitter->setStretchFactor(0, 3);
    ui->Splitter->setStretchFactor(1, 2);
    ui->Splitter->setSizes({400, 300});
    new ChartImageMenu(ui->ChartResidual);
    // The legend in a row above the axes, so it never hides a band's point.
    {
        QCustomPlot& plot = *ui->ChartResidual;
        auto* row = new QCPLayoutGrid;
        plot.plotLayout()->insertRow(0);
        plot.plotLayout()->addElement(0, 0, row);
        row->addElement(0, 0, plot.legend);
        row->setMargins(QMargins(0, 4, 0, 0));
        plot.legend->setFillOrder(QCPLegend::foColumnsFirst);
        plot.legend->setBorderPen(Qt::NoPen);
        plot.legend->setBrush(Qt::NoBrush);
        plot.plotLayout()->setRowStretchFactor(0, 0.001);
    }

    connect(ui->ButtonMeasure, &QPushButton::clicked, this, &TProbe::ButtonMeasureClick);
    connect(ui->ButtonOpen, &QPushButton::clicked, this, &TProbe::ButtonOpenClick);
    connect(ui->ButtonSave, &QPushButton::clicked, this, &TProbe::ButtonSaveClick);
    connect(ui->ButtonMakeCurrent, &QPushButton::clicked, this, &TProbe::MakeCurrent);
    connect(ui->ButtonReset, &QPushButton::clicked, this, &TProbe::ResetCurrent);
    connect(ui->ButtonClose, &QPushButton::clicked, this, &QDialog::accept);

    // The current probe is shown first, so the window opens on what the other windows use.
    const CurrentProbe current = ReadCurrentProbe(CurrentSettings());
    ShowProbe(current.probe.value_or(ProbeCalibration{}),
              current.probe ? QString::fromStdString(CurrentSettings().probeFile) : QString());
    ShowCurrent();
}

TProbe::~TProbe()
{
    delete ui;
}

void TProbe::ButtonMeasureClick()
{
    StartInRecentFolder(*measureDialog_, FolderKind::Recordings);
    if (measureDialog_->exec() != QDialog::Accepted || measureDialog_->selectedFiles().isEmpty())
        return;
    RememberDialogFolder(*measureDialog_, FolderKind::Recordings);
    Measure(measureDialog_->selectedFiles().constFirst());
}

void TProbe::ButtonOpenClick()
{
    StartInRecentFolder(*openDialog_, FolderKind::Settings);
    if (openDialog_->exec() != QDialog::Accepted || openDialog_->selectedFiles().isEmpty())
        return;
    RememberDialogFolder(*openDialog_, FolderKind::Settings);
    OpenProbe(openDialog_->selectedFiles().constFirst());
}

void TProbe::ButtonSaveClick()
{
    if (!probe_)
        return;
    StartInRecentFolder(*saveDialog_, FolderKind::Settings);
    if (saveDialog_->exec() != QDialog::Accepted || saveDialog_->selectedFiles().isEmpty())
        return;
    RememberDialogFolder(*saveDialog_, FolderKind::Settings);
    SaveProbe(saveDialog_->selectedFiles().constFirst());
}

bool TProbe::Measure(const QString& recording)
{
    // What the work reads, copied here: it must not touch the program's record.
    const Settings settings = CurrentSettings();
    ProbeCheckResult result;
    QString error;
    setEnabled(false);
    const ProbeMeasureOutcome outcome = MeasureProbeFile(this, recording, settings, result, error);
    setEnabled(true);
    if (outcome == ProbeMeasureOutcome::Cancelled)
        return false;
    if (outcome == ProbeMeasureOutcome::Failed) {
        warn(tr("Зонд не измерен по записи\n%1\n\n%2").arg(QDir::toNativeSeparators(recording), error));
        return false;
    }
    ShowProbe(result.probe, QString());
    return true;
}

bool TProbe::OpenProbe(const QString& fileName)
{
    ProbeCalibration probe;
    const std::string error = ReadProbeFile(QFile::encodeName(fileName).toStdString(), probe);
    if (!error.empty()) {
        warn(tr("Файл зонда не прочитан\n%1\n\n%2")
                 .arg(QDir::toNativeSeparators(fileName), QString::fromStdString(error)));
        return false;
    }
    ShowProbe(probe, fileName);
    return true;
}

bool TProbe::SaveProbe(const QString& fileName)
{
    if (!probe_)
        return false;
    const std::string json = ProbeToJson(*probe_);
    if (json.empty()) {
        warn(tr("Зонд не записан: в нём есть величина, которую файл не может хранить."));
        return false;
    }
    if (!MayReplaceFile(fileName))
        return false;
    if (!WriteFileNoted(this, fileName, QByteArray::fromStdString(json)))
        return false;
    file_ = QFileInfo(fileName).absoluteFilePath();
    ShowProbe(*probe_, file_);
    return true;
}

bool TProbe::MakeCurrent()
{
    if (!probe_)
        return false;
    if (file_.isEmpty()) {
        warn(tr("Сначала сохраните зонд в файл: текущим становится файл зонда."));
        return false;
    }
    Settings& settings = CurrentSettings();
    settings.probeFile = QFileInfo(file_).absoluteFilePath().toStdString();
    if (const StoreStatus saved = SaveProbeFile(settings); !saved.ok())
        warn(StoreWriteFailureText(saved) + QLatin1Char('\n') +
             tr("Зонд останется текущим, пока программа не будет закрыта."));
    ShowCurrent();
    return true;
}

void TProbe::ResetCurrent()
{
    Settings& settings = CurrentSettings();
    settings.probeFile.clear();
    if (const StoreStatus saved = SaveProbeFile(settings); !saved.ok())
        warn(StoreWriteFailureText(saved));
    ShowCurrent();
}

void TProbe::ShowProbe(const ProbeCalibration& probe, const QString& file)
{
    probe_ = probe;
    file_ = file;
    const bool any = !probe.pairs[0].empty() || !probe.pairs[1].empty() || !probe.pairs[2].empty();
    if (!any) {
        probe_.reset();
        ui->LabelShown->setText(
            tr("Зонд не показан: измерьте его по записи в каплере или откройте файл зонда."));
    } else {
        const QString spacings =
            QStringLiteral("%1 / %2 / %3")
                .arg(number(probe.spacings[0] * 1000.0, 1), number(probe.spacings[1] * 1000.0, 1),
                     number(probe.spacings[2] * 1000.0, 1));
        const QString where = file.isEmpty() ? tr("не сохранён") : QDir::toNativeSeparators(file);
        ui->LabelShown->setText(tr("Показан зонд: %1. Измерен %2 по записи %3; расстояния X / Y / Z %4 мм.")
                                    .arg(where, dateText(probe.date),
                                         QDir::toNativeSeparators(QString::fromStdString(probe.source)),
                                         spacings));
    }
    FillTable();
    DrawChart();
    UpdateButtons();
}

void TProbe::FillTable()
{
    QTableWidget* table = ui->TableBands;
    table->clear();
    QStringList headers{tr("Полоса, Гц")};
    for (const char* axis : kAxisNames) {
        const QString a = QLatin1String(axis);
        headers << tr("%1: δpI0, дБ").arg(a) << tr("%1: φ, °").arg(a) << tr("%1: γ²").arg(a);
    }
    table->setColumnCount(static_cast<int>(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    // The rows are the bands of any pair, by nominal frequency; a pair without the band shows none.
    std::map<double, int> rows;
    if (probe_)
        for (const auto& pair : probe_->pairs)
            for (const ProbeBandCalibration& band : pair)
                rows.emplace(band.nominalHz, 0);
    int r = 0;
    for (auto& [hz, row] : rows)
        row = r++;
    table->setRowCount(static_cast<int>(rows.size()));
    const auto put = [&](int row, int column, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, column, item);
    };
    for (const auto& [hz, row] : rows) {
        put(row, 0, QLocale().toString(hz, 'g', 6));
        for (int c = 1; c < table->columnCount(); ++c)
            put(row, c, QStringLiteral("—"));
    }
    if (probe_)
        for (int a = 0; a < 3; ++a)
            for (const ProbeBandCalibration& band : probe_->pairs[static_cast<size_t>(a)]) {
                const int row = rows.at(band.nominalHz);
                const int first = 1 + a * kColumnsPerPair;
                if (band.residualIndexDb)
                    table->item(row, first)->setText(number(*band.residualIndexDb, 1));
                table->item(row, first + 1)->setText(number(band.phaseDeg, 3));
                table->item(row, first + 2)->setText(number(band.coherence, 3));
            }
    table->resizeColumnsToContents();
}

void TProbe::DrawChart()
{
    QCustomPlot& plot = *ui->ChartResidual;
    plot.clearPlottables();
    plot.clearItems();
    plot.xAxis->setScaleType(QCPAxis::stLogarithmic);
    plot.xAxis->setTicker(QSharedPointer<QCPAxisTickerLog>(new QCPAxisTickerLog));
    plot.xAxis->setNumberFormat(QStringLiteral("gb"));
    plot.xAxis->setLabel(tr("Частота, Гц"));
    plot.yAxis->setLabel(tr("δpI0, дБ"));
    plot.legend->setVisible(probe_.has_value());
    double lo = 0.0, hi = 0.0, low = 0.0, high = 0.0;
    bool first = true;
    if (probe_)
        for (int a = 0; a < 3; ++a) {
            QCPGraph* graph = plot.addGraph();
            graph->setName(tr("Пара %1").arg(QLatin1String(kAxisNames[a])));
            graph->setPen(QPen(kPairColors[a], 2));
            graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 5));
            QVector<double> x, y;
            for (const ProbeBandCalibration& band : probe_->pairs[static_cast<size_t>(a)]) {
                x << band.nominalHz;
                // A band with no index leaves a gap in the line.
                y << (band.residualIndexDb ? *band.residualIndexDb : qQNaN());
                if (first) {
                    lo = hi = band.nominalHz;
                    first = false;
                }
                lo = std::min(lo, band.nominalHz);
                hi = std::max(hi, band.nominalHz);
                if (band.residualIndexDb) {
                    low = std::min(low, *band.residualIndexDb);
                    high = std::max(high, *band.residualIndexDb);
                }
            }
            graph->setData(x, y, true);
        }
    if (first) {
        plot.xAxis->setRange(40.0, 10000.0);
        plot.yAxis->setRange(0.0, 30.0);
    } else {
        plot.xAxis->setRange(lo / 1.25, hi * 1.25);
        plot.yAxis->setRange(std::floor(low / 5.0) * 5.0, std::ceil((high + 3.0) / 5.0) * 5.0);
    }
    plot.replot();
}

void TProbe::ShowCurrent()
{
    const Settings& settings = CurrentSettings();
    if (settings.probeFile.empty()) {
        ui->LabelCurrent->setText(tr("Текущий зонд не задан: полосы не сверяются с зондом."));
    } else {
        const QString file = QDir::toNativeSeparators(QString::fromStdString(settings.probeFile));
        const CurrentProbe current = ReadCurrentProbe(settings);
        if (current.probe)
            ui->LabelCurrent->setText(
                tr("Текущий зонд: %1 (измерен %2 по записи %3).")
                    .arg(file, dateText(current.probe->date),
                         QDir::toNativeSeparators(QString::fromStdString(current.probe->source))));
        else
            ui->LabelCurrent->setText(tr("Текущий зонд не прочитан: %1").arg(current.error));
    }
    UpdateButtons();
}

void TProbe::UpdateButtons()
{
    ui->ButtonSave->setEnabled(probe_.has_value());
    ui->ButtonMakeCurrent->setEnabled(probe_.has_value());
    ui->ButtonReset->setEnabled(!CurrentSettings().probeFile.empty());
}
