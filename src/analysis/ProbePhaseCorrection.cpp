#include "ProbePhaseCorrection.h"

#include <numbers>

PairPhaseCorrection PhaseCorrectionOf(const ProbeCalibration& probe)
{
    PairPhaseCorrection correction;
    for (size_t a = 0; a < 3; ++a)
        for (const ProbeBandCalibration& band : probe.pairs[a])
            correction.axes[a].push_back({band.midHz, band.phaseDeg * std::numbers::pi / 180.0});
    return correction;
}

PairPhaseCorrection PhaseCorrectionFor(const BandAnalysisOptions& options)
{
    if (!options.correctPhase || !options.residual.probe)
        return {};
    return PhaseCorrectionOf(*options.residual.probe);
}
