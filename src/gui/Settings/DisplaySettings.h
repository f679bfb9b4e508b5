#pragma once
// The display choices kept in the main settings store: colours, sizes, marker drawing,
// the sign of return loss, font size, the bands' colour and the VSWR reference values, with
// their keys and defaults. Reading checks every value; the chart style follows from them.

#include "gui/Charts/ChartStyle.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class QSettings;

namespace wavelore {

struct DisplaySettings {
    static constexpr auto KEY_RETURN_LOSS_POSITIVE = "ReturnLossPositive";
    static constexpr auto KEY_SHOW_LINES = "ShowLines";
    static constexpr auto KEY_DARK_MODE = "DarkMode";
    static constexpr auto KEY_SWEEP_COLOR = "SweepColor";
    static constexpr auto KEY_SECONDARY_SWEEP_COLOR = "SecondarySweepColor";
    static constexpr auto KEY_REFERENCE_COLOR = "ReferenceColor";
    static constexpr auto KEY_SECONDARY_REFERENCE_COLOR = "SecondaryReferenceColor";
    static constexpr auto KEY_POINT_SIZE = "PointSize";
    static constexpr auto KEY_LINE_THICKNESS = "LineThickness";
    static constexpr auto KEY_MARKER_SIZE = "MarkerSize";
    static constexpr auto KEY_SHOW_MARKER_NUMBERS = "ShowMarkerNumbers";
    static constexpr auto KEY_FILLED_MARKERS = "FilledMarkers";
    static constexpr auto KEY_MARKER_AT_TIP = "MarkerAtTip";
    static constexpr auto KEY_USE_CUSTOM_COLORS = "UseCustomColors";
    static constexpr auto KEY_BACKGROUND_COLOR = "BackgroundColor";
    static constexpr auto KEY_FOREGROUND_COLOR = "ForegroundColor";
    static constexpr auto KEY_TEXT_COLOR = "TextColor";
    static constexpr auto KEY_FONT_SIZE = "FontSize";
    static constexpr auto KEY_BANDS_COLOR = "BandsColor";
    static constexpr auto KEY_VSWR_COLOR = "VSWRColor";
    static constexpr auto KEY_VSWR_MARKERS = "VSWRMarkers";
    static constexpr auto KEY_LIMIT_COLOR = "LimitColor";
    static constexpr auto KEY_FAILING_COLOR = "FailingColor";

    static const QStringList FONT_SIZES;  // "7" to "12"
    static constexpr int MIN_SIZE = 1;    // point size and line thickness
    static constexpr int MAX_SIZE = 10;
    static constexpr int MIN_MARKER_SIZE = 4;
    static constexpr int MAX_MARKER_SIZE = 20;

    // What untouched default trace colours become in dark mode.
    static inline const QColor DARK_SWEEP_COLOR{235, 205, 40, 220};
    static inline const QColor DARK_SECONDARY_SWEEP_COLOR{40, 220, 200, 220};
    static inline const QColor DARK_REFERENCE_COLOR{110, 150, 255, 140};
    static inline const QColor DARK_LIMIT_COLOR{255, 120, 230};
    static inline const QColor DARK_FAILING_COLOR{255, 70, 70};

    bool returnLossPositive = false;
    bool showLines = false;
    bool darkMode = false;
    QColor sweepColor{160, 140, 20, 128};
    QColor secondarySweepColor{20, 160, 140, 128};
    QColor referenceColor{0, 0, 255, 48};
    QColor secondaryReferenceColor{0, 0, 255, 48};
    int pointSize = 2;
    int lineThickness = 1;
    int markerSize = 6;  // whole width of the triangle in pixels, even (the chart style holds half)
    bool showMarkerNumbers = false;
    bool filledMarkers = false;
    bool markerAtTip = false;
    bool useCustomColors = false;
    QColor backgroundColor{Qt::white};
    QColor foregroundColor{Qt::lightGray};
    QColor textColor{Qt::black};
    QString fontSize = QStringLiteral("8");
    QColor bandsColor{128, 128, 128, 48};
    QColor vswrColor{192, 0, 0, 128};
    QList<double> vswrMarkers;
    QColor limitColor{200, 0, 160};
    QColor failingColor{230, 0, 0};

    // Every key from the store: absent keys give the defaults, damaged ones too (with a
    // warning naming the key).
    static DisplaySettings read(const QSettings &settings);
    // Every key into the store; an empty VSWR list removes its key.
    void write(QSettings &settings) const;
    static void writeVswrMarkers(QSettings &settings, const QList<double> &values);

    // The charts' appearance: custom colours when chosen, else the dark or the light scheme;
    // charts draw markers half as large as the marker size, measured from the centre.
    ChartStyle chartStyle() const;

    bool operator==(const DisplaySettings &) const = default;
};

}  // namespace wavelore
