/*
 * Converts limit sets to and from the JSON text shared by limits files, settings and sessions, and
 * holds the small rules of Segment and LimitSet. toJson writes a root object with the format name,
 * the version and one chart entry per kind. fromJson checks the same layers in order (JSON syntax,
 * format marker, version, chart list, then each chart's kind and segments) and stops with a
 * message at the first problem. Every segment it reads must also pass segmentProblem, so a set
 * read back holds only segments that meet those rules.
 */
#include "core/Limits/LimitSet.h"

#include "core/Limits/LimitKinds.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace wavelore::limits {

namespace {
// Must match exactly on read; a file whose "format" string differs is reported as not a limits
// file.
const QString FORMAT_NAME = QStringLiteral("Wavelore limits");

// JSON numbers are doubles: whole hertz up to 2^53 are exact.
constexpr double LARGEST_FREQUENCY = 9007199254740992.0;

QString sideText(Side side)
{
    return side == Side::Upper ? QStringLiteral("upper") : QStringLiteral("lower");
}

// Accepts only whole, non-negative numbers no larger than LARGEST_FREQUENCY. Example: 1e6 gives
// 1000000, while 1.5 and -1 give nothing.
std::optional<std::int64_t> frequencyOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double f = value.toDouble();
    // The test is written negated so that NaN, for which every comparison is false, is also
    // rejected.
    if (!(f >= 0 && f <= LARGEST_FREQUENCY) || f != std::floor(f))
        return std::nullopt;
    return static_cast<std::int64_t>(f);
}

std::optional<Segment> readSegment(const QJsonValue &value, QString &error)
{
    const QJsonObject object = value.toObject();
    // toObject on a non-object yields an empty object, so the isObject test is what decides.
    if (!value.isObject()) {
        error = QStringLiteral("a segment is not an object");
        return std::nullopt;
    }
    Segment segment;
    // A missing or non-text "limit" reads as an empty string and fails both comparisons; the match
    // is case-sensitive.
    const QString side = object.value(QStringLiteral("limit")).toString();
    if (side == QStringLiteral("upper"))
        segment.side = Side::Upper;
    else if (side == QStringLiteral("lower"))
        segment.side = Side::Lower;
    else {
        error = QStringLiteral("a segment's \"limit\" is neither \"upper\" nor \"lower\"");
        return std::nullopt;
    }
    // A missing key gives an undefined value, which frequencyOf rejects just like a fraction.
    const auto start = frequencyOf(object.value(QStringLiteral("startFrequency")));
    const auto stop = frequencyOf(object.value(QStringLiteral("stopFrequency")));
    if (!start || !stop) {
        error = QStringLiteral("a segment's frequencies are not whole hertz");
        return std::nullopt;
    }
    const QJsonValue startValue = object.value(QStringLiteral("startValue"));
    const QJsonValue stopValue = object.value(QStringLiteral("stopValue"));
    if (!startValue.isDouble() || !stopValue.isDouble()) {
        error = QStringLiteral("a segment's values are not numbers");
        return std::nullopt;
    }
    segment.startFrequency = *start;
    segment.stopFrequency = *stop;
    segment.startValue = startValue.toDouble();
    segment.stopValue = stopValue.toDouble();
    // This catches start >= stop and non-finite values. On success it leaves error empty, which
    // the caller does not test; it relies on the optional instead.
    error = segmentProblem(segment);
    if (!error.isEmpty())
        return std::nullopt;
    return segment;
}
}  // namespace

double Segment::valueAt(std::int64_t frequency) const
{
    // A flat line, or a range with no width, returns startValue; the second case also avoids
    // dividing by zero.
    if (startValue == stopValue || stopFrequency <= startFrequency)
        return startValue;
    // Frequencies outside the range are not clamped: t falls below 0 or above 1, and the line
    // extends past its ends. Example: -10 at 1 MHz to -20 at 2 MHz gives t = 0.5 at 1.5 MHz, so
    // the value is -15.
    const double t = static_cast<double>(frequency - startFrequency) /
                     static_cast<double>(stopFrequency - startFrequency);
    return startValue + (stopValue - startValue) * t;
}

const std::vector<Segment> &LimitSet::segmentsOf(const QString &kind) const
{
    // A shared empty vector lets a reference be returned even for kinds that have no entry.
    static const std::vector<Segment> none;
    const auto it = byKind_.find(kind);
    return it == byKind_.end() ? none : it->second;
}

void LimitSet::setSegments(const QString &kind, std::vector<Segment> segments)
{
    // Erasing on an empty list means no kind is ever stored with zero segments, so empty() is true
    // only when the set has no segments at all.
    if (segments.empty())
        byKind_.erase(kind);
    else
        byKind_[kind] = std::move(segments);
}

QString segmentProblem(const Segment &segment)
{
    // The first failing rule is the one reported. A start equal to the stop counts as a failure
    // too, since the range would have no width.
    if (segment.startFrequency < 0)
        return QStringLiteral("a segment starts below 0 Hz");
    if (segment.startFrequency >= segment.stopFrequency)
        return QStringLiteral("a segment's start frequency is not below its stop frequency");
    if (!std::isfinite(segment.startValue) || !std::isfinite(segment.stopValue))
        return QStringLiteral("a segment's value is not a finite number");
    return {};
}

QByteArray toJson(const LimitSet &set)
{
    QJsonArray charts;
    // std::map iterates in key order, so the same set always gives the same text.
    for (const auto &[kind, segments] : set.byKind()) {
        QJsonArray list;
        for (const Segment &s : segments)
            list.append(QJsonObject{{QStringLiteral("limit"), sideText(s.side)},
                                    {QStringLiteral("startFrequency"), double(s.startFrequency)},
                                    {QStringLiteral("stopFrequency"), double(s.stopFrequency)},
                                    {QStringLiteral("startValue"), s.startValue},
                                    {QStringLiteral("stopValue"), s.stopValue}});
        charts.append(QJsonObject{{QStringLiteral("chart"), kind}, {QStringLiteral("segments"), list}});
    }
    const QJsonObject root{{QStringLiteral("format"), FORMAT_NAME},
                           {QStringLiteral("version"), FORMAT_VERSION},
                           {QStringLiteral("charts"), charts}};
    // The output is indented, which makes the files readable by hand.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

ReadResult fromJson(const QByteArray &text)
{
    // Every failure path returns no limits at all, only the reason.
    const auto fail = [](QString why) { return ReadResult{std::nullopt, std::move(why)}; };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    // The message carries Qt's own parse error text and the character offset where parsing
    // stopped.
    if (parseError.error != QJsonParseError::NoError)
        return fail(QStringLiteral("not JSON (%1 at character %2)")
                        .arg(parseError.errorString())
                        .arg(parseError.offset));
    const QJsonObject root = document.object();
    // A document that is not an object yields an empty root, and the format test then fails for
    // it.
    if (!document.isObject() || root.value(QStringLiteral("format")).toString() != FORMAT_NAME)
        return fail(QStringLiteral("not a limits file"));
    const QJsonValue version = root.value(QStringLiteral("version"));
    // The version must be a whole number of at least 1. Example: 0 and 1.5 fail here, while 2
    // passes this test but is refused by the next one as newer.
    if (!version.isDouble() || version.toDouble() != std::floor(version.toDouble()) || version.toDouble() < 1)
        return fail(QStringLiteral("the limits file has no format version"));
    if (version.toDouble() > FORMAT_VERSION)
        return fail(QStringLiteral("the limits file's format version %1 is newer than this program reads (%2)")
                        .arg(version.toDouble())
                        .arg(FORMAT_VERSION));
    const QJsonValue charts = root.value(QStringLiteral("charts"));
    if (!charts.isArray())
        return fail(QStringLiteral("the limits file has no list of charts"));

    LimitSet set;
    for (const QJsonValue &entry : charts.toArray()) {
        // A non-object entry gives an empty kind text, which findKind rejects as an unknown chart.
        const QJsonObject chart = entry.toObject();
        const QString kind = chart.value(QStringLiteral("chart")).toString();
        if (!findKind(kind))
            return fail(QStringLiteral("unknown chart \"%1\"").arg(kind));
        // A duplicate is detected through the set built so far: a kind already holding segments
        // has been listed before.
        if (!set.segmentsOf(kind).empty())
            return fail(QStringLiteral("the chart \"%1\" is listed twice").arg(kind));
        const QJsonValue list = chart.value(QStringLiteral("segments"));
        if (!list.isArray())
            return fail(QStringLiteral("the chart \"%1\" has no list of segments").arg(kind));
        std::vector<Segment> segments;
        for (const QJsonValue &value : list.toArray()) {
            QString error;
            const std::optional<Segment> segment = readSegment(value, error);
            // One bad segment rejects the whole file; no partial set is returned.
            if (!segment)
                return fail(QStringLiteral("chart \"%1\": %2").arg(kind, error));
            segments.push_back(*segment);
        }
        set.setSegments(kind, std::move(segments));
    }
    // An empty error marks success.
    return {std::move(set), {}};
}

}  // namespace wavelore::limits
