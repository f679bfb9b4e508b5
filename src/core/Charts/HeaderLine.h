#pragma once
// The line of text above a chart: the chart's name, the user's sweep title and, at the
// right, the label of an overlaid trace, fitted between the marks that stay where they
// are (axis heads, legend strokes). In a small grid cell there is not room for all three:
// the name keeps its place first, then the label, then the title; a text that does not fit
// whole gets the width it may use and is shortened to it, one that would be too short to
// read is left out. No two texts ever overlap, and none leaves the free span.

namespace wavelore::charts {

struct HeaderText {
    int x = 0;
    int width = 0;  // the width the text may take; 0: not drawn

    bool drawn() const { return width > 0; }
    int end() const { return x + width; }
    bool operator==(const HeaderText &) const = default;
};

struct HeaderLine {
    HeaderText name;
    HeaderText title;
    HeaderText label;
};

struct HeaderSpan {
    int left = 0;   // first free column
    int right = 0;  // first column past the free span
    bool centreName = false;
};

// Space kept between two texts, and the least width worth drawing a shortened text in.
inline constexpr int HEADER_GAP = 8;
inline constexpr int HEADER_SHORTEST = 24;

// The widths are the texts' full advances (0: no such text). The title is centred on the
// whole chart (0 .. chartWidth) when it fits there, else on the free middle.
HeaderLine fitHeader(const HeaderSpan &span, int chartWidth, int nameWidth, int titleWidth, int labelWidth);

}  // namespace wavelore::charts
