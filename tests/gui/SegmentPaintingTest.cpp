// A chart that follows a sweep segment by segment, as the session announces it, keeps only
// what changed and repaints only where it changed; its picture must still be the one it
// shows when given the finished lists at once.
#include "gui/Charts/Chart.h"
#include "support/ChartSamples.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace wavelore;

namespace {

constexpr std::size_t SEGMENTS = 24;
constexpr std::size_t POINTS = 101;
constexpr std::size_t TOTAL = SEGMENTS * POINTS;  // several kept stretches of a trace
const QSize CHART_SIZE(520, 400);

// The widths of the repaints a chart gets.
class PaintLog : public QObject {
public:
    std::vector<QRect> rects;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            rects.push_back(static_cast<QPaintEvent *>(event)->rect());
        return false;
    }
};

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// What the chart's window shows: its backing store, as the repaints so far left it.
QImage shown(Chart &chart)
{
    settle();
    return chart.screen()->grabWindow(chart.winId()).toImage();
}

std::unique_ptr<Chart> shownChart(const test::ChartKind &kind)
{
    std::unique_ptr<Chart> chart(kind.make());
    chart->resize(CHART_SIZE);
    chart->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(chart.get()));
    return chart;
}

// The lists after `measured` segments of a pass over `earlier` (the previous pass, empty
// for the first): the new pass's segments, then the rest of the earlier pass.
SweepLists passSoFar(const std::pair<DataList, DataList> &pass, const std::pair<DataList, DataList> &earlier,
                     std::size_t measured, std::uint64_t revision)
{
    const std::size_t end = measured * POINTS;
    const auto take = [&](const DataList &now, const DataList &before) {
        DataList list(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(end));
        if (before.size() > end)
            list.insert(list.end(), before.begin() + static_cast<std::ptrdiff_t>(end), before.end());
        return shareData(std::move(list));
    };
    SweepLists lists{take(pass.first, earlier.first), take(pass.second, earlier.second)};
    lists.change = {revision, revision - 1, true, end - POINTS, end};
    return lists;
}

}  // namespace

TEST(SegmentPainting, EveryChartPaintedSegmentBySegmentEqualsTheChartPaintedFromTheFinishedLists)
{
    const auto first = test::simulatedSweep(QStringLiteral("bandpass:f0=30M,bw=10M"), 1000000, 60000000,
                                            static_cast<int>(TOTAL));
    const auto second = test::simulatedSweep(QStringLiteral("bandpass:f0=32M,bw=14M"), 1000000, 60000000,
                                             static_cast<int>(TOTAL));
    const PlannedSpan planned{first.first.front().freq, first.first.back().freq};
    // Charts that keep their traces by stretch and repaint only the changed part.
    const QStringList incremental{"S11 Return Loss", "S21 Gain", "|S11|", "S11 |Z|", "S11 Smith Chart",
                                  "S21 Polar Plot"};

    for (const test::ChartKind &kind : test::chartKinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<Chart> live = shownChart(kind);
        PaintLog paints;
        live->installEventFilter(&paints);
        std::uint64_t revision = 0;
        live->setSweepLists({});  // the session's first announcement: no lists yet
        shown(*live);
        // A first pass that grows the lists, then a continuous sweep's second pass that
        // overwrites them segment by segment.
        for (const auto *pass : {&first, &second}) {
            const auto &earlier = pass == &first ? std::pair<DataList, DataList>{} : first;
            for (std::size_t measured = 1; measured <= SEGMENTS; ++measured) {
                SweepLists lists = passSoFar(*pass, earlier, measured, ++revision);
                if (pass == &first && measured < SEGMENTS)
                    lists.planned = planned;
                live->setSweepLists(lists);
                const QImage now = shown(*live);
                // Midway too, every text stays whole: a repaint of a few columns that left out
                // a label it crosses would show it cut until the next whole repaint.
                if (pass == &second && (measured == 1 || measured == SEGMENTS / 2 || measured == SEGMENTS - 1)) {
                    std::unique_ptr<Chart> fresh = shownChart(kind);
                    fresh->setSweepLists({lists.s11, lists.s21});
                    EXPECT_EQ(now, shown(*fresh)) << "after segment " << measured << " of the second pass";
                }
            }
        }
        const QImage segmentBySegment = shown(*live);
        ASSERT_EQ(segmentBySegment.size(), CHART_SIZE);

        std::unique_ptr<Chart> once = shownChart(kind);
        once->setSweepLists({shareData(second.first), shareData(second.second)});
        const QImage atOnce = shown(*once);
        EXPECT_EQ(segmentBySegment, atOnce);

        // Not a picture that ignores the data: the first pass alone looks different.
        once->setSweepLists({shareData(first.first), shareData(first.second)});
        EXPECT_NE(shown(*once), atOnce);

        if (incremental.contains(QString::fromUtf8(kind.name))) {
            const auto partial = std::count_if(paints.rects.begin(), paints.rects.end(), [&](const QRect &rect) {
                return rect.width() < live->width() / 2;
            });
            EXPECT_GE(partial, static_cast<long>(SEGMENTS)) << "of " << paints.rects.size() << " repaints";
        }
    }
}

TEST(SegmentPainting, AHiddenChartPaintsNothingAndShowsTheLatestListsWhenShown)
{
    const auto sweep = test::simulatedSweep(QStringLiteral("bandpass:f0=30M,bw=10M"), 1000000, 60000000,
                                            static_cast<int>(TOTAL));
    const std::vector<test::ChartKind> kinds = test::chartKinds();
    const auto found = std::find_if(kinds.begin(), kinds.end(),
                                    [](const test::ChartKind &kind) { return QString::fromUtf8(kind.name) == "S11 Smith Chart"; });
    ASSERT_NE(found, kinds.end());
    const test::ChartKind &smith = *found;
    std::unique_ptr<Chart> chart = shownChart(smith);
    chart->setSweepLists({});
    chart->hide();
    PaintLog paints;
    chart->installEventFilter(&paints);
    std::uint64_t revision = 0;
    for (std::size_t measured = 1; measured <= SEGMENTS; ++measured) {
        chart->setSweepLists(passSoFar(sweep, {}, measured, ++revision));
        settle();
    }
    EXPECT_TRUE(paints.rects.empty());

    chart->show();
    const QImage afterShow = shown(*chart);
    std::unique_ptr<Chart> once = shownChart(smith);
    once->setSweepLists({shareData(sweep.first), shareData(sweep.second)});
    EXPECT_EQ(afterShow, shown(*once));
}
