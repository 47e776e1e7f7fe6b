#include "ProbeCalibration.h"

#include <algorithm>
#include <cmath>

namespace {

// One-third-octave nominal frequencies are rounded (R10), so bands are matched by their ratio.
bool SameBand(double a, double b)
{
    return a > 0.0 && b > 0.0 && std::fabs(std::log10(a / b)) < 0.02;
}

std::optional<double> ThirdOctaveIndex(const std::vector<ProbeBandCalibration>& bands, double nominalHz)
{
    for (const ProbeBandCalibration& band : bands)
        if (SameBand(band.nominalHz, nominalHz))
            return band.residualIndexDb;
    return std::nullopt;
}

// The three one-third octaves of an octave band: its mid one and its neighbours at 10^(+-0.1).
std::optional<double> OctaveIndex(const std::vector<ProbeBandCalibration>& bands, double nominalHz)
{
    std::optional<double> least;
    for (int k = -1; k <= 1; ++k) {
        const std::optional<double> third = ThirdOctaveIndex(bands, nominalHz * std::pow(10.0, 0.1 * k));
        if (!third)
            return std::nullopt;   // an octave only partly measured is not known
        least = least ? std::min(*least, *third) : *third;
    }
    return least;
}

}   // namespace

std::optional<double> ProbeResidual::at(double nominalHz, int fraction, unsigned axes) const
{
    if (!probe)
        return flatDb;
    std::optional<double> least;
    for (int a = 0; a < 3; ++a) {
        if (!(axes & (1u << a)))
            continue;
        const auto& bands = probe->pairs[static_cast<size_t>(a)];
        const std::optional<double> index =
            fraction == 1 ? OctaveIndex(bands, nominalHz) : ThirdOctaveIndex(bands, nominalHz);
        if (!index)
            return std::nullopt;   // a pair that matters and was not measured leaves the band unknown
        least = least ? std::min(*least, *index) : *index;
    }
    return least;
}

double ProbePhaseAt(const ProbeCalibration& probe, int axis, double hz)
{
    if (axis < 0 || axis > 2)
        return 0.0;
    const auto& bands = probe.pairs[static_cast<size_t>(axis)];
    if (bands.empty())
        return 0.0;
    if (hz <= bands.front().midHz)
        return bands.front().phaseDeg;
    for (size_t i = 1; i < bands.size(); ++i) {
        const ProbeBandCalibration& lo = bands[i - 1];
        const ProbeBandCalibration& hi = bands[i];
        if (hz <= hi.midHz) {
            const double t = (hz - lo.midHz) / (hi.midHz - lo.midHz);
            return lo.phaseDeg + t * (hi.phaseDeg - lo.phaseDeg);
        }
    }
    return bands.back().phaseDeg;
}
