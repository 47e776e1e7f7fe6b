// A segment file of steady broadband noise as a plane wave along +x would give the probe:
// microphone 2 of the X pair (on the negative side) hears the wave dr / c before microphone 1,
// and the Y and Z pairs, on the plane x = 0, hear it half-way between. The noise is a sum of
// equal tones with random phases, so each microphone's delay is exact at every frequency.
#pragma once

#include "ReadWriteMyFile.h"
#include "Segment.h"

#include <QString>

#include <array>
#include <cmath>
#include <random>
#include <vector>

struct PlaneWaveNoise {
    uint32_t rate = 8000;    // Hz
    double duration = 4.0;   // s
    double lowHz = 200.0;    // the tones lie in lowHz ... highHz, stepHz apart
    double highHz = 1000.0;
    double stepHz = 2.0;
    double pRms = 10.0;      // Pa, the pressure of the whole wave
    double spacing = 0.02;   // m, of the X pair
    double soundSpeed = 343.0;
    bool incoherentX = false;   // microphone 2 hears noise of its own instead of the wave

    // A segment's samples are ADC steps of this many pascals (no calibration).
    static constexpr double kPascalPerStep = 0.1220703125;

    QString write(const QString& path) const
    {
        const int64_t n = SegmentSampleCount(rate, duration);
        const int tones = static_cast<int>(std::floor((highHz - lowHz) / stepHz)) + 1;
        const double amplitude = pRms * std::sqrt(2.0 / tones) / kPascalPerStep;
        std::mt19937 random(20261211);
        std::uniform_real_distribution<double> phase(0.0, 2.0 * M_PI);
        std::array<std::vector<double>, 6> ch;
        for (auto& c : ch)
            c.assign(static_cast<size_t>(n), 0.0);
        const double delay = spacing / (2.0 * soundSpeed);
        const double fs = rate & ~1u;
        for (int k = 0; k < tones; ++k) {
            const double w = 2.0 * M_PI * (lowHz + k * stepHz);
            const double phi = phase(random);
            const double own = phase(random);
            for (int64_t j = 0; j < n; ++j) {
                const double t = j / fs;
                // p(x, t) = s(t - x / c): microphone 1 at x = +dr/2, microphone 2 at -dr/2.
                ch[0][j] += amplitude * std::sin(w * (t - delay) + phi);
                ch[1][j] += amplitude * std::sin(incoherentX ? w * t + own : w * (t + delay) + phi);
                const double centre = amplitude * std::sin(w * t + phi);
                for (int c = 2; c < 6; ++c)
                    ch[c][j] += centre;
            }
        }
        TReadWriteMyFile writer(path.toStdString());
        if (writer.OpenForWriting(true))
            return {};
        std::array<const double*, 6> ptrs{};
        for (int c = 0; c < 6; ++c)
            ptrs[c] = ch[c].data();
        const std::array<double, 6> sensitivity{50, 50, 50, 50, 50, 50};
        if (writer.WriteSegment(rate, duration, sensitivity, ptrs, n) || writer.Close())
            return {};
        return path;
    }

    // The plane wave's intensity, W/m^2.
    double intensity(double density) const { return pRms * pRms / (density * soundSpeed); }
};
