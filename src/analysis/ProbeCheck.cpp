#include "ProbeCheck.h"

#include "OctaveBands.h"
#include "RecordingStream.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

std::string numberText(double value)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    return std::string(buffer, end);
}

// The number of the first one-third-octave band whose nominal mid frequency is at or above hz.
int firstThirdAtOrAbove(double hz)
{
    int x = static_cast<int>(std::floor(10.0 * std::log10(hz / 1000.0))) - 1;
    while (NominalMidFrequency(3, x) < hz * (1.0 - 1e-9))
        ++x;
    return x;
}

struct BandSums {
    double pp = 0.0;         // sum G_pp
    double qq = 0.0;         // sum G_qq
    double re = 0.0;         // sum Re G_pq
    double im = 0.0;         // sum Im G_pq
    double residual = 0.0;   // sum -Im G_pq / (2 pi f rho dr), without df
};

BandSums bandSums(const AveragedSpectra& spectra, int axis, int first, int end, double density, double dr)
{
    BandSums s;
    const double* gpp = spectra.autoP(axis);
    const double* gqq = spectra.autoQ(axis);
    const double* re = spectra.crossReal(axis);
    const double* im = spectra.crossImag(axis);
    for (int i = std::max(first, 1); i < end; ++i) {
        s.pp += gpp[i];
        s.qq += gqq[i];
        s.re += re[i];
        s.im += im[i];
        s.residual -= im[i] / (2.0 * kPi * spectra.frequency(i) * density * dr);
    }
    return s;
}

ProbeCheckMedium mediumOf(const Settings& settings)
{
    return ProbeCheckMedium{settings.plotnost, settings.skorost, settings.lmic};
}

std::string mediumProblem(const ProbeCheckMedium& medium)
{
    if (!(medium.density > 0.0) || !std::isfinite(medium.density))
        return "the air density must be a positive number";
    for (double dr : medium.spacings)
        if (!(dr > 0.0) || !std::isfinite(dr))
            return "every pair's spacing must be a positive number";
    return {};
}

}   // namespace

void ReduceProbeSpectra(const AveragedSpectra& spectra, const ProbeCheckMedium& medium, double lowestHz,
                        ProbeCheckResult& out)
{
    out.probe.spacings = medium.spacings;
    for (int a = 0; a < 3; ++a) {
        out.probe.pairs[static_cast<size_t>(a)].clear();
        out.levels[static_cast<size_t>(a)].clear();
    }
    if (spectra.status() != kAnalysisOk || spectra.segments() == 0)
        return;
    const double df = spectra.lineSpacing();
    const double nyquist = spectra.setup().sampleRate / 2.0;
    for (int x = firstThirdAtOrAbove(std::max(lowestHz, df));; ++x) {
        const BandEdges edges = FractionalOctaveBand(3, x);
        if (!(edges.upperHz < nyquist))
            break;
        const int first = static_cast<int>(std::ceil(edges.lowerHz / df));
        const int end = std::min(static_cast<int>(std::ceil(edges.upperHz / df)), spectra.lines());
        for (int a = 0; a < 3; ++a) {
            const double dr = medium.spacings[static_cast<size_t>(a)];
            const BandSums s = bandSums(spectra, a, first, end, medium.density, dr);
            ProbeBandCalibration band;
            band.nominalHz = NominalMidFrequency(3, x);
            band.midHz = edges.midHz;
            ProbeBandLevels levels;
            if (s.pp > 0.0 && s.qq > 0.0) {
                const double meanSquare = 0.5 * (s.pp + s.qq) * df;
                const double residual = s.residual * df;
                levels.pressureLevelDb =
                    10.0 * std::log10(meanSquare / (kReferencePressure * kReferencePressure));
                levels.residualIntensity = residual;
                if (residual != 0.0) {
                    const double intensityLevel =
                        10.0 * std::log10(std::fabs(residual) / kReferenceIntensity);
                    band.residualIndexDb = *levels.pressureLevelDb - intensityLevel;
                    band.residualSign = residual > 0.0 ? 1 : -1;
                }
                band.phaseDeg = std::atan2(s.im, s.re) * 180.0 / kPi;
                // |sum G_pq|^2 <= sum G_pp sum G_qq (Cauchy-Schwarz); rounding may pass 1 by an ulp.
                band.coherence = std::min(1.0, (s.re * s.re + s.im * s.im) / (s.pp * s.qq));
            }
            out.probe.pairs[static_cast<size_t>(a)].push_back(band);
            out.levels[static_cast<size_t>(a)].push_back(levels);
        }
    }
}

std::string MeasureProbeBlocks(const BlockSource& source, int64_t frames, double rate,
                               const std::array<double, 6>& pascalPerUnit, const RandomPlan& plan,
                               const ProbeCheckMedium& medium, ProbeCheckResult& out,
                               const ProgressSink& progress)
{
    out = ProbeCheckResult{};
    if (std::string problem = mediumProblem(medium); !problem.empty())
        return problem;
    // One-third octaves from 50 Hz, or from the first band the segment resolves.
    BandAnalysisOptions options;
    options.fraction = 3;
    std::string why;
    const int n = RandomSegmentLength(plan, rate, frames, options, why);
    if (n == 0)
        return why;
    // The probe's own phases are what is measured: never corrected here.
    AveragedSpectra spectra(RandomSpectraSetup(plan, n, rate, pascalPerUnit));
    if (std::string refusal = AveragedSpectraRefusal(spectra); !refusal.empty())
        return refusal;
    const int64_t done = FeedAveragedSpectra(source, frames, spectra, nullptr, progress);
    if (done < 0) {
        out = ProbeCheckResult{};
        return {};
    }
    out.frames = done;
    out.segmentLength = n;
    out.lineSpacing = spectra.lineSpacing();
    if (spectra.finish() == kAveragedNoSegment)
        return ShorterThanSegmentText(done, n);
    out.segments = spectra.segments();
    ReduceProbeSpectra(spectra, medium, options.range.lo, out);
    if (out.probe.pairs[0].empty())
        return "no one-third-octave band from " + numberText(options.range.lo) +
               " Hz lies below the Nyquist frequency";
    return {};
}

std::string MeasureProbeStream(RecordingStream& stream, const Settings& settings, const RandomPlan& plan,
                               const std::string& date, ProbeCheckResult& out, const ProgressSink& progress)
{
    const BlockSource source = [&](double* const channels[6], int64_t count) {
        return stream.read(channels, count);
    };
    const std::string error =
        MeasureProbeBlocks(source, stream.frames(), stream.sampleRate(), stream.scale().pascalPerUnit, plan,
                           mediumOf(settings), out, progress);
    out.probe.date = date;
    out.probe.source = stream.origin();
    return error;
}

std::string MeasureProbeRecording(const Recording& recording, const Settings& settings,
                                  const RandomPlan& plan, const std::string& date, ProbeCheckResult& out,
                                  const ProgressSink& progress)
{
    const Segment& samples = recording.samples;
    const std::string error =
        MeasureProbeBlocks(RecordingBlocks(recording), samples.sampleCount, samples.sampleRate, recording.scale.pascalPerUnit,
                           plan, mediumOf(settings), out, progress);
    out.probe.date = date;
    out.probe.source = recording.origin;
    return error;
}
