#pragma once
// The base of every chart drawn against frequency: the plot inside fixed margins, the
// frequency axis (automatic or fixed, linear or logarithmic), the value axis frame, the
// context menu, zoom box, wheel zoom, panning, arrow keys for the active marker, band
// shading and the drawing of traces and markers. Subclasses supply the quantity.

#include "core/Charts/ChartText.h"
#include "core/Charts/FrequencyAxis.h"
#include "core/Charts/PlotArea.h"
#include "core/Charts/ValueAxis.h"
#include "gui/Charts/Chart.h"

#include <functional>
#include <vector>

class QAction;
class QMenu;

namespace wavelore {

class FrequencyChart : public Chart {
    Q_OBJECT
public:
    explicit FrequencyChart(const QString &name = {}, QWidget *parent = nullptr);

    std::int64_t fstart = 0;
    std::int64_t fstop = 0;
    std::int64_t minFrequency = 1000000;
    std::int64_t maxFrequency = 100000000;
    double minDisplayValue = -1;
    double maxDisplayValue = 1;
    // Whether a limit was typed or zoomed to (written as decimal text) rather than a default.
    bool minDisplayValueTyped = false;
    bool maxDisplayValueTyped = false;
    bool fixedSpan = false;
    bool fixedValues = false;
    bool logarithmicX = false;
    int leftMargin = 30;
    int rightMargin = 20;
    int bottomMargin = 20;
    int topMargin = 30;

    QMenu *menu = nullptr;
    QAction *action_reset = nullptr;
    QMenu *x_menu = nullptr;
    QAction *action_automatic = nullptr;
    QAction *action_fixed_span = nullptr;
    QAction *action_set_fixed_start = nullptr;
    QAction *action_set_fixed_stop = nullptr;
    QAction *action_set_linear_x = nullptr;
    QAction *action_set_logarithmic_x = nullptr;
    QMenu *y_menu = nullptr;
    QAction *y_action_automatic = nullptr;
    QAction *y_action_fixed_span = nullptr;
    QAction *action_set_fixed_maximum = nullptr;
    QAction *action_set_fixed_minimum = nullptr;

    charts::AxisLimit minDisplayLimit() const { return {minDisplayValue, minDisplayValueTyped}; }
    charts::AxisLimit maxDisplayLimit() const { return {maxDisplayValue, maxDisplayValueTyped}; }
    charts::PlotArea plotArea() const { return {leftMargin, topMargin, chartWidth, chartHeight}; }
    charts::FrequencyAxis frequencyAxis() const;

    int getXPosition(const Datapoint &d) const override;
    // -1 when no span is drawn.
    std::int64_t frequencyAtPosition(int x, bool limit = true) const;
    // The value at a pixel row, one per value axis from left to right.
    virtual std::vector<double> valueAtPosition(int y) const;

    void setFixedSpan(bool fixed);
    virtual void setFixedValues(bool fixed);
    void setLogarithmicX(bool logarithmic);
    virtual void resetDisplayLimits();
    void setMinimumFrequency();
    void setMaximumFrequency();
    void setMinimumValue();
    void setMaximumValue();

    void zoomTo(int x1, int y1, int x2, int y2) override;

    // Row of a sample at a position in its list (the phase chart needs the position).
    using RowFunction = std::function<std::optional<int>(const Datapoint &, std::size_t index)>;

protected:
    void copyInto(Chart &target) const override;

    // Written after the name at the top left (a unit, such as " (dB)").
    QString nameSuffix;

    // Sets fstart and fstop: the fixed span, else the data's (or the reference's) range.
    void updateSpan();
    virtual void drawChart(QPainter &painter);
    virtual void drawValues(QPainter &painter) = 0;
    void drawFrequencyTicks(QPainter &painter);
    void drawBands(QPainter &painter, std::int64_t fstart, std::int64_t fstop);
    // Bands when the band model is on.
    void drawBandsIfEnabled(QPainter &painter);
    void drawGrid(QPainter &painter, const charts::ValueGrid &grid);
    // A guide line across the plot in the SWR colour with its text above it.
    void drawSWRLine(QPainter &painter, int y, const QString &text);
    void drawData(QPainter &painter, const DataList &samples, const QColor &color, const RowFunction &row = {});
    void drawMarkers(QPainter &painter, const DataList &samples, const RowFunction &row = {});
    // The data trace, the reference trace and the markers (on the data).
    void drawTraces(QPainter &painter, const RowFunction &dataRow = {}, const RowFunction &referenceRow = {});
    // SWR guide lines at the rows a function gives (none: not drawn), texts by textOf.
    // "VSWR: " and the value.
    static QString swrGuideText(double swr);
    void drawSWRLines(QPainter &painter, const std::function<std::optional<int>(double swr)> &rowOf,
                      const std::function<QString(double swr)> &textOf);

    // What every single-quantity chart sets up in its constructor: its left margin, a
    // 250 x 250 plot, its fixed value limits, the minimum size and the background fill.
    void setUpValueAxis(int left, double minLimit, double maxLimit);
    // The fixed value limits (divided by scale, for charts whose menu shows pico units).
    charts::AxisRange fixedRange(double scale = 1.0, double zeroSpan = 0.01) const;
    // Extent of a quantity over every data sample and the reference samples inside the
    // displayed span, starting from the given values; non-finite values are left out.
    template <class Quantity>
    charts::Extent quantityExtent(Quantity quantity, double startMin, double startMax) const
    {
        charts::Extent extent{startMin, startMax};
        for (const Datapoint &d : data())
            extent.add(quantity(d));
        for (const Datapoint &d : reference())
            if (d.freq >= fstart && d.freq <= fstop)
                extent.add(quantity(d));
        return extent;
    }
    // The fixed limits, else the extent of a quantity rounded out to tens (the fixed
    // limits when no sample has a finite value).
    template <class Quantity>
    charts::AxisRange tensOrFixedRange(Quantity quantity, double startMin, double startMax) const
    {
        if (fixedValues)
            return fixedRange();
        const charts::Extent extent = quantityExtent(quantity, startMin, startMax);
        return extent.found ? charts::tensRange(extent) : fixedRange();
    }
    // Capacitance and inductance: the fixed limits (typed in pico units), else the smallest
    // and largest value, not rounded.
    template <class Quantity>
    charts::AxisRange picoRange(Quantity quantity) const
    {
        if (!fixedValues) {
            const charts::Extent extent = quantityExtent(quantity, 1, -1);
            if (extent.found)
                return charts::makeRange({extent.min}, {extent.max}, charts::PICO_ZERO_SPAN);
        }
        return fixedRange(charts::PICO, charts::PICO_ZERO_SPAN);
    }
    // Nothing to draw at all: no data and no reference.
    bool hasNoTraces() const { return data().empty() && reference().empty(); }
    bool isPlotable(int x, std::optional<int> y) const;
    QPoint getPlotable(int x, int y, int distantX, int distantY) const;

    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    // The text of a fixed value limit in the menu.
    virtual QString limitMenuText(const charts::AxisLimit &limit) const;
    // Ticks the axis menu entries to match the modes.
    void syncMenuChecks();

private:
    RowFunction defaultRow() const;
};

}  // namespace wavelore
