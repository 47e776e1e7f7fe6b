// The probe file: a probe's phase calibration (ProbeCalibration.h) as JSON,
//   {"kind": "sonorix-probe", "version": 1, "date": "2026-12-12T12:00:00Z", "source": "...",
//    "spacings": [dx, dy, dz],
//    "pairs": [{"axis": "x", "bands": [{"nominal": 50, "centre": 50.12, "residual_index": 12.3,
//               "residual_sign": -1, "phase_deg": 0.2, "coherence": 0.999}, ...]},
//              {"axis": "y", ...}, {"axis": "z", ...}]}
// with "residual_index" null where the band had no index. Numbers are written in their shortest
// exact form, so a file read back holds the same doubles.
#pragma once

#include "ProbeCalibration.h"

#include <string>

// The file's "kind" and the version this program writes and reads.
constexpr char kProbeFileKind[] = "sonorix-probe";
constexpr int kProbeFileVersion = 1;

// The JSON form, indented. Empty when a number is not finite (JSON cannot hold it) or the bands
// of a pair are not in rising order: such a calibration is not written.
std::string ProbeToJson(const ProbeCalibration& probe);

// The JSON form into out. Returns the error, naming the pair and band (counted from 1) and the
// field, or an empty text; out is left empty on an error.
std::string ParseProbeJson(const std::string& text, ProbeCalibration& out);

// A probe file by its path: why it cannot be read (missing, not a regular file, too large,
// unreadable) or is not a probe file, or an empty text.
std::string ReadProbeFile(const std::string& path, ProbeCalibration& out);
