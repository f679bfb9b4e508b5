#pragma once
// The frequency axis of the charts drawn against frequency: the column of a frequency,
// the frequency of a column, and the ticks with their labels.

#include "core/Charts/ChartText.h"

#include <QString>

#include <algorithm>
#include <cstddef>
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

// The columns of samples in order. On a linear axis a column never decreases with the
// frequency, so when the frequencies never decrease every sample between two of one
// column has that column too: with far more samples than columns, the column is worked
// out only where it changes (found by bisection), not for each sample. The columns are
// exactly those of FrequencyAxis::column; other lists and axes get it for each sample.
template <class FrequencyOf>
class SampleColumns {
public:
    // Of `count` samples, a stretch of a list of `listCount` (its density decides whether
    // runs pay; 0: the samples are the whole list).
    SampleColumns(const FrequencyAxis &axis, std::size_t count, FrequencyOf frequencyOf, std::size_t listCount = 0)
        : axis_(axis), count_(count), frequencyOf_(frequencyOf)
    {
        runs_ = !axis.isLogarithmic() && axis.hasSpan() &&
                std::max(count, listCount) > 2 * std::size_t(std::max(axis.width, 1));
        for (std::size_t i = 1; runs_ && i < count; ++i)
            runs_ = frequencyOf_(i - 1) <= frequencyOf_(i);
    }
    // The column of sample i; for runs, i never decreases from one call to the next.
    int operator()(std::size_t i)
    {
        if (!runs_)
            return columnOf(i);
        if (i >= end_ || i < start_)
            startRunAt(i);
        return column_;
    }

private:
    int columnOf(std::size_t i) const { return axis_.column(static_cast<double>(frequencyOf_(i))); }
    // The run of samples with sample i's column: doubling steps, then bisection.
    void startRunAt(std::size_t i)
    {
        column_ = (i == end_ && nextKnown_) ? nextColumn_ : columnOf(i);
        start_ = i;
        std::size_t same = i, differs = count_;
        nextKnown_ = false;
        for (std::size_t step = 1; i + step < count_; step *= 2) {
            const int c = columnOf(i + step);
            if (c != column_) {
                differs = i + step;
                nextColumn_ = c;
                nextKnown_ = true;
                break;
            }
            same = i + step;
        }
        while (differs - same > 1) {
            const std::size_t middle = same + (differs - same) / 2;
            const int c = columnOf(middle);
            if (c == column_) {
                same = middle;
            } else {
                differs = middle;
                nextColumn_ = c;
                nextKnown_ = true;
            }
        }
        end_ = differs;
    }

    FrequencyAxis axis_;
    std::size_t count_;
    FrequencyOf frequencyOf_;
    bool runs_ = false;
    std::size_t start_ = 0, end_ = 0;
    int column_ = 0;
    bool nextKnown_ = false;
    int nextColumn_ = 0;
};

}  // namespace wavelore::charts
