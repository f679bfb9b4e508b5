#pragma once
// The base of the resistance and reactance charts: two quantities per sample, the first
// (R) in the sweep colours, the second (X) in the secondary colours, each with its own
// row function; a legend, a marker symbol on each trace, and the nearest marker by the
// nearer of its two symbols.

#include "core/Quantities.h"
#include "gui/Charts/Frequency.h"

#include <utility>

namespace wavelore {

class TwoTraceChart : public FrequencyChart {
    Q_OBJECT
public:
    using FrequencyChart::FrequencyChart;

    // The two quantities of a sample (not finite: not drawn); of the sample alone, as they
    // are kept while the lists stay the same.
    virtual std::pair<double, double> quantities(const Datapoint &d) const = 0;
    // Rows of a first and of a second quantity, with the ranges of the last repaint.
    virtual std::optional<int> reRow(double value) const = 0;
    virtual std::optional<int> imRow(double value) const = 0;

    std::optional<int> getReYPosition(const Datapoint &d) const { return reRow(quantities(d).first); }
    std::optional<int> getImYPosition(const Datapoint &d) const { return imRow(quantities(d).second); }
    // The first quantity's row.
    std::optional<int> getYPosition(const Datapoint &d) const override { return getReYPosition(d); }
    std::vector<double> exportValues(const DataList &list, std::size_t index) const override
    {
        const auto [first, second] = quantities(list[index]);
        return {first, second};
    }
    // As the nearest marker of every chart, the vertical distance being the smaller of the
    // distances to the marker's two symbols.
    Marker *getNearestMarker(int x, int y) const override;

    // Resistance and reactance of the impedance (50 Ω reference).
    static std::pair<double, double> resistanceReactance(const Datapoint &d)
    {
        return {wavelore::quantities::resistance(d), wavelore::quantities::reactance(d)};
    }

protected:
    // The first quantity is trace 0, the second trace 1.
    std::optional<int> limitRow(std::size_t trace, double value) const override
    {
        return trace == 0 ? reRow(value) : imRow(value);
    }
    // Name and unit after the left margin, "R" and "X" above their axes, the axes and the
    // sweep title.
    void drawChart(QPainter &painter) override;
    // Grid lines across the plot and 5 pixels beyond it on both sides, and their labels.
    void drawWideGrid(QPainter &painter, const charts::ValueGrid &grid);
    // The quantities of every data and reference sample, made again only for new lists.
    void cacheQuantities();
    // Extent of both quantities (or of one: first, second) of all data samples and of the
    // reference and shown memory samples inside the displayed span.
    charts::Extent firstExtent(double startMin, double startMax) const;
    charts::Extent secondExtent(double startMin, double startMax) const;
    charts::Extent bothExtent(double startMin, double startMax) const;
    // Legend, the shown memory traces (both quantities in each trace's colour), the four
    // traces and the markers on both traces.
    void drawTwoTraces(QPainter &painter);

    std::vector<double> dataFirst, dataSecond, referenceFirst, referenceSecond;

private:
    // The lists the quantities were made from.
    SharedData quantitiesData_, quantitiesReference_;
    // `second`: the memory samples' second quantity, else their first.
    void addExtent(charts::Extent &extent, const std::vector<double> &data,
                   const std::vector<double> &reference, bool second) const;
};

}  // namespace wavelore
