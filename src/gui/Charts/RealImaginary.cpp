/*
 * Plots resistance and reactance against frequency on two independent vertical scales. Each axis
 * has its own minimum and maximum, set by dialogs or by a zoom, and a typed flag for each limit
 * that shapes its menu text. drawValues picks both ranges for the repaint, from the limits or from
 * the cached data, and stores them in ranges_ and in the public max and span fields. reRow, imRow
 * and valueAtPosition then map through those ranges. After any limit changes, syncLimitTexts must
 * run so the menu shows the current values.
 */
#include "gui/Charts/RealImaginary.h"

#include "core/NumberText.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

namespace wavelore {

namespace {
// Both axes share the plot's top and height, so only the range differs between an R row and an X
// row.
charts::ValueScale scaleOf(const charts::AxisRange &range, int top, int height)
{
    return charts::makeScale(range, top, height);
}
}  // namespace

RealImaginaryChart::RealImaginaryChart(const QString &name, QWidget *parent) : TwoTraceChart(name, parent)
{
    leftMargin = 45;
    rightMargin = 45;
    chartWidth = 230;
    chartHeight = 250;
    setMinimumSize(320, 290);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    setBackgroundColor(backgroundColor);
    setAutoFillBackground(true);
    nameSuffix = QStringLiteral(" (") + QChar(0x2126) + u')';
    // Until the first repaint, the ranges follow the default limits, so row lookups already have a
    // scale.
    ranges_ = {charts::makeRange({minDisplayReal}, {maxDisplayReal}),
               charts::makeRange({minDisplayImag}, {maxDisplayImag})};

    // The data axis menu keeps its mode entries; the limits are per axis.
    y_menu->removeAction(action_set_fixed_maximum);
    y_menu->removeAction(action_set_fixed_minimum);
    // The new entries start with empty text, and the syncLimitTexts call at the end fills it.
    action_set_fixed_maximum_real = y_menu->addAction(QString());
    connect(action_set_fixed_maximum_real, &QAction::triggered, this,
            &RealImaginaryChart::setMaximumRealValue);
    action_set_fixed_minimum_real = y_menu->addAction(QString());
    connect(action_set_fixed_minimum_real, &QAction::triggered, this,
            &RealImaginaryChart::setMinimumRealValue);
    y_menu->addSeparator();
    action_set_fixed_maximum_imag = y_menu->addAction(QString());
    connect(action_set_fixed_maximum_imag, &QAction::triggered, this,
            &RealImaginaryChart::setMaximumImagValue);
    action_set_fixed_minimum_imag = y_menu->addAction(QString());
    connect(action_set_fixed_minimum_imag, &QAction::triggered, this,
            &RealImaginaryChart::setMinimumImagValue);
    syncLimitTexts();
}

std::optional<int> RealImaginaryChart::reRow(double r) const
{
    return scaleOf(ranges_.real, topMargin, chartHeight).finiteRow(r);
}

std::optional<int> RealImaginaryChart::imRow(double x) const
{
    return scaleOf(ranges_.imag, topMargin, chartHeight).finiteRow(x);
}

std::vector<double> RealImaginaryChart::valueAtPosition(int y) const
{
    // Both values come from the ranges of the last repaint, so the same row can read, say, 50 ohms
    // on the left axis and 0 on the right.
    return {scaleOf(ranges_.real, topMargin, chartHeight).valueAt(y),
            scaleOf(ranges_.imag, topMargin, chartHeight).valueAt(y)};
}

void RealImaginaryChart::setFixedValues(bool fixed)
{
    // Equal jX limits are accepted (drawn with a span of 0.01); equal R limits are not.
    fixedValues = fixed && minDisplayReal < maxDisplayReal && minDisplayImag <= maxDisplayImag;
    // A pair such as minimum R 50 and maximum R 50 leaves the chart automatic even when fixed was
    // asked for. The menu is synced to whatever was decided.
    syncMenu();
    update();
}

void RealImaginaryChart::askLimit(double &limit, bool &typed, const QString &title, const QString &label,
                                  bool isMinimum, double other)
{
    const auto value = dialogs.getDouble(this, title, label, limit, 2);
    // A cancelled or non-finite entry leaves both the limit and its typed flag untouched.
    if (!value || !std::isfinite(*value))
        return;
    // While fixed, a new minimum must stay below the other limit and a maximum above it. For
    // example, a maximum of 10 against a minimum of 20 is dropped. While automatic, any value is
    // stored, and setFixedValues checks the pair when fixed mode is asked for.
    if (fixedValues && (isMinimum ? *value >= other : *value <= other))
        return;
    limit = *value;
    typed = true;
    syncLimitTexts();
    // Only a fixed chart draws with these limits, so an automatic one needs no repaint.
    if (fixedValues)
        update();
}

void RealImaginaryChart::setMinimumRealValue()
{
    askLimit(minDisplayReal, minRealTyped, QStringLiteral("Minimum real value"),
             QStringLiteral("Set minimum real value"), true, maxDisplayReal);
}

void RealImaginaryChart::setMaximumRealValue()
{
    askLimit(maxDisplayReal, maxRealTyped, QStringLiteral("Maximum real value"),
             QStringLiteral("Set maximum real value"), false, minDisplayReal);
}

void RealImaginaryChart::setMinimumImagValue()
{
    askLimit(minDisplayImag, minImagTyped, QStringLiteral("Minimum imaginary value"),
             QStringLiteral("Set minimum imaginary value"), true, maxDisplayImag);
}

void RealImaginaryChart::setMaximumImagValue()
{
    askLimit(maxDisplayImag, maxImagTyped, QStringLiteral("Maximum imaginary value"),
             QStringLiteral("Set maximum imaginary value"), false, minDisplayImag);
}

void RealImaginaryChart::zoomTo(int x1, int y1, int x2, int y2)
{
    // Only the rows of the two corners matter here. The x coordinates are left to the base for the
    // frequency axis.
    const std::vector<double> first = valueAtPosition(y1);
    const std::vector<double> second = valueAtPosition(y2);
    // A drag with equal R at both rows keeps the old limits, though the frequency zoom below still
    // applies.
    if (first.size() == 2 && second.size() == 2 && first[0] != second[0]) {
        // Each limit is rounded to two decimals and marked typed, so the menu shows the zoomed
        // values as numbers.
        minDisplayReal = roundTo(std::min(first[0], second[0]), 2);
        maxDisplayReal = roundTo(std::max(first[0], second[0]), 2);
        minDisplayImag = roundTo(std::min(first[1], second[1]), 2);
        maxDisplayImag = roundTo(std::max(first[1], second[1]), 2);
        minRealTyped = maxRealTyped = minImagTyped = maxImagTyped = true;
        syncLimitTexts();
        // R is strictly ordered by the check above, and equal X limits are accepted, so this
        // normally switches fixed mode on.
        setFixedValues(true);
    }
    // Two values per row: the base zooms only the frequency axis.
    FrequencyChart::zoomTo(x1, y1, x2, y2);
}

RealImaginaryChart *RealImaginaryChart::copy() const
{
    return copyAs<RealImaginaryChart>();
}

void RealImaginaryChart::copyInto(Chart &target) const
{
    // The target must be a RealImaginaryChart, because the static cast does not check.
    auto &chart = static_cast<RealImaginaryChart &>(target);
    // The limits first: the base copy sets the fixed mode, which checks them.
    chart.minDisplayReal = minDisplayReal;
    chart.maxDisplayReal = maxDisplayReal;
    chart.minDisplayImag = minDisplayImag;
    chart.maxDisplayImag = maxDisplayImag;
    chart.minRealTyped = minRealTyped;
    chart.maxRealTyped = maxRealTyped;
    chart.minImagTyped = minImagTyped;
    chart.maxImagTyped = maxImagTyped;
    TwoTraceChart::copyInto(target);
    // The target's menu entries are rewritten only after all its limits and flags are in place.
    chart.syncLimitTexts();
}

void RealImaginaryChart::syncLimitTexts()
{
    // Each entry reads as the axis label followed by the limit in parentheses. limitText chooses
    // the number's text from the value and its typed flag.
    const auto entry = [](const char *what, double value, bool typed) {
        return QStringLiteral("%1 (%2)").arg(QLatin1String(what), charts::limitText({value, typed}));
    };
    action_set_fixed_maximum_real->setText(entry("Maximum R", maxDisplayReal, maxRealTyped));
    action_set_fixed_minimum_real->setText(entry("Minimum R", minDisplayReal, minRealTyped));
    action_set_fixed_maximum_imag->setText(entry("Maximum jX", maxDisplayImag, maxImagTyped));
    action_set_fixed_minimum_imag->setText(entry("Minimum jX", minDisplayImag, minImagTyped));
}

void RealImaginaryChart::contextMenuEvent(QContextMenuEvent *event)
{
    // The entry texts are refreshed just before the menu opens, so they match the limits at that
    // moment.
    syncLimitTexts();
    FrequencyChart::contextMenuEvent(event);
}

void RealImaginaryChart::drawValues(QPainter &painter)
{
    if (hasNoTraces())
        return;
    updateSpan();
    drawBandsIfEnabled(painter);
    // The cached R and X values are what firstExtent and secondExtent read in automatic mode.
    cacheQuantities();
    if (fixedValues) {
        ranges_ = {charts::makeRange({minDisplayReal, minRealTyped}, {maxDisplayReal, maxRealTyped}),
                   charts::makeRange({minDisplayImag, minImagTyped}, {maxDisplayImag, maxImagTyped})};
    } else {
        // In automatic mode, both ranges are derived from the extents of the cached R and X
        // values.
        ranges_ = charts::realImagRanges(firstExtent(1000, 0), secondExtent(1000, -1000));
    }
    // The public fields mirror ranges_ after each repaint, while reRow and imRow read ranges_
    // itself.
    max_real = ranges_.real.max.value;
    max_imag = ranges_.imag.max.value;
    span_real = ranges_.real.span;
    span_imag = ranges_.imag.span;
    // The grid goes down first, then the frequency ticks, and the two traces last over both.
    drawWideGrid(painter, charts::realImagGrid(ranges_, leftMargin, topMargin, chartWidth, chartHeight));
    drawFrequencyTicks(painter);
    drawTwoTraces(painter);
}

}  // namespace wavelore
