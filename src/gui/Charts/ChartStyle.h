#pragma once
// How a chart looks: colours, sizes and drawing flags. One value, so that a copy, a pop-out
// and the display settings hand over all of it in one assignment and none is left behind.

#include <QColor>

namespace wavelore {

struct ChartStyle {
    QColor sweepColor{Qt::darkYellow};
    QColor secondarySweepColor{Qt::darkMagenta};
    QColor referenceColor{0, 0, 255, 64};
    QColor secondaryReferenceColor{0, 0, 255, 64};
    QColor backgroundColor{Qt::white};
    QColor foregroundColor{Qt::lightGray};
    QColor textColor{Qt::black};
    QColor swrColor{255, 0, 0, 128};
    // Limit lines, and the samples beyond them.
    QColor limitColor{200, 0, 160};
    QColor failingColor{230, 0, 0};

    int lineThickness = 1;
    int pointSize = 2;
    int markerHalfWidth = 3;  // half the width (and height) of the marker triangle, in pixels

    bool drawLines = false;
    bool drawMarkerNumbers = false;
    bool markerAtTip = false;
    bool filledMarkers = false;

    bool operator==(const ChartStyle &) const = default;
};

}  // namespace wavelore
