// Limit lines on the frequency charts: the menu entries, the drawing of the lines and of the
// failing samples, and the marker sent to the worst violation.

#include "gui/Charts/Frequency.h"

#include "gui/Marker/Marker.h"

#include <QAction>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace wavelore {

namespace {
// A sloped line on a logarithmic frequency axis is a curve: drawn in this many pieces.
constexpr int LOG_PIECES = 48;
}  // namespace

// Adds the limit entries to the chart menu, keeps the limit kinds and the shared limit set, and
// draws the limit lines with the failing samples over the plot. addLimitEntries must create the
// actions before setLimitKinds, which shows or hides them without a null check. failingByTrace
// caches the failing samples, keyed by the identity of the judged lists and of the limit set, so
// repaints reuse them. limitVerdict judges each kind against its own segments only, and
// markerToWorstViolation uses that verdict to move a marker.
void FrequencyChart::addLimitEntries()
{
    menu->addSeparator();
    action_limits = menu->addAction(QStringLiteral("Limits ..."));
    connect(action_limits, &QAction::triggered, this, [this] { emit limitsRequested(this); });
    action_marker_to_worst = menu->addAction(QStringLiteral("Marker to worst violation"));
    connect(action_marker_to_worst, &QAction::triggered, this, [this] { markerToWorstViolation(); });
    // Hidden until setLimitKinds gives the chart at least one kind.
    action_limits->setVisible(false);
    action_marker_to_worst->setVisible(false);
}

void FrequencyChart::setLimitKinds(std::vector<const limits::Kind *> kinds)
{
    limitKinds_ = std::move(kinds);
    action_limits->setVisible(!limitKinds_.empty());
    action_marker_to_worst->setVisible(!limitKinds_.empty());
    // Clearing the cache makes the next drawing find the failing samples again for the new kinds.
    failing_ = {};
    update();
}

void FrequencyChart::setLimits(std::shared_ptr<const limits::LimitSet> set)
{
    // A null set becomes an empty set, so limits_ can always be dereferenced by limitSet and
    // drawLimits.
    limits_ = set ? std::move(set) : std::make_shared<const limits::LimitSet>();
    update();
}

SharedData FrequencyChart::limitList(std::size_t) const
{
    // By default every kind is judged on the data list.
    return sharedData();
}

std::optional<int> FrequencyChart::limitRow(std::size_t, double) const
{
    // By default no value has a row, so the base chart draws no limit lines or failing samples.
    return std::nullopt;
}

const std::vector<std::vector<limits::Sample>> &FrequencyChart::failingByTrace()
{
    std::vector<SharedData> lists;
    for (std::size_t trace = 0; trace < limitKinds_.size(); ++trace)
        lists.push_back(limitList(trace));
    // The cache is reused only when the limit set is the same object and each list is the same
    // shared list, by pointer rather than by content.
    if (failing_.limits == limits_ && failing_.lists == lists && failing_.byTrace.size() == lists.size())
        return failing_.byTrace;
    failing_ = {lists, limits_, {}};
    for (std::size_t trace = 0; trace < limitKinds_.size(); ++trace) {
        const limits::Kind &kind = *limitKinds_[trace];
        const std::vector<limits::Segment> &segments = limits_->segmentsOf(QString::fromLatin1(kind.id));
        std::vector<limits::Sample> failing;
        // A kind with no segments or no list still gets an empty entry, so byTrace stays indexed
        // by trace.
        if (!segments.empty() && lists[trace]) {
            const std::vector<limits::Sample> samples = limits::samplesOf(kind, *lists[trace]);
            for (std::size_t i : limits::failingSamples(segments, samples))
                failing.push_back(samples[i]);
        }
        failing_.byTrace.push_back(std::move(failing));
    }
    return failing_.byTrace;
}

void FrequencyChart::drawLimits(QPainter &painter)
{
    if (limitKinds_.empty() || limits_->empty())
        return;
    const charts::FrequencyAxis axis = frequencyAxis();
    if (!axis.hasSpan())
        return;
    const charts::PlotArea plot = plotArea();
    painter.save();
    // The extra pixel keeps lines lying on the right and bottom edges of the plot.
    painter.setClipRect(QRect(plot.left, plot.top, plot.width + 1, plot.height + 1), Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, false);

    QPen linePen(limitColor, 2);
    linePen.setCosmetic(true);
    for (std::size_t trace = 0; trace < limitKinds_.size(); ++trace) {
        const auto &segments = limits_->segmentsOf(QString::fromLatin1(limitKinds_[trace]->id));
        painter.setPen(linePen);
        for (const limits::Segment &segment : segments) {
            // Only the part of the segment inside the displayed span is drawn; a segment wholly
            // outside gives from > to and is skipped.
            const std::int64_t from = std::max(segment.startFrequency, fstart);
            const std::int64_t to = std::min(segment.stopFrequency, fstop);
            if (from > to)
                continue;
            // Flat segments, and any segment on a linear axis, are straight, so one piece is
            // enough.
            const int pieces = logarithmicX && segment.startValue != segment.stopValue ? LOG_PIECES : 1;
            QPolygon line;
            for (int i = 0; i <= pieces; ++i) {
                // Integer steps: with from 1000000, to 2000000 and 48 pieces, i = 1 gives 1020833.
                const std::int64_t f = from + (to - from) * i / pieces;
                const std::optional<int> y = limitRow(trace, segment.valueAt(f));
                // One point without a row drops the whole segment, because the size check below
                // then fails.
                if (!y)
                    break;
                line << QPoint(axis.column(static_cast<double>(f)), *y);
            }
            if (line.size() == pieces + 1)
                painter.drawPolyline(line);
        }
    }

    QPen pointPen(failingColor, pointSize + 2);
    pointPen.setCapStyle(Qt::SquareCap);
    painter.setPen(pointPen);
    const auto &failing = failingByTrace();
    for (std::size_t trace = 0; trace < failing.size(); ++trace) {
        QPolygon points;
        for (const limits::Sample &s : failing[trace]) {
            // Failing samples outside the displayed span are not drawn.
            if (s.freq < fstart || s.freq > fstop)
                continue;
            if (const std::optional<int> y = limitRow(trace, s.value))
                points << QPoint(axis.column(static_cast<double>(s.freq)), *y);
        }
        painter.drawPoints(points);
    }
    painter.restore();
}

limits::Verdict FrequencyChart::limitVerdict() const
{
    limits::Verdict verdict;
    for (std::size_t trace = 0; trace < limitKinds_.size(); ++trace) {
        const limits::Kind &kind = *limitKinds_[trace];
        limits::LimitSet own;
        // A set holding only this kind's segments, so the verdict covers this kind alone.
        own.setSegments(QString::fromLatin1(kind.id), limits_->segmentsOf(QString::fromLatin1(kind.id)));
        const SharedData list = limitList(trace);
        // A missing list is judged as an empty list.
        const DataList &samples = list ? *list : *emptyData();
        const limits::Verdict one = limits::judge(own, samples, samples);
        verdict.limited = verdict.limited || one.limited;
        verdict.findings.insert(verdict.findings.end(), one.findings.begin(), one.findings.end());
    }
    return verdict;
}

bool FrequencyChart::markerToWorstViolation()
{
    const limits::Verdict verdict = limitVerdict();
    const limits::Finding *worst = nullptr;
    double furthest = 0;
    for (const limits::Finding &finding : verdict.findings) {
        if (finding.result.outcome != limits::Outcome::Fail)
            continue;
        const double by = limits::excess(finding.segment, finding.result.worst.freq, finding.result.worst.value);
        // The first failing finding is taken whatever its excess; after that, a finding replaces
        // it only with a strictly larger excess, so ties keep the earlier one.
        if (!worst || by > furthest) {
            worst = &finding;
            furthest = by;
        }
    }
    if (!worst)
        return false;
    Marker *marker = getActiveMarker();
    // Without an active marker, the first marker in the list is moved.
    if (!marker && !markerList().isEmpty())
        marker = markerList().front();
    if (!marker)
        return false;
    marker->moveTo(worst->result.worst.freq);
    return true;
}

}  // namespace wavelore
