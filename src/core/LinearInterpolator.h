#pragma once
// Piecewise-linear interpolation over frequency that holds the first and last values
// outside the covered range: calibration terms and file traces must never be
// extrapolated into regions nobody measured.

#include "core/Errors.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wavelore {

// T needs T + T, T - T and T * double (a complex number, or a record of them).
template <class T>
class LinearInterpolator {
public:
    LinearInterpolator() = default;

    // freqs ascending (equal neighbours allowed), one value per frequency, two or more.
    LinearInterpolator(std::vector<std::int64_t> freqs, std::vector<T> values)
        : LinearInterpolator(std::make_shared<const std::vector<std::int64_t>>(std::move(freqs)),
                             std::make_shared<const std::vector<T>>(std::move(values)))
    {
    }

    // The same over lists shared with their owner, who never changes them afterwards: a
    // large calibration keeps its terms once, not twice.
    LinearInterpolator(std::shared_ptr<const std::vector<std::int64_t>> freqs,
                       std::shared_ptr<const std::vector<T>> values)
        : freqs_(std::move(freqs)), values_(std::move(values))
    {
        if (!freqs_ || !values_ || freqs_->size() != values_->size())
            throw ValueError("Interpolation needs one value per frequency");
        if (freqs_->size() < 2)
            throw ValueError("Interpolation needs at least two frequencies, got " +
                             std::to_string(freqs_->size()));
    }

    bool empty() const { return !freqs_; }

    T operator()(std::int64_t freq) const
    {
        const std::vector<std::int64_t> &freqs = *freqs_;
        const std::vector<T> &values = *values_;
        if (freq <= freqs.front())
            return values.front();
        if (freq >= freqs.back())
            return values.back();
        // freqs[i] <= freq < freqs[i + 1], so the span is never zero.
        const auto upper = std::upper_bound(freqs.begin(), freqs.end(), freq);
        const std::size_t i = static_cast<std::size_t>(upper - freqs.begin()) - 1;
        const double t = static_cast<double>(distance(freqs[i], freq)) /
                         static_cast<double>(distance(freqs[i], freqs[i + 1]));
        return values[i] + (values[i + 1] - values[i]) * t;
    }

private:
    // to - from for from <= to: neighbours may lie further apart than the signed range
    // holds (files may carry negative frequencies), never further than the unsigned one.
    static std::uint64_t distance(std::int64_t from, std::int64_t to)
    {
        return static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from);
    }

    std::shared_ptr<const std::vector<std::int64_t>> freqs_;
    std::shared_ptr<const std::vector<T>> values_;
};

}  // namespace wavelore
