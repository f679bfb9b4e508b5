#pragma once
// Sweeps of simulated devices for chart tests and the chart gallery.

#include "core/RFTools.h"

#include <QString>

#include <cstdint>
#include <utility>

namespace wavelore::test {

// S11 and S21 of a device (a description the simulator understands, such as
// "series-rlc:r=10,l=1u,c=100p") at points evenly spaced from start to stop.
std::pair<DataList, DataList> simulatedSweep(const QString &device, std::int64_t start, std::int64_t stop,
                                             int points);

}  // namespace wavelore::test

#include <functional>
#include <vector>

namespace wavelore {
class Chart;
}

namespace wavelore::test {

// Every chart type, as the main window names its instances; s21 for the charts of the
// transmission trace, combined for those of both.
struct ChartKind {
    const char *name;
    std::function<Chart *()> make;
    bool s21 = false;
    bool combined = false;
};
std::vector<ChartKind> chartKinds();

// Feeds a chart as the chart set does: the sweep and the reference as pairs, of which
// each chart takes the lists it draws.
void feed(Chart &chart, const DataList &s11, const DataList &s21, const DataList &reference11 = {},
          const DataList &reference21 = {});

}  // namespace wavelore::test
