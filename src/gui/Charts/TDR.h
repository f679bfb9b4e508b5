#pragma once
// The time-domain chart: the impulse response (scaled to the plot height) and the
// impedance along the cable against one-way length, the strongest reflection marked, a
// marker of its own, fixed or automatic ranges; zoom gestures from ZoomableChart.

#include "core/Charts/TdrAxes.h"
#include "gui/Charts/Zoomable.h"

class QMenu;
class QAction;

namespace wavelore {

class TdrSource;

class TDRChart : public ZoomableChart {
    Q_OBJECT
public:
    explicit TDRChart(const QString &name = {}, QWidget *parent = nullptr);

    // The TDR window's results that this chart draws (not owned); none until set. The
    // chart repaints whenever they are updated.
    const TdrSource *tdrWindow() const { return tdrWindow_; }
    void setTdrWindow(const TdrSource *source);

    charts::TdrLimits limits;
    int markerLocation = -1;  // sample index of the chart's own marker

    QAction *action_length_automatic = nullptr;
    QAction *action_length_fixed = nullptr;
    QAction *action_set_start = nullptr;
    QAction *action_set_stop = nullptr;
    QAction *action_impedance_fixed = nullptr;
    QAction *action_set_maximum = nullptr;
    QAction *action_set_minimum = nullptr;

    // The plot size of the widget's current size (chartWidth and chartHeight follow it on
    // every resize; a hidden widget gets its resize event only when shown).
    charts::TdrPlot plot() const { return charts::TdrPlot::of(width(), height()); }
    charts::PlotArea plotArea() const override
    {
        return {charts::TDR_LEFT, charts::TDR_TOP, plot().width, plot().height};
    }
    // The last computation, or an empty one.
    const TdrResult &result() const;

    void resetDisplayLimits() override;
    void setFixedSpan(bool fixed);
    void setFixedValues(bool fixed);
    void setMinimumLength();
    void setMaximumLength();
    void setMinimumImpedance();
    void setMaximumImpedance();
    bool isPlotable(int x, int y) const;
    double valueAtPosition(int y) const;
    double lengthAtPosition(int x, bool limit = true) const;
    void zoomTo(int x1, int y1, int x2, int y2) override;
    Chart *copy() const override;
    // Its values lie over distance, not frequency: nothing to export as a sweep.
    std::vector<std::string> exportColumns() const override { return {}; }

    void syncMenu() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void copyInto(Chart &target) const override;

    bool hasNothingToZoom() const override { return result().empty(); }
    // Moves the chart's own marker to the sample under the pointer.
    bool hoverAt(QPoint pos) override;

private:
    // Asks for one limit; stores a value the axis accepts, repaints when it is fixed.
    void askLimit(charts::AxisLimit &limit, const QString &title, const QString &label, double minimum,
                  bool fixed, const std::function<bool(double)> &accepted);
    // Which trace is which, at the plot's top right.
    void drawLegend(QPainter &painter, const charts::TdrPlot &area) const;
    void drawResult(QPainter &painter, const TdrResult &result);

    QAction *action_impedance_automatic = nullptr;
    const TdrSource *tdrWindow_ = nullptr;
    QMetaObject::Connection repaint_;
};

}  // namespace wavelore
