// The pairs' phase mismatch: its interpolation between knots and its removal, line by line.
#include "PhaseCorrection.h"

#include <cmath>

double PairPhaseCorrection::at(int axis, double hz) const
{
    if (axis < 0 || axis > 2)
        return 0.0;
    const std::vector<Knot>& knots = axes[static_cast<size_t>(axis)];
    if (knots.empty())
        return 0.0;
    if (hz <= knots.front().hz)
        return knots.front().radians;
    for (size_t k = 1; k < knots.size(); ++k) {
        const Knot& lo = knots[k - 1];
        const Knot& hi = knots[k];
        if (hz <= hi.hz) {
            const double t = (hz - lo.hz) / (hi.hz - lo.hz);
            return lo.radians + t * (hi.radians - lo.radians);
        }
    }
    return knots.back().radians;
}

bool PairPhaseCorrection::any() const
{
    for (const std::vector<Knot>& knots : axes)
        for (const Knot& knot : knots)
            if (knot.radians != 0.0)
                return true;
    return false;
}

void RotateByPhase(const PairPhaseCorrection& correction, int axis, double sign, double binWidth,
                   size_t count, double* re, double* im, size_t stride)
{
    if (axis < 0 || axis > 2 || correction.axes[static_cast<size_t>(axis)].empty())
        return;
    for (size_t i = 0; i < count; ++i) {
        const double phi = correction.at(axis, static_cast<double>(i) * binWidth);
        if (phi == 0.0)
            continue;
        const double c = std::cos(phi);
        const double s = sign * std::sin(phi);
        const double x = re[i * stride];
        const double y = im[i * stride];
        re[i * stride] = x * c - y * s;
        im[i * stride] = x * s + y * c;
    }
}
