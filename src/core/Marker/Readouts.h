#pragma once
// The texts of the marker read-outs, computed from the sample windows alone.

#include "core/Marker/Values.h"

#include <QString>

#include <array>
#include <optional>

namespace wavelore::marker {

// One text per field, in the order of TYPES; an empty entry leaves that read-out as it is.
using Readouts = std::array<std::optional<QString>, FIELD_COUNT>;

// The read-outs of the marker whose window was stored last (window.s11data not empty).
// The S21 fields are filled only when s21Matches (the S21 list had the S11 list's length).
Readouts markerReadouts(const Value &window, bool s21Matches, bool returnloss_is_positive);

// B minus A, field by field, each quantity taken at its own marker's frequency. Throws
// IndexError when a marker has no stored window.
Readouts deltaReadouts(const Value &a, const Value &b, bool returnloss_is_positive);

// "|z| rounded to 2 decimals" in its shortest form, "∠", then the phase: 0.71∠-45.00°.
QString polarText(double magnitude, double phase);

}  // namespace wavelore::marker
