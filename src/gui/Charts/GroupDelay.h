#pragma once
// Group delay in nanoseconds from the unwrapped phase ("S11 Group Delay", reflective, and
// "S21 Group Delay", a transmission whose delay is halved).

#include "gui/Charts/Frequency.h"

#include <cmath>

namespace wavelore {

class GroupDelayChart : public FrequencyChart {
    Q_OBJECT
public:
    explicit GroupDelayChart(const QString &name = {}, bool reflective = true, QWidget *parent = nullptr);

    bool reflective = true;
    // One delay in ns per sample of data and of reference. Made from a new list when first
    // asked for (a repaint, a position, a copy), not when the list is set: the chart set
    // hands every list to every chart, shown or not, many times a second during a sweep.
    // A list of fewer than two samples leaves them as they were.
    const std::vector<double> &groupDelay() const;
    const std::vector<double> &groupDelayReference() const;
    // Range of the last repaint.
    double minDelay = -180;
    double maxDelay = 180;
    double span = 360;

    // The delays of the new list are made again when next asked for.
    void setData(SharedData data) override;
    void setReference(SharedData reference) override;
    using Chart::setData;
    using Chart::setReference;

    int getYPositionFromDelay(double delay) const;
    // The row of the sample's delay, by its position in data (else in reference, else 0).
    std::optional<int> getYPosition(const Datapoint &d) const override;
    std::vector<double> valueAtPosition(int y) const override;
    GroupDelayChart *copy() const override;
    // In seconds, as the quantity's column says.
    std::vector<std::string> exportColumns() const override
    {
        return columnOf(quantities::Quantity::S11GroupDelay, quantities::Quantity::S21GroupDelay);
    }
    std::vector<double> exportValues(const DataList &list, std::size_t index) const override;

protected:
    std::optional<int> limitRow(std::size_t, double value) const override
    {
        return std::isfinite(value) ? std::optional<int>(getYPositionFromDelay(value)) : std::nullopt;
    }
    void copyInto(Chart &target) const override;
    void drawChart(QPainter &painter) override;
    void drawValues(QPainter &painter) override;

private:
    // Makes the delays of the lists set since they were last made.
    void calculateGroupDelay() const;
    mutable std::vector<double> delays_, referenceDelays_;
    mutable bool delaysStale_ = false, referenceDelaysStale_ = false;
    // Delays that belong to the list now shown: a list that shrank to one sample keeps
    // delays of another length, which are not used.
    const std::vector<double> *delaysOf(const DataList &list, const std::vector<double> &delays) const
    {
        return delays.size() == list.size() && !list.empty() ? &delays : nullptr;
    }
    charts::ValueScale scale() const { return charts::makeScale(range_, topMargin, chartHeight); }
    charts::AxisRange range_;
    // The delays of each shown memory trace's list, in the order of memoryTraces(); a
    // trace's delays are made once, when it is first drawn (a trace's lists never change).
    struct MemoryDelays {
        SweepLists lists;
        std::vector<double> delays;
    };
    std::vector<MemoryDelays> memoryDelays_;
    void updateMemoryDelays();
};

}  // namespace wavelore
