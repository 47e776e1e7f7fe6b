// The probe's measurement from a recording file, off the interface thread with the wait
// notice's progress and cancel: the window's part of what probe-check does in the batch tool.
#pragma once

#include "ProbeCheck.h"

#include <QString>

class QWidget;

enum class ProbeMeasureOutcome { Done, Failed, Cancelled };

// Opens the recording as the settings say (an audio file with the channel map and full scale
// the program keeps for its kind), measures it and dates it now. On Failed, error says why.
ProbeMeasureOutcome MeasureProbeFile(QWidget* window, const QString& path, const Settings& settings,
                                     ProbeCheckResult& out, QString& error);
