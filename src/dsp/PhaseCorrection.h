// A probe's phase mismatch, pair by pair, as a function of frequency, and its removal from the
// pairs' spectra.
//
// phi_a(f) is arg G_pq of pair a (p = channel 2a on the + side of axis a, q = 2a + 1) measured
// with both microphones in one and the same pressure: microphone p leads q by phi. A measured
// cross-spectrum is then G_pq = G_true e^{i phi}, and the correction multiplies it by
// e^{-i phi(f)}; on single transforms the same is done by X_q e^{+i phi(f)}, since
// X_p conj(X_q e^{i phi}) = X_p conj X_q e^{-i phi}.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

struct PairPhaseCorrection {
    struct Knot {
        double hz = 0.0;        // frequency, Hz
        double radians = 0.0;   // phi at hz
        bool operator==(const Knot&) const = default;
    };
    // Per axis, rising frequency. phi is linear in frequency between knots and held beyond
    // the first and the last; an axis without knots has phi = 0. No knots at all: no
    // correction, and every result is what it was without one.
    std::array<std::vector<Knot>, 3> axes;

    // phi_a(hz), radians; 0 for an axis outside 0 ... 2.
    double at(int axis, double hz) const;
    // Whether any axis has a knot with a phase other than 0.
    bool any() const;
    bool operator==(const PairPhaseCorrection&) const = default;
};

// Multiplies the complex values z_i = re[i stride] + i im[i stride], i = 0 ... count - 1, at
// f_i = i binWidth, by e^{sign i phi_axis(f_i)} (sign +1 or -1). Lines where phi is exactly
// 0 are left untouched, so a zero phase changes no bit.
void RotateByPhase(const PairPhaseCorrection& correction, int axis, double sign, double binWidth,
                   size_t count, double* re, double* im, size_t stride);
