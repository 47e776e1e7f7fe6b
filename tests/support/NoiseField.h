// A simulated sound field of steady noise for tests: plane waves of noise built in the
// frequency domain (each record bin its own phase, or a complex Gaussian amplitude) and delayed
// to each microphone of the three-axis probe by the exact phase exp(-i omega n.x / c), so the
// truth is known without the code under test. Microphones 1, 3, 5 (channels 0, 2, 4) sit at
// +dr/2 on their axes.
#pragma once

#include <fftw3.h>

#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace noise_field {

constexpr double kPi = std::numbers::pi;

struct Probe {
    double rate = 48000.0;   // Hz
    double dr = 0.025;       // m, every pair
    double c = 343.0;        // m/s
};

using Spectrum = std::function<double(double)>;   // one-sided PSD, Pa^2/Hz

struct Wave {
    std::array<double, 3> direction;   // unit vector the wave travels along
    Spectrum psd;
};

inline std::array<double, 3> Direction(double azimuthDeg, double elevationDeg)
{
    const double az = azimuthDeg * kPi / 180.0;
    const double el = elevationDeg * kPi / 180.0;
    return {std::cos(el) * std::cos(az), std::cos(el) * std::sin(az), std::sin(el)};
}

using Field = std::array<std::vector<double>, 6>;

// The six pressures of plane waves over `samples` samples (one period of the record): channel
// 2a at +dr/2 on axis a, 2a + 1 at -dr/2. A wave's record bin k has amplitude
// sqrt(2 S(f_k) df) times exp(i phase) (gaussian: a complex Gaussian of unit mean square), so
// S is the expected density and, with fixed magnitudes, also the record's own.
inline Field Simulate(const std::vector<Wave>& waves, size_t samples, std::mt19937_64& random, bool gaussian,
                      const Probe& probe = {})
{
    const size_t bins = samples / 2 + 1;
    const double df = probe.rate / static_cast<double>(samples);
    std::vector<std::array<std::complex<double>, 6>> spectra(bins);
    std::normal_distribution<double> normal(0.0, std::sqrt(0.5));
    std::uniform_real_distribution<double> phase(0.0, 2.0 * kPi);
    for (const Wave& wave : waves) {
        for (size_t k = 1; k + 1 < bins; ++k) {
            const double f = static_cast<double>(k) * df;
            const std::complex<double> z = gaussian ? std::complex<double>(normal(random), normal(random))
                                                    : std::polar(1.0, phase(random));
            // The inverse sum below is unnormalised and doubles each bin with its mirror.
            const std::complex<double> a = std::sqrt(2.0 * wave.psd(f) * df) * z / 2.0;
            for (int m = 0; m < 6; ++m) {
                const double x =
                    (m % 2 == 0 ? 0.5 : -0.5) * probe.dr * wave.direction[static_cast<size_t>(m / 2)];
                spectra[k][static_cast<size_t>(m)] += a * std::polar(1.0, -2.0 * kPi * f * x / probe.c);
            }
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

}   // namespace noise_field
