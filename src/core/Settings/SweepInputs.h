#pragma once
// What the sweep settings window makes of typed values and of a band from the band
// table; no widgets, so the rules are tested on their own.

#include "core/Settings/Sweep.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <utility>

namespace wavelore {

// The most sweeps of one segment averaged: more would keep the instrument busy for hours
// with no visible gain.
inline constexpr int MAX_AVERAGES = 100;

// Both texts as whole numbers with more measurements than discarded ones, a count from 1
// to MAX_AVERAGES and no negative discard; none otherwise.
std::optional<Averages> readAverages(QStringView count, QStringView discard);

// What is wrong with a sweep of points × segments from start to stop (hertz), in words
// for the user; none for a sweep that can be made.
std::optional<QString> sweepProblem(std::int64_t start, std::int64_t stop, int points, int segments);

// A finite, non-negative number of decibels; none otherwise.
std::optional<double> readAttenuator(QStringView text);

// The band widened on each side by percent of its span (rounded, halves to even),
// never starting below 1 Hz.
std::pair<std::int64_t, std::int64_t> padBand(std::int64_t start, std::int64_t end, int percent);

}  // namespace wavelore
