// The report's page, shared by the sources that draw it: PowerReport.cpp lays out the page
// and draws its sections, PowerReportTable.cpp the table per band.
#pragma once

#include "PowerReport.h"

#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <optional>

namespace powerreport {

constexpr int kDpi = 300;
constexpr double kMm = kDpi / 25.4;
constexpr double kMargin = 12 * kMm;

QString numberText(const QLocale& locale, double value, int decimals);
QColor gradeColour(SurveyGrade grade);

// The page, drawn at one base font size; measure() tells whether it fits, draw() paints it.
class Page {
    Q_DECLARE_TR_FUNCTIONS(PowerReport)

public:
    Page(QPainter& painter, QPaintDevice& device, const PowerReportInput& input, double size)
        : p_(painter), device_(device), in_(input), size_(size)
    {
        width_ = device.width() - 2 * kMargin;
    }

    QString number(double value, int decimals) const { return numberText(in_.locale, value, decimals); }

    QString number(const std::optional<double>& value, int decimals) const
    {
        return value ? number(*value, decimals) : QStringLiteral("—");
    }

    // The height of everything but the chart's plot.
    double measure()
    {
        paint_ = false;
        return sections(0.0);
    }

    void draw(double chartHeight)
    {
        paint_ = true;
        sections(chartHeight);
    }

private:
    QFont font(double delta, bool bold = false) const
    {
        QFont f;
        f.setFamilies(
            {QStringLiteral("DejaVu Sans"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
        f.setStyleHint(QFont::SansSerif);
        f.setPointSizeF(std::max(3.5, size_ + delta));
        f.setBold(bold);
        return f;
    }

    double lineHeight(const QFont& f) const { return QFontMetricsF(f, &device_).height(); }

    double textWidth(const QFont& f, const QString& text) const
    {
        return QFontMetricsF(f, &device_).horizontalAdvance(text);
    }

    QString elided(const QFont& f, const QString& text, double width,
                   Qt::TextElideMode mode = Qt::ElideRight) const
    {
        return QFontMetricsF(f, &device_).elidedText(text, mode, width);
    }

    // The font made smaller, down to 70 %, until the text fits the width.
    QFont fitted(QFont f, const QString& text, double width) const
    {
        const double smallest = f.pointSizeF() * 0.7;
        while (textWidth(f, text) > width && f.pointSizeF() - 0.25 >= smallest)
            f.setPointSizeF(f.pointSizeF() - 0.25);
        return f;
    }

    // Text wrapped to the width; returns its height.
    double paragraph(const QFont& f, double y, const QString& s, const QColor& colour)
    {
        const QRectF box(left(), y, width_, lineHeight(f) * 4);
        if (paint_) {
            p_.setFont(f);
            p_.setPen(colour);
            p_.drawText(box, Qt::TextWordWrap, s);
        }
        return QFontMetricsF(f, &device_).boundingRect(box, Qt::TextWordWrap, s).height();
    }

    void text(const QFont& f, const QRectF& box, int flags, const QString& s,
              const QColor& colour = Qt::black)
    {
        if (!paint_)
            return;
        p_.setFont(f);
        p_.setPen(colour);
        p_.drawText(box, flags | Qt::TextSingleLine, s);
    }

    double sections(double chartHeight)
    {
        double y = kMargin;
        y = header(y);
        y = surface(y + gap());
        y = table(y + gap());
        y = chart(y + gap(), chartHeight);
        y = conditions(y + gap());
        return y - kMargin;
    }

    static QString no() { return tr("нет"); }

    double gap() const { return lineHeight(font(0)) * 0.7; }
    double left() const { return kMargin; }

    double heading(double y, const QString& title)
    {
        const QFont f = font(1.5, true);
        text(f, QRectF(left(), y, width_, lineHeight(f)), Qt::AlignLeft | Qt::AlignVCenter, title);
        return y + lineHeight(f) * 1.15;
    }

    double header(double y);

    bool read(size_t i) const
    {
        return in_.pointRead.empty() || (i < in_.pointRead.size() && in_.pointRead[i]);
    }

    double surface(double y);
    QStringList cells(const SurveyPowerRow& row) const;
    double table(double y);
    double chart(double y, double plotHeight);
    double conditions(double y);

    QPainter& p_;
    QPaintDevice& device_;
    const PowerReportInput& in_;
    double size_;
    double width_ = 0.0;
    bool paint_ = false;
};

}   // namespace powerreport
