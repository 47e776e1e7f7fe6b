// What the band window adds to its table for a steady random signal: each pair's coherence, the
// random error of each axis's active intensity and the number of averages, as columns after
// the others, on the screen and in both CSV forms.
#pragma once

#include "OctaveBandText.h"
#include "RandomBands.h"

#include <QString>
#include <QStringList>

#include <vector>

constexpr int kConfidenceColumnCount = 7;

// The captions: the window's in the interface's language; both CSV forms "coherence_x,
// coherence_y, coherence_z, random_error_x, random_error_y, random_error_z, averages".
QStringList ConfidenceHeaders(BandTextForm form);

// The cells of a band: γ² of x, y, z; the random error of Ix, Iy, Iz (in the window as a
// percentage, in the files as the normalised error itself); the effective averages.
QStringList ConfidenceCells(const RandomBandConfidence& confidence, BandTextForm form);

// Whether some pair's coherence lies below kLowCoherence.
bool LowCoherence(const RandomBandConfidence& confidence);
bool LowCoherence(const RandomBandConfidence& confidence, int axis);

// The tooltip of a band's marked cells.
QString LowCoherenceText();

// BandCsvLines with the columns above after the others: the bands' values, the totals' fields
// empty, and a note on them in the program's form.
QStringList RandomBandCsvLines(const BandAnalysis& analysis,
                               const std::vector<RandomBandConfidence>& confidence, bool withTotalA,
                               BandTextForm form);
