// A probe's own calibration: what a recording of each pair's two microphones in one and the
// same pressure (a coupler, or the microphones side by side facing a broadband source) tells
// about the pair's phase mismatch, per one-third-octave band.
//
// In one pressure the true intensity is zero, so whatever the pair measures is its residual
// intensity, made by the phase mismatch phi between its microphones:
//     I_r = -|G_pq| sin(phi) / (omega rho dr),   phi = arg G_pq
// (p the microphone on the + side of the axis, q the other; G_pq = X_p conj X_q averaged), and
// the pressure-residual intensity index is delta_pI0 = L_p - L_I(|I_r|) (IEC 61043), about
// 10 lg(k dr / phi) for small phi in radians. A field whose own PI index delta_pI comes near
// delta_pI0 is measured with a bias of the size of the residual: the dynamic capability
// L_d = delta_pI0 - K of ISO 9614-1 (K = 10 dB for grades 1 and 2, 7 dB for grade 3) is how far
// a band's PI index may go.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

struct ProbeBandCalibration {
    double nominalHz = 0.0;   // the one-third-octave band's nominal mid frequency
    double midHz = 0.0;       // its exact mid frequency
    // delta_pI0 = L_p - L_I of the residual intensity, dB; none where the band had no signal.
    std::optional<double> residualIndexDb;
    // The sign of the residual intensity: +1 towards the + side of the axis, -1 the other way,
    // 0 none.
    int residualSign = 0;
    double phaseDeg = 0.0;    // phi = arg of the band's summed cross-spectrum G_pq, degrees
    double coherence = 0.0;   // gamma^2 of the band's summed spectra
};

struct ProbeCalibration {
    std::array<double, 3> spacings{};   // dr of the x, y, z pairs at the measurement, m
    std::string date;                   // when it was measured, ISO 8601
    std::string source;                 // the recording it was measured from
    std::array<std::vector<ProbeBandCalibration>, 3> pairs;   // per axis, rising frequency
};

// The probe's residual index as the criteria use it: one flat value for every band and pair
// (given by hand), or per band and pair from a probe file, which wins where both are given.
struct ProbeResidual {
    ProbeResidual() = default;
    // A flat value or none, so that a caller holding an optional index passes it as it is.
    ProbeResidual(std::optional<double> flat) : flatDb(flat) {}   // NOLINT(google-explicit-constructor)
    ProbeResidual(double flat) : flatDb(flat) {}                  // NOLINT(google-explicit-constructor)
    ProbeResidual(std::nullopt_t) {}                              // NOLINT(google-explicit-constructor)

    std::optional<double> flatDb;
    std::optional<ProbeCalibration> probe;

    bool known() const { return flatDb.has_value() || probe.has_value(); }
    // delta_pI0 of the band (nominal mid frequency, 1 octave or 3 one-third octave) for the
    // least of the pairs in `axes` (bit a for pair a): a one-third octave's own, an octave's
    // least over its three thirds; none where nothing is known for the band.
    std::optional<double> at(double nominalHz, int fraction, unsigned axes = 7u) const;
};

// phi of a pair at f, degrees: linear in frequency between the bands' mid frequencies, held
// beyond the first and the last; 0 where the pair has no band.
double ProbePhaseAt(const ProbeCalibration& probe, int axis, double hz);
