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
        const std::int64_t f = points > 1 ? start + (stop - start) * i / (points - 1) : start;
        const sim::SParameters s = dut->at(static_cast<double>(f));
        s11.push_back({f, s.s11.real(), s.s11.imag()});
        s21.push_back({f, s.s21.real(), s.s21.imag()});
    }
    return {std::move(s11), std::move(s21)};
}

}  // namespace wavelore::test

#include "gui/Charts/Capacitance.h"
#include "gui/Charts/Inductance.h"
#include "gui/Charts/LogMag.h"
#include "gui/Charts/Magnitude.h"
#include "gui/Charts/MagnitudeZ.h"
#include "gui/Charts/Phase.h"
#include "gui/Charts/Polar.h"
#include "gui/Charts/QFactor.h"
#include "gui/Charts/Smith.h"
#include "gui/Charts/VSWR.h"

namespace wavelore::test {

std::vector<ChartKind> chartKinds()
{
    return {
        {"S11 Smith Chart", [] { return new SmithChart("S11 Smith Chart"); }},
        {"S21 Polar Plot", [] { return new PolarChart("S21 Polar Plot"); }, true},
        {"S11 Return Loss", [] { return new LogMagChart("S11 Return Loss"); }},
        {"S21 Gain", [] { return new LogMagChart("S21 Gain"); }, true},
        {"|S11|", [] { return new MagnitudeChart("|S11|"); }},
        {"S11 |Z|", [] { return new MagnitudeZChart("S11 |Z|"); }},
        {"S11 Phase", [] { return new PhaseChart("S11 Phase"); }},
        {"S21 Phase", [] { return new PhaseChart("S21 Phase"); }, true},
        {"S11 VSWR", [] { return new VSWRChart("S11 VSWR"); }},
        {"S11 Quality Factor", [] { return new QualityFactorChart("S11 Quality Factor"); }},
        {"S11 Serial C", [] { return new CapacitanceChart("S11 Serial C"); }},
        {"S11 Serial L", [] { return new InductanceChart("S11 Serial L"); }},
    };
}

}  // namespace wavelore::test
