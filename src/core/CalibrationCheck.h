#pragma once
// A plausibility check of a calculated one-port calibration: does each stored standard
// read like what its kind should read?
//
// Three distinct readings always yield error terms, so a calibration made with swapped
// or wrong standards applies without complaint and silently turns every later reading.
// The one-port error adapter is a passive, reciprocal two-port between the instrument
// and the standards, which gives two tests that hold for any cable and bridge:
// - Swapped short and open: the terms then describe the true adapter followed by a sign
//   change of the reflection, so the reflection tracking e10·e01 = e00·e11 − ΔE turns by
//   half a turn. A passive interconnect transmits direct current unturned, so its
//   tracking, followed down in frequency to 0 Hz, has a phase near 0; a phase near ±180°
//   there says short and open were exchanged. The phase is unwrapped over the calibration
//   frequencies and fitted with a straight line (a delay), and the line's value at 0 Hz is
//   judged; when neighbouring frequencies turn too far apart to unwrap, nothing is said.
// - A load that reflects: the terms then contain a source match e11 whose size equals
//   that of the load's reflection (for an ideal adapter exactly so). The source match of a
//   usable instrument stays well below 1; a median size above LOAD_MATCH_LIMIT says the
//   "load" was an open, a short or a reactance.
// Non-ideal standards entered in their models change neither test: the terms already
// account for them.

#include "core/Calibration.h"

#include <QString>

namespace wavelore {

// Median |e11| above which the load is taken for a reflection.
inline constexpr double LOAD_MATCH_LIMIT = 0.5;

// One plain line naming what looks wrong, or an empty text when the standards look
// right or nothing can be told (not calculated, fewer than two frequencies).
QString calibrationSanity(const Calibration &calibration);

}  // namespace wavelore
