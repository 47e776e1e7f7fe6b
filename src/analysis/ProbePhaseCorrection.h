// A probe calibration's phases as the spectra routines take them: each pair's phi per
// one-third-octave band (ProbeCalibration.h), in radians at the bands' exact mid frequencies,
// so that PairPhaseCorrection::at interpolates as ProbePhaseAt does.
#pragma once

#include "OctaveBands.h"
#include "PhaseCorrection.h"
#include "ProbeCalibration.h"

PairPhaseCorrection PhaseCorrectionOf(const ProbeCalibration& probe);

// What the band options ask: the probe's correction when options.correctPhase and the
// residual holds a probe, else none (no knots, every result as without the option).
PairPhaseCorrection PhaseCorrectionFor(const BandAnalysisOptions& options);
