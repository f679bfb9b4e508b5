// The text line above a chart at every width a grid cell allows: nothing overlaps,
// nothing leaves the free span, and what must stay readable does.
#include "core/Charts/HeaderLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace wavelore::charts;

namespace {

struct Texts {
    int name;
    int title;
    int label;
};

std::string describe(const HeaderLine &line)
{
    const auto one = [](const char *what, const HeaderText &t) {
        return std::string(what) + "@" + std::to_string(t.x) + "+" + std::to_string(t.width) + " ";
    };
    return one("name", line.name) + one("title", line.title) + one("label", line.label);
}

}  // namespace

TEST(HeaderLine, NoTwoTextsOverlapAndNoneLeavesTheSpanAtAnyWidth)
{
    const std::vector<Texts> texts = {
        {110, 90, 70},   // "S11 & S21 LogMag", a sweep title, a matching overlay's label
        {40, 300, 0},    // a short name, a long title
        {260, 0, 200},   // names longer than a narrow cell
        {16, 16, 16},    // texts shorter than the shortest shortened one
    };
    for (const Texts &t : texts)
        for (bool centre : {false, true})
            for (int width = 100; width <= 1200; width += 7) {
                // As the charts lay it out: marks at the left and the right edge.
                const HeaderSpan span{centre ? 42 : 3, width - (centre ? 30 : 5), centre};
                const HeaderLine line = fitHeader(span, width, t.name, t.title, t.label);
                const std::string where = describe(line) + " at width " + std::to_string(width);
                std::vector<HeaderText> drawn;
                for (const HeaderText &each : {line.name, line.title, line.label}) {
                    if (!each.drawn())
                        continue;
                    EXPECT_GE(each.x, span.left) << where;
                    EXPECT_LE(each.end(), span.right) << where;
                    for (const HeaderText &other : drawn)
                        EXPECT_TRUE(each.end() + HEADER_GAP <= other.x || other.end() + HEADER_GAP <= each.x)
                            << where;
                    drawn.push_back(each);
                }
                // The name is left out only when even a shortened one has no room.
                if (span.right - span.left >= HEADER_SHORTEST)
                    EXPECT_TRUE(line.name.drawn()) << where;
                // A text is given no more than its full width, and a short one only whole.
                EXPECT_LE(line.name.width, t.name);
                EXPECT_LE(line.title.width, t.title);
                EXPECT_LE(line.label.width, t.label);
                if (t.name < HEADER_SHORTEST && line.name.drawn())
                    EXPECT_EQ(line.name.width, t.name);
            }
}

TEST(HeaderLine, WithRoomEveryTextIsWholeAndInItsPlace)
{
    const HeaderLine left = fitHeader({3, 795, false}, 800, 100, 120, 60);
    EXPECT_EQ(left.name, (HeaderText{3, 100}));
    EXPECT_EQ(left.title, (HeaderText{340, 120}));  // centred on the chart
    EXPECT_EQ(left.label, (HeaderText{735, 60}));   // against the right edge

    // A centred name sends the title to the wider side left free.
    const HeaderLine centred = fitHeader({42, 770, true}, 800, 110, 120, 0);
    EXPECT_EQ(centred.name, (HeaderText{351, 110}));
    EXPECT_TRUE(centred.title.end() + HEADER_GAP <= centred.name.x ||
                centred.name.end() + HEADER_GAP <= centred.title.x);
    EXPECT_EQ(centred.title.width, 120);
}

TEST(HeaderLine, ANarrowCellShortensTheNameAndDropsWhatCannotBeRead)
{
    // 220 pixels: the name first, then the label, the title last.
    const HeaderLine line = fitHeader({42, 190, true}, 220, 110, 90, 70);
    EXPECT_EQ(line.name.width, 110);
    EXPECT_FALSE(line.title.drawn());
    const HeaderLine tight = fitHeader({42, 120, true}, 150, 110, 90, 70);
    EXPECT_EQ(tight.name, (HeaderText{42, 78}));  // shortened to the whole span
    EXPECT_FALSE(tight.label.drawn());
    EXPECT_FALSE(tight.title.drawn());
}
