// A probe's phase calibration measured from a recording of each pair's two microphones in one
// and the same pressure (a coupler, or side by side facing a broadband source): the averaged
// spectra of the random type, read block by block in constant memory, reduced per pair and
// one-third-octave band to what ProbeCalibration holds.
//
// Per pair (p the microphone on the + side, q the other; G_pq = X_p conj X_q averaged, Pa^2/Hz)
// and band, over the band's lines f_i (lower <= f_i < upper, df apart):
//     p^2   = sum (G_pp + G_qq) / 2 df               L_p = 10 lg(p^2 / (2e-5 Pa)^2)
//     I_r   = sum -Im G_pq / (2 pi f_i rho dr) df    L_I = 10 lg(|I_r| / 1e-12 W/m^2)
//     delta_pI0 = L_p - L_I,  sign of I_r,  phi = arg sum G_pq (degrees),
//     gamma^2 = |sum G_pq|^2 / (sum G_pp sum G_qq).
// A band where either microphone has no power has no index (nor one where the residual is
// exactly zero, which only two copies of the same samples give: the measurement then resolves
// no mismatch at all, and a number would claim one).
#pragma once

#include "AveragedSpectra.h"
#include "ProbeCalibration.h"
#include "RandomRecording.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class RecordingStream;

// The medium and the probe the reduction reads.
struct ProbeCheckMedium {
    double density = 0.0;               // rho, kg/m^3
    double soundSpeed = 0.0;            // c, m/s (k of the theory; not used by the reduction)
    std::array<double, 3> spacings{};   // dr of the x, y, z pairs, m
};

// Per pair and band what the calibration does not keep, for a reader who wants the levels.
struct ProbeBandLevels {
    std::optional<double> pressureLevelDb;   // L_p of the pair
    double residualIntensity = 0.0;          // I_r, W/m^2, + towards the + side
};

struct ProbeCheckResult {
    ProbeCalibration probe;
    std::array<std::vector<ProbeBandLevels>, 3> levels;   // beside probe.pairs, band by band
    int segmentLength = 0;
    double lineSpacing = 0.0;   // Hz
    long long segments = 0;
    int64_t frames = 0;   // samples analysed per channel
};

// The bands of one-third octave from the first whose nominal mid frequency is at or above
// lowestHz to the last whose upper edge lies below the Nyquist frequency, from finished spectra.
// Fills probe.pairs and levels (the spacings are the medium's; date and source untouched).
void ReduceProbeSpectra(const AveragedSpectra& spectra, const ProbeCheckMedium& medium, double lowestHz,
                        ProbeCheckResult& out);

// The calibration of `frames` samples at `rate` from the source (each channel times its
// pascals per unit), the segment chosen as the random type chooses it (RandomSegmentLength:
// without a length or a resolution, 4 lines in the 50 Hz band). Empty text on success, else
// why (empty too when the source refused: it said why, and the result then holds no band).
std::string MeasureProbeBlocks(const BlockSource& source, int64_t frames, double rate,
                               const std::array<double, 6>& pascalPerUnit, const RandomPlan& plan,
                               const ProbeCheckMedium& medium, ProbeCheckResult& out,
                               const ProgressSink& progress = {});

// The same over an opened stream (its pascals decided) and over a recording in memory, the
// source being the origin of either; rho, c and the spacings from the settings, the date as the
// caller gives it (ISO 8601).
std::string MeasureProbeStream(RecordingStream& stream, const Settings& settings, const RandomPlan& plan,
                               const std::string& date, ProbeCheckResult& out,
                               const ProgressSink& progress = {});
std::string MeasureProbeRecording(const Recording& recording, const Settings& settings,
                                  const RandomPlan& plan, const std::string& date, ProbeCheckResult& out,
                                  const ProgressSink& progress = {});
