#pragma once
// The reflection plane with a polar grid ("S21 Polar Plot").

#include "gui/Charts/Square.h"

namespace wavelore {

class PolarChart : public SquareChart {
    Q_OBJECT
public:
    explicit PolarChart(const QString &name = {}, QWidget *parent = nullptr);

    PolarChart *copy() const override;

protected:
    void drawChart(QPainter &painter);
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace wavelore
