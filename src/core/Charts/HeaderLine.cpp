#include "core/Charts/HeaderLine.h"

#include <algorithm>

namespace wavelore::charts {

namespace {

// A text of the given full width in [from, to): whole where it fits, else shortened to
// the room, else not at all.
HeaderText within(int from, int to, int fullWidth, int at)
{
    if (fullWidth <= 0)
        return {};
    const int room = to - from;
    const int width = std::min(fullWidth, room);
    if (width < std::min(fullWidth, HEADER_SHORTEST))
        return {};
    return {std::clamp(at, from, to - width), width};
}

}  // namespace

HeaderLine fitHeader(const HeaderSpan &span, int chartWidth, int nameWidth, int titleWidth, int labelWidth)
{
    HeaderLine line;
    const int centredName = (span.left + span.right - nameWidth) / 2;
    line.name = within(span.left, span.right, nameWidth, span.centreName ? centredName : span.left);

    // The label keeps to the right edge, clear of the name.
    const int labelFrom = line.name.drawn() ? line.name.end() + HEADER_GAP : span.left;
    line.label = within(labelFrom, span.right, labelWidth, span.right - labelWidth);

    // The title gets the middle: clear of the name on its left and the label on its right
    // (of the name on its right too when the name stands in the middle).
    int from = span.left;
    int to = line.label.drawn() ? line.label.x - HEADER_GAP : span.right;
    if (line.name.drawn()) {
        if (span.centreName && line.name.x > span.left) {
            // A centred name leaves two sides; the title takes the wider.
            const int leftRoom = line.name.x - HEADER_GAP - span.left;
            const int rightRoom = to - (line.name.end() + HEADER_GAP);
            if (leftRoom > rightRoom)
                to = line.name.x - HEADER_GAP;
            else
                from = line.name.end() + HEADER_GAP;
        } else {
            from = line.name.end() + HEADER_GAP;
        }
    }
    line.title = within(from, to, titleWidth, (chartWidth - titleWidth) / 2);
    return line;
}

}  // namespace wavelore::charts
