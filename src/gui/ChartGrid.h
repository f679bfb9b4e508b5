#pragma once
// Which chart stands in which cell of the main window's 2 × 3 chart grid. The choice per
// cell is kept in the settings store under "Chart" + row digit + column digit.

#include <QGridLayout>
#include <QSize>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <array>

namespace wavelore {

class Chart;
class ChartSet;

class ChartGrid {
public:
    struct Cell {
        int row;
        int column;
        const char *key;
        const char *defaultName;
    };
    static constexpr auto NONE = "None";
    // The smallest a chart may become in the grid.
    static constexpr QSize GRID_MINIMUM{170, 220};
    static constexpr std::array<Cell, 6> CELLS = {{
        {0, 0, "Chart00", "S11 Smith Chart"},
        {0, 1, "Chart01", "S11 Return Loss"},
        {0, 2, "Chart02", "None"},
        {1, 0, "Chart10", "S21 Polar Plot"},
        {1, 1, "Chart11", "S21 Gain"},
        {1, 2, "Chart12", "None"},
    }};

    // The charts come from the chart set and go into the layout; the choices are stored in
    // the settings store.
    ChartGrid(ChartSet &charts, QSettings &settings, QGridLayout &layout);

    // The names of the selectable charts in their order, then "None".
    QStringList choices() const;
    // The stored name of a cell when it is one of the choices, else the cell's default.
    QString storedName(const Cell &cell) const;
    // Puts the named chart (or nothing, for "None") into a cell and stores the choice. A
    // chart already shown in another cell is placed as a registered copy; a chart that
    // leaves its cell is only hidden.
    void changeChart(int row, int column, const QString &name);
    // Fills every cell from the store, in the order of CELLS.
    void placeStored();
    // The chart in a cell, or none.
    Chart *chartAt(int row, int column) const;

private:
    ChartSet &charts;
    QSettings &settings;
    QGridLayout &grid;
};

}  // namespace wavelore
