#pragma once
// What the sweep settings window makes of typed values and of a band from the band
// table; no widgets, so the rules are tested on their own.

#include "core/Settings/Sweep.h"

#include <QStringView>

#include <cstdint>
#include <optional>
#include <utility>

namespace wavelore {

// Both texts as whole numbers with more measurements than discarded ones, a positive
// count and no negative discard; none otherwise.
std::optional<Averages> readAverages(QStringView count, QStringView discard);

// A finite, non-negative number of decibels; none otherwise.
std::optional<double> readAttenuator(QStringView text);

// The band widened on each side by percent of its span (rounded, halves to even),
// never starting below 1 Hz.
std::pair<std::int64_t, std::int64_t> padBand(std::int64_t start, std::int64_t end, int percent);

}  // namespace wavelore
