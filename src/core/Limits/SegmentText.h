#pragma once
// A limit segment as the limits table shows and takes it: frequencies as frequency texts
// ("28MHz", "28.5M"), values as SI texts in the kind's unit ("-20", "1.5", "10n").

#include "core/Limits/LimitKinds.h"
#include "core/Limits/LimitSet.h"

#include <QString>

#include <variant>

namespace wavelore::limits {

struct SegmentTexts {
    Side side = Side::Upper;
    QString startFrequency, stopFrequency, startValue, stopValue;
};

SegmentTexts textsOf(const Kind &kind, const Segment &segment);
// The segment, or what is wrong with the texts.
std::variant<Segment, QString> segmentFrom(const Kind &kind, const SegmentTexts &texts);

}  // namespace wavelore::limits
