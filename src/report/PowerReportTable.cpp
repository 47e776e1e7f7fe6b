// The table per band of the report's page, with the legend of its marks.
#include "PowerReportPage.h"

#include <QPen>

#include <algorithm>
#include <iterator>
#include <vector>

namespace powerreport {
namespace {

struct Column {
    const char* title;
    double width;   // mm of the 186 mm the table spans
};

const Column kColumns[] = {
    {QT_TRANSLATE_NOOP("PowerReport", "Полоса, Гц"), 17},
    {QT_TRANSLATE_NOOP("PowerReport", "L_W, дБ"), 30},
    {QT_TRANSLATE_NOOP("PowerReport", "L_p, дБ"), 12},
    {QT_TRANSLATE_NOOP("PowerReport", "F2, дБ"), 11},
    {QT_TRANSLATE_NOOP("PowerReport", "F3, дБ"), 11},
    {"F4", 10},
    {QT_TRANSLATE_NOOP("PowerReport", "L_d, дБ"), 11},
    {QT_TRANSLATE_NOOP("PowerReport", "Крит. 1"), 11},
    {QT_TRANSLATE_NOOP("PowerReport", "Крит. 2"), 11},
    {"N ≥ 10", 10},
    {"F3−F2 ≤ 3", 18},
    {QT_TRANSLATE_NOOP("PowerReport", "Класс"), 11},
    {QT_TRANSLATE_NOOP("PowerReport", "Примечания"), 23},
};

QString columnTitle(const Column& column)
{
    return QCoreApplication::translate("PowerReport", column.title);
}

}   // namespace

QStringList Page::cells(const SurveyPowerRow& row) const
{
    const SurveyBandPower& p = row.power;
    const auto criterion = [this](const std::optional<bool>& holds) {
        return holds ? (*holds ? tr("да") : no()) : QStringLiteral("—");
    };
    QStringList notes;
    if (row.cautions & kBandCautionSpacing)
        notes << QStringLiteral("kΔr");
    if (row.cautions & kBandCautionDynamic)
        notes << QStringLiteral("δpI");
    if (p.uncheckedIndexCaution || (row.cautions & kBandCautionUnchecked))
        notes << QStringLiteral("δpI0?");
    if (p.setupFault)
        notes << QStringLiteral("F2 < −1");
    if (p.negativeMeanIntensity && !p.negativePower)
        notes << QStringLiteral("[I_n] < 0");
    return {row.aWeightedTotal ? tr("Сумма A") : QString::fromStdString(row.label),
            p.powerLevelDb ? number(p.powerLevelDb, 1)
            : p.noSignal   ? tr("нет сигнала")
                           : tr("отрицательная мощность"),
            number(p.meanPressureLevelDb, 1),
            number(p.F2, 1),
            number(p.F3, 1),
            number(p.F4, 2),
            number(p.dynamicCapabilityDb, 1),
            criterion(p.criterion1),
            criterion(p.criterion2),
            criterion(p.enoughPoints),
            criterion(p.extraneousLimitHolds),
            p.grade != SurveyGrade::None ? QString::number(static_cast<int>(p.grade))
            : p.gradeUndetermined        ? QStringLiteral("?")
                                         : no(),
            notes.join(QStringLiteral(", "))};
}

double Page::table(double y)
{
    y = heading(y, in_.table.fraction == 1 ? tr("Звуковая мощность в октавных полосах")
                                           : tr("Звуковая мощность в третьоктавных полосах"));
    // Never larger than 7.5 pt: the longest cell, a negative power, keeps to its column.
    QFont body = font(-0.5), bold = font(-0.5, true);
    body.setPointSizeF(std::min(body.pointSizeF(), 7.5));
    bold.setPointSizeF(body.pointSizeF());
    const double row = lineHeight(body) * 1.25;
    const double scale = width_ / (186 * kMm);
    std::vector<double> xs{left()};
    for (const Column& c : kColumns)
        xs.push_back(xs.back() + c.width * kMm * scale);
    const auto cell = [&](size_t k, double top) {
        return QRectF(xs[k] + 0.6 * kMm, top, xs[k + 1] - xs[k] - 1.2 * kMm, row);
    };

    // The titles in one line each, in a smaller font where a column is narrow for them.
    QFont head = bold;
    const auto fits = [&] {
        for (size_t k = 0; k < std::size(kColumns); ++k)
            if (textWidth(head, columnTitle(kColumns[k])) > cell(k, y).width())
                return false;
        return true;
    };
    while (!fits() && head.pointSizeF() > 3.5)
        head.setPointSizeF(head.pointSizeF() - 0.25);
    if (paint_)
        p_.fillRect(QRectF(left(), y, width_, row), QColor(230, 230, 230));
    for (size_t k = 0; k < std::size(kColumns); ++k)
        text(head, cell(k, y), Qt::AlignCenter, elided(head, columnTitle(kColumns[k]), cell(k, y).width()));
    y += row;

    bool doubtful = false, shortOfGrade = false, negativeMean = false, undetermined = false, unchecked = false,
         setupFault = false;
    for (const SurveyPowerRow& r : in_.table.rows) {
        const QStringList values = cells(r);
        const bool caution = r.cautions != 0;
        doubtful = doubtful || caution;
        negativeMean = negativeMean || (r.power.negativeMeanIntensity && !r.power.negativePower);
        undetermined = undetermined || r.power.gradeUndetermined;
        unchecked = unchecked || r.power.uncheckedIndexCaution || (r.cautions & kBandCautionUnchecked);
        setupFault = setupFault || r.power.setupFault;
        const bool shortOf = !SurveyGradeShortfall(r, in_.grade).empty();
        shortOfGrade = shortOfGrade || shortOf;
        if (paint_) {
            if (r.aWeightedTotal) {
                p_.setPen(QPen(Qt::black, 0.25 * kMm));
                p_.drawLine(QPointF(left(), y), QPointF(left() + width_, y));
            } else if (caution) {
                p_.fillRect(QRectF(left(), y, width_, row), QColor(255, 243, 191));
            }
            QColor tint = gradeColour(r.power.grade);
            tint.setAlpha(60);
            p_.fillRect(cell(11, y), tint);
        }
        for (size_t k = 0; k < std::size(kColumns); ++k) {
            const QFont f =
                fitted(r.aWeightedTotal || k == 11 ? bold : body, values[int(k)], cell(k, y).width());
            QColor colour = Qt::black;
            if ((k == 1 && !r.power.powerLevelDb) || ((k >= 7 && k <= 10) && values[int(k)] == no()) ||
                (k == 11 && shortOf))
                colour = gradeColour(SurveyGrade::None);
            const Qt::Alignment align = k == 0 || k == 12 ? Qt::AlignLeft : Qt::AlignRight;
            text(f, cell(k, y), align | Qt::AlignVCenter, elided(f, values[int(k)], cell(k, y).width()),
                 colour);
        }
        y += row;
    }
    if (paint_) {
        p_.setPen(QPen(Qt::darkGray, 0.2 * kMm));
        p_.drawLine(QPointF(left(), y), QPointF(left() + width_, y));
    }

    // What the marks mean.
    QStringList legend{tr("L_W в дБ отн. 1 пВт; «—»: критерий не проверен")};
    if (doubtful)
        legend << tr("жёлтым выделены сомнительные полосы (kΔr: kΔr > 1 хотя бы в одной точке, "
                     "погрешность конечной разности может превышать 1 дБ; δpI: δpI > δpI0 − 7 дБ, "
                     "мал динамический диапазон зонда)");
    if (negativeMean)
        legend << tr("[I_n] < 0: средняя нормальная интенсивность отрицательна");
    if (undetermined)
        legend << tr("«?» в графе класса: класс не определен, задайте индекс зонда");
    if (unchecked)
        legend << tr("δpI0?: индекс PI больше 10 дБ, а индекс зонда не задан");
    if (setupFault)
        legend << tr("F2 < −1: интенсивность выше давления плоской волны, ошибка настройки (проверьте "
                     "расстояние, плотность и чувствительности)");
    if (shortOfGrade)
        legend << tr("красный класс: ниже требуемого");
    return y + 0.5 * kMm +
           paragraph(font(-1.5), y + 0.5 * kMm, legend.join(QStringLiteral("; ")) + '.', Qt::darkGray);
}

}   // namespace powerreport
