#pragma once
// The searches the analyses share, on plain lists of samples: threshold crossings, the
// roll-off between two points, extremes. No widgets, no markers.

#include "core/RFTools.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace wavelore::analysis {

enum class Direction { up, down };

// The gain in dB of every sample, in list order.
std::vector<double> gains(const DataList &data);

// The first index from `from` in `direction` (both ends included) whose value lies below
// `reference` by more than `drop`, strictly; none when no value does or `from` is outside.
std::optional<std::size_t> searchBelow(const std::vector<double> &values, std::size_t from, double reference,
                                       double drop, Direction direction);

// The index of the highest value among [first, last) that is strictly greater than `floor`;
// on equal values the index that comes first in `direction` wins.
std::optional<std::size_t> highestAbove(const std::vector<double> &values, std::size_t first,
                                        std::size_t last, double floor, Direction direction = Direction::up);

// Index of the largest (or smallest) value, the lowest index on equal values; none for an
// empty list. Values that are not numbers never win against numbers.
std::optional<std::size_t> extremeIndex(const std::vector<double> &values, bool highest);

struct Rolloff {
    double perOctave = 0.0;
    double perDecade = 0.0;
};

// Slope of the gain between two samples of the same list: the gain difference over the
// frequency ratio in octaves and in decades. 0 and 0 for the same sample or equal frequencies.
Rolloff calculateRolloff(const DataList &data, std::size_t location1, std::size_t location2);

// The frequency 50 dB beyond the 10 dB point on the straight line (log frequency) through
// the 10 dB and 20 dB points: f10 * (f20 / f10)^5.
double extrapolateSixty(double f10, double f20);

}  // namespace wavelore::analysis
