#pragma once
// The main window's summary read-outs: best match of S11, weakest and strongest S21.

#include "core/RFTools.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace wavelore {

struct SweepSummary {
    QString minVswr;     // "1.234 @ 14.100 MHz" style; empty without S11 samples
    QString returnLoss;  // gain of the same S11 sample
    QString minGain;     // smallest S21 gain and its frequency; empty without S21 samples
    QString maxGain;
};

// On ties the sample earlier in the list wins; samples whose value is not a number only
// count when no sample has one.
SweepSummary summarizeSweep(const DataList &s11, const DataList &s21);

// The samples a summary names, as indices into the lists: picked over one stretch of
// the lists and combined stretch by stretch, so that a list growing by segments is
// summarised from the segment that changed.
struct SummaryPicks {
    std::optional<std::size_t> minVswr;  // into S11
    std::optional<std::size_t> minGain;  // into S21
    std::optional<std::size_t> maxGain;  // into S21

    // The picks over the entries [from, to) of the lists (each clipped to its size).
    static SummaryPicks over(const DataList &s11, const DataList &s21, std::size_t from, std::size_t to);
    // The picks over two stretches, this one lying before later; the same as picking
    // over both at once.
    SummaryPicks then(const SummaryPicks &later, const DataList &s11, const DataList &s21) const;
    // returnLossPositive: the return loss as a positive number, as the markers show it.
    SweepSummary summary(const DataList &s11, const DataList &s21, bool returnLossPositive = false) const;
};

}  // namespace wavelore
