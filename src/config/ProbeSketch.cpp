#include "ProbeSketch.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace {

constexpr QSize kSketchSize(200, 196);
constexpr double kAxisHalf = 78.0;    // px from the centre to an arrow's tip
constexpr double kMicOffset = 46.0;   // px from the centre to a microphone
constexpr double kMicRadius = 10.0;
constexpr double kArrow = 8.0;

// Oblique picture of a right-handed frame: X to the right, Z up, Y into the page, drawn
// up and to the right at 45 degrees, a little shortened.
QPointF project(double x, double y, double z)
{
    constexpr double kDepth = 0.9;
    constexpr double kCos45 = 0.70710678118654752;
    return {x + kDepth * kCos45 * y, -z - kDepth * kCos45 * y};
}

void drawArrow(QPainter& p, QPointF from, QPointF tip)
{
    p.drawLine(from, tip);
    const QPointF d = tip - from;
    const double length = std::hypot(d.x(), d.y());
    if (length == 0.0)
        return;
    const QPointF u = d / length;
    const QPointF n(-u.y(), u.x());
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip - kArrow * u + 0.45 * kArrow * n);
    head.lineTo(tip - kArrow * u - 0.45 * kArrow * n);
    head.closeSubpath();
    p.fillPath(head, p.pen().color());
}

}   // namespace

ProbeSketch::ProbeSketch(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ProbeSketch::sizeHint() const
{
    return kSketchSize;
}

QSize ProbeSketch::minimumSizeHint() const
{
    return kSketchSize;
}

void ProbeSketch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0 - 6.0, height() / 2.0 + 6.0);
    const QColor ink = palette().color(QPalette::WindowText);
    QFont font = p.font();
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);

    struct Axis {
        const char* name;
        std::array<double, 3> unit;
        int positiveMic;   // microphone 1, 3 or 5; its partner is the next number
    };
    const std::array<Axis, 3> axes = {{{"X", {1, 0, 0}, 1}, {"Y", {0, 1, 0}, 3}, {"Z", {0, 0, 1}, 5}}};
    const auto at = [](const std::array<double, 3>& u, double s) {
        return project(s * u[0], s * u[1], s * u[2]);
    };

    // Axes first, from their negative end to the arrow at the positive one.
    p.setPen(QPen(ink, 1.3));
    for (const Axis& a : axes) {
        const QPointF tip = at(a.unit, kAxisHalf);
        drawArrow(p, at(a.unit, -kAxisHalf * 0.8), tip);
        const QPointF label = at(a.unit, kAxisHalf + 11.0);
        p.drawText(QRectF(label.x() - 8, label.y() - 8, 16, 16), Qt::AlignCenter,
                   QString::fromLatin1(a.name));
    }
    // The microphones: the positive side's filled, with its number on it.
    QFont micFont = font;
    micFont.setPixelSize(11);
    p.setFont(micFont);
    const QColor positive(200, 60, 40);
    for (const Axis& a : axes) {
        for (int side : {+1, -1}) {
            const QPointF c = at(a.unit, side * kMicOffset);
            const bool plus = side > 0;
            p.setPen(QPen(plus ? positive : ink, 1.3));
            p.setBrush(plus ? QBrush(positive) : palette().base());
            p.drawEllipse(c, kMicRadius, kMicRadius);
            p.setPen(plus ? QColor(Qt::white) : ink);
            p.drawText(QRectF(c.x() - kMicRadius, c.y() - kMicRadius, 2 * kMicRadius, 2 * kMicRadius),
                       Qt::AlignCenter, QString::number(plus ? a.positiveMic : a.positiveMic + 1));
        }
    }
}
