#include "gui/ChartGrid.h"

#include "core/Logging.h"
#include "gui/Charts/Chart.h"
#include "gui/Charts/ChartSet.h"
#include "gui/Settings/StoredValues.h"

namespace wavelore {

ChartGrid::ChartGrid(ChartSet &charts_, QSettings &settings_, QGridLayout &layout)
    : charts(charts_), settings(settings_), grid(layout)
{
}

QStringList ChartGrid::choices() const
{
    QStringList names;
    for (const Chart *chart : charts.selectable_charts())
        names.append(chart->name);
    names.append(QString::fromLatin1(NONE));
    return names;
}

QString ChartGrid::storedName(const Cell &cell) const
{
    // A name from another version counts as damage: noted in the log, not shown to the user.
    return stored::readChoice(settings, QString::fromLatin1(cell.key), QString::fromLatin1(cell.defaultName),
                              choices());
}

void ChartGrid::changeChart(int row, int column, const QString &name)
{
    Chart *found = nullptr;
    for (Chart *chart : charts.selectable_charts())
        if (chart->name == name)
            found = chart;  // the last of equally named charts counts
    settings.setValue(QStringLiteral("Chart%1%2").arg(row).arg(column), name);

    if (QLayoutItem *item = grid.itemAtPosition(row, column); item && item->widget()) {
        QWidget *old = item->widget();
        grid.removeWidget(old);
        old->hide();
    }
    if (!found)
        return;
    if (grid.indexOf(found) >= 0) {
        log::getLogger("ChartGrid").debug("%s is already shown, duplicating.", found->name);
        found = charts.copyChart(found);
    }
    // In the grid a chart may be smaller than on its own: three columns of charts then
    // share the width beside the panels and the marker read-outs in a 1280 x 720 window.
    found->setMinimumSize(found->minimumSize().boundedTo(GRID_MINIMUM));
    grid.addWidget(found, row, column);
    if (found->isHidden())
        found->show();
}

void ChartGrid::placeStored()
{
    for (const Cell &cell : CELLS)
        changeChart(cell.row, cell.column, storedName(cell));
}

Chart *ChartGrid::chartAt(int row, int column) const
{
    QLayoutItem *item = grid.itemAtPosition(row, column);
    return item ? qobject_cast<Chart *>(item->widget()) : nullptr;
}

}  // namespace wavelore
