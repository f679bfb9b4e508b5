#pragma once
// What the user is told about the calibration in use: its source, range and size, and
// whether a sweep reaches beyond the frequencies it was measured at. Outside them the
// error terms are held at the nearest calibrated ones, which corrects only roughly.

#include "core/Calibration.h"

#include <QString>

#include <cstdint>

namespace wavelore {

// "Calibration: none", or "Calibration: <source>, 1–60 MHz, 101 points".
QString calibrationStateText(const Calibration *calibration);

// Empty when no calibration is applied or [start, stop] lies within its frequencies;
// else "Calibrated 1–60 MHz: 60–300 MHz is not corrected accurately" naming the parts
// outside (both, joined with "and", when the sweep reaches out on both sides).
QString calibrationRangeWarning(const Calibration *calibration, std::int64_t start, std::int64_t stop);

// "1–60 MHz" when both ends share a unit, else "50 kHz–2.7 GHz".
QString frequencyRangeText(std::int64_t from, std::int64_t to);

}  // namespace wavelore
