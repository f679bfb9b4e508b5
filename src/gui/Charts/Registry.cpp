/*
 * Builds the table of charts the main window can offer, plus a separate TDR entry. Each
 * registration pairs a group and a key with a maker function and a display name. make() without
 * arguments derives a context from the group and name, and the maker builds the chart from it and
 * sets its input. The TDR entry sits outside the list, and its maker hands the chart the context's
 * TDR results instead of an input.
 */
#include "gui/Charts/Registry.h"

#include "gui/Charts/Capacitance.h"
#include "gui/Charts/CombinedLogMag.h"
#include "gui/Charts/GroupDelay.h"
#include "gui/Charts/Inductance.h"
#include "gui/Charts/LogMag.h"
#include "gui/Charts/Magnitude.h"
#include "gui/Charts/MagnitudeZ.h"
#include "gui/Charts/Permeability.h"
#include "gui/Charts/Phase.h"
#include "gui/Charts/Polar.h"
#include "gui/Charts/QFactor.h"
#include "gui/Charts/RealImaginary.h"
#include "gui/Charts/SParameter.h"
#include "gui/Charts/Smith.h"
#include "gui/Charts/TDR.h"
#include "gui/Charts/VSWR.h"

namespace wavelore {

namespace {
template <class T>
Chart *create(const ChartContext &context)
{
    // The chart is made without a parent and returned as is, so the caller takes ownership.
    auto *chart = new T(context.name);
    chart->setInput(context.input);
    return chart;
}

// A transmission's group delay is halved.
Chart *createTransmissionDelay(const ChartContext &context)
{
    // Unlike create<GroupDelayChart>, this passes false as the constructor's second argument.
    auto *chart = new GroupDelayChart(context.name, false);
    chart->setInput(context.input);
    return chart;
}

// A key alone does not name a chart, because s11 and s21 both have log_mag, phase and others. The
// group and key together do.
const ChartRegistration REGISTRY[] = {
    {"s11", "capacitance", create<CapacitanceChart>, "S11 Serial C"},
    {"s11", "group_delay", create<GroupDelayChart>, "S11 Group Delay"},
    {"s11", "inductance", create<InductanceChart>, "S11 Serial L"},
    {"s11", "log_mag", create<LogMagChart>, "S11 Return Loss"},
    {"s11", "magnitude", create<MagnitudeChart>, "|S11|"},
    {"s11", "magnitude_z", create<MagnitudeZChart>, "S11 |Z|"},
    {"s11", "permeability", create<PermeabilityChart>, "S11 R/\u03c9 & X/\u03c9"},
    {"s11", "phase", create<PhaseChart>, "S11 Phase"},
    {"s11", "q_factor", create<QualityFactorChart>, "S11 Quality Factor"},
    {"s11", "real_imag", create<RealImaginaryChart>, "S11 R+jX"},
    {"s11", "smith", create<SmithChart>, "S11 Smith Chart"},
    {"s11", "s_parameter", create<SParameterChart>, "S11 Real/Imaginary"},
    {"s11", "vswr", create<VSWRChart>, "S11 VSWR"},
    {"s21", "group_delay", createTransmissionDelay, "S21 Group Delay"},
    {"s21", "log_mag", create<LogMagChart>, "S21 Gain"},
    {"s21", "magnitude", create<MagnitudeChart>, "|S21|"},
    {"s21", "phase", create<PhaseChart>, "S21 Phase"},
    {"s21", "polar", create<PolarChart>, "S21 Polar Plot"},
    {"s21", "s_parameter", create<SParameterChart>, "S21 Real/Imaginary"},
    {"combined", "log_mag", create<CombinedLogMagChart>, "S11 & S21 LogMag"},
};

Chart *createTdr(const ChartContext &context)
{
    auto *chart = new TDRChart(context.name);
    // There is no setInput here, and the TDR results it gets may still be null.
    chart->setTdrWindow(context.tdr);
    return chart;
}

const ChartRegistration TDR_CHART{"tdr", "tdr", createTdr, "TDR"};
}  // namespace

ChartContext ChartRegistration::context() const
{
    // Any other group, tdr included, keeps the S11 input. The name is read as UTF-8 while the
    // group is Latin-1.
    const QString inGroup = QString::fromLatin1(group);
    ChartInput input = ChartInput::S11;
    if (inGroup == QLatin1String("s21"))
        input = ChartInput::S21;
    else if (inGroup == QLatin1String("combined"))
        input = ChartInput::Both;
    return {QString::fromUtf8(name), inGroup, input};
}

std::span<const ChartRegistration> chartRegistry()
{
    // The span views a static array, so it stays valid for as long as the program runs.
    return REGISTRY;
}

const ChartRegistration &tdrChartRegistration()
{
    return TDR_CHART;
}

}  // namespace wavelore
