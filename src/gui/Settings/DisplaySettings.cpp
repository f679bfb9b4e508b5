/*
 * Reads and writes the display settings key by key and turns them into a ChartStyle. Reading
 * starts from a default-constructed DisplaySettings and replaces each field whose key holds a
 * valid value, using the checking readers of StoredValues. Writing stores every field back under
 * the same keys, so a read after a write gives the same values. chartStyle() is where dark mode,
 * custom colours and the marker size become the concrete colours and sizes the charts use.
 */
#include "gui/Settings/DisplaySettings.h"

#include "gui/Settings/StoredValues.h"

#include <algorithm>

#include <QSettings>

namespace wavelore {

namespace {
QString key(const char *name)
{
    return QString::fromLatin1(name);
}
}  // namespace

const QStringList DisplaySettings::FONT_SIZES = {"7", "8", "9", "10", "11", "12"};

DisplaySettings DisplaySettings::read(const QSettings &settings)
{
    using namespace stored;
    // The member initialisers supply each key's fallback.
    const DisplaySettings defaults;
    DisplaySettings s;
    const auto flag = [&settings](const char *name, bool fallback) {
        return readBool(settings, key(name), fallback);
    };
    const auto color = [&settings](const char *name, const QColor &fallback) {
        return readColor(settings, key(name), fallback);
    };
    s.returnLossPositive = flag(KEY_RETURN_LOSS_POSITIVE, defaults.returnLossPositive);
    s.showLines = flag(KEY_SHOW_LINES, defaults.showLines);
    s.darkMode = flag(KEY_DARK_MODE, defaults.darkMode);
    s.sweepColor = color(KEY_SWEEP_COLOR, defaults.sweepColor);
    s.secondarySweepColor = color(KEY_SECONDARY_SWEEP_COLOR, defaults.secondarySweepColor);
    s.referenceColor = color(KEY_REFERENCE_COLOR, defaults.referenceColor);
    s.secondaryReferenceColor = color(KEY_SECONDARY_REFERENCE_COLOR, defaults.secondaryReferenceColor);
    // A stored value outside MIN_SIZE to MAX_SIZE is not clamped. It gives the default, with a
    // damaged-setting report.
    s.pointSize = readInt(settings, key(KEY_POINT_SIZE), defaults.pointSize, MIN_SIZE, MAX_SIZE);
    s.lineThickness = readInt(settings, key(KEY_LINE_THICKNESS), defaults.lineThickness, MIN_SIZE, MAX_SIZE);
    s.markerSize =
        readInt(settings, key(KEY_MARKER_SIZE), defaults.markerSize, MIN_MARKER_SIZE, MAX_MARKER_SIZE);
    // An odd size goes up by one: 7 becomes 8, and 19 becomes 20. MAX_MARKER_SIZE is even, so the
    // result stays in range.
    s.markerSize += s.markerSize % 2;  // as the marker size box rounds an odd size
    s.showMarkerNumbers = flag(KEY_SHOW_MARKER_NUMBERS, defaults.showMarkerNumbers);
    s.filledMarkers = flag(KEY_FILLED_MARKERS, defaults.filledMarkers);
    s.markerAtTip = flag(KEY_MARKER_AT_TIP, defaults.markerAtTip);
    s.useCustomColors = flag(KEY_USE_CUSTOM_COLORS, defaults.useCustomColors);
    // Custom colours switch dark mode off.
    if (s.useCustomColors)
        s.darkMode = false;
    s.backgroundColor = color(KEY_BACKGROUND_COLOR, defaults.backgroundColor);
    s.foregroundColor = color(KEY_FOREGROUND_COLOR, defaults.foregroundColor);
    s.textColor = color(KEY_TEXT_COLOR, defaults.textColor);
    // The text must equal one of FONT_SIZES exactly, so "08" or " 8" falls back to "8".
    s.fontSize = readChoice(settings, key(KEY_FONT_SIZE), defaults.fontSize, FONT_SIZES);
    s.bandsColor = color(KEY_BANDS_COLOR, defaults.bandsColor);
    s.vswrColor = color(KEY_VSWR_COLOR, defaults.vswrColor);
    s.limitColor = color(KEY_LIMIT_COLOR, defaults.limitColor);
    s.failingColor = color(KEY_FAILING_COLOR, defaults.failingColor);

    // An absent key leaves the list empty.
    if (settings.contains(key(KEY_VSWR_MARKERS))) {
        const auto values = numbersFromSetting(settings.value(key(KEY_VSWR_MARKERS)));
        // A VSWR is at least 1; a single 0 is how an empty list was once written.
        const bool valid =
            values && std::all_of(values->begin(), values->end(), [](double v) { return v >= 1; });
        // The single zero is checked before validity, because 0 fails the v >= 1 test. For
        // example, [0] gives an empty list, while [0, 2] counts as damaged and keeps the default
        // empty list.
        if (values && *values == QList<double>{0})
            s.vswrMarkers.clear();
        else if (valid)
            s.vswrMarkers = *values;
        else
            warnDamaged(settings, key(KEY_VSWR_MARKERS));
    }
    return s;
}

void DisplaySettings::write(QSettings &settings) const
{
    settings.setValue(KEY_RETURN_LOSS_POSITIVE, returnLossPositive);
    settings.setValue(KEY_SHOW_LINES, showLines);
    settings.setValue(KEY_DARK_MODE, darkMode);
    settings.setValue(KEY_SWEEP_COLOR, sweepColor);
    settings.setValue(KEY_SECONDARY_SWEEP_COLOR, secondarySweepColor);
    settings.setValue(KEY_REFERENCE_COLOR, referenceColor);
    settings.setValue(KEY_SECONDARY_REFERENCE_COLOR, secondaryReferenceColor);
    settings.setValue(KEY_POINT_SIZE, pointSize);
    settings.setValue(KEY_LINE_THICKNESS, lineThickness);
    settings.setValue(KEY_MARKER_SIZE, markerSize);
    settings.setValue(KEY_SHOW_MARKER_NUMBERS, showMarkerNumbers);
    settings.setValue(KEY_FILLED_MARKERS, filledMarkers);
    settings.setValue(KEY_MARKER_AT_TIP, markerAtTip);
    settings.setValue(KEY_USE_CUSTOM_COLORS, useCustomColors);
    settings.setValue(KEY_BACKGROUND_COLOR, backgroundColor);
    settings.setValue(KEY_FOREGROUND_COLOR, foregroundColor);
    settings.setValue(KEY_TEXT_COLOR, textColor);
    settings.setValue(KEY_FONT_SIZE, fontSize);
    settings.setValue(KEY_BANDS_COLOR, bandsColor);
    settings.setValue(KEY_VSWR_COLOR, vswrColor);
    settings.setValue(KEY_LIMIT_COLOR, limitColor);
    settings.setValue(KEY_FAILING_COLOR, failingColor);
    // Written through writeVswrMarkers, so an empty list removes the key instead of storing an
    // empty value.
    writeVswrMarkers(settings, vswrMarkers);
}

void DisplaySettings::writeVswrMarkers(QSettings &settings, const QList<double> &values)
{
    if (values.isEmpty()) {
        settings.remove(KEY_VSWR_MARKERS);
        return;
    }
    QVariantList list;
    for (double value : values)
        list.append(value);
    settings.setValue(KEY_VSWR_MARKERS, list);
}

ChartStyle DisplaySettings::chartStyle() const
{
    ChartStyle style;
    style.sweepColor = sweepColor;
    style.secondarySweepColor = secondarySweepColor;
    style.referenceColor = referenceColor;
    style.secondaryReferenceColor = secondaryReferenceColor;
    style.limitColor = limitColor;
    style.failingColor = failingColor;
    // Applies only to the built-in dark scheme. With custom colours on, the trace colours pass
    // through unchanged.
    if (darkMode && !useCustomColors) {
        // The light scheme's default trace colours are faint on black: untouched ones
        // take brighter, more opaque versions of themselves.
        const DisplaySettings light;
        // Only a colour exactly equal to its light default is replaced, so a colour the user
        // picked is kept. For example, the default sweep (160,140,20,128) becomes
        // (235,205,40,220).
        const auto onBlack = [](QColor &color, const QColor &lightDefault, const QColor &darkDefault) {
            if (color == lightDefault)
                color = darkDefault;
        };
        onBlack(style.sweepColor, light.sweepColor, DARK_SWEEP_COLOR);
        onBlack(style.secondarySweepColor, light.secondarySweepColor, DARK_SECONDARY_SWEEP_COLOR);
        onBlack(style.referenceColor, light.referenceColor, DARK_REFERENCE_COLOR);
        // Both reference traces take the same dark reference colour.
        onBlack(style.secondaryReferenceColor, light.secondaryReferenceColor, DARK_REFERENCE_COLOR);
        onBlack(style.limitColor, light.limitColor, DARK_LIMIT_COLOR);
        onBlack(style.failingColor, light.failingColor, DARK_FAILING_COLOR);
    }
    if (useCustomColors) {
        style.backgroundColor = backgroundColor;
        style.foregroundColor = foregroundColor;
        style.textColor = textColor;
    } else {
        // The built-in schemes: black on white, or white on black, with a light grey foreground
        // either way.
        style.backgroundColor = darkMode ? QColor(Qt::black) : QColor(Qt::white);
        style.foregroundColor = QColor(Qt::lightGray);
        style.textColor = darkMode ? QColor(Qt::white) : QColor(Qt::black);
    }
    style.swrColor = vswrColor;
    style.lineThickness = lineThickness;
    style.pointSize = pointSize;
    // Integer halving. read() keeps markerSize even, so a size of 6 gives 3 with nothing lost.
    style.markerHalfWidth = markerSize / 2;
    style.drawLines = showLines;
    style.drawMarkerNumbers = showMarkerNumbers;
    style.markerAtTip = markerAtTip;
    style.filledMarkers = filledMarkers;
    return style;
}

}  // namespace wavelore
