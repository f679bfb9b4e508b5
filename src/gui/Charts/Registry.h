#pragma once
// Every chart the main window can show, in the order its chart lists and the grid's
// choices keep: group ("s11", "s21", "combined"), key within the group, maker and name.

#include "gui/Charts/ChartInput.h"

#include <QString>

#include <span>

namespace wavelore {

class Chart;
class TdrSource;

// What a chart is made with. Sources that some charts draw from (such as a TDR computation)
// join this as members, so that the factory of every chart keeps one signature.
struct ChartContext {
    QString name;
    QString group;
    ChartInput input = ChartInput::S11;
    // The TDR results the TDR charts draw; none until the TDR window's results exist.
    const TdrSource *tdr = nullptr;
};

struct ChartRegistration {
    const char *group;
    const char *key;
    Chart *(*create)(const ChartContext &context);
    const char *name;  // UTF-8

    // The group decides the input: "s21" the S21 list, "combined" both, else S11.
    ChartContext context() const;
    Chart *make(const ChartContext &context) const { return create(context); }
    Chart *make() const { return create(context()); }
};

std::span<const ChartRegistration> chartRegistry();
// The TDR chart, group "tdr": made twice by the chart set, for the TDR window and for the
// grid; it draws the context's TDR results and none of the sweep lists.
const ChartRegistration &tdrChartRegistration();

}  // namespace wavelore
