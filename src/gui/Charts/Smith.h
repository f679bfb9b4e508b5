#pragma once
// The reflection plane with the Smith chart's grid ("S11 Smith Chart") and SWR circles.

#include "gui/Charts/Square.h"

namespace wavelore {

class SmithChart : public SquareChart {
    Q_OBJECT
public:
    explicit SmithChart(const QString &name = {}, QWidget *parent = nullptr);

    int heightForWidth(int width) const override { return width; }
    bool drawsOverlay() const override { return true; }
    SmithChart *copy() const override;

protected:
    void drawSmithChart(QPainter &painter);
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace wavelore
