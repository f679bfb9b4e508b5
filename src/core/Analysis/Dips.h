#pragma once
// VSWR dips: stretches of an S11 sweep below a VSWR limit, the best of them, the rows
// that report them, and the narrowing of the sweep range to a magnetic loop's dip.

#include "core/RFTools.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace wavelore::analysis {

struct Dip {
    std::size_t start = 0;
    std::size_t lowest = 0;
    std::size_t end = 0;
    bool operator==(const Dip &) const = default;
};

// Runs of consecutive points whose value lies strictly below limit, in sweep order. The
// last point never belongs to a dip (a dip reaching the end stops at the point before).
// The lowest point is the first of equal smallest values.
std::vector<Dip> findDips(const std::vector<double> &values, double limit);

// All dips in sweep order when there are at most `count`; else the `count` dips with the
// lowest minimum, lowest first (the earlier dip first on equal minimums).
std::vector<Dip> bestDips(const std::vector<Dip> &dips, const std::vector<double> &values, std::size_t count);

// One row of a results section.
struct ResultRow {
    enum class Kind { pair, wide, line };  // label and text; text across the width; separator
    Kind kind = Kind::pair;
    QString label;
    QString text;
    bool operator==(const ResultRow &) const = default;
};

struct DipReport {
    std::vector<ResultRow> rows;
    std::vector<Dip> minimums;  // the dips kept
    std::size_t found = 0;      // dips found before the cut
};

// The VSWR analysis of an S11 list against a limit, keeping at most maxDipsShown dips.
DipReport vswrAnalysis(const DataList &s11, double limit, std::size_t maxDipsShown);

struct SweepRange {
    std::int64_t start = 0;
    std::int64_t end = 0;
    bool operator==(const SweepRange &) const = default;
};

struct MagLoopReport {
    DipReport dips;
    std::optional<SweepRange> range;  // the sweep range to set, if any
};

// The VSWR analysis keeping one dip, then the loop's Q row and the range around the dip:
// its edges for a wide dip, f ± halfWidth for a one-point dip; nothing for a dip whose
// edges share one frequency.
MagLoopReport magLoopAnalysis(const DataList &s11, double limit, std::int64_t halfWidth);

}  // namespace wavelore::analysis
