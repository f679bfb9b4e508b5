/*
 * Converts a limit segment to and from the texts the limits table edits. textsOf writes
 * frequencies with the frequency input format and values through the kind's value text.
 * segmentFrom works the other way: it parses each field in order, returns an error naming the
 * first text that fails, and finally returns whatever segmentProblem reports about the assembled
 * segment.
 */
#include "core/Limits/SegmentText.h"

#include "core/Formatting.h"
#include "core/NumberText.h"

#include <cmath>

namespace wavelore::limits {

namespace {
QString valueText(const Kind &kind, double value)
{
    // Kinds with SI prefixes go through Value's formatter with an empty unit, which can give texts
    // like "10n"; other kinds use plain decimal text.
    if (kind.siPrefixes)
        return Value(value, {}, Format{.max_nr_digits = 9, .allow_strip = true}).toString();
    QString text = QString::fromStdString(decimalText(value));
    // A whole number written as, for example, "-20.0" is cut to "-20" so it reads the way it was
    // typed.
    if (text.endsWith(QStringLiteral(".0")))
        text.chop(2);
    return text;
}

std::optional<double> valueFrom(const Kind &kind, const QString &text)
{
    // The kind's unit text with sloppy unit parsing lets a typed unit be accepted alongside the
    // number.
    Value value(0.0, kind.unitText(), Format{.parse_sloppy_unit = true});
    // Infinite or NaN results are refused as well as unparsable text, so a segment never holds a
    // non-finite value.
    if (!value.tryParse(text) || !value.isFinite())
        return std::nullopt;
    return value.toDouble();
}
}  // namespace

SegmentTexts textsOf(const Kind &kind, const Segment &segment)
{
    return {segment.side, format_frequency_inputs(static_cast<double>(segment.startFrequency)),
            format_frequency_inputs(static_cast<double>(segment.stopFrequency)), valueText(kind, segment.startValue),
            valueText(kind, segment.stopValue)};
}

std::variant<Segment, QString> segmentFrom(const Kind &kind, const SegmentTexts &texts)
{
    Segment segment;
    segment.side = texts.side;
    segment.startFrequency = parse_frequency(texts.startFrequency);
    segment.stopFrequency = parse_frequency(texts.stopFrequency);
    // A negative parse result counts as a failure, so the message quotes the raw text the user
    // typed.
    if (segment.startFrequency < 0)
        return QStringLiteral("\"%1\" is not a frequency").arg(texts.startFrequency);
    if (segment.stopFrequency < 0)
        return QStringLiteral("\"%1\" is not a frequency").arg(texts.stopFrequency);
    const std::optional<double> start = valueFrom(kind, texts.startValue);
    if (!start)
        return QStringLiteral("\"%1\" is not a value").arg(texts.startValue);
    // An empty stop value makes a flat segment.
    const std::optional<double> stop =
        texts.stopValue.trimmed().isEmpty() ? start : valueFrom(kind, texts.stopValue);
    if (!stop)
        return QStringLiteral("\"%1\" is not a value").arg(texts.stopValue);
    segment.startValue = *start;
    segment.stopValue = *stop;
    // The field checks only cover parsing; segmentProblem judges the segment as a whole, and its
    // non-empty text is returned unchanged.
    const QString problem = segmentProblem(segment);
    if (!problem.isEmpty())
        return problem;
    return segment;
}

}  // namespace wavelore::limits
