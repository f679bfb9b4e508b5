/*
 * Runs the magnetic-loop search on S11 with the spin box's VSWR limit, shows the dip row and, when
 * the report gives a range, sets the sweep start and stop to it.
 */
#include "gui/Analysis/MagLoopAnalysis.h"

namespace wavelore {

MagLoopAnalysis::MagLoopAnalysis(AnalysisContext app)
    : VSWRAnalysis(std::move(app), max_dips_shown, vswr_limit_value)
{
}

void MagLoopAnalysis::runAnalysis()
{
    const analysis::MagLoopReport report =
        analysis::magLoopAnalysis(*currentData().first, input_vswr_limit->value(), bandwith);
    showRows(report.dips.rows);
    minimums = report.dips.minimums;
    if (!report.range)
        return;
    if (app.setSweepStart)
        app.setSweepStart(report.range->start);
    if (app.setSweepEnd)
        app.setSweepEnd(report.range->end);
}

}  // namespace wavelore
