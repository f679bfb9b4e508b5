#pragma once
// Limit lines: per chart kind (an id such as "s11_return_loss", see LimitKinds), a list of
// segments, each an upper or lower bound over a frequency range, sloped when its two values
// differ. Values are in the unit the kind's chart shows. One function pair turns a set into
// JSON text and back, so that a limits file, the settings store and a session file all
// keep it the same way.

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace wavelore::limits {

enum class Side { Upper, Lower };

struct Segment {
    Side side = Side::Upper;
    std::int64_t startFrequency = 0;  // Hz, below stopFrequency
    std::int64_t stopFrequency = 0;
    double startValue = 0.0;
    double stopValue = 0.0;

    // The line's value at a frequency, on the straight line through both ends.
    double valueAt(std::int64_t frequency) const;
    bool contains(std::int64_t frequency) const
    {
        return frequency >= startFrequency && frequency <= stopFrequency;
    }
    bool operator==(const Segment &) const = default;
};

// Segments keyed by chart kind id; kinds without segments are not kept.
class LimitSet {
public:
    const std::vector<Segment> &segmentsOf(const QString &kind) const;
    // Replaces the kind's segments; an empty list removes the kind.
    void setSegments(const QString &kind, std::vector<Segment> segments);
    bool empty() const { return byKind_.empty(); }
    const std::map<QString, std::vector<Segment>> &byKind() const { return byKind_; }
    bool operator==(const LimitSet &) const = default;

private:
    std::map<QString, std::vector<Segment>> byKind_;
};

// What a segment can be: finite values, 0 <= start < stop. Empty when it is one, else why not.
QString segmentProblem(const Segment &segment);

inline constexpr int FORMAT_VERSION = 1;

// The JSON text of a set (a format marker, the version and every kind's segments).
QByteArray toJson(const LimitSet &set);

struct ReadResult {
    std::optional<LimitSet> limits;
    QString error;  // why the text is no limits file, when limits is empty
};
// Reads what toJson writes. Anything else (not JSON, another format, a newer version, an
// unknown kind, a malformed segment) gives an error and no limits at all.
ReadResult fromJson(const QByteArray &text);

}  // namespace wavelore::limits
