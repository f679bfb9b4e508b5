#pragma once
// Resistance R on a left axis and reactance X on a right axis, each with its own range and
// limits ("S11 R+jX").

#include "core/Charts/ImpedanceAxes.h"
#include "gui/Charts/TwoTrace.h"

namespace wavelore {

class RealImaginaryChart : public TwoTraceChart {
    Q_OBJECT
public:
    explicit RealImaginaryChart(const QString &name = {}, QWidget *parent = nullptr);

    // The fixed limits, in ohms.
    double minDisplayReal = 0;
    double maxDisplayReal = 100;
    double minDisplayImag = -100;
    double maxDisplayImag = 100;
    // The ranges of the last repaint.
    double max_real = 0;
    double max_imag = 0;
    double span_real = 0.01;
    double span_imag = 0.01;

    QAction *action_set_fixed_maximum_real = nullptr;
    QAction *action_set_fixed_minimum_real = nullptr;
    QAction *action_set_fixed_maximum_imag = nullptr;
    QAction *action_set_fixed_minimum_imag = nullptr;

    std::pair<double, double> quantities(const Datapoint &d) const override { return resistanceReactance(d); }
    std::vector<std::string> exportColumns() const override
    {
        return {std::string(wavelore::quantities::info(wavelore::quantities::Quantity::ZResistance).column), std::string(wavelore::quantities::info(wavelore::quantities::Quantity::ZReactance).column)};
    }
    std::optional<int> reRow(double r) const override;
    std::optional<int> imRow(double x) const override;
    // R, then X.
    std::vector<double> valueAtPosition(int y) const override;

    void setFixedValues(bool fixed) override;
    void setMinimumRealValue();
    void setMaximumRealValue();
    void setMinimumImagValue();
    void setMaximumImagValue();
    void zoomTo(int x1, int y1, int x2, int y2) override;
    RealImaginaryChart *copy() const override;

protected:
    void copyInto(Chart &target) const override;
    void drawValues(QPainter &painter) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Whether a limit was typed or zoomed to (written as decimal text) rather than a default.
    bool minRealTyped = false;
    bool maxRealTyped = false;
    bool minImagTyped = false;
    bool maxImagTyped = false;

    void syncLimitTexts();
    // A limit typed into its dialog: stored when the axis is automatic, else only when it
    // keeps the range the right way round.
    void askLimit(double &limit, bool &typed, const QString &title, const QString &label, bool isMinimum,
                  double other);
    charts::RealImagRanges ranges_;
};

}  // namespace wavelore
