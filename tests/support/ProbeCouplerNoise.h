// Steady broadband noise at the six microphones through a transfer function of each, built in the
// frequency domain so that a phase shift or a position is exact at every line: the probe's pairs
// in a coupler (one pressure, microphone 1 leading by a known phase) and in a standing wave
// along x (p(x) = e^{-ikx} + R e^{ikx}, a reflector at x = 0). Each microphone may add noise of
// its own, as a real one does. Channels 0, 2, 4 are microphones 1, 3, 5 on the + side.
#pragma once

#include <fftw3.h>

#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace coupler_noise {

constexpr double kPi = std::numbers::pi;

using Field = std::array<std::vector<double>, 6>;
// The pressure of microphone m (0 ... 5) at f per unit of the source.
using Transfer = std::function<std::complex<double>(int m, double f)>;

// `samples` samples at `rate` (one period of the record): the source's record bin k has the
// amplitude sqrt(2 S df) at a random phase (S the one-sided density, Pa^2/Hz, flat from lowHz to
// the Nyquist frequency), each microphone's bin that times its transfer, plus, where selfNoise
// is above 0, a bin of noise of its own of that density at a random phase.
inline Field Simulate(size_t samples, double rate, double density, double lowHz, const Transfer& transfer,
                      double selfNoise = 0.0, unsigned seed = 7)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> phase(0.0, 2.0 * kPi);
    const size_t bins = samples / 2 + 1;
    const double df = rate / static_cast<double>(samples);
    std::vector<std::array<std::complex<double>, 6>> spectra(bins);
    for (size_t k = 1; k + 1 < bins; ++k) {
        const double f = static_cast<double>(k) * df;
        if (f < lowHz)
            continue;
        // The inverse sum below is unnormalised and doubles each bin with its mirror.
        const std::complex<double> source =
            std::sqrt(2.0 * density * df) * std::polar(1.0, phase(random)) / 2.0;
        for (int m = 0; m < 6; ++m) {
            spectra[k][static_cast<size_t>(m)] = source * transfer(m, f);
            if (selfNoise > 0.0)
                spectra[k][static_cast<size_t>(m)] +=
                    std::sqrt(2.0 * selfNoise * df) * std::polar(1.0, phase(random)) / 2.0;
        }
    }
    Field field;
    fftw_complex* in = fftw_alloc_complex(bins);
    double* out = fftw_alloc_real(samples);
    const fftw_plan plan = fftw_plan_dft_c2r_1d(static_cast<int>(samples), in, out, FFTW_ESTIMATE);
    for (size_t m = 0; m < 6; ++m) {
        for (size_t k = 0; k < bins; ++k) {
            in[k][0] = spectra[k][m].real();
            in[k][1] = spectra[k][m].imag();
        }
        fftw_execute(plan);
        field[m].assign(out, out + samples);
    }
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
    return field;
}

// A coupler: every microphone in one pressure, microphone 1 (channel 0) leading the others by
// phaseDeg (its bin times e^{i phi}, so G_12 = |G| e^{i phi}).
inline Transfer Coupler(double phaseDeg)
{
    return [phaseDeg](int m, double) {
        return m == 0 ? std::polar(1.0, phaseDeg * kPi / 180.0) : std::complex<double>(1.0, 0.0);
    };
}

// A standing wave along x in front of a reflector at x = 0 with reflection factor R: the wave
// e^{-ikx} travels towards it and R e^{ikx} comes back, so the active intensity points along +x
// with (1 - R^2) of the incident wave's. The probe's centre is at x0 < 0; the X pair's
// microphones at x0 +- dr/2, the Y and Z pairs' at x0. Microphone 1 leads by phaseDeg as in
// Coupler.
inline Transfer StandingWave(double reflection, double x0, double dr, double c, double phaseDeg)
{
    return [=](int m, double f) {
        const double k = 2.0 * kPi * f / c;
        const double x = x0 + (m == 0 ? 0.5 * dr : m == 1 ? -0.5 * dr : 0.0);
        const std::complex<double> p = std::polar(1.0, -k * x) + reflection * std::polar(1.0, k * x);
        return m == 0 ? p * std::polar(1.0, phaseDeg * kPi / 180.0) : p;
    };
}

}   // namespace coupler_noise
