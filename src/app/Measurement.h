#pragma once
// A command-line measurement: connect and identify, sweep with the window's sweep task
// and drivers, correct with a calibration file, write the result whole or not at all.

#include "app/MeasureOptions.h"
#include "core/Calibration.h"
#include "core/Limits/LimitSet.h"

#include <ostream>

namespace wavelore {

// Runs one measurement on the calling thread's event loop (a QCoreApplication must exist).
// Progress and the one-line reason of a failure go to err; without an output file the
// result goes to out. Returns a MeasureStatus.
int measure(const MeasureOptions &options, std::ostream &out, std::ostream &err);

// A calibration file loaded and its error terms calculated, as the calibration window
// applies it; IoError or ValueError with the reason when it cannot be used.
Calibration loadCalibrationFile(const QString &path, std::optional<TransmissionCorrection> correction,
                                bool needsTwoPort);

// The limits file of --limits, or none with the text for the user in problem.
std::optional<limits::LimitSet> readLimitsOption(const QString &path, QString &problem);

// The verdict of the lists by the limits on err, one line each; MEASURE_OK when they pass,
// MEASURE_LIMIT_FAILED when not.
int reportVerdict(const limits::LimitSet &limits, const DataList &s11, const DataList &s21, std::ostream &err);

// "wavelore measure ...": parses, sets up logging, runs without a window or a display.
int runMeasureCommand(int argc, char **argv);

}  // namespace wavelore
