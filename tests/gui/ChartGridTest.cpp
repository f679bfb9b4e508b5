// Placing charts in the main window's grid, with a chart set alone: stored choices,
// fall-backs, "None", and a chart chosen for a second cell.
#include "gui/ChartGrid.h"
#include "gui/Charts/Chart.h"
#include "gui/Charts/ChartSet.h"
#include "support/TestEnvironment.h"

#include <QGridLayout>
#include <QSettings>
#include <QWidget>
#include <gtest/gtest.h>

using namespace wavelore;

namespace {
// The parts the grid works with: a window, the chart area with its layout, the chart set
// and the settings store.
struct GridRig {
    QWidget window;
    QWidget *area = new QWidget(&window);
    QGridLayout *layout = new QGridLayout(area);
    ChartSet charts{area, &window};
    QSettings settings = test::mainSettings();
    ChartGrid grid{charts, settings, *layout};

    GridRig() { grid.placeStored(); }
    QString at(int row, int column) const
    {
        const Chart *chart = grid.chartAt(row, column);
        return chart ? chart->name : QStringLiteral("-");
    }
};

class ChartGridTest : public ::testing::Test {
protected:
    void SetUp() override { test::mainSettings().clear(); }
};
}  // namespace

TEST_F(ChartGridTest, StoredChoicesAndFallBacks)
{
    {
        QSettings s = test::mainSettings();
        s.setValue("Chart00", "S21 Phase");
        s.setValue("Chart01", "S11 Foo");  // from another version: the cell's default
        s.setValue("Chart10", "None");
        s.setValue("Chart12", "S11 VSWR");
    }
    GridRig rig;
    EXPECT_EQ(rig.at(0, 0), "S21 Phase");
    EXPECT_EQ(rig.at(0, 1), "S11 Return Loss");
    EXPECT_EQ(rig.at(0, 2), "-");
    EXPECT_EQ(rig.at(1, 0), "-");
    EXPECT_EQ(rig.at(1, 1), "S21 Gain");
    EXPECT_EQ(rig.at(1, 2), "S11 VSWR");
    EXPECT_EQ(test::mainSettings().value("Chart01").toString(), "S11 Return Loss");
}

TEST_F(ChartGridTest, NoneEmptiesTheCellAndTheChartStaysFed)
{
    GridRig rig;
    Chart *smith = rig.grid.chartAt(0, 0);
    ASSERT_NE(smith, nullptr);
    rig.grid.changeChart(0, 0, "None");
    EXPECT_EQ(rig.grid.chartAt(0, 0), nullptr);
    EXPECT_TRUE(smith->isHidden());
    EXPECT_EQ(test::mainSettings().value("Chart00").toString(), "None");

    rig.charts.setSweep({shareData({{1000000, 0.5, 0}}), emptyData()});
    EXPECT_EQ(smith->data().size(), 1u);

    // Placed again elsewhere, it is the chart itself (it is shown nowhere else).
    rig.grid.changeChart(1, 2, "S11 Smith Chart");
    EXPECT_EQ(rig.grid.chartAt(1, 2), smith);
    EXPECT_FALSE(smith->isHidden());
}

TEST_F(ChartGridTest, ASecondCellGetsARegisteredCopy)
{
    GridRig rig;
    Chart *smith = rig.grid.chartAt(0, 0);
    test::LogCapture log;
    rig.grid.changeChart(0, 2, "S11 Smith Chart");
    Chart *second = rig.grid.chartAt(0, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, smith);
    EXPECT_EQ(second->name, "S11 Smith Chart");
    EXPECT_FALSE(second->isHidden());
    EXPECT_TRUE(log.contains(log::Level::Debug, "S11 Smith Chart is already shown, duplicating."));
    EXPECT_TRUE(rig.charts.s11charts().contains(second));
    EXPECT_TRUE(rig.charts.subscribing_charts().contains(second));
    EXPECT_FALSE(rig.charts.selectable_charts().contains(second));
    EXPECT_EQ(rig.grid.choices().count("S11 Smith Chart"), 1);
    EXPECT_EQ(test::mainSettings().value("Chart02").toString(), "S11 Smith Chart");

    rig.charts.setSweep({shareData({{1000000, 0.5, 0}, {2000000, 0.1, 0}}), emptyData()});
    EXPECT_EQ(smith->data().size(), 2u);
    EXPECT_EQ(second->data().size(), 2u);
}
