/*
 * Builds chart test inputs. simulatedSweep samples a simulated device into matching S11 and S21
 * lists. chartKinds turns each registry entry into a kind with a factory and group flags. feed
 * hands a sweep and its reference to a chart as pairs.
 */
#include "support/ChartSamples.h"

#include "sim/Device.h"

namespace wavelore::test {

std::pair<DataList, DataList> simulatedSweep(const QString &device, std::int64_t start, std::int64_t stop,
                                             int points)
{
    const auto dut = sim::parseDevice(device);
    DataList s11, s21;
    s11.reserve(static_cast<std::size_t>(points));
    s21.reserve(static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) {
        // The product is taken before dividing, so the steps do not truncate. For example, start
        // 1000000, stop 3000000 and 3 points give 2000000 at i=1. A single point yields start, so
        // there is no division by zero.
        const std::int64_t f = points > 1 ? start + (stop - start) * i / (points - 1) : start;
        const sim::SParameters s = dut->at(static_cast<double>(f));
        s11.push_back({f, s.s11.real(), s.s11.imag()});
        s21.push_back({f, s.s21.real(), s.s21.imag()});
    }
    return {std::move(s11), std::move(s21)};
}

}  // namespace wavelore::test

#include "gui/Charts/Chart.h"
#include "gui/Charts/Registry.h"

#include <string_view>

namespace wavelore::test {

std::vector<ChartKind> chartKinds()
{
    std::vector<ChartKind> kinds;
    for (const ChartRegistration &entry : chartRegistry())
        kinds.push_back({entry.name, [&entry] { return entry.make(); },
                         std::string_view(entry.group) == "s21",
                         std::string_view(entry.group) == "combined"});
    return kinds;
}

void feed(Chart &chart, const DataList &s11, const DataList &s21, const DataList &reference11,
          const DataList &reference21)
{
    chart.setSweepLists({shareData(s11), shareData(s21)});
    chart.setReferenceLists({shareData(reference11), shareData(reference21)});
}

}  // namespace wavelore::test
