#pragma once
// The frequency axis of the charts drawn against frequency: the column of a frequency,
// the frequency of a column, and the ticks with their labels.

#include "core/Charts/ChartText.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace wavelore::charts {

struct FrequencyTick {
    int x = 0;
    std::int64_t frequency = 0;
    QString label;
};

struct FrequencyAxis {
    std::int64_t fstart = 0;
    std::int64_t fstop = 0;
    int left = 0;   // column of fstart
    int width = 0;  // fstop lies at left + width
    bool logarithmic = false;

    bool hasSpan() const { return fstop - fstart > 0; }
    // A logarithmic axis needs a positive start; from 0 Hz it is drawn linear.
    bool isLogarithmic() const { return logarithmic && fstart > 0; }

    // Column of a frequency; only meaningful with a span. (Inline: called for every sample.)
    int column(double frequency) const
    {
        if (isLogarithmic() || !hasSpan())
            return logarithmicColumn(frequency);
        return left + roundEven(width * (frequency - static_cast<double>(fstart)) /
                                static_cast<double>(fstop - fstart));
    }
    // Frequency at a column; with limit, columns left or right of the plot give fstart
    // or fstop. -1 without a span.
    std::int64_t frequencyAt(int x, bool limit = true) const;

    // floor(width / 100) ticks, the last on the right edge; the start label is separate.
    std::vector<FrequencyTick> ticks() const;

private:
    int logarithmicColumn(double frequency) const;
};

}  // namespace wavelore::charts
