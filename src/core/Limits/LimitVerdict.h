#pragma once
// Whether samples keep to limit lines, and the verdict's texts: "PASS", or "FAIL: " and the
// first failing chart with its failing ranges and its worst sample. A sample exactly on the
// line passes; a sample whose value is not a number is not judged (its chart does not draw
// it); a segment with no judged sample in its range says so rather than passing.

#include "core/Limits/LimitKinds.h"
#include "core/Limits/LimitSet.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>
#include <vector>

namespace wavelore::limits {

struct Sample {
    std::int64_t freq = 0;
    double value = 0.0;
};

enum class Outcome { Pass, Fail, NoData };

struct FrequencyRange {
    std::int64_t from = 0, to = 0;
    bool operator==(const FrequencyRange &) const = default;
};

struct SegmentResult {
    Outcome outcome = Outcome::NoData;
    // Runs of neighbouring failing samples, from the first failing sample to the last of each.
    std::vector<FrequencyRange> failing;
    // The sample furthest beyond the line (the first of equally far ones), when one fails.
    Sample worst;
};

// By how much a value lies beyond a segment's line at a frequency (positive: it fails).
double excess(const Segment &segment, std::int64_t frequency, double value);
bool violates(const Segment &segment, std::int64_t frequency, double value);

// Samples in ascending frequency.
SegmentResult checkSegment(const Segment &segment, std::span<const Sample> samples);
// Positions of the samples that fail any of the segments, ascending, each once.
std::vector<std::size_t> failingSamples(std::span<const Segment> segments, std::span<const Sample> samples);

// A kind's samples from a sweep list: frequency and the value its chart draws.
std::vector<Sample> samplesOf(const Kind &kind, const DataList &list);

struct Finding {
    const Kind *kind = nullptr;
    Segment segment;
    SegmentResult result;
    // "S11 Return Loss above -15 dB at 28.12–28.34 MHz (worst -11.2 dB at 28.20 MHz)", or
    // "S11 Return Loss: no data in 30–40 MHz".
    QString text() const;
};

struct Verdict {
    bool limited = false;           // any segment at all was judged
    std::vector<Finding> findings;  // the segments that did not pass, by kind and segment order

    bool passed() const { return limited && findings.empty(); }
    // "PASS", "FAIL: " and the first violation (else the first segment without data), or
    // empty without limits.
    QString line() const;
    // "PASS", or one "FAIL: " line per segment that did not pass; empty without limits.
    QStringList lines() const;
    // The finding of the first violation, if any.
    const Finding *firstViolation() const;
};

Verdict judge(const LimitSet &limits, const DataList &s11, const DataList &s21);

// Texts of the verdict, in the kind's unit: "-11.2 dB", "10 nH", "∞".
QString valueText(const Kind &kind, double value);
// "28.12–28.34 MHz" for measured frequencies (four significant digits), "28.20 MHz" for one.
QString measuredRangeText(std::int64_t from, std::int64_t to);
// "30–40 MHz" for a segment's ends (as short as they read back).
QString segmentRangeText(std::int64_t from, std::int64_t to);

}  // namespace wavelore::limits
