/*
 * Reuses the low-pass panel and run under its own title; only compute differs, calling the
 * high-pass search from marker 1.
 */
#include "gui/Analysis/HighPassAnalysis.h"

namespace wavelore {

HighPassAnalysis::HighPassAnalysis(AnalysisContext app)
    : LowPassAnalysis(std::move(app), QStringLiteral("High pass filter analysis"))
{
}

analysis::OneSidedReport HighPassAnalysis::compute(const DataList &s21, std::size_t s11Count) const
{
    return analysis::highPassAnalysis(s21, s11Count, markerLocation(1), markerName(1));
}

}  // namespace wavelore
