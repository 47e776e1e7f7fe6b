#include "BandConfidence.h"

#include "IntensityText.h"
#include "ResultText.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace {

const char* const kFileHeaders[kConfidenceColumnCount] = {
    "coherence_x",    "coherence_y",    "coherence_z", "random_error_x",
    "random_error_y", "random_error_z", "averages"};

const char* const kWindowHeaders[kConfidenceColumnCount] = {
    QT_TRANSLATE_NOOP("TBands", "γ² x"),
    QT_TRANSLATE_NOOP("TBands", "γ² y"),
    QT_TRANSLATE_NOOP("TBands", "γ² z"),
    QT_TRANSLATE_NOOP("TBands", "Случ. погр. Ix, %"),
    QT_TRANSLATE_NOOP("TBands", "Случ. погр. Iy, %"),
    QT_TRANSLATE_NOOP("TBands", "Случ. погр. Iz, %"),
    QT_TRANSLATE_NOOP("TBands", "Усреднений"),
};

QString windowNumber(double value, int decimals)
{
    if (std::isinf(value))
        return QStringLiteral("∞");
    if (std::isnan(value))
        return QStringLiteral("—");
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);   // as the table's other numbers
    return locale.toString(value, 'f', decimals);
}

QString fileNumber(double value, BandTextForm form)
{
    return form == BandTextForm::PlainCsv ? PlainNumberText(value) : SpectrumValueText(value, 7);
}

// A CSV line with these fields after its own: program lines end in ";", plain ones do not.
QString extended(const QString& line, const QStringList& cells, BandTextForm form)
{
    QString out = line;
    for (const QString& cell : cells)
        out += form == BandTextForm::PlainCsv ? QLatin1Char(',') + BandCsvField(cell, QLatin1Char(','))
                                              : BandCsvField(cell, QLatin1Char(';')) + QLatin1Char(';');
    return out;
}

}   // namespace

QStringList ConfidenceHeaders(BandTextForm form)
{
    QStringList headers;
    for (int c = 0; c < kConfidenceColumnCount; ++c)
        headers << (form == BandTextForm::Window ? QCoreApplication::translate("TBands", kWindowHeaders[c])
                                                 : QString::fromLatin1(kFileHeaders[c]));
    return headers;
}

QStringList ConfidenceCells(const RandomBandConfidence& confidence, BandTextForm form)
{
    QStringList cells;
    const bool window = form == BandTextForm::Window;
    for (int a = 0; a < 3; ++a)
        cells << (window ? windowNumber(confidence.coherence[a], 2)
                         : fileNumber(confidence.coherence[a], form));
    for (int a = 0; a < 3; ++a)
        cells << (window ? windowNumber(100.0 * confidence.randomError[a], 1)
                         : fileNumber(confidence.randomError[a], form));
    cells << (window ? windowNumber(confidence.averages, 1) : fileNumber(confidence.averages, form));
    return cells;
}

bool LowCoherence(const RandomBandConfidence& confidence, int axis)
{
    // A coherence that is not a number (a silent pair) is no evidence of a common field either.
    return !(confidence.coherence[static_cast<size_t>(axis)] >= kLowCoherence);
}

bool LowCoherence(const RandomBandConfidence& confidence)
{
    return LowCoherence(confidence, 0) || LowCoherence(confidence, 1) || LowCoherence(confidence, 2);
}

QString LowCoherenceText()
{
    return QCoreApplication::translate("TBands",
                                       "Низкая когерентность: γ² < %1, меньше половины мощности пары общая "
                                       "для обоих микрофонов; полоса сомнительна")
        .arg(QLocale().toString(kLowCoherence, 'f', 1));
}

QStringList RandomBandCsvLines(const BandAnalysis& analysis,
                               const std::vector<RandomBandConfidence>& confidence, bool withTotalA,
                               BandTextForm form)
{
    QStringList lines = BandCsvLines(analysis, withTotalA, form);
    const int header = form == BandTextForm::PlainCsv ? 0 : 3;   // the program's form: title, ";", ";"
    const int bands = static_cast<int>(analysis.bands.size());
    const int totals = withTotalA ? 2 : 1;
    if (lines.size() < header + 1 + bands + totals || confidence.size() != analysis.bands.size())
        return lines;
    lines[header] = extended(lines[header], ConfidenceHeaders(form), form);
    for (int b = 0; b < bands; ++b)
        lines[header + 1 + b] = extended(lines[header + 1 + b], ConfidenceCells(confidence[b], form), form);
    const QStringList empty(kConfidenceColumnCount, QString());
    for (int t = 0; t < totals; ++t)
        lines[header + 1 + bands + t] = extended(lines[header + 1 + bands + t], empty, form);
    if (form != BandTextForm::PlainCsv)
        lines << QStringLiteral("coherence - когерентность пары микрофонов, random_error - нормированная "
                                "случайная погрешность I (доля), averages - число независимых усреднений");
    return lines;
}
