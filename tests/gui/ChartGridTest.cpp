// Placing charts in the main window's grid: stored choices, fall-backs, "None", and a
// chart chosen for a second cell.
#include "gui/ChartGrid.h"
#include "gui/Charts/Chart.h"
#include "gui/Wavelore.h"
#include "support/TestEnvironment.h"

#include <QSettings>
#include <gtest/gtest.h>

using namespace wavelore;

namespace {
class ChartGridTest : public ::testing::Test {
protected:
    void SetUp() override { test::mainSettings().clear(); }
    static QString at(const Wavelore &w, int row, int column)
    {
        const Chart *chart = w.chartGrid->chartAt(row, column);
        return chart ? chart->name : QStringLiteral("-");
    }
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
    Wavelore w;
    EXPECT_EQ(at(w, 0, 0), "S21 Phase");
    EXPECT_EQ(at(w, 0, 1), "S11 Return Loss");
    EXPECT_EQ(at(w, 0, 2), "-");
    EXPECT_EQ(at(w, 1, 0), "-");
    EXPECT_EQ(at(w, 1, 1), "S21 Gain");
    EXPECT_EQ(at(w, 1, 2), "S11 VSWR");
    EXPECT_EQ(test::mainSettings().value("Chart01").toString(), "S11 Return Loss");
}

TEST_F(ChartGridTest, NoneEmptiesTheCellAndTheChartStaysFed)
{
    Wavelore w;
    Chart *smith = w.chartGrid->chartAt(0, 0);
    ASSERT_NE(smith, nullptr);
    w.chartGrid->changeChart(0, 0, "None");
    EXPECT_EQ(w.chartGrid->chartAt(0, 0), nullptr);
    EXPECT_TRUE(smith->isHidden());
    EXPECT_EQ(test::mainSettings().value("Chart00").toString(), "None");

    w.saveData({{1000000, 0.5, 0}}, {}, QString("s"));
    w.dataUpdated();
    EXPECT_EQ(smith->data().size(), 1u);

    // Placed again elsewhere, it is the chart itself (it is shown nowhere else).
    w.chartGrid->changeChart(1, 2, "S11 Smith Chart");
    EXPECT_EQ(w.chartGrid->chartAt(1, 2), smith);
    EXPECT_FALSE(smith->isHidden());
}

TEST_F(ChartGridTest, ASecondCellGetsARegisteredCopy)
{
    Wavelore w;
    Chart *smith = w.chartGrid->chartAt(0, 0);
    test::LogCapture log;
    w.chartGrid->changeChart(0, 2, "S11 Smith Chart");
    Chart *second = w.chartGrid->chartAt(0, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, smith);
    EXPECT_EQ(second->name, "S11 Smith Chart");
    EXPECT_TRUE(log.contains(log::Level::Debug, "S11 Smith Chart is already shown, duplicating."));
    EXPECT_TRUE(w.s11charts.contains(second));
    EXPECT_TRUE(w.subscribing_charts.contains(second));
    EXPECT_FALSE(w.selectable_charts.contains(second));
    EXPECT_EQ(test::mainSettings().value("Chart02").toString(), "S11 Smith Chart");

    w.saveData({{1000000, 0.5, 0}, {2000000, 0.1, 0}}, {}, QString("s"));
    w.dataUpdated();
    EXPECT_EQ(smith->data().size(), 2u);
    EXPECT_EQ(second->data().size(), 2u);
}
