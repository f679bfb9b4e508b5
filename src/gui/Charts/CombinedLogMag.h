#pragma once
// S11 and S21 in dB on one axis ("S11 & S21 LogMag"): fed with both lists at once. The
// Chart lists data and reference stay empty on this chart.

#include "gui/Charts/Frequency.h"

#include <array>

namespace wavelore {

class CombinedLogMagChart : public FrequencyChart {
    Q_OBJECT
public:
    explicit CombinedLogMagChart(const QString &name = {}, QWidget *parent = nullptr);

    // Value range of the last repaint, in dB.
    double minValue = -80;
    double maxValue = 10;
    double span = 90;
    bool isInverted = false;

    const DataList &data11() const { return *data11_; }
    const DataList &data21() const { return *data21_; }
    const DataList &reference11() const { return *reference11_; }
    const DataList &reference21() const { return *reference21_; }

    void setCombinedData(SharedData s11, SharedData s21);
    void setCombinedReference(SharedData s11, SharedData s21);
    // The pairs the chart set feeds: both lists.
    void setSweepLists(const SweepLists &sweep) override;
    void setReferenceLists(const SweepLists &reference) override;
    // Empties both reference lists.
    void resetReference() override;

    // The dB row (negated when inverted); none for an infinite value.
    std::optional<int> getYPosition(const Datapoint &d) const override;
    std::vector<double> valueAtPosition(int y) const override;
    CombinedLogMagChart *copy() const override;
    // S11 and S21 in dB as drawn, one row per S11 sample of the sweep and of the reference.
    std::vector<std::string> exportColumns() const override;
    std::vector<LabelledRow> exportRows() const override;
    bool showsTraceMath() const override { return true; }

protected:
    // Trace 0 is S11, trace 1 S21.
    SharedData limitList(std::size_t trace) const override { return trace == 0 ? data11_ : data21_; }
    std::optional<int> limitRow(std::size_t, double value) const override
    {
        return scale().finiteRow(isInverted ? -value : value);
    }
    void copyInto(Chart &target) const override;
    void drawChart(QPainter &painter) override;
    void drawValues(QPainter &painter) override;

private:
    double decibels(const Datapoint &d) const;
    charts::ValueScale scale() const { return charts::makeScale(range_, topMargin, chartHeight); }

    // The dB values of the four lists (S11, S21, reference S11, reference S21) and what they
    // were made from: remade only when a list or the inversion changes.
    struct Decibels {
        std::array<SharedData, 4> lists;
        bool inverted = false;
        std::array<std::vector<double>, 4> values;
    };
    Decibels decibels_;
    SharedData data11_;
    SharedData data21_;
    SharedData reference11_;
    SharedData reference21_;
    charts::AxisRange range_;
};

}  // namespace wavelore
