// Sound power from a survey of probe positions by the discrete-point method: each point stands
// for a piece of a surface around the source (its area and outward normal), and the power
// through that piece is the normal component of the point's intensity vector times its area.
// With the field indicators that say how far the result can be trusted, the criteria they are
// held against and the best accuracy grade (precision 1, engineering 2, survey 3) they allow.
#pragma once

#include "ProbeCalibration.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

struct SurveyPoint {
    std::string file;                 // the recording, as written in the survey (relative paths
                                      // are relative to the survey file)
    double area = 0.0;                // m^2
    std::array<double, 3> normal{};   // outward, unit length
    std::string label;
};

// One band of the survey: for each point (in the order of the points) its intensity vector
// (W/m^2) and its sound pressure level (dB re 20 µPa).
struct SurveyBandInput {
    double nominal = 0.0;   // the band's nominal mid frequency, Hz (0 for an A-weighted total)
    bool aWeightedTotal = false;
    int fraction = 3;   // 1 octave, 3 one-third octave
    std::vector<std::array<double, 3>> intensity;
    std::vector<double> pressureLevelDb;
    // Each point's short-time averages of its intensity vector (the random type's slices);
    // empty, or empty for a point, where the temporal variability was not measured.
    std::vector<std::vector<std::array<double, 3>>> slices;
    // k dr > 1 at the band's upper edge for a pair: the finite difference is too coarse for
    // grades 1 and 2.
    bool spacingDoubtful = false;
    // |P| at or below this counts as no signal (the survey sets it 60 dB below its strongest
    // band); a power of exactly 0 is no signal whatever it is.
    double noSignalPowerW = 0.0;
};

// A band whose |P| lies this far below the strongest band's holds no signal of the source:
// its sign and indicators are those of rounding and background, not of a measurement.
constexpr double kNoSignalBelowStrongestDb = 60.0;
// Intensity cannot exceed the plane-wave value p^2 / (rho c), so F2 = [L_p] - [|L_In|] is at
// least 10 lg(rho c / 400) (about +0.1 dB) in any real field; F2 below this (more than the
// random scatter of a short average) means the spacing, density or sensitivities given did not
// match the recording.
constexpr double kSetupFaultF2Db = -1.0;
// Without the probe's residual index, a PI index above this is where a typical probe's phase
// mismatch (delta_pI0 about 15-20 dB in the mid bands, 5-10 dB at 50 Hz) starts to bias the result.
constexpr double kUncheckedIndexCautionDb = 10.0;

// ISO 9614-1:1993, the temporal variability indicator F1 of a point's normal intensity over M
// short-time averages, F1 = (1 / |mean|) sqrt(sum (I_n,k - mean)^2 / (M - 1)), and its limit
// F1 <= 0.6. Infinite where the mean is 0; none with fewer than two slices.
constexpr double kTemporalVariabilityLimitF1 = 0.6;
std::optional<double> NormalTemporalVariability(const std::vector<std::array<double, 3>>& slices,
                                                const std::array<double, 3>& normal);

enum class SurveyGrade { None = 0, Precision = 1, Engineering = 2, Survey = 3 };

struct SurveyBandPower {
    std::vector<double> normalIntensity;   // I_n,i = I_i . n_i, W/m^2, signed
    std::vector<double> partialPower;      // P_i = I_n,i S_i, W
    double totalPower = 0.0;               // sum of P_i, W
    std::optional<double> powerLevelDb;    // L_W re 1 pW; none where totalPower <= 0
    bool negativePower = false;           // P <= 0 in a band that holds a signal
    bool noSignal = false;                // P = 0, or |P| below the input's noSignalPowerW
    bool setupFault = false;              // F2 < kSetupFaultF2Db: intensity above the pressure
    bool spacingDoubtful = false;         // as the input: no grade 1 or 2
    // The residual index is unknown and F2 > kUncheckedIndexCautionDb: the probe may bias the band.
    bool uncheckedIndexCaution = false;
    // Every criterion holds for a grade but criterion 1, which could not be checked without the
    // probe's residual index: the grade is not determined (and not given).
    bool gradeUndetermined = false;
    double meanPressureLevelDb = 0.0;     // [L_p]
    double F2 = 0.0;                      // [L_p] - [|L_In|]
    double F3 = 0.0;                      // [L_p] - [L_In], the signed mean (its magnitude)
    bool negativeMeanIntensity = false;   // the signed mean is negative (F3 is then marked)
    double F4 = 0.0;                      // non-uniformity: the normal intensities' spread over their mean
    // F1 of the least steady point measured (none where no point's slices were measured), and
    // its limit; a band over the limit takes no grade: its averages do not stand for the source.
    std::optional<double> F1;
    std::optional<bool> steady;
    // The criteria for the grade found (or for grade 2 when none holds); criterion 1 is not
    // checked without the probe's residual index, and then no grade is given.
    std::optional<bool> criterion1;              // L_d > F2, L_d = residual index - K
    std::optional<bool> criterion2;              // N > C F4^2; none where the band has no factor C
    size_t positions = 0;                        // N: the distinct recordings among the points
    bool enoughPoints = false;                   // N >= 10
    bool extraneousLimitHolds = false;           // F3 - F2 <= 3 dB
    std::optional<double> dynamicCapabilityDb;   // L_d for the grade checked
    std::optional<double> residualIndexDb;       // delta_pI0 the band was held against
    SurveyGrade grade = SurveyGrade::None;
    std::vector<std::string> adviceRu;   // what to change where no grade holds
    std::vector<std::string> adviceEn;
};

// The factor C of criterion 2 for a band and grade (1 or 2 for bands, 3 for the A-weighted
// total); none where the method gives none (below 50 Hz, above 6.3 kHz).
std::optional<double> SurveyFactorC(double nominal, int fraction, bool aWeightedTotal, int grade);

// For each point, the index of the first earlier point of the same recording (its file name
// made lexically normal), or -1; a point naming no file repeats none. A recording listed twice
// is one probe position: the criteria count positions, not lines.
std::vector<int> SurveyRepeatedPoints(const std::vector<SurveyPoint>& points);
size_t SurveyDistinctPositions(const std::vector<SurveyPoint>& points);

// The power and indicators of one band. residual is the probe's pressure-residual intensity
// index, flat or per band and pair (the pairs along which some point's normal has a component
// count), when known. Points and input must be of one length.
SurveyBandPower ComputeBandPower(const std::vector<SurveyPoint>& points, const SurveyBandInput& band,
                                 const ProbeResidual& residual);

// A survey file: CSV with a header line, either "file,area,nx,ny,nz[,label]" or
// "file,area,face[,label]" with a face of a box around the source (+x, -x, +y, -y, +z, -z;
// "top" is +z, "front" +x, "back" -x, "left" -y, "right" +y). The normal is made unit length.
// Blank lines and lines starting with '#' are passed over. Returns the error, naming the line,
// or an empty text.
std::string ParseSurveyCsv(const std::string& text, std::vector<SurveyPoint>& points);
